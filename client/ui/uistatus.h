#pragma once
// Two small heads-up controls that the game view and the pre-game scene
// place on screen: the connection status light (by the round trip to the
// authentication server) with a download animation and a tooltip of frame
// rate, ping, game server and download figures, and the clock (local or
// server time, as the ClockMode preference asks). Interactive thread only.

#include "engine/frame/frame.h"

int UiStatusProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiClockProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The root frame enables the indicators; the game frame turns them off while
// a map transfer runs. Turning them off ends the download tracking and its
// hold on the archive.
void UiStatusSetEnabled (bool enabled);
