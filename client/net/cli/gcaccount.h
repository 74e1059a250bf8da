#pragma once
// The account state that the network client keeps between requests: one
// instance, on the application context's thread. The protocol handlers
// write what the servers send; the login and the request functions fill and
// read the rest. Also the installation's client id.

#include "base/rtl/array.h"

#include <cstdint>

constexpr unsigned GC_PING_HISTORY    = 10;
constexpr int      NET_PENDING        = -1;
constexpr unsigned GC_DELETED_STATUS  = 3600;
// The server decides the list and the slots (the base ones and those of
// unlock kind 1); a hostile one must not make the client keep, or character
// select build, without bound.
constexpr unsigned GC_CHARACTER_BASE_SLOTS   = 2;
constexpr uint16_t GC_UNLOCK_CHARACTER_SLOTS = 1;
constexpr unsigned GC_CHARACTER_SLOTS_MAX    = 64;
// Each record holds a 256-unit text: some 2.5 MiB when full.
constexpr unsigned GC_PLAYER_CACHE_MAX     = 4096;

struct GcCharacterEntry {
    uint32_t status;
    uint32_t summaryBytes;
    uint8_t  characterId[16];
    wchar_t  name[20];
    uint8_t  summary[64];
    uint32_t word;
};

struct GcPlayerInfo {
    uint8_t  playerId[16];
    uint32_t word;
    wchar_t  firstName[20];
    wchar_t  secondName[20];
    uint64_t time;
    wchar_t  text[256];
};

struct GcUnlock {
    uint16_t kind;
    uint16_t count;
};

// The plain part of the account state.
struct GcAccountFields {
    wchar_t  accountName[64];
    int32_t  emailStatus;
    wchar_t  characterName[20];  // the selected character; empty when none
    uint8_t  characterId[16];
    uint8_t  accountId[16];
    int32_t  accountType;
    int32_t  homeTerritory;
    int32_t  territory;
    uint64_t accessSent;
    uint64_t featuresSent;
    uint64_t access;             // completed for the account type
    uint64_t features;
    uint32_t paidRenamesUsed;
    uint32_t language;           // 0 to 10
    int32_t  sessionValue;
    int32_t  sessionState;       // 0 once auth message 1 came
    int32_t  serverFileState;    // 0 once a server file ended
    int32_t  accountDataState;   // NET_PENDING until the account data came
    uint32_t pings[GC_PING_HISTORY];  // newest first
};

struct GcAccountState : GcAccountFields {
    TArray<GcUnlock>         unlocks;  // sorted by kind
    TArray<GcCharacterEntry> characters;
    TArray<GcPlayerInfo>     players;
    TArray<uint8_t>          accountData;
};

GcAccountState & GcAccountGet ();
// Back to the state of a new run.
void GcAccountReset ();
// Run when account creation or login sends its request, and by logout: no
// selected character, no cached players or unlocks, account data pending.
void GcAccountClear ();
void GcAccountClearSelected ();
bool GcAccountIsCharacterSelected ();
// The entry of that exact name, added zeroed with the name when missing;
// null when it is missing and the list already holds GC_CHARACTER_SLOTS_MAX.
GcCharacterEntry * GcAccountAddCharacter (const wchar_t name[]);
// Appended; once the cache is full its oldest quarter goes first, so that a
// flood costs one move per quarter, not one per record.
void GcAccountAddPlayer (const GcPlayerInfo & info);
// The bits as sent and as completed for the account type; the unlock list
// from {uint16 kind, uint16 count} pairs (a trailing part of a pair is ignored).
void GcAccountSetAccess (uint64_t access, uint64_t features, unsigned unlockBytes, const void * unlocks);

// 16 bytes that identify the installation (file 2, stream 1), read once per
// run; all zero when none could be made.
void GcAccountGetClientId (uint8_t clientId[16]);
// For tests: reads the record again at the next call.
void GcAccountTestForgetClientId ();
