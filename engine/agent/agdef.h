#pragma once
// Agents: their definitions and owners, the notifications owners receive, and
// what the client world says of an agent (position, direction, velocity, team
// token). Every call works on the calling thread's agent context.

#include <cstdint>

#include "base/rtl/math.h"
#include "engine/map/map.h"

// Definition ids run from 1 to AGENT_MAX_DEF_COUNT - 1; 0 names none.
constexpr unsigned AGENT_MAX_DEF_COUNT = 9;

// Agent ids index the agents' tables: a larger id from the server is a
// protocol error, refused before it reaches them.
constexpr uint32_t AGENT_ID_LIMIT = 0x10000;

// Notification kinds to a definition's procedure.
enum : unsigned {
    AGENT_NOTIFY_CREATED        = 0,
    AGENT_NOTIFY_REMOVED        = 1,
    AGENT_NOTIFY_MESSAGE        = 2,  // other agent: the agent itself; value: the server's
    AGENT_NOTIFY_TEAM_TOKEN     = 3,  // value: the new token
    AGENT_NOTIFY_MOVE_STOPPED   = 4,  // value: the move's token
    AGENT_NOTIFY_MOVE_DONE      = 5,  // value: the move's token; other agent: the target agent touched
    AGENT_NOTIFY_ROTATE_STOPPED = 6,  // value: the rotation's token
    AGENT_NOTIFY_ROTATE_DONE    = 7,  // value: the rotation's token
};

struct AgentNotify {
    unsigned kind;
    unsigned agent;
    unsigned agentDef;
    void *   userData;
    unsigned otherAgent;
    unsigned otherDef;
    void *   otherUserData;
    uint32_t value;
};

using FAgentNotify = void (*)(const AgentNotify & notify);
// The owner of a definition makes its per-agent data when an agent of it
// appears, and names the procedure (never null) that gets the agent's
// notifications.
using FAgentDefCreate = void (*)(unsigned agent, uint32_t classData, FAgentNotify * notifyProc, void ** userData);

// A later registration of the same definition replaces the owner.
void AgentDefRegister (unsigned agentDef, FAgentDefCreate create);

// 1 with the definition and its owner's data; 0, 0 and null when the agent
// does not exist.
int  AgentGetDef (unsigned agent, unsigned * agentDef, void ** userData);
// 1 for an agent that exists and is not being removed; never fails.
int  AgentIsValid (unsigned agent);
// The client world's view of an existing agent, at its current time.
void AgentGetPosition (MapPoint * point, unsigned agent);
void AgentGetPositionXY (unsigned agent, float * x, float * y);
void AgentGetDirection (unsigned agent, MathVec2 * dir);
// Units per second; zero when standing.
void AgentGetVelocity (unsigned agent, MathVec2 * velocity);
uint32_t AgentGetTeamToken (unsigned agent);
// The sync world's clock, ms.
uint32_t AgentGetSyncTimeMs ();

// Advances the client world by the frame time (ms, below 2^31), running the
// agents' events and delivering notifications. Returns -1.
int AgentUpdate (uint32_t elapsedMs);
