// Attribute states: the queries, the player's raise and lower requests with
// their predictions, and the server's messages. Each prediction is a pending
// modification with a sequence number; the server acknowledges them oldest
// first, and every value it sends is shown with the rest still on top.
// Clamping keeps ranks and points non-negative and stores the clamped amount
// back, so that a revert takes away only what was applied.

#include "client/char/chcli_local.h"

#include "base/rtl/error.h"
#include "client/char/charmsgsend.h"
#include "client/char/chclirecv.h"
#include "client/char/chclisortedagents.h"
#include "client/char/chcliui.h"

#include <algorithm>

namespace {

constexpr unsigned ATTRIB_SET_RANKS_MAX = 16;
constexpr uint32_t ATTRIB_RANK_MAX      = 12;

AttribState * AttribStateGet (uint32_t agent) {
    AttribState * attribState = AttribStateFind(agent);
    ASSERT(attribState);
    return attribState;
}

void AttribBroadcastPoints (const AttribState * attribState, int32_t points) {
    UiMsgAttribPoints msg = { attribState->agent, points };
    CharCliBroadcast(UI_MSG_ATTRIB_POINTS_CHANGED, &msg);
}

void AttribBroadcastEntry (const AttribState * attribState, const AttribEntry * entry) {
    UiMsgAttribsChanged msg = { attribState->agent, entry };
    CharCliBroadcast(UI_MSG_ATTRIBS_CHANGED, &msg);
}

uint32_t AttribSequenceTake (AttribState * attribState) {
    TArray<uint32_t> & free = attribState->freeSequences;
    if (!free.Count())
        return attribState->nextSequence++;
    uint32_t sequence = free[free.Count() - 1];
    free.ShrinkCount(free.Count() - 1);
    return sequence;
}

void AttribModApply (AttribState * attribState, AttribMod * mod) {
    AttribEntry & entry = attribState->attrib[mod->attrib];
    if (mod->deltaBase < 0 && entry.baseValue + mod->deltaBase < 0)
        mod->deltaBase = -entry.baseValue;
    if (mod->deltaPoints < 0 && attribState->attribPointsAvail + mod->deltaPoints < 0)
        mod->deltaPoints = -attribState->attribPointsAvail;
    entry.baseValue += mod->deltaBase;
    entry.value += mod->deltaBase;
    attribState->attribPointsAvail += mod->deltaPoints;
    ASSERT((int) attribState->attrib[mod->attrib].baseValue >= 0);
    ASSERT((int) attribState->attribPointsAvail >= 0);
    AttribBroadcastPoints(attribState, attribState->attribPointsAvail);
}

void AttribModRevert (AttribState * attribState, const AttribMod & mod) {
    AttribEntry & entry = attribState->attrib[mod.attrib];
    entry.baseValue     = std::max(entry.baseValue - mod.deltaBase, 0);
    entry.value         = std::max(entry.value - mod.deltaBase, 0);
    attribState->attribPointsAvail = std::max(attribState->attribPointsAvail - mod.deltaPoints, 0);
    // The rank moved, so its costs did too.
    AttribUpdateCosts(attribState, &entry);
    AttribBroadcastPoints(attribState, attribState->attribPointsAvail);
}

void AttribRequest (AttribState * attribState, unsigned attrib, int32_t deltaBase, int32_t deltaPoints,
                    void (*send) (uint32_t agent, uint32_t sequence, uint32_t attrib)) {
    AttribMod mod = { AttribSequenceTake(attribState), attrib, deltaBase, deltaPoints };
    AttribModApply(attribState, &mod);
    attribState->pendingMods.Add(mod);
    AttribEntry * entry = &attribState->attrib[attrib];
    AttribUpdateCosts(attribState, entry);
    AttribBroadcastEntry(attribState, entry);
    send(attribState->agent, mod.sequence, attrib);
}

void AttribListAdd (AttribState * attribState, uint32_t attrib) {
    TArray<uint32_t> & list = attribState->attribList;
    list.Insert((unsigned) (std::upper_bound(list.begin(), list.end(), attrib) - list.begin()), attrib);
}

} // namespace

AttribState * AttribStateFind (uint32_t agent) {
    return CharCliAgentFindRecord(CharCliContextGet()->attribStates, agent);
}

void CharCliAttribReset (CharCliContext * context) {
    CharCliAgentDeleteAll(context->attribStates);
}

void CharCliAttribForget (uint32_t agent) {
    CharCliAgentDeleteRecord(CharCliContextGet()->attribStates, agent);
}

const AttribEntry * AttribEnum (uint32_t agent, unsigned * index) {
    ASSERT(index);
    const AttribState * attribState = AttribStateGet(agent);
    if (*index >= attribState->attribList.Count())
        return nullptr;
    return &attribState->attrib[attribState->attribList[(*index)++]];
}

// Windows ask before the server's attributes of an agent may have arrived:
// none yet answers null, not an assertion.
const AttribEntry * AttribGet (uint32_t agent, unsigned attrib) {
    ASSERT(attrib < CHAR_ATTRIBS);
    AttribState * attribState = AttribStateFind(agent);
    return attribState ? &attribState->attrib[attrib] : nullptr;
}

int32_t AttribGetPointsAvail (uint32_t agent) {
    return AttribStateGet(agent)->attribPointsAvail;
}

