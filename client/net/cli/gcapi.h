#pragma once
// The network client as the rest of the program sees it: start and stop,
// the login from the player's account name and password through the portal
// library to a game server, the requests of the account and character
// screens, and the account state kept between them. Every request ends in
// an EVENT_POSTED result (source 0) on the application event context; all
// of it runs on that context's thread.

#include "client/net/cli/gcaccount.h"
#include "client/net/cli/gcgame.h"
#include "client/net/cli/gcshop.h"
#include "client/net/cli/gctrans.h"

#include <cstdint>

// Result codes of this interface beyond those of gctrans.h.
enum : unsigned {
    NET_EVENT_ACCOUNT_CREATED = 13,   // GcCreateAccountResult
    NET_EVENT_LOGIN           = 14,   // GcLoginResult
    NET_EVENT_EMAIL_CHANGED   = 16,   // GcChangeEmailResult
    NET_EVENT_VALIDATION_MAIL = 17,   // int32 error
    NET_EVENT_PASSWORD_RESET  = 18,   // 132: int32 error, e-mail (64 units)
    NET_EVENT_PASSWORD_CHANGED = 19,  // 132: int32 error, account name (64 units)
    NET_EVENT_ACCOUNT_DATA    = 21,   // int32 error
    NET_EVENT_DISTRICT_COUNTS = 27,   // GcDistrictCountsResult
    NET_EVENT_MAP_TRANSFER    = 29,   // GcMapTransferResult
    NET_EVENT_CHARACTER_DELETED = 33, // GcCharacterDeleteResult
    NET_EVENT_CHARACTER_SELECTED = 35, // GcSelectCharacterResult
    NET_EVENT_SUMMARY_STORED  = 36,   // GcCharacterSummaryResult
    NET_EVENT_RENAMED_ALT     = 37,   // GcRenameResult (GcApiRenameCharacterAlt)
    NET_EVENT_FRIEND_RENAMED  = 39,   // GcFriendRenameResult
    NET_EVENT_LOGIN_TEXT      = 191,  // int32 error
    NET_EVENT_RENAMED         = 203,  // GcRenameResult (GcApiRenameCharacter)
    NET_EVENT_SECONDARY_AUTH  = 205,  // uint32 from the portal
};

// Errors of the login result that the client itself sets.
enum : int {
    NET_LOGIN_PORTAL_LOGIN      = 242,  // the portal refused the account name or password
    NET_LOGIN_PORTAL_UNHANDLED  = 243,  // a portal notification the client does not handle
    NET_LOGIN_NO_GAME_ACCOUNT   = 244,
    NET_LOGIN_TOO_MANY_ACCOUNTS = 245,
    NET_LOGIN_NO_PORTAL         = 248,
    NET_LOGIN_NO_GAME_ACCOUNT_ERROR = 249,  // none listed, and the portal reported an error
};

// E-mail states of auth message 20 (event 15) in which the e-mail is taken
// for the account name once changed.
enum : int {
    NET_MAIL_VALIDATION_REJECTED = 2,
    NET_MAIL_VALIDATION_RETURNED = 3,
};

// Event 14: 304 bytes.
struct GcLoginResult {
    int32_t    error;
    wchar_t    accountName[64];
    wchar_t    characterName[20];
    NetAddress address;
    int32_t    homeTerritory;    // or the word of an address reply, whichever came last
    uint16_t   portalWords[4];   // only on portal failures
    int32_t    emailStatus;
    uint32_t   word;
    int32_t    accountType;
    uint8_t    accountId[16];
    uint8_t    characterId[16];
    uint32_t   reserved;
    uint64_t   access;
    uint64_t   features;
    uint32_t   value8;
    uint32_t   paidRenamesUsed;
    uint32_t   completionWords[2];  // auth message 27
    uint32_t   blockFlag;           // auth message 34 came
    uint8_t    block[12];
};
STATIC_ASSERT(sizeof(GcLoginResult) == 304);

// Event 29: 84 bytes.
struct GcMapTransferResult {
    int32_t    error;
    uint32_t   words[2];          // the map word and first selector, or the grant's two words
    uint32_t   secondSelector;
    int32_t    territory;         // or the word of an address reply
    uint32_t   extra;
    uint8_t    characterId[16];
    uint8_t    record[16];
    NetAddress address;
    uint32_t   grantWord;
};
STATIC_ASSERT(sizeof(GcMapTransferResult) == 84);

