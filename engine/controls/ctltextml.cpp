// The marked-up text control. Its buffer holds the stored coded text with
// its 0 and, once decoded, the decoded string after it.

#include "engine/controls/ctltextml.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltextbtn.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grtex.h"
#include "base/rtl/file.h"
#include "base/rtl/pool.h"

namespace {

constexpr unsigned TEXTML_LAYER          = 6;
constexpr uint32_t TEXTML_LAYER_MASK     = 1u << TEXTML_LAYER;
constexpr int      TEXTML_WAITING        = -1;
constexpr uint32_t TEXTML_TEXTURE_FLAGS  = 48;
constexpr uint32_t TEXTML_MATERIAL_FLAGS = 992;
constexpr unsigned TEXTML_TEX_OP         = 7;
constexpr uint32_t TEXTML_IMAGE_LAYER    = 410;
constexpr uint32_t TEXTML_BULLET_LAYER   = 18;
constexpr uint32_t TEXTML_ANCHOR_MOUSE   = 17;
constexpr FrameChildCode TEXTML_CHILD_IMAGE        = 0;
constexpr FrameChildCode TEXTML_CHILD_ANCHOR_IMAGE = 1;
constexpr FrameChildCode TEXTML_CHILD_ANCHOR       = 2;

struct TextMlBullet {
    HGrMaterial         material;
    CtlTextMl::Bullet   geometry;
};

TextMlBullet s_textMlBullet;
ObjectPool   s_textMlAnchorPool;

HGrMaterial TextMlMaterial (const wchar_t fileName[], uint32_t layerFlags) {
    HGrTexture  texture  = GrTextureLoad(fileName, TEXTML_TEXTURE_FLAGS);
    unsigned    op       = TEXTML_TEX_OP;
    HGrMaterial material = GrMaterialCreate(1, &texture, &op, &layerFlags, nullptr, nullptr, TEXTML_MATERIAL_FLAGS, 0);
    HandleClose(texture);
    return material;
}

struct TextMlAnchorText {
    int             anchorValue;
    TArray<wchar_t> text{ 32 };
};

class CTextMl {
public:
    ~CTextMl () {
        FreeAnchors();
        ReleaseImages();
        FreeTexts();
    }

    bool            Decoded () const { return m_buffer.Count() && m_decoded != TEXTML_WAITING; }
    const wchar_t * DecodedText () const { return m_buffer.Ptr() + m_decoded; }

    void FreeAnchors () {
        for (CtlTextMl::AnchorParam * anchor : m_anchors)
            PoolFree(&s_textMlAnchorPool, anchor);
        m_anchors.ShrinkCount(0);
    }
    void ReleaseImages () {
        for (HGrMaterial material : m_images)
            HandleClose(material);
        m_images.ShrinkCount(0);
    }
    void FreeTexts () {
        for (TextMlAnchorText * text : m_texts)
            delete text;
        m_texts.ShrinkCount(0);
    }
    void Store (const wchar_t text[]) {
        m_buffer.ShrinkCount(0);
        CtlAppendText(&m_buffer, text);
        m_decoded = TEXTML_WAITING;
    }

    TArray<wchar_t>                   m_buffer{ 128 };
    int                               m_decoded = TEXTML_WAITING;
    unsigned                          m_filter  = 0;
    FrameId                           m_frameId = 0;
    CtlTextMl::State                  m_base    = CtlTextMl::BaseState();
    TArray<TextMlAnchorText *>        m_texts{ 32 };
    TArray<CtlTextMl::AnchorParam *>  m_anchors{ 64 };
    TArray<HGrMaterial>               m_images{ 64 };
};

enum TextMlPurpose { TEXTML_DRAW, TEXTML_MEASURE, TEXTML_PLACE, TEXTML_COLLECT };

class CTextMlWalker : public CtlTextMl::IWalker {
public:
    CTextMlWalker (const FrameMsgHdr & hdr, CTextMl * ctl, TextMlPurpose purpose)
        : m_hdr(hdr), m_ctl(ctl), m_purpose(purpose) {}

