#include "engine/agent/tests/agenttest.h"

#include <cmath>

namespace {

using Notes = std::vector<std::vector<unsigned>>;

class AgentMoveTest : public AgentTest {
protected:
    void SetUp () override {
        AgentTest::SetUp();
        Make(Info(1, 100.0f, 100.0f));
        Update(0);
        TakeNotes();
    }
};

const int s_trapezoid = 0;

} // namespace

TEST_F(AgentMoveTest, MoveEndsAtItsTimeWithTheTokenAndTheSegmentEnd) {
    const auto * trapezoid = reinterpret_cast<const IPath::Trapezoid *>(&s_trapezoid);
    const uint32_t start = Client(1).Now();
    AgentMoveToPoint(1, { 250.0f, 100.0f, 2, trapezoid }, 1.0f, 0, 42);
    Agent & agent = Client(1);
    EXPECT_EQ(start + 1500, agent.m_timeStopMovement);
    MathVec2 velocity;
    AgentGetVelocity(1, &velocity);
    EXPECT_EQ(100.0f, velocity.x);
    EXPECT_EQ(0.0f, velocity.y);

    Update(750);
    MapPoint half;
    AgentGetPosition(&half, 1);
    EXPECT_EQ(175.0f, half.x);
    EXPECT_EQ(nullptr, half.trapezoid);  // interpolated
    EXPECT_TRUE(TakeNotes().empty());

    // After the stop time, before the event: the segment end as given.
    MapPoint end = agent.PointAt(start + 1600);
    EXPECT_EQ(250.0f, end.x);
    EXPECT_EQ(2u, end.plane);
    EXPECT_EQ(trapezoid, end.trapezoid);

    Update(749);
    EXPECT_TRUE(TakeNotes().empty());
    Update(1);
    EXPECT_EQ((Notes{ { AGENT_NOTIFY_MOVE_DONE, 1, 0, 42 } }), TakeNotes());
    EXPECT_FALSE(agent.IsMoving());
    EXPECT_EQ(0u, agent.m_moveToken);
    AgentGetVelocity(1, &velocity);
    EXPECT_EQ(0.0f, velocity.x);
    AgentGetPosition(&end, 1);
    EXPECT_EQ(250.0f, end.x);
    // The sync twin did not move.
    EXPECT_EQ(100.0f, Sync(1).m_point.x);
}

TEST_F(AgentMoveTest, MoveEndsOnTimeAcrossTheClockWrap) {
    AgentContextGet().world[WORLD_CLIENT].timerQueue.SetTime(0xFFFFFF00);
    AgentMoveToPoint(1, { 250.0f, 100.0f, 0, nullptr }, 1.0f, 0, 5);
    EXPECT_EQ(0x000004DCu, Client(1).m_timeStopMovement);
    Update(1000);
    MapPoint point;
    AgentGetPosition(&point, 1);
    EXPECT_EQ(200.0f, point.x);
    Update(499);
    EXPECT_TRUE(TakeNotes().empty());
    Update(1);
    EXPECT_EQ((Notes{ { AGENT_NOTIFY_MOVE_DONE, 1, 0, 5 } }), TakeNotes());
    AgentGetPosition(&point, 1);
    EXPECT_EQ(250.0f, point.x);
}

TEST_F(AgentMoveTest, TargetWithinOneUnitEndsAtTheNextMillisecond) {
    AgentMoveToPoint(1, { 100.6f, 100.7f, 0, nullptr }, 0.5f, 0, 3);
    Agent & agent = Client(1);
    EXPECT_EQ(0.0f, agent.m_velocity.x);
    EXPECT_EQ(100.6f, agent.m_point.x);
    Update(1);
    EXPECT_EQ((Notes{ { AGENT_NOTIFY_MOVE_DONE, 1, 0, 3 } }), TakeNotes());
    EXPECT_FALSE(agent.IsMoving());
}

TEST_F(AgentMoveTest, StopAndReplaceMove) {
    AgentMoveToPoint(1, { 1100.0f, 100.0f, 0, nullptr }, 1.0f, 1, 5);
    Update(300);
    // A new move replaces the old one silently, at the new speed.
    AgentMoveToPoint(1, { 130.0f, 500.0f, 0, nullptr }, 0.5f, 1, 6);
    EXPECT_TRUE(TakeNotes().empty());
    EXPECT_EQ(0.5f, Client(1).m_moveSpeed);
    EXPECT_EQ(50.0f, std::hypot(Client(1).m_velocity.x, Client(1).m_velocity.y));
    Update(1000);
    AgentStopMove(1, 7);
    Update(0);
    EXPECT_EQ((Notes{ { AGENT_NOTIFY_MOVE_STOPPED, 1, 0, 7 } }), TakeNotes());
    MapPoint point;
    AgentGetPosition(&point, 1);
    EXPECT_EQ(130.0f, point.x);
    EXPECT_EQ(150.0f, point.y);
    Update(10000);
    EXPECT_TRUE(TakeNotes().empty());
}

