// The party client's context in property slot 19, its party records, getters,
// display lists, target calls and minions.

#include "client/party/pycli_local.h"

#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/prop.h"
#include "client/mission/mscligame.h"
#include "client/net/cli/gcapi.h"
#include "client/present/avteam.h"
#include "engine/frame/frame.h"
#include "net/msg/msg.h"

#include <algorithm>
#include <new>

namespace {

void * PyContextCreate () {
    PartyCliContext * context = new (MEM_ALLOC_ZERO(sizeof(PartyCliContext))) PartyCliContext();
    PoolInit(&context->pool);
    return context;
}

void PartyCliContextDestroy (void * value) {
    PartyCliContext * context = (PartyCliContext *) value;
    PyContextReset(context);
    PoolDestroy(&context->pool);
    context->~PartyCliContext();
    MemFree(context);
}

struct CPyRegisterSlot {
    CPyRegisterSlot () {
        PropRegisterCreate(PROP_SLOT_PARTY, PyContextCreate);
        PropRegisterDestroy(PROP_SLOT_PARTY, PartyCliContextDestroy);
    }
} s_pyRegisterSlot;

void PyDisplayAdd (PyParty * party, uint32_t kind, uint32_t id, TArray<PyDisplayIndex> * index) {
    uint32_t at = party->display.Count();
    party->display.Add({ at, kind, id });
    index->Add({ id, at });
}

void PyDisplayRebuild (PyParty * party) {
    if (!party->stale)
        return;
    party->display.SetCount(0);
    party->agentIndex.SetCount(0);
    party->playerIndex.SetCount(0);
    for (const PartyPlayer & player : party->players) {
        PyDisplayAdd(party, PARTY_DISPLAY_PLAYER, player.playerId, &party->playerIndex);
        for (const PartyHero & hero : party->heroes)
            if (hero.ownerPlayerId == player.playerId)
                PyDisplayAdd(party, PARTY_DISPLAY_AGENT, hero.agentId, &party->agentIndex);
    }
    for (const PartyHenchman & henchman : party->henchmen)
        PyDisplayAdd(party, PARTY_DISPLAY_AGENT, henchman.agentId, &party->agentIndex);
    for (uint32_t minion : party->minions)
        PyDisplayAdd(party, PARTY_DISPLAY_AGENT, minion, &party->agentIndex);
    auto byId = [](const PyDisplayIndex & a, const PyDisplayIndex & b) { return a.id < b.id; };
    std::stable_sort(party->agentIndex.begin(), party->agentIndex.end(), byId);
    std::stable_sort(party->playerIndex.begin(), party->playerIndex.end(), byId);
    party->stale = false;
}

const PartyDisplayEntry * PyDisplayFind (unsigned partyIndex, bool agents, uint32_t id) {
    PyParty * party = PyPartyFind(partyIndex);
    if (!party)
        return nullptr;
    PyDisplayRebuild(party);
    const TArray<PyDisplayIndex> & index = agents ? party->agentIndex : party->playerIndex;
    const PyDisplayIndex * found = std::lower_bound(index.begin(), index.end(), id,
                                                    [](const PyDisplayIndex & e, uint32_t key) { return e.id < key; });
    if (found == index.end() || found->id != id)
        return nullptr;
    return &party->display[found->displayIndex];
}

template <class T, class F>
int PyFindIndex (const TArray<T> & array, F matches) {
    for (unsigned i = 0; i < array.Count(); ++i)
        if (matches(array[i]))
            return (int) i;
    return -1;
}

int PyFindPlayerIndex (const PyParty * party, uint32_t playerId) {
    return PyFindIndex(party->players, [=](const PartyPlayer & p) { return p.playerId == playerId; });
}

} // namespace

// ---------------------------------------------------------------------------
// Context and records
// ---------------------------------------------------------------------------

PartyCliContext * PartyCliGetContext () {
    PartyCliContext * context = (PartyCliContext *) PropGet(PROP_SLOT_PARTY);
    ASSERT(context);
    return context;
}

PyParty * PyPartyFind (unsigned party) {
    PartyCliContext * context = PartyCliGetContext();
    if (!party)
        return context->m_partyClient;
    return party < context->parties.Count() ? context->parties[party] : nullptr;
}

uint32_t PyPartyPayloadId (const PyParty * party) {
    return party == PartyCliGetContext()->m_partyClient ? 0 : party->id;
}