uint32_t AttribGetPointsTotal (uint32_t agent) {
    return AttribStateGet(agent)->attribPointsTotal;
}

void AttribDecrease (uint32_t agent, unsigned attrib) {
    AttribState * attribState = AttribStateGet(agent);
    ASSERT(attrib < arrsize(attribState->attrib));
    const AttribEntry & entry = attribState->attrib[attrib];
    if (!entry.baseValue)
        return;
    AttribRequest(attribState, attrib, -1, (int32_t) entry.refundPoints, CharMsgSend12);
}

void AttribIncrease (uint32_t agent, unsigned attrib) {
    AttribState * attribState = AttribStateGet(agent);
    ASSERT(attrib < arrsize(attribState->attrib));
    const AttribEntry & entry = attribState->attrib[attrib];
    if (entry.raiseCost == 0 || entry.raiseCost == -1)
        return;
    if ((uint32_t) entry.raiseCost > (uint32_t) attribState->attribPointsAvail)
        return;
    AttribRequest(attribState, attrib, 1, -entry.raiseCost, CharMsgSend13);
}

void AttribSetRanks (uint32_t agent, unsigned count, const uint32_t ids[], const uint32_t ranks[]) {
    AttribState * attribState = AttribStateGet(agent);
    ASSERT(count <= ATTRIB_SET_RANKS_MAX);
    CharMsgSend14(attribState->agent, count, ids, ranks);
}

int CharCliRecv54 (unsigned agent, unsigned sequence) {
    AttribState * attribState = AttribStateFind(agent);
    if (!attribState)
        return 1;
    TArray<AttribMod> & mods = attribState->pendingMods;
    if (!mods.Count() || mods[0].sequence != sequence)
        return 0;
    AttribMod mod = mods[0];
    mods.DeleteOrdered(0);
    AttribModRevert(attribState, mod);
    attribState->freeSequences.Add(mod.sequence);
    return 1;
}

int CharCliRecv55 (unsigned agent, unsigned pointsAvail, unsigned pointsTotal) {
    TArray<AttribState *> & states = CharCliContextGet()->attribStates;
    unsigned index = CharCliAgentLowerBound(states, agent);
    if (index < states.Count() && states[index]->agent == agent)
        return 0;
    AttribState * attribState       = new AttribState;
    attribState->agent              = agent;
    attribState->attribPointsAvail  = (int32_t) pointsAvail;
    attribState->attribPointsTotal  = pointsTotal;
    states.Insert(index, attribState);
    return 1;
}

int CharCliRecv56 (unsigned agent, unsigned pointsAvail) {
    AttribState * attribState = AttribStateFind(agent);
    if (!attribState)
        return 0;
    int32_t avail = (int32_t) pointsAvail;
    for (AttribMod & mod : attribState->pendingMods) {
        if (mod.deltaPoints < 0 && mod.deltaPoints + avail < 0)
            mod.deltaPoints = -avail;
        avail += mod.deltaPoints;
    }
    ASSERT(avail >= 0);
    attribState->attribPointsAvail = avail;
    AttribBroadcastPoints(attribState, (int32_t) pointsAvail);
    return 1;
}

int CharCliRecv57 (unsigned agent, unsigned pointsTotal) {
    AttribState * attribState = AttribStateFind(agent);
    if (!attribState)
        return 0;
    attribState->attribPointsTotal = pointsTotal;
    UiMsgAttribPoints msg = { agent, (int32_t) pointsTotal };
    CharCliBroadcast(UI_MSG_ATTRIB_STATE_VALUE_CHANGED, &msg);
    return 1;
}

int CharCliRecv58 (unsigned agent, unsigned count, const uint32_t ids[], const uint32_t bases[],
                   const uint32_t values[]) {
    AttribState * attribState = AttribStateFind(agent);
    if (!attribState)
        return 0;
    for (unsigned i = 0; i < count; ++i) {
        if (ids[i] >= CHAR_ATTRIBS || bases[i] > ATTRIB_RANK_MAX || values[i] > INT32_MAX)
            return 0;
    }
    for (const AttribMod & mod : attribState->pendingMods) {
        attribState->freeSequences.Add(mod.sequence);
        AttribModRevert(attribState, mod);
    }
    attribState->pendingMods.Destroy();
    for (AttribEntry & entry : attribState->attrib)
        entry = AttribEntry{};
    attribState->attribList.ShrinkCount(0);
    for (unsigned i = 0; i < count; ++i) {
        AttribListAdd(attribState, ids[i]);
        AttribSet(attribState, ids[i], (int32_t) bases[i], (int32_t) values[i]);
        AttribBroadcastEntry(attribState, &attribState->attrib[ids[i]]);
    }
    AttribRefreshList(attribState);
    return 1;
}

int CharCliRecv59 (unsigned agent, unsigned attrib, unsigned baseValue, unsigned value) {
    AttribState * attribState = AttribStateFind(agent);
    if (!attribState || attrib >= CHAR_ATTRIBS || baseValue > ATTRIB_RANK_MAX)
        return 0;
    TArray<uint32_t> & list = attribState->attribList;
    if (!std::binary_search(list.begin(), list.end(), attrib))
        AttribListAdd(attribState, attrib);
    AttribSet(attribState, attrib, (int32_t) baseValue, (int32_t) value);
    AttribBroadcastEntry(attribState, &attribState->attrib[attrib]);
    AttribRefreshList(attribState);
    return 1;
}
