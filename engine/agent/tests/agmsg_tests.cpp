// The agent messages through the module's registered table, as the message
// layer hands them over: unpacked records of 32-bit slots.

#include "engine/agent/tests/agenttest.h"

#include "engine/agent/agmsg.h"
#include "net/msg/msg.h"
#include "testing/testlog.h"

#include <cmath>
#include <sstream>
#include <string>

namespace {

using Words = std::vector<uint32_t>;
using Notes = std::vector<std::vector<unsigned>>;

class AgentMsgTest : public AgentTest {
protected:
    static void SetUpTestSuite () {
        static bool registered = false;
        if (!registered)
            AgentMsgRegister();
        registered = true;
    }

    void SetUp () override {
        AgentTest::SetUp();
        unsigned maxBytes = 0;
        m_channel = MsgChannelAcquire(MSG_PROTOCOL_GAME, 0, &maxBytes);
        ASSERT_TRUE(m_channel);
    }
    void TearDown () override {
        MsgChannelRelease(m_channel);
        AgentTest::TearDown();
    }

    // The handler's answer: 1 goes on, 0 ends the connection.
    int Receive (const Words & record) {
        const MsgRecvDef * def = MsgChannelGetRecvDef(m_channel, record[0]);
        EXPECT_TRUE(def);
        return def ? def->dispatch(record.data(), nullptr) : -1;
    }

    // Message 32 for a standing agent at (x, y).
    static Words Create (unsigned agent, float x, float y) {
        return { 32, agent, 0, DEF_A, AGENT_FLAG_COLLIDE, AgentBits(x), AgentBits(y), 0,  // id .. plane
                 AgentBits(1.0f), 0, 0,                                                   // direction, facing
                 AgentBits(100.0f), AgentBits(1.0f), AgentBits(20.0f), 0, AgentBits(20.0f),
                 0, 0, 0, 0,                                                              // stop times, time, detours
                 0, 0, AgentBits(INFINITY), AgentBits(INFINITY), 0, 0,                    // velocity, target
                 AgentBits(INFINITY), AgentBits(INFINITY), 0 };                           // segment
    }
    // Message 32 for an agent walking from (x, y) east at 100 units per
    // second until stop.
    static Words CreateMoving (unsigned agent, float x, float y, uint32_t stop) {
        Words words = Create(agent, x, y);
        words[16] = stop;
        words[20] = AgentBits(100.0f);
        words[22] = words[26] = AgentBits(x + 1000.0f);
        words[23] = words[27] = AgentBits(y);
        return words;
    }
    static Words MoveTo (unsigned agent, float x, float y) {
        return { 41, agent, AgentBits(x), AgentBits(y), 0, 0 };
    }

    static void SetClocks (uint32_t sync, uint32_t client) {
        AgentSyncTimerQueue().SetTime(sync);
        AgentContextGet().world[WORLD_CLIENT].timerQueue.SetTime(client);
    }
    static uint32_t ClientTime () {
        return AgentContextGet().world[WORLD_CLIENT].timerQueue.GetTime();
    }

    // Both worlds as far as a message can change them.
    static std::string Snapshot () {
        std::ostringstream out;
        const AgentContext & context = AgentContextGet();
        out << context.lag << ' ' << context.stale << ' ' << AgentGetSyncTimeMs() << ' ' << ClientTime() << '\n';
        for (const AgentWorld & world : context.world)
            for (const Agent * agent : world.agentArray)
                if (agent)
                    out << agent->m_agent << ' ' << agent->m_flags << ' ' << agent->m_point.x << ' ' << agent->m_point.y
                        << ' ' << agent->m_point.plane << ' ' << agent->m_velocity.x << ' ' << agent->m_timeStopMovement
                        << ' ' << agent->m_maxSpeed << ' ' << agent->m_moveSpeed << ' ' << agent->m_facing << ' '
                        << agent->m_direction.x << ' ' << agent->m_timeStopRotation << '\n';
        return out.str();
    }

    MsgChannel * m_channel = nullptr;
};

} // namespace