    float StyleHeight (int style) override { return FrameGetTextStyleHeight(style); }
    int   FindStyle (const wchar_t name[]) override { return FrameFindTextStyle(name); }
    float Snap (float value) override { return FrameSnapValue(value); }
    bool  FileExists (uint32_t fileId) override { return ArchiveFileExists(nullptr, fileId, 0); }
    bool  PlacesImages () override { return m_purpose == TEXTML_PLACE; }
    void  Snippet (const CtlTextMl::State & state, CtlTextMl::Snippet * snippet) override;
    void  PlaceImage (const CtlTextMl::State & state, const CtlTextMl::Image & image) override;

    MathRect Walk (const MathRect & rect) {
        CtlTextMl::Walk walk = { m_ctl->m_base, FrameGetTextHeight(m_hdr.frameId), rect, m_ctl->DecodedText(),
                                 m_ctl->m_images.Count(), s_textMlBullet.material ? &s_textMlBullet.geometry : nullptr,
                                 this };
        return CtlTextMl::Markup(walk);
    }

private:
    bool Skipped (const CtlTextMl::State & state) const {
        return state.anchor && (m_hdr.styles & CTL_TEXTML_STYLE_ANCHOR_TEXT);
    }
    void PlaceAnchor (const CtlTextMl::State & state, const CtlTextMl::Snippet & snippet,
                      const TArray<FrameTextLine> & lines);

    const FrameMsgHdr & m_hdr;
    CTextMl *           m_ctl;
    TextMlPurpose       m_purpose;
};

void CTextMlWalker::Snippet (const CtlTextMl::State & state, CtlTextMl::Snippet * snippet) {
    if (m_purpose == TEXTML_COLLECT || Skipped(state)) {
        if (m_purpose == TEXTML_COLLECT && state.anchor) {
            auto * text        = new TextMlAnchorText;
            text->anchorValue  = state.anchorValue;
            CtlAppendText(&text->text, snippet->text, snippet->chars);
            m_ctl->m_texts.Add(text);
        }
        snippet->used = snippet->chars;
        return;
    }
    TArray<FrameTextLine> lines(8);
    const bool      place  = m_purpose == TEXTML_PLACE && state.anchor;
    FrameTextParams params = { FRAME_TEXT_PARAM_BOUNDS | FRAME_TEXT_PARAM_CHARS | FRAME_TEXT_PARAM_OFFSET,
                               &snippet->bounds, &snippet->used, nullptr, snippet->offset };
    if (place) {
        params.fields |= FRAME_TEXT_PARAM_LINES;
        params.lineData = &lines;
    }
    const uint32_t flags = (m_hdr.styles & CTL_TEXTML_STYLE_SINGLE_LINE) ? FRAME_TEXT_SINGLE_LINE : 0;
    if (m_purpose == TEXTML_DRAW && !state.anchor)
        FrameDrawText(m_hdr.frameId, snippet->text, (int) snippet->chars, snippet->rect, flags, state.style,
                      state.effectFlags, state.textColor, &params, nullptr, TEXTML_LAYER);
    else
        FrameBuildText(m_hdr.frameId, snippet->text, (int) snippet->chars, snippet->rect, flags, state.style,
                       state.effectFlags, state.textColor, &params, nullptr);
    snippet->offset = params.offset;
    if (place)
        PlaceAnchor(state, *snippet, lines);
}

void CTextMlWalker::PlaceAnchor (const CtlTextMl::State & state, const CtlTextMl::Snippet & snippet,
                                 const TArray<FrameTextLine> & lines) {
    const uint32_t styles = (m_hdr.styles & CTL_TEXTML_STYLE_ANCHOR_KEY) ? CTL_TEXTBTN_STYLE_NOTIFY_ON_PRESS : 0;
    for (const FrameTextLine & line : lines) {
        auto * anchor = (CtlTextMl::AnchorParam *) PoolAlloc(&s_textMlAnchorPool, sizeof(CtlTextMl::AnchorParam),
                                                             "CtlTextMl::AnchorParam");
        anchor->anchorValue = state.anchorValue;
        StrCopy(anchor->text, state.anchorText, CTL_TEXTML_TEXT_CHARS);
        m_ctl->m_anchors.Add(anchor);

        FrameId button = FrameCreate(m_hdr.frameId, styles, TEXTML_CHILD_ANCHOR, CtlTextBtnProc, nullptr, nullptr);
        FrameSetUserData(button, (uintptr_t) anchor);
        const CtlTextBtnPlain plain = { snippet.text + line.start, line.shown };
        FrameSendMsg(button, CTL_TEXTBTN_MSG_SET_PLAIN, (void *) &plain, nullptr);
        FrameSendMsg(button, CTL_TEXTBTN_MSG_SET_COLOR, (void *) &state.anchorColor, nullptr);
        FrameSendMsg(button, CTL_TEXTBTN_MSG_SET_HOVER_COLOR, (void *) &state.hoverColor, nullptr);
        FrameSendMsg(button, CTL_TEXTBTN_MSG_SET_EFFECT, (void *) (uintptr_t) state.buttonValue, nullptr);
        FrameSetRect(button, { line.box.x0, line.box.y0 }, { line.box.x1 - line.box.x0, line.box.y1 - line.box.y0 });
    }
}

void CTextMlWalker::PlaceImage (const CtlTextMl::State & state, const CtlTextMl::Image & image) {
    // The image control keeps its own reference.
    HGrMaterial material = nullptr;
    HGrMaterial made     = nullptr;
    if (image.source == CtlTextMl::IMAGE_INDEX)
        material = m_ctl->m_images[image.id];
    else if (image.source == CtlTextMl::IMAGE_BULLET)
        material = s_textMlBullet.material;
    else {
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, image.id);
        material = made = TextMlMaterial(path, TEXTML_IMAGE_LAYER);
    }
    const FrameChildCode code = state.anchor ? TEXTML_CHILD_ANCHOR_IMAGE : TEXTML_CHILD_IMAGE;
    FrameId child = FrameCreate(m_hdr.frameId, 0, code, CtlImgProc, nullptr, nullptr);
    if (state.anchor) {
        FrameSetMouseFlags(child, TEXTML_ANCHOR_MOUSE, (uint32_t) -1);
        FrameSetUserData(child, (uintptr_t) (intptr_t) state.anchorValue);
    }
    else {
        FrameSetMouseFlags(child, 0, (uint32_t) -1);
    }
    const MathVec2 size = { image.box.x1 - image.box.x0, image.box.y1 - image.box.y0 };
    CtlImgSetImage(child, material, size, { image.viewSize.x / image.artSize.x, image.viewSize.y / image.artSize.y },
                   { image.viewPos.x / image.artSize.x, image.viewPos.y / image.artSize.y });
    if (made)
        HandleClose(made);
    FrameSetRect(child, { image.box.x0, image.box.y0 }, size);
}

