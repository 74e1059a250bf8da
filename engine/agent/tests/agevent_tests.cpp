#include "engine/agent/tests/agenttest.h"

#include <cmath>

namespace {

using Notes = std::vector<std::vector<unsigned>>;

class AgentEventTest : public AgentTest {
protected:
    void Move (unsigned agent, float x, float y, uint32_t token = 0) {
        AgentMoveToPoint(agent, { x, y, 0, nullptr }, 1.0f, 0, token);
    }
    float Distance (unsigned a, unsigned b) {
        MapPoint pa, pb;
        AgentGetPosition(&pa, a);
        AgentGetPosition(&pb, b);
        return std::hypot(pa.x - pb.x, pa.y - pb.y);
    }
};

} // namespace

TEST_F(AgentEventTest, HeadOnAgentsGetTheirContactEventAhead) {
    Make(Info(1, 1000.0f, 500.0f));
    Make(Info(2, 2000.0f, 500.0f, DEF_B));
    Update(0);
    TakeNotes();
    Move(1, 3000.0f, 500.0f);
    Move(2, 100.0f, 500.0f);
    // 960 units closed at 200 units per second; the timers at the end of
    // the 64 ms slot.
    for (unsigned agent : { 1u, 2u }) {
        EXPECT_EQ(4800u, Client(agent).m_timeRadiusEvent) << agent;
        EXPECT_EQ(4800u | 63u, Client(agent).GetTargetMs()) << agent;
    }
    Update(4862);
    EXPECT_EQ(0u, Client(1).m_flags & INTERNAL_FLAG_DETOUR);
    // On contact the first steps aside.
    Update(1);
    EXPECT_LT(Distance(1, 2), 40.0f);
    EXPECT_NE(0u, Client(1).m_flags & INTERNAL_FLAG_DETOUR);
    EXPECT_NE(0.0f, Client(1).m_velocity.y);
}

TEST_F(AgentEventTest, ObstacleOverTheTargetStopsTheMove) {
    s_map.circles = { { 1500.0f, 500.0f, 100.0f } };
    Make(Info(1, 1000.0f, 500.0f));
    Update(0);
    TakeNotes();
    Move(1, 1450.0f, 500.0f, 8);
    Update(5000);
    EXPECT_EQ((Notes{ { AGENT_NOTIFY_MOVE_STOPPED, 1, 0, 8 } }), TakeNotes());
    MapPoint point;
    AgentGetPosition(&point, 1);
    // Radius 20 against the obstacle's 100, found at the end of its 64 ms slot.
    EXPECT_GE(point.x, 1380.0f);
    EXPECT_LT(point.x, 1380.0f + 6.4f);
    EXPECT_FALSE(Client(1).IsMoving());
}

TEST_F(AgentEventTest, KeepingABlockedTargetGoesOnAfterSixDetours) {
    s_map.circles = { { 1500.0f, 500.0f, 100.0f } };
    AgentCreateInfo info = Info(1, 1000.0f, 500.0f);
    info.flags |= AGENT_FLAG_KEEP_BLOCKED_TARGET;
    Make(info);
    Update(0);
    TakeNotes();
    Move(1, 1450.0f, 500.0f, 8);
    Update(3839);
    // The touch counts as a detour; none leads to a covered target.
    EXPECT_EQ(1u, Client(1).m_detourCount);
    EXPECT_EQ(100.0f, Client(1).m_velocity.x);
    Update(2000);
    EXPECT_EQ((Notes{ { AGENT_NOTIFY_MOVE_DONE, 1, 0, 8 } }), TakeNotes());

    // Beside the path, after six detours in one move the seventh touch
    // passes on.
    s_map.circles = { { 1500.0f, 1020.0f, 50.0f } };
    AgentGet(WORLD_CLIENT, 1).Place({ 1000.0f, 1000.0f, 0, nullptr });
    Move(1, 2000.0f, 1000.0f, 9);
    Client(1).m_detourCount = 6;
    Update(4600);
    EXPECT_EQ(7u, Client(1).m_detourCount);
    EXPECT_EQ(0u, Client(1).m_flags & INTERNAL_FLAG_DETOUR);
    EXPECT_EQ(100.0f, Client(1).m_velocity.x);
}

TEST_F(AgentEventTest, ObstacleBesideThePathIsPassedWithADetour) {
    s_map.circles = { { 1500.0f, 520.0f, 50.0f } };
    Make(Info(1, 1000.0f, 500.0f));
    Update(0);
    TakeNotes();
    Move(1, 2000.0f, 500.0f, 4);
    Update(6000);
    Update(6000);
    EXPECT_EQ((Notes{ { AGENT_NOTIFY_MOVE_DONE, 1, 0, 4 } }), TakeNotes());
    MapPoint point;
    AgentGetPosition(&point, 1);
    EXPECT_EQ(2000.0f, point.x);
    EXPECT_EQ(500.0f, point.y);
}

TEST_F(AgentEventTest, TouchingTheOwnTargetAgentEndsTheMoveNamingIt) {
    Make(Info(1, 1000.0f, 500.0f));
    Make(Info(2, 1500.0f, 500.0f, DEF_B));
    Update(0);
    TakeNotes();
    Agent & mover = Client(1);
    mover.m_moveToken = 13;
    mover.StartMove({ 1500.0f, 500.0f, 0, nullptr }, 2, nullptr);
    Update(6000);
    EXPECT_EQ((Notes{ { AGENT_NOTIFY_MOVE_DONE, 1, 2, 13 } }), TakeNotes());
    EXPECT_EQ(0u, mover.m_detourCount);
    EXPECT_NEAR(40.0f, Distance(1, 2), 7.0f);
}

