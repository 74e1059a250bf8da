#pragma once
// Skill helpers shared by the game windows: a skill's texts with their
// numbers, an agent's rank in what governs a skill, whether the current map
// allows a skill and the use of a skill-bar hot key. Stateless. Texts live in
// the thread's text buffers: a caller that keeps one copies it.

#include <cstdint>

#include "engine/text/text.h"

// Preference flag: concise descriptions, whose type lines tell the touch and
// half-range variants.
constexpr unsigned GM_SK_PREF_FLAG_CONCISE = 50;

// Rank span low..high (at most 15); alt: the concise description.
CodedText GmSkBuildDescription (unsigned skillId, unsigned low, unsigned high, bool alt);
// value >= 0, in whole units and quarter glyphs.
CodedText GmSkFormatFraction (float value);
constexpr unsigned GM_SK_RANK_MAX = 15;

// 0 to GM_SK_RANK_MAX.
unsigned  GmSkGetAgentSkillRank (unsigned skillId, unsigned agentId);
// The empty text for a skill that no attribute governs.
CodedText GmSkGetAttributeName (unsigned skillId);
// Over every rank the governing attribute (0 to 12) or title (0 to 15) has.
CodedText GmSkGetDescription (unsigned skillId);
// The same with the concise form chosen by the caller instead of the preference.
CodedText GmSkGetDescriptionAllRanks (unsigned skillId, bool alt);
CodedText GmSkGetDescriptionAtRank (unsigned skillId, unsigned rank);
// The activation time, in seconds.
float     GmSkGetRecordFloat (unsigned skillId);
CodedText GmSkGetTypeText (unsigned skillId);
// 1 when the skill has no type line, 3 when its type has no text.
unsigned  GmSkGetTypeTextId (unsigned skillId, bool shortForm);
bool      GmSkIsUsableInMap (unsigned skillId);
// agentId: the controlled agent; hotkeyIndex < CHAR_SKILL_HOTKEYS. 0 when the hot key
// holds no skill, else the use request's answer.
uint32_t  GmSkUseHotkey (unsigned agentId, unsigned hotkeyIndex);
