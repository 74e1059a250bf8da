#pragma once
// The login portal library's contract, shared by the network client that
// loads it and by the library itself: its exports, the notification records
// it hands the client, and the wire of the portal service it talks to.
//
// The library checks the account name and password with the portal service
// and hands the client a 16-byte portal user id and a 16-byte game token that
// the authentication server accepts once. The password never leaves the
// library: the service sees only a proof over its own nonce. Notifications
// arrive on the library's own thread.

#include <cstdint>

struct NetAddress;

// Notification kinds; the client handles 0, 1, 2 and 4 and ignores 6.
enum : unsigned {
    PORTAL_NOTIFY_LOGIN_DONE        = 0,
    PORTAL_NOTIFY_SECONDARY_AUTH    = 1,
    PORTAL_NOTIFY_GAME_TOKEN        = 2,
    PORTAL_NOTIFY_MIGRATE_ACCOUNT   = 3,
    PORTAL_NOTIFY_GAME_ACCOUNTS     = 4,
    PORTAL_NOTIFY_ASSOCIATE_DEVICE  = 5,
    PORTAL_NOTIFY_IGNORED           = 6,
    PORTAL_NOTIFY_PRESENCE_CHANNEL  = 16,
};

// The portal's own error for a refused account name or password.
constexpr uint16_t PORTAL_ERROR_LOGIN = 42;

// Every record begins with the portal's four 16-bit words; the first is its
// error (0 success).
struct PortalRecord {
    uint16_t words[4];
};

struct PortalSecondaryAuthRecord {
    PortalRecord header;
    uint32_t     value;
};

struct PortalTokenRecord {
    PortalRecord header;
    uint8_t      token[16];
};

// Kind 4 and PortalGetGameAccountList. The names live in the library until
// the next list or PortalDestroy.
struct PortalGameAccountList {
    PortalRecord             header;
    const wchar_t * const *  names;
    uint32_t                 count;
};
#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(PortalGameAccountList) == 16, "the list record is 16 bytes on the 32-bit target");
#endif

// (kind, a word the client ignores, record)
using FPortalNotify = void (*)(unsigned kind, uintptr_t word, const void * record);

// The exports, resolved by name in this order.
using FPortalInitialize           = bool (*)(unsigned port);
using FPortalInitializeWithParams = bool (*)(unsigned programId, unsigned reserved, const NetAddress * address,
                                             unsigned port, const wchar_t programTag[]);
using FPortalStartCleanup         = void (*)();
using FPortalDestroy              = void (*)();
using FPortalRegisterNotify       = void (*)(FPortalNotify notify, uintptr_t word);
using FPortalLogin                = void (*)(const wchar_t accountName[], const wchar_t password[],
                                             const wchar_t languageTag[]);
using FPortalLoginSecondaryAuth   = void (*)(const wchar_t text[], uint32_t word);
using FPortalGetUserId            = const uint8_t * (*)();
using FPortalListGameAccounts     = void (*)(const wchar_t programTag[]);
using FPortalRequestGameToken     = void (*)(const wchar_t programTag[], const wchar_t gameAccount[]);
using FPortalCancelLogin          = void (*)();
using FPortalGetGameAccountList   = void (*)(PortalGameAccountList * list);

constexpr unsigned PORTAL_SECONDARY_AUTH_CHARS = 16;

// ---------------------------------------------------------------------------
// The portal service's wire: frames of {uint32 body bytes, uint16 type,
// fields}, little-endian; a text is {uint16 units, UTF-16 units}.
// ---------------------------------------------------------------------------

constexpr unsigned PORTAL_FRAME_MAX_BYTES = 8192;
constexpr unsigned PORTAL_NONCE_BYTES     = 16;
constexpr unsigned PORTAL_PROOF_BYTES     = 32;
constexpr unsigned PORTAL_TEXT_MAX_CHARS  = 256;

enum : uint16_t {
    // Library to service.
    PORTAL_WIRE_HELLO     = 1,  // account name (lower case), language tag -> CHALLENGE
    PORTAL_WIRE_PROOF     = 2,  // 32-byte proof -> NOTIFY
    PORTAL_WIRE_SECONDARY = 3,  // text, uint32 word -> NOTIFY
    PORTAL_WIRE_LIST      = 4,  // program tag -> NOTIFY of kind 4
    PORTAL_WIRE_TOKEN     = 5,  // program tag, game account -> NOTIFY of kind 2
    // Service to library.
    PORTAL_WIRE_CHALLENGE = 16,  // 16-byte nonce
    // uint32 kind, four uint16 words, then by kind: 1 uint32 value; 2 16-byte
    // user id, 16-byte token; 4 uint32 count and that many texts.
    PORTAL_WIRE_NOTIFY    = 17,
};

// The proof is SHA-256 over the nonce and the credential, itself SHA-256
// over the lower-case account name and the password as UTF-16LE units.
