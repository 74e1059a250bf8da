// The page control. A page's class index for the metrics' procedure is kept
// as the frame's user data (0: nothing pushed, as index 0 is always the
// frame's own procedure), so that a later metrics answer can replace it.

#include "engine/controls/ctlpage.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldef.h"

#include <algorithm>
#include <limits>

namespace {

constexpr uint32_t CTLPAGE_TAB_STYLES  = uint32_t(FRAME_STYLE_PARENT_LAYOUT) | CTL_BTN_STYLE_CLICK_ON_DOWN;
constexpr int      CTLPAGE_LAYER_BACK  = -1;
constexpr int      CTLPAGE_LAYER_FRONT = 1;

struct CCtlPage {
    FrameId        frameId = 0;
    FrameChildCode current = -1;
};

bool IsBtnCode (FrameChildCode code) {
    return code < 0;
}

FrameChildCode CtlPageCodeOf (const void * msg) {
    return (FrameChildCode) (intptr_t) FrameMsgValue(msg);
}

unsigned CtlPageTabCount (FrameId frameId) {
    unsigned count = 0;
    for (FrameId id = FrameGetRelative(frameId, FRAME_REL_CHILD_FIRST, 0); id;
         id = FrameGetRelative(frameId, FRAME_REL_CHILD_NEXT, id))
        count += IsBtnCode(FrameGetChildCode(id)) ? 1 : 0;
    return count;
}

bool CtlPageTabsHidden (FrameId frameId, uint32_t styles) {
    return (styles & CTL_PAGE_STYLE_HIDE_SINGLE_TAB) && CtlPageTabCount(frameId) < 2;
}

CtlPageMetrics CtlPageQueryMetrics (FrameId frameId, uint32_t styles) {
    CtlPageMetrics metrics = {};
    FrameSendMsg(frameId, CTL_PAGE_MSG_QUERY_METRICS, FrameMsgFromValue(CtlPageTabsHidden(frameId, styles)), &metrics);
    return metrics;
}

// Puts the metrics' procedure on the frame, in place of the one it had.
void CtlPageRestyle (FrameId frameId, FrameProc proc) {
    const unsigned index = (unsigned) FrameGetUserData(frameId);
    if (index)
        FrameSetClass(frameId, index, proc, 0);
    else if (proc)
        FrameSetUserData(frameId, FrameSubclass(frameId, proc, 0));
}

void CtlPageSelect (const FrameMsgHdr & hdr, CCtlPage * ctl, FrameChildCode code, bool notify) {
    if (code == ctl->current)
        return;
    const FrameId id      = hdr.frameId;
    const FrameId newPage = FrameGetChild(id, code);
    CTL_ASSERT_NAMED(newPage, "itemFrame");
    if (ctl->current >= 0) {
        FrameShow(FrameGetChild(id, ctl->current), false);
        if (FrameId oldTab = FrameGetChild(id, ~ctl->current)) {
            CtlBtnSetChecked(oldTab, false);
            FrameSetLayer(oldTab, CTLPAGE_LAYER_BACK);
        }
    }
    FrameShow(newPage, true);
    if (FrameId tab = FrameGetChild(id, ~code)) {
        CtlBtnSetChecked(tab, true);
        FrameSetLayer(tab, CTLPAGE_LAYER_FRONT);
    }
    FrameInvalidateLayers(id, CTL_LAYERS_ALL);
    FrameInvalidateLayout(id);
    if (hdr.styles & (CTL_PAGE_STYLE_FIT_HEIGHT | CTL_PAGE_STYLE_FIT_WIDTH))
        FrameSizeChanged(id);
    ctl->current = code;
    FrameActivate(newPage);
    if (notify)
        FrameNotify(id, CTL_PAGE_NOTIFY_SELECTED, (uintptr_t) (intptr_t) code, nullptr);
}

FrameId CtlPageAdd (const FrameMsgHdr & hdr, CCtlPage * ctl, const CtlPageItem & item) {
    const FrameId id = hdr.frameId;
    CTL_ASSERT_NAMED(!IsBtnCode(item.code), "!IsBtnCode(item.code)");
    const FrameId page = FrameCreate(id, item.styles | FRAME_STYLE_PARENT_SIZE, item.code, item.proc, item.createParam,
                                     nullptr);
    FrameShow(page, false);
    const FrameId tab = FrameCreate(id, CTLPAGE_TAB_STYLES, ~item.code, CtlBtnProc, (void *) item.label, nullptr);
    FrameSetLayer(tab, CTLPAGE_LAYER_BACK);

    const CtlPageMetrics metrics = CtlPageQueryMetrics(id, hdr.styles);
    CtlPageRestyle(tab, metrics.tabProc);
    CtlPageRestyle(page, metrics.pageProc);

    if (ctl->current < 0) {
        CtlPageSelect(hdr, ctl, item.code, false);
        if (hdr.styles & CTL_PAGE_STYLE_HIDE_SINGLE_TAB)
            FrameShow(tab, false);
    }
    else if (hdr.styles & CTL_PAGE_STYLE_HIDE_SINGLE_TAB) {
        for (FrameId other = FrameGetRelative(id, FRAME_REL_CHILD_FIRST, 0); other;
             other = FrameGetRelative(id, FRAME_REL_CHILD_NEXT, other)) {
            if (other == page || other == tab)
                continue;
            const bool isTab = IsBtnCode(FrameGetChildCode(other));
            CtlPageRestyle(other, isTab ? metrics.tabProc : metrics.pageProc);
            if (isTab)
                FrameShow(other, true);
        }
    }
    FrameInvalidateLayers(id, CTL_LAYERS_ALL);
    FrameInvalidateLayout(id);
    return page;
}

// The width cap of a single row: the widest tabs shrink first.
float CtlPageTabCap (const TArray<float> & widths, float available, float gap) {
    float cap = std::numeric_limits<float>::infinity();
    for (;;) {
        float sum = 0, below = 0;
        for (float width : widths) {
            sum += std::min(width, cap) + gap;
            if (width < cap)
                below = std::max(below, width);
        }
        if (sum <= available)
            return cap;
        const float average = available / (float) widths.Count();
        if (average > below)
            return average;
        if (below >= cap)
            return cap;
        cap = below;
    }
}

void CtlPageLayout (const FrameMsgHdr & hdr, const FrameMsgRectChanged & msg) {
    const FrameId        id       = hdr.frameId;
    const float          width    = msg.clientSize.x;
    const bool           hidden   = CtlPageTabsHidden(id, hdr.styles);
    const bool           multiRow = (hdr.styles & CTL_PAGE_STYLE_MULTI_ROW) != 0;
    const CtlPageMetrics m        = CtlPageQueryMetrics(id, hdr.styles);
    float                pageHeight = msg.clientSize.y;
    if (!hidden) {
        TArray<FrameId> tabs(16);
        TArray<float>   widths(16);
        for (FrameId tab = FrameGetRelative(id, FRAME_REL_CHILD_FIRST, 0); tab;
             tab = FrameGetRelative(id, FRAME_REL_CHILD_NEXT, tab)) {
            if (IsBtnCode(FrameGetChildCode(tab)) && FrameIsShown(tab)) {
                tabs.Add(tab);
                widths.Add(FrameMeasure(tab, { 0, 0 }).x);
            }
        }
        const float available = std::max(0.0f, width - m.rowStart);
        const float cap = multiRow || !tabs.Count() ? std::numeric_limits<float>::infinity()
                                                    : CtlPageTabCap(widths, available, m.tabGap);
        float x = m.rowStart, y = msg.clientSize.y - m.tabHeight;
        for (unsigned i = 0; i < tabs.Count(); ++i) {
            const float tabWidth = std::max(std::min(widths[i], cap), m.minTabWidth);
            if (multiRow && x > m.rowStart && x + tabWidth > width) {
                x = m.rowStart;
                y -= m.tabHeight;
            }
            FrameSetRect(tabs[i], { x, y }, { tabWidth, m.tabHeight });
            x += tabWidth + m.tabGap;
        }
        if (multiRow && tabs.Count())
            FrameSizeChanged(id);
        pageHeight = std::max(0.0f, y - m.pageGap);
    }
    for (FrameId page = FrameGetRelative(id, FRAME_REL_CHILD_FIRST, 0); page;
         page = FrameGetRelative(id, FRAME_REL_CHILD_NEXT, page)) {
        if (!IsBtnCode(FrameGetChildCode(page)))
            FrameSetRect(page, { 0, 0 }, { width, pageHeight });
    }
}

void CtlPageMeasure (const FrameMsgHdr & hdr, const CCtlPage & ctl, const FrameMsgMeasure & msg) {
    const FrameId id   = hdr.frameId;
    MathVec2      size = { 0, 0 };
    float         lowest = std::numeric_limits<float>::infinity(), highest = -lowest, tallest = 0;
    for (FrameId child = FrameGetRelative(id, FRAME_REL_CHILD_FIRST, 0); child;
         child = FrameGetRelative(id, FRAME_REL_CHILD_NEXT, child)) {
        const FrameChildCode code = FrameGetChildCode(child);
        if (IsBtnCode(code)) {
            const MathRect rect = FrameGetWindowRect(child);
            lowest  = std::min(lowest, rect.y0);
            highest = std::max(highest, rect.y0);
            tallest = std::max(tallest, rect.y1 - rect.y0);
            continue;
        }
        const MathVec2 page    = FrameMeasure(child, { msg.availableWidth, msg.availableHeight });
        const bool     current = code == ctl.current;
        if (!(hdr.styles & CTL_PAGE_STYLE_FIT_WIDTH) || current)
            size.x = (hdr.styles & CTL_PAGE_STYLE_FIT_WIDTH) ? page.x : std::max(size.x, page.x);
        if (!(hdr.styles & CTL_PAGE_STYLE_FIT_HEIGHT) || current)
            size.y = (hdr.styles & CTL_PAGE_STYLE_FIT_HEIGHT) ? page.y : std::max(size.y, page.y);
    }
    const CtlPageMetrics m = CtlPageQueryMetrics(id, hdr.styles);
    if ((hdr.styles & CTL_PAGE_STYLE_MULTI_ROW) && tallest > 0)
        size.y += (float) ((int) (highest - lowest) / (int) tallest) * m.tabHeight;
    if (!CtlPageTabsHidden(id, hdr.styles))
        size.y += m.tabHeight;
    *msg.answer = size;
}

void CtlPageChildNotify (const FrameMsgHdr & hdr, CCtlPage * ctl, const FrameNotifyMsg & note) {
    if (note.notifyId < FRAME_NOTIFY_EX)
        return;
    if (!IsBtnCode(note.childCode)) {
        CtlPageNotify forwarded = { note.childCode, note.notifyId, note.value };
        FrameNotify(hdr.frameId, CTL_PAGE_NOTIFY_FORWARDED, (uintptr_t) &forwarded, nullptr);
    }
    else if (note.notifyId == CTL_NOTIFY_CLICKED) {
        CtlPageSelect(hdr, ctl, ~note.childCode, true);
    }
}

FrameId CtlPageTab (FrameId id, FrameChildCode pageCode) {
    const FrameId tab = FrameGetChild(id, ~pageCode);
    CTL_ASSERT_NAMED(tab, "btnFrame");
    return tab;
}

void CtlPageHandle (const FrameMsgHdr & hdr, CCtlPage * ctl, void * msg, void * reply) {
    const FrameId id = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_RECT_CHANGED:
            CtlPageLayout(hdr, *(const FrameMsgRectChanged *) msg);
            break;
        case FRAME_MSG_MEASURE:
            CtlPageMeasure(hdr, *ctl, *(const FrameMsgMeasure *) msg);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            CtlPageChildNotify(hdr, ctl, *(const FrameNotifyMsg *) msg);
            break;
        case CTL_PAGE_MSG_ADD_PAGE: {
            const FrameId page = CtlPageAdd(hdr, ctl, *(const CtlPageItem *) msg);
            if (reply)
                *(FrameId *) reply = page;
            break;
        }
        case CTL_PAGE_MSG_DISABLE_TAB:
        case CTL_PAGE_MSG_ENABLE_TAB:
            FrameEnable(CtlPageTab(id, CtlPageCodeOf(msg)), hdr.msgId == CTL_PAGE_MSG_ENABLE_TAB);
            break;
        case CTL_PAGE_MSG_GET_CURRENT:
            CTL_ASSERT_NAMED(reply, "code");
            *(int32_t *) reply = ctl->current;
            break;
        case CTL_PAGE_MSG_GET_PAGE_FRAME: {
            const FrameChildCode pageCode = CtlPageCodeOf(msg);
            CTL_ASSERT_NAMED(reply, "itemFrame");
            CTL_ASSERT_NAMED(!IsBtnCode(pageCode), "!IsBtnCode(pageCode)");
            *(FrameId *) reply = FrameGetChild(id, pageCode);
            break;
        }
        case CTL_PAGE_MSG_GET_PAGE_CODE: {
            const FrameChildCode btnCode = CtlPageCodeOf(msg);
            CTL_ASSERT_NAMED(reply, "pageCode");
            CTL_ASSERT_NAMED(IsBtnCode(btnCode), "IsBtnCode(btnCode)");
            *(FrameChildCode *) reply = ~btnCode;
            break;
        }
        case CTL_PAGE_MSG_IS_PAGE_ENABLED:
            CTL_ASSERT_NAMED(reply, "isEnabled");
            *(uint32_t *) reply = FrameIsEnabled(CtlPageTab(id, CtlPageCodeOf(msg)));
            break;
        case CTL_PAGE_MSG_SELECT: {
            const FrameChildCode code = CtlPageCodeOf(msg);
            CTL_ASSERT_NAMED(!IsBtnCode(code), "!IsBtnCode(code)");
            CtlPageSelect(hdr, ctl, code, false);
            break;
        }
        case CTL_PAGE_MSG_QUERY_METRICS:
            *(CtlPageMetrics *) reply = { nullptr, nullptr, 0, 1, 0, 20, 0 };
            break;
    }
}

} // namespace

int CtlPageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlDefProc;
            break;
        case FRAME_MSG_CREATE: {
            CTL_ASSERT_NAMED(!*hdr.param, "!obj");
            auto * ctl   = new CCtlPage;
            ctl->frameId = hdr.frameId;
            *hdr.param   = ctl;
            break;
        }
        case FRAME_MSG_DESTROY:
            CTL_ASSERT_NAMED(*hdr.param, "obj");
            delete (CCtlPage *) *hdr.param;
            *hdr.param = nullptr;
            break;
        default:
            if (hdr.param && *hdr.param)
                CtlPageHandle(hdr, (CCtlPage *) *hdr.param, msg, reply);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

FrameId CtlPageAddPage (FrameId frameId, const CtlPageItem & item) {
    FrameId page = 0;
    FrameSendMsg(frameId, CTL_PAGE_MSG_ADD_PAGE, (void *) &item, &page);
    return page;
}

FrameId CtlPageGetPageFrame (FrameId frameId, FrameChildCode pageCode) {
    FrameId page = 0;
    FrameSendMsg(frameId, CTL_PAGE_MSG_GET_PAGE_FRAME, FrameMsgFromValue((uintptr_t) (intptr_t) pageCode), &page);
    return page;
}

FrameChildCode CtlPageGetPageCode (FrameId frameId, FrameChildCode tabCode) {
    FrameChildCode code = 0;
    FrameSendMsg(frameId, CTL_PAGE_MSG_GET_PAGE_CODE, FrameMsgFromValue((uintptr_t) (intptr_t) tabCode), &code);
    return code;
}

bool CtlPageIsPageEnabled (FrameId frameId, FrameChildCode pageCode) {
    uint32_t enabled = 0;
    FrameSendMsg(frameId, CTL_PAGE_MSG_IS_PAGE_ENABLED, FrameMsgFromValue((uintptr_t) (intptr_t) pageCode), &enabled);
    return enabled != 0;
}
