#pragma once
// Agents for the tests of their owners, made, changed and removed the way the
// server's agent messages do, with the notifications delivered at once. The
// sync world's clock, which the owners' timers follow, moves only when a
// test says.

#include "engine/agent/agagent.h"
#include "engine/agent/agcontext.h"
#include "engine/agent/agent.h"
#include "engine/agent/agmove.h"
#include "engine/agent/agworld.h"

#include <cmath>

// Forgets every agent (their owners hear of it) and sets both clocks to 0.
inline void AgentTestReset () {
    AgentClearAll(true);
    for (AgentWorld & world : AgentContextGet().world)
        world.timerQueue.SetTime(0);
    AgentSetWorldRect({ -8192.0f, -8192.0f, 8192.0f, 8192.0f });
}

// Both twins, standing at the point and facing +x, at 100 units per second.
// A definition without an owner (one not built) gets one that ignores its
// notifications.
inline void AgentTestCreate (unsigned agent, unsigned agentDef, uint32_t classData, uint32_t teamToken = 0,
                             const MapPoint & point = { 0.0f, 0.0f, 0, nullptr }) {
    const MapRect & dims = AgentGetWorldDims();
    if (dims.x0 == dims.x1)
        AgentSetWorldRect({ -8192.0f, -8192.0f, 8192.0f, 8192.0f });
    if (!AgentContextGet().def[agentDef].classFactoryFunc)
        AgentDefRegister(agentDef, [] (unsigned, uint32_t, FAgentNotify * notifyProc, void ** userData) {
            *notifyProc = [] (const AgentNotify &) {};
            *userData   = nullptr;
        });
    AgentCreateInfo info;
    info.agent          = agent;
    info.agentDef       = agentDef;
    info.classData      = classData;
    // No obstacle tests (they need a map); turns while walking.
    info.flags          = AGENT_FLAG_PERSISTENT_ROTATION;
    info.time           = AgentGetSyncTimeMs();
    info.point          = point;
    info.maxSpeed       = 100.0f;
    info.boundingRadius = 20.0f;
    info.teamRadius     = 20.0f;
    info.teamToken      = teamToken;
    AgentCreate(info);
    AgentNotifyDeliver();
}

inline void AgentTestRemove (unsigned agent) {
    AgentRemove(agent);
    AgentNotifyDeliver();
}

// A notification as the agent module posts it.
inline void AgentTestNotify (unsigned agent, unsigned kind, uint32_t value) {
    AgentNotifyPost(kind, agent, kind == AGENT_NOTIFY_MESSAGE ? agent : 0, value);
    AgentNotifyDeliver();
}

// The server's message about the agent.
inline void AgentTestMessage (unsigned agent, uint32_t value) {
    AgentTestNotify(agent, AGENT_NOTIFY_MESSAGE, value);
}

inline void AgentTestSetTeamToken (unsigned agent, uint32_t token) {
    for (unsigned world = 0; world < AGENT_WORLDS; ++world)
        AgentGet(world, agent).SetTeamToken(token);
    AgentNotifyDeliver();
}

// Both twins placed at the point facing dir; a non-zero velocity sets them
// walking that way (for the next minute).
inline void AgentTestPlace (unsigned agent, const MapPoint & point, const MathVec2 & dir,
                            const MathVec2 & velocity = {}) {
    for (unsigned world = 0; world < AGENT_WORLDS; ++world) {
        Agent & twin = AgentGet(world, agent);
        twin.Place(point);
        twin.SetFacing(dir, 1);
        if (velocity.x != 0.0f || velocity.y != 0.0f) {
            const float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
            twin.SetMaxSpeed(speed);
            twin.StartMove({ point.x + velocity.x * 60.0f, point.y + velocity.y * 60.0f, point.plane, nullptr }, 0,
                           nullptr);
            twin.SetFacing(dir, 1);
        }
    }
    AgentNotifyDeliver();
}

inline void AgentTestAdvance (uint32_t ms) {
    AgentSyncTimerQueue().Advance(ms);
}

inline void AgentTestSetTime (uint32_t ms) {
    AgentSyncTimerQueue().SetTime(ms);
}
