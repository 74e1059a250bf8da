// The character's model: a player's composite from its appearance and
// visible equipment, or the monster composite of its class; rebuilt when
// the equipment changes, keeping what the slots held.

#include "engine/present/avcharview.h"

#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "engine/present/avchar.h"

namespace {

constexpr unsigned AV_LOOK_SLOT_HEAD   = 2;
constexpr unsigned AV_DYE_BYTE_DEFAULT = 43;
constexpr unsigned AV_CPS_OWN          = 2;
constexpr unsigned AV_ANIM_EQUIP       = 6;
constexpr float    AV_SCALE_MIN        = 0.05f;
constexpr float    AV_SCALE_MAX        = 20.0f;

// A head slot may name a plain model (a mask or a hat drawn whole): linked
// to the body at its own skeleton id when it loads.
bool LinkPlainHead (HModel body, uint32_t fileId) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, fileId);
    HModel head = ModelCreate(path, { 0, 0, 0 }, 0, nullptr);
    const bool loaded = head && ModelIsLoaded(head);
    if (loaded)
        ModelLink(body, ModelGetSkeletonId(head), head, 0);
    HandleCloseSafe(head);
    return loaded;
}

void DressPlayer (HCompositePlayer composite, HModel body, const AvCharLook & look) {
    for (unsigned slot = 0; slot < AV_LOOK_SLOTS; ++slot) {
        const uint32_t item = look.equipment[slot];
        if (!item)
            continue;
        const unsigned id = item & 0xFFFF, dyeByte = item >> 16;
        if (slot == AV_LOOK_SLOT_HEAD && LinkPlainHead(body, id))
            continue;
        CpsSetItemById(composite, id, look.colors[slot], dyeByte ? dyeByte : AV_DYE_BYTE_DEFAULT);
    }
}

} // namespace

namespace IAgentView {

void CCharData::ReleaseComposite () {
    if (m_composite)
        HandleClose(m_composite);
    m_composite = nullptr;
}

void CCharData::BuildModel () {
    RemoveLinkObjects(true, AV_LINK_KEEP_NONE);
    const AvCharHost & host   = AvCharGetHost();
    const bool         own    = (m_charFlags & AV_CHAR_FLAG_OWN) != 0;
    const unsigned     detail = own || host.getMap() == AV_MAP_GAME ? 0 : 1;
    ReleaseComposite();
    HModel     model = nullptr;
    float      scale = 1;
    // A player class without an appearance has no body to draw.
    AvCharLook look;
    if (host.getPlayerLook(m_agentId, &look)) {
        HCompositePlayer player = CpsCreatePlayer(own ? AV_CPS_OWN : 0, detail, look.appearance, m_position, &model, &scale);
        DressPlayer(player, model, look);
        m_composite = (HComposite) player;
    } else if (IsPlayer() && m_class.appearance) {
        m_composite = (HComposite) CpsCreatePlayer(own ? AV_CPS_OWN : 0, detail, m_class.appearance, m_position, &model,
                                                   &scale);
    } else if (m_class.modelFileId) {
        m_composite = CpsCreateMonster(m_agentId, m_classId, m_position, &model, &scale);
    }
    if (model && !m_transformComposite)
        SetBaseModel(model);
    HandleCloseSafe(model);
    if (own && IsPlayer())
        CpsSetControlledPlayer((HCompositePlayer) m_composite);
    // The scale comes with the server's look word.
    if (!(scale > AV_SCALE_MIN && scale < AV_SCALE_MAX)) {
        LogPrintf(LOG_ERROR, "(AgentId=%d) model scale %g out of range", (int) m_agentId, scale);
        scale = 1;
        if (m_model)
            ModelSetScale(m_model, scale);
    }
    SetScale(scale, false);
}

void CCharData::RebuildEquipment () {
    unsigned items[CPS_SLOTS] = {};
    for (unsigned slot = 0; m_composite && slot < CPS_SLOTS; ++slot)
        items[slot] = CpsGetSlotItem(m_composite, slot);
    BuildModel();
    for (unsigned slot = 0; slot < CPS_SLOTS; ++slot) {
        if (items[slot])
            SetSlotItem(slot, items[slot]);
    }
    PlayAnim(AV_ANIM_EQUIP);
}

} // namespace IAgentView

void AvCharUpdateEquipment (unsigned agent, uint32_t) {
    if (CCharView * view = AvFindCharView(agent))
        view->RebuildEquipment();
}
