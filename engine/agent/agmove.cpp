// The player's moves, predicted at once on the client twin.

#include "engine/agent/agmove.h"

#include "base/rtl/error.h"
#include "engine/agent/agagent.h"
#include "engine/agent/agcontext.h"

#include <numbers>

namespace {

constexpr float AGENT_MOVE_PI           = std::numbers::pi_v<float>;
constexpr float AGENT_MIN_ROTATION_RATE = std::numbers::pi_v<float> / 100.0f;
constexpr float AGENT_MAX_ROTATION_RATE = 20.0f * std::numbers::pi_v<float>;

} // namespace

void AgentMoveToPoint (unsigned agent, const MapPoint & point, float speed, unsigned facing, uint32_t token) {
    ASSERT(AgentPointIsValid(point));
    ASSERT(speed >= AGENT_MIN_MOVE_SPEED);
    ASSERT(speed <= AGENT_MAX_MOVE_SPEED);
    const MapRect & dims = AgentContextGet().worldDims;
    ASSERT(point.x >= dims.x0 && point.y >= dims.y0 && point.x <= dims.x1 && point.y <= dims.y1);
    Agent & twin = AgentGetClientTwin(agent);
    AgentContextGet().tracker.MarkControlled(agent);
    facing &= AGENT_FACING_MASK;
    if (speed != twin.m_moveSpeed || facing != twin.m_facing)
        twin.SetSpeedAndFacing(speed, facing);
    twin.m_moveToken = token;
    twin.StartMove(point, 0, nullptr);
}

void AgentStopMove (unsigned agent, uint32_t token) {
    Agent & twin = AgentGetClientTwin(agent);
    twin.m_moveToken = token;
    twin.StopMove();
}

void AgentRotateTo (unsigned agent, float angle, float rate, uint32_t token) {
    const bool infinity = std::isinf(angle);
    ASSERT(infinity || (angle >= -AGENT_MOVE_PI && angle <= AGENT_MOVE_PI));
    ASSERT(rate > 0.0f);
    rate = rate < AGENT_MIN_ROTATION_RATE ? AGENT_MIN_ROTATION_RATE
         : rate > AGENT_MAX_ROTATION_RATE ? AGENT_MAX_ROTATION_RATE
                                          : rate;
    Agent & twin = AgentGetClientTwin(agent);
    twin.m_rotateToken = token;
    twin.RotateTo(angle, rate);
}

void AgentStopRotate (unsigned agent, uint32_t token) {
    Agent & twin = AgentGetClientTwin(agent);
    twin.m_rotateToken = token;
    twin.StopRotate();
}

void AgentSetFacing (unsigned agent, const MathVec2 & dir, unsigned facing) {
    ASSERT(facing <= AGENT_FACING_MASK);
    Agent & twin = AgentGetClientTwin(agent);
    AgentContextGet().tracker.MarkControlled(agent);
    twin.SetFacing(dir, facing);
}
