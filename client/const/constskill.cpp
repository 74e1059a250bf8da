// The skill table, the energy scale and the skill-bar conflict rules.

#include "client/const/constskill.h"

#include "base/rtl/error.h"
#include "base/rtl/math.h"
#include "base/rtl/mem.h"

namespace {

#include "constskill_tables.inc"

STATIC_ASSERT(arrsize(s_skill) == SKILLS);

const int s_energyTable[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 25, 40, 60, 90, 135, 200, -1 };

constexpr unsigned ATTRIBUTE_LEVEL_TOP = 15;
constexpr unsigned LIMITED_PER_BAR     = 2;

bool IsOpposedTitlePair (unsigned a, unsigned b) {
    return (a == SKILL_TITLE_OPPOSED_A && b == SKILL_TITLE_OPPOSED_B)
        || (a == SKILL_TITLE_OPPOSED_B && b == SKILL_TITLE_OPPOSED_A);
}

} // namespace

const ConstSkillData * ConstSkillGetData (unsigned skillId) {
    unsigned index = skillId;
    ASSERT(index < arrsize(s_skill));
    return &s_skill[index];
}

bool ConstSkillIterate (unsigned * index, unsigned chapter, unsigned profession, unsigned * skillId) {
    ASSERT(index && skillId);
    while (*index + 1 < SKILLS) {
        const ConstSkillData & skill = s_skill[++*index];
        if (skill.usable && skill.chapter == chapter && skill.profession == profession) {
            *skillId = *index;
            return true;
        }
    }
    return false;
}

const int * ConstSkillGetEnergy (unsigned index) {
    ASSERT(index < arrsize(s_energyTable));
    return &s_energyTable[index];
}

int ConstSkillCalcAttributeValue (unsigned level, int value0, int value15) {
    // Single precision, ties to even: the server computes the same values.
    int step  = (value15 - value0) * (int) level;
    int value = value0 + MathRoundInt((float) step / (float) ATTRIBUTE_LEVEL_TOP);
    return value < 0 ? 0 : value;
}

uint8_t ConstSkillCalcHotkeyConflictMask (unsigned skillId, unsigned hotkey, const unsigned hotkeySkills[SKILL_HOTKEYS]) {
    ASSERT(hotkeySkills);
    const ConstSkillData * skill = ConstSkillGetData(skillId);
    uint8_t  mask    = 0;
    unsigned limited = 0;
    for (unsigned i = SKILL_HOTKEYS; i--;) {
        const ConstSkillData * other = ConstSkillGetData(hotkeySkills[i]);
        bool marked;
        if (other == skill && !(skill->flags & SKILLFLAG_REPEATABLE))
            marked = true;
        else if ((skill->flags & other->flags & SKILLFLAG_ELITE) && i != hotkey)
            marked = true;
        else if ((skill->flags & other->flags & SKILLFLAG_LIMITED) && i != hotkey)
            marked = ++limited > LIMITED_PER_BAR;
        else
            marked = IsOpposedTitlePair(skill->title, other->title);
        if (marked)
            mask |= (uint8_t) (1 << i);
    }
    return mask;
}

bool ConstSkillTypeKeepsMoving (unsigned type) {
    return type == 3 || type == 15 || type == 16 || type == 20;
}
