#pragma once
// The agent context of a thread, in property slot 2: the definitions, the
// notification queue and the two worlds, each with its agents by id, its
// grid and its timer queue, whose clock is the world's.

#include "base/rtl/array.h"
#include "engine/agent/agdef.h"
#include "engine/agent/agmap.h"
#include "engine/agent/agtimer.h"
#include "engine/agent/agtrack.h"
#include "engine/agent/agworld.h"

class Agent;

// The gap two agents of one definition keep on top of their radii.
constexpr float AGENT_DEF_SPACING = 56.0f;

struct AgentDefEntry {
    FAgentDefCreate classFactoryFunc = nullptr;
    float           spacing          = 0.0f;
};

// Notifications for the owners of agents, double-buffered so that the owners
// may post while they are called.
class AgentNotifyQueue {
public:
    struct Entry {
        FAgentNotify func     = nullptr;
        void *       userData = nullptr;
    };

    void          Register (unsigned agent, FAgentNotify func, void * userData);
    void          Clear (unsigned agent);
    const Entry * Find (unsigned agent) const;
    void          Append (FAgentNotify func, const AgentNotify & notify);
    // At most two rounds; what the second round posts waits for the next.
    void          Deliver ();
    bool          IsEmpty () const;

private:
    struct Record {
        FAgentNotify func;
        AgentNotify  notify;
    };

    unsigned       m_write = 0;
    bool           m_delivering = false;
    TArray<Entry>  m_entries;
    TArray<Record> m_buffers[2];
};

struct AgentWorld {
    TArray<Agent *> agentArray;
    AgentGrid       grid;
    AgentTimerQueue timerQueue;
};

struct AgentContext {
    BitArray         pathSet;
    uint32_t         apiClearing = 0;
    AgentDefEntry    def[AGENT_MAX_DEF_COUNT];
    BitArray         contactSet;
    AgentNotifyQueue notifyQueue;
    AgentWorld       world[AGENT_WORLDS];
    MapRect          worldDims = {};
    int32_t          lag = 0;    // sync minus client time at the last server time message
    uint32_t         stale = 0;  // frame time since the last server time message
    bool             syncWarningOff = false;
    bool             speedPending = false;  // a move speed message waits for its move
    AgentTracker     tracker;
};

// The calling thread's context; the default thread context makes its own on
// first use.
AgentContext & AgentContextGet ();

// Posts a notification about the agent, unless it or the other agent is being
// removed.
void AgentNotifyPost (unsigned kind, unsigned agent, unsigned otherAgent, uint32_t value);
void AgentNotifyDeliver ();

// The map's answers that agents need; tests may give scripted ones.
struct AgentMapQueries {
    float (* collisionTime) (const MapPoint & point, const MathVec2 & velocity, float radius, const MathRect & bounds,
                             MathVec2 * obstacleCenter, float * obstacleRadius);
    int   (* isPointInside) (const MapPoint & point);
    void  (* queryPathDir) (const MapPoint & start, const MathVec2 & dir, unsigned flags, unsigned maxCount,
                            unsigned * count, MapPoint points[]);
    float (* pathDistance) (const MapPoint & a, const MapPoint & b, float maxDistance, bool straight);
    void  (* pathTrace) (const MapPoint & start, const MapPoint & goal, float maxDistance, unsigned maxCount,
                         unsigned * count, MapPoint points[]);
};
const AgentMapQueries & AgentGetMapQueries ();
// Null restores the current map's.
void AgentSetMapQueries (const AgentMapQueries * queries);
