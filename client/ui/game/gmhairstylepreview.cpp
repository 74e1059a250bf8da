// The hair style window's preview: the controlled character in its
// equipment and the chosen look, fading in after each change of look.

#include "client/ui/game/gmhairstyle.h"

#include "client/char/charquest.h"
#include "client/item/itcli.h"
#include "client/present/cps.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmdoll.h"
#include "client/ui/game/invmsg.h"
#include "engine/frame/frinput.h"

namespace {

constexpr uint32_t HAIR_SHOW_SLOT_7     = 0x20;
constexpr uint32_t HAIR_SHOW_SLOT_8     = 0x80;
constexpr uint32_t HAIR_MOUSE_FLAGS     = 9;
constexpr uint32_t HAIR_FRAME_CLASS     = 1;
constexpr uint32_t HAIR_BACKGROUND      = 0xFF808080;
constexpr unsigned HAIR_HELM_TYPES[]    = { 45, 16 };  // worn on the head: hidden unless the helm box is checked

class HairStylePreview final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = GmDollProc; }
    void OnCreate (void * msg) override;
    void OnTimer (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    void Dress (bool fade);
    void Fade (float value) { FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_FADE, &value, nullptr); }

    HairStyleLook m_look       = { ~0u, 0, 0, ~0u, ~0u };
    bool          m_helm       = false;
    bool          m_genderFlip = false;
    HairStyleFade m_fade;
};

void HairStylePreview::OnCreate (void *) {
    FrameSubclass(m_frameId, UiCtlViewFrameProc, HAIR_FRAME_CLASS);
    CpsSummary summary = {};
    CpsGetSummary(nullptr, &summary);
    FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_APPEARANCE, &summary.appearance, nullptr);
    Dress(true);
    FrameSetMouseFlags(m_frameId, HAIR_MOUSE_FLAGS, 0);
    GmDollRingColor ring = { HAIR_BACKGROUND, 0 };
    FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_RING_COLOR, &ring, nullptr);
    GmDollCamera camera = { 1, 1, GM_DOLL_PART_HEAD };
    FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_CAMERA, &camera, nullptr);
    GmDollView view = { GM_DOLL_PART_HEAD, 1 };
    FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_VIEW, &view, nullptr);
    FrameRegisterMsg(m_frameId, UI_MSG_ITEM_EQUIPPED);
    FrameRegisterMsg(m_frameId, UI_MSG_ITEM_UNEQUIPPED);
}

void HairStylePreview::Dress (bool fade) {
    if (ItemCliHasOwnInventory()) {
        HairStyleDressOwn(m_frameId, 0, HAIR_SHOW_SLOT_7, HAIR_SHOW_SLOT_8);
        if (!m_helm)
            for (unsigned type : HAIR_HELM_TYPES) {
                GmDollItem bare = { 0, ItemCliGetTypeEquipSlot(type), 0 };
                FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_ITEM, &bare, nullptr);
            }
    }
    uint32_t appearance = HairStylePackAppearance(m_look, m_genderFlip);
    FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_APPEARANCE, &appearance, nullptr);
    if (!fade)
        return;
    Fade(0.0f);
    m_fade.Start(m_frameId);
}

void HairStylePreview::OnTimer (void * msg) {
    float value = 0;
    if (m_fade.Step(m_frameId, *(const FrameMsgTimer *) msg, &value))
        Fade(value);
}

bool HairStylePreview::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    const uint32_t value = (uint32_t) (uintptr_t) msg;
    bool           fade  = true;
    switch (hdr.msgId) {
        case HAIR_PREVIEW_MSG_FACE:        m_look.face = value; break;
        case HAIR_PREVIEW_MSG_GENDER_FLIP: m_genderFlip = value != 0; break;
        case HAIR_PREVIEW_MSG_HAIR_COLOR:  m_look.hairColor = value; break;
        case HAIR_PREVIEW_MSG_HAIR_STYLE:  m_look.hairStyle = value; break;
        case HAIR_PREVIEW_MSG_SKIN_COLOR:  m_look.skinColor = value; break;
        case HAIR_PREVIEW_MSG_HELM:        m_helm = value != 0; break;
        case HAIR_PREVIEW_MSG_SIZE:
            m_look.size = value;
            fade        = false;
            break;
        case UI_MSG_ITEM_EQUIPPED:
        case UI_MSG_ITEM_UNEQUIPPED:
            Dress(true);
            return false;
        default:
            return false;
    }
    Dress(fade);
    *result = 1;
    return true;
}

} // namespace

void HairStyleDressOwn (FrameId doll, unsigned firstSlot, uint32_t showSlot7, uint32_t showSlot8) {
    if (!ItemCliHasOwnInventory())
        return;
    const unsigned inventory = ItemCliGetOwnInventoryId();
    const uint32_t display   = CharCliGetEquipDisplayFlags();
    for (unsigned slot = firstSlot; slot < CPS_SLOTS; ++slot) {
        if ((slot == 7 && !(display & showSlot7)) || (slot == 8 && !(display & showSlot8)))
            continue;
        unsigned   visibility = 0;
        const auto equipped   = ItemCliInventoryGetEquipped(inventory, slot, &visibility);
        GmDollItem dress      = { visibility ? equipped : 0, slot, 0 };
        FrameSendMsg(doll, GM_DOLL_MSG_SET_ITEM, &dress, nullptr);
    }
}

int HairStylePreviewProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<HairStylePreview>(hdr, msg, reply);
}
