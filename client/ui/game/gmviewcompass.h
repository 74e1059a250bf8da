#pragma once
// The game view's side of the compass: it creates it, hands it the flag
// keys, the presses on the world and the world points that the map window
// picks.

#include "engine/frame/frame.h"

struct FrameMouseMsg;

void GmViewCompassCreate (FrameId view);
// False for a key that is no flag command.
bool GmViewCompassKey (FrameId view, uint32_t key);
// True when the compass used the press to place its selected flag.
bool GmViewCompassPress (FrameId view, const FrameMouseMsg & mouse);
// The map window's pick of a world point; false for another notification.
bool GmViewCompassMapPoint (FrameId view, const FrameNotifyMsg & note);
