// The character's model: a player's composite from its appearance and
// visible equipment, or the monster composite of its class; rebuilt when
// the equipment changes, keeping what the slots held.

#include "client/present/avcharview.h"
#include "client/present/avlocal.h"

#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "client/present/avchar.h"

namespace {

constexpr unsigned AV_LOOK_SLOT_HEAD   = 2;
constexpr unsigned AV_DYE_BYTE_DEFAULT = 43;
constexpr unsigned AV_CPS_OWN          = 2;
constexpr unsigned AV_ANIM_EQUIP       = 6;
constexpr float    AV_SCALE_MIN        = 0.05f;
constexpr float    AV_SCALE_MAX        = 20.0f;
constexpr unsigned AV_ANIM_TRANSFORM   = 15;
constexpr uint32_t AV_EQUIP_FLAGS_NONE = 8;
constexpr uint32_t AV_SEQ_DISPLAY_POSE = 0x8985fc38;
constexpr unsigned AV_PREF_FULL_DETAIL = 82;
constexpr unsigned AV_LINK_MAP_MARKER  = 2;
constexpr uint32_t AV_FILE_MAP_MARKER  = 14930;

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

// Maps on which players carry a marker for the map windows.
bool MarkerMap () {
    const uint32_t word = AvMapGetMissionWord();
    return word == 3 || word == 19;
}

} // namespace

namespace IAgentView {

void CCharData::AttachMapMarker () {
    if (IsPlayer() && MarkerMap())
        AttachLinkObject(AV_LINK_MAP_MARKER, 0, AV_FILE_MAP_MARKER, 0, AV_LINK_FLAG_LOADING);
}

void CCharData::ReleaseComposite () {
    if (m_composite)
        HandleClose(m_composite);
    m_composite       = nullptr;
    m_playerComposite = false;
}

void CCharData::ReleaseTransformation () {
    if (m_animDataAlt)
        AvCharAnimRelease(m_animDataAlt);
    m_animDataAlt = nullptr;
    if (m_transformComposite)
        HandleClose(m_transformComposite);
    m_transformComposite = nullptr;
}

// The scale comes with the server's look word.
void CCharData::TakeScale (float scale) {
    if (!(scale > AV_SCALE_MIN && scale < AV_SCALE_MAX)) {
        LogPrintf(LOG_ERROR, "(AgentId=%d) model scale %g out of range", (int) m_agentId, scale);
        scale = 1;
        if (m_model)
            ModelSetScale(m_model, scale);
    }
    SetScale(scale, false);
}

void CCharData::BuildModel () {
    RemoveLinkObjects(true, AV_LINK_KEEP_NONE);
    const AvCharHost & host   = AvCharGetHost();
    const bool         own    = (m_charFlags & AV_CHAR_FLAG_OWN) != 0;
    const unsigned     detail = own || host.getMap() == AV_MAP_GAME || host.getFlagPref(AV_PREF_FULL_DETAIL) ? 0 : 1;
    ReleaseComposite();
    HModel     model = nullptr;
    float      scale = 1;
    // A player class without an appearance has no body to draw.
    AvCharLook look;
    if (host.getPlayerLook(m_agentId, &look)) {
        HCompositePlayer player = CpsCreatePlayer(own ? AV_CPS_OWN : 0, detail, look.appearance, m_position, &model, &scale);
        DressPlayer(player, model, look);
        m_composite       = (HComposite) player;
        m_playerComposite = true;
    } else if (IsPlayer() && m_class.appearance) {
        m_composite = (HComposite) CpsCreatePlayer(own ? AV_CPS_OWN : 0, detail, m_class.appearance, m_position, &model,
                                                   &scale);
        m_playerComposite = true;
    } else if (m_class.modelFileId) {
        m_composite = CpsCreateMonster(m_agentId, m_classId, m_position, &model, &scale);
    }
    if (model && !m_transformComposite)
        SetBaseModel(model);
    HandleCloseSafe(model);
    AttachMapMarker();
    if (own && IsPlayer())
        CpsSetControlledPlayer((HCompositePlayer) m_composite);
    if (!m_transformComposite)
        TakeScale(scale);
}

// The character shown as another monster class, holding what it holds.
void CCharData::Transform (uint32_t monsterClass) {
    m_transformClass = monsterClass;
    ReleaseTransformation();
    EndHitFlash();
    HModel model = nullptr;
    float  scale = 1;
    m_transformComposite = CpsCreateMonster(m_agentId, monsterClass, m_position, &model, &scale);
    SetModel(model);
    HandleCloseSafe(model);
    AvCharClassInfo info;
    AvCharGetHost().getClass(monsterClass, &info);
    if (m_model)
        m_animDataAlt = AvCharAnimGet(m_model, (info.flags & AV_CLASS_FLAG_IDLES) != 0);
    TakeScale(scale);
    CpsSetSlotItem(m_transformComposite, AV_HAND_MAIN, m_mainItem, 0);
    CpsSetSlotItem(m_transformComposite, AV_HAND_OFF, m_offItem, 0);
    uint32_t seqId;
    int      index;
    const bool hasStart = AnimData() && AnimLookup(AnimData(), m_stance, AV_ANIM_TRANSFORM, &seqId, &index);
    PlayAnim(hasStart ? AV_ANIM_TRANSFORM : IdleChoice());
    ApplyForm();
    ApplySheathed();
}

void CCharData::EndTransform () {
    RemoveLinkObjects(true, AV_LINK_KEEP_NONE);
    ReleaseTransformation();
    m_transformClass = 0;
    // A class the client did not know has no composite: nothing to show.
    HModel model = m_composite ? CpsGetModel(m_composite) : nullptr;
    SetBaseModel(model);
    AttachMapMarker();
    if (m_model)
        TakeScale(ModelGetScale(m_model));
    HandleCloseSafe(model);
    PlayAnim(IdleChoice());
    ApplyForm();
    ApplySheathed();
}

// A copy for the interface's portraits: the shown class's body at the
// origin in its display pose, a player's dressed in the same nine items.
void CCharData::CloneModel (HModel * model, HComposite * composite) const {
    *model     = nullptr;
    *composite = nullptr;
    AvCharLook look;
    const uint32_t appearance = AvCharGetHost().getPlayerLook(m_agentId, &look) ? look.appearance : m_class.appearance;
    if (m_transformComposite) {
        *composite = CpsCreateMonster(m_agentId, m_transformClass, { 0, 0, 0 }, model, nullptr);
    } else if (IsPlayer() && appearance) {
        *composite = (HComposite) CpsCreatePlayer(0, 0, appearance, { 0, 0, 0 }, model, nullptr);
        for (unsigned slot = 0; m_composite && slot < CPS_SLOTS; ++slot) {
            if (const unsigned item = CpsGetSlotItem(m_composite, slot))
                CpsSetSlotItem(*composite, slot, item, 0);
        }
    } else if (m_class.modelFileId) {
        *composite = CpsCreateMonster(m_agentId, m_classId, { 0, 0, 0 }, model, nullptr);
    }
    if (*model)
        ModelPlaySequence(*model, AV_SEQ_DISPLAY_POSE, 0);
}

uint32_t CCharData::GetEquipFlags (unsigned slot) const {
    static constexpr uint32_t MAP[][2] = { { 0x1, 0x1 },     { 0x8, 0x40 },  { 0x10, 0x20 }, { 0x80, 0x80 },  { 0x100, 0x100 },
                                           { 0x400, 0x4 },   { 0x800, 0x2 }, { 0x2000, 0x10 }, { 0x4000, 0x200 } };
    const uint32_t source = IsPlayer() ? (m_composite ? CpsGetEquipFlags(m_composite, slot) : 0)
                                       : (m_model ? ModelGetFlags(m_model) : 0);
    uint32_t flags = 0;
    for (const auto & bit : MAP) {
        if (source & bit[0])
            flags |= bit[1];
    }
    return flags ? flags : AV_EQUIP_FLAGS_NONE;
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
    RefreshTeamAppearance();
    PlayAnim(AV_ANIM_EQUIP);
}

} // namespace IAgentView

