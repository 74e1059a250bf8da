#pragma once
// The colour pick's swatch, private to the control.

#include "engine/frame/frdraw.h"

enum : unsigned {
    GM_CTL_COLOR_SWATCH_MSG_SET_LISTS = FRAME_MSG_EX + 11,  // const GmCtlColorSwatchLists *
};

// The lists are the owners' handles, read at every draw.
struct GmCtlColorSwatchLists {
    const HFrameImageList * sheet;     // image 0 the resting frame, 2 the highlighted one
    uintptr_t               reserved;  // ignored
    const HFrameImageList * swatches;  // the tinted pictures by image index
    uint32_t                noColor;   // only the frame
};

enum : unsigned {
    GM_CTL_COLOR_SHEET_FRAME       = 0,
    GM_CTL_COLOR_SHEET_FRAME_HOVER = 2,
    GM_CTL_COLOR_SHEET_PICTURE     = 3,
};

// Create param: the swatch's image index in its control's swatch list.
int GmCtlColorSwatchProc (const FrameMsgHdr & hdr, void * msg, void * reply);