PyParty * PyPartyCreate (unsigned partyId) {
    void *    memory = PoolAlloc(&PartyCliGetContext()->pool, sizeof(PyParty), "PartyClient::Party");
    PyParty * party  = new (memory) PyParty();
    party->id        = partyId;
    return party;
}

void PyPartyRelease (PartyCliContext * context, PyParty * party) {
    party->~Party();
    PoolFree(&context->pool, party);
}

void PyPartyStore (PyParty * party) {
    PartyCliContext * context = PartyCliGetContext();
    unsigned          count   = context->parties.Count();
    if (party->id >= count) {
        context->parties.SetCount(party->id + 1);
        context->parties.ZeroRange(count, party->id + 1 - count);
    }
    context->parties[party->id] = party;
}

void PyBroadcast (unsigned msgId, void * payload) {
    FrameBroadcastMsg(msgId, payload, nullptr);
}

void PySend (const void * record, unsigned bytes) {
    MsgConn * conn = GcApiGetGameConnection();
    if (conn)
        MsgConnSendPacked(conn, bytes, record);
}

// ---------------------------------------------------------------------------
// Getters
// ---------------------------------------------------------------------------

unsigned PartyCliGetPartyId () {
    PyParty * own = PartyCliGetContext()->m_partyClient;
    return own ? own->id : 0;
}

PartyClient::Party * PartyCliFindParty (unsigned partyId) {
    return partyId ? PyPartyFind(partyId) : nullptr;
}

bool PartyCliIsLeader () {
    return PartyCliGetContext()->partyFlags & PARTY_FLAG_LEADER;
}

bool PartyCliIsBattleGuideOpen () {
    return PartyCliGetContext()->partyFlags & PARTY_FLAG_GUIDE_OPEN;
}

bool PartyCliIsAltModeActive () {
    return PartyCliGetContext()->partyFlags & PARTY_FLAG_ALT_MODE;
}

bool PartyCliIsObserved () {
    return PartyCliGetContext()->partyFlags & PARTY_FLAG_OBSERVED;
}

bool PartyCliIsMembershipLocked () {
    return PartyCliGetContext()->m_membershipLockRefCount != 0;
}

bool PartyCliIsEntering () {
    return PartyCliGetContext()->entryState != 0;
}

bool PartyCliIsEntryLocked () {
    PartyCliContext * context = PartyCliGetContext();
    return context->entryState == 3 || (context->stateWord & 1);
}

namespace {

// The count and the elements of one of a party's lists; none for an unknown party.
template <class T>
unsigned PyListCount (unsigned party, TArray<T> PyParty::* list) {
    const PyParty * record = PyPartyFind(party);
    return record ? (record->*list).Count() : 0;
}

template <class T>
const T * PyListAt (unsigned party, unsigned n, TArray<T> PyParty::* list) {
    PyParty * record = PyPartyFind(party);
    return record && n < (record->*list).Count() ? &(record->*list)[n] : nullptr;
}

} // namespace

unsigned PartyCliGetPlayerCount (unsigned party) {
    return PyListCount(party, &PyParty::players);
}

const PartyPlayer * PartyCliGetPlayer (unsigned party, unsigned n) {
    return PyListAt(party, n, &PyParty::players);
}

bool PartyCliFindPlayer (unsigned party, unsigned playerId, unsigned * outIndex) {
    PyParty * record = PyPartyFind(party);
    int       index  = record ? PyFindPlayerIndex(record, playerId) : -1;
    if (outIndex)
        *outIndex = index < 0 ? 0 : (unsigned) index;
    return index >= 0;
}

unsigned PartyCliGetHenchmanCount (unsigned party) {
    return PyListCount(party, &PyParty::henchmen);
}

const PartyHenchman * PartyCliGetHenchman (unsigned party, unsigned n) {
    return PyListAt(party, n, &PyParty::henchmen);
}

bool PartyCliFindHenchman (unsigned party, unsigned agentId, unsigned * outIndex) {
    PyParty * record = PyPartyFind(party);
    int       index  = record ? PyFindIndex(record->henchmen, [=](const PartyHenchman & h) { return h.agentId == agentId; })
                              : -1;
    if (outIndex)
        *outIndex = index < 0 ? 0 : (unsigned) index;
    return index >= 0;
}

unsigned PartyCliGetHeroCount (unsigned party) {
    return PyListCount(party, &PyParty::heroes);
}

