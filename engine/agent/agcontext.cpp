// The agent context in property slot 2, the definitions and what owners ask
// of their agents.

#include "engine/agent/agcontext.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/prop.h"
#include "engine/agent/agagent.h"
#include "engine/agent/agent.h"

#include <new>

namespace {

void * AgentContextCreate () {
    AgentContext * context = new (MEM_ALLOC(sizeof(AgentContext))) AgentContext;
    for (AgentWorld & world : context->world)
        world.timerQueue.SetDeliver(AgentNotifyDeliver);
    return context;
}

void AgentContextDestroy (void * value) {
    AgentContext * context = (AgentContext *) value;
    // The program clears the agents as it shuts down; a context that goes
    // without (a test's) releases what is left, the owners already gone.
    for (AgentWorld & world : context->world)
        for (Agent * agent : world.agentArray)
            delete agent;
    context->~AgentContext();
    MemFree(context);
}

struct CAgentContextRegister {
    CAgentContextRegister () {
        PropRegisterCreate(PROP_SLOT_AGENT, AgentContextCreate);
        PropRegisterDestroy(PROP_SLOT_AGENT, AgentContextDestroy);
    }
} s_register;

} // namespace

AgentContext & AgentContextGet () {
    AgentContext * context = (AgentContext *) PropGet(PROP_SLOT_AGENT);
    if (!context && PropIsDefault()) {
        context = (AgentContext *) AgentContextCreate();
        PropSet(PROP_SLOT_AGENT, context);
    }
    ASSERT(context);
    return *context;
}

void AgentDefRegister (unsigned agentDef, FAgentDefCreate create) {
    ASSERT(agentDef);
    ASSERT(agentDef < AGENT_MAX_DEF_COUNT);
    AgentDefEntry & entry = AgentContextGet().def[agentDef];
    entry.classFactoryFunc = create;
    entry.spacing          = AGENT_DEF_SPACING;
}

int AgentGetDef (unsigned agent, unsigned * agentDef, void ** userData) {
    Agent * twin = AgentFind(WORLD_SYNC, agent);
    const AgentNotifyQueue::Entry * entry = twin ? AgentContextGet().notifyQueue.Find(agent) : nullptr;
    if (agentDef)
        *agentDef = twin ? twin->m_agentDef : 0;
    if (userData)
        *userData = entry ? entry->userData : nullptr;
    return twin ? 1 : 0;
}

int AgentIsValid (unsigned agent) {
    Agent * twin = AgentFind(WORLD_CLIENT, agent);
    return twin && !(twin->m_flags & INTERNAL_FLAG_DESTROYING) ? 1 : 0;
}

void AgentGetPosition (MapPoint * point, unsigned agent) {
    ASSERT(point);
    Agent & twin = AgentGetClientTwin(agent);
    *point = twin.PointAt(twin.Now());
    const MapRect & dims = AgentContextGet().worldDims;
    ASSERT(point->x >= dims.x0);
    ASSERT(point->y >= dims.y0);
    ASSERT(point->x <= dims.x1);
    ASSERT(point->y <= dims.y1);
}

void AgentGetPositionXY (unsigned agent, float * x, float * y) {
    MapPoint point;
    AgentGetPosition(&point, agent);
    if (x)
        *x = point.x;
    if (y)
        *y = point.y;
}

void AgentGetDirection (unsigned agent, MathVec2 * dir) {
    ASSERT(dir);
    Agent & twin = AgentGetClientTwin(agent);
    *dir = twin.DirectionAt(twin.Now());
}

void AgentGetVelocity (unsigned agent, MathVec2 * velocity) {
    ASSERT(velocity);
    *velocity = AgentGetClientTwin(agent).m_velocity;
}

uint32_t AgentGetTeamToken (unsigned agent) {
    return AgentGetClientTwin(agent).m_teamToken;
}

uint32_t AgentGetSyncTimeMs () {
    return AgentSyncTimerQueue().GetTime();
}

int AgentUpdate (uint32_t elapsedMs) {
    ASSERT((int) elapsedMs >= 0);
    AgentContext & context = AgentContextGet();
    const uint32_t scaled  = context.tracker.ScaleTime(elapsedMs);
    context.tracker.Pass();
    context.world[WORLD_CLIENT].timerQueue.Advance(scaled);
    return -1;
}

void AgentClearAll (bool flush) {
    if (flush)
        AgentUpdate(0);
    AgentContext & context = AgentContextGet();
    ++context.apiClearing;
    for (AgentWorld & world : context.world)
        for (unsigned id = world.agentArray.Count(); id--;) {
            Agent * agent = world.agentArray[id];
            if (agent && !(agent->m_flags & INTERNAL_FLAG_DESTROYING))
                agent->Remove();
        }
    if (flush)
        AgentUpdate(0);
    ASSERT(context.apiClearing);
    --context.apiClearing;
}

AgentTimerQueue & AgentSyncTimerQueue () {
    return AgentContextGet().world[WORLD_SYNC].timerQueue;
}