TEST_F(AgentMoveTest, RotationTakesTheShortWayAtAClampedRate) {
    Agent & agent = Client(1);
    AgentSetFacing(1, { std::cos(3.0f), std::sin(3.0f) }, 1);
    AgentRotateTo(1, -3.0f, 1.0f, 9);
    const uint32_t now = agent.Now();
    EXPECT_EQ(now + 283, agent.m_timeStopRotation);
    Update(100);
    MathVec2 dir;
    AgentGetDirection(1, &dir);
    EXPECT_NEAR(3.1, std::atan2(dir.y, dir.x), 1e-4);  // through pi, not back through 0
    Update(183);
    EXPECT_EQ((Notes{ { AGENT_NOTIFY_ROTATE_DONE, 1, 0, 9 } }), TakeNotes());
    AgentGetDirection(1, &dir);
    EXPECT_EQ(std::cos(-3.0f), dir.x);
    EXPECT_EQ(std::sin(-3.0f), dir.y);

    const struct {
        float asked, used;
    } rates[] = { { 1000.0f, 62.831856f }, { 0.001f, 0.03141593f }, { 2.0f, 2.0f } };
    for (const auto & rate : rates) {
        AgentRotateTo(1, 0.0f, rate.asked, 0);
        EXPECT_FLOAT_EQ(rate.used, agent.m_rotationRate) << rate.asked;
        AgentStopRotate(1, 4);
    }
    Update(0);
    EXPECT_EQ(3u, TakeNotes().size());
    EXPECT_ASSERT(AgentRotateTo(1, 3.5f, 1.0f, 0), "infinity || (angle >= -AGENT_MOVE_PI && angle <= AGENT_MOVE_PI)");
    EXPECT_ASSERT(AgentRotateTo(1, 0.0f, 0.0f, 0), "rate > 0.0f");
}

TEST_F(AgentMoveTest, EndlessTurnSpinsItsWayUntilStopped) {
    AgentSetFacing(1, { 1.0f, 0.0f }, 1);
    AgentRotateTo(1, INFINITY, 1.0f, 0);
    Update(500);
    MathVec2 dir;
    AgentGetDirection(1, &dir);
    EXPECT_NEAR(0.5f, std::atan2(dir.y, dir.x), 1e-5);
    AgentStopRotate(1, 0);
    AgentRotateTo(1, -INFINITY, 1.0f, 0);
    EXPECT_EQ(Client(1).Now() + AGENT_TIME_NEVER, Client(1).m_timeStopRotation);
    Update(1000);
    AgentGetDirection(1, &dir);
    EXPECT_NEAR(-0.5f, std::atan2(dir.y, dir.x), 1e-5);
}

TEST_F(AgentMoveTest, RotationDuringAMoveNeedsThePersistentFlag) {
    AgentMoveToPoint(1, { 1000.0f, 100.0f, 0, nullptr }, 1.0f, 0, 1);
    AgentRotateTo(1, 1.0f, 1.0f, 21);
    EXPECT_FALSE(Client(1).IsRotating());
    EXPECT_EQ(21u, Client(1).m_rotateToken);

    Client(1).SetFlags(AGENT_FLAG_COLLIDE | AGENT_FLAG_PERSISTENT_ROTATION);
    AgentRotateTo(1, 1.0f, 1.0f, 22);
    EXPECT_TRUE(Client(1).IsRotating());
}

TEST_F(AgentMoveTest, FacingCodesTurnTheDirection) {
    // From a facing along y, each code applied to (1, 0); 0 and 9 to 15 keep
    // the facing the agent had.
    const struct {
        unsigned code;
        float    x, y;
    } cases[] = {
        { 0, 0.0f, 1.0f },          { 1, 1.0f, 0.0f },         { 2, 0.8944f, -0.4472f }, { 3, 0.8944f, 0.4472f },
        { 4, -1.0f, 0.0f },         { 5, -0.7071f, -0.7071f }, { 6, -0.7071f, 0.7071f }, { 7, 0.0f, -1.0f },
        { 8, 0.0f, 1.0f },          { 9, 0.0f, 1.0f },         { 15, 0.0f, 1.0f },
    };
    for (const auto & c : cases) {
        AgentSetFacing(1, { 0.0f, 1.0f }, 1);
        AgentSetFacing(1, { 1.0f, 0.0f }, c.code);
        MathVec2 dir;
        AgentGetDirection(1, &dir);
        // The unit vectors come from the base layer's coarse table.
        EXPECT_NEAR(c.x, dir.x, 4e-3) << c.code;
        EXPECT_NEAR(c.y, dir.y, 4e-3) << c.code;
    }
    EXPECT_ASSERT(AgentSetFacing(1, { 1.0f, 0.0f }, 16), "facing <= AGENT_FACING_MASK");
    // A move turns the agent by its facing code; a move with code 0, as a
    // walk by keys makes, leaves it facing the way it faced.
    AgentMoveToPoint(1, { 100.0f, 300.0f, 0, nullptr }, 1.0f, 4, 0);
    MathVec2 dir;
    AgentGetDirection(1, &dir);
    EXPECT_EQ(0.0f, dir.x);
    EXPECT_EQ(-1.0f, dir.y);
    AgentMoveToPoint(1, { 300.0f, 200.0f, 0, nullptr }, 1.0f, 0, 0);
    AgentGetDirection(1, &dir);
    EXPECT_EQ(0.0f, dir.x);
    EXPECT_EQ(-1.0f, dir.y);
}

TEST_F(AgentMoveTest, MisuseIsFatal) {
    EXPECT_ASSERT(AgentMoveToPoint(1, AGENT_INVALID_POSITION, 1.0f, 0, 0), "AgentPointIsValid(point)");
    EXPECT_ASSERT(AgentMoveToPoint(1, { 10.0f, 10.0f, 0, nullptr }, 0.005f, 0, 0), "speed >= AGENT_MIN_MOVE_SPEED");
    EXPECT_ASSERT(AgentMoveToPoint(1, { 10.0f, 10.0f, 0, nullptr }, 1.5f, 0, 0), "speed <= AGENT_MAX_MOVE_SPEED");
    EXPECT_ASSERT(AgentMoveToPoint(2, { 10.0f, 10.0f, 0, nullptr }, 1.0f, 0, 0), "twin");
    EXPECT_ASSERT(AgentGetPosition(nullptr, 1), "point");
}
