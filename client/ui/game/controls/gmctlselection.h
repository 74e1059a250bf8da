#pragma once
// The selection highlight: a frame, transparent to the mouse, that draws the
// game's highlight art around its rect while its owner marks it hovered or
// selected. List rows put one behind their content.

#include "engine/frame/frame.h"

int GmCtlSelectionProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : unsigned {
    GM_CTL_SELECTION_MSG_SET_HOVERED  = FRAME_MSG_EX,      // value 0/1
    GM_CTL_SELECTION_MSG_SET_SELECTED = FRAME_MSG_EX + 1,  // value 0/1
};
