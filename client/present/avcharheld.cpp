// The character view's held items: the kinds of the items in the two hands
// choose the stance (its letter names the model's sequences) and the sound
// class of the character's hits; every equipment position's item goes to
// the matching composite slot.

#include "client/present/avcharview.h"
#include "client/present/avlocal.h"

#include <iterator>

#include "base/rtl/log.h"
#include "client/item/itcli.h"
#include "client/present/av.h"
#include "client/present/avchar.h"
#include "client/present/avsound.h"

namespace {

constexpr uint8_t AV_OFF_KIND_SHIELD = 24;

struct AvHeldRule {
    uint8_t stance;
    uint8_t soundClass;
};

constexpr uint8_t  AV_MAIN_KIND_SCYTHE = 6;  // keeps its own model in every form
constexpr unsigned AV_LINK_WEAPON_BOTH = 7;
constexpr unsigned AV_LINK_WEAPON_OFF  = 8;
constexpr unsigned AV_LINK_WEAPON_MAIN = 9;
constexpr unsigned AV_LINK_FORM_OFF    = 10;

struct AvFormModels {
    uint8_t  stance;
    uint32_t mainModel;
    uint8_t  offKind;
    uint32_t offModel;
};

// Forms 1 to 5 replace the weapons with their own models.
constexpr AvFormModels AV_FORMS[6] = {
    { 0, 0, 0, 0 },
    { 11, 369360, 0, 0 },
    { 1, 369359, AV_LINK_FORM_OFF, 369356 },
    { 1, 14392, 0, 0 },
    { 9, 14392, AV_LINK_WEAPON_OFF, 158394 },
    { 2, 14392, 0, 0 },
};

// A sheathed main-hand weapon shows as a model of its kind.
struct AvSheathed {
    uint8_t  kind;
    uint8_t  linkKind;
    uint32_t model;
};
constexpr AvSheathed AV_SHEATHED[] = {
    { 2, AV_LINK_WEAPON_MAIN, 153621 }, { 5, AV_LINK_WEAPON_OFF, 153624 },  { 15, AV_LINK_WEAPON_OFF, 153627 },
    { 22, AV_LINK_WEAPON_MAIN, 153630 }, { 26, AV_LINK_WEAPON_MAIN, 153633 }, { 27, AV_LINK_WEAPON_MAIN, 153636 },
    { 32, AV_LINK_WEAPON_BOTH, 164529 }, { 35, AV_LINK_WEAPON_OFF, 265607 }, { 36, AV_LINK_WEAPON_MAIN, 265608 },
};

// By the main hand's kind; kinds 6, 22 and 26 are finished from the item.
AvHeldRule MainHandRule (uint8_t kind) {
    switch (kind) {
        case 2: return { 2, 2 };
        case 5: return { 4, 1 };
        case 6: return { 6, 0 };
        case 15: return { 3, 3 };
        case 22: return { 7, 0 };
        case 26: return { 8, 0 };
        case 27: return { 2, 7 };
        case 28: case 42: return { 5, 0 };
        case 32: return { 9, 4 };
        case 35: return { 10, 5 };
        case 36: return { 11, 6 };
        default: return { 0, 0 };
    }
}

// The item client's kind of a held item; a hand whose item the client no
// longer holds counts as empty.
uint8_t HeldKind (unsigned item) {
    const ItemData * data = item ? ItemCliFindData(item) : nullptr;
    return data ? data->type : AV_ITEM_KIND_EMPTY;
}

// The modifiers are read only from a fully detailed item; without them the
// item's defaults stand (no damage type, no dye value).
unsigned HeldDamageType (unsigned item) {
    return ItemCliIsDetailed(item) ? ItemCliGetDamageType(item) : ITEM_DAMAGE_TYPE_NONE;
}

unsigned HeldDyeValue (unsigned item) {
    return ItemCliIsDetailed(item) ? ItemCliGetDyeValue(item) : 0;
}

} // namespace