TEST_F(AgentMsgTest, TimeAdvanceCatchesTheClientUpOrLeavesTheLagToThePacing) {
    // The client's lead over the sync clock as the advance leaves it.
    struct Case {
        int32_t  clientAhead;
        uint32_t clientAdvance;
        int32_t  lag;
    };
    const Case cases[] = {
        { -1300, 1300, 0 },        // trailed by 1100 before
        { 10001, 0x7fffffff, 0 },  // every pending client event runs
        { 9000, 0, -9000 },
        { -900, 0, 900 },          // paced, not caught up
    };
    for (const Case & c : cases) {
        const uint32_t sync = 100000;
        SetClocks(sync, sync + 200 + (uint32_t) c.clientAhead);
        ASSERT_EQ(1, Receive({ 30, 200 }));
        EXPECT_EQ(sync + 200, AgentGetSyncTimeMs()) << c.clientAhead;
        EXPECT_EQ(sync + 200 + (uint32_t) c.clientAhead + c.clientAdvance, ClientTime()) << c.clientAhead;
        EXPECT_EQ(c.lag, AgentContextGet().lag) << c.clientAhead;
    }
}

TEST_F(AgentMsgTest, AfterTheJumpAheadTheNextAdvanceBringsTheClocksTogether) {
    SetClocks(50000, 60201);
    ASSERT_EQ(1, Receive({ 30, 200 }));
    ASSERT_EQ(60201u + 0x7fffffffu, ClientTime());
    ASSERT_EQ(1, Receive({ 30, 300 }));
    EXPECT_EQ(50500u, AgentGetSyncTimeMs());
    EXPECT_EQ(AgentGetSyncTimeMs(), ClientTime());
    EXPECT_EQ(0, AgentContextGet().lag);
}

TEST_F(AgentMsgTest, ServerTimeMessagesResetTheStaleTime) {
    for (const Words & message : { Words{ 30, 10 }, Words{ 31, 777 } }) {
        AgentContextGet().stale = 900;
        AgentContextGet().lag   = 5;
        ASSERT_EQ(1, Receive(message));
        EXPECT_EQ(0u, AgentContextGet().stale) << message[0];
    }
    EXPECT_EQ(0, AgentContextGet().lag);
    EXPECT_EQ(777u, AgentGetSyncTimeMs());
    EXPECT_EQ(777u, ClientTime());
}

TEST_F(AgentMsgTest, ClearByTheServerWaitsForTheNextMessageWhichDeliversFirst) {
    ASSERT_EQ(1, Receive(Create(5, 100.0f, 100.0f)));
    ASSERT_EQ(1, Receive(Create(6, 300.0f, 100.0f)));
    EXPECT_EQ((Notes{ { AGENT_NOTIFY_CREATED, 5, 0, 0 }, { AGENT_NOTIFY_CREATED, 6, 0, 0 } }), TakeNotes());

    ASSERT_EQ(1, Receive({ 34, 0, 0 }));
    EXPECT_TRUE(TakeNotes().empty());
    EXPECT_EQ(0, AgentIsValid(5));
    EXPECT_TRUE(AgentFind(WORLD_SYNC, 5));  // deleted with the delivery

    // The time set finds the removals delivered, the queue empty.
    ASSERT_EQ(1, Receive({ 31, 9000 }));
    EXPECT_EQ((Notes{ { AGENT_NOTIFY_REMOVED, 6, 0, 0 }, { AGENT_NOTIFY_REMOVED, 5, 0, 0 } }), TakeNotes());
    EXPECT_FALSE(AgentFind(WORLD_SYNC, 5));
    EXPECT_FALSE(AgentFind(WORLD_CLIENT, 6));
    // The ids are free for the server again.
    ASSERT_EQ(1, Receive(Create(5, 100.0f, 100.0f)));
}

TEST_F(AgentMsgTest, NotifyReachesTheOwnerAndIgnoresAnUnknownAgent) {
    ASSERT_EQ(1, Receive(Create(5, 100.0f, 100.0f)));
    TakeNotes();
    ASSERT_EQ(1, Receive({ 34, 5, 77 }));
    ASSERT_EQ(1, Receive({ 34, 9, 78 }));
    EXPECT_EQ((Notes{ { AGENT_NOTIFY_MESSAGE, 5, 5, 77 } }), TakeNotes());
}