TEST_F(AgentEventTest, AgentBehindNeverBlocks) {
    Make(Info(1, 1000.0f, 500.0f));
    Make(Info(2, 990.0f, 510.0f, DEF_B));  // overlapping, behind
    Update(0);
    TakeNotes();
    Move(1, 1500.0f, 500.0f, 2);
    Update(5001);
    EXPECT_EQ((Notes{ { AGENT_NOTIFY_MOVE_DONE, 1, 0, 2 } }), TakeNotes());
}

TEST_F(AgentEventTest, TeamsAndDefinitionsKeepTheirGaps) {
    const struct {
        unsigned def;
        uint32_t tokenA, tokenB;
        float    gap;  // centre distance where the mover stops
    } cases[] = {
        { DEF_A, 5, 5, 20.0f },           // one team: twice the smaller team radius
        { DEF_A, 5, 6, 30.0f + 20.0f + 56.0f },  // other teams: radii plus the spacing
        { DEF_B, 5, 5, 30.0f + 20.0f },   // other definitions: the radii
    };
    s_map.wallY = 505.0f;  // no detour: stop at the first touch
    unsigned id = 10;
    for (const auto & c : cases) {
        AgentCreateInfo mover = Info(id, 1000.0f, 500.0f, DEF_A, 30.0f);
        mover.teamRadius = 10.0f;
        mover.teamToken  = c.tokenA;
        AgentCreateInfo still = Info(id + 1, 1300.0f, 500.0f, c.def, 20.0f);
        still.teamRadius = 15.0f;
        still.teamToken  = c.tokenB;
        Make(mover);
        Make(still);
        Update(0);
        TakeNotes();
        Move(id, 1600.0f, 500.0f, 3);
        Update(10000);
        EXPECT_EQ((Notes{ { AGENT_NOTIFY_MOVE_STOPPED, id, 0, 3 } }), TakeNotes()) << c.gap;
        EXPECT_LE(Distance(id, id + 1), c.gap) << c.gap;
        EXPECT_GT(Distance(id, id + 1), c.gap - 7.0f) << c.gap;
        AgentRemove(id);
        AgentRemove(id + 1);
        Update(0);
        TakeNotes();
        id += 2;
    }
}

TEST_F(AgentEventTest, DetourOffThePathDataOrOnAnotherPlaneIsRefused) {
    const struct {
        float y;       // of the line walked, from x = 3400 to 4090
        float circleY; // an obstacle just below it, passed on the left
        float wallY;
    } cases[] = {
        { 4060.0f, 4050.0f, INFINITY },  // the detour point lies off the map
        { 500.0f, 490.0f, 550.0f },      // the trace there crosses to plane 1
        { 500.0f, 490.0f, INFINITY },    // accepted
    };
    for (const auto & c : cases) {
        s_map.circles = { { 3900.0f, c.circleY, 60.0f } };
        s_map.wallY   = c.wallY;
        Make(Info(1, 3400.0f, c.y));
        Update(0);
        AgentMoveToPoint(1, { 4090.0f, c.y, 0, nullptr }, 1.0f, 0, 0);
        Update(5000);
        Agent & agent = Client(1);
        EXPECT_EQ(1u, agent.m_detourCount) << c.y;
        const bool accepted = c.wallY == INFINITY && c.y < 4000.0f;
        EXPECT_EQ(accepted, (agent.m_flags & INTERNAL_FLAG_DETOUR) != 0) << c.y;
        EXPECT_EQ(accepted, agent.m_velocity.y != 0.0f) << c.y;
        AgentRemove(1);
        Update(0);
    }
}

TEST_F(AgentEventTest, InvisibleAgentLeavesTheContactLayerOnly) {
    Make(Info(3, 100.0f, 100.0f));
    Agent & agent = Client(3);
    agent.SetFlags(AGENT_FLAG_COLLIDE | AGENT_FLAG_INVISIBLE);
    EXPECT_EQ(AgentCellRect{}, agent.m_cellRect[0]);
    EXPECT_EQ((AgentCellRect{ 0, 0, 1, 1 }), agent.m_cellRect[1]);
    agent.SetFlags(AGENT_FLAG_COLLIDE);
    EXPECT_EQ((AgentCellRect{ 0, 0, 1, 1 }), agent.m_cellRect[0]);
    AgentMoveToPoint(3, { 200.0f, 100.0f, 0, nullptr }, 1.0f, 0, 0);
    EXPECT_ASSERT(agent.SetFlags(AGENT_FLAG_INVISIBLE), "!IsMoving()");
}

TEST_F(AgentEventTest, MovingAgentGetsItsCellEventAhead) {
    // 300 units per second, its reach (20 + 28) 600 units from x = 2048.
    Make(Info(4, 2048.0f - 48.0f - 600.0f, 100.0f));
    Agent & agent = Client(4);
    EXPECT_EQ(0u, agent.m_timeCellEvent);
    agent.m_maxSpeed = 300.0f;
    AgentMoveToPoint(4, { 3000.0f, 100.0f, 0, nullptr }, 1.0f, 0, 0);
    EXPECT_EQ(agent.Now() + 2000, agent.m_timeCellEvent);
    Update(2000 | 63);
    EXPECT_EQ((AgentCellRect{ 0, 0, 2, 1 }), agent.m_cellRect[1]);
}
