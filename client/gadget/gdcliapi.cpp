// The gadget client: its context, the definitions, the agents of gadget
// definitions and the server's commands to them.

#include "client/gadget/gdcli.h"
#include "client/gadget/gdclilocal.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/prop.h"
#include "base/rtl/str.h"
#include "client/mission/mscliserver.h"
#include "client/present/av.h"
#include "engine/agent/agdef.h"

#include <new>

namespace {

void ReplaceName (wchar_t ** name, const wchar_t text[]) {
    if (!text[0])
        return;  // an empty name keeps the old one
    MemFree(*name);
    *name = StrDup(text);
}

// Grows the definitions to hold the index; false past the limit.
GdCliDef * DefGrow (unsigned index) {
    if (index >= GD_CLI_DEF_LIMIT) {
        LogPrintf(LOG_ERROR, "Gadget definition %u past the limit of %u", index, GD_CLI_DEF_LIMIT);
        return nullptr;
    }
    TArray<GdCliDef> & defs = GdCliContextGet()->defs;
    if (index >= defs.Count()) {
        const unsigned old = defs.Count();
        defs.SetCount(index + 1);
        defs.ZeroRange(old, index + 1 - old);
    }
    return &defs[index];
}

void AgentCallback (const AgentNotify & notify) {
    GdCliAgent * record = (GdCliAgent *) notify.userData;
    if (!record)
        ErrorAssert("target", __FILE__, __LINE__);
    const bool hasView = !(record->defFlags & GD_DEF_FLAG_NO_VIEW);
    if (notify.kind == AGENT_NOTIFY_CREATED) {
        if (hasView)
            AvCreateGadgetView(notify.agent, record->defIndex);
    }
    else if (notify.kind == AGENT_NOTIFY_REMOVED) {
        if (hasView)
            AvDestroyGadgetView(notify.agent);
        MemFree(record->name);
        MemFree(record);
    }
}

void AgentDefCreate (unsigned agent, uint32_t classData, FAgentNotify * notifyProc, void ** userData) {
    const TArray<GdCliDef> & defs   = GdCliContextGet()->defs;
    GdCliAgent *             record = (GdCliAgent *) MEM_ALLOC_ZERO(sizeof(GdCliAgent));
    record->agent    = agent;
    record->defIndex = classData;
    // A definition the server never sent shows nothing rather than a view
    // that would read past the table.
    if (classData < defs.Count()) {
        record->defFlags = defs[classData].flags;
    }
    else {
        LogPrintf(LOG_ERROR, "Gadget agent %u of unknown definition %u: no view", agent, classData);
        record->defFlags = GD_DEF_FLAG_NO_VIEW;
    }
    *notifyProc = AgentCallback;
    *userData   = record;
}

void AgentDefCreateNoView (unsigned, uint32_t, FAgentNotify * notifyProc, void ** userData) {
    *notifyProc = [] (const AgentNotify &) {};
    *userData   = nullptr;
}

bool HostGetDef (unsigned index, AvGadgetDefInfo * out) {
    const TArray<GdCliDef> & defs = GdCliContextGet()->defs;
    if (index >= defs.Count())
        return false;
    *out = { defs[index].model, defs[index].flags, defs[index].scale };
    return true;
}

bool HostGetTeam (uint32_t teamToken, unsigned * teamColor, const uint32_t ** cape) {
    const unsigned partyId = MissionCliValidateTeam(teamToken) ? MissionCliGetTeamPartyId(teamToken, 0) : 0;
    if (!partyId)
        return false;
    *teamColor = MissionCliGetPartyTeamColor(partyId);
    *cape      = MissionCliGetPartyGuildInfo(partyId);
    return true;
}

const AvGadgetHost GD_CLI_HOST = { HostGetDef, GdCliGetName, HostGetTeam };

void * GdCliContextCreate () {
    AgentDefRegister(QV_AGENTDEF_GADGET, AgentDefCreate);
    AgentDefRegister(QV_AGENTDEF_GADGET_NO_VIEW, AgentDefCreateNoView);
    AvGadgetSetHost(&GD_CLI_HOST);
    return new (MEM_ALLOC(sizeof(GdCliContext))) GdCliContext;
}

void GdCliContextDestroy (void * value) {
    AvGadgetSetHost(nullptr);
    GdCliContext * context = (GdCliContext *) value;
    for (GdCliDef & def : context->defs)
        MemFree(def.name);
    context->~GdCliContext();
    MemFree(context);
}

// Runs as a static initializer, before any context is made.
struct GdCliRegisterContext {
    GdCliRegisterContext () {
        PropRegisterCreate(PROP_SLOT_GADGET, GdCliContextCreate);
        PropRegisterDestroy(PROP_SLOT_GADGET, GdCliContextDestroy);
    }
} s_gdCliRegisterContext;

// The record of a gadget agent, null for any other agent.
GdCliAgent * FindGadget (unsigned agent) {
    unsigned agentDef;
    void *   userData;
    if (!AgentGetDef(agent, &agentDef, &userData) || agentDef != QV_AGENTDEF_GADGET)
        return nullptr;
    return (GdCliAgent *) userData;
}

bool HasView (const GdCliAgent & record) {
    return !(record.defFlags & GD_DEF_FLAG_NO_VIEW);
}

} // namespace

