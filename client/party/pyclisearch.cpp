// The party search board: the listed parties, the own listing and the join
// requests between it and the others.

#include "client/party/pycli_local.h"

#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

namespace {

enum : unsigned {
    PS_MSG_POST         = 168,
    PS_MSG_WITHDRAW     = 169,
    PS_MSG_SEND_REQUEST = 170,
    PS_MSG_CANCEL_REQUEST = 171,
    PS_MSG_SET_CATEGORY = 172,
};

enum : uint32_t {
    PS_CHANGE_COUNTS   = 1,
    PS_CHANGE_SECOND   = 2,
    PS_CHANGE_CATEGORY = 4,
};

struct PsMsgPair {
    uint32_t msgId;
    uint32_t from;
    uint32_t to;
};

struct PsMsgEntry {
    uint32_t msgId;
    uint32_t id;
    uint32_t district;
    uint32_t districtLanguage;
    uint32_t counts[2];
    uint32_t category;
    uint32_t secondValue;
    wchar_t  description[PARTY_SEARCH_DESC_CHARS];
    wchar_t  leaderName[PARTY_SEARCH_NAME_CHARS];
    uint32_t leaderPrimary;
    uint32_t leaderSecondary;
    uint32_t leaderLevel;
    uint32_t value;
};

struct PsMsgValues {
    uint32_t msgId;
    uint32_t id;
    uint32_t values[2];
};

struct PsMsgPost {
    uint32_t msgId;
    uint32_t category;
    wchar_t  description[PARTY_SEARCH_DESC_CHARS];
    uint32_t ownEntryId;
};

struct PsMsgValue {
    uint32_t msgId;
    uint32_t value;
};

// Without a listing (own entry id 0) no entry is the own one.
bool PsIsOwn (const PartySearchState & search, uint32_t id) {
    return search.ownEntryId && id == search.ownEntryId;
}

PartySearchState & PsState () {
    return PartyCliGetContext()->search;
}

PartySearchEntry * PsFind (unsigned id) {
    PartySearchState & search = PsState();
    return id < search.entries.Count() ? search.entries[id] : nullptr;
}

bool PsBitTest (const BitArray & bits, unsigned id) {
    return id < 32 * bits.Count() && bits.BitTest(id);
}

void PsBitClear (BitArray * bits, unsigned id) {
    if (id < 32 * bits->Count())
        bits->ClearBit(id);
}

void PsBroadcastWords (unsigned msgId, uint32_t first, uint32_t second) {
    uint32_t payload[2] = { first, second };
    PyBroadcast(msgId, payload);
}

} // namespace

void PySearchClearEntries (PartySearchState * search) {
    for (PartySearchEntry * entry : search->entries)
        MemFree(entry);
    search->entries.Destroy();
}

int PySearchOnRequest (const void * record, void *) {
    const PsMsgPair &  msg    = *(const PsMsgPair *) record;
    PartySearchState & search = PsState();
    if (!PsFind(msg.from) || !PsFind(msg.to))
        return 1;
    if (PsIsOwn(search, msg.from)) {
        search.requestsSent.SetBit(msg.to);
        PsBroadcastWords(UI_MSG_PARTY_SEARCH_REQUEST_SENT, msg.to, msg.to);
    }
    else if (PsIsOwn(search, msg.to)) {
        search.requestsReceived.SetBit(msg.from);
        PsBroadcastWords(UI_MSG_PARTY_SEARCH_REQUEST_RECEIVED, msg.from, msg.to);
    }
    return 1;
}

int PySearchOnRequestEnded (const void * record, void *) {
    const PsMsgPair &  msg    = *(const PsMsgPair *) record;
    PartySearchState & search = PsState();
    if (!PsFind(msg.from) || !PsFind(msg.to))
        return 1;
    uint32_t other;
    if (PsIsOwn(search, msg.from)) {
        PsBitClear(&search.requestsSent, msg.to);
        other = msg.to;
    }
    else if (PsIsOwn(search, msg.to)) {
        PsBitClear(&search.requestsReceived, msg.from);
        other = msg.from;
    }
    else {
        return 1;
    }
    PyBroadcast(UI_MSG_PARTY_SEARCH_REQUEST_CLEARED, &other);
    return 1;
}

int PySearchOnEntry (const void * record, void *) {
    const PsMsgEntry & msg     = *(const PsMsgEntry *) record;
    PartySearchState & search  = PsState();
    unsigned           count   = search.entries.Count();
    if (msg.id >= count) {
        search.entries.SetCount(msg.id + 1);
        search.entries.ZeroRange(count, msg.id + 1 - count);
    }
    PartySearchEntry *& slot  = search.entries[msg.id];
    bool                added = !slot;
    if (added)
        slot = (PartySearchEntry *) MEM_ALLOC_ZERO(sizeof(PartySearchEntry));
    PartySearchEntry * entry = slot;
    entry->id               = msg.id;
    entry->category         = msg.category;
    entry->secondValue      = msg.secondValue;
    entry->district         = msg.district;
    entry->districtLanguage = msg.districtLanguage;
    entry->counts[0]        = msg.counts[0];
    entry->counts[1]        = msg.counts[1];
    StrCopy(entry->description, TextScreenLiteral(msg.description, "Party search description", msg.msgId),
            PARTY_SEARCH_DESC_CHARS);
    StrCopy(entry->leaderName, TextScreenLiteral(msg.leaderName, "Party search leader", msg.msgId),
            PARTY_SEARCH_NAME_CHARS);
    entry->leaderPrimary   = msg.leaderPrimary;
    entry->leaderSecondary = msg.leaderSecondary;
    entry->leaderLevel     = msg.leaderLevel;
    entry->value           = msg.value;
    if (added) {
        PyBroadcast(UI_MSG_PARTY_SEARCH_ENTRY_ADDED, (void *) entry);
    }
    else {
        UiMsgPartySearchChanged payload = { entry, 0 };
        PyBroadcast(UI_MSG_PARTY_SEARCH_ENTRY_CHANGED, &payload);
    }
    return 1;
}

