// The button control. Its text array holds the coded label with its 0 and,
// once decoded, the label after it; a plain label is alone at index 0.

#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldef.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "base/rtl/error.h"

namespace {

enum : uint32_t {
    CTLBTN_STATE_CHECKED = 0x1,
    CTLBTN_STATE_FLASH   = 0x2,  // the label is hidden
    CTLBTN_STATE_PUSHED  = 0x4,
};

constexpr unsigned CTLBTN_LAYER_ART   = 4;
constexpr unsigned CTLBTN_LAYER_TEXT  = 6;
constexpr uint32_t CTLBTN_TIMER_FLASH = 0;
constexpr int      CTLBTN_WAITING     = -1;

constexpr uint32_t CTLBTN_KEY_ESCAPE      = 9;
constexpr uint32_t CTLBTN_KEY_ENTER       = 20;
constexpr uint32_t CTLBTN_KEY_SPACE       = 21;
constexpr uint32_t CTLBTN_KEY_PAD_ENTER   = 105;
constexpr uint32_t CTLBTN_MNEMONIC_FLAGS  = FRAME_KEY_PRIORITY | FRAME_KEY_ALT;

struct CCtlBtn {
    ~CCtlBtn () {
        if (imageList)
            HandleClose(imageList);
    }

    bool HasLabel () const { return decodedAt >= 0 && text.Count(); }
    const wchar_t * Label () const { return text.Ptr() + decodedAt; }

