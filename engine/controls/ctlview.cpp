// The scroll view control. The page hangs from the clip frame with its top
// at the viewport's top; scrolling moves the clip frame's scroll offset, and
// the scroll bars only report what the user asked for, which the view turns
// into positions.

#include "engine/controls/ctlview.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctlscroll.h"
#include "engine/frame/frinput.h"

#include <cmath>

namespace {

constexpr uint32_t CTLVIEW_CHILD_STYLES = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr float    CTLVIEW_BAR_GAP      = 4;
constexpr float    CTLVIEW_FIT_SLACK    = 0.1f;

struct CCtlView {
    int32_t  step      = 32;
    FrameId  viewId    = 0;
    uint32_t showFlag  = 1;
};

FrameId CtlViewClip (FrameId viewId) {
    return FrameGetChild(viewId, CTL_VIEW_CHILD_CLIP);
}

FrameId CtlViewPage (FrameId viewId) {
    const FrameId clip = CtlViewClip(viewId);
    return clip ? FrameGetChild(clip, 0) : 0;
}

CtlViewScrollData CtlViewBarData (FrameId barId) {
    CtlViewScrollData data = {};
    if (!barId)
        return data;
    CtlScrollRange range = {};
    FrameSendMsg(barId, CTL_SCROLL_MSG_GET_PAGE, nullptr, &data.pageSize);
    FrameSendMsg(barId, CTL_SCROLL_MSG_GET_RANGE, nullptr, &range);
    FrameSendMsg(barId, CTL_SCROLL_MSG_GET_POS, nullptr, &data.position);
    data.rangeMin = range.min;
    data.rangeMax = range.max;
    return data;
}

int32_t CtlViewBarPos (FrameId viewId, FrameChildCode code) {
    int32_t position = 0;
    if (FrameId bar = FrameGetChild(viewId, code))
        FrameSendMsg(bar, CTL_SCROLL_MSG_GET_POS, nullptr, &position);
    return position;
}

void CtlViewApplyOffset (FrameId viewId) {
    const float horz = (float) CtlViewBarPos(viewId, CTL_VIEW_CHILD_HORZ);
    const float vert = (float) CtlViewBarPos(viewId, CTL_VIEW_CHILD_VERT);
    FrameSetScrollOffset(CtlViewClip(viewId), { -horz, vert });
}

void CtlViewSetBarPos (FrameId viewId, FrameChildCode code, int32_t position) {
    const FrameId bar = FrameGetChild(viewId, code);
    if (!bar || CtlViewBarPos(viewId, code) == position)
        return;
    FrameSendMsg(bar, CTL_SCROLL_MSG_SET_POS, FrameMsgFromValue((uintptr_t) (intptr_t) position), nullptr);
    CtlViewApplyOffset(viewId);
}

void CtlViewSmoothScroll (FrameId barId, int32_t delta) {
    FrameSendMsg(barId, CTL_SCROLL_MSG_SMOOTH_SCROLL, FrameMsgFromValue((uintptr_t) (intptr_t) delta), nullptr);
}

// A bar of one axis: made, shown and placed when wanted, else destroyed.
void CtlViewBar (FrameId viewId, const CCtlView & view, FrameChildCode code, bool wanted, uint32_t barStyles,
                 uint32_t placeFlags, uint32_t edge, MathRect * margins) {
    FrameId bar = FrameGetChild(viewId, code);
    if (!wanted) {
        if (bar)
            FrameDestroy(bar);
        return;
    }
    if (!bar) {
        bar = FrameCreate(viewId, barStyles, code, CtlScrollProc, nullptr, nullptr);
        FrameProc subclass = nullptr;
        FrameSendMsg(viewId, CTL_VIEW_MSG_QUERY_SCROLL_CLASS, nullptr, &subclass);
        if (subclass)
            FrameSubclass(bar, subclass, 0);
    }
    FrameShow(bar, view.showFlag != 0);
    FramePlaceInMargins(bar, placeFlags, margins, nullptr);
    FrameMarginsShrink(CTLVIEW_BAR_GAP, edge, margins);
}

void CtlViewLayout (const FrameMsgHdr & hdr, const CCtlView & view, const FrameMsgRectChanged & msg) {
    const FrameId viewId = hdr.frameId;
    const FrameId page   = CtlViewPage(viewId);
    if (!page)
        return;
    const bool    vertScroll = (hdr.styles & (CTL_VIEW_STYLE_SCROLL_ON_LEFT | CTL_VIEW_STYLE_SCROLL_ON_RIGHT)) != 0;
    const bool    horzScroll = (hdr.styles & (CTL_VIEW_STYLE_SCROLL_ON_BOTTOM | CTL_VIEW_STYLE_SCROLL_ON_TOP)) != 0;
    const bool    always     = (hdr.styles & CTL_VIEW_STYLE_ALWAYS_SCROLL) != 0;
    const FrameId header     = FrameGetChild(viewId, CTL_VIEW_CHILD_HEADER);
    const bool    hasHeader  = header && FrameIsShown(header);
    const uint32_t headerPlace = FRAME_PLACE_TOP | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H;

    MathRect margins = { 0, 0, msg.clientSize.x, msg.clientSize.y };
    if (hasHeader) {
        MathVec2 occupied = {};
        FrameMeasureInMargins(header, headerPlace, &margins, &occupied, nullptr);
    }
    const MathVec2 viewport = { margins.x1 - margins.x0, margins.y1 - margins.y0 };
    MathVec2 pageSize = FrameMeasure(page, { horzScroll ? 0 : viewport.x, vertScroll ? 0 : viewport.y });

    margins = { 0, 0, msg.clientSize.x, msg.clientSize.y };
    const MathRect          oldWindow = FrameGetWindowRect(page);
    const MathVec2          oldSize   = { oldWindow.x1 - oldWindow.x0, oldWindow.y1 - oldWindow.y0 };
    const CtlViewScrollData oldHorz   = CtlViewBarData(FrameGetChild(viewId, CTL_VIEW_CHILD_HORZ));
    const CtlViewScrollData oldVert   = CtlViewBarData(FrameGetChild(viewId, CTL_VIEW_CHILD_VERT));

    const bool left = (hdr.styles & CTL_VIEW_STYLE_SCROLL_ON_LEFT) != 0;
    CtlViewBar(viewId, view, CTL_VIEW_CHILD_VERT,
               vertScroll && (always || pageSize.y > viewport.y + CTLVIEW_FIT_SLACK), FRAME_STYLE_PARENT_LAYOUT,
               (left ? FRAME_PLACE_LEFT : FRAME_PLACE_RIGHT) | FRAME_PLACE_FILL_V | FRAME_PLACE_CONSUME_W,
               left ? FRAME_EDGE_LEFT : FRAME_EDGE_RIGHT, &margins);
    const bool bottom = (hdr.styles & CTL_VIEW_STYLE_SCROLL_ON_BOTTOM) != 0;
    CtlViewBar(viewId, view, CTL_VIEW_CHILD_HORZ,
               horzScroll && (always || pageSize.x > margins.x1 - margins.x0 + CTLVIEW_FIT_SLACK),
               FRAME_STYLE_PARENT_LAYOUT | (unsigned) CTL_SCROLL_STYLE_HORIZONTAL,
               (bottom ? FRAME_PLACE_BOTTOM : FRAME_PLACE_TOP) | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H,
               bottom ? FRAME_EDGE_BOTTOM : FRAME_EDGE_TOP, &margins);
    if (hasHeader)
        FramePlaceInMargins(header, headerPlace, &margins, nullptr);

    const FrameId  horz  = FrameGetChild(viewId, CTL_VIEW_CHILD_HORZ);
    const FrameId  vert  = FrameGetChild(viewId, CTL_VIEW_CHILD_VERT);
    const MathVec2 shown = { margins.x1 - margins.x0, margins.y1 - margins.y0 };
    if (shown.x != viewport.x || shown.y != viewport.y)
        pageSize = FrameMeasure(page, { horz ? 0 : shown.x, vert ? 0 : shown.y });

    const struct { FrameId bar; float view; float page; } axes[] = { { horz, shown.x, pageSize.x },
                                                                     { vert, shown.y, pageSize.y } };
    for (const auto & axis : axes) {
        if (!axis.bar)
            continue;
        CtlScrollRange range = { 0, (int32_t) std::ceil(axis.page) };
        FrameSendMsg(axis.bar, CTL_SCROLL_MSG_SET_PAGE, FrameMsgFromValue((uintptr_t) std::lround(axis.view)), nullptr);
        FrameSendMsg(axis.bar, CTL_SCROLL_MSG_SET_RANGE, &range, nullptr);
    }

    FramePlaceInMargins(CtlViewClip(viewId), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &margins, nullptr);
    const float x = (hdr.styles & CTL_VIEW_STYLE_ALIGN_RIGHT) && pageSize.x < shown.x ? shown.x - pageSize.x : 0;
    const float y = (hdr.styles & CTL_VIEW_STYLE_ALIGN_BOTTOM) && pageSize.y < shown.y ? 0 : shown.y - pageSize.y;
    FrameSetRect(page, { x, y }, pageSize);
    CtlViewApplyOffset(viewId);

    const bool barShown = (horz && FrameIsShown(horz)) || (vert && FrameIsShown(vert));
    FrameSetMouseFlags(viewId, barShown ? FRAME_MOUSE_WHEEL : 0, barShown ? 0 : FRAME_MOUSE_WHEEL);

    if (pageSize.x != oldSize.x || pageSize.y != oldSize.y) {
        CtlViewPageSize change = { oldSize, oldHorz, oldVert, pageSize, CtlViewBarData(horz), CtlViewBarData(vert) };
        FrameNotify(viewId, CTL_VIEW_NOTIFY_PAGE_SIZE, (uintptr_t) &change, nullptr);
    }
}

void CtlViewMeasure (FrameId viewId, const FrameMsgMeasure & msg) {
    const FrameId page = CtlViewPage(viewId);
    if (!page)
        return;
    MathVec2 size = FrameMeasure(page, { msg.availableWidth, msg.availableHeight });
    if (msg.availableWidth > 0)
        size.x = std::min(size.x, msg.availableWidth);
    if (msg.availableHeight > 0)
        size.y = std::min(size.y, msg.availableHeight);
    *msg.answer = size;
}

FrameId CtlViewCreateChild (FrameId parentId, FrameChildCode code, const CtlViewFrame & frame) {
    return FrameCreate(parentId, frame.styles | CTLVIEW_CHILD_STYLES, code, frame.proc, frame.createParam, nullptr);
}

void CtlViewBarNotify (const FrameMsgHdr & hdr, const CCtlView & view, const FrameNotifyMsg & note) {
    uint32_t page = 0;
    FrameSendMsg(note.childId, CTL_SCROLL_MSG_GET_PAGE, nullptr, &page);
    switch (note.notifyId) {
        case CTL_SCROLL_NOTIFY_LINE_MAX: CtlViewSmoothScroll(note.childId, view.step); break;
        case CTL_SCROLL_NOTIFY_LINE_MIN: CtlViewSmoothScroll(note.childId, -view.step); break;
        case CTL_SCROLL_NOTIFY_PAGE_MAX: CtlViewSmoothScroll(note.childId, (int32_t) page - view.step); break;
        case CTL_SCROLL_NOTIFY_PAGE_MIN: CtlViewSmoothScroll(note.childId, view.step - (int32_t) page); break;
        case CTL_SCROLL_NOTIFY_POS:
            FrameSendMsg(note.childId, CTL_SCROLL_MSG_SET_POS, FrameMsgFromValue(note.value), nullptr);
            CtlViewApplyOffset(hdr.frameId);
            break;
    }
}

void CtlViewWheel (FrameId viewId, const CCtlView & view, const FrameMouseMsg & mouse) {
    FrameId bar = FrameGetChild(viewId, CTL_VIEW_CHILD_VERT);
    if (!bar)
        bar = FrameGetChild(viewId, CTL_VIEW_CHILD_HORZ);
    if (bar)
        CtlViewSmoothScroll(bar, (int32_t) mouse.button >= 1 ? -view.step : view.step);
}

void CtlViewScrollTo (FrameId viewId, const MathRect & rect) {
    CTL_ASSERT_NAMED(MathRectIsValid(rect), "MathRectIsValid(data)");
    if (FrameId horz = FrameGetChild(viewId, CTL_VIEW_CHILD_HORZ)) {
        CtlScrollRange span = { (int32_t) std::floor(rect.x0), (int32_t) std::ceil(rect.x1) };
        FrameSendMsg(horz, CTL_SCROLL_MSG_SHOW_SPAN, &span, nullptr);
    }
    if (FrameId vert = FrameGetChild(viewId, CTL_VIEW_CHILD_VERT)) {
        const int32_t  max  = CtlScrollGetRange(vert).max;
        CtlScrollRange span = { max - (int32_t) std::ceil(rect.y1), max - (int32_t) std::floor(rect.y0) };
        FrameSendMsg(vert, CTL_SCROLL_MSG_SHOW_SPAN, &span, nullptr);
    }
}

void CtlViewHandle (const FrameMsgHdr & hdr, CCtlView * view, void * msg, void * reply) {
    const FrameId viewId = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_RECT_CHANGED:
            CtlViewLayout(hdr, *view, *(const FrameMsgRectChanged *) msg);
            return;
        case FRAME_MSG_MEASURE:
            CtlViewMeasure(viewId, *(const FrameMsgMeasure *) msg);
            return;
        case FRAME_MSG_MOUSE_WHEEL:
            CtlViewWheel(viewId, *view, *(const FrameMouseMsg *) msg);
            return;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.childCode == CTL_VIEW_CHILD_HORZ || note.childCode == CTL_VIEW_CHILD_VERT)
                CtlViewBarNotify(hdr, *view, note);
            else if (note.childCode == CTL_VIEW_CHILD_CLIP && note.notifyId >= FRAME_NOTIFY_EX)
                FrameNotify(viewId, note.notifyId, note.value, note.param);
            // A view of a fixed size hears of the page's and the header's sizes only here.
            else if (note.notifyId == FRAME_NOTIFY_RECT)
                FrameInvalidateLayout(viewId);
            return;
        }
        case CTL_VIEW_MSG_GET_HEADER:
            CTL_ASSERT_NAMED(reply, "headerId");
            *(FrameId *) reply = FrameGetChild(viewId, CTL_VIEW_CHILD_HEADER);
            return;
        case CTL_VIEW_MSG_GET_HORZ_SCROLL:
        case CTL_VIEW_MSG_GET_VERT_SCROLL:
            CTL_ASSERT_NAMED(reply, "scrollData");
            *(CtlViewScrollData *) reply = CtlViewBarData(FrameGetChild(
                viewId, hdr.msgId == CTL_VIEW_MSG_GET_HORZ_SCROLL ? CTL_VIEW_CHILD_HORZ : CTL_VIEW_CHILD_VERT));
            return;
        case CTL_VIEW_MSG_QUERY_SCROLL_CLASS:
            return;
        case CTL_VIEW_MSG_GET_PAGE:
            CTL_ASSERT_NAMED(reply, "pageId");
            *(FrameId *) reply = CtlViewPage(viewId);
            return;
        case CTL_VIEW_MSG_SET_OPTION:
            view->showFlag = FrameMsgValue(msg) ? 1 : 0;
            FrameInvalidateLayout(viewId);
            return;
        case CTL_VIEW_MSG_SCROLL_TO_RECT:
            CtlViewScrollTo(viewId, *(const MathRect *) msg);
            return;
        case CTL_VIEW_MSG_SET_HEADER:
            if (FrameId old = FrameGetChild(viewId, CTL_VIEW_CHILD_HEADER))
                FrameDestroy(old);
            CtlViewCreateChild(viewId, CTL_VIEW_CHILD_HEADER, *(const CtlViewFrame *) msg);
            return;
        case CTL_VIEW_MSG_SET_HORZ_POS:
            CtlViewSetBarPos(viewId, CTL_VIEW_CHILD_HORZ, (int32_t) (intptr_t) FrameMsgValue(msg));
            return;
        case CTL_VIEW_MSG_SET_SCROLL_STEP:
            view->step = (int32_t) (intptr_t) FrameMsgValue(msg);
            return;
        case CTL_VIEW_MSG_SET_PAGE:
            FrameDestroyChildren(CtlViewClip(viewId));
            CtlViewCreateChild(CtlViewClip(viewId), 0, *(const CtlViewFrame *) msg);
            return;
        case CTL_VIEW_MSG_SET_VERT_POS:
            CtlViewSetBarPos(viewId, CTL_VIEW_CHILD_VERT, (int32_t) (intptr_t) FrameMsgValue(msg));
            return;
        case CTL_VIEW_MSG_SHOW_HEADER: {
            const FrameId header = FrameGetChild(viewId, CTL_VIEW_CHILD_HEADER);
            CTL_ASSERT_NAMED(header, "headerId");
            FrameShow(header, FrameMsgValue(msg) != 0);
            FrameInvalidateLayout(viewId);
            return;
        }
    }
    // The page's own interface, reached through the view.
    if (hdr.msgId == FRAME_MSG_FOCUS || (hdr.msgId >= FRAME_MSG_EX && hdr.msgId < CTL_VIEW_MSG_LAST)) {
        if (FrameId page = CtlViewPage(viewId))
            FrameSendMsg(page, hdr.msgId, msg, reply);
    }
}

} // namespace

int CtlViewClipProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.notifyId >= FRAME_NOTIFY_EX)
            FrameNotify(hdr.frameId, note.notifyId, note.value, note.param);
    }
    return FrameDefProc(hdr, msg, reply);
}

int CtlViewProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlDefProc;
            break;
        case FRAME_MSG_CREATE: {
            ASSERT(!*hdr.param);
            ASSERT((hdr.styles & (CTL_VIEW_STYLE_SCROLL_ON_LEFT | CTL_VIEW_STYLE_SCROLL_ON_RIGHT))
                   != (CTL_VIEW_STYLE_SCROLL_ON_LEFT | CTL_VIEW_STYLE_SCROLL_ON_RIGHT));
            auto * view = new CCtlView;
            view->viewId = hdr.frameId;
            *hdr.param   = view;
            const FrameId clip = FrameCreate(hdr.frameId, CTLVIEW_CHILD_STYLES, CTL_VIEW_CHILD_CLIP, CtlViewClipProc,
                                             nullptr, nullptr);
            FrameSetScrollOffset(clip, { 0, 0 });
            FrameSetMouseFlags(clip, 0, (uint32_t) -1);
            if (const CtlViewFrame * page = *(const CtlViewFrame * const *) msg)
                CtlViewCreateChild(clip, 0, *page);
            break;
        }
        case FRAME_MSG_DESTROY:
            delete (CCtlView *) *hdr.param;
            *hdr.param = nullptr;
            break;
        default:
            if (hdr.param && *hdr.param)
                CtlViewHandle(hdr, (CCtlView *) *hdr.param, msg, reply);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

