// The selectable text item. Its buffer holds a coded text with its 0 and,
// once decoded, the decoded string after it; a plain text stands alone at
// index 0.

#include "engine/controls/ctltextselectable.h"
#include "engine/controls/ctldef.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <algorithm>

namespace {

constexpr unsigned CTLTEXTSEL_LAYER_BACK = 0;
constexpr unsigned CTLTEXTSEL_LAYER_TEXT = 6;
constexpr uint32_t CTLTEXTSEL_TEXT_MASK  = 1u << CTLTEXTSEL_LAYER_TEXT;
constexpr int      CTLTEXTSEL_WAITING    = -1;

struct CCtlTextSelectable {
    bool HasText () const { return text.Count() != 0; }
    bool Shown () const { return HasText() && m_textResolvedOffset != CTLTEXTSEL_WAITING; }
    const wchar_t * ShownText () const { return text.Ptr() + m_textResolvedOffset; }

    FrameId         frameId      = 0;
    uint32_t        m_selected   = 0;
    uint32_t        m_selectable = 1;
    TArray<wchar_t> text{ 128 };
    int32_t         m_textResolvedOffset = CTLTEXTSEL_WAITING;
    uint32_t        textFlags   = 0;
    int32_t         number      = CTL_TEXTSEL_NO_NUMBER;
    float           numberWidth = 0;
};

void CtlTextSelChanged (FrameId frameId) {
    FrameInvalidateLayers(frameId, CTLTEXTSEL_TEXT_MASK);
    FrameSizeChanged(frameId);
}

void CtlTextSelSetCoded (CCtlTextSelectable * item, const wchar_t coded[]) {
    if (!coded) {
        item->text.ShrinkCount(0);
        item->m_textResolvedOffset = CTLTEXTSEL_WAITING;
        CtlTextSelChanged(item->frameId);
        return;
    }
    if (item->HasText() && item->m_textResolvedOffset != 0 && StrCmp(item->text.Ptr(), coded) == 0)
        return;
    item->text.ShrinkCount(0);
    CtlAppendText(&item->text, coded);
    item->m_textResolvedOffset = CTLTEXTSEL_WAITING;
    FrameRequestText(item->frameId, item->text.Ptr(), 0);
}

void CtlTextSelSetPlain (CCtlTextSelectable * item, const wchar_t plain[]) {
    item->text.ShrinkCount(0);
    if (plain)
        CtlAppendText(&item->text, plain);
    item->m_textResolvedOffset = plain ? 0 : CTLTEXTSEL_WAITING;
    CtlTextSelChanged(item->frameId);
}

void CtlTextSelDecoded (CCtlTextSelectable * item, const FrameMsgTextDecoded & decoded) {
    // A plain text set since the request stays.
    if (!item->HasText() || item->m_textResolvedOffset == 0)
        return;
    if (item->m_textResolvedOffset > 0)
        item->text.ShrinkCount((unsigned) item->m_textResolvedOffset);
    item->m_textResolvedOffset = (int32_t) item->text.Count();
    CtlAppendText(&item->text, decoded.text);
    CtlTextSelChanged(item->frameId);
    FrameNotify(item->frameId, CTL_TEXTSEL_NOTIFY_DECODED, decoded.param, nullptr);
}

void CtlTextSelRescale (CCtlTextSelectable * item, const FrameMsgTextScale & scale) {
    if (!item->HasText())
        return;
    CTL_ASSERT_NAMED(item->m_textResolvedOffset, "m_textResolvedOffset");
    if (item->m_textResolvedOffset > 0) {
        const unsigned count = (unsigned) item->m_textResolvedOffset;
        CTL_ASSERT_NAMED(count <= item->text.Count(), "count <= this->m_count");
        item->text.ShrinkCount(count);
    }
    item->m_textResolvedOffset = CTLTEXTSEL_WAITING;
    FrameRequestText(item->frameId, item->text.Ptr(), scale.forced);
}

void CtlTextSelPaint (const FrameMsgHdr & hdr, const CCtlTextSelectable & item, const FrameMsgPaint & paint) {
    if (paint.layerMask & CTLTEXTSEL_TEXT_MASK) {
        MathRect textRect = paint.frameRect;
        if (item.number != CTL_TEXTSEL_NO_NUMBER) {
            MathRect numberRect = paint.frameRect;
            numberRect.x1       = std::min(paint.frameRect.x0 + item.numberWidth, paint.frameRect.x1);
            wchar_t digits[16];
            StrPrintf(digits, 16, L"%i", item.number);
            FrameSendTextMsg(hdr.frameId, CTL_TEXTSEL_MSG_DRAW_NUMBER, digits, -1, numberRect, 0, 0, 0, nullptr,
                             nullptr);
            textRect.x0 = numberRect.x1;
        }
        if (item.Shown())
            FrameSendTextMsg(hdr.frameId, CTL_TEXTSEL_MSG_DRAW_TEXT, item.ShownText(), -1, textRect, item.textFlags, 0,
                             0, nullptr, nullptr);
    }
    FrameSendMsg(hdr.frameId, CTL_TEXTSEL_MSG_DRAW_BACKGROUND, (void *) &paint, nullptr);
}

void CtlTextSelDrawText (FrameId frameId, const FrameMsgText & record) {
    const Argb color = FrameIsEnabled(frameId) ? 0 : 0xff808080;
    FrameDrawText(frameId, record.text, record.maxChars, record.rect, record.flags, FRAME_TEXT_STYLE_DEFAULT,
                  record.wordA, color, record.params, (TArray<HGrModel> *) record.models, CTLTEXTSEL_LAYER_TEXT);
}

void CtlTextSelDrawBackground (FrameId frameId, const CCtlTextSelectable & item, const FrameMsgPaint & paint) {
    if (!(paint.layerMask & 1u << CTLTEXTSEL_LAYER_BACK) || !item.m_selectable)
        return;
    const bool over = FrameIsMouseOver(frameId);
    Argb       color;
    if (item.m_selected)
        color = over ? 0xff969696 : 0xff808080;
    else if (over)
        color = 0xff404040;
    else
        return;
    CtlDrawSolid(frameId, paint.clientRect, color, CTLTEXTSEL_LAYER_BACK, nullptr);
}

void CtlTextSelMeasure (const FrameMsgHdr & hdr, const CCtlTextSelectable & item, const FrameMsgMeasure & msg) {
    MathVec2 size = { 0, 0 };
    if (item.Shown())
        size = FrameMeasureText(hdr.frameId, item.ShownText(), -1, { 0, 0, msg.availableWidth, msg.availableHeight },
                                item.textFlags, FRAME_TEXT_STYLE_DEFAULT, 0, nullptr);
    else if (hdr.styles & CTL_TEXTSEL_STYLE_SINGLE_LINE)
        size = { 0, std::min(FrameGetTextHeight(hdr.frameId), msg.availableHeight) };
    if (item.number != CTL_TEXTSEL_NO_NUMBER) {
        size.x = std::min(size.x + item.numberWidth, msg.availableWidth);
        size.y = std::min(std::max(FrameGetTextHeight(hdr.frameId), size.y), msg.availableHeight);
    }
    *msg.answer = size;
}

void CtlTextSelMouse (const FrameMsgHdr & hdr, const CCtlTextSelectable & item, const FrameMouseMsg & mouse) {
    const FrameId id = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            if (mouse.button != 0)
                return;
            if (!item.m_selected) {
                FrameNotify(id, CTL_TEXTSEL_NOTIFY_SELECT, 0, nullptr);
                if (!FrameIsValid(id))
                    return;
            }
            if (!(hdr.styles & CTL_TEXTSEL_STYLE_ACTIVATE_ON_UP))
                FrameNotify(id, CTL_TEXTSEL_NOTIFY_ACTIVATE, (uintptr_t) &mouse, nullptr);
            return;
        case FRAME_MSG_MOUSE_MOVE:
            if ((hdr.styles & CTL_TEXTSEL_STYLE_SELECT_ON_HOVER) && !item.m_selected)
                FrameNotify(id, CTL_TEXTSEL_NOTIFY_SELECT, 0, nullptr);
            return;
        case FRAME_MSG_MOUSE_UP:
            if (mouse.button == 0 && (hdr.styles & CTL_TEXTSEL_STYLE_ACTIVATE_ON_UP) && mouse.value)
                FrameNotify(id, CTL_TEXTSEL_NOTIFY_ACTIVATE, (uintptr_t) &mouse, nullptr);
            return;
    }
}