TEST_F(AgentMsgTest, CreateTakesTheStopTimesIntoEachWorldsClock) {
    SetClocks(4000, 3900);
    Words moving = CreateMoving(5, 100.0f, 100.0f, 5000);
    moving[17]   = 4500;  // stop-rotate time
    moving[18]   = 1234;  // time
    ASSERT_EQ(1, Receive(moving));
    EXPECT_EQ(5000u, Sync(5).m_timeStopMovement);
    EXPECT_EQ(4900u, Client(5).m_timeStopMovement);
    EXPECT_EQ(4400u, Client(5).m_timeStopRotation);
    EXPECT_EQ(1234u, Sync(5).m_time);
    EXPECT_EQ(1234u, Client(5).m_time);

    // A stop time that lands on 0, which means none, becomes 1: ahead of
    // clocks about to wrap, so that the move is still running.
    SetClocks(0xFFFFFF00, 0xFFFFFE00);
    ASSERT_EQ(1, Receive(CreateMoving(6, 100.0f, 300.0f, 0x100)));
    EXPECT_EQ(0x100u, Sync(6).m_timeStopMovement);
    EXPECT_EQ(1u, Client(6).m_timeStopMovement);
}

// An agent that has stopped before it comes into view: its stop lies before
// its time field. It is created; when the clocks have passed its stop it
// stands where its move ended, so it may turn invisible, and when they have
// yet to reach it the move is taken over and ends there.
TEST_F(AgentMsgTest, AnAgentThatHasAlreadyStoppedIsCreatedNotRefused) {
    struct Case {
        uint32_t sync, client;
        bool     running;
    };
    const Case cases[] = { { 10000, 9900, false }, { 8000, 7900, true } };
    unsigned   agent   = 5;
    for (const Case & c : cases) {
        SetClocks(c.sync, c.client);
        Words stopped = CreateMoving(agent, 100.0f, 100.0f, 9000);
        stopped[18]   = 9500;  // time
        ASSERT_EQ(1, Receive(stopped)) << agent;
        EXPECT_EQ(c.running, Sync(agent).IsMoving()) << agent;
        EXPECT_EQ(c.running, Client(agent).IsMoving()) << agent;
        if (c.running) {
            AdvanceSync(1000);
            Update(1000);
            EXPECT_FALSE(Sync(agent).IsMoving());
            EXPECT_FALSE(Client(agent).IsMoving());
        } else {
            EXPECT_EQ(1, Receive({ 38, agent, AGENT_FLAG_COLLIDE | AGENT_FLAG_INVISIBLE }));
        }
        MapPoint point;
        AgentGetPosition(&point, agent);
        EXPECT_EQ(1100.0f, point.x) << agent;
        EXPECT_EQ(100.0f, point.y) << agent;
        EXPECT_EQ(1100.0f, Sync(agent).m_point.x) << agent;
        MathVec2 velocity;
        AgentGetVelocity(agent, &velocity);
        EXPECT_EQ(0.0f, velocity.x) << agent;
        ++agent;
    }
}

// A maximum speed of zero is a move that never ends, -0 as +0: the time it
// takes is an infinity of the zero's sign.
TEST_F(AgentMsgTest, AMoveAtAMaximumSpeedOfZeroOfEitherSignNeverEnds) {
    unsigned agent = 5;
    for (float zero : { 0.0f, -0.0f }) {
        Words create = Create(agent, 100.0f, 100.0f);
        create[11]   = AgentBits(zero);
        ASSERT_EQ(1, Receive(create));
        ASSERT_EQ(1, Receive(MoveTo(agent, 600.0f, 100.0f)));
        EXPECT_EQ(AgentGetSyncTimeMs() + AGENT_TIME_NEVER, Sync(agent).m_timeStopMovement) << zero;
        ++agent;
    }
}

TEST_F(AgentMsgTest, MoveChangesTheSyncTwinAndTheClientFollowsFromTheNextUpdate) {
    ASSERT_EQ(1, Receive(Create(5, 100.0f, 100.0f)));
    ASSERT_EQ(1, Receive(MoveTo(5, 600.0f, 100.0f)));
    EXPECT_TRUE(Sync(5).IsMoving());
    EXPECT_FALSE(Client(5).IsMoving());

    Update(16);
    EXPECT_TRUE(Client(5).IsMoving());
    EXPECT_EQ(600.0f, Client(5).m_targetPoint.x);
    Update(484);
    MapPoint point;
    AgentGetPosition(&point, 5);
    EXPECT_NEAR(150.0f, point.x, 2.0f);
}

