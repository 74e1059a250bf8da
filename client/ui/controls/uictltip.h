#pragma once
// Frame bases of floating boxes, pushed like the dialog frame with
// FrameSubclass or named as a window's base procedure: the tooltip frame
// (tooltips, pop-up lists), the hint frame with its standard, warning and
// alternative looks, and a check box inside a tooltip frame. They draw the
// non-client area only.

#include "engine/frame/frame.h"

// Class flags of the tooltip frame; its param slot holds the background
// colour (ARGB, 0 at creation), set with UI_MSG_SET_BACKGROUND_COLOR.
enum : uint32_t {
    UI_TIP_CLOSE = 0x1,
};
int UiCtlTipProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Class flags of the hint frame; the warning look wins over the alternative.
enum : uint32_t {
    UI_HINT_CLOSE       = 0x1,
    UI_HINT_WARNING     = 0x2,
    UI_HINT_ALTERNATIVE = 0x4,
};
int UiCtlHintProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// A check box (child 0, the game's check-box look) in a tooltip frame; its
// control messages and notifications pass through the window.
int UiCtlTipCheckProc (const FrameMsgHdr & hdr, void * msg, void * reply);
