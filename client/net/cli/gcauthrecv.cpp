// The server's messages of the authentication protocol: descriptions,
// records and handlers. Replies reach the transaction waiting with their
// serial, and only one of the kinds the reply is meant for; what a kind keeps
// of a reply is its own business (CGcTransaction::Receive).

#include "client/net/cli/gcapi.h"
#include "client/net/cli/gcauth_local.h"

#include "base/os/ostime.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "engine/text/text.h"

#include <cstring>
#include <initializer_list>

namespace {

uint32_t s_listFullSerial;  // the login whose list overflowed last

// The records only this protocol receives.
struct MsgSessionStart { uint32_t id, nonce; int32_t value; uint32_t word3, word4; };
struct MsgName         { uint32_t id, serial; wchar_t name[2048]; };
struct MsgCharacter {
    uint32_t id, serial;
    uint8_t  characterId[16];
    uint32_t word;
    wchar_t  name[20];
    uint32_t summaryBytes;
    uint8_t  summary[64];
};
struct MsgAddress      { uint32_t id, serial, word; uint8_t address[24]; int32_t error; };
struct MsgFriend       { uint32_t id, serial, listKind; uint8_t playerId[16]; wchar_t accountName[20]; };
struct MsgPlayerNames  { uint32_t id, word; uint8_t playerId[16]; wchar_t first[20], second[20]; };
struct MsgSenderText   { uint32_t id, word; wchar_t sender[20], text[256]; };
struct MsgPlayer {
    uint32_t id, word, packedDate;
    uint8_t  playerId[16];
    wchar_t  first[20], second[20], text[256];
};
struct MsgEmailStatus  { uint32_t id, serial; int32_t status; };
struct MsgAccountData  { uint32_t id, serial, bytes; uint8_t data[2048]; };
struct MsgFilePart     { uint32_t id, bytes; uint8_t data[4096]; };
struct MsgAccess {
    uint32_t id, word;
    uint8_t  access[8], features[8];
    uint32_t unlockBytes;
    uint8_t  unlocks[200];
};
struct MsgPrices {
    uint32_t id, serial;
    uint32_t idCount, productIds[16];
    uint32_t wordCount, secondWords[16];
};
struct MsgPlayerValues { uint32_t id, word, value16, value8a, value8b; wchar_t name[20]; };

const MsgField s_msg0[]  = { 0, I4 };
const MsgField s_msg1[]  = { 1, I4, I4, I4, I4 };
const MsgField s_msg2[]  = { 2, I4, I4 };
const MsgField s_msg3[]  = { 3, I4, I4 };
const MsgField s_msg4[]  = { 4, I4, S(2048) };
const MsgField s_msg7[]  = { 7, I4, B16, I4, S(20), MsgFieldCount(64, 1), VAR };
const MsgField s_msg8[]  = { 8, I4, I4, B24, I4 };
const MsgField s_msg9[]  = { 9, I4, I4, I4, B24, I4 };
const MsgField s_msg10[] = { 10, I4, I4, B16, S(20) };
const MsgField s_msg11[] = { 11, I4, B16, S(20), S(20) };
const MsgField s_msg12[] = { 12, I4, S(20), S(256) };
const MsgField s_msg13[] = { 13, I4, I4, S(256), S(256) };
const MsgField s_msg16[] = { 16, I4, I4, B16, S(20), S(20), S(256) };
const MsgField s_msg17[] = { 17, I4, I4, I4, B8, B8, B16, B16, I4, MsgFieldCount(200, 1), VAR, I1, I4 };
const MsgField s_msg18[] = { 18, I4, I4, B16, S(20), S(20), S(256) };
const MsgField s_msg19[] = { 19, I4 };
const MsgField s_msg20[] = { 20, I4, I4 };
const MsgField s_msg22[] = { 22, I4, MsgFieldCount(2048, 1), VAR };
const MsgField s_msg23[] = { 23, MsgFieldCount(4096, 1), VAR };
const MsgField s_msg24[] = { 24, I4, B8, B8, MsgFieldCount(200, 1), VAR };
const MsgField s_msg26[] = { 26, I4, MsgFieldStruct(11), I1, I1 };
const MsgField s_msg27[] = { 27, I4, I4, I4, I4 };
const MsgField s_msg28[] = { 28, I4, I4 };
const MsgField s_msg29[] = { 29, I4, I4, I4 };
const MsgField s_msg30[] = { 30, I4, I4, I4, I4, I4, I4, I4, I4, I4 };
const MsgField s_msg31[] = { 31, I4, MsgFieldCount(16, 4), VAR, MsgFieldCount(16, 4), VAR };
const MsgField s_msg32[] = { 32, I4, I2, I1, I1, S(20) };
const MsgField s_msg33[] = { 33, I4, I2, I1, I1, S(20) };
const MsgField s_msg34[] = { 34, I4, MsgFieldBytes(12) };
const MsgField s_msg35[] = { 35, I4, I4, B16, B16, B16, S(16) };
const MsgField s_msg36[] = { 36, I4, I4, I4, S(4), S(20), S(16) };
const MsgField s_msg38[] = { 38, I4, I4 };

template <class T>
const T & As (const void * record) {
    return *(const T *) record;
}

// A name or other literal of the record, screened where the connection
// hands it over (TextScreenLiteral).
const wchar_t * Literal (const void * record, const wchar_t text[], const char what[]) {
    return TextScreenLiteral(text, what, *(const uint32_t *) record & 0xFFFF);
}

GcAuthSession * SessionOf (void * param) {
    return (GcAuthSession *) param;
}

// The transaction waiting with that serial when it is of one of the kinds.
CGcTransaction * Waiting (uint32_t serial, std::initializer_list<unsigned> kinds) {
    CGcTransaction * trans = GcTransactionFindWaiting(serial);
    if (trans)
        for (unsigned kind : kinds)
            if (trans->Kind() == kind)
                return trans;
    return nullptr;
}

// Hands the reply to the waiting transaction of one of the kinds; with
// complete, then ends it.
int Deliver (const void * record, std::initializer_list<unsigned> kinds, bool complete = false) {
    uint32_t serial = ((const uint32_t *) record)[1];
    if (CGcTransaction * trans = Waiting(serial, kinds)) {
        trans->Receive(((const uint32_t *) record)[0] & 0xFFFF, record);
        if (complete)
            GcTransactionDone(serial, NET_ERROR_NONE);
    }
    return 1;
}

int OnIgnored (const void *, void *) {
    return 1;
}

int OnSessionStart (const void * record, void * param) {
    const MsgSessionStart & msg = As<MsgSessionStart>(record);
    GcAuthStartSession(SessionOf(param), msg.nonce, msg.value);
    return 1;
}

int OnGeneric (const void * record, void *) {
    const MsgSerialError & msg = As<MsgSerialError>(record);
    GcTransactionDone(msg.serial, msg.error);
    return 1;
}

int OnName (const void * record, void *) {
    const MsgName & msg = As<MsgName>(record);
    GcTransactionSetName(msg.serial, msg.name);
    return 1;
}

int OnCharacter (const void * record, void *) {
    const MsgCharacter & msg = As<MsgCharacter>(record);
    if (!Waiting(msg.serial, { GC_KIND_LOGIN }))
        return 1;
    GcCharacterEntry * entry = GcAccountAddCharacter(Literal(record, msg.name, "Character name"));
    if (!entry) {
        // Once per login: a flood would fill the log as well.
        if (s_listFullSerial != msg.serial)
            LogPrintf(LOG_ERROR, "Character list full at %u entries: more dropped", GC_CHARACTER_SLOTS_MAX);
        s_listFullSerial = msg.serial;
        return 1;
    }
    entry->status       = 0;
    entry->summaryBytes = msg.summaryBytes;
    entry->word         = msg.word;
    memcpy(entry->characterId, msg.characterId, sizeof(entry->characterId));
    memset(entry->summary, 0, sizeof(entry->summary));
    memcpy(entry->summary, msg.summary, msg.summaryBytes);
    return 1;
}

int OnAddress (const void * record, void *) {
    const MsgAddress & msg = As<MsgAddress>(record);
    NetAddress address;
    memcpy(&address, msg.address, sizeof(address));
    GcTransactionSetAddress(msg.serial, address, msg.word, msg.error);
    return 1;
}

int OnTransfer (const void * record, void *) {
    return Deliver(record, { GC_KIND_MAP_TRANSFER }, true);
}

int OnFriend (const void * record, void *) {
    const MsgFriend & msg = As<MsgFriend>(record);
    if (!GcTransactionFindWaiting(msg.serial))
        return 1;
    GcFriendResult event = {};
    event.listKind = msg.listKind;
    memcpy(event.playerId, msg.playerId, sizeof(event.playerId));
    StrCopy(event.accountName, Literal(record, msg.accountName, "Friend's account name"), GC_NAME_CHARS);
    GcPostEvent(NET_EVENT_FRIEND_ADDED, &event, sizeof(event));
    return 1;
}

int OnPlayerNames (const void * record, void *) {
    const MsgPlayerNames & msg = As<MsgPlayerNames>(record);
    struct {
        uint8_t  playerId[16];
        wchar_t  first[20];
        wchar_t  second[20];
        uint32_t word;
    } event = {};  // names end at their terminator: the rest of each is zeros, not stack bytes
    STATIC_ASSERT(sizeof(event) == 100);
    memcpy(event.playerId, msg.playerId, sizeof(event.playerId));
    StrCopy(event.first, Literal(record, msg.first, "Player name"), GC_NAME_CHARS);
    StrCopy(event.second, Literal(record, msg.second, "Player name"), GC_NAME_CHARS);
    event.word = msg.word;
    GcPostEvent(NET_EVENT_PLAYER_NAMES, &event, sizeof(event));
    return 1;
}

int OnSenderText (const void * record, void *) {
    const MsgSenderText & msg = As<MsgSenderText>(record);
    struct {
        uint32_t word;
        wchar_t  sender[20];
        wchar_t  text[256];
    } event = {};
    event.word = msg.word;
    StrCopy(event.sender, Literal(record, msg.sender, "Sender's name"), GC_NAME_CHARS);
    StrCopy(event.text, Literal(record, msg.text, "Sender's text"), GC_TEXT_CHARS);
    unsigned bytes = (unsigned) offsetof(decltype(event), text) + (StrLen(event.text) + 1) * sizeof(wchar_t);
    GcPostEvent(NET_EVENT_SENDER_TEXT, &event, bytes);
    return 1;
}

int OnPlayer (const void * record, void *) {
    const MsgPlayer & msg = As<MsgPlayer>(record);
    GcPlayerInfo info = {};
    memcpy(info.playerId, msg.playerId, sizeof(info.playerId));
    info.word = msg.word;
    StrCopy(info.firstName, Literal(record, msg.first, "Player name"), GC_NAME_CHARS);
    StrCopy(info.secondName, Literal(record, msg.second, "Player name"), GC_NAME_CHARS);
    info.time = TimeFromPackedDate(msg.packedDate);
    StrCopy(info.text, msg.text, GC_TEXT_CHARS);
    GcAccountAddPlayer(info);
    if ((msg.id & 0xFFFF) == 18)
        GcPostEvent(NET_EVENT_PLAYER_CHANGED, msg.playerId, sizeof(msg.playerId));
    return 1;
}

int OnPlayerSummary (const void * record, void *) {
    uint32_t word = As<MsgWord>(record).word;
    if (word) {
        GcPostServerMessage(word, 0, L"", L"");
        return 1;
    }
    uint32_t count = GcAccountGet().players.Count();
    if (count)
        GcPostEvent(NET_EVENT_PLAYER_COUNT, &count, sizeof(count));
    return 1;
}

int OnAccountReply (const void * record, void * param) {
    Deliver(record, { GC_KIND_LOGIN, GC_KIND_SELECT_CHARACTER, GC_KIND_CREATE_ACCOUNT });
    GcAuthOnAccountReply(SessionOf(param));
    return 1;
}

int OnEmailStatus (const void * record, void *) {
    const MsgEmailStatus & msg = As<MsgEmailStatus>(record);
    CGcTransaction * login = Waiting(msg.serial, { GC_KIND_LOGIN });
    if (!login)
        return 1;
    login->Receive(20, record);
    GcAccountGet().emailStatus = msg.status;
    GcPostEvent(NET_EVENT_EMAIL_STATUS, &msg.status, sizeof(msg.status));
    return 1;
}

int OnAccountData (const void * record, void *) {
    const MsgAccountData & msg = As<MsgAccountData>(record);
    if (!Waiting(msg.serial, { GC_KIND_LOGIN }))
        return 1;
    GcAccountState & account = GcAccountGet();
    account.accountData.SetCount(msg.bytes);
    if (msg.bytes)  // empty data leaves the array without storage
        memcpy(account.accountData.Ptr(), msg.data, msg.bytes);
    account.accountDataState = 0;
    return 1;
}

int OnFilePart (const void * record, void * param) {
    const MsgFilePart & msg = As<MsgFilePart>(record);
    return GcAuthServerFilePart(SessionOf(param), msg.bytes, msg.data) ? 1 : 0;
}

int OnAccess (const void * record, void *) {
    const MsgAccess & msg = As<MsgAccess>(record);
    GcAccountSetAccess(GcLoad64(msg.access), GcLoad64(msg.features), msg.unlockBytes, msg.unlocks);
    GcPostEvent(NET_EVENT_ACCESS_CHANGED, nullptr, 0);
    return 1;
}

int OnDistricts (const void * record, void *) {
    return Deliver(record, { GC_KIND_DISTRICT_COUNTS }, true);
}

int OnSerialWords (const void * record, void *) {
    const MsgSerialWords & msg = As<MsgSerialWords>(record);
    Deliver(record, { GC_KIND_LOGIN });
    GcTransactionDone(msg.serial, msg.error);
    return 1;
}

int OnShopWord (const void * record, void *) {
    return Deliver(record, { GC_KIND_SHOP_BILLING, GC_KIND_SHOP_TEXT, GC_KIND_SHOP_PURCHASE });
}

int OnCatalogEnd (const void * record, void *) {
    return Deliver(record, { GC_KIND_SHOP_CATALOG }, true);
}

int OnTotals (const void * record, void *) {
    return Deliver(record, { GC_KIND_SHOP_PURCHASE, GC_KIND_SHOP_PHONE_CONFIRM, GC_KIND_SHOP_PRICES });
}

int OnPrices (const void * record, void *) {
    const MsgPrices & msg = As<MsgPrices>(record);
    if (msg.idCount != msg.wordCount)
        return 0;
    return Deliver(record, { GC_KIND_SHOP_PRICES });
}

int OnPlayerValues (const void * record, void *) {
    const MsgPlayerValues & msg = As<MsgPlayerValues>(record);
    struct {
        wchar_t  name[20];
        uint32_t word;
        uint32_t value8a;
        uint32_t value8b;
        uint32_t value16;
    } event = {};
    STATIC_ASSERT(sizeof(event) == 56);
    StrCopy(event.name, Literal(record, msg.name, "Player name"), GC_NAME_CHARS);
    event.word    = msg.word;
    event.value8a = msg.value8a;
    event.value8b = msg.value8b;
    event.value16 = msg.value16;
    GcPostEvent((msg.id & 0xFFFF) == 32 ? NET_EVENT_PLAYER_NOTICE_A : NET_EVENT_PLAYER_NOTICE_B, &event,
                sizeof(event));
    return 1;
}

int OnLoginBlock (const void * record, void *) {
    return Deliver(record, { GC_KIND_LOGIN });
}

int OnCatalogItem (const void * record, void *) {
    return Deliver(record, { GC_KIND_SHOP_CATALOG });
}

int OnPhoneRequest (const void * record, void *) {
    return Deliver(record, { GC_KIND_SHOP_PHONE_REQUEST });
}

int OnShopStatus (const void * record, void *) {
    return Deliver(record, { GC_KIND_SHOP_STATUS });
}

const MsgRecvDef s_authRecvDefs[] = {
    MSG_RECV_DEF(s_msg0, OnIgnored),        MSG_RECV_DEF(s_msg1, OnSessionStart),
    MSG_RECV_DEF(s_msg2, OnIgnored),        MSG_RECV_DEF(s_msg3, OnGeneric),
    MSG_RECV_DEF(s_msg4, OnName),           MSG_RECV_DEF(s_msg7, OnCharacter),
    MSG_RECV_DEF(s_msg8, OnAddress),        MSG_RECV_DEF(s_msg9, OnTransfer),
    MSG_RECV_DEF(s_msg10, OnFriend),        MSG_RECV_DEF(s_msg11, OnPlayerNames),
    MSG_RECV_DEF(s_msg12, OnSenderText),    MSG_RECV_DEF(s_msg13, GcOnServerText),
    MSG_RECV_DEF(s_msg16, OnPlayer),        MSG_RECV_DEF(s_msg17, OnAccountReply),
    MSG_RECV_DEF(s_msg18, OnPlayer),        MSG_RECV_DEF(s_msg19, OnPlayerSummary),
    MSG_RECV_DEF(s_msg20, OnEmailStatus),   MSG_RECV_DEF(s_msg22, OnAccountData),
    MSG_RECV_DEF(s_msg23, OnFilePart),      MSG_RECV_DEF(s_msg24, OnAccess),
    MSG_RECV_DEF(s_msg26, OnDistricts),     MSG_RECV_DEF(s_msg27, OnSerialWords),
    MSG_RECV_DEF(s_msg28, OnShopWord),      MSG_RECV_DEF(s_msg29, OnCatalogEnd),
    MSG_RECV_DEF(s_msg30, OnTotals),        MSG_RECV_DEF(s_msg31, OnPrices),
    MSG_RECV_DEF(s_msg32, OnPlayerValues),  MSG_RECV_DEF(s_msg33, OnPlayerValues),
    MSG_RECV_DEF(s_msg34, OnLoginBlock),    MSG_RECV_DEF(s_msg35, OnCatalogItem),
    MSG_RECV_DEF(s_msg36, OnPhoneRequest),  MSG_RECV_DEF(s_msg38, OnShopStatus),
};

} // namespace

int GcOnServerText (const void * record, void *) {
    const MsgServerText & msg = *(const MsgServerText *) record;
    GcPostServerMessage(msg.word1, msg.word2, msg.text1, msg.text2);
    return 1;
}

void GcPostServerMessage (uint32_t word1, uint32_t word2, const wchar_t text1[], const wchar_t text2[]) {
    struct {
        uint32_t word1;
        uint32_t word2;
        wchar_t  text1[512];
        wchar_t  text2[512];
    } event = {};
    STATIC_ASSERT(sizeof(event) == 2056);
    event.word1 = word1;
    event.word2 = word2;
    StrCopy(event.text1, text1, 512);
    StrCopy(event.text2, text2, 512);
    GcPostEvent(NET_EVENT_SERVER_MESSAGE, &event, sizeof(event));
}

const MsgRecvDef * GcAuthRecvDefs (unsigned * count) {
    *count = (unsigned) (sizeof(s_authRecvDefs) / sizeof(s_authRecvDefs[0]));
    return s_authRecvDefs;
}