TEST_F(AgentMsgTest, FacingAndRotationSkipTheClientTwinOfTheControlledAgent) {
    ASSERT_EQ(1, Receive(Create(5, 100.0f, 100.0f)));
    ASSERT_EQ(1, Receive(Create(6, 300.0f, 100.0f)));
    AgentSetFacing(5, { 1.0f, 0.0f }, 1);  // the player turns agent 5
    const float angle = 1.0f;
    for (const Words & message : { Words{ 37, 5, 0, AgentBits(1.0f), 1 }, Words{ 37, 6, 0, AgentBits(1.0f), 1 },
                                   Words{ 46, 5, AgentBits(angle), AgentBits(2.0f) },
                                   Words{ 46, 6, AgentBits(angle), AgentBits(2.0f) } })
        ASSERT_EQ(1, Receive(message));
    EXPECT_EQ(1.0f, Sync(5).m_direction.y);
    EXPECT_EQ(0.0f, Client(5).m_direction.y);
    EXPECT_FALSE(Client(5).IsRotating());
    EXPECT_EQ(1.0f, Client(6).m_direction.y);
    EXPECT_TRUE(Sync(5).IsRotating());
    EXPECT_TRUE(Client(6).IsRotating());
}

TEST_F(AgentMsgTest, StopsSpeedsTokensAndTeleportsReachBothTwins) {
    ASSERT_EQ(1, Receive(Create(5, 100.0f, 100.0f)));
    AgentMoveToPoint(5, { 400.0f, 100.0f, 0, nullptr }, 1.0f, 0, 9);
    ASSERT_EQ(1, Receive(MoveTo(5, 600.0f, 100.0f)));
    TakeNotes();
    ASSERT_EQ(1, Receive({ 40, 5 }));
    EXPECT_FALSE(Sync(5).IsMoving());
    EXPECT_FALSE(Client(5).IsMoving());
    ASSERT_EQ(1, Receive({ 39, 5, AgentBits(50.0f) }));
    ASSERT_EQ(1, Receive({ 47, 5, 3 }));
    ASSERT_EQ(1, Receive({ 36, 5, 44 }));
    EXPECT_EQ((Notes{ { AGENT_NOTIFY_MOVE_STOPPED, 5, 0, 9 }, { AGENT_NOTIFY_TEAM_TOKEN, 5, 0, 3 } }), TakeNotes());
    for (Agent * twin : { &Sync(5), &Client(5) }) {
        EXPECT_EQ(50.0f, twin->m_maxSpeed);
        EXPECT_EQ(3u, twin->m_teamToken);
        EXPECT_EQ(44u, twin->m_classData);
    }

    // A teleport ends the prediction.
    ASSERT_TRUE(AgentContextGet().tracker.IsControlled(5));
    ASSERT_EQ(1, Receive({ 44, 5, AgentBits(900.0f), AgentBits(800.0f), 2 }));
    EXPECT_FALSE(AgentContextGet().tracker.IsControlled(5));
    EXPECT_EQ(900.0f, Client(5).m_point.x);
    EXPECT_EQ(2u, Sync(5).m_point.plane);
}

TEST_F(AgentMsgTest, PositionCheckComparesExactBitsAndWarnsUntilSwitchedOff) {
    ASSERT_EQ(1, Receive(Create(5, 100.0f, 100.0f)));
    ASSERT_EQ(1, Receive(MoveTo(5, 600.0f, 200.0f)));
    const Agent &  sync     = Sync(5);
    const uint32_t checksum = AgentBits(sync.m_point.x) ^ AgentBits(sync.m_point.y) ^ sync.m_point.plane
                            ^ AgentBits(sync.m_velocity.x) ^ AgentBits(sync.m_velocity.y);
    const wchar_t  warning[] = L"Agent 5 position out of sync with server";
    CTestLogLines  log;
    ASSERT_EQ(1, Receive({ 35, 5, checksum }));
    EXPECT_EQ(0u, log.Count(warning));
    ASSERT_EQ(1, Receive({ 35, 5, checksum ^ 1 }));  // one bit off
    EXPECT_EQ(1u, log.Count(warning));
    AgentDisableSyncWarning();
    ASSERT_EQ(1, Receive({ 35, 5, checksum ^ 1 }));
    EXPECT_EQ(0u, log.Count(warning));
}

