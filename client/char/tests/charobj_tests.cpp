#include "client/char/tests/charagenttest.h"
#include "engine/map/tests/mappathtest.h"

#include "client/char/chcliui.h"
#include "client/mission/mscli_local.h"
#include "client/present/av.h"
#include "client/present/avchar.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>

namespace {

constexpr float CHAR_TEST_PI = std::numbers::pi_v<float>;

class CharObj : public CharAgentTest {
protected:
    // The default map with the ground's path map around the pillar room, or
    // the square around the origin.
    void SetUp () override {
        CharAgentTest::SetUp();
        m_char = MakeControlled(10, 5);
        ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
        MapTestUsePath(MAP_TEST_PATH_SQUARE);
    }
    void TearDown () override {
        MapClose();
        CharAgentTest::TearDown();
    }
    // The move the agent makes: "x, y, speed, facing, token"; empty when it
    // stands.
    static std::string Move () {
        const Agent & agent = AgentGetClientTwin(10);
        if (!agent.IsMoving())
            return {};
        char text[96];
        snprintf(text, sizeof(text), "%g, %g, %g, %u, %u", agent.m_targetPoint.x, agent.m_targetPoint.y,
                 agent.m_moveSpeed, agent.m_facing, agent.m_moveToken);
        return text;
    }
    // The turn the agent makes: "angle, rate"; empty when it does not.
    static std::string Rotation () {
        const Agent & agent = AgentGetClientTwin(10);
        if (!agent.IsRotating())
            return {};
        char text[64];
        snprintf(text, sizeof(text), "%g, %g", agent.m_targetAngle, agent.m_rotationRate);
        return text;
    }
    // The facing reports sent: {angle, speed}.
    std::vector<std::pair<float, float>> Facings () {
        std::vector<std::pair<float, float>> facings;
        for (const GameStateSent & sent : TakeSent())
            if (sent.id == 62)
                facings.emplace_back(std::bit_cast<float>(sent.Word(1)), std::bit_cast<float>(sent.Word(2)));
        return facings;
    }

