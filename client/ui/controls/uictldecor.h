#pragma once
// The decorative frame: the divider between a window's parts or the plate
// behind a header row, art stretched over the frame's whole rect, its ends
// and edges kept at their size. The style bits choose the art; without any
// it is the plain divider. Transparent to the mouse; measured as tall as its
// art is thick.

#include "engine/frame/frame.h"

// With more than one bit the highest chooses.
enum : uint32_t {
    UI_DECOR_STYLE_RULE   = 0x1000,  // a double ruled line, as on a page
    UI_DECOR_STYLE_GROOVE = 0x2000,
    UI_DECOR_STYLE_GAP    = 0x4000,  // a faint line between two lists
};

int UiCtlDecorProc (const FrameMsgHdr & hdr, void * msg, void * reply);
