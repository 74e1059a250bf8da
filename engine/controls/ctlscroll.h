#pragma once
// The scroll bar: an integer position in [min, max] with a page size, shown
// as a thumb in a track between two arrows. It scrolls nothing itself and
// mostly leaves even its own thumb alone: it tells its parent what the user
// asked for (a line or a page either way, or a position while dragging or
// during a smooth scroll) and the parent answers by setting the position.

#include "engine/controls/ctllocal.h"

// Create parameter: none.
int CtlScrollProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : uint32_t {
    CTL_SCROLL_STYLE_HORIZONTAL  = 0x2000,
    CTL_SCROLL_STYLE_REVERSED    = 0x4000,  // the thumb runs the other way; 6/7 and 8/9 swap
    CTL_SCROLL_STYLE_ARROWS_ONLY = 0x8000,  // no track and no thumb
};

enum : uint32_t {
    CTL_SCROLL_ELEMENT_ARROW_MAX = 1,
    CTL_SCROLL_ELEMENT_ARROW_MIN = 2,
    CTL_SCROLL_ELEMENT_TRACK     = 3,
    CTL_SCROLL_ELEMENT_THUMB     = 4,
};

// The pressed element (message 71).
enum : uint32_t {
    CTL_SCROLL_PRESSED_NONE      = 0,
    CTL_SCROLL_PRESSED_ARROW_MAX = 1,
    CTL_SCROLL_PRESSED_ARROW_MIN = 2,
    CTL_SCROLL_PRESSED_PAGE_MAX  = 3,
    CTL_SCROLL_PRESSED_PAGE_MIN  = 4,
    CTL_SCROLL_PRESSED_THUMB     = 5,
};

enum : unsigned {
    CTL_SCROLL_MSG_QUERY_METRICS = FRAME_MSG_EX,       // reply: CtlScrollMetrics, zeroed
    CTL_SCROLL_MSG_GET_PRESSED   = FRAME_MSG_EX + 1,   // reply: uint32_t
    CTL_SCROLL_MSG_GET_PAGE      = FRAME_MSG_EX + 2,   // reply: uint32_t
    CTL_SCROLL_MSG_GET_POS       = FRAME_MSG_EX + 3,   // reply: int32_t
    CTL_SCROLL_MSG_GET_RANGE     = FRAME_MSG_EX + 4,   // reply: CtlScrollRange
    CTL_SCROLL_MSG_SMOOTH_SCROLL = FRAME_MSG_EX + 5,   // value: delta in positions (int32_t)
    CTL_SCROLL_MSG_SHOW_SPAN     = FRAME_MSG_EX + 6,   // const CtlScrollRange *
    CTL_SCROLL_MSG_SET_PAGE      = FRAME_MSG_EX + 7,   // value
    CTL_SCROLL_MSG_SET_POS       = FRAME_MSG_EX + 8,   // value (int32_t)
    CTL_SCROLL_MSG_SET_RANGE     = FRAME_MSG_EX + 9,   // const CtlScrollRange *
};

// Notifications to the parent; CTL_SCROLL_STYLE_REVERSED swaps 6 with 7 and 8 with 9.
enum : unsigned {
    CTL_SCROLL_NOTIFY_LINE_MAX = FRAME_NOTIFY_EX,
    CTL_SCROLL_NOTIFY_LINE_MIN = FRAME_NOTIFY_EX + 1,
    CTL_SCROLL_NOTIFY_PAGE_MAX = FRAME_NOTIFY_EX + 2,
    CTL_SCROLL_NOTIFY_PAGE_MIN = FRAME_NOTIFY_EX + 3,
    CTL_SCROLL_NOTIFY_POS      = FRAME_NOTIFY_EX + 4,  // value: the position asked for
};

struct CtlScrollMetrics {
    float thickness;    // 0: 12
    float arrowLength;  // 0: the thickness
};

struct CtlScrollRange {
    int32_t min;
    int32_t max;
};

CtlScrollRange CtlScrollGetRange (FrameId frameId);
// True when the page does not hold the whole range.
bool CtlScrollCanScroll (FrameId frameId);
