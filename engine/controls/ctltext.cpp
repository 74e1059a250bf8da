// The text label control. Its buffer holds the stored text with its 0 and,
// once decoded, the decoded string after it; a plain string is its own
// decoded string at index 0.

#include "engine/controls/ctltext.h"
#include "engine/controls/ctldef.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

namespace {

constexpr unsigned CTLTEXT_LAYER      = 6;
constexpr uint32_t CTLTEXT_LAYER_MASK = 1u << CTLTEXT_LAYER;
constexpr int      CTLTEXT_WAITING    = -1;

uint32_t CtlTextLayoutFlags (uint32_t styles) {
    uint32_t flags = 0;
    if (styles & CTLTEXT_STYLE_CENTER)
        flags |= FRAME_TEXT_CENTER;
    if (styles & CTLTEXT_STYLE_RIGHT)
        flags |= FRAME_TEXT_RIGHT;
    if (styles & CTLTEXT_STYLE_VCENTER)
        flags |= FRAME_TEXT_VCENTER;
    if (styles & CTLTEXT_STYLE_BOTTOM)
        flags |= FRAME_TEXT_BOTTOM;
    if (styles & CTLTEXT_STYLE_SINGLE_LINE)
        flags |= FRAME_TEXT_SINGLE_LINE;
    return flags;
}

void CtlTextAppend (TArray<wchar_t> * array, const wchar_t text[]) {
    unsigned chars = StrLen(text) + 1;
    unsigned first = array->Count();
    array->SetCount(first + chars);
    MemCopy(array->Ptr() + first, text, chars * sizeof(wchar_t));
}

class CCtlText {
public:
    virtual ~CCtlText () = default;
    virtual void Draw (const FrameMsgHdr & hdr, const FrameMsgPaint & paint);

    bool Decoded () const { return m_buffer.Count() && m_decoded != CTLTEXT_WAITING; }
    const wchar_t * DecodedText () const { return m_buffer.Ptr() + m_decoded; }

    void Store (const wchar_t text[], int decoded) {
        m_buffer.ShrinkCount(0);
        CtlTextAppend(&m_buffer, text);
        m_decoded = decoded;
    }

    TArray<wchar_t> m_buffer{ 128 };
    int             m_decoded = CTLTEXT_WAITING;
    Argb            m_color   = 0;
    uint32_t        m_effect  = 0;
};

class CCtlTextModel : public CCtlText {
public:
    ~CCtlTextModel () override { CloseModels(); }
    void Draw (const FrameMsgHdr & hdr, const FrameMsgPaint & paint) override;

    void CloseModels () {
        for (HGrModel model : m_models)
            HandleClose(model);
        m_models.ShrinkCount(0);
    }
    void SetModelColor (Argb color) {
        if (color == m_modelColor)
            return;
        m_modelColor = color;
        for (HGrModel model : m_models)
            GrModelSetColor(model, &color);
    }

