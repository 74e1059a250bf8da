#pragma once
// Character rules shared by the character client and the UI: the packed
// appearance dword, attribute-point steps, the skill-point experience curve,
// trainer prices, and the character summary blob of the character list.

#include <cstdint>

#include "base/rtl/array.h"

enum {
    CHAR_APPEARANCE_HEAD,        // first composite part choice
    CHAR_APPEARANCE_HAIR_COLOR,
    CHAR_APPEARANCE_FACE,        // second composite part choice
    CHAR_APPEARANCE_PROFESSION,
    CHAR_APPEARANCE_RACE,
    CHAR_APPEARANCE_HEIGHT,      // signed -8..7 in four bits; the caller re-signs it
    CHAR_APPEARANCE_SEX,
    CHAR_APPEARANCE_SKIN_COLOR,
    CHAR_APPEARANCE_SLOTS
};

uint32_t CharDataAppearanceSlotPack (unsigned slot, uint32_t value);
uint32_t CharDataAppearanceSlotUnpack (unsigned slot, uint32_t dword);

// level <= 12. Points of the step that reached level (0 for level 0), and of
// the next step (-1 at the top).
int CharDataAttribGetPoints (unsigned level);
int CharDataAttribGetNextPoints (unsigned level);

unsigned CharDataExperienceGetSkillRequirement (unsigned skills);
// The experience of the skill point reached and of the next one.
void     CharDataExperienceGetSkillRange (unsigned experience, unsigned * reached, unsigned * next);

unsigned CharDataSkillTrainerPrice (unsigned n);

constexpr unsigned CHAR_SUMMARY_WORDS   = 28;
constexpr unsigned CHAR_SUMMARY_ENTRIES = 5;
constexpr unsigned CHAR_SUMMARY_VERSION = 6;

struct CharSummary {
    uint32_t word[CHAR_SUMMARY_WORDS];
};

// Blobs come from the server: false for a blob that is too short, too new or
// too old to convert, leaving the summary zeroed. *converted is set when the
// blob was of an older version.
bool CharSummaryDecode (unsigned bytes, const void * blob, CharSummary * summary, bool * converted);
// Replaces the array with a current-version blob of 37 + 5 n bytes (n = word 6, at most 5).
void CharSummaryEncode (const CharSummary & summary, TArray<uint8_t> * blob);

inline bool MissionCliCharSummaryDecode (unsigned bytes, const void * blob, CharSummary * summary, bool * converted) {
    return CharSummaryDecode(bytes, blob, summary, converted);
}
inline void MissionCliCharSummaryEncode (const CharSummary & summary, TArray<uint8_t> * blob) {
    CharSummaryEncode(summary, blob);
}
