#include "client/char/tests/charagenttest.h"

#include "client/char/charpool.h"
#include "client/present/tests/avqueuetest.h"

#include <bit>
#include <cmath>
#include <limits>

namespace {

class CharEvent : public CharAgentTest {
protected:
    static uintptr_t F (float value) { return std::bit_cast<uint32_t>(value); }
    static const CharCliAgentPools & Pools (unsigned agent) {
        const CharCliAgentPools * pools = CharCliAgentPoolsFind(&CharCliContextGet()->agentState, agent);
        EXPECT_TRUE(pools);
        static const CharCliAgentPools none;
        return pools ? *pools : none;
    }
    // Pools 0 and 1 of the agent at value of maximum.
    void Hold (unsigned agent, unsigned value, unsigned maximum) {
        ASSERT_TRUE(Receive({ 158, 41, agent, maximum }));
        ASSERT_TRUE(Receive({ 161, 33, agent, F((float) value / (float) maximum) }));
    }
};

TEST_F(CharEvent, MaximumGrowthRaisesTheValueOnlyOfTheLiving) {
    Hold(70, 300, 400);
    ASSERT_TRUE(Receive({ 158, 41, 70, 500 }));
    EXPECT_FLOAT_EQ(400.0f, Pools(70).pool[0].value);
    EXPECT_FLOAT_EQ(500.0f, Pools(70).pool[0].maximum);
    EXPECT_FLOAT_EQ(500.0f, Pools(70).pool[1].maximum);

    Hold(71, 300, 400);
    Status(71, 0x10);  // dead: every pool empties and stops
    for (const CharPool & pool : Pools(71).pool) {
        EXPECT_EQ(0.0f, pool.value);
        EXPECT_EQ(0.0f, pool.rate);
    }
    ASSERT_TRUE(Receive({ 158, 41, 71, 500 }));
    EXPECT_EQ(0.0f, Pools(71).pool[0].value);
    EXPECT_FLOAT_EQ(500.0f, Pools(71).pool[0].maximum);
}

TEST_F(CharEvent, PoolsRunOnTheAgentClockAcrossItsWrap) {
    AgentTestSetTime(0xFFFFFF00);
    Hold(70, 100, 400);
    ASSERT_TRUE(Receive({ 161, 43, 70, F(0.25f) }));  // 100 per second
    AgentTestSetTime(0x00000100);  // 512 ms later
    EXPECT_NEAR(151.2f, CharPoolGetAt(Pools(70).pool[0], AgentGetSyncTimeMs()), 0.01f);
    // A drain stops at the floor, not below.
    ASSERT_TRUE(Receive({ 161, 43, 70, F(-1.0f) }));
    AgentTestAdvance(10000);
    EXPECT_EQ(0.0f, CharPoolGetAt(Pools(70).pool[0], AgentGetSyncTimeMs()));
    // So does a loss larger than the pool.
    ASSERT_TRUE(Receive({ 161, 34, 70, F(0.5f) }));
    ASSERT_TRUE(Receive({ 162, 16, 70, 71, F(-2.0f) }));
    EXPECT_EQ(0.0f, Pools(70).pool[2].value);
}

TEST_F(CharEvent, PendingActionsGoToTheNextActionAndClear) {
    AvCreateCharView(70, 0);
    ASSERT_TRUE(Receive({ 158, 23, 70, 5 }));
    ASSERT_TRUE(Receive({ 158, 24, 70, 6 }));
    ASSERT_TRUE(Receive({ 158, 22, 70, 9 }));
    ASSERT_TRUE(Receive({ 158, 22, 70, 10 }));
    ASSERT_TRUE(Receive({ 158, 25, 70, 7 }));
    ASSERT_TRUE(Receive({ 158, 27, 70, 8 }));
    ASSERT_TRUE(Receive({ 158, 22, 70, 11 }));  // p4 before p2
    ASSERT_TRUE(Receive({ 158, 23, 70, 1 }));
    ASSERT_TRUE(Receive({ 158, 28, 70, 12 }));
    EXPECT_EQ((std::vector<std::string>{ "70: action 5 (9, 6, 5)", "70: action 5 (10)", "70: action 8 (11, 8)",
                                         "70: action 5 (12, 0, 17)" }),
              AvQueueTake());
    for (uint32_t value : CharCliContextGet()->pendingAction)
        EXPECT_EQ(0u, value);
    AvDestroyView(70);
}

// The pending source is the skill shown with the blow; damage kinds 16 to 18
// are the damage's flags.
TEST_F(CharEvent, PendingSourceIsHandedOnOnce) {
    AvCreateCharView(70, 0);
    ASSERT_TRUE(Receive({ 158, 10, 70, 44 }));
    ASSERT_TRUE(Receive({ 162, 55, 70, 71, F(0.25f) }));
    ASSERT_TRUE(Receive({ 162, 55, 70, 71, F(0.25f) }));
    ASSERT_TRUE(Receive({ 158, 10, 70, 45 }));
    ASSERT_TRUE(Receive({ 162, 18, 70, 71, F(-0.5f) }));
    const std::string quarter = AvQueueWord(0.25f), half = AvQueueWord(-0.5f);
    EXPECT_EQ((std::vector<std::string>{ "70: effect 11 (71, 1, " + quarter + ", 44)",
                                         "70: effect 11 (71, 1, " + quarter + ")",
                                         "70: effect 2 (71, " + half + ", " + half + ", 45, 2)" }),
              AvQueueTake());
    AvDestroyView(70);
}

TEST_F(CharEvent, SyntheticClientsChangeStateWithoutPresentation) {
    ASSERT_TRUE(Receive({ 90, CHAR_CLIENT_FLAG_SYNTH }));
    AvCreateCharView(70, 0);
    ASSERT_TRUE(Receive({ 158, 10, 70, 44 }));
    ASSERT_TRUE(Receive({ 158, 36, 70, 33 }));
    ASSERT_TRUE(Receive({ 158, 41, 70, 250 }));
    ASSERT_TRUE(Receive({ 161, 16, 70, F(0.5f) }));
    EXPECT_TRUE(StandInTake().empty());
    EXPECT_TRUE(AvQueueTake().empty());
    AvDestroyView(70);
    EXPECT_EQ(44u, CharCliContextGet()->agentState.pendingSource);
    const CharCliAgentRecord * record = CharCliAgentFind(&CharCliContextGet()->agentState, 70);
    EXPECT_TRUE(!record || record->level == 0);
    EXPECT_FLOAT_EQ(250.0f, Pools(70).pool[0].maximum);
}

TEST_F(CharEvent, EquipmentEventsWriteTheAgentRecord) {
    ASSERT_TRUE(Receive({ 159, 14, 70, 4, 0x00020101 }));
    ASSERT_TRUE(Receive({ 159, 15, 70, 2, 7 }));
    ASSERT_TRUE(Receive({ 158, 0, 70, 0xABCD }));
    EXPECT_EQ(0x00020101u, CharCliAgentGetEquipmentItem(70, 4));
    EXPECT_EQ(7u, CharCliAgentGetEquipmentColor(70, 2));
    EXPECT_EQ(0xABCDu, CharCliAgentGetPlayerAppearance(70));
    EXPECT_ASSERT(CharCliAgentGetEquipmentItem(70, 5), "id < 5");
}

TEST_F(CharEvent, AgentEventsTurnTheCharacterTowardItsSource) {
    MonsterClass(1, 0);
    MonsterClass(2, 0x1000);  // may not turn
    MakeMonster(30, 1);
    MakeMonster(31, 1);
    MakeMonster(32, 2);
    AgentTestPlace(31, { 0.0f, 5.0f, 0, 0 }, { 1.0f, 0.0f }, { 0.0f, 0.0f });
    StandInLogClear();
    ASSERT_TRUE(Receive({ 159, 4, 30, 31, 0 }));
    ASSERT_TRUE(Receive({ 159, 4, 32, 31, 0 }));
    ASSERT_TRUE(Receive({ 159, 50, 30, 99, 3 }));  // no such source
    EXPECT_EQ((std::vector<std::string>{ "30: action 3 (31)", "30: action 21 (99, 0, 3)", "32: action 3 (31)" }),
              AvQueueTake());
    EXPECT_FLOAT_EQ(std::atan2(5.0f, 0.0f), AgentGetClientTwin(30).m_targetAngle);
    EXPECT_FLOAT_EQ(CHAR_TURN_RATE, AgentGetClientTwin(30).m_rotationRate);
    EXPECT_FALSE(AgentGetClientTwin(32).IsRotating());
}

// Each breaks an invariant of the pools or the agent record: the connection
// ends before anything is written.
struct CharEventFault {
    const char *           name;
    std::vector<uintptr_t> words;
};

uintptr_t CharEventBits (float value) {
    return std::bit_cast<uint32_t>(value);
}

const CharEventFault s_charEventFaults[] = {
    { "EquipmentSource5", { 159, 14, 70, 5, 1 } },
    { "ColourSource9", { 159, 15, 70, 9, 1 } },
    { "Maximum0", { 158, 41, 70, 0 } },
    { "ThirdMaximum0", { 158, 42, 70, 0 } },
    { "FractionAbove1", { 161, 33, 70, CharEventBits(1.5f) } },
    { "FractionBelow0", { 161, 34, 70, CharEventBits(-0.1f) } },
    { "FractionNotANumber", { 161, 33, 70, CharEventBits(std::numeric_limits<float>::quiet_NaN()) } },
    { "FractionInfinite", { 162, 34, 70, 71, CharEventBits(std::numeric_limits<float>::infinity()) } },
    { "PoolRowFraction", { 156, 70, CharEventBits(2.0f), 0 } },
    { "AgentBeyondTheTables", { 158, 1, AGENT_ID_LIMIT, 0 } },
};

class CharEventFaults : public CharAgentTest, public ::testing::WithParamInterface<CharEventFault> {};

TEST_P(CharEventFaults, AreProtocolErrorsThatWriteNothing) {
    EXPECT_FALSE(Receive(GetParam().words));
    EXPECT_FALSE(CharCliAgentPoolsFind(&CharCliContextGet()->agentState, 70));
    EXPECT_FALSE(CharCliAgentFind(&CharCliContextGet()->agentState, 70));
}

INSTANTIATE_TEST_SUITE_P(CharEvent, CharEventFaults, ::testing::ValuesIn(s_charEventFaults),
                         [](const ::testing::TestParamInfo<CharEventFault> & info) { return info.param.name; });

TEST_F(CharEvent, PoolRowSetsTheSecondPool) {
    AvCreateCharView(70, 0);
    ASSERT_TRUE(Receive({ 158, 41, 70, 200 }));
    ASSERT_TRUE(Receive({ 156, 70, F(0.5f), F(0.1f) }));
    EXPECT_FLOAT_EQ(100.0f, Pools(70).pool[1].value);
    EXPECT_FLOAT_EQ(20.0f, Pools(70).pool[1].rate);
    EXPECT_EQ("70: effect 12 (0, " + AvQueueWord(0.5f) + ", " + AvQueueWord(0.1f) + ")", AvQueueTake().back());
    AvDestroyView(70);
}

} // namespace
