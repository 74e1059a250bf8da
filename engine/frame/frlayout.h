#pragma once
// Layout rules: an ordered list per frame, each placing one child (by child
// code) in one of nine regions of the frame's client area (a 3 x 3 grid of
// left, centre and right columns and bottom, middle and top rows) or beside,
// or aligned with, a child placed by an earlier rule. The layout pass runs
// them with the client size; measuring asks them for the size they need.

#include "engine/frame/frame.h"

enum : uint32_t {
    FRAME_LAYOUT_ABOVE             = 0x1,
    FRAME_LAYOUT_RIGHT_OF          = 0x2,
    FRAME_LAYOUT_LEFT_OF           = 0x4,
    FRAME_LAYOUT_BELOW             = 0x8,
    FRAME_LAYOUT_BLOCK             = 0x10,     // sides from the sibling's whole row or column of regions
    FRAME_LAYOUT_SPACED            = 0x20,     // spacing of the font height of text style 0
    FRAME_LAYOUT_BOTTOM            = 0x40,     // region: bottom row; sibling: bottoms aligned
    FRAME_LAYOUT_CENTER            = 0x80,     // sibling: centred on it on each axis without a side
    FRAME_LAYOUT_LEFT              = 0x100,
    FRAME_LAYOUT_RIGHT             = 0x200,
    FRAME_LAYOUT_TOP               = 0x400,
    FRAME_LAYOUT_REGION            = 0x800,    // forced on a frame's first rule
    FRAME_LAYOUT_FILL_WIDTH        = 0x10000,
    FRAME_LAYOUT_FILL_HEIGHT       = 0x20000,
    FRAME_LAYOUT_MEASURE_NO_HEIGHT = 0x40000,
    FRAME_LAYOUT_MEASURE_NO_WIDTH  = 0x80000,
    FRAME_LAYOUT_MATCH_SIBLING     = 0x100000,
    FRAME_LAYOUT_AT_MOST_SIBLING   = 0x200000,
    FRAME_LAYOUT_AT_LEAST_SIBLING  = 0x400000,
    FRAME_LAYOUT_MAX_SIZE          = 0x800000,
    FRAME_LAYOUT_MIN_SIZE          = 0x1000000,
    FRAME_LAYOUT_OFFSET            = 0x2000000,
    FRAME_LAYOUT_HIDDEN_EMPTY      = 0x4000000,
};

// siblingCode -1: the child placed by the rule just before.
void FrameAddLayoutRule (FrameId frameId, FrameChildCode childCode, uint32_t flags, FrameChildCode siblingCode);
