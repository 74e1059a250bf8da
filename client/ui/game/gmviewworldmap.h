#pragma once
// The game view's side of the world map, its child 133: it opens the map
// over the game for the current mission's world by its key, fading it in,
// and fades it out and destroys it when the map asks to close or the key
// comes again.

#include "engine/frame/frame.h"

constexpr FrameChildCode CONTROL_WORLD_MAP = 133;

// Nothing without a current mission or with the map already open.
void GmViewWorldMapOpen (FrameId view);
void GmViewWorldMapClose (FrameId view);
// Takes the world map's key command.
void GmViewWorldMapRegister (FrameId view);
// The world map's key command toggles the map; false for another key.
bool GmViewWorldMapKey (FrameId view, uint32_t key);
// False for another notification.
bool GmViewWorldMapNotify (FrameId view, const FrameNotifyMsg & note);
