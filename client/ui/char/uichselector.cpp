// The selector keeps one card per slot beside the carousel's own cards, index
// for index; a removed character leaves an empty card so the indexes hold.

#include "client/ui/char/uichselector.h"
#include "client/ui/char/uichar.h"
#include "client/ui/controls/uicardselect.h"
#include "client/ui/controls/uictllocal.h"
#include "base/rtl/str.h"
#include "engine/gr/gr.h"

namespace {

constexpr FrameChildCode     UI_CHSEL_CAROUSEL         = 0;
constexpr UiCardSelectParams UI_CHSEL_CAROUSEL_PARAMS  = { 0.4f, 0.4f, 0, 1.0f, 1.0f, 8 };
constexpr uint32_t           UI_CHSEL_DEFAULT_ART      = 164398;
constexpr uint32_t           UI_CHSEL_DEFAULT_TEXTURE  = 32;
constexpr uint32_t           UI_CHSEL_CARD_MATERIAL    = 384;
constexpr uint32_t           UI_CHSEL_TARGET_LAYER     = 384;
constexpr uint32_t           UI_CHSEL_CAPS_TARGETS     = 0x80000;
constexpr Coord2u            UI_CHSEL_TARGET_DIMS      = { 128, 128 };
constexpr uint32_t           UI_CHSEL_STRIP_ART        = 200570;
constexpr uint32_t           UI_CHSEL_STRIP_TEXTURE    = 48;
constexpr uint32_t           UI_CHSEL_STRIP_MATERIAL   = 992;
constexpr float              UI_CHSEL_STRIP_HEIGHT     = 256;  // pixels
constexpr float              UI_CHSEL_STRIP_END        = 502;  // pixels
constexpr float              UI_CHSEL_STRIP_U0         = 0.0009765625f;
constexpr float              UI_CHSEL_STRIP_U1         = 0.98046875f;

HGrMaterial UiChselMaterial (HGrTexture texture, uint32_t layerFlags, uint32_t materialFlags) {
    const unsigned texOp = UI_ART_TEX_OP;
    return GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, materialFlags, 0);
}

void UiChselCardDestroy (CharCard * card) {
    if (!card)
        return;
    HandleClose(card->background);
    card->model->Release();
    card->~CharCard();
    MemFree(card);
}

} // namespace

// ---------------------------------------------------------------------------
// Life
// ---------------------------------------------------------------------------

void UiCharSelector::OnCreate (void *) {
    frameId                          = m_frameId;
    UiCardSelectParams params        = UI_CHSEL_CAROUSEL_PARAMS;
    FrameCreate(m_frameId, FRAME_STYLE_FILL_PARENT, UI_CHSEL_CAROUSEL, UiCardSelectProc, &params, nullptr);
    FrameRegisterMsg(m_frameId, FRAME_MSG_PRE_RENDER);
    HGrTexture texture = GrTextureLoad(UiArtName(UI_CHSEL_DEFAULT_ART), UI_CHSEL_DEFAULT_TEXTURE);
    defaultMaterial    = UiChselMaterial(texture, 0, UI_CHSEL_CARD_MATERIAL);
    HandleClose(texture);
    if (GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) & UI_CHSEL_CAPS_TARGETS)
        CreateTargets();
}

UiCharSelector::~UiCharSelector () {
    Clear();
    ReleaseTargets();
    HandleCloseSafe(defaultMaterial);
}

// Each target is drawn to once: a device that refuses one gets none.
void UiCharSelector::CreateTargets () {
    bool passed = true;
    for (unsigned i = 0; i < UI_CHAR_SELECTOR_TARGETS; ++i) {
        targetTextures[i]  = GrTextureCreateRenderTarget(UI_CHSEL_TARGET_DIMS, true);
        targetMaterials[i] = UiChselMaterial(targetTextures[i], UI_CHSEL_TARGET_LAYER, UI_CHSEL_CARD_MATERIAL);
        if (passed && GrDeviceFlush(nullptr)) {
            GrDeviceSetRenderTarget(nullptr, targetTextures[i], false);
            passed = GrDeviceFlush(nullptr);
        } else {
            passed = false;
        }
    }
    GrDeviceSetRenderTarget(nullptr, nullptr, true);
    targetsOk = passed;
    if (!passed)
        ReleaseTargets();
}

void UiCharSelector::ReleaseTargets () {
    for (unsigned i = 0; i < UI_CHAR_SELECTOR_TARGETS; ++i) {
        HandleCloseSafe(targetMaterials[i]);
        HandleCloseSafe(targetTextures[i]);
        targetMaterials[i] = nullptr;
        targetTextures[i]  = nullptr;
    }
    targetsOk = 0;
}

// ---------------------------------------------------------------------------
// Cards
// ---------------------------------------------------------------------------

FrameId UiCharSelector::Carousel () const {
    return FrameGetChild(m_frameId, UI_CHSEL_CAROUSEL);
}

int UiCharSelector::Find (const wchar_t name[]) const {
    if (!name)
        return -1;
    for (unsigned i = 0; i < m_cards.Count(); ++i)
        if (m_cards[i] && !StrCmp(m_cards[i]->record.name, name, UI_CHAR_NAME_CHARS))
            return (int) i;
    return -1;
}