    uint32_t        state = 0;
    TArray<wchar_t> text{ 128 };
    int             decodedAt  = CTLBTN_WAITING;
    HFrameImageList imageList  = nullptr;
    unsigned        imageIndex = 0;
    float           flashPeriod = 0;
    uint32_t        mnemonic    = 0;  // the registered key, 0 none
};

bool CtlBtnHasCheck (uint32_t styles) {
    return (styles & (CTL_BTN_STYLE_CHECKBOX | CTL_BTN_STYLE_RADIO)) && !(styles & CTL_BTN_STYLE_NO_CHECK_ELEMENT);
}

CtlBtnCheckMetrics CtlBtnQueryMetrics (FrameId frameId) {
    CtlBtnCheckMetrics metrics = {};
    FrameSendMsg(frameId, CTL_BTN_MSG_QUERY_CHECK_METRICS, nullptr, &metrics);
    return metrics;
}

void CtlBtnUnregisterMnemonic (FrameId frameId, CCtlBtn * btn) {
    if (!btn->mnemonic)
        return;
    FrameUnregisterKey(frameId, btn->mnemonic, 0);
    FrameUnregisterKey(frameId, btn->mnemonic, CTLBTN_MNEMONIC_FLAGS);
    btn->mnemonic = 0;
}

void CtlBtnRegisterMnemonic (FrameId frameId, CCtlBtn * btn) {
    CtlBtnUnregisterMnemonic(frameId, btn);
    if (!btn->HasLabel())
        return;
    const wchar_t * mark = StrChr(btn->Label(), L'_');
    if (!mark || !mark[1])
        return;
    const wchar_t key = CharToUpperAscii(mark[1]);
    if (!(key >= L'0' && key <= L'9') && !CharIsAlpha(key))
        return;
    btn->mnemonic = key;
    FrameRegisterKey(frameId, key, 0);
    FrameRegisterKey(frameId, key, CTLBTN_MNEMONIC_FLAGS);
}

void CtlBtnLabelChanged (FrameId frameId, CCtlBtn * btn) {
    FrameInvalidateLayers(frameId, 1u << CTLBTN_LAYER_TEXT);
    FrameSizeChanged(frameId);
    CtlBtnRegisterMnemonic(frameId, btn);
}

void CtlBtnStoreCoded (FrameId frameId, CCtlBtn * btn, const wchar_t coded[]) {
    CtlBtnUnregisterMnemonic(frameId, btn);
    btn->text.ShrinkCount(0);
    CtlAppendText(&btn->text, coded);
    btn->decodedAt = CTLBTN_WAITING;
    FrameRequestText(frameId, btn->text.Ptr(), 0);
}

void CtlBtnInvalidateAll (FrameId frameId) {
    FrameInvalidateLayers(frameId, CTL_LAYERS_ALL);
    FrameInvalidateLayout(frameId);
}

void CtlBtnSetCheckedState (FrameId frameId, CCtlBtn * btn, bool checked) {
    if (checked == ((btn->state & CTLBTN_STATE_CHECKED) != 0))
        return;
    btn->state ^= CTLBTN_STATE_CHECKED;
    CtlBtnInvalidateAll(frameId);
}

// Visits the buttons of this one's radio group, as far as buttons go.
void CtlBtnUncheckGroup (FrameId frameId) {
    const FrameId parentId = FrameGetParent(frameId);
    auto visit = [](FrameId id) {
        if (FrameTestStyles(id, CTL_BTN_STYLE_RADIO))
            CtlBtnSetChecked(id, false);
    };
    if (!FrameTestStyles(frameId, CTL_BTN_STYLE_GROUP)) {
        for (FrameId id = FrameGetRelative(parentId, FRAME_REL_CHILD_PREV, frameId);
             id && FrameHasClass(id, CtlBtnProc); id = FrameGetRelative(parentId, FRAME_REL_CHILD_PREV, id)) {
            visit(id);
            if (FrameTestStyles(id, CTL_BTN_STYLE_GROUP))
                break;
        }
    }
    for (FrameId id = FrameGetRelative(parentId, FRAME_REL_CHILD_NEXT, frameId);
         id && FrameHasClass(id, CtlBtnProc) && !FrameTestStyles(id, CTL_BTN_STYLE_GROUP);
         id = FrameGetRelative(parentId, FRAME_REL_CHILD_NEXT, id))
        visit(id);
}

void CtlBtnClick (const FrameMsgHdr & hdr, CCtlBtn * btn) {
    if (!FrameIsEnabled(hdr.frameId))
        return;
    const FrameId id = hdr.frameId;
    if (hdr.styles & CTL_BTN_STYLE_CHECKBOX) {
        const bool was = (btn->state & CTLBTN_STATE_CHECKED) != 0;
        CtlBtnSetCheckedState(id, btn, !was);
        FrameNotify(id, was ? CTL_NOTIFY_UNCHECKED : CTL_NOTIFY_CHECKED, 0, nullptr);
    }
    else if (hdr.styles & CTL_BTN_STYLE_RADIO) {
        if (!(btn->state & CTLBTN_STATE_CHECKED)) {
            CtlBtnSetCheckedState(id, btn, true);
            FrameNotify(id, CTL_NOTIFY_CHECKED, 0, nullptr);
        }
        if (FrameIsValid(id))
            CtlBtnUncheckGroup(id);
    }
    if (FrameIsValid(id))
        FrameNotify(id, CTL_NOTIFY_CLICKED, 0, nullptr);
}

MathRect CtlBtnIconRect (const CCtlBtn & btn, bool check, const CtlBtnCheckMetrics & metrics, float height) {
    MathVec2 size = {};
    if (btn.imageList)
        size = FrameImageListGetDims(btn.imageList);
    else if (check)
        size = { metrics.boxWidth, metrics.boxHeight };
    const float y0 = (height - size.y) / 2;
    return { 0, y0, size.x, y0 + size.y };
}

void CtlBtnPaint (const FrameMsgHdr & hdr, const CCtlBtn & btn, const FrameMsgPaint & paint) {
    const CtlBtnCheckMetrics metrics = CtlBtnQueryMetrics(hdr.frameId);
    const bool               check   = CtlBtnHasCheck(hdr.styles);
    const MathRect           icon    = CtlBtnIconRect(btn, check, metrics, paint.height);
    if (paint.layerMask & 1u << CTLBTN_LAYER_ART) {
        if (btn.imageList)
            FrameDrawImage(hdr.frameId, icon, btn.imageList, btn.imageIndex, CTLBTN_LAYER_ART, nullptr);
        else if (check)
            FrameDrawElement(hdr.frameId, CTL_BTN_ELEMENT_CHECK, 0, icon, CTLBTN_LAYER_ART, nullptr);
    }
    if ((paint.layerMask & 1u << CTLBTN_LAYER_TEXT) && btn.HasLabel()) {
        const MathRect label = { icon.x1 + (check ? metrics.gap : 0), 0, paint.width, paint.height };
        const uint32_t flags = check ? FRAME_TEXT_VCENTER : FRAME_TEXT_VCENTER | FRAME_TEXT_CENTER;
        FrameSendTextMsg(hdr.frameId, CTL_BTN_MSG_DRAW_TEXT, btn.Label(), -1, label, flags, 2,
                         (btn.state & CTLBTN_STATE_FLASH) ? 1 : 0, nullptr, nullptr);
    }
}

void CtlBtnDrawLabel (const FrameMsgHdr & hdr, const FrameMsgText & text) {
    if (text.wordB == 1)
        return;
    Argb color = 0xffdcdcdc;
    if (!FrameIsEnabled(hdr.frameId))
        color = 0xff808080;
    else if (FrameIsMouseOver(hdr.frameId))
        color = 0xffffffff;
    FrameDrawText(hdr.frameId, text.text, text.maxChars, text.rect, text.flags, FRAME_TEXT_STYLE_DEFAULT, text.wordA,
                  color, nullptr, nullptr, CTLBTN_LAYER_TEXT);
}

void CtlBtnDrawBackground (const FrameMsgHdr & hdr, const CCtlBtn & btn, const FrameMsgDraw & draw) {
    Argb color = 0xff404040;
    if (btn.state & (CTLBTN_STATE_CHECKED | CTLBTN_STATE_PUSHED))
        color = 0xff8080ff;
    else if (FrameIsMouseOver(hdr.frameId))
        color = 0xff808080;
    const float p    = FrameGetPixelSize();
    MathRect    rect = { draw.rect.x0 + p, draw.rect.y0 + p, draw.rect.x1 - p, draw.rect.y1 - p };
    CtlDrawSolid(hdr.frameId, rect, color, draw.layer, draw.out);
}

void CtlBtnMeasure (const FrameMsgHdr & hdr, const CCtlBtn & btn, const FrameMsgMeasure & measure) {
    const CtlBtnCheckMetrics metrics = CtlBtnQueryMetrics(hdr.frameId);
    const bool               check   = CtlBtnHasCheck(hdr.styles);
    const float              start   = check ? metrics.boxWidth + metrics.gap : 0;
    MathVec2                 size;
    if (!btn.HasLabel()) {
        if (btn.imageList)
            size = FrameImageListGetDims(btn.imageList);
        else
            size = { FrameGetTextHeight(hdr.frameId), FrameGetTextHeight(hdr.frameId) };
    }
    else {
        size = FrameMeasureText(hdr.frameId, btn.Label(), -1, { start, 0, measure.availableWidth, measure.availableHeight },
                                check ? 0 : FRAME_TEXT_SINGLE_LINE, FRAME_TEXT_STYLE_DEFAULT, 0, nullptr);
    }
    static const float factors[] = { 1, 3, 4.5f, 6 };
    const float        factor    = factors[(hdr.styles & CTL_BTN_STYLE_MIN_WIDTH_MASK) >> 20];
    if (size.x < size.y * factor)
        size.x = size.y * factor;
    if (check) {
        size.x += metrics.boxWidth + metrics.gap;
        if (size.y < metrics.boxHeight)
            size.y = metrics.boxHeight;
    }
    *measure.answer = size;
}

void CtlBtnFlash (FrameId frameId, CCtlBtn * btn, const float * period) {
    if (period) {
        if (btn->flashPeriod == 0) {
            btn->state ^= CTLBTN_STATE_FLASH;
            FrameSetTimer(frameId, CTLBTN_TIMER_FLASH, *period);
        }
        btn->flashPeriod = *period;
    }
    else if (btn->flashPeriod != 0) {
        FrameKillTimer(frameId, CTLBTN_TIMER_FLASH);
        btn->flashPeriod = 0;
        btn->state &= ~CTLBTN_STATE_FLASH;
    }
    FrameInvalidateLayers(frameId, 1u << CTLBTN_LAYER_TEXT);
}

void CtlBtnCreate (const FrameMsgHdr & hdr, CCtlBtn * btn, const wchar_t coded[]) {
    const FrameId id = hdr.frameId;
    if (coded)
        CtlBtnStoreCoded(id, btn, coded);
    FrameRegisterMsg(id, FRAME_MSG_TEXT_SCALE);
    if (hdr.styles & CTL_BTN_STYLE_ENTER) {
        FrameRegisterKey(id, CTLBTN_KEY_ENTER, 0);
        FrameRegisterKey(id, CTLBTN_KEY_PAD_ENTER, 0);
        FrameRegisterKey(id, CTLBTN_KEY_SPACE, 0);
    }
    if (hdr.styles & CTL_BTN_STYLE_DEFAULT) {
        FrameRegisterKey(id, CTLBTN_KEY_ENTER, FRAME_KEY_PRIORITY);
        FrameRegisterKey(id, CTLBTN_KEY_PAD_ENTER, FRAME_KEY_PRIORITY);
        FrameRegisterKey(id, CTLBTN_KEY_SPACE, 0);
    }
    if (hdr.styles & CTL_BTN_STYLE_CANCEL)
        FrameRegisterKey(id, CTLBTN_KEY_ESCAPE, FRAME_KEY_PRIORITY);
}

void CtlBtnHandle (const FrameMsgHdr & hdr, CCtlBtn * btn, void * msg, void * reply) {
    const FrameId id = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_ENABLE:
        case FRAME_MSG_FOCUS:
        case FRAME_MSG_MOUSE_HOVER:
        case FRAME_MSG_SHOW:
            FrameInvalidateLayers(id, CTL_LAYERS_ALL);
            break;
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = { 4, 4, 4, 4 };
            break;
        case FRAME_MSG_PAINT:
            CtlBtnPaint(hdr, *btn, *(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_KEY_DOWN:
            CtlBtnClick(hdr, btn);
            break;
        case FRAME_MSG_MOUSE_DOWN: {
            const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
            if (mouse.button != 0 || !FrameIsEnabled(id) || (btn->state & CTLBTN_STATE_PUSHED))
                break;
            btn->state |= CTLBTN_STATE_PUSHED;
            CtlBtnInvalidateAll(id);
            if (hdr.styles & CTL_BTN_STYLE_CLICK_ON_DOWN)
                CtlBtnClick(hdr, btn);
            break;
        }
        case FRAME_MSG_MOUSE_MOVE: {
            const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
            if (!(mouse.buttonState & FRAME_MOUSE_LEFT))
                break;
            const bool pushed = FrameIsEnabled(id) && mouse.value;
            if (pushed != ((btn->state & CTLBTN_STATE_PUSHED) != 0)) {
                btn->state ^= CTLBTN_STATE_PUSHED;
                CtlBtnInvalidateAll(id);
            }
            break;
        }
        case FRAME_MSG_MOUSE_UP: {
            const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
            if (mouse.button != 0 || !(btn->state & CTLBTN_STATE_PUSHED))
                break;
            btn->state &= ~CTLBTN_STATE_PUSHED;
            CtlBtnInvalidateAll(id);
            if (mouse.value && !(hdr.styles & CTL_BTN_STYLE_CLICK_ON_DOWN))
                CtlBtnClick(hdr, btn);
            break;
        }
        case FRAME_MSG_MEASURE:
            CtlBtnMeasure(hdr, *btn, *(const FrameMsgMeasure *) msg);
            break;
        case FRAME_MSG_TEXT_STYLE:
            FrameInvalidateLayers(id, 1u << CTLBTN_LAYER_ART | 1u << CTLBTN_LAYER_TEXT);
            FrameSizeChanged(id);
            break;
        case FRAME_MSG_TEXT_DECODED:
            // A plain label set since the request stays; a newer decode replaces an older one.
            if (btn->decodedAt == 0 || !btn->text.Count())
                break;
            if (btn->decodedAt > 0)
                btn->text.ShrinkCount((unsigned) btn->decodedAt);
            btn->decodedAt = (int) btn->text.Count();
            CtlAppendText(&btn->text, ((const FrameMsgTextDecoded *) msg)->text);
            CtlBtnLabelChanged(id, btn);
            break;
        case FRAME_MSG_TEXT_SCALE:
            if (btn->decodedAt != 0 && btn->text.Count()) {
                CtlBtnUnregisterMnemonic(id, btn);
                if (btn->decodedAt > 0)
                    btn->text.ShrinkCount((unsigned) btn->decodedAt);
                btn->decodedAt = CTLBTN_WAITING;
                FrameRequestText(id, btn->text.Ptr(), 0);
            }
            break;
        case FRAME_MSG_TIMER:
            if (((const FrameMsgTimer *) msg)->code == CTLBTN_TIMER_FLASH && btn->flashPeriod != 0) {
                btn->state ^= CTLBTN_STATE_FLASH;
                FrameSetTimer(id, CTLBTN_TIMER_FLASH, btn->flashPeriod);
                FrameInvalidateLayers(id, 1u << CTLBTN_LAYER_TEXT);
            }
            break;
        case CTL_BTN_MSG_CLICK:
            if (!(btn->state & CTLBTN_STATE_PUSHED))
                CtlBtnClick(hdr, btn);
            break;
        case CTL_BTN_MSG_SET_CHECKED:
            CtlBtnSetCheckedState(id, btn, FrameMsgValue(msg) != 0);
            break;
        case CTL_BTN_MSG_IS_CHECKED:
            CTL_ASSERT_NAMED(reply, "checked");
            *(uint32_t *) reply = btn->state & CTLBTN_STATE_CHECKED;
            break;
        case CTL_BTN_MSG_IS_PUSHED:
            CTL_ASSERT_NAMED(reply, "pushed");
            *(uint32_t *) reply = (btn->state & CTLBTN_STATE_PUSHED) ? 1 : 0;
            break;
        case CTL_BTN_MSG_SET_IMAGE_INDEX:
            btn->imageIndex = (unsigned) FrameMsgValue(msg);
            FrameInvalidateLayers(id, 1u << CTLBTN_LAYER_ART);
            break;
        case CTL_BTN_MSG_SET_IMAGE_LIST:
            if (btn->imageList)
                HandleClose(btn->imageList);
            btn->imageList = msg ? (HFrameImageList) HandleDuplicate(msg) : nullptr;
            FrameInvalidateLayers(id, 1u << CTLBTN_LAYER_ART);
            FrameSizeChanged(id);
            break;
        case CTL_BTN_MSG_SET_TEXT:
            CTL_ASSERT_NAMED(msg, "codedText");
            CtlBtnStoreCoded(id, btn, (const wchar_t *) msg);
            break;
        case CTL_BTN_MSG_FLASH:
            CtlBtnFlash(id, btn, (const float *) msg);
            break;
        case CTL_BTN_MSG_SET_TEXT_LITERAL:
            CTL_ASSERT_NAMED(msg, "text");
            CtlBtnUnregisterMnemonic(id, btn);
            btn->text.ShrinkCount(0);
            CtlAppendText(&btn->text, (const wchar_t *) msg);
            btn->decodedAt = 0;
            CtlBtnLabelChanged(id, btn);
            break;
        case CTL_BTN_MSG_DRAW_TEXT:
            CtlBtnDrawLabel(hdr, *(const FrameMsgText *) msg);
            break;
    }
}

} // namespace

int CtlBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlDefProc;
            break;
        case FRAME_MSG_CREATE: {
            ASSERT(!*hdr.param);
            auto * btn = new CCtlBtn;
            *hdr.param = btn;
            CtlBtnCreate(hdr, btn, *(const wchar_t * const *) msg);
            break;
        }
        case FRAME_MSG_DESTROY:
            delete (CCtlBtn *) *hdr.param;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_DRAW:
            if (hdr.param && *hdr.param && ((const FrameMsgDraw *) msg)->element == CTL_BTN_ELEMENT_BACKGROUND) {
                CtlBtnDrawBackground(hdr, *(const CCtlBtn *) *hdr.param, *(const FrameMsgDraw *) msg);
                return 1;
            }
            break;
        default:
            // The class-wide messages carry no slot.
            if (hdr.param && *hdr.param)
                CtlBtnHandle(hdr, (CCtlBtn *) *hdr.param, msg, reply);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

void CtlBtnSetChecked (FrameId frameId, bool checked) {
    FrameSendMsg(frameId, CTL_BTN_MSG_SET_CHECKED, FrameMsgFromValue(checked ? 1 : 0), nullptr);
}

bool CtlBtnIsChecked (FrameId frameId) {
    uint32_t checked = 0;
    FrameSendMsg(frameId, CTL_BTN_MSG_IS_CHECKED, nullptr, &checked);
    return checked != 0;
}

bool CtlBtnIsPushed (FrameId frameId) {
    uint32_t pushed = 0;
    FrameSendMsg(frameId, CTL_BTN_MSG_IS_PUSHED, nullptr, &pushed);
    return pushed != 0;
}

void CtlBtnSetText (FrameId frameId, const wchar_t codedText[]) {
    FrameSendMsg(frameId, CTL_BTN_MSG_SET_TEXT, (void *) codedText, nullptr);
}

void CtlBtnSetTextLiteral (FrameId frameId, const wchar_t text[]) {
    FrameSendMsg(frameId, CTL_BTN_MSG_SET_TEXT_LITERAL, (void *) text, nullptr);
}
