#include "client/char/tests/chclisubtest.h"
#include "client/char/chcliobserver.h"
#include "client/present/av.h"
#include "testing/agenttest.h"

#include <utility>

namespace {

constexpr uint32_t OBS_TEAM_A = 0x100;
constexpr uint32_t OBS_TEAM_B = 0x200;
constexpr uint32_t OBS_TEAM_C = 0x300;
constexpr uint32_t OBS_TEAM_D = 0x400;

class CharObserver : public CharSubTest {
protected:
    void SetUp () override {
        CharSubTest::SetUp();
        ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));  // the target's ring lies on it
        MonsterClass(1, 0);
        MonsterClass(2, 0x10);  // kept as character flag bit 3
        Placed(Make(40, PlayerOf(1, 40), OBS_TEAM_A), 0.0f, 0.0f);
        Placed(Make(41, PlayerOf(2, 41), OBS_TEAM_B), 1250.0f, 0.0f);  // d2 1562500: 1
        Placed(Make(42, PlayerOf(3, 42), OBS_TEAM_C), 0.0f, 2000.0f);  // d2 4000000: 0.5
        Placed(Make(43, PlayerOf(4, 43), OBS_TEAM_D), 2000.5f, 0.0f);  // beyond: 0.25
        Placed(MakeMonster(44, 1, OBS_TEAM_D), 0.0f, 0.0f);  // a plain monster does not count
        Placed(MakeMonster(45, 2, OBS_TEAM_C), 10.0f, 0.0f);  // an allied class does: C 1.5
        See({ UI_MSG_OBSERVED_PARTIES_CHANGED }, [this] (unsigned, const void * msg) {
            const UiMsgObservedPartiesChanged & ranked = *(const UiMsgObservedPartiesChanged *) msg;
            m_rankings.emplace_back(ranked.teamTokens, ranked.teamTokens + ranked.count);
        });
        AvSelectSetManual(0);
        StandInLogClear();
        Warnings();
    }
    void TearDown () override {
        AvSelectSetManual(0);
        MapClose();
        CharSubTest::TearDown();
    }

    uint32_t PlayerOf (unsigned playerId, unsigned agent) {
        Player(playerId, agent);
        return CHAR_CLASS_PLAYER_BASE + playerId;
    }
    static void Placed (CharCliChar * character, float x, float y) {
        ASSERT_TRUE(character);
        AgentTestPlace(character->m_agent, MapPoint{ x, y, 0, 0 }, MathVec2{ 1, 0 }, MathVec2{});
    }
    std::vector<std::vector<uint32_t>> TakeRankings () { return std::exchange(m_rankings, {}); }

    std::vector<std::vector<uint32_t>> m_rankings;
};

TEST_F(CharObserver, TeamsRankByTheirCharactersNearTheFollowedAgent) {
    EXPECT_TRUE(Receive({ 171, 40, 1 }));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { OBS_TEAM_A, OBS_TEAM_C, OBS_TEAM_B, OBS_TEAM_D } }),
              TakeRankings());
    EXPECT_EQ(40u, AvSelectGetManual());
    EXPECT_EQ(40u, AvGetControlledAgent());
    // Between rankings the teams are kept by token.
    const TArray<ObserverTeam> & teams = CharCliContextGet()->observer.teams;
    ASSERT_EQ(4u, teams.Count());
    EXPECT_EQ(OBS_TEAM_A, teams[0].teamToken);
    EXPECT_EQ(100.0f, teams[0].score);
    EXPECT_EQ(1.0f, teams[1].score);
    EXPECT_EQ(1.5f, teams[2].score);
    EXPECT_EQ(0.25f, teams[3].score);

    // Asked by the window, without the select flag.
    EXPECT_TRUE(Receive({ 171, 42, 0 }));
    EXPECT_EQ(40u, AvSelectGetManual());
    EXPECT_EQ(42u, AvGetControlledAgent());
    std::vector<std::vector<uint32_t>> rankings = TakeRankings();
    ASSERT_EQ(1u, rankings.size());
    ASSERT_EQ(4u, rankings[0].size());
    EXPECT_EQ(OBS_TEAM_C, rankings[0][0]);
    EXPECT_EQ(OBS_TEAM_A, rankings[0][1]);
    // The manual target counts as much as the followed agent.
    AvSelectSetManual(43);
    ObserverRank();
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { OBS_TEAM_C, OBS_TEAM_D, OBS_TEAM_A, OBS_TEAM_B } }),
              TakeRankings());
}

TEST_F(CharObserver, RankingRepeatsEveryFiveSecondsAcrossTheClockWrap) {
    AgentTestSetTime(0xFFFFF000);
    EXPECT_TRUE(Receive({ 171, 40, 0 }));
    EXPECT_EQ(1u, TakeRankings().size());
    AgentTestAdvance(4999);
    EXPECT_TRUE(TakeRankings().empty());
    AgentTestAdvance(1);
    EXPECT_EQ(1u, TakeRankings().size());
    AgentTestAdvance(5000);
    EXPECT_EQ(1u, TakeRankings().size());

    // The followed agent goes: no focus, no ranking, no new timer.
    AgentTestRemove(40);
    AgentTestAdvance(5000);
    AgentTestAdvance(20000);
    EXPECT_TRUE(TakeRankings().empty());
    EXPECT_FALSE(CharCliContextGet()->observer.IsLinked());
}

TEST_F(CharObserver, AMarkerIsFollowedUntilMarkerZero) {
    EXPECT_TRUE(Receive({ 140, 3, CharSubFloat(-100.0f), CharSubFloat(0.0f), 4, 7, 8, 9, (uintptr_t) L"Flag" }));
    AvSelectSetManual(43);
    StandInLogClear();
    EXPECT_TRUE(Receive({ 172, 3, 0 }));
    // The manual target counts in the ranking the message starts, then goes.
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { OBS_TEAM_D, OBS_TEAM_C, OBS_TEAM_A, OBS_TEAM_B } }),
              TakeRankings());
    EXPECT_EQ(0u, AvSelectGetManual());
    EXPECT_EQ(3u, AvGetControlledMarker());
    EXPECT_EQ(0u, AvGetControlledAgent());
    AgentTestAdvance(5000);
    EXPECT_EQ(1u, TakeRankings().size());

    // What the art of the marker and the ring logged as it loaded, the
    // process's first load only, is left out.
    Warnings();
    EXPECT_TRUE(Receive({ 172, 9, 0 }));
    EXPECT_EQ((std::vector<std::wstring>{ L"ObserverRank (marker 9): Marker not in marker table" }), Warnings());
    EXPECT_TRUE(Receive({ 172, 0, 0 }));
    AgentTestAdvance(5000);
    AgentTestAdvance(5000);
    EXPECT_TRUE(TakeRankings().empty());
    EXPECT_FALSE(CharCliContextGet()->observer.IsLinked());
}

} // namespace
