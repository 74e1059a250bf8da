// Which professions and skills the deck builder offers.

#include "client/ui/game/attrib/deckbuilder.h"

#include "base/rtl/log.h"
#include "client/account/acctcli.h"
#include "client/char/charcli.h"
#include "client/char/chcliquery.h"
#include "client/char/chcliquerysub.h"
#include "client/const/constsealeddeck.h"
#include "client/mission/mscli.h"
#include "client/ui/controls/uictlinstance.h"

namespace {

constexpr uint32_t DECK_MAP_FLAG_ALTERNATES  = 0x40000;
constexpr unsigned DECK_MAP_TYPE_ALTERNATES  = 4;
constexpr uint32_t DECK_HERO_BARRED_FLAGS    = 0x80000 | 0x2000000;

bool DeckOwnProfession (const ConstSkillData & skill, unsigned primary, unsigned secondary) {
    return skill.profession == CHAR_PROFESSION_NONE || skill.profession == primary || skill.profession == secondary;
}

void DeckAddSkill (unsigned skill, bool alternates, TArray<unsigned> * out) {
    out->Add(DeckBuilderListedSkill(skill, alternates));
}

} // namespace

bool DeckBuilderUsesAlternates () {
    return (MissionCliGetMissionFlags() & DECK_MAP_FLAG_ALTERNATES) ||
           MissionCliGetMissionType() == DECK_MAP_TYPE_ALTERNATES;
}

void DeckBuilderGetProfessions (uint32_t agent, unsigned * primary, unsigned * secondary) {
    *primary   = CharCliAgentGetPrimaryProfession(agent);
    *secondary = CharCliAgentGetSecondaryProfession(agent);
    if (*primary >= CHAR_PROFESSIONS)
        *primary = CHAR_PROFESSION_NONE;
    if (*secondary >= CHAR_PROFESSIONS)
        *secondary = CHAR_PROFESSION_NONE;
    else if (*secondary != CHAR_PROFESSION_NONE && *secondary == *primary) {
        // Server data: shown as no secondary rather than the primary twice.
        LogPrintf(LOG_ERROR, "Agent %u has the secondary profession %u of its primary", agent, *secondary);
        *secondary = CHAR_PROFESSION_NONE;
    }
}

unsigned DeckBuilderListProfessions (unsigned primary, unsigned secondary, uint32_t available,
                                     unsigned values[CHAR_PROFESSIONS]) {
    unsigned count = 0;
    for (unsigned p = 0; p < CHAR_PROFESSIONS; ++p)
        if (p == secondary || (p != CHAR_PROFESSION_NONE && p != primary && (available >> p & 1)))
            values[count++] = p;
    return count;
}

bool DeckBuilderSealedSkillShown (const ConstSkillData & skill, unsigned primary, unsigned secondary, bool filter) {
    if (!filter || skill.profession == CHAR_PROFESSION_NONE || skill.profession == primary)
        return true;
    return skill.profession == secondary && !(skill.flags & SKILLFLAG_ELITE);
}

bool DeckBuilderHeroSkillShown (const ConstSkillData & skill, unsigned primary, unsigned secondary) {
    return DeckOwnProfession(skill, primary, secondary) && skill.title == TITLES &&
           !(skill.flags & DECK_HERO_BARRED_FLAGS);
}

unsigned DeckBuilderListedSkill (unsigned skill, bool alternates) {
    const ConstSkillData * data = ConstSkillGetData(skill);
    if (alternates && data->alternateSkill != SKILLS && !(data->flags & SKILLFLAG_ALTERNATE))
        return data->alternateSkill;
    return skill;
}

void DeckBuilderFilterPool (const TArray<unsigned> & pool, unsigned primary, unsigned secondary, bool showAll,
                            bool alternates, TArray<unsigned> * out) {
    const bool filter = !showAll || pool.Count() >= DECK_SEALED_FILTER_POOL;
    for (unsigned skill : pool)
        if (skill && skill < SKILLS && DeckBuilderSealedSkillShown(*ConstSkillGetData(skill), primary, secondary, filter))
            DeckAddSkill(skill, alternates, out);
}

void DeckBuilderCollectSkills (uint32_t agent, const DeckSealedSettings & sealed, TArray<unsigned> * out) {
    if (!agent)
        return;
    const bool alternates = DeckBuilderUsesAlternates();
    if (MissionCliIsChapter5Mission()) {
        for (unsigned key = 0; key < SKILL_HOTKEYS; ++key) {
            uint32_t skill = 0;
            uint32_t copy  = 0;
            CharCliGetHotkeySkill(agent, key, &skill, &copy);
            if (skill && skill < SKILLS)
                DeckAddSkill(skill, alternates, out);
        }
        return;
    }
    unsigned primary   = 0;
    unsigned secondary = 0;
    DeckBuilderGetProfessions(agent, &primary, &secondary);
    if (agent == CharCliAgentGetControlled()) {
        if (sealed.seed) {
            TArray<unsigned> pool;
            ConstSealedDeckBuild(&pool, sealed.seed, sealed.count, CHAR_PROFESSION_ALL, false);
            DeckBuilderFilterPool(pool, primary, secondary, sealed.showAll != 0, alternates, out);
            return;
        }
        uint32_t iterator = 0;
        uint32_t skill    = 0;
        uint32_t copies   = 0;
        while (CharCliEnumSkillInventory(&iterator, &skill, &copies))
            for (uint32_t copy = 0; copy < copies && skill < SKILLS; ++copy)
                DeckAddSkill(skill, alternates, out);
        return;
    }
    UI_ASSERT_NAMED(CharCliGetHero(agent), "agent is a hero");
    const BitArray * unlocked = nullptr;
    AccountCliGetSkillUnlockBits(&unlocked);
    UI_ASSERT_NAMED(unlocked, "unlockedSkills");
    for (int skill = unlocked->FindSet(0); skill >= 0 && (unsigned) skill < SKILLS; skill = unlocked->FindSet(skill + 1))
        if (DeckBuilderHeroSkillShown(*ConstSkillGetData(skill), primary, secondary))
            DeckAddSkill(skill, alternates, out);
}
