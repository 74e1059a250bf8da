#pragma once
// The deck builder's choices: which secondary professions the drop list
// offers and which skills the skill list shows for an agent.

#include "base/rtl/array.h"
#include "client/const/constchar.h"
#include "client/const/constskill.h"

#include <cstdint>

constexpr uint32_t DECK_PROFESSIONS_ALL = (1u << CHAR_PROFESSIONS) - 1;
// A sealed pool this large always keeps to the character's professions.
constexpr unsigned DECK_SEALED_FILTER_POOL = 1001;

// The agent's professions, each below CHAR_PROFESSIONS; a secondary equal
// to the primary is logged and taken as none.
void DeckBuilderGetProfessions (uint32_t agent, unsigned * primary, unsigned * secondary);

// Fills values with the professions the drop list offers (0 standing for
// the primary alone) and returns how many: the secondary always, else every
// profession of available but none and the primary.
unsigned DeckBuilderListProfessions (unsigned primary, unsigned secondary, uint32_t available,
                                     unsigned values[CHAR_PROFESSIONS]);

// Whether a sealed pool's skill is shown: without show-all, or with a pool
// of DECK_SEALED_FILTER_POOL or more, only common skills, the primary's and
// the secondary's non-elite ones.
bool DeckBuilderSealedSkillShown (const ConstSkillData & skill, unsigned primary, unsigned secondary, bool filter);
// Appends the shown skills of a sealed pool; show-all lifts the filter for
// pools below DECK_SEALED_FILTER_POOL.
void DeckBuilderFilterPool (const TArray<unsigned> & pool, unsigned primary, unsigned secondary, bool showAll,
                            bool alternates, TArray<unsigned> * out);
// Whether an account-unlocked skill may be listed for a hero.
bool DeckBuilderHeroSkillShown (const ConstSkillData & skill, unsigned primary, unsigned secondary);
// The skill listed for a skill id: its alternate version in maps that use
// alternates.
unsigned DeckBuilderListedSkill (unsigned skill, bool alternates);
// Maps with map flag 0x40000 or of type 4 list skills' alternate versions.
bool     DeckBuilderUsesAlternates ();

struct DeckSealedSettings {
    uint32_t seed;
    uint32_t count;
    uint32_t flags[5];
    uint32_t showAll;
};

// The skills the list shows for the agent (the controlled character or a
// hero), one entry per copy; chapter-5 maps list the agent's bar.
void DeckBuilderCollectSkills (uint32_t agent, const DeckSealedSettings & sealed, TArray<unsigned> * out);
