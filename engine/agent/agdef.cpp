// Stand-in of the agents, their definitions and the synchronised clock.

#include "engine/agent/agdef.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "engine/agent/agtimer.h"
#include "engine/standin/standin.h"

namespace {

struct AgDefAgent {
    unsigned     agent;
    unsigned     defId;
    FAgentNotify notify;
    void *       userData;
    MapPoint     position;
    MathVec2     dir;
    MathVec2     velocity;
    uint32_t     teamToken;
    bool         destroying;
};

struct AgDefState {
    FAgentDefCreate      owners[AGENT_DEFS];
    TArray<AgDefAgent>   agents;
};

AgDefState s_agDef;

AgDefAgent * AgDefFind (unsigned agent) {
    for (AgDefAgent & entry : s_agDef.agents)
        if (entry.agent == agent)
            return &entry;
    return nullptr;
}

AgDefAgent & AgDefGet (unsigned agent) {
    AgDefAgent * entry = AgDefFind(agent);
    ASSERT(entry);
    return *entry;
}

void AgDefNotify (AgDefAgent & entry, unsigned code, uint32_t value) {
    if (entry.notify)
        entry.notify({ code, entry.agent, entry.userData, value });
}

} // namespace

void AgentDefRegister (unsigned defId, FAgentDefCreate create) {
    ASSERT(defId < AGENT_DEFS);
    StandInLog("AgentDefRegister(%u)", defId);
    s_agDef.owners[defId] = create;
}

int AgentGetDef (unsigned agent, unsigned * defId, void ** userData) {
    AgDefAgent * entry = AgDefFind(agent);
    if (!entry)
        return 0;
    if (defId)
        *defId = entry->defId;
    if (userData)
        *userData = entry->userData;
    return 1;
}

int AgentIsValid (unsigned agent) {
    AgDefAgent * entry = AgDefFind(agent);
    return entry && !entry->destroying ? 1 : 0;
}

void AgentGetPosition (MapPoint * point, unsigned agent) {
    ASSERT(point);
    *point = AgDefGet(agent).position;
}

void AgentGetPositionXY (unsigned agent, float * x, float * y) {
    const AgDefAgent & entry = AgDefGet(agent);
    if (x)
        *x = entry.position.x;
    if (y)
        *y = entry.position.y;
}

void AgentGetDirection (unsigned agent, MathVec2 * dir) {
    ASSERT(dir);
    *dir = AgDefGet(agent).dir;
}

void AgentGetVelocity (unsigned agent, MathVec2 * velocity) {
    ASSERT(velocity);
    *velocity = AgDefGet(agent).velocity;
}

uint32_t AgentGetTeamToken (unsigned agent) {
    AgDefAgent * entry = AgDefFind(agent);
    return entry ? entry->teamToken : 0;
}

uint32_t AgentGetSyncTimeMs () {
    return AgentSyncTimerQueue().GetTime();
}

void AgentStandInReset () {
    s_agDef.agents.Destroy();
    AgentSyncTimerQueue().SetTime(0);
}

void AgentStandInCreate (unsigned agent, unsigned defId, uint32_t classValue) {
    ASSERT(agent && defId < AGENT_DEFS && !AgDefFind(agent));
    StandInLog("AgentCreate(%u, %u, 0x%08x)", agent, defId, classValue);
    AgDefAgent entry = {};
    entry.agent = agent;
    entry.defId = defId;
    entry.dir   = { 1.0f, 0.0f };
    if (FAgentDefCreate create = s_agDef.owners[defId])
        create(agent, classValue, &entry.notify, &entry.userData);
    s_agDef.agents.Add(entry);
    AgDefNotify(AgDefGet(agent), AGENT_NOTIFY_CREATE, classValue);
}

void AgentStandInDestroy (unsigned agent) {
    StandInLog("AgentDestroy(%u)", agent);
    AgDefAgent & entry = AgDefGet(agent);
    entry.destroying = true;
    AgDefNotify(entry, AGENT_NOTIFY_DESTROY, 0);
    // The procedure may have made or removed agents: look it up again.
    AgDefAgent * gone = AgDefFind(agent);
    if (gone)
        s_agDef.agents.DeleteUnordered((unsigned) (gone - s_agDef.agents.Ptr()));
}

void AgentStandInNotify (unsigned agent, unsigned code, uint32_t value) {
    StandInLog("AgentNotify(%u, %u, %u)", agent, code, value);
    AgDefNotify(AgDefGet(agent), code, value);
}

void AgentStandInSetPosition (unsigned agent, const MapPoint & point, const MathVec2 & dir,
                              const MathVec2 & velocity) {
    AgDefAgent & entry = AgDefGet(agent);
    entry.position = point;
    entry.dir      = dir;
    entry.velocity = velocity;
}

void AgentStandInSetTeamToken (unsigned agent, uint32_t token) {
    AgDefGet(agent).teamToken = token;
}

void AgentStandInAdvance (uint32_t ms) {
    AgentSyncTimerQueue().Advance(ms);
}

void AgentStandInSetTime (uint32_t ms) {
    AgentSyncTimerQueue().SetTime(ms);
}
