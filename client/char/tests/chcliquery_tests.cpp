#include "client/char/tests/charagenttest.h"

#include "client/char/chcliquery.h"
#include "client/const/constskill.h"
#include "client/mission/mscli_local.h"

#include <functional>
#include <vector>

namespace {

constexpr const char QUERY_SYNTH_ASSERT[] = "agent || (CharCliContextGet()->clientFlags & CHAR_CLIENT_FLAG_SYNTH)";

class CharQuery : public CharAgentTest {};

// Hot-key queries read another agent's bar: agent 0 is a caller error except
// in a synthetic instance, which has none.
TEST_F(CharQuery, HotKeyQueriesTakeAgentZeroOnlyInASyntheticInstance) {
    uint32_t skill = 7, copy = 7;
    EXPECT_ASSERT(CharCliGetHotkeySkill(0, 0, &skill, &copy), QUERY_SYNTH_ASSERT);
    EXPECT_ASSERT(CharCliGetHotkeyAdrenaline(0, 0), QUERY_SYNTH_ASSERT);
    EXPECT_ASSERT(CharCliGetHotkeyFlag(0, 0), QUERY_SYNTH_ASSERT);
    EXPECT_ASSERT(CharCliHotkeyIsPending(0, 0), QUERY_SYNTH_ASSERT);
    EXPECT_ASSERT(CharCliHotkeyIsActive(0, 0), QUERY_SYNTH_ASSERT);
    EXPECT_ASSERT(CharCliGetHotkeyRecharge(0, 0), QUERY_SYNTH_ASSERT);

    CharCliContextGet()->clientFlags |= CHAR_CLIENT_FLAG_SYNTH;
    CharCliGetHotkeySkill(0, 0, &skill, &copy);
    EXPECT_EQ(0u, skill + copy);
    EXPECT_EQ(0u, CharCliGetHotkeyAdrenaline(0, 0) + CharCliGetHotkeyFlag(0, 0) + CharCliGetHotkeyRecharge(0, 0));
    EXPECT_FALSE(CharCliHotkeyIsPending(0, 0) || CharCliHotkeyIsActive(0, 0));
}

TEST_F(CharQuery, FindSkillStopsAtEachUsableSkillOfTheChapterAndProfession) {
    // The pair of the first usable skill, and every skill that matches it.
    uint32_t first = 1;
    while (ConstSkillGetData(first)->usable != 1)
        ++first;
    const ConstSkillData & key = *ConstSkillGetData(first);
    std::vector<uint32_t> expected;
    for (uint32_t skill = 1; skill < SKILLS; ++skill) {
        const ConstSkillData & data = *ConstSkillGetData(skill);
        if (data.usable == 1 && data.chapter == key.chapter && data.profession == key.profession)
            expected.push_back(skill);
    }
    ASSERT_LT(1u, expected.size());

    std::vector<uint32_t> found;
    uint32_t index = 0, skill = 0;
    while (CharCliFindSkill(key.chapter, key.profession, &index, &skill)) {
        EXPECT_EQ(index, skill);
        found.push_back(skill);
    }
    EXPECT_EQ(expected, found);
    EXPECT_EQ(SKILLS, index);
    EXPECT_EQ(SKILLS, skill);
    EXPECT_EQ(0u, CharCliFindSkill(key.chapter, key.profession, &index, &skill));
}

TEST_F(CharQuery, StatsOneAndThreeCompare) {
    struct {
        uint32_t stat1;
        uint32_t stat3;
        uint32_t result;
    } const cases[] = { { 5, 5, 4 }, { 5, 6, 1 }, { 6, 5, 0 }, { 0, 0, 4 } };
    for (const auto & c : cases) {
        uint32_t stats[15] = {};
        stats[1] = c.stat1;
        stats[3] = c.stat3;
        std::vector<uintptr_t> words = { 232 };
        words.insert(words.end(), std::begin(stats), std::end(stats));
        ASSERT_TRUE(Receive(words));
        EXPECT_EQ(c.result, CharCliCompareStats1And3()) << c.stat1 << " " << c.stat3;
    }
}

TEST_F(CharQuery, CompositesOfAMonsterSkipTheMaskedOnes) {
    MonsterClass(4, 0);
    const uint32_t composites[4] = { 40, 41, 42, 43 };
    ASSERT_TRUE(Receive({ 86, 4, 4, (uintptr_t) composites }));
    CharCliChar * monster = MakeMonster(20, 4);
    monster->m_compositeMask = 0x2 | 0x8;
    std::vector<uint32_t> listed;
    unsigned iterator = 0;
    uint32_t id       = 0;
    while (CharCliCharacterEnumCompositeData(20, &iterator, &id))
        listed.push_back(id);
    EXPECT_EQ((std::vector<uint32_t>{ 40, 42 }), listed);

    // A player lists none.
    MakeControlled(21, 3);
    iterator = 0;
    EXPECT_EQ(0u, CharCliCharacterEnumCompositeData(21, &iterator, &id));
}

TEST_F(CharQuery, ControlledMovementStateReadsZerosWithoutACharacter) {
    MathVec2 direction = { 5.0f, 5.0f };
    CharCliGetControlledMoveDir(&direction);
    EXPECT_EQ(0.0f, direction.x);
    EXPECT_EQ(0.0f, direction.y);
    EXPECT_EQ(0u, CharCliControlledDirectionRecent());
    EXPECT_EQ(0u, CharCliControlledMoveSuspended());

    MissionCliGetContext()->playerId = 3;
    CharCliChar * own = MakeControlled(21, 3);
    own->m_moveDir = { 0.5f, -1.0f };
    own->m_flags |= CHAR_FLAG_SUSPENDED;
    AgentTestSetTime(10000);
    own->m_lastDirUpdateMs = 10000 - 2499;
    CharCliGetControlledMoveDir(&direction);
    EXPECT_EQ(0.5f, direction.x);
    EXPECT_EQ(-1.0f, direction.y);
    EXPECT_EQ(1u, CharCliControlledDirectionRecent());
    EXPECT_EQ(1u, CharCliControlledMoveSuspended());
    own->m_lastDirUpdateMs = 10000 - 2500;
    EXPECT_EQ(0u, CharCliControlledDirectionRecent());
}

TEST_F(CharQuery, EffectStateAndOwnNameOverrideReadTheServersValues) {
    EXPECT_EQ(nullptr, CharCliGetOwnNameOverride());
    ASSERT_TRUE(Receive({ 251, 7, 9 }));
    EXPECT_EQ(7u, CharCliGetEffectStateA());
    EXPECT_EQ(9u, CharCliGetEffectStateB());
    ASSERT_TRUE(Receive({ 174, (uintptr_t) L"Kestrel" }));
    ASSERT_NE(nullptr, CharCliGetOwnNameOverride());
    EXPECT_STREQ(L"Kestrel", CharCliGetOwnNameOverride());
}

} // namespace
