// The input method's candidate window. Its pages and selection belong to
// the input method: the window only shows what the last update said and
// turns clicks into commands.

#include "engine/controls/ctlimecand.h"
#include "engine/controls/ctlimelocal.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctlscroll.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextselectable.h"
#include "engine/frame/frinput.h"
#include "engine/gr/gr.h"
#include "base/os/osinput.h"
#include "base/rtl/log.h"

#include <algorithm>

namespace {

constexpr uint32_t CTLIMECAND_NONE       = ~0u;
constexpr unsigned CTLIMECAND_PAGE_MAX   = CTL_IMECAND_CHILD_TERM - CTL_IMECAND_CHILD_FIRST;
constexpr unsigned CTLIMECAND_CMD_CLOSE  = 2;
constexpr unsigned CTLIMECAND_CMD_SELECT = 3;
constexpr unsigned CTLIMECAND_CMD_PAGE   = 4;

struct CtlImeCand {
    FrameId  frameId;
    uint32_t pageStart   = 0;
    int32_t  highlighted = -1;
    uint32_t listMode    = 0;
};

CtlImeCandParams CtlImeCandGetParams (FrameId frameId) {
    CtlImeCandParams params = { CtlImeCandNextPageProc, CtlImeCandPrevPageProc, CtlImeCandItemProc, CtlScrollProc,
                                CtlTextProc, 2, 0, 6, 16, 60, 24 };
    FrameSendMsg(frameId, CTL_IMECAND_MSG_QUERY_PARAMS, nullptr, &params);
    return params;
}

void CtlImeCandCreated (const FrameMsgHdr & hdr) {
    CTL_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
    *hdr.param = new CtlImeCand{ hdr.frameId };
    const CtlImeCandParams params = CtlImeCandGetParams(hdr.frameId);
    FrameCreate(hdr.frameId, 0x20000, CTL_IMECAND_CHILD_NEXT_PAGE, params.nextPageProc, nullptr, nullptr);
    FrameCreate(hdr.frameId, 0x20000, CTL_IMECAND_CHILD_PREV_PAGE, params.prevPageProc, nullptr, nullptr);
    for (FrameChildCode code = CTL_IMECAND_CHILD_FIRST; code < CTL_IMECAND_CHILD_TERM; ++code)
        FrameCreate(hdr.frameId, 0x4300, code, params.itemProc, nullptr, nullptr);
    FrameCreate(hdr.frameId, 0, CTL_IMECAND_CHILD_SCROLL, params.scrollProc, nullptr, nullptr);
    FrameCreate(hdr.frameId, 0x90000, CTL_IMECAND_CHILD_PAGE_TEXT, params.textProc, nullptr, nullptr);
}

FrameId CtlImeCandChild (const CtlImeCand & cand, FrameChildCode code) {
    return FrameGetChild(cand.frameId, code);
}

void CtlImeCandUpdate (CtlImeCand * cand, const FrameImeCandidateMsg & msg) {
    const uint32_t * w         = msg.header;
    const uint32_t   listMode  = w[CTL_IMECAND_WORD_LIST_MODE];
    const uint32_t   count     = w[CTL_IMECAND_WORD_COUNT];
    const uint32_t   selection = w[CTL_IMECAND_WORD_SELECTION];
    const uint32_t   pageStart = w[CTL_IMECAND_WORD_PAGE_START];
    const uint32_t   pageSize  = w[CTL_IMECAND_WORD_PAGE_SIZE];
    const uint32_t   curSize   = w[CTL_IMECAND_WORD_CUR_PAGE_SIZE];
    if (pageSize > CTLIMECAND_PAGE_MAX || curSize > CTLIMECAND_PAGE_MAX) {
        LogPrintf(LOG_ERROR, "CtlImeCandUpdate (page %u, current %u): page larger than %u dropped", pageSize, curSize,
                  CTLIMECAND_PAGE_MAX);
        return;
    }
    const bool           hasSelection = selection != CTLIMECAND_NONE;
    const CtlImeCandParams params     = CtlImeCandGetParams(cand->frameId);
    const float          labelWidth   = listMode ? params.listLabelWidth : params.rowLabelWidth;
    CCtlImeStrings       strings(msg.data, w[CTL_IMECAND_WORD_STRING_BYTES]);
    TArray<wchar_t>      text;
    for (unsigned i = 0; i < CTLIMECAND_PAGE_MAX; ++i) {
        const FrameId item = CtlImeCandChild(*cand, (FrameChildCode) (CTL_IMECAND_CHILD_FIRST + i));
        FrameShow(item, i < pageSize);
        FrameEnable(item, i < curSize);
        FrameSendMsg(item, CTL_TEXTSEL_MSG_SET_SELECTABLE, FrameMsgFromValue(hasSelection), nullptr);
        const uint32_t number = w[CTL_IMECAND_WORD_FIRST_LABEL] + i;
        CtlTextSelectableSetNumber(item, (int32_t) (number == 10 ? 0 : number), labelWidth);
        if (i < curSize) {
            strings.Next(&text);
            FrameSendMsg(item, CTL_TEXTSEL_MSG_SET_TEXT, text.Ptr(), nullptr);
        }
    }
    const FrameId next = CtlImeCandChild(*cand, CTL_IMECAND_CHILD_NEXT_PAGE);
    const FrameId prev = CtlImeCandChild(*cand, CTL_IMECAND_CHILD_PREV_PAGE);
    const FrameId bar  = CtlImeCandChild(*cand, CTL_IMECAND_CHILD_SCROLL);
    const FrameId page = CtlImeCandChild(*cand, CTL_IMECAND_CHILD_PAGE_TEXT);
    const bool    buttons = !listMode && hasSelection;
    const bool    scroll  = listMode && hasSelection;
    FrameShow(next, buttons);
    FrameShow(prev, buttons);
    FrameShow(bar, scroll);
    FrameShow(page, !listMode);
    if (buttons) {
        FrameEnable(next, (uint64_t) pageStart + curSize < count);
        FrameEnable(prev, pageStart > 0);
    }
    if (scroll) {
        const CtlScrollRange range = { 0, (int32_t) std::max(0, (int32_t) count - 1) };
        FrameSendMsg(bar, CTL_SCROLL_MSG_SET_RANGE, (void *) &range, nullptr);
        FrameSendMsg(bar, CTL_SCROLL_MSG_SET_PAGE, FrameMsgFromValue(pageSize), nullptr);
        FrameSendMsg(bar, CTL_SCROLL_MSG_SET_POS, FrameMsgFromValue(pageStart), nullptr);
    }
    if (!listMode) {
        // An empty page would divide by zero: it counts as one candidate long.
        const uint32_t perPage = std::max(pageSize, 1u);
        wchar_t        pageText[32];
        if (hasSelection)
            StrPrintf(pageText, arrsize(pageText), L"%u/%u", selection + 1, count);
        else
            StrPrintf(pageText, arrsize(pageText), L"%u/%u", pageStart / perPage + 1, (count + perPage - 1) / perPage);
        CtlTextSetText(page, pageText);
    }
    const int32_t highlighted = hasSelection && selection >= pageStart && selection - pageStart < curSize
                              ? (int32_t) (selection - pageStart) : -1;
    if (highlighted != cand->highlighted) {
        if (cand->highlighted >= 0) {
            const FrameId old = CtlImeCandChild(*cand, CTL_IMECAND_CHILD_FIRST + cand->highlighted);
            if (CtlTextSelectableIsSelected(old))
                FrameSendMsg(old, CTL_TEXTSEL_MSG_DESELECT, nullptr, nullptr);
        }
        if (highlighted >= 0)
            FrameSendMsg(CtlImeCandChild(*cand, CTL_IMECAND_CHILD_FIRST + highlighted), CTL_TEXTSEL_MSG_SELECT,
                         nullptr, nullptr);
        cand->highlighted = highlighted;
    }
    if (listMode != cand->listMode)
        FrameInvalidateLayout(cand->frameId);
    cand->pageStart = pageStart;
    cand->listMode  = listMode;
}

void CtlImeCandNotify (CtlImeCand * cand, const FrameNotifyMsg & note) {
    const FrameChildCode code = note.childCode;
    if (code == CTL_IMECAND_CHILD_NEXT_PAGE || code == CTL_IMECAND_CHILD_PREV_PAGE) {
        if (note.notifyId != CTL_NOTIFY_CLICKED)
            return;
        if (code == CTL_IMECAND_CHILD_NEXT_PAGE)
            InputSendPageDown();
        else
            InputSendPageUp();
        return;
    }
    if (code >= CTL_IMECAND_CHILD_FIRST && code < CTL_IMECAND_CHILD_TERM) {
        if (note.notifyId != CTL_TEXTSEL_NOTIFY_ACTIVATE)
            return;
        GrDeviceImeCommand(nullptr, CTLIMECAND_CMD_SELECT, 0, cand->pageStart + (code - CTL_IMECAND_CHILD_FIRST));
        GrDeviceImeCommand(nullptr, CTLIMECAND_CMD_CLOSE, 0, 0);
        return;
    }
    if (code != CTL_IMECAND_CHILD_SCROLL)
        return;
    const FrameId bar  = note.childId;
    uint32_t      page = 0;
    FrameSendMsg(bar, CTL_SCROLL_MSG_GET_PAGE, nullptr, &page);
    int64_t position = cand->pageStart;
    switch (note.notifyId) {
        case CTL_SCROLL_NOTIFY_LINE_MAX: position += 1; break;
        case CTL_SCROLL_NOTIFY_LINE_MIN: position -= 1; break;
        case CTL_SCROLL_NOTIFY_PAGE_MAX: position += (int64_t) page - 1; break;
        case CTL_SCROLL_NOTIFY_PAGE_MIN: position -= (int64_t) page - 1; break;
        case CTL_SCROLL_NOTIFY_POS: position = (int32_t) note.value; break;
        default: return;
    }
    FrameSendMsg(bar, CTL_SCROLL_MSG_SET_POS, FrameMsgFromValue((uintptr_t) (int32_t) position), nullptr);
    int32_t reported = 0;
    FrameSendMsg(bar, CTL_SCROLL_MSG_GET_POS, nullptr, &reported);
    GrDeviceImeCommand(nullptr, CTLIMECAND_CMD_PAGE, 0, (unsigned) reported);
}

// The side children from the right edge leftward, each with the gap after it.
struct CtlImeCandSide {
    FrameChildCode code;
    float          gap;
};

void CtlImeCandSides (const CtlImeCandParams & params, CtlImeCandSide sides[4]) {
    sides[0] = { CTL_IMECAND_CHILD_PAGE_TEXT, params.gapAfterPageText };
    sides[1] = { CTL_IMECAND_CHILD_NEXT_PAGE, 0 };
    sides[2] = { CTL_IMECAND_CHILD_PREV_PAGE, params.gapAfterPrevPage };
    sides[3] = { CTL_IMECAND_CHILD_SCROLL, params.gapAfterScroll };
}

void CtlImeCandLayout (const CtlImeCand & cand, MathVec2 client) {
    CtlImeCandSide sides[4];
    CtlImeCandSides(CtlImeCandGetParams(cand.frameId), sides);
    float remaining = client.x;
    for (const CtlImeCandSide & side : sides) {
        const FrameId child = CtlImeCandChild(cand, side.code);
        if (!FrameIsShown(child))
            continue;
        const float w = FrameMeasure(child, { remaining, client.y }).x;
        FrameSetRect(child, { remaining - w, 0 }, { w, client.y });
        remaining = std::max(0.0f, remaining - w - side.gap);
    }
    float at = cand.listMode ? client.y : 0;
    for (FrameChildCode code = CTL_IMECAND_CHILD_FIRST; code < CTL_IMECAND_CHILD_TERM; ++code) {
        const FrameId item = CtlImeCandChild(cand, code);
        if (!FrameIsShown(item))
            continue;
        const MathVec2 size = FrameMeasure(item, { remaining, 0 });
        if (cand.listMode) {
            at -= size.y;
            FrameSetRect(item, { 0, at }, { remaining, size.y });
        } else {
            FrameSetRect(item, { at, 0 }, { size.x, client.y });
            at += size.x;
        }
    }
}

void CtlImeCandMeasure (const CtlImeCand & cand, const FrameMsgMeasure & measure) {
    const CtlImeCandParams params = CtlImeCandGetParams(cand.frameId);
    MathVec2 size = { cand.listMode ? params.listMinWidth : 0, 0 };
    for (FrameChildCode code = CTL_IMECAND_CHILD_FIRST; code < CTL_IMECAND_CHILD_TERM; ++code) {
        const FrameId item = CtlImeCandChild(cand, code);
        if (!FrameIsShown(item))
            continue;
        const MathVec2 itemSize = FrameMeasure(item, { measure.availableWidth, 0 });
        if (cand.listMode)
            size = { std::max(size.x, itemSize.x), size.y + itemSize.y };
        else
            size = { size.x + itemSize.x, std::max(size.y, itemSize.y) };
    }
    CtlImeCandSide sides[4];
    CtlImeCandSides(params, sides);
    for (const CtlImeCandSide & side : sides) {
        const FrameId child = CtlImeCandChild(cand, side.code);
        if (FrameIsShown(child))
            size.x += side.gap + FrameMeasure(child, { measure.availableWidth, measure.availableHeight }).x;
    }
    *measure.answer = size;
}

int CtlImeCandButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply, const wchar_t label[]) {
    if (hdr.msgId == FRAME_MSG_CLASS_BASE)
        ((FrameClassBaseQuery *) msg)->baseProc = CtlBtnProc;
    else if (hdr.msgId == FRAME_MSG_CREATED)
        CtlBtnSetTextLiteral(hdr.frameId, label);
    return FrameDefProc(hdr, msg, reply);
}

} // namespace

int CtlImeCandNextPageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CtlImeCandButtonProc(hdr, msg, reply, L">");
}

int CtlImeCandPrevPageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CtlImeCandButtonProc(hdr, msg, reply, L"<");
}

int CtlImeCandItemProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_BASE)
        ((FrameClassBaseQuery *) msg)->baseProc = CtlTextSelectableProc;
    else if (hdr.msgId == CTL_TEXTSEL_MSG_DRAW_NUMBER)
        ((FrameMsgText *) msg)->flags |= FRAME_TEXT_CENTER;
    return FrameDefProc(hdr, msg, reply);
}

int CtlImeCandProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * cand = hdr.param ? (CtlImeCand *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlDefProc;
            break;
        case FRAME_MSG_CREATED:
            CtlImeCandCreated(hdr);
            break;
        case FRAME_MSG_DESTROY:
            delete cand;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_PAINT: {
            const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
            if (paint.layerMask & 1)
                CtlDrawSolid(hdr.frameId, paint.clientRect, 0x80000000, 0, nullptr);
            break;
        }
        default:
            if (!cand)
                break;
            if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY)
                CtlImeCandNotify(cand, *(const FrameNotifyMsg *) msg);
            else if (hdr.msgId == FRAME_MSG_RECT_CHANGED)
                CtlImeCandLayout(*cand, ((const FrameMsgRectChanged *) msg)->clientSize);
            else if (hdr.msgId == FRAME_MSG_MEASURE)
                CtlImeCandMeasure(*cand, *(const FrameMsgMeasure *) msg);
            else if (hdr.msgId == CTL_IMECAND_MSG_UPDATE)
                CtlImeCandUpdate(cand, *(const FrameImeCandidateMsg *) msg);
            break;
    }
    if (!FrameIsValid(hdr.frameId))
        return 0;
    return FrameDefProc(hdr, msg, reply);
}