    TArray<HGrModel> m_models{ 64 };
    Argb             m_modelColor = 0xffffffff;
};

// Inside the insets: the text layer is clipped to them, so text laid out
// from the frame's edge would lose its first letters to a frame with insets.
void CCtlText::Draw (const FrameMsgHdr & hdr, const FrameMsgPaint & paint) {
    if (!Decoded() || !(paint.layerMask & CTLTEXT_LAYER_MASK))
        return;
    FrameDrawText(hdr.frameId, DecodedText(), -1, paint.clientRect, CtlTextLayoutFlags(hdr.styles),
                  FRAME_TEXT_STYLE_DEFAULT, m_effect, m_color, nullptr, nullptr, CTLTEXT_LAYER);
}

void CCtlTextModel::Draw (const FrameMsgHdr & hdr, const FrameMsgPaint & paint) {
    if (!Decoded() || !(paint.layerMask & CTLTEXT_LAYER_MASK))
        return;
    CloseModels();
    FrameDrawText(hdr.frameId, DecodedText(), -1, paint.clientRect, CtlTextLayoutFlags(hdr.styles),
                  FRAME_TEXT_STYLE_DEFAULT, m_effect, m_color, nullptr, &m_models, CTLTEXT_LAYER);
    for (HGrModel model : m_models)
        GrModelSetColor(model, &m_modelColor);
}

void CtlTextChanged (FrameId frameId) {
    FrameInvalidateLayers(frameId, CTLTEXT_LAYER_MASK);
    FrameSizeChanged(frameId);
}

void CtlTextMeasure (const FrameMsgHdr & hdr, const CCtlText & ctl, const FrameMsgMeasure & measure) {
    if (!ctl.Decoded()) {
        const bool single = (hdr.styles & CTLTEXT_STYLE_SINGLE_LINE) != 0;
        *measure.answer = { 0, single ? FrameGetTextHeight(hdr.frameId) : 0 };
        return;
    }
    *measure.answer = FrameMeasureText(hdr.frameId, ctl.DecodedText(), -1,
                                       { 0, 0, measure.availableWidth, measure.availableHeight },
                                       CtlTextLayoutFlags(hdr.styles), FRAME_TEXT_STYLE_DEFAULT, ctl.m_effect, nullptr);
}

void CtlTextDecoded (const FrameMsgHdr & hdr, CCtlText * ctl, const FrameMsgTextDecoded & decoded) {
    // A plain string set since the request stays; a newer decode replaces an older one.
    if (ctl->m_decoded == 0 || !ctl->m_buffer.Count())
        return;
    if (ctl->m_decoded > 0)
        ctl->m_buffer.ShrinkCount((unsigned) ctl->m_decoded);
    ctl->m_decoded = (int) ctl->m_buffer.Count();
    CtlTextAppend(&ctl->m_buffer, decoded.text);
    CtlTextChanged(hdr.frameId);
    FrameNotify(hdr.frameId, FRAME_NOTIFY_EX, decoded.param, nullptr);
}

void CtlTextRescale (const FrameMsgHdr & hdr, CCtlText * ctl, const FrameMsgTextScale & scale) {
    if (!ctl->m_decoded || !ctl->m_buffer.Count())
        return;
    if (ctl->m_decoded > 0)
        ctl->m_buffer.ShrinkCount((unsigned) ctl->m_decoded);
    ctl->m_decoded = CTLTEXT_WAITING;
    FrameRequestText(hdr.frameId, ctl->m_buffer.Ptr(), scale.forced);
}

void CtlTextHandle (const FrameMsgHdr & hdr, CCtlText * ctl, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_PAINT:
            ctl->Draw(hdr, *(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_MEASURE:
            CtlTextMeasure(hdr, *ctl, *(const FrameMsgMeasure *) msg);
            break;
        case FRAME_MSG_TEXT_STYLE:
            FrameInvalidate(hdr.frameId);
            FrameSizeChanged(hdr.frameId);
            break;
        case FRAME_MSG_TEXT_DECODED:
            CtlTextDecoded(hdr, ctl, *(const FrameMsgTextDecoded *) msg);
            break;
        case FRAME_MSG_TEXT_SCALE:
            CtlTextRescale(hdr, ctl, *(const FrameMsgTextScale *) msg);
            break;
        case CTLTEXT_MSG_GET_CODED: {
            auto * out = (TArray<wchar_t> *) reply;
            CtlTextAppend(out, ctl->m_buffer.Count() ? ctl->m_buffer.Ptr() : L"");
            break;
        }
        case CTLTEXT_MSG_GET_COLOR:
            *(Argb *) reply = ctl->m_color;
            break;
        case CTLTEXT_MSG_GET_DECODED: {
            auto * out = (TArray<wchar_t> *) reply;
            CtlTextAppend(out, ctl->Decoded() ? ctl->DecodedText() : L"");
            break;
        }
        case CTLTEXT_MSG_SET_MODEL_COLOR:
            ASSERT(hdr.styles & CTLTEXT_STYLE_MODEL);
            static_cast<CCtlTextModel *>(ctl)->SetModelColor(*(const Argb *) msg);
            break;
        case CTLTEXT_MSG_SET_COLOR: {
            Argb color = *(const Argb *) msg;
            if (color != ctl->m_color) {
                ctl->m_color = color;
                FrameInvalidateLayers(hdr.frameId, CTLTEXT_LAYER_MASK);
            }
            break;
        }
        case CTLTEXT_MSG_SET_EFFECT: {
            uint32_t effect = (uint32_t) FrameMsgValue(msg);
            if (effect != ctl->m_effect) {
                ctl->m_effect = effect;
                CtlTextChanged(hdr.frameId);
            }
            break;
        }
        case CTLTEXT_MSG_SET_CODED:
            ctl->Store((const wchar_t *) msg, CTLTEXT_WAITING);
            FrameRequestText(hdr.frameId, ctl->m_buffer.Ptr(), 0);
            break;
        case CTLTEXT_MSG_SET_TEXT:
            ctl->Store((const wchar_t *) msg, 0);
            CtlTextChanged(hdr.frameId);
            break;
    }
}

} // namespace

int CtlTextProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlDefProc;
            break;
        case FRAME_MSG_CREATE: {
            ASSERT(!*hdr.param);
            CCtlText * ctl = (hdr.styles & CTLTEXT_STYLE_MODEL) ? new CCtlTextModel : new CCtlText;
            *hdr.param     = ctl;
            // A label never takes the mouse from what lies under it.
            FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
            FrameRegisterMsg(hdr.frameId, FRAME_MSG_TEXT_SCALE);
            if (const wchar_t * coded = *(const wchar_t * const *) msg) {
                ctl->Store(coded, CTLTEXT_WAITING);
                FrameRequestText(hdr.frameId, ctl->m_buffer.Ptr(), 0);
            }
            break;
        }
        case FRAME_MSG_DESTROY:
            delete (CCtlText *) *hdr.param;
            *hdr.param = nullptr;
            break;
        default:
            // The class-wide messages carry no slot.
            if (hdr.param && *hdr.param)
                CtlTextHandle(hdr, (CCtlText *) *hdr.param, msg, reply);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

void CtlTextGetCodedText (FrameId frameId, TArray<wchar_t> * text) {
    ASSERT(text);
    FrameSendMsg(frameId, CTLTEXT_MSG_GET_CODED, nullptr, text);
}

void CtlTextGetDecodedText (FrameId frameId, TArray<wchar_t> * text) {
    ASSERT(text);
    text->ShrinkCount(0);
    FrameSendMsg(frameId, CTLTEXT_MSG_GET_DECODED, nullptr, text);
}

void CtlTextSetColor (FrameId frameId, Argb color) {
    FrameSendMsg(frameId, CTLTEXT_MSG_SET_COLOR, &color, nullptr);
}

void CtlTextSetCodedText (FrameId frameId, const wchar_t codedText[]) {
    ASSERT(codedText);
    FrameSendMsg(frameId, CTLTEXT_MSG_SET_CODED, (void *) codedText, nullptr);
}

void CtlTextSetText (FrameId frameId, const wchar_t text[]) {
    ASSERT(text);
    FrameSendMsg(frameId, CTLTEXT_MSG_SET_TEXT, (void *) text, nullptr);
}
