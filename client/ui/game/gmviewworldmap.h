#pragma once
// The game view's side of the world map, its child 133: it opens the map
// over the game for the current mission's world, fading it in, and fades it
// out and destroys it when the map asks to close.

#include "engine/frame/frame.h"

constexpr FrameChildCode CONTROL_WORLD_MAP = 133;

// Nothing without a current mission or with the map already open.
void GmViewWorldMapOpen (FrameId view);
void GmViewWorldMapClose (FrameId view);
// False for another notification.
bool GmViewWorldMapNotify (FrameId view, const FrameNotifyMsg & note);
