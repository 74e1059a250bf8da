// The mercenary roster's preview: the selected slot's occupant in its look
// and equipment, or the current character for an empty slot, fading in
// after every change.

#include "client/ui/game/gmmercenary.h"

#include "client/char/chcliquerysub.h"
#include "client/present/cps.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmdoll.h"
#include "client/ui/game/gmhairstyle.h"
#include "engine/frame/frinput.h"

namespace {

constexpr uint32_t MERC_PREVIEW_MOUSE_FLAGS  = 9;
constexpr uint32_t MERC_PREVIEW_FRAME_CLASS  = 1;
constexpr uint32_t MERC_PREVIEW_BACKGROUND   = 0xFF808080;
constexpr uint32_t MERC_PREVIEW_NO_DYE       = 43;
constexpr unsigned MERC_PREVIEW_FIRST_WORN   = 2;  // the weapon slots 0 and 1 are never shown
constexpr uint32_t MERC_PREVIEW_SHOW_SLOT_7  = 0x10;
constexpr uint32_t MERC_PREVIEW_SHOW_SLOT_8  = 0x40;

class MercenaryPreview final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = GmDollProc; }
    void OnCreate (void * msg) override;
    void OnTimer (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    void Fill ();
    void DressOccupant (uint32_t appearance);
    void DressOwn ();
    void Refill () {
        Fill();
        Fade(0);
        m_fade.Start(m_frameId);
    }
    void Fade (float value) { FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_FADE, &value, nullptr); }

    unsigned      m_slot = 0;
    HairStyleFade m_fade;
};

void MercenaryPreview::OnCreate (void *) {
    FrameSubclass(m_frameId, UiCtlViewFrameProc, MERC_PREVIEW_FRAME_CLASS);
    FrameSetMouseFlags(m_frameId, MERC_PREVIEW_MOUSE_FLAGS, 0);
    Fill();
    Fade(1);
    m_fade.Start(m_frameId);
    GmDollRingColor ring = { MERC_PREVIEW_BACKGROUND, MERC_PREVIEW_BACKGROUND };
    FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_RING_COLOR, &ring, nullptr);
    GmDollCamera camera = { 1, 1, GM_DOLL_PART_BODY };
    FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_CAMERA, &camera, nullptr);
    GmDollView view = { GM_DOLL_PART_BODY, 1 };
    FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_VIEW, &view, nullptr);
    FrameRegisterMsg(m_frameId, UI_MSG_ITEM_EQUIPPED);
    FrameRegisterMsg(m_frameId, UI_MSG_ITEM_UNEQUIPPED);
}

void MercenaryPreview::Fill () {
    FrameSendMsg(m_frameId, GM_DOLL_MSG_SHOW_MODEL, nullptr, nullptr);
    if (const uint32_t appearance = MercenaryAppearance(m_slot))
        DressOccupant(appearance);
    else
        DressOwn();
}

void MercenaryPreview::DressOccupant (uint32_t appearance) {
    FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_APPEARANCE, &appearance, nullptr);
    for (unsigned slot = 0; slot < CPS_SLOTS; ++slot) {
        GmDollItem bare = { 0, slot, 0 };
        FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_ITEM, &bare, nullptr);
    }
    const CharHeroData * hero = CharCliFindHeroByHeroId(MercenaryHero(m_slot));
    for (unsigned entry = 0; entry < HERO_LOOK_ENTRIES; ++entry) {
        const uint32_t value = hero->equipment[entry];
        if (!value)
            continue;
        GmDollItemId item = { value & 0xffff, value >> 16 ? value >> 16 : MERC_PREVIEW_NO_DYE, hero->equipmentColor[entry] };
        FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_ITEM_ID, &item, nullptr);
    }
}

// An empty slot shows who Random would put in it.
void MercenaryPreview::DressOwn () {
    CpsSummary summary = {};
    CpsGetSummary(nullptr, &summary);
    FrameSendMsg(m_frameId, GM_DOLL_MSG_SET_APPEARANCE, &summary.appearance, nullptr);
    HairStyleDressOwn(m_frameId, MERC_PREVIEW_FIRST_WORN, MERC_PREVIEW_SHOW_SLOT_7, MERC_PREVIEW_SHOW_SLOT_8);
}

void MercenaryPreview::OnTimer (void * msg) {
    float value = 0;
    if (m_fade.Step(m_frameId, *(const FrameMsgTimer *) msg, &value))
        Fade(value);
}

bool MercenaryPreview::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    switch (hdr.msgId) {
        case MERCENARY_MSG_SLOT:
            m_slot = (unsigned) FrameMsgValue(msg);
            UI_ASSERT_NAMED(m_slot < MERCENARY_SLOTS, "slot < 8");
            Refill();
            *result = 1;
            return true;
        case UI_MSG_ITEM_EQUIPPED:
        case UI_MSG_ITEM_UNEQUIPPED:
            Refill();
            return false;
    }
    return false;
}

} // namespace

int MercenaryPreviewProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<MercenaryPreview>(hdr, msg, reply);
}
