// The texts of the template windows and the capture of an agent's build.

#include "client/ui/game/template/tmplhelpers.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "client/account/acctcli.h"
#include "client/char/charagent.h"
#include "client/char/charcli.h"
#include "client/char/chcliattrib.h"
#include "client/char/chcliquery.h"
#include "client/const/constchar.h"
#include "client/const/constskill.h"

namespace {

constexpr unsigned TEMPLATES_TEXT_PROFESSION_MISMATCH = 47356;
constexpr unsigned TEMPLATES_TEXT_SECONDARY_LOCKED    = 47352;
constexpr unsigned TEMPLATES_TEXT_KIND_SKILL          = 54246;
constexpr unsigned TEMPLATES_TEXT_KIND_EQUIP          = 54245;

// A bar skill whose version for templates is another skill.
constexpr uint32_t SKILL_FLAG_TEMPLATE_ALTERNATE = 0x400000;
constexpr uint32_t SKILL_DECK_VARIANT            = 3068;
constexpr uint32_t SKILL_DECK_ORIGINAL           = 411;

CodedText TemplatesProfessionName (uint32_t profession) {
    return TextEncode(ConstCharGetProfessionTextId(profession));
}

// The skill a template stores for a skill on the bar.
uint32_t TemplatesStoredSkill (uint32_t skill) {
    if (skill >= SKILLS)
        return 0;
    const ConstSkillData * data = ConstSkillGetData(skill);
    if ((data->flags & SKILL_FLAG_TEMPLATE_ALTERNATE) && data->alternateSkill < SKILLS)
        skill = data->alternateSkill;
    return skill == SKILL_DECK_VARIANT ? SKILL_DECK_ORIGINAL : skill;
}

// Professions the server gives an agent without a record read as none.
uint32_t TemplatesKnownProfession (uint32_t profession) {
    return profession < CHAR_PROFESSIONS ? profession : CHAR_PROFESSION_NONE;
}

} // namespace

CodedText TemplatesGetApplyErrorText (uint32_t targetAgentId, uint32_t canApplyErrorFlags,
                                      uint32_t templatePrimaryProfession, uint32_t templateSecondaryProfession) {
    // Professions of another player's code are shown by no text at all.
    if (templatePrimaryProfession >= CHAR_PROFESSIONS || templateSecondaryProfession >= CHAR_PROFESSIONS)
        return nullptr;
    if (canApplyErrorFlags & TEMPLATE_APPLY_ERROR_PROFESSION) {
        ASSERT(targetAgentId);
        uint32_t targetPrimary = TemplatesKnownProfession(CharCliAgentGetPrimaryProfession(targetAgentId));
        return TextEncodeParams(TEMPLATES_TEXT_PROFESSION_MISMATCH,
                                { { TEXT_PARAM_CODED_FIRST, TemplatesProfessionName(templatePrimaryProfession) },
                                  { TEXT_PARAM_CODED_FIRST + 1, TemplatesProfessionName(targetPrimary) },
                                  { TEXT_PARAM_CODED_FIRST + 2, CharCliAgentGetName(targetAgentId) } });
    }
    if (canApplyErrorFlags & TEMPLATE_APPLY_ERROR_SECONDARY_LOCKED) {
        if (CharCliAgentGetControlled() != targetAgentId)
            ErrorAssert("CharCliAgentGetControlled() == targetAgentId", __FILE__, __LINE__);
        if (templateSecondaryProfession == CHAR_PROFESSION_NONE)
            ErrorAssert("CHAR_PROFESSION_NONE != templateSecondaryProfession", __FILE__, __LINE__);
        return TextEncodeParams(TEMPLATES_TEXT_SECONDARY_LOCKED,
                                { { TEXT_PARAM_CODED_FIRST, TemplatesProfessionName(templateSecondaryProfession) } });
    }
    // A location failure, or the own character of a player who may not
    // apply equipment: the caller shows no tooltip.
    return nullptr;
}

void TemplatesSkillDataFromAgent (uint32_t agentId, AccountTemplateDataSkill * skillData) {
    ASSERT(skillData);
    MemZero(skillData, sizeof(*skillData));
    skillData->profPrimary   = TemplatesKnownProfession(CharCliAgentGetPrimaryProfession(agentId));
    skillData->profSecondary = TemplatesKnownProfession(CharCliAgentGetSecondaryProfession(agentId));

    unsigned iterator = 0;
    while (const AttribEntry * entry = CharCliEnumAttribs(agentId, &iterator)) {
        if (entry->baseValue < 1 || entry->id >= CHAR_ATTRIBS)
            continue;
        // The server's list may be longer than a template holds.
        if (skillData->attribCount == TEMPLATE_ATTRIBS)
            break;
        skillData->attrib[skillData->attribCount]      = entry->id;
        skillData->attribValue[skillData->attribCount] = (uint32_t) entry->baseValue;
        ++skillData->attribCount;
    }

    for (unsigned slot = TEMPLATE_SKILLS; slot-- > 0;) {
        uint32_t skill = 0;
        uint32_t copy  = 0;
        CharCliGetHotkeySkill(agentId, slot, &skill, &copy);
        skillData->skill[slot] = TemplatesStoredSkill(skill);
    }
    AccountCliTemplateFixSecondaryProfession(skillData);
}

AccountTemplateDataSkill TemplatesSkillsForLink (const AccountTemplateDataSkill & skills) {
    AccountTemplateDataSkill link = skills;
    for (uint32_t & skill : link.skill)
        skill = TemplatesStoredSkill(skill);
    return link;
}

CodedText TemplatesGetKindText (unsigned store, unsigned templateType) {
    if (store != ACCOUNT_TEMPLATE_STORE_LOCAL)
        ASSERT_SWITCH(store);
    switch (templateType) {
        case ACCOUNT_TEMPLATE_TYPE_SKILL: return TextEncode(TEMPLATES_TEXT_KIND_SKILL);
        case ACCOUNT_TEMPLATE_TYPE_EQUIP: return TextEncode(TEMPLATES_TEXT_KIND_EQUIP);
        default: ASSERT_SWITCH(templateType);
    }
}
