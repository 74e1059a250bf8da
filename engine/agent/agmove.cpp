// Stand-in of the agents' movement commands.

#include "engine/agent/agmove.h"

#include "base/rtl/error.h"
#include "engine/standin/standin.h"

#include <cmath>
#include <numbers>

void AgentMoveToPoint (unsigned agent, const MapPoint & point, float speed, unsigned facing, uint32_t token) {
    ASSERT(speed >= 0.01f && speed <= 1.0f);
    StandInLog("AgentMoveToPoint(%u, %g, %g, %u, %g, %u, %u)", agent, point.x, point.y, point.plane, speed, facing,
               token);
}

void AgentStopMove (unsigned agent, uint32_t token) {
    StandInLog("AgentStopMove(%u, %u)", agent, token);
}

void AgentRotateTo (unsigned agent, float angle, float rate, uint32_t token) {
    ASSERT(std::isinf(angle) || (angle >= -std::numbers::pi_v<float> && angle <= std::numbers::pi_v<float>));
    StandInLog("AgentRotateTo(%u, %g, %g, %u)", agent, angle, rate, token);
}

void AgentStopRotate (unsigned agent, uint32_t token) {
    StandInLog("AgentStopRotate(%u, %u)", agent, token);
}

void AgentSetFacing (unsigned agent, const MathVec2 & dir, unsigned facing) {
    ASSERT(facing < 16);
    StandInLog("AgentSetFacing(%u, %g, %g, %u)", agent, dir.x, dir.y, facing);
}

void AgentClearTrackHistory (unsigned agent) {
    StandInLog("AgentClearTrackHistory(%u)", agent);
}

void AgentResyncAll () {
    StandInLog("AgentResyncAll()");
}