void TextMlChanged (FrameId frameId) {
    FrameInvalidate(frameId);
    FrameInvalidateLayout(frameId);
    FrameSizeChanged(frameId);
}

void TextMlCollect (const FrameMsgHdr & hdr, CTextMl * ctl) {
    ctl->FreeTexts();
    CTextMlWalker walker(hdr, ctl, TEXTML_COLLECT);
    walker.Walk({ 0, 0, 1e6f, 1e6f });
    TArray<CtlTextMl::AnchorText> texts(32);
    for (TextMlAnchorText * text : ctl->m_texts)
        texts.Add({ text->anchorValue, text->text.Ptr() });
    CtlTextMlAnchorTexts note = { texts.Count() ? texts.Ptr() : nullptr, texts.Count() };
    FrameNotify(hdr.frameId, CTL_TEXTML_NOTIFY_ANCHOR_TEXTS, (uintptr_t) &note, nullptr);
}

void TextMlDecoded (const FrameMsgHdr & hdr, CTextMl * ctl, const FrameMsgTextDecoded & decoded) {
    if (!ctl->m_buffer.Count())
        return;
    if (ctl->m_decoded > 0)
        ctl->m_buffer.ShrinkCount((unsigned) ctl->m_decoded);
    ctl->m_decoded = (int) ctl->m_buffer.Count();
    CtlAppendText(&ctl->m_buffer, decoded.text);
    if (ctl->m_filter) {
        TArray<wchar_t> filtered(128);
        CtlAppendText(&filtered, ctl->DecodedText());
        FrameNotify(hdr.frameId, CTL_TEXTML_NOTIFY_FILTER, (uintptr_t) &filtered, nullptr);
        ctl->m_buffer.ShrinkCount((unsigned) ctl->m_decoded);
        CtlAppendText(&ctl->m_buffer, filtered.Count() ? filtered.Ptr() : L"");
    }
    TextMlChanged(hdr.frameId);
    FrameNotify(hdr.frameId, CTL_TEXTML_NOTIFY_DECODED, decoded.param, nullptr);
    if (hdr.styles & CTL_TEXTML_STYLE_ANCHOR_TEXT)
        TextMlCollect(hdr, ctl);
}

