// The apply checks and the apply of skill and equipment templates.

#include "client/ui/game/template/tmplhelpers.h"

#include "base/rtl/error.h"
#include "client/account/acctcli.h"
#include "client/char/charcli.h"
#include "client/char/chcliquery.h"
#include "client/char/chclireq.h"
#include "client/const/constchar.h"
#include "client/const/constitem.h"
#include "client/const/constskill.h"
#include "client/item/itcli.h"
#include "client/mission/mscli.h"
#include "client/ui/game/gmitem.h"

namespace {

// The primary profession of every armour piece that any profession may wear.
constexpr uint32_t TEMPLATE_ANY_PROFESSION = CHAR_PROFESSIONS;

// The profession a piece's PvP item or upgrade is bound to; a bound one
// becomes the profession out and is checked against the target's.
void TemplatesCheckPieceProfession (uint32_t taken, uint32_t targetPrimary, uint32_t * flags, uint32_t * profession) {
    if (taken == TEMPLATE_ANY_PROFESSION)
        return;
    *profession = taken;
    if (taken != targetPrimary)
        *flags |= TEMPLATE_APPLY_ERROR_PROFESSION;
}

bool TemplatesIsOwnAgent (uint32_t agentId) {
    return CharCliAgentGetControlled() == agentId;
}

} // namespace

bool TemplatesSkillDataIsValid (const AccountTemplateDataSkill & data) {
    if (data.profPrimary >= CHAR_PROFESSIONS || data.profSecondary >= CHAR_PROFESSIONS ||
        data.attribCount > TEMPLATE_ATTRIBS)
        return false;
    for (unsigned i = 0; i < data.attribCount; ++i)
        if (data.attrib[i] >= CHAR_ATTRIBS)
            return false;
    for (uint32_t skill : data.skill)
        if (skill >= SKILLS)
            return false;
    return true;
}

bool TemplatesEquipDataIsValid (const AccountTemplateDataEquip & data) {
    if (data.itemCount > TEMPLATE_ITEMS)
        return false;
    for (unsigned i = 0; i < data.itemCount; ++i) {
        const AccountTemplateItem & item = data.item[i];
        if (item.slot >= ITEM_EQUIP_SLOTS || item.pvpItem >= TEMPLATE_PVP_ITEMS ||
            item.upgradeCount > TEMPLATE_UPGRADES)
            return false;
        for (unsigned u = 0; u < item.upgradeCount; ++u)
            if (item.upgrade[u] >= TEMPLATE_PVP_UNLOCKS)
                return false;
    }
    return true;
}

bool TemplatesEquipmentCanApply (uint32_t targetAgentId, const AccountTemplateDataEquip & templateData,
                                 uint32_t * canApplyErrorFlags, uint32_t * profession) {
    uint32_t localFlags;
    uint32_t localProfession;
    uint32_t & flags = canApplyErrorFlags ? *canApplyErrorFlags : localFlags;
    uint32_t & needs = profession ? *profession : localProfession;
    flags            = 0;
    needs            = TEMPLATE_ANY_PROFESSION;
    if (MissionCliIsObserver()) {
        flags = TEMPLATE_APPLY_ERROR_LOCATION;
        return false;
    }
    ASSERT(targetAgentId);
    // Equipment templates reach the own character only for players with the
    // flag; heroes always qualify.
    if (TemplatesIsOwnAgent(targetAgentId) && !CharCliOwnPlayerHasFlag800())
        return false;
    if (!TemplatesEquipDataIsValid(templateData))
        return false;
    if (MissionCliGetMap() != MISSION_MAP_OUTPOST)
        flags |= TEMPLATE_APPLY_ERROR_LOCATION;

    uint32_t targetPrimary = CharCliAgentGetPrimaryProfession(targetAgentId);
    for (unsigned i = 0; i < templateData.itemCount; ++i) {
        const AccountTemplateItem & item = templateData.item[i];
        if (!GmItemEquipMaskHasArmor(1u << item.slot))
            continue;
        if (item.pvpItem) {
            TemplatesCheckPieceProfession(ConstItemGetPvpItem(item.pvpItem).profession, targetPrimary, &flags, &needs);
            continue;
        }
        for (unsigned u = item.upgradeCount; u-- > 0;)
            TemplatesCheckPieceProfession(ConstItemGetPvpUnlock(item.upgrade[u]).profession, targetPrimary, &flags,
                                          &needs);
    }
    return !flags;
}