void CtlTextSelHandle (const FrameMsgHdr & hdr, CCtlTextSelectable * item, void * msg, void * reply) {
    const FrameId id = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_PAINT:
            CtlTextSelPaint(hdr, *item, *(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_MEASURE:
            CtlTextSelMeasure(hdr, *item, *(const FrameMsgMeasure *) msg);
            break;
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = { 1, 2, 1, 0 };
            break;
        case FRAME_MSG_MOUSE_DOWN:
        case FRAME_MSG_MOUSE_MOVE:
        case FRAME_MSG_MOUSE_UP:
            if (item->m_selectable)
                CtlTextSelMouse(hdr, *item, *(const FrameMouseMsg *) msg);
            break;
        case FRAME_MSG_MOUSE_HOVER:
            FrameInvalidateLayers(id, CTL_LAYERS_ALL);
            break;
        case FRAME_MSG_ENABLE:
            FrameInvalidateLayers(id, CTLTEXTSEL_TEXT_MASK);
            if (!FrameMsgValue(msg) && item->m_selected)
                FrameNotify(id, CTL_TEXTSEL_NOTIFY_LOST, 0, nullptr);
            break;
        case FRAME_MSG_TEXT_STYLE:
            CtlTextSelChanged(id);
            break;
        case FRAME_MSG_TEXT_DECODED:
            CtlTextSelDecoded(item, *(const FrameMsgTextDecoded *) msg);
            break;
        case FRAME_MSG_TEXT_SCALE:
            CtlTextSelRescale(item, *(const FrameMsgTextScale *) msg);
            break;
        case CTL_TEXTSEL_MSG_DESELECT:
            CTL_ASSERT_NAMED(item->m_selected, "m_selected");
            item->m_selected = 0;
            FrameInvalidateLayers(id, CTL_LAYERS_ALL);
            break;
        case CTL_TEXTSEL_MSG_SELECT:
            CTL_ASSERT_NAMED(!item->m_selected, "!m_selected");
            CTL_ASSERT_NAMED(item->m_selectable, "m_selectable");
            item->m_selected = 1;
            FrameInvalidateLayers(id, CTL_LAYERS_ALL);
            break;
        case CTL_TEXTSEL_MSG_GET_NUMBER:
            *(CtlTextSelectableNumber *) reply = { item->number, item->numberWidth };
            break;
        case CTL_TEXTSEL_MSG_IS_SELECTABLE:
            *(uint32_t *) reply = item->m_selectable;
            break;
        case CTL_TEXTSEL_MSG_IS_SELECTED:
            *(uint32_t *) reply = item->m_selected;
            break;
        case CTL_TEXTSEL_MSG_GET_TEXT: {
            auto * out = (TArray<wchar_t> *) reply;
            CTL_ASSERT_NAMED(out, "unencodedText");
            out->ShrinkCount(0);
            CtlAppendText(out, item->Shown() ? item->ShownText() : L"");
            break;
        }
        case CTL_TEXTSEL_MSG_SET_NUMBER: {
            const CtlTextSelectableNumber & number = *(const CtlTextSelectableNumber *) msg;
            if (number.number != item->number || number.width != item->numberWidth) {
                item->number      = number.number;
                item->numberWidth = number.width;
                CtlTextSelChanged(id);
            }
            break;
        }
        case CTL_TEXTSEL_MSG_SET_SELECTABLE: {
            const uint32_t selectable = FrameMsgValue(msg) ? 1 : 0;
            if (selectable == item->m_selectable)
                break;
            item->m_selectable = selectable;
            FrameInvalidateLayers(id, CTL_LAYERS_ALL);
            if (!selectable && item->m_selected)
                FrameNotify(id, CTL_TEXTSEL_NOTIFY_LOST, 0, nullptr);
            break;
        }
        case CTL_TEXTSEL_MSG_SET_CODED:
            CtlTextSelSetCoded(item, (const wchar_t *) msg);
            break;
        case CTL_TEXTSEL_MSG_SET_TEXT:
            CtlTextSelSetPlain(item, (const wchar_t *) msg);
            break;
        case CTL_TEXTSEL_MSG_DRAW_TEXT:
        case CTL_TEXTSEL_MSG_DRAW_NUMBER:
            CtlTextSelDrawText(id, *(const FrameMsgText *) msg);
            break;
        case CTL_TEXTSEL_MSG_DRAW_BACKGROUND:
            CtlTextSelDrawBackground(id, *item, *(const FrameMsgPaint *) msg);
            break;
    }
}

} // namespace

int CtlTextSelectableProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlDefProc;
            break;
        case FRAME_MSG_CREATE: {
            ASSERT(!*hdr.param);
            auto * item      = new CCtlTextSelectable;
            item->frameId    = hdr.frameId;
            item->textFlags  = (hdr.styles & CTL_TEXTSEL_STYLE_SINGLE_LINE) ? FRAME_TEXT_SINGLE_LINE : 0;
            *hdr.param       = item;
            FrameRegisterMsg(hdr.frameId, FRAME_MSG_TEXT_SCALE);
            if (const wchar_t * coded = *(const wchar_t * const *) msg)
                CtlTextSelSetCoded(item, coded);
            break;
        }
        case FRAME_MSG_DESTROY:
            delete (CCtlTextSelectable *) *hdr.param;
            *hdr.param = nullptr;
            break;
        default:
            if (hdr.param && *hdr.param)
                CtlTextSelHandle(hdr, (CCtlTextSelectable *) *hdr.param, msg, reply);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

bool CtlTextSelectableIsSelectable (FrameId frameId) {
    uint32_t selectable = 0;
    FrameSendMsg(frameId, CTL_TEXTSEL_MSG_IS_SELECTABLE, nullptr, &selectable);
    return selectable != 0;
}

bool CtlTextSelectableIsSelected (FrameId frameId) {
    uint32_t selected = 0;
    FrameSendMsg(frameId, CTL_TEXTSEL_MSG_IS_SELECTED, nullptr, &selected);
    return selected != 0;
}