void TextMlDecodeAgain (const FrameMsgHdr & hdr, CTextMl * ctl, uintptr_t param) {
    if (ctl->m_decoded > 0)
        ctl->m_buffer.ShrinkCount((unsigned) ctl->m_decoded);
    ctl->m_decoded = TEXTML_WAITING;
    FrameRequestText(hdr.frameId, ctl->m_buffer.Ptr(), param);
}

void TextMlSetCoded (const FrameMsgHdr & hdr, CTextMl * ctl, const wchar_t coded[]) {
    ASSERT(coded);
    ctl->Store(coded);
    FrameRequestText(hdr.frameId, ctl->m_buffer.Ptr(), 0);
}

void TextMlSetWord (const FrameMsgHdr & hdr, uint32_t * slot, uint32_t value) {
    if (*slot == value)
        return;
    *slot = value;
    TextMlChanged(hdr.frameId);
}

// The anchor buttons with this value, in child order.
template <class Visit>
void TextMlForAnchors (FrameId frameId, int anchorValue, Visit visit) {
    for (FrameId id = FrameGetRelative(frameId, FRAME_REL_CHILD_FIRST, 0); id;
         id = FrameGetRelative(frameId, FRAME_REL_CHILD_NEXT, id)) {
        if (FrameGetChildCode(id) != TEXTML_CHILD_ANCHOR)
            continue;
        auto * anchor = (const CtlTextMl::AnchorParam *) FrameGetUserData(id);
        if (anchor && anchor->anchorValue == anchorValue && !visit(id, *anchor))
            return;
    }
}

void TextMlGetAnchorText (FrameId frameId, const CtlTextMlAnchorQuery & query, wchar_t buffer[]) {
    if (!query.capacity)
        return;
    buffer[0]      = 0;
    unsigned chars = 0;
    TextMlForAnchors(frameId, query.anchorValue, [&](FrameId id, const CtlTextMl::AnchorParam &) {
        CtlTextBtnGetText(id, buffer + chars, query.capacity - chars);
        chars += StrLen(buffer + chars);
        return chars + 1 < query.capacity;
    });
}

void TextMlGetAnchorParam (FrameId frameId, const CtlTextMlAnchorQuery & query, wchar_t buffer[]) {
    if (!query.capacity)
        return;
    buffer[0] = 0;
    TextMlForAnchors(frameId, query.anchorValue, [&](FrameId, const CtlTextMl::AnchorParam & anchor) {
        StrCopy(buffer, anchor.text, query.capacity);
        return false;
    });
}

void TextMlSetImages (const FrameMsgHdr & hdr, CTextMl * ctl, const CtlTextMlImages & images) {
    ASSERT(images.codedText);
    ASSERT(!images.count || images.fileNames);
    ctl->ReleaseImages();
    for (unsigned i = 0; i < images.count; ++i)
        ctl->m_images.Add(TextMlMaterial(images.fileNames[i], TEXTML_IMAGE_LAYER));
    TextMlSetCoded(hdr, ctl, images.codedText);
}

void TextMlRectChanged (const FrameMsgHdr & hdr, CTextMl * ctl, const FrameMsgRectChanged & changed) {
    ctl->FreeAnchors();
    FrameDestroyChildren(hdr.frameId);
    if (!ctl->Decoded())
        return;
    CTextMlWalker walker(hdr, ctl, TEXTML_PLACE);
    walker.Walk({ 0, 0, changed.clientSize.x, changed.clientSize.y });
}

void TextMlChildNotify (const FrameMsgHdr & hdr, const FrameNotifyMsg & note) {
    intptr_t anchorValue;
    if (note.childCode == TEXTML_CHILD_ANCHOR && note.notifyId == CTL_NOTIFY_CLICKED) {
        auto * anchor = (const CtlTextMl::AnchorParam *) FrameGetUserData(note.childId);
        if (!anchor)
            return;
        anchorValue = anchor->anchorValue;
    }
    else if (note.childCode == TEXTML_CHILD_ANCHOR_IMAGE && note.notifyId == CTL_IMG_NOTIFY_PRESS) {
        anchorValue = (intptr_t) FrameGetUserData(note.childId);
    }
    else {
        return;
    }
    FrameNotify(hdr.frameId, CTL_TEXTML_NOTIFY_ANCHOR, (uintptr_t) anchorValue, note.param);
}

