#pragma once
// The placement overlay of the window layout page: a popup child of the game
// view laid over one heads-up window, with a drag box and eight handles.
// Dragging moves or sizes the window (the window measures itself for the
// dragged size); arrow keys nudge it by one screen pixel; every change is
// stored in the window's preference. A window that has no size yet is
// retried every tick.

#include "engine/frame/frame.h"

// Overlays also show and hide on the options window's UI_MSG_HUD_CUSTOMIZE_SHOW.
enum : unsigned {
    UI_MSG_HUD_CUSTOMIZE_END = 0x10000174,  // no record: every overlay goes
};

struct UiCtlPlaceCreate {
    FrameChildCode target;  // the heads-up window's child code in the game view
    unsigned       prefId;  // its window preference
};

// Create as a child of the game view; create parameter: const UiCtlPlaceCreate *.
int UiCtlPlaceProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The drag parts a hit test answers: corners, edge midpoints and the box.
enum : unsigned {
    UI_CTL_PLACE_PART_NONE  = 0,
    UI_CTL_PLACE_PART_FIRST = 4,   // 4-7 corners, 8-11 edge midpoints
    UI_CTL_PLACE_PART_MOVE  = 12,
};
