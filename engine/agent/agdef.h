#pragma once
// Agents: definitions and their owners, notifications, positions, team
// tokens and the synchronised agent clock. Stand-in until the agent module is
// built: a test makes agents and moves the clock with AgentStandIn*, and
// every call is recorded in the stand-in call log.

#include <cstdint>

#include "base/rtl/math.h"
#include "engine/map/map.h"

constexpr unsigned AGENT_DEFS = 16;

// Agent ids index the agents' tables: a larger id from the server is a
// protocol error, refused before it reaches them.
constexpr uint32_t AGENT_ID_LIMIT = 0x10000;

// Notification codes to a definition's procedure.
enum : unsigned {
    AGENT_NOTIFY_CREATE     = 0,
    AGENT_NOTIFY_DESTROY    = 1,
    AGENT_NOTIFY_CONTROLLED = 2,  // value: controlled-state flags
    AGENT_NOTIFY_ALLEGIANCE = 3,
    AGENT_NOTIFY_MOVE_STOP  = 4,
    AGENT_NOTIFY_MOVE_DONE  = 5,  // value: the move's notify token
};

struct AgentNotify {
    unsigned code;
    unsigned targetAgent;
    void *   userData;
    uint32_t value;
};

using FAgentNotify = void (*)(const AgentNotify & notify);
// The owner of a definition makes its per-agent data when an agent of it
// appears, and names the procedure that gets the agent's notifications.
using FAgentDefCreate = void (*)(unsigned agent, uint32_t classValue, FAgentNotify * notifyProc, void ** userData);

// A later registration of the same definition replaces the owner.
void AgentDefRegister (unsigned defId, FAgentDefCreate create);

// 1 when the agent exists, with its definition and its owner's data.
int  AgentGetDef (unsigned agent, unsigned * defId, void ** userData);
// 1 for an agent that exists and is not being destroyed.
int  AgentIsValid (unsigned agent);
void AgentGetPosition (MapPoint * point, unsigned agent);
void AgentGetPositionXY (unsigned agent, float * x, float * y);
void AgentGetDirection (unsigned agent, MathVec2 * dir);
void AgentGetVelocity (unsigned agent, MathVec2 * velocity);
uint32_t AgentGetTeamToken (unsigned agent);
uint32_t AgentGetSyncTimeMs ();

// Stand-in controls. Reset forgets every agent and sets the clock to 0; the
// owners and the timer queue stay.
void AgentStandInReset ();
// Makes an agent of a definition: the definition's owner gets it, then its
// procedure gets AGENT_NOTIFY_CREATE.
void AgentStandInCreate (unsigned agent, unsigned defId, uint32_t classValue);
// The procedure gets AGENT_NOTIFY_DESTROY, then the agent is gone.
void AgentStandInDestroy (unsigned agent);
// Hands a notification to the agent's procedure.
void AgentStandInNotify (unsigned agent, unsigned code, uint32_t value);
void AgentStandInSetPosition (unsigned agent, const MapPoint & point, const MathVec2 & dir,
                              const MathVec2 & velocity);
void AgentStandInSetTeamToken (unsigned agent, uint32_t token);
// Moves the clock on, firing every timer whose time it reaches, earliest
// first; the clock wraps at 32 bits.
void AgentStandInAdvance (uint32_t ms);
// Waiting timers keep their remaining delay.
void AgentStandInSetTime (uint32_t ms);