void CtlTextSelectableGetText (FrameId frameId, TArray<wchar_t> * text) {
    FrameSendMsg(frameId, CTL_TEXTSEL_MSG_GET_TEXT, nullptr, text);
}

void CtlTextSelectableSetNumber (FrameId frameId, int32_t number, float width) {
    CtlTextSelectableNumber msg = { number, width };
    FrameSendMsg(frameId, CTL_TEXTSEL_MSG_SET_NUMBER, &msg, nullptr);
}

int CtlTextSelectableCompare (FrameId a, FrameId b) {
    TArray<wchar_t> textA(128), textB(128);
    CtlTextSelectableGetText(a, &textA);
    CtlTextSelectableGetText(b, &textB);
    return CtlTextCompareNumeric(textA.Ptr(), textB.Ptr()) > 0 ? 1 : 0;
}

int CtlTextCompareNumeric (const wchar_t s1[], const wchar_t s2[]) {
    auto digit = [](wchar_t ch) { return ch >= L'0' && ch <= L'9'; };
    auto order = [](uint32_t a, uint32_t b) { return a > b ? 1 : (a < b ? -1 : 0); };
    uint32_t last1 = 0, last2 = 0;
    for (;;) {
        if (digit(*s1) && digit(*s2)) {
            if (last1 != last2)
                return order(last1, last2);
            last1 = last2 = 0;
            for (; digit(*s1); ++s1)
                last1 = last1 * 10 + (uint32_t) (*s1 - L'0');
            for (; digit(*s2); ++s2)
                last2 = last2 * 10 + (uint32_t) (*s2 - L'0');
            continue;
        }
        if (*s1 != *s2)
            return (uint16_t) *s1 > (uint16_t) *s2 ? 1 : -1;
        if (!*s1)
            return order(last1, last2);
        ++s1;
        ++s2;
    }
}