// Event 33: 44 bytes.
struct GcCharacterDeleteResult {
    int32_t error;
    wchar_t name[20];
};
STATIC_ASSERT(sizeof(GcCharacterDeleteResult) == 44);

// Event 35: 88 bytes.
struct GcSelectCharacterResult {
    int32_t    error;
    wchar_t    name[20];
    uint8_t    characterId[16];
    NetAddress address;
    uint32_t   word;
};
STATIC_ASSERT(sizeof(GcSelectCharacterResult) == 88);

// Event 13: 184 bytes.
struct GcCreateAccountResult {
    int32_t    error;
    uint32_t   reserved;
    uint64_t   access;
    uint64_t   features;
    wchar_t    accountName[64];   // as sent, or as the server named it
    NetAddress address;
    uint32_t   word;
    uint32_t   reserved2;
};
STATIC_ASSERT(sizeof(GcCreateAccountResult) == 184);

// Event 16: 260 bytes.
struct GcChangeEmailResult {
    int32_t error;
    wchar_t accountName[64];      // the account the change was for
    wchar_t email[64];
};
STATIC_ASSERT(sizeof(GcChangeEmailResult) == 260);

// Event 27: 64 bytes.
struct GcDistrictCountsResult {
    int32_t  error;
    uint32_t map;
    uint32_t firstSelector;
    uint32_t secondSelector;
    uint32_t total;
    uint32_t counts[11];
};
STATIC_ASSERT(sizeof(GcDistrictCountsResult) == 64);

// Event 36: 112 bytes.
struct GcCharacterSummaryResult {
    int32_t  error;
    uint32_t summaryBytes;
    wchar_t  name[20];
    uint8_t  summary[64];
};
STATIC_ASSERT(sizeof(GcCharacterSummaryResult) == 112);

// Events 37 and 203: 84 bytes.
struct GcRenameResult {
    int32_t error;
    wchar_t newName[20];
    wchar_t oldName[20];
};
STATIC_ASSERT(sizeof(GcRenameResult) == 84);

// Event 38: 104 bytes, from a friend request or auth message 10.
struct GcFriendResult {
    int32_t  error;
    uint32_t listKind;
    uint8_t  playerId[16];
    wchar_t  characterName[20];
    wchar_t  accountName[20];
};
STATIC_ASSERT(sizeof(GcFriendResult) == 104);

// Event 39: 60 bytes.
struct GcFriendRenameResult {
    int32_t error;
    uint8_t playerId[16];
    wchar_t name[20];
};
STATIC_ASSERT(sizeof(GcFriendRenameResult) == 60);

// ---------------------------------------------------------------------------
// Start and stop
// ---------------------------------------------------------------------------

// port: the file client's server port. False only when the portal library
// cannot be written without rights that an elevated relaunch would give.
bool GcApiInit (unsigned port);
void GcApiShutdown ();
// Sets the send queue's interval and flushes it when a flush is due.
void GcApiSetFlushInterval (unsigned ms);

// ---------------------------------------------------------------------------
// Login and session
// ---------------------------------------------------------------------------

// With an account name and password, logs in through the portal; without
// them, asks the portal for a new game token for the last game account.
// characterName null keeps the selected character (or, after the login, the
// first listed one). Ends in event 14, then 43. The password is handed to
// the portal library only.
void GcApiLogin (const wchar_t accountName[], const wchar_t password[], const wchar_t characterName[]);
void GcApiSelectGameAccount (const wchar_t name[]);
void GcApiPortalSecondaryAuth (const wchar_t text[], uint32_t word);
// The portal's game-account names (owned by the library); count 0 without one.
const wchar_t * const * GcApiGetGameAccounts (unsigned * count);
void GcApiLogout ();
bool GcApiIsLoggedIn ();
int  GcApiGetAuthStatus ();
int  GcApiGetSessionValue (int32_t * value);
int  GcApiGetServerFileState ();

// ---------------------------------------------------------------------------
// Requests
// ---------------------------------------------------------------------------

