// The server's clock messages and agent creation, and the checks every
// handler makes before it changes a world: a message the server got wrong
// ends the connection, never the program.

#include "engine/agent/agmsglocal.h"

#include "base/rtl/log.h"
#include "engine/agent/agagent.h"
#include "engine/agent/agcontext.h"
#include "engine/agent/agent.h"
#include "engine/agent/agmap.h"

#include <algorithm>
#include <cmath>

namespace {

// A client this far ahead of the server runs every pending event at once.
constexpr int32_t  AGENT_LAG_AHEAD_MS  = -10000;
constexpr int32_t  AGENT_LAG_BEHIND_MS = 1000;
constexpr uint32_t AGENT_ADVANCE_ALL   = 0x7fffffff;
// Rounding between the server's sums and ours.
constexpr float    AGENT_MOVE_SLACK    = 1.01f;
// No body spans more than a grid cell; a larger disc covers the whole grid
// and, moving, would wake every millisecond for a cell it can never leave.
constexpr float    AGENT_RADIUS_LIMIT  = AGENT_CELL_SIZE;

AgentTimerQueue & Queue (unsigned world) {
    return AgentContextGet().world[world].timerQueue;
}

bool IsFinite (float value) {
    return std::isfinite(value);
}

// A move given whole runs no faster than any agent may and stays inside the
// world: from its point to a stop after its time it covers no more than the
// world's diagonal. A longer one (a huge velocity or a stop far ahead) pins
// the agent to the world's edge, where it would wake every millisecond until
// the stop. A stop before its time is an agent that has already stopped.
bool MoveFitsWorld (const AgentCreateInfo & info) {
    const MapRect & dims     = AgentContextGet().worldDims;
    const float     diagonal = std::hypot(dims.x1 - dims.x0, dims.y1 - dims.y0);
    const int32_t   ms       = std::max((int32_t) (info.timeStopMovement - info.time), 0);
    const float     speed    = std::hypot(info.velocity.x, info.velocity.y);
    return speed <= AGENT_SPEED_LIMIT && speed * 0.001f * (float) ms <= diagonal * AGENT_MOVE_SLACK + 1.0f;
}

} // namespace

bool AgentMsgFail (const AgentMsgReader & msg, unsigned agent, const char what[]) {
    LogPrintf(LOG_ERROR, "Agent message %u for agent %u: %s", msg.Id(), agent, what);
    return false;
}

bool AgentMsgCheckId (const AgentMsgReader & msg, unsigned agent) {
    return agent < AGENT_ID_LIMIT || AgentMsgFail(msg, agent, "id beyond the agents' tables");
}

bool AgentMsgTwins (const AgentMsgReader & msg, unsigned agent, Agent ** sync, Agent ** client) {
    if (!AgentMsgCheckId(msg, agent))
        return false;
    *sync   = AgentFind(WORLD_SYNC, agent);
    *client = AgentFind(WORLD_CLIENT, agent);
    for (Agent * twin : { *sync, *client })
        if (!twin || (twin->m_flags & INTERNAL_FLAG_DESTROYING) || !(twin->m_flags & INTERNAL_FLAG_IN_WORLD))
            return AgentMsgFail(msg, agent, "no such agent");
    return true;
}

bool AgentMsgCheckPoint (const AgentMsgReader & msg, unsigned agent, const MapPoint & point) {
    const MapRect & dims = AgentContextGet().worldDims;
    // Comparisons are false for NaN, so a NaN never passes.
    if (point.x >= dims.x0 && point.y >= dims.y0 && point.x <= dims.x1 && point.y <= dims.y1)
        return true;
    return AgentMsgFail(msg, agent, "point outside the world");
}

bool AgentMsgIsFinite (const MathVec2 & v) {
    return IsFinite(v.x) && IsFinite(v.y);
}

bool AgentMsgTimeAdvance (AgentMsgReader & msg) {
    const uint32_t elapsed = msg.U32();
    if ((int32_t) elapsed < 0)
        return AgentMsgFail(msg, 0, "negative time");
    AgentContext & context = AgentContextGet();
    AgentMsgSettleSpeeds();
    Queue(WORLD_SYNC).Advance(elapsed);
    context.stale = 0;
    int32_t lag   = (int32_t) (Queue(WORLD_SYNC).GetTime() - Queue(WORLD_CLIENT).GetTime());
    if (lag < AGENT_LAG_AHEAD_MS) {
        Queue(WORLD_CLIENT).Advance(AGENT_ADVANCE_ALL);
        lag = 0;
    } else if (lag > AGENT_LAG_BEHIND_MS) {
        Queue(WORLD_CLIENT).Advance((uint32_t) lag);
        lag = 0;
    }
    context.lag = lag;
    AgentNotifyDeliver();
    return true;
}

