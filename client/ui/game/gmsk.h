#pragma once
// Skill helpers shared by the game windows: a skill's texts and numbers from
// the skill table. Stand-in until the skill helpers are built: the texts
// carry no numbers, ranks are 0 and every skill is usable.

#include <cstdint>

#include "engine/text/text.h"

// Preference flag: concise descriptions.
constexpr unsigned GM_SK_PREF_FLAG_CONCISE = 50;

// value >= 0, in quarters with a fraction glyph.
CodedText GmSkFormatFraction (float value);
constexpr unsigned GM_SK_RANK_MAX = 15;

// 0 to GM_SK_RANK_MAX.
unsigned  GmSkGetAgentSkillRank (unsigned skillId, unsigned agent);
// Null for a skill that no attribute governs.
CodedText GmSkGetAttributeName (unsigned skillId);
CodedText GmSkGetDescription (unsigned skillId);
CodedText GmSkGetDescriptionAtRank (unsigned skillId, unsigned rank);
// The activation time, in seconds.
float     GmSkGetRecordFloat (unsigned skillId);
CodedText GmSkGetTypeText (unsigned skillId);
bool      GmSkIsUsableInMap (unsigned skillId);