    CharCliChar * m_char = nullptr;
};

TEST_F(CharObj, WalkingSpeedFollowsTheFacingModeAndTheDirection) {
    struct {
        unsigned     mode;
        float        walkX;
        const char * speed;
    } const cases[] = {
        { 1, 10.0f, "1" },      { 2, 10.0f, "1" },      { 4, 10.0f, "0.66" },  { 6, 10.0f, "0.66" },
        { 7, 10.0f, "0.75" },   { 8, 10.0f, "0.75" },   { 1, -10.0f, "0.33" }, { 4, -10.0f, "0.2178" },
    };
    uint32_t sequence = 0;
    for (const auto & c : cases) {
        SCOPED_TRACE(c.mode);
        // Facing +x: the walk ends half a unit past the vector's end (the
        // path map nudges a walk along its edges off them).
        EXPECT_EQ(1, m_char->CharWalk({ 0.0f, 0.0f, 0, 0 }, { 1.0f, 0.0f }, { c.walkX, 0.0f }, c.mode));
        ++sequence;
        const std::string move = Move();
        float    x = 0, y = 1, speed = 0;
        unsigned token = 0;
        ASSERT_EQ(4, sscanf(move.c_str(), "%g, %g, %g, 0, %u", &x, &y, &speed, &token)) << move;
        EXPECT_EQ(c.walkX + std::copysign(0.5f, c.walkX), x);
        EXPECT_NEAR(0.0f, y, 0.02f);
        EXPECT_EQ(std::stof(c.speed), speed);
        EXPECT_EQ(sequence, token);
        EXPECT_TRUE(std::isinf(m_char->m_path[0].x));
        EXPECT_TRUE(std::isinf(CharCliContextGet()->lastReportedPos.x));
    }
}

TEST_F(CharObj, MoveFinishedContinuesThePathOnlyForTheCurrentMove) {
    // Walking diagonally into the square's east wall: a leg to the wall,
    // then one sliding north along it.
    ASSERT_EQ(1, m_char->CharWalk({ 90.0f, 0.0f, 0, 0 }, { 1.0f, 0.0f }, { 20.0f, 20.0f }, 1));
    const std::string first = Move();
    EXPECT_EQ(0u, first.find("100, 10, ")) << first;
    const MapPoint slide = m_char->m_path[0];
    EXPECT_EQ(100.0f, slide.x);
    EXPECT_GT(slide.y, 10.0f);
    // The agent reached the wall: the next leg goes straight north, at the
    // floor of the direction factor.
    AgentTestPlace(10, { 100.0f, 10.0f, 0, 0 }, { 1.0f, 0.0f }, { 0.0f, 0.0f });
    AgentTestNotify(10, AGENT_NOTIFY_MOVE_DONE, 1);
    char expected[96];
    snprintf(expected, sizeof(expected), "100, %g, 0.33, 0, 2", slide.y);
    EXPECT_EQ(expected, Move());
    EXPECT_TRUE(std::isinf(m_char->m_path[0].x));

    // A token of an older move resets the path.
    AgentTestNotify(10, AGENT_NOTIFY_MOVE_DONE, 1);
    EXPECT_EQ(expected, Move());
    EXPECT_EQ(0u, m_char->m_moveSequence);
    for (const MapPoint & point : m_char->m_path)
        EXPECT_TRUE(std::isinf(point.x) && std::isinf(point.y));
}

TEST_F(CharObj, NoPathReturnsZeroAndTheStopIsBroadcast) {
    Watch(UI_MSG_CONTROLLED_MOVE_STOPPED, {});
    // A walk that ends within a unit of the start has no path.
    EXPECT_EQ(0, m_char->CharWalk({ 0.0f, 0.0f, 0, 0 }, { 1.0f, 0.0f }, { 0.25f, 0.0f }, 1));
    // The default map has no path map at all.
    ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
    EXPECT_EQ(0, m_char->CharWalk({ 0.0f, 0.0f, 0, 0 }, { 1.0f, 0.0f }, { 20.0f, 0.0f }, 1));
    EXPECT_EQ(0, m_char->CharMoveToPoint({ 30.0f, 0.0f, 0, 0 }));
    EXPECT_TRUE(TakeBroadcasts().empty());
    m_char->CharStopMoving();
    EXPECT_EQ(1u, TakeBroadcasts().size());
    // A click next to the agent moves nothing but succeeds.
    StandInLogClear();
    EXPECT_EQ(1, m_char->CharMoveToPoint({ 0.5f, 0.0f, 0, 0 }));
    EXPECT_EQ("", Move());
    // A click with a path moves facing the way it goes, straight to a goal
    // in sight.
    MapTestUsePath(MAP_TEST_PATH_SQUARE);
    EXPECT_EQ(1, m_char->CharMoveToPoint({ 30.0f, 0.0f, 0, 0 }));
    EXPECT_EQ("30, 0, 1, 1, 1", Move());
    EXPECT_TRUE(std::isinf(m_char->m_path[0].x));
}

TEST_F(CharObj, FacingCheckTurnsOnlyForAClearDifference) {
    m_char->CharSetFacingEnabled(true);
    struct {
        float angle;
        float speed;  // 0: no turn
    } const cases[] = {
        { 0.04f * CHAR_TURN_RATE, 0.0f },
        { CHAR_TEST_PI / 6.0f, 0.5f },
        { CHAR_TEST_PI / 3.0f, 1.0f },
        { -2.0f * CHAR_TEST_PI / 3.0f, 1.0f },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.angle);
        TakeSent();
        m_char->CharSetMoveDirection({ std::cos(c.angle), std::sin(c.angle) });
        AgentTestAdvance(249);
        EXPECT_TRUE(Facings().empty());
        AgentTestAdvance(1);
        std::vector<std::pair<float, float>> facings = Facings();
        if (c.speed == 0.0f) {
            EXPECT_TRUE(facings.empty());
            EXPECT_EQ("", Rotation());
            continue;
        }
        ASSERT_EQ(1u, facings.size());
        EXPECT_NEAR(c.angle, facings[0].first, 1e-5f);
        EXPECT_FLOAT_EQ(c.speed, facings[0].second);
        char expected[96];
        snprintf(expected, sizeof(expected), "%g, %g", facings[0].first, c.speed * CHAR_TURN_RATE);
        EXPECT_EQ(expected, Rotation());
    }
    // Not while the agent moves: the check waits for it.
    AgentTestPlace(10, { 0.0f, 0.0f, 0, 0 }, { 1.0f, 0.0f }, { 1.0f, 0.0f });
    m_char->CharSetMoveDirection({ 0.0f, 1.0f });
    AgentTestAdvance(250);
    EXPECT_TRUE(Facings().empty());
    AgentTestPlace(10, { 0.0f, 0.0f, 0, 0 }, { 1.0f, 0.0f }, { 0.0f, 0.0f });
    AgentTestAdvance(250);
    EXPECT_EQ(1u, Facings().size());
}

