#pragma once
// The skill pages of the vendor window: the trainer, who sells skills for
// gold and a skill point, and the unlock-skill vendor, who unlocks them for
// the account. Both list skills in the game's skill list and take skill ids
// from the server only below SKILLS.

#include "engine/frame/frame.h"
#include "engine/text/text.h"

#include <cstdint>

// ---- Skill trainer ------------------------------------------------------------

enum : FrameChildCode {
    VN_LEARN_CHILD_ACCEPT  = 0,
    VN_LEARN_CHILD_CANCEL  = 1,
    VN_LEARN_CHILD_MSG_BOX = 2,
    VN_LEARN_CHILD_LIST    = 3,
    VN_LEARN_CHILD_COST    = 4,
};

// The flags of a trainer's list entry: bit 0 (owned) cannot be bought.
enum : uint32_t {
    VN_LEARN_ENTRY_OWNED   = 3,
    VN_LEARN_ENTRY_OFFERED = 4,  // the offer's own flag
};

// Character stats of the skill points.
constexpr unsigned VN_STAT_SKILL_POINTS        = 13;  // available
constexpr unsigned VN_STAT_SKILL_POINTS_EARNED = 14;

// Appends the cost (points, when not 0, then the gold) to a coded text,
// the parts that cannot be paid in the warning colour when warn is set;
// whether both can be paid.
bool VnBuildCostText (TArray<wchar_t> * buffer, uint32_t price, uint32_t points, bool warn);

// ---- Unlock skill -------------------------------------------------------------

enum : FrameChildCode {
    VN_USKILL_CHILD_SUMMARY    = 0,
    VN_USKILL_CHILD_UNLOCK     = 1,
    VN_USKILL_CHILD_EXIT       = 2,
    VN_USKILL_CHILD_MSG_BOX    = 3,
    VN_USKILL_CHILD_LIST       = 4,
    VN_USKILL_CHILD_POINTS     = 5,
    VN_USKILL_CHILD_PRICE      = 6,
    VN_USKILL_CHILD_INTRO      = 7,
    VN_USKILL_CHILD_PROF_FIRST = 8,  // 8 to 17: the profession buttons
    VN_USKILL_CHILD_PROF_LAST  = 17,
};

// The flags of an unlock-skill list entry.
enum : uint32_t {
    VN_USKILL_ENTRY_UNLOCKABLE = 0,
    VN_USKILL_ENTRY_OWNED      = 5,
};

constexpr uint32_t VN_USKILL_PRICE       = 1000;
constexpr uint32_t VN_USKILL_PRICE_ELITE = 3000;

// ---- Both -----------------------------------------------------------------------

// The version of a skill that lists show: its linked skill when it has one
// and is not itself the variant. The request goes out for the other
// direction: a variant's linked skill.
uint32_t VnSkillDisplayId (uint32_t skill);
uint32_t VnSkillRequestId (uint32_t skill);
// A skill id from the server: false (logged) for one outside the table.
bool VnSkillValid (uint32_t skill, const char what[]);