void TextMlHandle (const FrameMsgHdr & hdr, CTextMl * ctl, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_PAINT: {
            const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
            if (ctl->Decoded() && (paint.layerMask & TEXTML_LAYER_MASK)) {
                CTextMlWalker walker(hdr, ctl, TEXTML_DRAW);
                walker.Walk({ 0, 0, paint.width, paint.height });
            }
            break;
        }
        case FRAME_MSG_DESTROY:
            delete ctl;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            TextMlChildNotify(hdr, *(const FrameNotifyMsg *) msg);
            break;
        case FRAME_MSG_RECT_CHANGED:
            TextMlRectChanged(hdr, ctl, *(const FrameMsgRectChanged *) msg);
            break;
        case FRAME_MSG_MEASURE: {
            const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
            *measure.answer                 = { 0, 0 };
            if (ctl->Decoded()) {
                CTextMlWalker walker(hdr, ctl, TEXTML_MEASURE);
                MathRect      bounds = walker.Walk({ 0, 0, measure.availableWidth, measure.availableHeight });
                *measure.answer      = { bounds.x1 - bounds.x0, bounds.y1 - bounds.y0 };
            }
            break;
        }
        case FRAME_MSG_TEXT_STYLE:
            FrameInvalidate(hdr.frameId);
            FrameSizeChanged(hdr.frameId);
            break;
        case FRAME_MSG_TEXT_DECODED:
            TextMlDecoded(hdr, ctl, *(const FrameMsgTextDecoded *) msg);
            break;
        case FRAME_MSG_TEXT_SCALE:
            if (ctl->Decoded())
                TextMlDecodeAgain(hdr, ctl, ((const FrameMsgTextScale *) msg)->forced);
            break;
        case CTL_TEXTML_MSG_REFRESH:
            if (ctl->m_filter && ctl->Decoded())
                TextMlDecodeAgain(hdr, ctl, 0);
            break;
        case CTL_TEXTML_MSG_GET_ANCHOR_TEXT:
            TextMlGetAnchorText(hdr.frameId, *(const CtlTextMlAnchorQuery *) msg, (wchar_t *) reply);
            break;
        case CTL_TEXTML_MSG_GET_ANCHOR_PARAM:
            TextMlGetAnchorParam(hdr.frameId, *(const CtlTextMlAnchorQuery *) msg, (wchar_t *) reply);
            break;
        case CTL_TEXTML_MSG_GET_DECODED:
            ASSERT(reply);
            CtlAppendText((TArray<wchar_t> *) reply, ctl->Decoded() ? ctl->DecodedText() : L"");
            break;
        case CTL_TEXTML_MSG_GET_TEXT:
            CtlAppendText((TArray<wchar_t> *) reply, ctl->m_buffer.Count() ? ctl->m_buffer.Ptr() : L"");
            break;
        case CTL_TEXTML_MSG_SET_ANCHOR_COLOR:
            TextMlSetWord(hdr, &ctl->m_base.anchorColor, *(const Argb *) msg);
            break;
        case CTL_TEXTML_MSG_SET_BUTTON_VALUE:
            TextMlSetWord(hdr, &ctl->m_base.buttonValue, (uint32_t) FrameMsgValue(msg));
            break;
        case CTL_TEXTML_MSG_SET_HOVER_COLOR:
            TextMlSetWord(hdr, &ctl->m_base.hoverColor, *(const Argb *) msg);
            break;
        case CTL_TEXTML_MSG_SET_TEXT_COLOR:
            TextMlSetWord(hdr, &ctl->m_base.textColor, *(const Argb *) msg);
            break;
        case CTL_TEXTML_MSG_SET_FILTER:
            ctl->m_filter = (unsigned) FrameMsgValue(msg);
            break;
        case CTL_TEXTML_MSG_SET_EFFECT:
            TextMlSetWord(hdr, &ctl->m_base.effectFlags, (uint32_t) FrameMsgValue(msg));
            break;
        case CTL_TEXTML_MSG_SET_CODED:
            ctl->ReleaseImages();
            TextMlSetCoded(hdr, ctl, (const wchar_t *) msg);
            break;
        case CTL_TEXTML_MSG_SET_CODED_IMAGES:
            TextMlSetImages(hdr, ctl, *(const CtlTextMlImages *) msg);
            break;
    }
}

} // namespace

int CtlTextMlProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            ((FrameClassBaseQuery *) msg)->baseProc = CtlDefProc;
            break;
        case FRAME_MSG_CREATE: {
            ASSERT(!*hdr.param);
            auto * ctl     = new CTextMl;
            ctl->m_frameId = hdr.frameId;
            *hdr.param     = ctl;
            FrameRegisterMsg(hdr.frameId, FRAME_MSG_TEXT_SCALE);
            if (const wchar_t * coded = *(const wchar_t * const *) msg)
                TextMlSetCoded(hdr, ctl, coded);
            break;
        }
        default:
            // The class-wide messages carry no slot.
            if (hdr.param && *hdr.param)
                TextMlHandle(hdr, (CTextMl *) *hdr.param, msg, reply);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

void CtlTextMlRefresh (FrameId frameId) {
    FrameSendMsg(frameId, CTL_TEXTML_MSG_REFRESH, nullptr, nullptr);
}

void CtlTextMlGetAnchorText (FrameId frameId, int anchorValue, wchar_t buffer[], unsigned capacity) {
    CtlTextMlAnchorQuery query = { anchorValue, capacity };
    FrameSendMsg(frameId, CTL_TEXTML_MSG_GET_ANCHOR_TEXT, &query, buffer);
}

void CtlTextMlGetAnchorParam (FrameId frameId, int anchorValue, wchar_t buffer[], unsigned capacity) {
    CtlTextMlAnchorQuery query = { anchorValue, capacity };
    FrameSendMsg(frameId, CTL_TEXTML_MSG_GET_ANCHOR_PARAM, &query, buffer);
}

void CtlTextMlGetDecodedText (FrameId frameId, TArray<wchar_t> * text) {
    ASSERT(text);
    text->ShrinkCount(0);
    FrameSendMsg(frameId, CTL_TEXTML_MSG_GET_DECODED, nullptr, text);
}

void CtlTextMlGetText (FrameId frameId, TArray<wchar_t> * text) {
    ASSERT(text);
    text->ShrinkCount(0);
    FrameSendMsg(frameId, CTL_TEXTML_MSG_GET_TEXT, nullptr, text);
}

void CtlTextMlSetColor2 (FrameId frameId, Argb hoverColor) {
    FrameSendMsg(frameId, CTL_TEXTML_MSG_SET_HOVER_COLOR, &hoverColor, nullptr);
}

void CtlTextMlSetColor3 (FrameId frameId, Argb textColor) {
    FrameSendMsg(frameId, CTL_TEXTML_MSG_SET_TEXT_COLOR, &textColor, nullptr);
}

void CtlTextMlSetParam (FrameId frameId, unsigned filter) {
    FrameSendMsg(frameId, CTL_TEXTML_MSG_SET_FILTER, (void *) (uintptr_t) filter, nullptr);
}

void CtlTextMlSetFlags (FrameId frameId, uint32_t effectFlags) {
    FrameSendMsg(frameId, CTL_TEXTML_MSG_SET_EFFECT, (void *) (uintptr_t) effectFlags, nullptr);
}

void CtlTextMlSetCodedText (FrameId frameId, const wchar_t codedText[]) {
    ASSERT(codedText);
    FrameSendMsg(frameId, CTL_TEXTML_MSG_SET_CODED, (void *) codedText, nullptr);
}

void CtlTextMlSetBulletImage (const wchar_t fileName[], const MathVec2 & artSize, const MathVec2 & viewPos,
                              const MathVec2 & viewSize, const MathVec2 & offset) {
    if (s_textMlBullet.material)
        HandleClose(s_textMlBullet.material);
    s_textMlBullet = {};
    if (!fileName)
        return;
    s_textMlBullet.material = TextMlMaterial(fileName, TEXTML_BULLET_LAYER);
    s_textMlBullet.geometry = { artSize, viewPos, viewSize, offset };
}
