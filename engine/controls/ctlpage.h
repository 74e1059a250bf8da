#pragma once
// The page (tab) control: pages, each a child frame with a code >= 0, and
// one tab button per page with the code ~pageCode. One page shows at a time;
// pressing its tab selects it. Tabs sit in one row whose widest tabs shrink
// to fit, or wrap into rows. A subclass restyles tabs and pages by answering
// the metrics message with procedures pushed on them.

#include "engine/controls/ctllocal.h"

// Create parameter: none.
int CtlPageProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : uint32_t {
    CTL_PAGE_STYLE_HIDE_SINGLE_TAB = 0x2000,   // no tab row while there are fewer than two tabs
    CTL_PAGE_STYLE_FIT_HEIGHT      = 0x8000,   // measures the current page's height
    CTL_PAGE_STYLE_FIT_WIDTH       = 0x10000,  // measures the current page's width
    CTL_PAGE_STYLE_MULTI_ROW       = 0x20000,  // tabs wrap instead of shrinking
};

enum : unsigned {
    CTL_PAGE_MSG_ADD_PAGE          = FRAME_MSG_EX,      // const CtlPageItem *; reply: FrameId of the page
    CTL_PAGE_MSG_DISABLE_TAB       = FRAME_MSG_EX + 1,  // value: page code
    CTL_PAGE_MSG_ENABLE_TAB        = FRAME_MSG_EX + 2,  // value: page code
    CTL_PAGE_MSG_GET_CURRENT       = FRAME_MSG_EX + 3,  // reply: int32_t, -1 for none
    CTL_PAGE_MSG_GET_PAGE_FRAME    = FRAME_MSG_EX + 4,  // value: page code; reply: FrameId
    CTL_PAGE_MSG_GET_PAGE_CODE     = FRAME_MSG_EX + 5,  // value: tab code; reply: FrameChildCode
    CTL_PAGE_MSG_IS_PAGE_ENABLED   = FRAME_MSG_EX + 6,  // value: page code; reply: uint32_t
    CTL_PAGE_MSG_SELECT            = FRAME_MSG_EX + 7,  // value: page code; no notification
    CTL_PAGE_MSG_QUERY_METRICS     = FRAME_MSG_EX + 8,  // value: tabs-hidden flag; reply: CtlPageMetrics
};

enum : unsigned {
    CTL_PAGE_NOTIFY_SELECTED  = FRAME_NOTIFY_EX,      // value: the page code the user chose
    CTL_PAGE_NOTIFY_FORWARDED = FRAME_NOTIFY_EX + 1,  // value: const CtlPageNotify *
};

struct CtlPageItem {
    const wchar_t * label;  // coded text of the tab
    uint32_t        styles;
    FrameChildCode  code;   // >= 0
    FrameProc       proc;
    void *          createParam;
};

struct CtlPageMetrics {
    FrameProc pageProc;  // pushed on every page, or null
    FrameProc tabProc;   // pushed on every tab button, or null
    float     rowStart;
    float     tabGap;
    float     pageGap;   // between the tab rows and the pages
    float     tabHeight;
    float     minTabWidth;
};

// A page's notification, forwarded.
struct CtlPageNotify {
    FrameChildCode code;
    unsigned       notifyId;
    uintptr_t      value;
};

FrameId        CtlPageAddPage (FrameId frameId, const CtlPageItem & item);
FrameId        CtlPageGetPageFrame (FrameId frameId, FrameChildCode pageCode);
FrameChildCode CtlPageGetPageCode (FrameId frameId, FrameChildCode tabCode);
bool           CtlPageIsPageEnabled (FrameId frameId, FrameChildCode pageCode);
