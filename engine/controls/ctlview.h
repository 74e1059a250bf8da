#pragma once
// The scroll view: shows a page frame through a clipping frame, with an
// optional header above it and scroll bars that appear when the page does
// not fit. Its own messages count down from 0x7fffffff; every other control
// message goes on to the page, so a view wrapping a list is driven like the
// list itself.

#include "engine/controls/ctllocal.h"

// Create parameter: a const CtlViewFrame * for the page, or null.
int CtlViewProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The clipping frame's procedure: passes the page's notifications on.
int CtlViewClipProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : uint32_t {
    CTL_VIEW_STYLE_ALIGN_BOTTOM     = 0x2000,   // a lower page sits at the bottom
    CTL_VIEW_STYLE_ALIGN_RIGHT      = 0x4000,   // a narrower page sits at the right
    CTL_VIEW_STYLE_SCROLL_ON_BOTTOM = 0x8000,
    CTL_VIEW_STYLE_SCROLL_ON_LEFT   = 0x10000,
    CTL_VIEW_STYLE_SCROLL_ON_RIGHT  = 0x20000,
    CTL_VIEW_STYLE_SCROLL_ON_TOP    = 0x40000,
    CTL_VIEW_STYLE_ALWAYS_SCROLL    = 0x80000,  // bars of enabled axes exist even when the page fits
};

// Children by child code.
enum : FrameChildCode {
    CTL_VIEW_CHILD_CLIP   = 0,  // holds the page as its child 0
    CTL_VIEW_CHILD_HEADER = 1,
    CTL_VIEW_CHILD_HORZ   = 2,
    CTL_VIEW_CHILD_VERT   = 3,
};

enum : unsigned {
    CTL_VIEW_MSG_GET_HEADER         = 0x7fffffff,  // reply: FrameId
    CTL_VIEW_MSG_GET_HORZ_SCROLL    = 0x7ffffffe,  // reply: CtlViewScrollData
    CTL_VIEW_MSG_QUERY_SCROLL_CLASS = 0x7ffffffd,  // reply: FrameProc pushed on new bars, null for none
    CTL_VIEW_MSG_GET_PAGE           = 0x7ffffffc,  // reply: FrameId
    CTL_VIEW_MSG_GET_VERT_SCROLL    = 0x7ffffffb,  // reply: CtlViewScrollData
    CTL_VIEW_MSG_SET_OPTION         = 0x7ffffffa,  // value: the scroll bar show flag
    CTL_VIEW_MSG_SCROLL_TO_RECT     = 0x7ffffff9,  // const MathRect * of the page
    CTL_VIEW_MSG_SET_HEADER         = 0x7ffffff8,  // const CtlViewFrame *
    CTL_VIEW_MSG_SET_HORZ_POS       = 0x7ffffff7,  // value (int32_t)
    CTL_VIEW_MSG_SET_SCROLL_STEP    = 0x7ffffff6,  // value: pixels
    CTL_VIEW_MSG_SET_PAGE           = 0x7ffffff5,  // const CtlViewFrame *
    CTL_VIEW_MSG_SET_VERT_POS       = 0x7ffffff4,  // value (int32_t)
    CTL_VIEW_MSG_SHOW_HEADER        = 0x7ffffff3,  // value 0/1
    CTL_VIEW_MSG_LAST               = CTL_VIEW_MSG_SHOW_HEADER,
};

// Value: const CtlViewPageSize *, at the end of a layout that resized the page.
constexpr unsigned CTL_VIEW_NOTIFY_PAGE_SIZE = 0x7fffffff;

struct CtlViewFrame {
    uint32_t  styles;
    FrameProc proc;
    void *    createParam;
};

// All 0 when the bar does not exist.
struct CtlViewScrollData {
    uint32_t pageSize;
    int32_t  rangeMin;
    int32_t  rangeMax;
    int32_t  position;
};

struct CtlViewPageSize {
    MathVec2          oldSize;
    CtlViewScrollData oldHorz;
    CtlViewScrollData oldVert;
    MathVec2          newSize;
    CtlViewScrollData newHorz;
    CtlViewScrollData newVert;
};

FrameId           CtlViewGetHeader (FrameId viewId);
CtlViewScrollData CtlViewGetHorzScroll (FrameId viewId);
FrameId           CtlViewGetPage (FrameId viewId);
CtlViewScrollData CtlViewGetVertScroll (FrameId viewId);
void              CtlViewSetOption (FrameId viewId, bool showScrollBars);
void              CtlViewScrollToRect (FrameId viewId, const MathRect & rect);
void              CtlViewSetHeader (FrameId viewId, uint32_t styles, FrameProc proc, void * createParam);
void              CtlViewSetHorzPos (FrameId viewId, int32_t position);
void              CtlViewSetScrollStep (FrameId viewId, int32_t pixels);
void              CtlViewSetPage (FrameId viewId, uint32_t styles, FrameProc proc, void * createParam);
void              CtlViewSetVertPos (FrameId viewId, int32_t position);
void              CtlViewShowHeader (FrameId viewId, bool show);