void UiCharSelector::Add (const UiCharSelectorAdd & add) {
    CharCard * card = nullptr;
    if (add.record && add.model) {
        card             = new (MEM_ALLOC(sizeof(CharCard))) CharCard();
        card->record     = *add.record;
        card->model      = add.model;
        card->model->AddRef();
        card->background = UiCharSelectorBackgroundCreate(card->record);
    }
    m_cards.Add(card);
    UiCardSelectAddCard carouselCard = { 1, defaultMaterial, { 0, 0, 1, 1 } };
    FrameSendMsg(Carousel(), UI_CARD_SELECT_MSG_ADD_CARD, &carouselCard, nullptr);
}

void UiCharSelector::Clear () {
    if (FrameIsValid(Carousel()))
        FrameSendMsg(Carousel(), UI_CARD_SELECT_MSG_CLEAR, nullptr, nullptr);
    for (CharCard * card : m_cards)
        UiChselCardDestroy(card);
    m_cards.ShrinkCount(0);
}

void UiCharSelector::Remove (const wchar_t name[]) {
    const int index = Find(name);
    if (index < 0)
        return;
    UiChselCardDestroy(m_cards[(unsigned) index]);
    m_cards[(unsigned) index]    = nullptr;
    UiCardSelectCardMaterial set = { (uint32_t) index, defaultMaterial };
    FrameSendMsg(Carousel(), UI_CARD_SELECT_MSG_SET_CARD_MATERIAL, &set, nullptr);
}

bool UiCharSelector::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    *result = 0;
    switch (hdr.msgId) {
        case UI_CHAR_SELECTOR_MSG_ADD:
            Add(*(const UiCharSelectorAdd *) msg);
            return true;
        case UI_CHAR_SELECTOR_MSG_CLEAR:
            Clear();
            return true;
        case UI_CHAR_SELECTOR_MSG_SELECT:
            FrameSendMsg(Carousel(), UI_CARD_SELECT_MSG_SET_SELECTION,
                         FrameMsgFromValue((uintptr_t) (intptr_t) Find((const wchar_t *) msg)), nullptr);
            return true;
        case UI_CHAR_SELECTOR_MSG_SELECTION:
            FrameSendMsg(Carousel(), UI_CARD_SELECT_MSG_GET_SELECTION, nullptr, reply);
            return true;
        case UI_CHAR_SELECTOR_MSG_REMOVE:
            Remove((const wchar_t *) msg);
            return true;
        case UI_CHAR_SELECTOR_MSG_RENAME: {
            const auto & rename = *(const UiCharSelectorRename *) msg;
            const int    index  = Find(rename.oldName);
            if (index >= 0)
                StrCopy(m_cards[(unsigned) index]->record.name, rename.newName, UI_CHAR_NAME_CHARS);
            return true;
        }
    }
    return false;
}

void UiCharSelector::OnChildNotify (void * msg) {
    const auto & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode != UI_CHSEL_CAROUSEL || note.notifyId != UI_CARD_SELECT_NOTIFY_SELECT)
        return;
    const auto & select = *(const UiCardSelectSelect *) note.value;
    UI_ASSERT_NAMED(select.index < m_cards.Count(), "index < m_cards.Count()");
    const CharCard *     card = m_cards[select.index];
    UiCharSelectorSelect out  = { card ? card->record.name : nullptr, select.activate, select.index };
    FrameNotify(m_frameId, UI_CHAR_SELECTOR_NOTIFY_SELECT, (uintptr_t) &out, nullptr);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void UiCharSelector::OnPreRender (void *) {
    if (!targetsOk || !FrameIsVisible(m_frameId))
        return;
    const FrameId carousel = Carousel();
    for (unsigned i = 0; i < m_cards.Count(); ++i) {
        if (!m_cards[i])
            continue;
        int32_t visible = 0;
        FrameSendMsg(carousel, UI_CARD_SELECT_MSG_IS_CARD_VISIBLE, FrameMsgFromValue(i), &visible);
        if (!visible)
            continue;
        nextTarget = (nextTarget + 1) % UI_CHAR_SELECTOR_TARGETS;
        RenderPortrait(m_cards[i], nextTarget);
        UiCardSelectCardMaterial set = { i, targetMaterials[nextTarget] };
        FrameSendMsg(carousel, UI_CARD_SELECT_MSG_SET_CARD_MATERIAL, &set, nullptr);
    }
}

void UiCharSelector::OnShow (void * msg) {
    if (FrameMsgValue(msg))
        FrameSendMsg(Carousel(), UI_CARD_SELECT_MSG_RESTART_FADE, nullptr, nullptr);
}

void UiCharSelector::OnNcDraw (void * msg) {
    const auto & paint = *(const FrameMsgPaint *) msg;
    if (!(paint.layerMask & UICTL_LAYER_1))
        return;
    const float      pixel = FrameGetPixelSize();
    const float      span  = UI_CHSEL_STRIP_U1 - UI_CHSEL_STRIP_U0;
    const UiArtStrip strip = { UI_CHSEL_STRIP_ART, UI_CHSEL_STRIP_TEXTURE, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS,
                               UI_CHSEL_STRIP_MATERIAL, UI_CHSEL_STRIP_HEIGHT * pixel, UI_CHSEL_STRIP_END * pixel,
                               UI_CHSEL_STRIP_U0, UI_CHSEL_STRIP_U0, UI_CHSEL_STRIP_U1, UI_CHSEL_STRIP_U0,
                               span / (UI_CHSEL_STRIP_END * pixel), 0.001953125f, 0.9980469f };
    UiArtAddStrip(m_frameId, { paint.width, paint.height }, 1, strip);
}