void AvCloneCharModel (unsigned agent, HModel * model, HComposite * composite) {
    *model     = nullptr;
    *composite = nullptr;
    if (const CCharView * view = AvFindCharView(agent))
        view->CloneModel(model, composite);
}

void AvCharLoadModel (unsigned agent, uint32_t monsterClass) {
    if (CCharView * view = AvFindCharView(agent))
        view->Transform(monsterClass);
}

void AvCharUpdateComposite (unsigned agent) {
    CCharView * view = AvFindCharView(agent);
    if (view && view->m_transformClass)
        view->EndTransform();
}

// The server's model id is the monster class the character shows, 0 its own
// body. The same id again changes nothing unless forced, which builds the
// body anew.
static void AvCharShowModelId (unsigned agent, uint32_t modelId, bool force) {
    CCharView * view = AvFindCharView(agent);
    if (!view || (modelId == view->m_transformClass && !force))
        return;
    if (modelId)
        view->Transform(modelId);
    else if (view->m_transformClass)
        view->EndTransform();
    else
        view->RebuildEquipment();
}

void AvCharSetModelId (unsigned agent, uint32_t modelId) {
    AvCharShowModelId(agent, modelId, false);
}

void AvCharForceModelId (unsigned agent, uint32_t modelId) {
    AvCharShowModelId(agent, modelId, true);
}

void AvCharUpdateEquipment (unsigned agent, uint32_t) {
    if (CCharView * view = AvFindCharView(agent))
        view->RebuildEquipment();
}
