// The server's messages about one agent. Each changes the sync twin; the
// client twin follows at once, through the tracker, or (the player's own
// moves) not at all.

#include "engine/agent/agmsglocal.h"

#include "base/rtl/log.h"
#include "engine/agent/agagent.h"
#include "engine/agent/agcontext.h"
#include "engine/agent/agent.h"

#include <bit>
#include <cmath>
#include <numbers>

namespace {

constexpr float AGENT_MSG_PI = std::numbers::pi_v<float>;

// The client twin copies a facing or rotation unless the player turns it.
bool FollowsServer (unsigned agent) {
    const AgentTracker & tracker = AgentContextGet().tracker;
    return !tracker.IsControlled(agent) && agent != tracker.LastControlled();
}

bool Done () {
    AgentNotifyDeliver();
    return true;
}

} // namespace

void AgentDisableSyncWarning () {
    AgentContextGet().syncWarningOff = true;
}

bool AgentMsgRemove (AgentMsgReader & msg) {
    const unsigned agent = msg.U32();
    Agent *        sync, * client;
    if (!AgentMsgTwins(msg, agent, &sync, &client))
        return false;
    AgentRemove(agent);
    return Done();
}

bool AgentMsgNotify (AgentMsgReader & msg) {
    const unsigned agent = msg.U32();
    const uint32_t value = msg.U32();
    if (!agent) {
        // The removals reach their owners with the next message or update.
        AgentClearAll(false);
        return true;
    }
    if (!AgentMsgCheckId(msg, agent))
        return false;
    if (AgentFind(WORLD_SYNC, agent))
        AgentNotifyPost(AGENT_NOTIFY_MESSAGE, agent, agent, value);
    return Done();
}

bool AgentMsgPositionCheck (AgentMsgReader & msg) {
    const unsigned agent    = msg.U32();
    const uint32_t checksum = msg.U32();
    if (!AgentMsgCheckId(msg, agent))
        return false;
    const Agent * sync = AgentFind(WORLD_SYNC, agent);
    if (!sync)
        return AgentMsgFail(msg, agent, "no such agent");
    const uint32_t own = std::bit_cast<uint32_t>(sync->m_point.x) ^ std::bit_cast<uint32_t>(sync->m_point.y)
                       ^ sync->m_point.plane ^ std::bit_cast<uint32_t>(sync->m_velocity.x)
                       ^ std::bit_cast<uint32_t>(sync->m_velocity.y);
    if (own != checksum && !AgentContextGet().syncWarningOff)
        LogPrintf(LOG_ERROR, "Agent %u position out of sync with server", agent);
    return true;
}

bool AgentMsgClassData (AgentMsgReader & msg) {
    const unsigned agent = msg.U32();
    const uint32_t data  = msg.U32();
    Agent *        sync, * client;
    if (!AgentMsgTwins(msg, agent, &sync, &client))
        return false;
    sync->m_classData = client->m_classData = data;
    return Done();
}

bool AgentMsgFacing (AgentMsgReader & msg) {
    const unsigned agent  = msg.U32();
    const MathVec2 dir    = msg.Vec2();
    const unsigned facing = msg.U32();
    Agent *        sync, * client;
    if (!AgentMsgTwins(msg, agent, &sync, &client))
        return false;
    if (!AgentMsgIsFinite(dir) || facing > AGENT_FACING_MASK)
        return AgentMsgFail(msg, agent, "bad facing");
    sync->SetFacing(dir, facing);
    if (FollowsServer(agent))
        client->SetFacing(dir, facing);
    return Done();
}

bool AgentMsgFlags (AgentMsgReader & msg) {
    const unsigned agent = msg.U32();
    const uint32_t flags = msg.U32();
    Agent *        sync, * client;
    if (!AgentMsgTwins(msg, agent, &sync, &client))
        return false;
    // Visibility may change only while standing: the server's twin must
    // stand, and the client's own prediction stops here.
    const bool visibility = ((sync->m_flags ^ flags) & AGENT_FLAG_INVISIBLE) != 0;
    if (visibility && sync->IsMoving())
        return AgentMsgFail(msg, agent, "visibility changed while moving");
    sync->SetFlags(flags);
    if (((client->m_flags ^ flags) & AGENT_FLAG_INVISIBLE) && client->IsMoving())
        client->StopMove();
    client->SetFlags(flags);
    return Done();
}

