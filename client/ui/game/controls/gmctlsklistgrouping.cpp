// One grouping function per sort method. Group keys are distinct within a
// method only; the sort keys put the groups of a method in their order.

#include "client/ui/game/controls/gmctlsklistlocal.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "client/char/chcliprof.h"
#include "client/const/constchar.h"
#include "client/const/constmission.h"
#include "client/const/constskill.h"
#include "client/ui/game/controls/gmctlsklistcontext.h"
#include "client/ui/game/gmsk.h"

#include <cmath>

namespace {

constexpr unsigned SKGROUP_CHAPTER_TERM      = 6;   // CHAPTER_GROUPING_CHAPTER_TERM
constexpr uint32_t SKGROUP_KEY_NO_ATTRIB     = CHAR_ATTRIBS;
constexpr uint32_t SKGROUP_TITLE_KEY_BASE    = CHAR_ATTRIBS + 1;
constexpr uint32_t SKGROUP_ENERGY_BASE       = 0x20000;
constexpr uint32_t SKGROUP_ADRENALINE_BASE   = 0x10000;
constexpr unsigned SKGROUP_ADRENALINE_STRIKE = 25;
constexpr uint32_t SKGROUP_RECHARGE_NONE     = 0x7FFFFFFF;
constexpr unsigned SKGROUP_TYPE_HEX          = 6;    // its sub-kind is flag bit 23
constexpr unsigned SKGROUP_TYPE_ATTACK       = 14;   // by weapon and combo
constexpr unsigned SKGROUP_TYPE_SIGNET_ALT   = 16;   // grouped with type 10
constexpr unsigned SKGROUP_TYPE_PROFESSIONAL = 22;   // by profession
constexpr unsigned SKGROUP_TYPE_SHARED       = 10;
constexpr uint32_t SKGROUP_HEX_SUBKIND_BIT   = 23;

enum : unsigned {
    SKGROUP_TEXT_NO_ATTRIBUTE = 886,
    SKGROUP_TEXT_CORE_CHAPTER = 888,
    SKGROUP_TEXT_NO_COST      = 892,
    SKGROUP_TEXT_ADRENALINE   = 58915,
    SKGROUP_TEXT_ENERGY       = 58916,
    SKGROUP_TEXT_NO_RECHARGE  = 58917,
    SKGROUP_TEXT_RECHARGE_OFF = 58918,
    SKGROUP_TEXT_RECHARGE     = 58919,
    SKGROUP_TEXT_INSTANT      = 58920,
    SKGROUP_TEXT_ACTIVATION   = 58921,
    SKGROUP_TEXT_ELITE        = 59869,
    SKGROUP_TEXT_NOT_ELITE    = 59870,
    SKGROUP_TEXT_ANY_PROF     = 57821,
};

// By relation: no profession, the agent's primary, secondary, another one.
const unsigned s_skGroupProfessionTexts[] = { 57818, 57820, 57822, 57819 };
constexpr uint32_t SKGROUP_RELATION_NO_AGENT = 4;

const ConstSkillData & SkGroupSkill (uint32_t skillId) {
    return *ConstSkillGetData(skillId);
}

void SkGroupByAttribute (uint32_t skillId, uint32_t, bool withTitle, GmCtlSkListGroupOf * out) {
    const ConstSkillData & skill     = SkGroupSkill(skillId);
    const bool             hasAttrib = skill.attribute < CHAR_ATTRIBS;
    const bool             hasTitle  = skill.title < TITLES;
    ASSERT(!(hasAttrib && hasTitle));
    if (hasAttrib) {
        *out = { skill.attribute, 0, withTitle ? GmSkGetAttributeName(skillId) : nullptr };
    } else if (hasTitle) {
        *out = { SKGROUP_TITLE_KEY_BASE + skill.title, 1,
                 withTitle ? TextEncode(ConstTitleGetClientData(skill.title)->nameTextId) : nullptr };
    } else {
        *out = { SKGROUP_KEY_NO_ATTRIB, 2, withTitle ? TextEncode(SKGROUP_TEXT_NO_ATTRIBUTE) : nullptr };
    }
}

void SkGroupByChapter (uint32_t skillId, uint32_t, bool withTitle, GmCtlSkListGroupOf * out) {
    const uint32_t chapter = SkGroupSkill(skillId).chapter;
    ASSERT(chapter < SKGROUP_CHAPTER_TERM);
    const unsigned textId = chapter ? ConstChapterGetNameTextId(chapter) : SKGROUP_TEXT_CORE_CHAPTER;
    *out = { chapter, chapter, withTitle ? TextEncode(textId) : nullptr };
}

void SkGroupByCost (uint32_t skillId, uint32_t, bool withTitle, GmCtlSkListGroupOf * out) {
    const ConstSkillData & skill  = SkGroupSkill(skillId);
    const int              energy = *ConstSkillGetEnergy(skill.energyCost);
    uint32_t               key    = 0;
    CodedText              title  = nullptr;
    if (energy) {
        key = SKGROUP_ENERGY_BASE + (uint32_t) energy;
        if (withTitle)
            title = TextEncodeParams(SKGROUP_TEXT_ENERGY, { { TEXT_PARAM_NUMBER_FIRST, energy } });
    } else if (skill.adrenaline) {
        const uint32_t strikes = (skill.adrenaline + SKGROUP_ADRENALINE_STRIKE - 1) / SKGROUP_ADRENALINE_STRIKE;
        key                    = SKGROUP_ADRENALINE_BASE + strikes;
        if (withTitle)
            title = TextEncodeParams(SKGROUP_TEXT_ADRENALINE, { { TEXT_PARAM_NUMBER_FIRST, strikes } });
    } else if (withTitle) {
        title = TextEncode(SKGROUP_TEXT_NO_COST);
    }
    *out = { key, key, title };
}

void SkGroupByElite (uint32_t skillId, uint32_t, bool withTitle, GmCtlSkListGroupOf * out) {
    const uint32_t key = (SkGroupSkill(skillId).flags & SKILLFLAG_ELITE) ? 0 : 1;
    *out = { key, key, withTitle ? TextEncode(key ? SKGROUP_TEXT_NOT_ELITE : SKGROUP_TEXT_ELITE) : nullptr };
}

uint32_t SkGroupProfessionRelation (uint32_t profession, uint32_t agent) {
    if (!profession)
        return 0;
    if (!agent)
        return SKGROUP_RELATION_NO_AGENT;
    if (profession == ProfessionGetPrimary(agent))
        return 1;
    if (profession == ProfessionGetSecondary(agent))
        return 2;
    return 3;
}

void SkGroupByProfession (uint32_t skillId, uint32_t agent, bool withTitle, GmCtlSkListGroupOf * out) {
    const uint32_t profession = SkGroupSkill(skillId).profession;
    const uint32_t relation   = SkGroupProfessionRelation(profession, agent);
    CodedText      title      = nullptr;
    if (withTitle && relation == SKGROUP_RELATION_NO_AGENT) {
        const CodedText name = TextEncode(ConstCharGetProfessionTextId(profession));
        title                = TextEncodeParams(SKGROUP_TEXT_ANY_PROF, { { TEXT_PARAM_CODED_FIRST, name } });
    } else if (withTitle) {
        title = TextEncode(s_skGroupProfessionTexts[relation]);
    }
    *out = { profession, relation, title };
}

void SkGroupByRecharge (uint32_t skillId, uint32_t, bool withTitle, GmCtlSkListGroupOf * out) {
    const uint32_t recharge = SkGroupSkill(skillId).recharge;
    CodedText      title    = nullptr;
    if (withTitle && recharge == 0)
        title = TextEncode(SKGROUP_TEXT_NO_RECHARGE);
    else if (withTitle && recharge == SKGROUP_RECHARGE_NONE)
        title = TextEncode(SKGROUP_TEXT_RECHARGE_OFF);
    else if (withTitle)
        title = TextEncodeParams(SKGROUP_TEXT_RECHARGE, { { TEXT_PARAM_NUMBER_FIRST, recharge } });
    *out = { recharge, recharge, title };
}

// Type, sub-kind, a profession or weapon and a combo byte in one key; all
// type groups share sort key 0, so their titles order them.
uint32_t SkGroupTypeKey (const ConstSkillData & skill) {
    uint32_t type    = skill.type == SKGROUP_TYPE_SIGNET_ALT ? SKGROUP_TYPE_SHARED : skill.type;
    uint32_t combo   = 4;
    uint32_t subKind = 0;
    uint32_t base    = 11;
    if (skill.type == SKGROUP_TYPE_HEX) {
        subKind = (skill.flags >> SKGROUP_HEX_SUBKIND_BIT) & 1;
    } else if (skill.type == SKGROUP_TYPE_ATTACK) {
        subKind = skill.weaponReq;
        combo   = skill.comboState;
    } else if (skill.type == SKGROUP_TYPE_PROFESSIONAL) {
        base = skill.profession;
    }
    return type * 256 + base + subKind * 65536 + (combo << 28);
}

void SkGroupByType (uint32_t skillId, uint32_t, bool withTitle, GmCtlSkListGroupOf * out) {
    *out = { SkGroupTypeKey(SkGroupSkill(skillId)), 0, withTitle ? GmSkGetTypeText(skillId) : nullptr };
}

void SkGroupByActivation (uint32_t skillId, uint32_t, bool withTitle, GmCtlSkListGroupOf * out) {
    const float    seconds = SkGroupSkill(skillId).activation;
    const uint32_t millis  = seconds > 0 ? (uint32_t) lroundf(seconds * 1000) : 0;
    CodedText      title   = nullptr;
    if (withTitle && millis)
        title = TextEncodeParams(SKGROUP_TEXT_ACTIVATION, { { TEXT_PARAM_CODED_FIRST, GmSkFormatFraction(seconds) } });
    else if (withTitle)
        title = TextEncode(SKGROUP_TEXT_INSTANT);
    *out = { millis, millis, title };
}

const GmCtlSkListGroupingFunc s_skGroupings[] = {
    SkGroupByAttribute, SkGroupByChapter, SkGroupByCost,     SkGroupByElite,
    SkGroupByProfession, SkGroupByRecharge, SkGroupByType, SkGroupByActivation,
};
STATIC_ASSERT(arrsize(s_skGroupings) == SKILL_LIST_SORT_METHODS);

} // namespace

GmCtlSkListGroupingFunc GmCtlSkListGetGrouping (unsigned method) {
    ASSERT(method < arrsize(s_skGroupings));
    return s_skGroupings[method];
}