bool AgentMsgTimeSet (AgentMsgReader & msg) {
    const uint32_t time    = msg.U32();
    AgentContext & context = AgentContextGet();
    context.lag   = 0;
    context.stale = 0;
    Queue(WORLD_CLIENT).SetTime(time);
    Queue(WORLD_SYNC).SetTime(time);
    return true;
}

bool AgentMsgCreate (AgentMsgReader & msg) {
    AgentCreateInfo info;
    info.agent            = msg.U32();
    info.classData        = msg.U32();
    info.agentDef         = msg.U32();
    info.flags            = msg.U32();
    info.point            = msg.Point();
    info.direction        = msg.Vec2();
    info.facing           = msg.U32();
    info.maxSpeed         = msg.Float();
    info.moveSpeed        = msg.Float();
    info.boundingRadius   = msg.Float();
    info.teamToken        = msg.U32();
    info.teamRadius       = msg.Float();
    info.timeStopMovement = msg.U32();
    info.timeStopRotation = msg.U32();
    info.time             = msg.U32();
    info.detourCount      = msg.U32();
    info.velocity         = msg.Vec2();
    info.targetPoint      = msg.Point();
    info.targetAgent      = msg.U32();
    info.segmentPoint     = msg.Point();

    const unsigned agent   = info.agent;
    AgentContext & context = AgentContextGet();
    if (!agent)
        return AgentMsgFail(msg, agent, "no agent id");
    if (!AgentMsgCheckId(msg, agent))
        return false;
    if (AgentFind(WORLD_SYNC, agent) || AgentFind(WORLD_CLIENT, agent))
        return AgentMsgFail(msg, agent, "agent exists");
    if (!info.agentDef || info.agentDef >= AGENT_MAX_DEF_COUNT || !context.def[info.agentDef].classFactoryFunc)
        return AgentMsgFail(msg, agent, "unknown definition");
    if (!AgentMsgCheckPoint(msg, agent, info.point))
        return false;
    if (!AgentMsgIsFinite(info.direction) || info.facing > AGENT_FACING_MASK)
        return AgentMsgFail(msg, agent, "bad direction");
    if (!(info.maxSpeed >= 0.0f) || !(info.maxSpeed <= AGENT_SPEED_LIMIT) || !(info.moveSpeed >= AGENT_MIN_MOVE_SPEED)
        || !(info.moveSpeed <= AGENT_MAX_MOVE_SPEED))
        return AgentMsgFail(msg, agent, "bad speed");
    if (!(info.boundingRadius <= AGENT_RADIUS_LIMIT) || !(info.teamRadius >= 0.0f)
        || !(info.teamRadius <= info.boundingRadius))
        return AgentMsgFail(msg, agent, "bad radius");
    if (info.timeStopMovement
        && (!AgentMsgIsFinite(info.velocity) || !AgentMsgCheckPoint(msg, agent, info.targetPoint)
            || !AgentMsgCheckPoint(msg, agent, info.segmentPoint) || !AgentMsgCheckId(msg, info.targetAgent)
            || !MoveFitsWorld(info)))
        return AgentMsgFail(msg, agent, "bad move");

    // Stop times come in the sync world's clock.
    const uint32_t syncTime = Queue(WORLD_SYNC).GetTime();
    for (unsigned world = 0; world < AGENT_WORLDS; ++world) {
        AgentCreateInfo twin = info;
        const uint32_t  shift = Queue(world).GetTime() - syncTime;
        if (info.timeStopMovement)
            twin.timeStopMovement = AgentTimeNonZero(info.timeStopMovement + shift);
        if (info.timeStopRotation)
            twin.timeStopRotation = AgentTimeNonZero(info.timeStopRotation + shift);
        AgentCreateTwin(world, twin);
    }
    AgentNotifyDeliver();
    return true;
}
