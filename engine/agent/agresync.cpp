// The resync: client twins set from their sync twins, when the player's
// prediction is given up.

#include "engine/agent/agagent.h"
#include "engine/agent/agcontext.h"
#include "engine/agent/agmove.h"

#include <cmath>

namespace {

void ResyncTwin (Agent & client, Agent & sync, bool rotation) {
    const uint32_t syncTime   = sync.Now();
    const uint32_t clientTime = client.Now();
    if (client.IsMoving())
        client.StopMove();
    client.Place(sync.PointAt(syncTime));
    const bool inWorld = (client.m_flags & INTERNAL_FLAG_IN_WORLD) != 0;
    if (inWorld && sync.IsMoving() && !AgentTimeBefore(clientTime, syncTime)
        && !AgentTimeBefore(sync.m_timeStopMovement, clientTime)) {
        client.SetSpeedAndFacing(sync.m_moveSpeed, sync.m_facing);
        client.StartMove(sync.m_targetPoint, sync.m_targetAgent, nullptr);
    }
    if (!rotation)
        return;
    if (client.IsRotating())
        client.StopRotate();
    const bool    stopped = sync.IsRotating() && AgentTimeBefore(sync.m_timeStopRotation, clientTime);
    const float   angle   = sync.AngleAt(stopped ? sync.m_timeStopRotation : clientTime);
    client.m_angle     = angle;
    client.m_direction = { std::cos(angle), std::sin(angle) };
    if (inWorld && sync.IsRotating() && !AgentTimeBefore(clientTime, syncTime)
        && !AgentTimeBefore(sync.m_timeStopRotation, clientTime))
        client.RotateTo(sync.m_targetAngle, sync.m_rotationRate);
}

} // namespace

void AgentResyncAll () {
    AgentContext &          context = AgentContextGet();
    const TArray<Agent *> & clients = context.world[WORLD_CLIENT].agentArray;
    for (unsigned agent = 0; agent < clients.Count(); ++agent) {
        Agent * client = clients[agent];
        if (!client || (client->m_flags & INTERNAL_FLAG_DESTROYING))
            continue;
        if (context.tracker.IsControlled(agent))
            context.tracker.Clear(agent);
        ResyncTwin(*client, AgentGet(WORLD_SYNC, agent), agent != context.tracker.LastControlled());
    }
}
