// The text button control. Its text array holds the coded text with its 0
// and, once decoded, the shown text after it; a plain text is alone at 0.

#include "engine/controls/ctltextbtn.h"
#include "engine/controls/ctldef.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <algorithm>

namespace {

constexpr unsigned CTLTEXTBTN_LAYER   = 6;
constexpr int      CTLTEXTBTN_WAITING = -1;
constexpr unsigned CTLTEXTBTN_CURSOR  = 1;

struct CCtlTextBtn {
    ~CCtlTextBtn () { CloseModels(); }

    bool Shown () const { return decodedAt >= 0 && text.Count(); }
    const wchar_t * ShownText () const { return text.Ptr() + decodedAt; }
    void CloseModels () {
        for (HGrModel model : models)
            HandleClose(model);
        models.ShrinkCount(0);
    }

    bool             pressed = false;
    TArray<wchar_t>  text{ 128 };
    int              decodedAt    = CTLTEXTBTN_WAITING;
    Argb             colorNormal  = 0xff64beeb;
    Argb             colorHover   = 0xff78d2ff;
    uint32_t         effectFlags  = 256;
    TArray<HGrModel> models{ 64 };
    // The identity tint until message 78 gives one: a zero colour would hide the text.
    Argb             modelColor   = 0xffffffff;
};

bool CtlTextBtnIsKey (uint32_t key) {
    return key == 20 || key == 21 || key == 105;
}

void CtlTextBtnChanged (FrameId frameId) {
    FrameInvalidateLayers(frameId, CTL_LAYERS_ALL);
    FrameSizeChanged(frameId);
}

void CtlTextBtnStoreCoded (FrameId frameId, CCtlTextBtn * btn, const wchar_t coded[]) {
    btn->text.ShrinkCount(0);
    CtlAppendText(&btn->text, coded);
    btn->decodedAt = CTLTEXTBTN_WAITING;
    FrameRequestText(frameId, btn->text.Ptr(), 0);
}

void CtlTextBtnPaint (const FrameMsgHdr & hdr, CCtlTextBtn * btn, const FrameMsgPaint & paint) {
    if (!(paint.layerMask & 1u << CTLTEXTBTN_LAYER) || !btn->Shown())
        return;
    const bool keep  = (hdr.styles & CTL_TEXTBTN_STYLE_KEEP_MODELS) != 0;
    const Argb color = FrameIsMouseOver(hdr.frameId) ? btn->colorHover : btn->colorNormal;
    if (keep)
        btn->CloseModels();
    FrameDrawText(hdr.frameId, btn->ShownText(), -1, { 0, 0, paint.width, paint.height }, FRAME_TEXT_VCENTER,
                  FRAME_TEXT_STYLE_DEFAULT, btn->effectFlags, color, nullptr, keep ? &btn->models : nullptr,
                  CTLTEXTBTN_LAYER);
    for (HGrModel model : btn->models)
        GrModelSetColor(model, &btn->modelColor);
}

void CtlTextBtnClicked (FrameId frameId, uint32_t doubleClick) {
    FrameNotify(frameId, CTL_NOTIFY_CLICKED, 0, (void *) (uintptr_t) doubleClick);
}

void CtlTextBtnHandle (const FrameMsgHdr & hdr, CCtlTextBtn * btn, void * msg, void * reply) {
    const FrameId id      = hdr.frameId;
    const bool    onPress = (hdr.styles & CTL_TEXTBTN_STYLE_NOTIFY_ON_PRESS) != 0;
    switch (hdr.msgId) {
        case FRAME_MSG_PAINT:
            CtlTextBtnPaint(hdr, btn, *(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_FOCUS:
            FrameInvalidateLayers(id, CTL_LAYERS_ALL);
            break;
        case FRAME_MSG_MOUSE_HOVER:
            FrameInvalidateLayers(id, CTL_LAYERS_ALL);
            FrameNotify(id, CTL_TEXTBTN_NOTIFY_HOVER, FrameMsgValue(msg) ? 1 : 0, nullptr);
            break;
        case FRAME_MSG_TEXT_STYLE:
            CtlTextBtnChanged(id);
            break;
        case FRAME_MSG_KEY_DOWN:
            if (!CtlTextBtnIsKey(((const FrameKeyMsg *) msg)->key))
                break;
            btn->pressed = true;
            if (onPress)
                CtlTextBtnClicked(id, 0);
            break;
        case FRAME_MSG_KEY_UP:
            if (!CtlTextBtnIsKey(((const FrameKeyMsg *) msg)->key) || !btn->pressed)
                break;
            btn->pressed = false;
            if (!onPress)
                CtlTextBtnClicked(id, 0);
            break;
        case FRAME_MSG_MOUSE_DOWN: {
            const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
            if (mouse.button != 0)
                break;
            btn->pressed = true;
            if (onPress)
                CtlTextBtnClicked(id, mouse.doubleClick);
            break;
        }
        case FRAME_MSG_MOUSE_MOVE: {
            const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
            if (mouse.buttonState & FRAME_MOUSE_LEFT)
                btn->pressed = mouse.value != 0;
            break;
        }
        case FRAME_MSG_MOUSE_UP: {
            const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
            if (mouse.button != 0 || !btn->pressed)
                break;
            btn->pressed = false;
            if (mouse.value && !onPress)
                CtlTextBtnClicked(id, 0);
            break;
        }
        case FRAME_MSG_MEASURE: {
            const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
            *measure.answer = btn->Shown() ? FrameMeasureText(id, btn->ShownText(), -1,
                                                              { 0, 0, measure.availableWidth, measure.availableHeight },
                                                              0, FRAME_TEXT_STYLE_DEFAULT, btn->effectFlags, nullptr)
                                           : MathVec2{ 0, 0 };
            break;
        }
        case FRAME_MSG_TEXT_DECODED: {
            // A plain text set since the request stays; a newer decode replaces an older one.
            if (btn->decodedAt == 0 || !btn->text.Count())
                break;
            if (btn->decodedAt > 0)
                btn->text.ShrinkCount((unsigned) btn->decodedAt);
            const FrameMsgTextDecoded & decoded = *(const FrameMsgTextDecoded *) msg;
            btn->decodedAt = (int) btn->text.Count();
            CtlAppendText(&btn->text, decoded.text);
            CtlTextBtnChanged(id);
            FrameNotify(id, CTL_TEXTBTN_NOTIFY_DECODED, decoded.param, nullptr);
            break;
        }
        case FRAME_MSG_TEXT_SCALE:
            if (btn->decodedAt != 0 && btn->text.Count()) {
                if (btn->decodedAt > 0)
                    btn->text.ShrinkCount((unsigned) btn->decodedAt);
                btn->decodedAt = CTLTEXTBTN_WAITING;
                FrameRequestText(id, btn->text.Ptr(), ((const FrameMsgTextScale *) msg)->forced);
            }
            break;
        case CTL_TEXTBTN_MSG_CLICK:
            if (!btn->pressed)
                CtlTextBtnClicked(id, 0);
            break;
        case CTL_TEXTBTN_MSG_GET_COLOR:
            *(Argb *) msg = btn->colorNormal;
            break;
        case CTL_TEXTBTN_MSG_GET_HOVER_COLOR:
            *(Argb *) msg = btn->colorHover;
            break;
        case CTL_TEXTBTN_MSG_GET_TEXT: {
            const CtlTextBtnText & out = *(const CtlTextBtnText *) msg;
            CTL_ASSERT_NAMED(out.buffer && out.capacity, "text");
            StrCopy(out.buffer, btn->Shown() ? btn->ShownText() : L"", out.capacity);
            break;
        }
        case CTL_TEXTBTN_MSG_GET_TEXT_LEN:
            CTL_ASSERT_NAMED(msg, "textLen");
            *(uint32_t *) msg = btn->Shown() ? StrLen(btn->ShownText()) : 0;
            break;
        case CTL_TEXTBTN_MSG_SET_COLOR:
            btn->colorNormal = *(const Argb *) msg;
            FrameInvalidateLayers(id, CTL_LAYERS_ALL);
            break;
        case CTL_TEXTBTN_MSG_SET_EFFECT:
            btn->effectFlags = (uint32_t) FrameMsgValue(msg);
            CtlTextBtnChanged(id);
            break;
        case CTL_TEXTBTN_MSG_SET_HOVER_COLOR:
            btn->colorHover = *(const Argb *) msg;
            FrameInvalidateLayers(id, CTL_LAYERS_ALL);
            break;
        case CTL_TEXTBTN_MSG_SET_MODEL_COLOR:
            btn->modelColor = (Argb) FrameMsgValue(msg);
            for (HGrModel model : btn->models)
                GrModelSetColor(model, &btn->modelColor);
            break;
        case CTL_TEXTBTN_MSG_SET_TEXT:
            CTL_ASSERT_NAMED(msg, "codedText");
            CtlTextBtnStoreCoded(id, btn, (const wchar_t *) msg);
            break;
        case CTL_TEXTBTN_MSG_SET_PLAIN: {
            const CtlTextBtnPlain & plain = *(const CtlTextBtnPlain *) msg;
            CTL_ASSERT_NAMED(plain.text, "text");
            btn->text.ShrinkCount(0);
            CtlAppendText(&btn->text, plain.text, std::min(StrLen(plain.text), plain.maxChars));
            btn->decodedAt = 0;
            CtlTextBtnChanged(id);
            break;
        }
    }
}

} // namespace

int CtlTextBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlDefProc;
            break;
        case FRAME_MSG_CREATE: {
            ASSERT(!*hdr.param);
            auto * btn = new CCtlTextBtn;
            *hdr.param = btn;
            if (const wchar_t * coded = *(const wchar_t * const *) msg)
                CtlTextBtnStoreCoded(hdr.frameId, btn, coded);
            FrameRegisterMsg(hdr.frameId, FRAME_MSG_TEXT_SCALE);
            FrameSetSystemCursor(hdr.frameId, CTLTEXTBTN_CURSOR);
            break;
        }
        case FRAME_MSG_DESTROY:
            delete (CCtlTextBtn *) *hdr.param;
            *hdr.param = nullptr;
            break;
        default:
            if (hdr.param && *hdr.param)
                CtlTextBtnHandle(hdr, (CCtlTextBtn *) *hdr.param, msg, reply);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

void CtlTextBtnGetText (FrameId frameId, wchar_t buffer[], unsigned capacity) {
    CtlTextBtnText text = { buffer, capacity };
    FrameSendMsg(frameId, CTL_TEXTBTN_MSG_GET_TEXT, &text, nullptr);
}

void CtlTextBtnSetText (FrameId frameId, const wchar_t codedText[]) {
    FrameSendMsg(frameId, CTL_TEXTBTN_MSG_SET_TEXT, (void *) codedText, nullptr);
}
