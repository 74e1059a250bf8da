#pragma once
// The map window: the floating dialog that shows the current world's map
// around the player, with the command flags, the map markers, in observer
// mode a dot for every agent, and the player's arrow. The player pans it by
// dragging, zooms it with the wheel or by dragging with the second button,
// and in observer mode picks agents and markers by clicking them. With
// GM_MAP_WINDOW_FIXED (the world map's inset) the view is fixed: zoom 1,
// centred on the current map, not pannable, with a callout to a point of
// the parent.

#include "engine/frame/frame.h"

constexpr uint32_t GM_MAP_WINDOW_FIXED = 0x1000;  // frame style

enum : unsigned {
    GM_MAP_WINDOW_MSG_CALLOUT = 70,  // MathVec2: the callout's point in the parent's units
};
// The window's notification of a drop on the current map: the world point
// (MathVec2 *) in its param.
constexpr unsigned GM_MAP_WINDOW_NOTIFY_POINT = 6;

// Whole-map mode: the client observes a game, or the current map has a
// picture of its own and draws no trail (not an outpost).
bool GmMapIsWholeMapMode ();

int MapWindowProc (const FrameMsgHdr & hdr, void * msg, void * reply);