FrameId CtlViewGetHeader (FrameId viewId) {
    FrameId id = 0;
    FrameSendMsg(viewId, CTL_VIEW_MSG_GET_HEADER, nullptr, &id);
    return id;
}

CtlViewScrollData CtlViewGetHorzScroll (FrameId viewId) {
    CtlViewScrollData data = {};
    FrameSendMsg(viewId, CTL_VIEW_MSG_GET_HORZ_SCROLL, nullptr, &data);
    return data;
}

FrameId CtlViewGetPage (FrameId viewId) {
    FrameId id = 0;
    FrameSendMsg(viewId, CTL_VIEW_MSG_GET_PAGE, nullptr, &id);
    return id;
}

CtlViewScrollData CtlViewGetVertScroll (FrameId viewId) {
    CtlViewScrollData data = {};
    FrameSendMsg(viewId, CTL_VIEW_MSG_GET_VERT_SCROLL, nullptr, &data);
    return data;
}

void CtlViewSetOption (FrameId viewId, bool showScrollBars) {
    FrameSendMsg(viewId, CTL_VIEW_MSG_SET_OPTION, FrameMsgFromValue(showScrollBars ? 1 : 0), nullptr);
}

void CtlViewScrollToRect (FrameId viewId, const MathRect & rect) {
    FrameSendMsg(viewId, CTL_VIEW_MSG_SCROLL_TO_RECT, (void *) &rect, nullptr);
}

