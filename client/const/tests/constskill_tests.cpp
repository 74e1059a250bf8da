#include "client/const/tests/ruletest.h"
#include "client/const/constchar.h"
#include "client/const/constskill.h"

#include <cstdint>

#include "base/rtl/mem.h"

namespace {

TEST(ConstSkill, AttributeScaleRoundsToNearestAndNeverFallsBelowZero) {
    struct ScaleCase {
        unsigned level;
        int      value0, value15, expected;
    };
    const ScaleCase cases[] = {
        { 8, 5, 20, 13 },     // 5 + 120 / 15
        { 1, 0, 1, 0 },       // 0.067
        { 0, 82, 172, 82 },
        { 15, 82, 172, 172 },
        { 20, 82, 172, 202 }, // beyond 15 extrapolates
        { 3, 0, 37, 7 },      // 7.4
        { 8, 0, 1, 1 },       // 0.533
        { 7, 0, 1, 0 },       // 0.467
        { 1, 10, 2, 9 },      // falling: 10 - 0.533
        { 1, 10, 3, 10 },     // 10 - 0.467
        { 5, 10, 1, 7 },
        { 14, 10, 0, 1 },
        { 15, 10, 0, 0 },
        { 16, 10, 0, 0 },     // would be -1: stops at 0
        { 20, 10, 0, 0 },
        { 15, 6, -9, 0 },
    };
    for (const ScaleCase & test : cases) {
        EXPECT_EQ(ConstSkillCalcAttributeValue(test.level, test.value0, test.value15), test.expected)
            << test.level << " " << test.value0 << " " << test.value15;
    }
}

TEST(ConstSkill, EnergyScale) {
    const int expected[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 25, 40, 60, 90, 135, 200, -1 };
    for (unsigned i = 0; i < arrsize(expected); ++i)
        EXPECT_EQ(*ConstSkillGetEnergy(i), expected[i]) << i;
}

TEST(ConstSkill, TellingRowsAndTheWholeTable) {
    const ConstSkillData * empty = ConstSkillGetData(0);
    EXPECT_EQ(empty->profession, 0u);
    EXPECT_EQ(empty->attribute, CHAR_ATTRIBS);
    EXPECT_EQ(empty->title, TITLES);
    EXPECT_EQ(empty->alternateSkill, SKILLS);
    for (unsigned effect : empty->effects)
        EXPECT_EQ(effect, SKILL_EFFECT_NONE);
    EXPECT_EQ(empty->nameTextId, 26312u);
    EXPECT_EQ(empty->conciseTextId, 60295u);
    EXPECT_EQ(empty->descTextId, 26313u);

    const ConstSkillData * first = ConstSkillGetData(1);
    EXPECT_EQ(first->profession, 1u);
    EXPECT_EQ(first->attribute, 21u);
    EXPECT_EQ(first->type, 7u);
    EXPECT_EQ(first->flags, 0x80u);
    EXPECT_EQ(first->usable, 1u);
    EXPECT_EQ(first->activation, 2.0f);
    EXPECT_EQ(first->aftercast, 0.75f);
    EXPECT_EQ(first->recharge, 4u);
    EXPECT_EQ(first->param1Min, 82u);
    EXPECT_EQ(first->param1Max, 172u);

    // Every row is its own id and keeps its columns within their ranges.
    for (unsigned id = 0; id < SKILLS; ++id) {
        const ConstSkillData * skill = ConstSkillGetData(id);
        ASSERT_EQ(skill->id, id);
        EXPECT_LT(skill->profession, CHAR_PROFESSIONS) << id;
        EXPECT_LE(skill->attribute, CHAR_ATTRIBS) << id;
        EXPECT_LE(skill->title, TITLES) << id;
        EXPECT_LT(skill->energyCost, 19u) << id;
        EXPECT_LE(skill->alternateSkill, SKILLS) << id;
        if (skill->attribute != CHAR_ATTRIBS && skill->profession) {
            EXPECT_EQ(ConstAttribGetProfession(skill->attribute), skill->profession) << id;
        }
    }
}

TEST(ConstSkill, KeepsMovingOnlyForFourTypes) {
    for (unsigned type = 0; type < 30; ++type) {
        bool expected = type == 3 || type == 15 || type == 16 || type == 20;
        EXPECT_EQ(ConstSkillTypeKeepsMoving(type), expected) << type;
    }
}

// Test rows of the synthetic table: 3 to 8 limited, 9 to 11 elite, 12
// repeatable, 13 and 14 of the opposed titles, 2 plain.
constexpr unsigned PLAIN = 2, ELITE_A = 9, ELITE_B = 10, REPEATABLE = 12, TITLE_5 = 13, TITLE_6 = 14;
constexpr unsigned LIMITED[] = { 3, 4, 5, 6, 7, 8 };
constexpr unsigned EMPTY = 0;

TEST(ConstSkill, TestRowsCarryTheFlagsTheConflictCasesNeed) {
    for (unsigned id : LIMITED)
        EXPECT_TRUE(ConstSkillGetData(id)->flags & SKILLFLAG_LIMITED) << id;
    EXPECT_TRUE(ConstSkillGetData(ELITE_A)->flags & SKILLFLAG_ELITE);
    EXPECT_TRUE(ConstSkillGetData(ELITE_B)->flags & SKILLFLAG_ELITE);
    EXPECT_TRUE(ConstSkillGetData(REPEATABLE)->flags & SKILLFLAG_REPEATABLE);
    EXPECT_EQ(ConstSkillGetData(TITLE_5)->title, 5u);
    EXPECT_EQ(ConstSkillGetData(TITLE_6)->title, 6u);
    EXPECT_EQ(ConstSkillGetData(PLAIN)->flags, 0u);
}

TEST(ConstSkill, HotkeyConflicts) {
    struct ConflictCase {
        const char * name;
        unsigned     skill;
        unsigned     hotkey;
        unsigned     bar[SKILL_HOTKEYS];
        uint8_t      expected;
    };
    const ConflictCase cases[] = {
        // Limited skills met from hot key 7 down: the third and later conflict.
        { "limited at 7, others at 6 4 2 0", LIMITED[0], 7,
          { LIMITED[4], EMPTY, LIMITED[3], EMPTY, LIMITED[2], EMPTY, LIMITED[1], EMPTY }, 0x05 },
        { "limited at 7 itself not counted", LIMITED[0], 7,
          { EMPTY, EMPTY, EMPTY, EMPTY, LIMITED[2], EMPTY, LIMITED[1], LIMITED[5] }, 0x00 },
        { "two other limited skills are allowed", LIMITED[0], 0,
          { EMPTY, LIMITED[1], LIMITED[2], EMPTY, EMPTY, EMPTY, EMPTY, EMPTY }, 0x00 },
        { "a duplicate is not counted as limited", LIMITED[0], 7,
          { LIMITED[3], LIMITED[2], LIMITED[1], EMPTY, EMPTY, EMPTY, LIMITED[0], EMPTY }, 0x41 },
        { "elite against elite elsewhere", ELITE_A, 2,
          { ELITE_B, EMPTY, ELITE_B, EMPTY, PLAIN, EMPTY, EMPTY, ELITE_A }, 0x81 },
        { "elite at its own slot is not marked", ELITE_A, 3,
          { EMPTY, EMPTY, EMPTY, ELITE_B, EMPTY, EMPTY, EMPTY, EMPTY }, 0x00 },
        { "duplicate marked, at its own slot too", PLAIN, 4,
          { EMPTY, PLAIN, EMPTY, EMPTY, PLAIN, EMPTY, EMPTY, EMPTY }, 0x12 },
        { "repeatable skill stands twice", REPEATABLE, 4,
          { EMPTY, REPEATABLE, EMPTY, EMPTY, REPEATABLE, EMPTY, EMPTY, EMPTY }, 0x00 },
        { "opposed titles, at its own slot too", TITLE_5, 5,
          { TITLE_6, TITLE_5, EMPTY, EMPTY, EMPTY, TITLE_6, EMPTY, EMPTY }, 0x23 },
        { "opposed titles the other way", TITLE_6, 0,
          { EMPTY, EMPTY, EMPTY, TITLE_5, EMPTY, EMPTY, EMPTY, EMPTY }, 0x08 },
        { "a plain bar", PLAIN, 0,
          { EMPTY, ELITE_A, LIMITED[0], LIMITED[1], LIMITED[2], TITLE_5, TITLE_6, REPEATABLE }, 0x00 },
    };
    for (const ConflictCase & test : cases)
        EXPECT_EQ(ConstSkillCalcHotkeyConflictMask(test.skill, test.hotkey, test.bar), test.expected) << test.name;
}

TEST(ConstSkillDeathTest, NoSkillIsNotARow) {
    EXPECT_ASSERT(ConstSkillGetData(SKILLS), "index < arrsize(s_skill)");
    EXPECT_ASSERT(ConstSkillGetEnergy(19), "index < arrsize(s_energyTable)");
}

} // namespace