const PartyHero * PartyCliGetHero (unsigned party, unsigned n) {
    return PyListAt(party, n, &PyParty::heroes);
}

bool PartyCliFindHero (unsigned party, unsigned agentId, unsigned * outOwner) {
    PyParty * record = PyPartyFind(party);
    int       index  = record ? PyFindIndex(record->heroes, [=](const PartyHero & h) { return h.agentId == agentId; }) : -1;
    if (outOwner)
        *outOwner = index < 0 ? 0 : record->heroes[(unsigned) index].ownerPlayerId;
    return index >= 0;
}

unsigned PartyCliGetMinionCount (unsigned party) {
    return PyListCount(party, &PyParty::minions);
}

const uint32_t * PartyCliGetMinion (unsigned party, unsigned n) {
    return PyListAt(party, n, &PyParty::minions);
}

unsigned PartyCliGetExtraMemberCount (unsigned party) {
    PyParty * record = PyPartyFind(party);
    return record ? record->extraMemberCount : 0;
}

bool PartyCliIsPlayerToggled (unsigned party, unsigned playerId) {
    PyParty * record = PyPartyFind(party);
    if (!record)
        return true;
    int index = PyFindPlayerIndex(record, playerId);
    return index >= 0 && (record->players[(unsigned) index].flags & PARTY_PLAYER_FLAG_TOGGLED);
}

bool PartyCliIsPlayerInvited (unsigned playerId) {
    PartyCliContext * context = PartyCliGetContext();
    for (PyParty * party = context->invitesOut.Head(); party; party = context->invitesOut.Next(party))
        if (PyFindPlayerIndex(party, playerId) >= 0)
            return true;
    return false;
}

const PartyDisplayEntry * PartyCliGetDisplayEntry (unsigned party, unsigned n) {
    PyParty * record = PyPartyFind(party);
    if (!record)
        return nullptr;
    PyDisplayRebuild(record);
    return n < record->display.Count() ? &record->display[n] : nullptr;
}

const PartyDisplayEntry * PartyCliFindDisplayEntryByAgent (unsigned party, unsigned agentId) {
    return PyDisplayFind(party, true, agentId);
}

const PartyDisplayEntry * PartyCliFindDisplayEntryByPlayer (unsigned party, unsigned playerId) {
    return PyDisplayFind(party, false, playerId);
}

const PartyPlayer * PartyCliGetTargetCall (unsigned n) {
    PartyCliContext * context = PartyCliGetContext();
    PyParty *         own     = context->m_partyClient;
    if (!own || n >= context->callOrder.Count())
        return nullptr;
    int index = PyFindPlayerIndex(own, context->callOrder[context->callOrder.Count() - 1 - n]);
    return index < 0 ? nullptr : &own->players[(unsigned) index];
}

void PartyCliGetInvitationsIn (TArray<uint32_t> * partyIds) {
    PartyCliContext * context = PartyCliGetContext();
    for (PyParty * party = context->invitesIn.Head(); party; party = context->invitesIn.Next(party))
        partyIds->Add(party->id);
}

void PartyCliGetInvitationsOut (TArray<uint32_t> * partyIds) {
    PartyCliContext * context = PartyCliGetContext();
    for (PyParty * party = context->invitesOut.Head(); party; party = context->invitesOut.Next(party))
        partyIds->Add(party->id);
}

// ---------------------------------------------------------------------------
// Fed by other modules
// ---------------------------------------------------------------------------

void PartyCliAddMinion (unsigned partyId, unsigned agentId) {
    PyParty * party = PyPartyFind(partyId);
    if (!party) {
        if (!partyId) {
            LogPrintf(2, "Party: minion %u for the own party before it exists dropped", agentId);
            return;
        }
        party = PyPartyCreate(partyId);
        PyPartyStore(party);
    }
    if (PyFindIndex(party->minions, [=](uint32_t minion) { return minion == agentId; }) >= 0)
        return;
    party->minions.Add(agentId);
    party->stale = true;
    UiMsgPartyMinion payload = { PyPartyPayloadId(party), party->minions.Top() };
    PyBroadcast(UI_MSG_PARTY_MINION_ADDED, &payload);
    AvCharRefreshTeamState(agentId);
}

