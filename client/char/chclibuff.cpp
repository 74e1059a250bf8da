// Buffs. Both lists of an agent are kept sorted by buff id so that the server's
// removals and extensions find their entry by binary search; a state is made
// by the first add for its agent and stays, even empty, until the agent goes.

#include "client/char/chcli_local.h"

#include "base/rtl/log.h"
#include "base/rtl/time.h"
#include "client/char/chclirecv.h"
#include "client/char/chclisortedagents.h"
#include "client/char/chcliui.h"

#include <algorithm>
#include <bit>

namespace {

BuffState * BuffStateFind (uint32_t agent) {
    return CharCliAgentFindRecord(CharCliContextGet()->buffStates, agent);
}

BuffState * BuffStateFindOrAdd (uint32_t agent) {
    TArray<BuffState *> & states = CharCliContextGet()->buffStates;
    unsigned              index  = CharCliAgentLowerBound(states, agent);
    if (index < states.Count() && states[index]->agent == agent)
        return states[index];
    BuffState * state = new BuffState;
    state->agent      = agent;
    states.Insert(index, state);
    return state;
}

// Where the buff id is or would be inserted.
template <class T>
unsigned BuffLowerBound (const TArray<T> & entries, uint32_t buffId) {
    const T * at = std::lower_bound(entries.begin(), entries.end(), buffId,
                                    [] (const T & entry, uint32_t value) { return entry.buffId < value; });
    return (unsigned) (at - entries.begin());
}

template <class T>
T * BuffFind (TArray<T> & entries, uint32_t buffId) {
    unsigned index = BuffLowerBound(entries, buffId);
    return index < entries.Count() && entries[index].buffId == buffId ? &entries[index] : nullptr;
}

// False when the buff id is already on the list.
template <class T>
bool BuffInsert (TArray<T> * entries, const T & entry, const T ** inserted) {
    unsigned index = BuffLowerBound(*entries, entry.buffId);
    if (index < entries->Count() && (*entries)[index].buffId == entry.buffId)
        return false;
    entries->Insert(index, entry);
    *inserted = &(*entries)[index];
    return true;
}

template <class T>
bool BuffErase (TArray<T> * entries, uint32_t buffId) {
    unsigned index = BuffLowerBound(*entries, buffId);
    if (index == entries->Count() || (*entries)[index].buffId != buffId)
        return false;
    entries->DeleteOrdered(index);
    return true;
}

template <class T>
const T * BuffEnum (const TArray<T> BuffState::*list, uint32_t agent, unsigned * index) {
    ASSERT(index);
    const BuffState * state = BuffStateFind(agent);
    if (!state || *index >= (state->*list).Count())
        return nullptr;
    return &(state->*list)[(*index)++];
}

void BuffTargetAdd (uint32_t agent, const BuffTarget & entry) {
    const BuffTarget * target = nullptr;
    if (!BuffInsert(&BuffStateFindOrAdd(agent)->targets, entry, &target)) {
        LogPrintf(LOG_ERROR, "BuffTargetAdd (agent %d, skill %d, buffId %d): BuffId exists on agent already",
                  (int) agent, (int) entry.skill, (int) entry.buffId);
        return;
    }
    UiMsgBuffTargetAdded msg = { agent, target };
    CharCliBroadcast(UI_MSG_BUFF_TARGET_ADDED, &msg);
}

} // namespace

const BuffSource * BuffEnumSources (uint32_t agent, unsigned * index) {
    return BuffEnum(&BuffState::sources, agent, index);
}

const BuffTarget * BuffEnumTargets (uint32_t agent, unsigned * index) {
    return BuffEnum(&BuffState::targets, agent, index);
}

void BuffStateRemove (uint32_t agent) {
    CharCliAgentDeleteRecord(CharCliContextGet()->buffStates, agent);
}

