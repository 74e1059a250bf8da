#pragma once
// The game view's side of the mission choice: the party frame hands up the
// server's mission offer, the select mission window opens on it, and the
// chosen mission and foe go back to the formation window, which enters it.

#include "engine/frame/frame.h"

// False for another notification.
bool GmViewMissionNotify (FrameId view, const FrameNotifyMsg & note);
