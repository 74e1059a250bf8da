#pragma once
// Which groups of the skill lists are expanded, remembered for the controlled
// character and each of the account's heroes, per list kind and sort method.
// One context serves the whole client and outlives the lists, so a list made
// later opens with the states the player left. Every change is broadcast as
// UI_MSG_SKILL_LIST_GROUP_STATE_CHANGED so that open lists follow it.
// Interactive thread only.

#include <cstdint>

// List kinds: 0 skill capture window, 1 deck builder, 2 skill tome, 3 skill
// learning vendor, 4 skill unlock vendor; the count stands for "none".
constexpr unsigned GM_CTL_SKILL_LIST_PREF_TYPES     = 5;
constexpr unsigned GM_CTL_SKILL_LIST_PREF_DECK      = 1;
constexpr unsigned SKILL_LIST_SORT_METHODS          = 8;
constexpr unsigned SKILL_LIST_SORT_ATTRIBUTE        = 0;

enum : unsigned {
    UI_MSG_SKILL_LIST_GROUP_STATE_CHANGED = 0x100001b3,  // UiMsgSkillListGroupStateChanged
};

struct UiMsgSkillListGroupStateChanged {
    uint32_t agent;
    uint32_t prefType;
    uint32_t sortMethod;
    uint32_t groupKey;
    uint32_t state;  // 1 expanded, 0 collapsed
};

struct SkillListUser;

class SkillListContext {
public:
    // The controlled character, then one per hero index (0 to 37).
    static constexpr unsigned SKILL_LIST_USERS = 39;

    // 1 expanded, 0 collapsed. Agent 0 or pref type GM_CTL_SKILL_LIST_PREF_TYPES
    // is always expanded; any other agent must be the controlled character or
    // a hero.
    static uint32_t GetState (uint32_t agent, unsigned prefType, unsigned sortMethod, uint32_t groupKey);
    // The player's click on a group header; the agent as for GetState.
    static void     ToggleState (uint32_t agent, unsigned prefType, unsigned sortMethod, uint32_t groupKey);
    // Creates no record for a state equal to the default; broadcasts only a
    // change.
    static void     SetState (SkillListUser & user, unsigned prefType, unsigned sortMethod, uint32_t groupKey,
                              uint32_t state, uint32_t agent);
};

// The game screen's calls: an attribute of an agent changed (other agents
// than the controlled character and the heroes are ignored); a map was
// entered; a hero joined a party (the record of UI_MSG_PARTY_HERO_ADDED);
// its context was reset.
void SkillListContextUpdateAttribute (uint32_t agent, unsigned attrib);
void SkillListContextRebuild ();
void SkillListContextAddHero (const void * partyHeroMsg);
void SkillListContextClear ();