GdCliContext * GdCliContextGet () {
    GdCliContext * context = (GdCliContext *) PropGet(PROP_SLOT_GADGET);
    ASSERT(context);
    return context;
}

const GdCliDef & GdCliGetDef (unsigned index) {
    const TArray<GdCliDef> & defs = GdCliContextGet()->defs;
    if (index >= defs.Count())
        ErrorAssert("index < m_count", __FILE__, __LINE__);
    return defs[index];
}

const wchar_t * GdCliGetName (unsigned agent) {
    unsigned agentDef;
    void *   userData;
    ASSERT(AgentGetDef(agent, &agentDef, &userData));
    ASSERT(agentDef == QV_AGENTDEF_GADGET);
    const GdCliAgent * record = (const GdCliAgent *) userData;
    if (record->name)
        return record->name;
    return GdCliGetDef(record->defIndex).name;
}

bool GdCliSetDef (unsigned index, uint32_t model, uint32_t flags, uint32_t scale, const wchar_t name[]) {
    GdCliDef * def = DefGrow(index);
    if (!def)
        return false;
    def->model = model;
    def->flags = flags;
    def->scale = scale;
    ReplaceName(&def->name, name);
    return true;
}

bool GdCliHideDef (unsigned index) {
    GdCliDef * def = DefGrow(index);
    if (!def)
        return false;
    def->flags = GD_DEF_FLAG_NO_VIEW;
    return true;
}

void GdCliLaunch (unsigned agent) {
    GdCliAgent * record = FindGadget(agent);
    if (!record || !HasView(*record))
        return;
    AvGadgetLaunch(agent);
    record->state &= ~GD_STATE_ACTIVE;
}

void GdCliSetTint (unsigned agent, unsigned tint) {
    if (GdCliAgent * record = FindGadget(agent); record && HasView(*record))
        AvGadgetSetTint(agent, tint);
}

void GdCliSetAgentName (unsigned agent, const wchar_t name[]) {
    if (GdCliAgent * record = FindGadget(agent))
        ReplaceName(&record->name, name);
}

void GdCliSetTeam (unsigned agent, uint32_t teamToken) {
    GdCliAgent * record = FindGadget(agent);
    if (!record || !HasView(*record))
        return;
    if (!MissionCliValidateTeam(teamToken)) {
        LogPrintf(LOG_ERROR, "Gadget agent %u: unknown team token 0x%x", agent, teamToken);
        return;
    }
    AvGadgetSetTeam(agent, teamToken);
}

void GdCliSetState (unsigned agent, uint32_t state) {
    GdCliAgent * record = FindGadget(agent);
    if (!record)
        return;
    const uint32_t old = record->state;
    record->state      = state;
    if (!HasView(*record))
        return;
    if (state & GD_STATE_ACTIVE)
        AvGadgetActivate(agent, state);
    else
        AvGadgetDeactivate(agent, state);
    if ((old ^ state) & GD_STATE_DISABLED)
        AvGadgetSetDisabled(agent, (state & GD_STATE_DISABLED) != 0);
}