int PySearchOnCreated (const void * record, void *) {
    PartySearchState & search = PsState();
    search.ownEntryId         = ((const PsMsgValue *) record)->value;
    search.requestsSent.Destroy();
    search.requestsReceived.Destroy();
    PyBroadcast(UI_MSG_PARTY_SEARCH_CREATED, &search.ownEntryId);
    return 1;
}

int PySearchOnDeleted (const void * record, void *) {
    uint32_t           id     = ((const PsMsgValue *) record)->value;
    PartySearchState & search = PsState();
    PartySearchEntry * entry  = PsFind(id);
    if (!entry) {
        LogPrintf(2, "Party search: removal of unknown entry %u dropped", id);
        return 1;
    }
    if (PsBitTest(search.requestsSent, id) || PsBitTest(search.requestsReceived, id)) {
        PsBitClear(&search.requestsSent, id);
        PsBitClear(&search.requestsReceived, id);
        PyBroadcast(UI_MSG_PARTY_SEARCH_REQUEST_CLEARED, &id);
    }
    MemFree(entry);
    search.entries[id] = nullptr;
    PyBroadcast(UI_MSG_PARTY_SEARCH_ENTRY_DELETED, &id);
    return 1;
}

int PySearchOnCounts (const void * record, void *) {
    const PsMsgValues & msg   = *(const PsMsgValues *) record;
    PartySearchEntry *  entry = PsFind(msg.id);
    if (!entry) {
        LogPrintf(2, "Party search: counts of unknown entry %u dropped", msg.id);
        return 1;
    }
    entry->counts[0] = msg.values[0];
    entry->counts[1] = msg.values[1];
    UiMsgPartySearchChanged payload = { entry, PS_CHANGE_COUNTS };
    PyBroadcast(UI_MSG_PARTY_SEARCH_ENTRY_CHANGED, &payload);
    return 1;
}

int PySearchOnCategory (const void * record, void *) {
    const PsMsgValues & msg   = *(const PsMsgValues *) record;
    PartySearchEntry *  entry = PsFind(msg.id);
    if (!entry) {
        LogPrintf(2, "Party search: category of unknown entry %u dropped", msg.id);
        return 1;
    }
    uint32_t changes = (entry->category != msg.values[0] ? PS_CHANGE_CATEGORY : 0) |
                       (entry->secondValue != msg.values[1] ? PS_CHANGE_SECOND : 0);
    entry->category    = msg.values[0];
    entry->secondValue = msg.values[1];
    if (changes) {
        UiMsgPartySearchChanged payload = { entry, changes };
        PyBroadcast(UI_MSG_PARTY_SEARCH_ENTRY_CHANGED, &payload);
    }
    return 1;
}

unsigned PartyCliGetOwnSearchEntryId () {
    return PsState().ownEntryId;
}

const PartySearchEntry * PartyCliGetSearchParty (unsigned id) {
    return PsFind(id);
}

const PartySearchEntry * PartyCliSearchEnum (unsigned * id) {
    PartySearchState & search = PsState();
    for (; *id < search.entries.Count(); ++*id)
        if (const PartySearchEntry * entry = search.entries[*id]) {
            ++*id;
            return entry;
        }
    return nullptr;
}

bool PartyCliSearchHasRequestFrom (unsigned id) {
    return PsBitTest(PsState().requestsReceived, id);
}

bool PartyCliSearchHasRequestTo (unsigned id) {
    return PsBitTest(PsState().requestsSent, id);
}

void PartyCliSearchPost (unsigned category, const wchar_t description[], unsigned ownEntryId) {
    if (!PartyCliIsLeader())
        return;
    PsMsgPost record = { PS_MSG_POST, category, {}, ownEntryId };
    StrCopy(record.description, description, PARTY_SEARCH_DESC_CHARS);
    PySend(record);
}

void PartyCliSearchWithdraw () {
    uint32_t record = PS_MSG_WITHDRAW;
    if (PartyCliIsLeader())
        PySend(record);
}

void PartyCliSearchSendRequest (unsigned id) {
    if (PsFind(id))
        PySend(PsMsgValue{ PS_MSG_SEND_REQUEST, id });
}

void PartyCliSearchCancelRequest (unsigned id) {
    if (PsFind(id))
        PySend(PsMsgValue{ PS_MSG_CANCEL_REQUEST, id });
}

void PartyCliSearchSetCategory (unsigned category) {
    if (PsState().ownEntryId)
        PySend(PsMsgValue{ PS_MSG_SET_CATEGORY, category });
}