TEST_F(AgentMsgTest, BrokenMessagesAreProtocolErrorsThatChangeNothing) {
    ASSERT_EQ(1, Receive(Create(5, 100.0f, 100.0f)));
    ASSERT_EQ(1, Receive(MoveTo(5, 600.0f, 100.0f)));
    const float nan = std::nanf("");
    Words nanCreate = Create(6, 0.0f, 0.0f);
    nanCreate[5]    = AgentBits(nan);
    Words badMove   = CreateMoving(6, 0.0f, 0.0f, 100);
    badMove[22]     = AgentBits(nan);
    Words team      = Create(6, 0.0f, 0.0f);
    team[15]        = AgentBits(21.0f);
    Words def       = Create(6, 0.0f, 0.0f);
    def[3]          = 7;  // no owner
    // Moves that would pin the agent to the world's edge, farther than the
    // world is wide; and a disc wider than a grid cell.
    Words tooFast   = CreateMoving(6, 0.0f, 0.0f, 100);
    tooFast[20]     = AgentBits(1e30f);
    Words tooLong   = CreateMoving(6, 0.0f, 0.0f, 0x70000000);
    Words wide      = Create(6, 0.0f, 0.0f);
    wide[13]        = AgentBits(4096.0f);
    Words racing    = Create(6, 0.0f, 0.0f);  // its sums overflow
    racing[11]      = AgentBits(1e21f);
    const Words cases[] = {
        { 30, 0xffffffff },
        nanCreate,
        Create(6, 6000.0f, 0.0f),
        Create(AGENT_ID_LIMIT, 0.0f, 0.0f),
        Create(0, 0.0f, 0.0f),
        Create(5, 0.0f, 0.0f),
        badMove,
        team,
        def,
        tooFast,
        tooLong,
        wide,
        racing,
        MoveTo(5, nan, 0.0f),
        MoveTo(5, -2000.0f, 0.0f),
        MoveTo(9, 0.0f, 0.0f),
        { 42, 5, AgentBits(10.0f), AgentBits(10.0f), 0, 0, AGENT_ID_LIMIT },
        { 44, 5, AgentBits(0.0f), AgentBits(INFINITY), 0 },
        { 33, 9 },
        { 34, AGENT_ID_LIMIT, 0 },
        { 35, 9, 0 },
        { 37, 5, AgentBits(nan), 0, 1 },
        { 37, 5, AgentBits(1.0f), 0, 16 },
        { 38, AGENT_ID_LIMIT + 5, 0 },
        { 38, 5, AGENT_FLAG_INVISIBLE },  // while the server moves it
        { 39, 5, AgentBits(-1.0f) },
        { 39, 5, AgentBits(1e21f) },
        { 43, 5, AgentBits(1.5f), 0 },
        { 46, 5, AgentBits(4.0f), AgentBits(1.0f) },
        { 46, 5, AgentBits(1.0f), AgentBits(0.0f) },
        { 47, 0, 1 },
    };
    const std::string before = Snapshot();
    for (const Words & record : cases) {
        EXPECT_EQ(0, Receive(record)) << record[0] << ", " << record[1];
        EXPECT_EQ(before, Snapshot()) << record[0];
    }
    EXPECT_EQ((Notes{ { AGENT_NOTIFY_CREATED, 5, 0, 0 } }), TakeNotes());
}

TEST_F(AgentMsgTest, MoveSpeedWithoutItsMoveIsSettledBeforeTheClockMoves) {
    ASSERT_EQ(1, Receive(Create(5, 100.0f, 100.0f)));
    ASSERT_EQ(1, Receive(MoveTo(5, 600.0f, 100.0f)));
    ASSERT_EQ(1, Receive({ 43, 5, AgentBits(0.5f), 0 }));
    EXPECT_TRUE(Sync(5).m_flags & INTERNAL_FLAG_MOVEMENT_STALE);
    ASSERT_EQ(1, Receive({ 30, 6000 }));  // past the move's end
    EXPECT_FALSE(Sync(5).m_flags & INTERNAL_FLAG_MOVEMENT_STALE);
    EXPECT_EQ(50.0f, Sync(5).m_velocity.x);
}