bool AgentMsgMaxSpeed (AgentMsgReader & msg) {
    const unsigned agent = msg.U32();
    const float    speed = msg.Float();
    Agent *        sync, * client;
    if (!AgentMsgTwins(msg, agent, &sync, &client))
        return false;
    if (!(speed >= 0.0f) || !(speed <= AGENT_SPEED_LIMIT))
        return AgentMsgFail(msg, agent, "bad maximum speed");
    sync->SetMaxSpeed(speed);
    client->SetMaxSpeed(speed);
    return Done();
}

bool AgentMsgStopMove (AgentMsgReader & msg) {
    const unsigned agent = msg.U32();
    Agent *        sync, * client;
    if (!AgentMsgTwins(msg, agent, &sync, &client))
        return false;
    sync->StopMove();
    client->StopMove();
    return Done();
}

bool AgentMsgMoveTo (AgentMsgReader & msg) {
    const unsigned agent       = msg.U32();
    const MapPoint target      = msg.Point();
    const uint32_t sourcePlane = msg.U32();
    const unsigned targetAgent = msg.Id() == 42 ? msg.U32() : 0;
    Agent *        sync, * client;
    if (!AgentMsgTwins(msg, agent, &sync, &client) || !AgentMsgCheckPoint(msg, agent, target)
        || !AgentMsgCheckId(msg, targetAgent))
        return false;
    sync->StartMove(target, targetAgent, &sourcePlane);
    return Done();
}

bool AgentMsgMoveSpeed (AgentMsgReader & msg) {
    const unsigned agent  = msg.U32();
    const float    speed  = msg.Float();
    const unsigned facing = msg.U32();
    Agent *        sync, * client;
    if (!AgentMsgTwins(msg, agent, &sync, &client))
        return false;
    if (!(speed >= AGENT_MIN_MOVE_SPEED) || !(speed <= AGENT_MAX_MOVE_SPEED) || facing > AGENT_FACING_MASK)
        return AgentMsgFail(msg, agent, "bad move speed");
    sync->SetSpeedAndFacing(speed, facing);
    AgentContextGet().speedPending = true;
    return Done();
}

void AgentMsgSettleSpeeds () {
    AgentContext & context = AgentContextGet();
    if (!context.speedPending)
        return;
    context.speedPending = false;
    for (Agent * sync : context.world[WORLD_SYNC].agentArray) {
        if (!sync || !(sync->m_flags & INTERNAL_FLAG_MOVEMENT_STALE))
            continue;
        LogPrintf(LOG_ERROR, "Agent %u: move speed without a move", sync->m_agent);
        if (sync->IsMoving() && (sync->m_flags & INTERNAL_FLAG_IN_WORLD) && AgentPointIsValid(sync->m_targetPoint))
            sync->StartMove(sync->m_targetPoint, sync->m_targetAgent, nullptr);
        else
            sync->m_flags &= ~INTERNAL_FLAG_MOVEMENT_STALE;
    }
}

bool AgentMsgSetPosition (AgentMsgReader & msg) {
    const unsigned agent = msg.U32();
    const MapPoint point = msg.Point();
    Agent *        sync, * client;
    if (!AgentMsgTwins(msg, agent, &sync, &client) || !AgentMsgCheckPoint(msg, agent, point))
        return false;
    AgentContextGet().tracker.Clear(agent);
    sync->Place(point);
    client->Place(point);
    return Done();
}

bool AgentMsgStopRotate (AgentMsgReader & msg) {
    const unsigned agent = msg.U32();
    Agent *        sync, * client;
    if (!AgentMsgTwins(msg, agent, &sync, &client))
        return false;
    sync->StopRotate();
    if (FollowsServer(agent))
        client->StopRotate();
    return Done();
}

bool AgentMsgRotateTo (AgentMsgReader & msg) {
    const unsigned agent = msg.U32();
    const float    angle = msg.Float();
    const float    rate  = msg.Float();
    Agent *        sync, * client;
    if (!AgentMsgTwins(msg, agent, &sync, &client))
        return false;
    const bool angleOk = std::isinf(angle) || (angle >= -AGENT_MSG_PI && angle <= AGENT_MSG_PI);
    if (!angleOk || !(rate > 0.0f) || !std::isfinite(rate))
        return AgentMsgFail(msg, agent, "bad rotation");
    sync->RotateTo(angle, rate);
    if (FollowsServer(agent))
        client->RotateTo(angle, rate);
    return Done();
}

bool AgentMsgTeamToken (AgentMsgReader & msg) {
    const unsigned agent = msg.U32();
    const uint32_t token = msg.U32();
    Agent *        sync, * client;
    if (!AgentMsgTwins(msg, agent, &sync, &client))
        return false;
    sync->SetTeamToken(token);
    client->SetTeamToken(token);
    return Done();
}