int CharCliRecv62 (unsigned targetAgent, unsigned sourceAgent, unsigned skill, unsigned param, unsigned buffId) {
    const BuffSource * source = nullptr;
    if (!BuffInsert(&BuffStateFindOrAdd(sourceAgent)->sources, BuffSource{ skill, param, buffId, targetAgent },
                    &source)) {
        LogPrintf(LOG_ERROR, "BuffSourceAdd (agent %d, skill %d): BuffId exists on agent already", (int) sourceAgent,
                  (int) skill);
        return 1;
    }
    UiMsgBuffSourceAdded msg = { sourceAgent, source };
    CharCliBroadcast(UI_MSG_BUFF_SOURCE_ADDED, &msg);
    return 1;
}

int CharCliRecv63 (unsigned agent, unsigned buffId) {
    BuffState * state = BuffStateFind(agent);
    if (!state) {
        LogPrintf(LOG_ERROR, "BuffSourceRemove (agent %d, buffId %d): No BuffState exists for agent", (int) agent,
                  (int) buffId);
        return 1;
    }
    if (!BuffErase(&state->sources, buffId)) {
        LogPrintf(LOG_ERROR, "BuffSourceRemove (agent %d, buffId %d): BuffId is not on agent", (int) agent,
                  (int) buffId);
        return 1;
    }
    UiMsgBuffSourceRemoved msg = { agent, buffId };
    CharCliBroadcast(UI_MSG_BUFF_SOURCE_REMOVED, &msg);
    return 1;
}

int CharCliRecv64 (unsigned targetAgent, unsigned sourceAgent, unsigned skill, unsigned param, unsigned buffId) {
    BuffTargetAdd(targetAgent, BuffTarget{ skill, param, buffId, sourceAgent, 0.0f, 0 });
    return 1;
}

int CharCliRecv65 (unsigned agent, unsigned skill, unsigned param, unsigned buffId, unsigned duration) {
    BuffTargetAdd(agent, BuffTarget{ skill, param, buffId, 0, std::bit_cast<float>(duration), TimeGetMs() });
    return 1;
}

// Only a timed buff runs out; extending one that an agent maintains is data
// the client cannot follow.
int CharCliRecv66 (unsigned agent, unsigned value, unsigned buffId, unsigned duration) {
    BuffState * state = BuffStateFind(agent);
    if (!state) {
        LogPrintf(LOG_ERROR, "BuffTargetExtendTimed (agent %d, buffId %d): No BuffState exists for agent",
                  (int) agent, (int) buffId);
        return 1;
    }
    BuffTarget * target = BuffFind(state->targets, buffId);
    if (!target) {
        LogPrintf(LOG_ERROR, "BuffTargetExtendTimed (agent %d, buffId %d): BuffId not found for agent", (int) agent,
                  (int) buffId);
        return 1;
    }
    if (target->sourceAgent) {
        LogPrintf(LOG_ERROR, "BuffTargetExtendTimed (agent %d, buffId %d): Buff is maintained by agent %d",
                  (int) agent, (int) buffId, (int) target->sourceAgent);
        return 0;
    }
    target->duration = std::bit_cast<float>(duration);
    target->startMs  = TimeGetMs();
    UiMsgBuffTargetExtended msg = { buffId, value, target->duration };
    CharCliBroadcast(UI_MSG_BUFF_TARGET_EXTENDED, &msg);
    return 1;
}

int CharCliRecv67 (unsigned agent, unsigned buffId) {
    BuffState * state = BuffStateFind(agent);
    if (!state) {
        LogPrintf(LOG_ERROR, "BuffTargetRemove (agent %d, buffId %d): No BuffState exists for agent", (int) agent,
                  (int) buffId);
        return 1;
    }
    if (!BuffErase(&state->targets, buffId)) {
        LogPrintf(LOG_ERROR, "BuffTargetRemove (agent %d, buffId %d): BuffId is not on agent", (int) agent,
                  (int) buffId);
        return 1;
    }
    CharCliBroadcastValue(UI_MSG_BUFF_TARGET_REMOVED, buffId);
    return 1;
}
