#pragma once
// The party client's context in property slot 19, shared by the files of this
// folder.

#include "client/party/partycli.h"

#include "base/rtl/list.h"
#include "base/rtl/pool.h"

#include <cstdint>

// Context flags.
enum : uint32_t {
    PARTY_CONTEXT_MISSIONS_KNOWN = 0x1,
};

// Party flags.
enum : uint32_t {
    PARTY_FLAG_GUIDE_PENDING   = 0x001,
    PARTY_FLAG_CANCEL_PENDING  = 0x002,
    PARTY_FLAG_ENTRY_PENDING   = 0x004,
    PARTY_FLAG_STATE           = 0x008,
    PARTY_FLAG_ALT_MODE        = 0x010,
    PARTY_FLAG_REDIRECT        = 0x020,
    PARTY_FLAG_GUIDE_OPEN      = 0x040,
    PARTY_FLAG_LEADER          = 0x080,
    PARTY_FLAG_OBSERVED        = 0x100,
    PARTY_FLAGS_PENDING        = 0x007,
};

// Party result codes the client itself gives.
enum : unsigned {
    PARTY_RESULT_BUSY       = 2,
    PARTY_RESULT_REFUSED    = 42,
    PARTY_RESULT_NOT_LEADER = 55,
};

struct PyDisplayIndex {
    uint32_t id;
    uint32_t displayIndex;
};

namespace PartyClient {

struct Party {
    uint32_t                  id = 0;
    TArray<PartyPlayer>       players;
    TArray<PartyHenchman>     henchmen;
    TArray<PartyHero>         heroes;
    TArray<uint32_t>          minions;
    TArray<PartyDisplayEntry> display;
    TArray<PyDisplayIndex>    agentIndex;
    TArray<PyDisplayIndex>    playerIndex;
    uint32_t                  extraMemberCount = 0;
    bool                      stale = true;
    TLink                     link;  // in an invitation list
};

} // namespace PartyClient

using PyParty = PartyClient::Party;

struct PartySearchState {
    uint32_t                   ownEntryId = 0;
    BitArray                   requestsSent;
    BitArray                   requestsReceived;
    TArray<PartySearchEntry *> entries;
};

struct PartyCliContext {
    uint32_t                   contextFlags = 0;
    TArray<PartyBattleEntry *> battles;
    uint32_t                   partyFlags = 0;
    uint32_t                   stateWord  = 0;
    TList<PyParty>             invitesIn{ &PyParty::link };
    unsigned                   invitesInCount = 0;
    TList<PyParty>             invitesOut{ &PyParty::link };
    unsigned                   invitesOutCount = 0;
    int32_t                    m_membershipLockRefCount = 0;
    TArray<PyParty *>          parties;
    PyParty *                  m_partyBuilding = nullptr;
    PyParty *                  m_partyClient   = nullptr;
    uint32_t                   entryState      = 0;
    ObjectPool                 pool;
    // Player ids of the own party's calls, the oldest first.
    TArray<uint32_t>           callOrder;
    PartyMissionList           missionList;
    PartySearchState           search;
};

PartyCliContext * PartyCliGetContext ();

// The party of an index: 0 the own party, else the table's record; null when
// none.
PyParty * PyPartyFind (unsigned party);
// A party as broadcasts name it: 0 for the own party.
uint32_t PyPartyPayloadId (const PyParty * party);
PyParty * PyPartyCreate (unsigned partyId);
void      PyPartyRelease (PartyCliContext * context, PyParty * party);
// Grows the table to hold partyId and stores party there.
void      PyPartyStore (PyParty * party);

void PyBroadcast (unsigned msgId, void * payload);
// Sends a record laid out by its send description on the game connection.
void PySend (const void * record, unsigned bytes);
template <class T> void PySend (const T & record) { PySend(&record, sizeof(record)); }

void PyBattlesClear (PartyCliContext * context);
// Empties everything PartyCliReset empties.
void PyContextReset (PartyCliContext * context);
void PyMembershipLock ();
void PyMembershipRelease ();
// Posts the code's text to the notice channel and broadcasts it.
void PyPostRefusal (unsigned msgId, unsigned code);

// Search listing: frees every entry (reset) or everything (destroy).
void PySearchClearEntries (PartySearchState * search);

// Handlers of the search messages 474 to 480.
int PySearchOnRequest (const void * record, void * param);
int PySearchOnRequestEnded (const void * record, void * param);
int PySearchOnEntry (const void * record, void * param);
int PySearchOnCreated (const void * record, void * param);
int PySearchOnDeleted (const void * record, void * param);
int PySearchOnCounts (const void * record, void * param);
int PySearchOnCategory (const void * record, void * param);