// Cancels everything and leaves the game server first. Only the credential
// digest of the lower-cased account name with the password goes out.
// Event 13.
void GcApiCreateAccount (const wchar_t accountName[], const wchar_t password[]);
// Sends the digests of the account name and of the new e-mail, each with the
// password. Event 16; while the e-mail status is rejected or returned, a
// successful change makes the new e-mail the account name.
void GcApiChangeEmail (const wchar_t email[], const wchar_t password[]);
// Caches the data and saves it (event 21); true without a request when the
// saved data is the same, false while the account data has not arrived.
bool GcApiSetAccountData (unsigned bytes, const void * data);
// Asserts that the account data has arrived. Returns its bytes.
const void * GcApiGetAccountData (unsigned * bytes);
void GcApiRequestValidationMail ();
void GcApiResetPassword (const wchar_t email[]);
// The digests of the account name with each password go out, never the
// passwords.
void GcApiChangePassword (const wchar_t oldPassword[], const wchar_t newPassword[]);
void GcApiSendLoginText (const wchar_t text[]);
void GcApiDeleteCharacter (const wchar_t name[]);
void GcApiSelectCharacter (const wchar_t name[]);
// Asserts bytes <= 64. Event 36; on success the character's entry is added
// or updated.
void GcApiSetCharacterSummary (const wchar_t name[], const uint8_t characterId[16], unsigned bytes,
                               const void * summary);
// Event 203 (auth message 55), or 37 (42) for the second form; on success the
// entry of the old name takes the new name.
void GcApiRenameCharacter (const wchar_t oldName[], const wchar_t newName[]);
void GcApiRenameCharacterAlt (const wchar_t oldName[], const wchar_t newName[]);
// Event 38. By name the request's player id is all zero.
void GcApiFriendAdd (const wchar_t characterName[], const wchar_t accountName[], uint32_t listKind);
void GcApiFriendAddById (const uint8_t playerId[16], const wchar_t accountName[], uint32_t listKind);
// Event 39.
void GcApiFriendRename (const uint8_t playerId[16], const wchar_t name[]);
// Event 27.
void GcApiRequestDistrictCounts (uint32_t map, uint32_t firstSelector, uint32_t secondSelector);
constexpr int32_t GC_TERRITORY_CURRENT = -3;
void GcApiRequestMapTransfer (int32_t map, uint32_t firstSelector, uint32_t secondSelector, int32_t territory,
                              const wchar_t characterName[], const uint8_t characterId[16],
                              const uint8_t record[16], uint32_t extra);
void GcApiRequestMapTransferDefault ();

// ---------------------------------------------------------------------------
// Messages without a transaction: sent only while the session is ready.
// ---------------------------------------------------------------------------

void GcApiSetOnlineStatus (uint32_t status);
// 0 when the authentication session is ready; otherwise starts or reuses its
// connection and returns the status before (NET_AUTH_PENDING while one is
// under way).
int  GcApiEnsureAuthConnection ();
void GcApiSendLoginChoice (uint8_t choice);
void GcApiForwardText (const wchar_t text[]);
// Values above 10 and the current value are ignored.
void     GcApiSetLanguage (unsigned language);
unsigned GcApiGetLanguage ();

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

void     GcApiGetAccountName (wchar_t buffer[], unsigned chars);
void     GcApiGetClientId (uint8_t guid[16]);
int32_t  GcApiGetAccountType ();
int32_t  GcApiGetHomeTerritory ();
int32_t  GcApiGetTerritory ();
// GC_TERRITORY_CURRENT leaves it unchanged.
void     GcApiSetTerritory (int32_t territory);
// completed: the bits as completed for the account type, else as sent.
uint64_t GcApiGetAccountAccess (bool completed);
uint64_t GcApiGetAccountFeatures (bool completed);
uint16_t GcApiGetUnlockCount (uint16_t kind);
uint32_t GcApiGetPaidRenamesUsed ();
void     GcApiIncPaidRenamesUsed ();
// out is zeroed when there is no such entry.
bool     GcApiGetCharacter (unsigned index, GcCharacterEntry * out);
// name null: the selected character.
bool     GcApiFindCharacter (const wchar_t name[], GcCharacterEntry * out);
bool     GcApiFindPlayer (const uint8_t playerId[16], GcPlayerInfo * info);
// latest: the newest ping in ms; average over the history up to its first 0.
void     GcApiGetPing (unsigned * latest, unsigned * average);
void     GcApiSetPingStats (float value, uint32_t word);
void     GcApiGetPingStats (float * value, uint32_t * word);