TEST_F(CharObj, TurningReportsEachNewInputOnce) {
    m_char->CharTurn(0.5f);
    m_char->CharTurn(0.5f);
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ((std::vector<std::pair<float, float>>{ { inf, 0.5f } }), Facings());
    EXPECT_EQ("inf, 1.0472", Rotation());
    m_char->CharTurn(-1.0f);
    EXPECT_EQ("-inf, 2.0944", Rotation());
    m_char->CharTurn(0.0f);
    EXPECT_EQ((std::vector<std::pair<float, float>>{ { -inf, 1.0f }, { 0.0f, 1.0f } }), Facings());
    EXPECT_EQ("", Rotation());
    // A dead agent does not turn.
    Status(10, 0x10);
    m_char->CharTurn(1.0f);
    EXPECT_TRUE(Facings().empty());
    EXPECT_EQ("", Rotation());
}

TEST_F(CharObj, DirectionRefreshRearmsOnlyWithinTwoSecondsAcrossTheClockWrap) {
    AgentTestSetTime(0xFFFFFC00);
    ASSERT_EQ(1, m_char->CharMoveToPoint({ 10.0f, 0.0f, 0, 0 }));
    AgentUpdate(1000);  // the agent arrives
    for (unsigned step = 0; step < 19; ++step)
        AgentTestAdvance(100);
    EXPECT_TRUE(m_char->m_timerBits & 2);
    AgentTestAdvance(100);  // 2000 ms since the last update
    EXPECT_FALSE(m_char->m_timerBits & 2);
    EXPECT_FALSE(m_char->IsLinked());

    // While the agent moves each refresh takes its velocity as the direction
    // and keeps the refresh alive.
    ASSERT_EQ(1, m_char->CharMoveToPoint({ 10.0f, 0.0f, 0, 0 }));
    AgentTestPlace(10, { 0.0f, 0.0f, 0, 0 }, { 1.0f, 0.0f }, { 0.0f, 3.0f });
    for (unsigned step = 0; step < 30; ++step)
        AgentTestAdvance(100);
    EXPECT_TRUE(m_char->m_timerBits & 2);
    EXPECT_EQ(3.0f, m_char->m_moveDir.y);
    EXPECT_EQ(AgentGetSyncTimeMs(), m_char->m_lastDirUpdateMs);
}

