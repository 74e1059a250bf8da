// The tracker: the client clock's pacing, the replay of server-moved agents
// from their tracks, the check of the player's prediction, and the resync.

#include "engine/agent/tests/agenttest.h"

namespace {

class AgentTrackTest : public AgentTest {
protected:
    static AgentTracker & Tracker () { return AgentContextGet().tracker; }
    static uint32_t ClientTime () { return AgentContextGet().world[WORLD_CLIENT].timerQueue.GetTime(); }
    static MapPoint At (float x, float y) { return { x, y, 0, nullptr }; }
};

} // namespace

TEST_F(AgentTrackTest, TimeScaleFollowsTheLagAndSlowsToAStopWithoutServerTime) {
    struct Case {
        uint32_t stale;
        int32_t  lag;
        uint32_t scaled;  // of 32 ms
    };
    const Case cases[] = {
        { 1000, 300, 33 }, { 1000, 251, 33 }, { 1000, 250, 32 }, { 1000, 0, 32 },  { 1000, -50, 32 },
        { 1000, -100, 31 }, { 2250, 300, 16 }, { 3217, 0, 1 },   { 3250, 0, 0 },   { 90000, 0, 0 },
    };
    for (const Case & c : cases) {
        AgentContextGet().stale = c.stale;
        AgentContextGet().lag   = c.lag;
        const uint32_t before   = ClientTime();
        AgentUpdate(32);
        EXPECT_EQ(c.scaled, ClientTime() - before) << c.stale << ", " << c.lag;
    }
}

TEST_F(AgentTrackTest, TimeScaleCarriesTheFractionOfAMillisecond) {
    std::vector<uint32_t> steps;
    AgentContextGet().lag = 300;
    for (int frame = 0; frame < 4; ++frame) {
        AgentContextGet().stale = 0;
        const uint32_t before   = ClientTime();
        AgentUpdate(10);
        steps.push_back(ClientTime() - before);
    }
    EXPECT_EQ((std::vector<uint32_t>{ 10, 10, 10, 11 }), steps);
}

TEST_F(AgentTrackTest, ClientTwinOffItsTrackIsPutBackOnlyBeyondTheTolerance) {
    struct Case {
        float offset;
        float y;  // of the client twin after the next update
        float tolerance;
    };
    const Case cases[] = { { 20.0f, 120.0f, 0.1f }, { 40.0f, 100.0f, 0.0f } };
    unsigned agent = 0;
    for (const Case & c : cases) {
        ++agent;
        const float y0 = 100.0f * agent;
        Make(Info(agent, 100.0f, y0));
        Sync(agent).StartMove(At(1100.0f, y0), 0, nullptr);
        Update(500);
        ASSERT_TRUE(Client(agent).IsMoving());
        const MapPoint here = Client(agent).PointAt(ClientTime());
        // Knocked sideways and stopped.
        Client(agent).Place(At(here.x, y0 + c.offset));
        Update(16);
        const MapPoint after = Client(agent).PointAt(ClientTime());
        EXPECT_NEAR(y0 - 100.0f + c.y, after.y, c.tolerance) << c.offset;
        EXPECT_TRUE(Client(agent).IsMoving()) << c.offset;
        EXPECT_EQ(1100.0f, Client(agent).m_targetPoint.x) << c.offset;
    }
}

TEST_F(AgentTrackTest, ServerUpdateNearThePredictionIsAcceptedAndShortensTheTrack) {
    Make(Info(1, 100.0f, 100.0f));
    AgentMoveToPoint(1, At(300.0f, 100.0f), 1.0f, 0, 1);
    Update(2000);
    AgentMoveToPoint(1, At(300.0f, 600.0f), 1.0f, 0, 2);
    Update(1000);
    const AgentHistoryState * state = Tracker().State(1);
    ASSERT_TRUE(state->history && state->history->older);
    const AgentHistoryNode * newest = state->history;

    // The server has the character on the newest segment only.
    Sync(1).Place(At(300.0f, 450.0f));
    EXPECT_TRUE(Tracker().IsControlled(1));
    EXPECT_EQ(newest, state->history);
    EXPECT_FALSE(newest->older);
    EXPECT_TRUE(Client(1).IsMoving());
    EXPECT_EQ(200.0f, Client(1).PointAt(ClientTime()).y);
}

TEST_F(AgentTrackTest, ServerUpdateFarOffIsAcceptedOnlyWithAStraightPath) {
    for (bool path : { true, false }) {
        Make(Info(1, 100.0f, 100.0f));
        Make(Info(2, 1000.0f, 1000.0f));
        AgentMoveToPoint(1, At(300.0f, 100.0f), 1.0f, 0, 1);
        Update(1000);
        Client(2).Place(At(1200.0f, 1000.0f));
        s_map.noPath = !path;

        Sync(1).Place(At(200.0f, 350.0f));  // 250 from the track
        EXPECT_EQ(path, Tracker().IsControlled(1)) << path;
        const MapPoint one = Client(1).PointAt(ClientTime()), two = Client(2).PointAt(ClientTime());
        if (path) {
            EXPECT_EQ(200.0f, one.x);
            EXPECT_EQ(1200.0f, two.x);
        } else {
            // Every client twin is where the server has it.
            EXPECT_EQ(350.0f, one.y);
            EXPECT_FALSE(Client(1).IsMoving());
            EXPECT_EQ(1000.0f, two.x);
        }
        AgentClearAll(true);
        s_map.noPath = false;
    }
}

TEST_F(AgentTrackTest, ResyncCopiesMovesAndRotationsButNotThePlayersTurn) {
    for (unsigned agent : { 1u, 2u }) {
        AgentCreateInfo info = Info(agent, 100.0f * agent, 100.0f);
        info.flags |= AGENT_FLAG_PERSISTENT_ROTATION;
        Make(info);
    }
    AgentSetFacing(1, { 0.0f, 1.0f }, 1);  // the player's agent
    for (unsigned agent : { 1u, 2u }) {
        Sync(agent).StartMove(At(900.0f, 900.0f), 0, nullptr);
        Sync(agent).RotateTo(2.0f, 1.0f);
    }
    AgentResyncAll();
    EXPECT_FALSE(Tracker().IsControlled(1));
    for (unsigned agent : { 1u, 2u }) {
        EXPECT_TRUE(Client(agent).IsMoving()) << agent;
        EXPECT_EQ(900.0f, Client(agent).m_targetPoint.x) << agent;
    }
    EXPECT_FALSE(Client(1).IsRotating());
    EXPECT_TRUE(Client(2).IsRotating());
    EXPECT_EQ(2.0f, Client(2).m_targetAngle);
}

TEST_F(AgentTrackTest, HistoryChunksAreRecycledInSteadyPlay) {
    Make(Info(1, 100.0f, 100.0f));
    // The server turns the agent every 10 ms: a node each time.
    unsigned turn = 0;
    auto     play = [&](unsigned steps) {
        for (unsigned step = 0; step < steps; ++step, ++turn) {
            Sync(1).StartMove(At(turn % 2 ? 600.0f : 100.0f, 100.0f + (float) (turn % 7)), 0, nullptr);
            AdvanceSync(10);
        }
    };
    play(1000);
    const unsigned chunks = Tracker().ChunkCount();
    EXPECT_LE(chunks, 4u);
    play(2000);
    EXPECT_EQ(chunks, Tracker().ChunkCount());
    ASSERT_TRUE(Tracker().State(1)->history);
    EXPECT_EQ(AgentGetSyncTimeMs() - 10, Tracker().State(1)->history->time);
}