namespace IAgentView {

void CCharData::SetHeldItems (unsigned main, unsigned off) {
    m_mainItem = main;
    m_offItem  = off;
    m_mainKind = HeldKind(main);
    m_offKind  = HeldKind(off);
    AvHeldRule rule = MainHandRule(m_mainKind);
    if (m_mainKind == 6 && HeldDyeValue(main))
        rule.stance = 3;
    if (m_mainKind == 22 || m_mainKind == 26)
        rule.soundClass = (uint8_t) AvSoundImpactClass(HeldDamageType(main));
    if (m_offKind == AV_OFF_KIND_SHIELD && m_mainKind != 22 && m_mainKind != 36)
        rule.stance = 1;
    const bool changed = rule.stance != m_stance;
    m_stance           = rule.stance;
    m_hitSoundClass    = rule.soundClass;
    if (changed && (m_animation == 2 || m_animation == 3))
        PlayAnim(StanceAnimation());
}

void CCharData::SetSlotItem (unsigned position, unsigned item) {
    if (m_composite)
        CpsSetSlotItem(m_composite, position, item, 0);
    if (m_transformComposite && position < AV_HANDS)
        CpsSetSlotItem(m_transformComposite, position, item, 0);
}

void CCharData::RemoveWeaponModels () {
    for (unsigned kind : { AV_LINK_WEAPON_BOTH, AV_LINK_WEAPON_OFF, AV_LINK_WEAPON_MAIN, AV_LINK_FORM_OFF })
        RemoveLinkObject(kind, 0);
}

void CCharData::ApplyForm () {
    RemoveWeaponModels();
    const uint32_t status = m_dataVisible.status;
    const unsigned form   = status >> 16 & 0xFF;
    if (m_mainKind == AV_ITEM_KIND_EMPTY && m_offKind == AV_ITEM_KIND_EMPTY && form != 5)
        return;
    if (m_mainKind == AV_MAIN_KIND_SCYTHE || !(status & CHAR_STATUS_FORM)) {
        SetSlotItem(AV_HAND_MAIN, m_mainItem);
        SetSlotItem(AV_HAND_OFF, m_offItem);
        SetHeldItems(m_mainItem, m_offItem);
        return;
    }
    if (form == 3 && m_mainKind != 2 && m_mainKind != 27)
        return;
    AvFormModels models = form < std::size(AV_FORMS) ? AV_FORMS[form] : AV_FORMS[0];
    const unsigned extra = status >> 24 & 0x7F;
    if (extra == 1) {
        models.offKind  = AV_LINK_WEAPON_OFF;
        models.offModel = 175885;
    } else if (extra == 2 && m_mainKind == 2) {
        models.stance   = 9;
        models.offKind  = AV_LINK_WEAPON_OFF;
        models.offModel = 230701;
    }
    SetSlotItem(AV_HAND_MAIN, models.mainModel ? 0 : m_mainItem);
    if (models.mainModel)
        AttachLinkObject(AV_LINK_WEAPON_MAIN, 0, models.mainModel, 0, AV_LINK_FLAG_LOADING);
    SetSlotItem(AV_HAND_OFF, models.offModel ? 0 : m_offItem);
    if (models.offModel)
        AttachLinkObject(models.offKind, 0, models.offModel, 0, AV_LINK_FLAG_LOADING);
    if (models.stance) {
        m_stance = models.stance;
        if (m_animation == 2 || m_animation == 3)
            PlayAnim(StanceAnimation());
    }
}

void CCharData::ApplySheathed () {
    const uint32_t status = m_dataVisible.status;
    if (status & CHAR_STATUS_FORM)
        return;
    RemoveWeaponModels();
    if (!m_mainItem)
        return;
    if (m_mainKind == AV_MAIN_KIND_SCYTHE || !(status & CHAR_STATUS_SHEATHED)) {
        SetSlotItem(AV_HAND_MAIN, m_mainItem);
        return;
    }
    for (const AvSheathed & row : AV_SHEATHED) {
        if (row.kind == m_mainKind) {
            SetSlotItem(AV_HAND_MAIN, 0);
            AttachLinkObject(row.linkKind, 0, row.model, 0, AV_LINK_FLAG_LOADING);
            return;
        }
    }
}

void CCharData::HoldItem (unsigned position, unsigned item) {
    if (!ItemCliFindData(item)) {
        AvLogCoded(LOG_ERROR, AvCharGetHost().getName(m_agentId), "(AgentId=%d) equipped unreported item #%d",
                   (int) m_agentId, (int) item);
        return;
    }
    if (position >= CPS_SLOTS) {
        LogPrintf(LOG_ERROR, "(AgentId=%d) item #%d at equipment position %u", (int) m_agentId, (int) item, position);
        return;
    }
    SetHeldItems(position == AV_HAND_MAIN ? item : m_mainItem, position == AV_HAND_OFF ? item : m_offItem);
    if (position < AV_HANDS && (m_dataVisible.status & CHAR_STATUS_FORM))
        ApplyForm();
    else if (position == AV_HAND_MAIN && (m_dataVisible.status & CHAR_STATUS_SHEATHED))
        ApplySheathed();
    else
        SetSlotItem(position, item);
}

void CCharData::EmptyHand (unsigned position) {
    if (position >= CPS_SLOTS) {
        LogPrintf(LOG_ERROR, "(AgentId=%d) empties equipment position %u", (int) m_agentId, position);
        return;
    }
    if (position == AV_HAND_MAIN && m_mainKind != AV_ITEM_KIND_EMPTY)
        SetHeldItems(0, m_offItem);
    else if (position == AV_HAND_OFF && m_offKind != AV_ITEM_KIND_EMPTY)
        SetHeldItems(m_mainItem, 0);
    if (position < AV_HANDS && (m_dataVisible.status & CHAR_STATUS_FORM)) {
        ApplyForm();
        if (!(position == AV_HAND_MAIN ? m_mainItem : m_offItem))
            SetSlotItem(position, 0);
    } else if (position == AV_HAND_MAIN && (m_dataVisible.status & CHAR_STATUS_SHEATHED)) {
        ApplySheathed();
        if (!m_mainItem)
            SetSlotItem(position, 0);
    } else {
        SetSlotItem(position, 0);
    }
}

} // namespace IAgentView

void AvCharRefreshHeldItems (unsigned agent, unsigned emptyToo) {
    if (!AvFindCharView(agent))
        return;
    const AvCharHost & host = AvCharGetHost();
    for (unsigned hand = AV_HAND_MAIN; hand < AV_HANDS; ++hand) {
        const uint32_t item = host.getHeldItem(agent, hand);
        if (item)
            AvCharAction9(agent, hand, item);
        else if (emptyToo)
            AvCharAction27(agent, hand);
    }
}