void PartyCliRemoveMinion (unsigned partyId, unsigned agentId) {
    PyParty * party = PyPartyFind(partyId);
    if (!party)
        return;
    int index = PyFindIndex(party->minions, [=](uint32_t minion) { return minion == agentId; });
    if (index >= 0) {
        party->minions.DeleteOrdered((unsigned) index);
        party->stale = true;
        uint32_t payload[2] = { PyPartyPayloadId(party), agentId };
        PyBroadcast(UI_MSG_PARTY_MINION_REMOVED, payload);
    }
    AvCharRefreshTeamState(agentId);
}

void PartyCliCallUpdate (unsigned playerId, unsigned targetAgentId) {
    PartyCliContext * context = PartyCliGetContext();
    PyParty *         own     = context->m_partyClient;
    int               index   = own ? PyFindPlayerIndex(own, playerId) : -1;
    if (index < 0)
        return;
    PartyPlayer & player   = own->players[(unsigned) index];
    uint32_t      previous = player.calledTarget;
    player.calledTarget    = targetAgentId;

    bool wasNewest = false;
    if (previous) {
        int call = PyFindIndex(context->callOrder, [=](uint32_t id) { return id == playerId; });
        if (call >= 0) {
            wasNewest = (unsigned) call == context->callOrder.Count() - 1;
            context->callOrder.DeleteOrdered((unsigned) call);
        }
    }
    uint32_t payload[3] = { 0, 0, playerId };
    if (targetAgentId) {
        context->callOrder.Add(playerId);
        payload[0] = playerId;
        payload[1] = targetAgentId;
        payload[2] = 0;
    }
    else if (wasNewest && context->callOrder.Count()) {
        const PartyPlayer * newest = PartyCliGetTargetCall(0);
        if (newest) {
            payload[0] = newest->playerId;
            payload[1] = newest->calledTarget;
        }
    }
    PyBroadcast(UI_MSG_PARTY_TARGET_CALL, payload);
}

void PyContextReset (PartyCliContext * context) {
    context->invitesIn.UnlinkAll();
    context->invitesOut.UnlinkAll();
    context->invitesInCount  = 0;
    context->invitesOutCount = 0;
    for (PyParty * party : context->parties)
        if (party)
            PyPartyRelease(context, party);
    context->parties.Destroy();
    if (context->m_partyBuilding)
        PyPartyRelease(context, context->m_partyBuilding);
    context->m_partyBuilding = nullptr;
    context->m_partyClient   = nullptr;
    PyBattlesClear(context);
    context->callOrder.SetCount(0);
    context->missionList.missions.SetCount(0);
    context->missionList.triples.SetCount(0);
    context->partyFlags              = 0;
    context->m_membershipLockRefCount = 0;
    context->entryState              = 0;
    context->contextFlags            = 0;
    PySearchClearEntries(&context->search);
}

void PartyCliReset () {
    PyContextReset(PartyCliGetContext());
}

// ---------------------------------------------------------------------------
// Battle list and membership lock
// ---------------------------------------------------------------------------

void PyBattlesClear (PartyCliContext * context) {
    for (PartyBattleEntry * entry : context->battles)
        MemFree(entry);
    context->battles.Destroy();
}

const PartyBattleEntry * PartyCliEnumBattles (unsigned * index) {
    PartyCliContext * context = PartyCliGetContext();
    for (; *index < context->battles.Count(); ++*index) {
        const PartyBattleEntry * entry = context->battles[*index];
        if (!entry)
            continue;
        uint32_t battleId = entry->values[2];
        bool     exists   = battleId && MissionCliGetTournament(battleId);
        if (battleId && !exists)
            continue;
        if (entry->type == 6 && !(exists && MissionCliGetBattleType(battleId) == 0))
            continue;
        if ((entry->type == 7 || entry->type == 8) && !(exists && MissionCliGetBattleType(battleId) != 0))
            continue;
        ++*index;
        return entry;
    }
    return nullptr;
}

void PyMembershipLock () {
    PartyCliContext * context = PartyCliGetContext();
    if (context->m_membershipLockRefCount++ == 0) {
        uint32_t locked = 1;
        PyBroadcast(UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED, &locked);
    }
}

void PyMembershipRelease () {
    PartyCliContext * context = PartyCliGetContext();
    if (!context->m_membershipLockRefCount) {
        LogPrintf(2, "Party: membership lock released while not held");
        return;
    }
    if (--context->m_membershipLockRefCount == 0) {
        uint32_t locked = 0;
        PyBroadcast(UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED, &locked);
    }
}