TEST_F(CharObj, ControlledDestroyClearsTheControlledCharacter) {
    CharCliContextGet()->lastReportedPos = { 1.0f, 2.0f, 0, 0 };
    EXPECT_EQ(AV_KIND_CHAR, AvGetViewKind(10));
    StandInLogClear();
    AgentTestRemove(10);
    EXPECT_FALSE(CharCliContextGet()->playerControlledChar);
    EXPECT_TRUE(std::isinf(CharCliContextGet()->lastReportedPos.x));
    EXPECT_TRUE(StandInTake().empty());
    EXPECT_EQ(0u, AvGetViewKind(10));

    // Another team's player: its record of the views goes too.
    Player(6, 11);
    Make(11, CHAR_CLASS_PLAYER_BASE + 6, OTHER_TEAM);
    AvCharSetLevel(11, 20);
    ASSERT_TRUE(AvIsCharKnown(11));
    AgentTestRemove(11);
    EXPECT_FALSE(AvIsCharKnown(11));
    EXPECT_EQ(0u, AvGetViewKind(11));
}

TEST_F(CharObj, TeamMismatchIsLoggedAndTheAgentStillBecomesControlled) {
    Watch(UI_MSG_PLAYER_ID_CHANGED, { GsField::WORD });
    Watch(UI_MSG_CONTROLLED_CHAR_INIT, {});
    Player(7, 12);
    CharCliChar * other = Make(12, CHAR_CLASS_PLAYER_BASE + 7, OTHER_TEAM);
    StandInLogClear();
    AgentTestMessage(12, 3);
    EXPECT_EQ(other, CharCliContextGet()->playerControlledChar);
    EXPECT_EQ(7u, CharCliContextGet()->ownPlayerId);
    EXPECT_TRUE(other->m_flags & FLAG_CONTROLLED);
    std::vector<GameStateBroadcast> broadcasts = TakeBroadcasts();
    ASSERT_EQ(2u, broadcasts.size());
    EXPECT_EQ(UI_MSG_CONTROLLED_CHAR_INIT, broadcasts[0].msgId);
    EXPECT_EQ(std::vector<uint32_t>{ 7 }, broadcasts[1].words);
    EXPECT_TRUE(StandInTake().empty());
    EXPECT_EQ(12u, AvGetControlledAgent());
}

TEST_F(CharObj, DeathStopsTheAgentAndRevivalArmsTheFacingCheck) {
    m_char->CharTurn(0.5f);
    AgentMoveToPoint(10, { 30.0f, 0.0f, 0, 0 }, 1.0f, 0, 0);
    StandInLogClear();
    Status(10, 0x10);
    EXPECT_EQ("", Move());
    EXPECT_EQ("", Rotation());
    EXPECT_EQ(0.0f, m_char->m_turnRate);
    EXPECT_FALSE(m_char->m_timerBits & 1);
    // The character's view shows it once its queue gets there.
    AvUpdate(0.001f);
    EXPECT_EQ(0x10u, AvGetCharStatusFlags(10));
    Status(10, 0);
    EXPECT_TRUE(m_char->m_timerBits & 1);
    EXPECT_EQ(AgentGetSyncTimeMs() + 250, m_char->m_facingDueMs);
}

TEST_F(CharObj, MonsterClassFlagsAndDisplayRecordsReachTheObject) {
    MissionCliGetContext()->map = MISSION_MAP_GAME;
    MonsterClass(3, 0x1010);
    ASSERT_TRUE(Receive({ 169, 40, OWN_TEAM, CHAR_CLASS_MONSTER_BASE + 3 }));
    CharCliChar * monster = MakeMonster(40, 3);
    EXPECT_EQ(CHAR_FLAG_NO_TURN | CHAR_FLAG_CLASS_ALLY | CHAR_FLAG_DISPLAYED, monster->m_flags);
    // Its record stays while its display record does.
    ASSERT_TRUE(Receive({ 153, 40, 0x01000000 }));
    AgentTestRemove(40);
    EXPECT_TRUE(CharCliAgentFind(&CharCliContextGet()->agentState, 40));
    MakeMonster(41, 3);
    ASSERT_TRUE(Receive({ 153, 41, 0x01000000 }));
    AgentTestRemove(41);
    EXPECT_FALSE(CharCliAgentFind(&CharCliContextGet()->agentState, 41));
}

} // namespace
