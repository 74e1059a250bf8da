#pragma once
// Private to the authentication protocol's files.

#include "client/net/cli/gclocal.h"

#include "base/rtl/array.h"
#include "base/rtl/list.h"

enum : unsigned {
    GC_SESSION_HANDSHAKE  = 1,  // until the server's message 1
    GC_SESSION_SYSINFO    = 2,  // message 15 went out
    GC_SESSION_LOGGED_IN  = 4,
};

struct GcAuthSession {
    uint32_t        connectionId;
    IoSocket *      socket;
    MsgConn *       conn;
    uint32_t        serverNonce;
    unsigned        flags;
    TArray<uint8_t> fileBuffer{ 256 };
    TLink           link;
};

// Message ids, client to server.
enum : unsigned {
    AUTH_OUT_KEEP_ALIVE       = 0,
    AUTH_OUT_MACHINE          = 1,
    AUTH_OUT_CLIENT           = 2,
    AUTH_OUT_CREATE_ACCOUNT   = 3,
    AUTH_OUT_CHANGE_EMAIL     = 5,
    AUTH_OUT_DELETE_CHARACTER = 7,
    AUTH_OUT_SUMMARY          = 9,
    AUTH_OUT_SELECT_CHARACTER = 10,
    AUTH_OUT_DISTRICTS        = 11,
    AUTH_OUT_FRIEND_BY_ID     = 12,
    AUTH_OUT_LOGOUT           = 13,
    AUTH_OUT_ONLINE_STATUS    = 14,
    AUTH_OUT_SYSINFO          = 15,
    AUTH_OUT_FORWARD_TEXT     = 17,
    AUTH_OUT_LANGUAGE         = 22,
    AUTH_OUT_VALIDATION_MAIL  = 23,
    AUTH_OUT_RESET_PASSWORD   = 24,
    AUTH_OUT_CHANGE_PASSWORD  = 25,
    AUTH_OUT_FRIEND_ADD       = 26,
    AUTH_OUT_FRIEND_RENAME    = 27,
    AUTH_OUT_SHOP_VALUE       = 29,
    AUTH_OUT_SHOP_BILLING     = 31,
    AUTH_OUT_ACCOUNT_PART     = 32,
    AUTH_OUT_ACCOUNT_HEADER   = 33,
    AUTH_OUT_SERVER_FILE_CRC  = 35,
    AUTH_OUT_SHOP_TEXT        = 36,
    AUTH_OUT_TRANSFER_RECORD  = 37,
    AUTH_OUT_LOGIN_CHOICE     = 38,
    AUTH_OUT_SHOP_CATALOG     = 39,
    AUTH_OUT_TRANSFER         = 41,
    AUTH_OUT_RENAME_ALT       = 42,
    AUTH_OUT_SHOP_PRICES      = 43,
    AUTH_OUT_SHOP_CLOSE       = 45,
    AUTH_OUT_SHOP_CATALOG_ALT = 48,
    AUTH_OUT_LOGIN_TEXT       = 50,
    AUTH_OUT_PHONE_CONFIRM    = 51,
    AUTH_OUT_PHONE_REQUEST    = 52,
    AUTH_OUT_SHOP_STATUS      = 53,
    AUTH_OUT_PURCHASE         = 54,
    AUTH_OUT_RENAME           = 55,
    AUTH_OUT_LOGIN            = 56,
};

// Message 1 as the client packs it.
struct GcAuthMachineRecord {
    uint32_t id;
    wchar_t  userName[GC_MACHINE_CHARS];
    wchar_t  computerName[GC_MACHINE_CHARS];
};

// Received records that the requests keep parts of (CGcTransaction::Receive),
// as the message layer lays them out: the id word, then one slot per field.
struct MsgTransfer     { uint32_t id, serial, word1, word2; uint8_t address[24]; uint32_t word; };  // 9
struct MsgAccount {                                                                                 // 17
    uint32_t id, serial, homeTerritory, word;
    uint8_t  access[8], features[8], accountId[16], characterId[16];
    uint32_t accountType;
    uint32_t unlockBytes;
    uint8_t  unlocks[200];
    uint32_t value8, paidRenamesUsed;
};
struct MsgSerialWords  { uint32_t id, serial, word1, word2; int32_t error; };                       // 27
struct MsgLoginBlock   { uint32_t id, serial; uint8_t block[12]; };                                 // 34

const MsgSendDef * GcAuthSendDefs (unsigned * count);
const MsgRecvDef * GcAuthRecvDefs (unsigned * count);

GcAuthSession * GcAuthCurrent ();
// Sends a message on the session (or the current one when null); nothing
// without one.
void GcAuthSend (GcAuthSession * session, const uintptr_t msg[], unsigned count);
// The server's message 1 and the parts of a server file; false when the
// parts outgrow what a file of the limit can be sent in.
void GcAuthStartSession (GcAuthSession * session, uint32_t nonce, int32_t value);
bool GcAuthServerFilePart (GcAuthSession * session, unsigned bytes, const uint8_t data[]);
// The account reply arrived: message 15 once, then logged in.
void GcAuthOnAccountReply (GcAuthSession * session);