void CtlViewSetHeader (FrameId viewId, uint32_t styles, FrameProc proc, void * createParam) {
    CtlViewFrame frame = { styles, proc, createParam };
    FrameSendMsg(viewId, CTL_VIEW_MSG_SET_HEADER, &frame, nullptr);
}

void CtlViewSetHorzPos (FrameId viewId, int32_t position) {
    FrameSendMsg(viewId, CTL_VIEW_MSG_SET_HORZ_POS, FrameMsgFromValue((uintptr_t) (intptr_t) position), nullptr);
}

void CtlViewSetScrollStep (FrameId viewId, int32_t pixels) {
    FrameSendMsg(viewId, CTL_VIEW_MSG_SET_SCROLL_STEP, FrameMsgFromValue((uintptr_t) (intptr_t) pixels), nullptr);
}

void CtlViewSetPage (FrameId viewId, uint32_t styles, FrameProc proc, void * createParam) {
    CtlViewFrame frame = { styles, proc, createParam };
    FrameSendMsg(viewId, CTL_VIEW_MSG_SET_PAGE, &frame, nullptr);
}

void CtlViewSetVertPos (FrameId viewId, int32_t position) {
    FrameSendMsg(viewId, CTL_VIEW_MSG_SET_VERT_POS, FrameMsgFromValue((uintptr_t) (intptr_t) position), nullptr);
}

void CtlViewShowHeader (FrameId viewId, bool show) {
    FrameSendMsg(viewId, CTL_VIEW_MSG_SHOW_HEADER, FrameMsgFromValue(show ? 1 : 0), nullptr);
}