bool TemplatesSkillsCanApply (uint32_t targetAgentId, const AccountTemplateDataSkill & templateData,
                              uint32_t * canApplyErrorFlags) {
    uint32_t   localFlags;
    uint32_t & flags = canApplyErrorFlags ? *canApplyErrorFlags : localFlags;
    flags            = 0;
    if (MissionCliIsObserver()) {
        flags = TEMPLATE_APPLY_ERROR_LOCATION;
        return false;
    }
    ASSERT(targetAgentId);
    if (!TemplatesSkillDataIsValid(templateData))
        return false;
    if (MissionCliGetMap() != MISSION_MAP_OUTPOST)
        flags |= TEMPLATE_APPLY_ERROR_LOCATION;
    if (CharCliAgentGetPrimaryProfession(targetAgentId) != templateData.profPrimary)
        flags |= TEMPLATE_APPLY_ERROR_PROFESSION;
    if (AccountCliTemplateUsesSecondaryProfession(templateData) && TemplatesIsOwnAgent(targetAgentId) &&
        !(CharCliAgentGetProfessionMask(targetAgentId) & (1u << templateData.profSecondary)))
        flags |= TEMPLATE_APPLY_ERROR_SECONDARY_LOCKED;
    return !flags;
}

void TemplatesEquipmentApply (uint32_t targetAgentId, const AccountTemplateDataEquip & templateData) {
    if (!TemplatesEquipmentCanApply(targetAgentId, templateData, nullptr, nullptr))
        ErrorAssert("TemplatesEquipmentCanApply(targetAgentId, templateData, NULL, NULL)", __FILE__, __LINE__);
    bool     own       = TemplatesIsOwnAgent(targetAgentId);
    unsigned inventory = GmItemGetAgentInventory(targetAgentId);
    if (!inventory)
        return;
    for (unsigned i = 0; i < templateData.itemCount; ++i) {
        const AccountTemplateItem & item     = templateData.item[i];
        unsigned                    equipped = ItemCliInventoryGetEquipped(inventory, item.slot, nullptr);
        // A piece that is not a PvP item is the player's own: it stays.
        if (equipped && !(ItemCliGetData(equipped).flags & ITEM_FLAG_PVP))
            continue;
        unsigned pvpIndex = item.pvpItem;
        if (!pvpIndex && equipped && own && ItemCliIsDetailed(equipped))
            pvpIndex = ItemCliGetPvpItemIndex(equipped);
        if (own && !pvpIndex)
            continue;
        ItemCliRequestPvpItem(inventory, pvpIndex, item.upgradeCount, item.upgrade, item.color, item.slot, 255);
    }
}

void TemplatesSkillsApply (uint32_t targetAgentId, const AccountTemplateDataSkill & templateData) {
    if (!TemplatesSkillsCanApply(targetAgentId, templateData, nullptr))
        ErrorAssert("TemplatesSkillsCanApply(targetAgentId, templateData, NULL)", __FILE__, __LINE__);
    uint32_t targetPrimaryProf = CharCliAgentGetPrimaryProfession(targetAgentId);
    if (targetPrimaryProf != templateData.profPrimary)
        ErrorAssert("targetPrimaryProf == templateData.profPrimary", __FILE__, __LINE__);
    if (AccountCliTemplateUsesSecondaryProfession(templateData))
        CharCliSendRequest85(targetAgentId, templateData.profSecondary);
    CharCliAttribSetRanks(targetAgentId, templateData.attribCount, templateData.attrib, templateData.attribValue);
    CharCliSkillBarSetSkills(targetAgentId, TEMPLATE_SKILLS, templateData.skill);
}
