#pragma once
// The authentication protocol (protocol 3): the session kept on the
// authentication connection, the client's messages and what the client does
// with the server's. Requests carry their transaction's serial first and
// every reply echoes it. Runs on the application context's thread.

#include "base/os/exeaddr.h"

#include <cstdint>

struct MsgConn;
struct MsgQueue;

constexpr uint32_t GC_FILE_ID_SERVER_FILE    = 10;
constexpr unsigned GC_SERVER_FILE_MAX_BYTES  = 32768;
constexpr unsigned GC_SERVER_FILE_HEADER_BYTES = 8;  // size and CRC-32
constexpr unsigned GC_KEEP_ALIVE_SECONDS     = 120;
constexpr unsigned GC_LANGUAGES              = 11;
constexpr unsigned GC_ACCOUNT_DATA_PART      = 512;
constexpr unsigned GC_ACCOUNT_DATA_MAX       = 2048;
constexpr unsigned NET_CHARACTER_SUMMARY_MAX = 64;
constexpr unsigned NET_SHOP_ITEMS            = 128;
constexpr unsigned NET_SHOP_PRICES           = 16;
constexpr unsigned NET_DISTRICTS             = 11;

// Field sizes in UTF-16 units, terminator included.
constexpr unsigned GC_NAME_CHARS      = 20;   // characters, friends
constexpr unsigned GC_ACCOUNT_CHARS   = 64;   // account names, e-mail
constexpr unsigned GC_TEXT_CHARS      = 256;
constexpr unsigned GC_MACHINE_CHARS   = 32;   // user and computer names

// Registers the channel and opens the server file for its CRC.
void GcAuthRegister ();
void GcAuthUnregister ();

// 0 with the current session's connection id when the session is ready;
// else the id is 0 and the result -1 while a handshake runs, otherwise the
// connection layer's status (-1, 26 or 58).
int  GcAuthGetStatus (uint32_t * connectionId);
bool GcAuthIsLoggedIn ();
// The current session's server nonce; 0 without a session.
uint32_t GcAuthGetServerNonce ();
// The send queue that sessions join once their handshake ends.
void       GcAuthSetSendQueue (MsgQueue * queue);
MsgQueue * GcAuthGetSendQueue ();
// The CRC-32 reported for the server file.
uint32_t GcAuthGetServerFileCrc ();

// ---------------------------------------------------------------------------
// Client messages. Each sends on the current session and does nothing
// without one; texts are cut to their field.
// ---------------------------------------------------------------------------

// 3: the account name in lower case and its credential digest.
void GcAuthSendCreateAccount (uint32_t serial, const wchar_t accountName[], const uint8_t digest[20]);
// 5: a fresh client nonce, the proof over the current digest, the new one.
void GcAuthSendChangeEmail (uint32_t serial, const uint8_t currentDigest[20], const uint8_t newDigest[20],
                            const wchar_t email[]);
void GcAuthSendDeleteCharacter (uint32_t serial, const wchar_t name[]);                             // 7
void GcAuthSendCharacterSummary (uint32_t serial, const wchar_t name[], unsigned bytes,
                                 const void * summary);                                              // 9
void GcAuthSendSelectCharacter (uint32_t serial, const wchar_t name[]);                             // 10
void GcAuthSendDistrictCounts (uint32_t serial, uint32_t map, uint32_t secondSelector,
                               uint32_t firstSelector);                                              // 11
void GcAuthSendFriendAddById (uint32_t serial, uint32_t listKind, const uint8_t playerId[16]);      // 12
// 13; also clears the session's logged-in flag.
void GcAuthSendLogout (uint32_t word);
void GcAuthSendOnlineStatus (uint32_t status);                                                      // 14
void GcAuthSendForwardText (const wchar_t text[]);                                                  // 17
void GcAuthSendLanguage (uint32_t language);                                                        // 22
void GcAuthSendValidationMail (uint32_t serial);                                                    // 23
void GcAuthSendResetPassword (uint32_t serial, const wchar_t email[]);                              // 24
// 25: a fresh client nonce, the proof over the old digest, the new digest.
void GcAuthSendChangePassword (uint32_t serial, const uint8_t oldDigest[20], const uint8_t newDigest[20]);
void GcAuthSendFriendAdd (uint32_t serial, uint32_t listKind, const wchar_t characterName[],
                          const wchar_t accountName[]);                                              // 26
void GcAuthSendFriendRename (uint32_t serial, const uint8_t playerId[16], const wchar_t name[]);    // 27
void GcAuthSendShopValue (uint32_t serial, uint32_t word);                                          // 29
void GcAuthSendShopBilling (uint32_t serial, const uint32_t words[5], const wchar_t * const texts[16]); // 31
// 33, then 32 per part of 512 bytes; no data is one empty part.
void GcAuthSendAccountData (uint32_t serial, unsigned bytes, const void * data);
void GcAuthSendShopText (uint32_t serial, const wchar_t text64[], const wchar_t text16[]);          // 36
void GcAuthSendMapTransferRecord (uint32_t serial, uint32_t map, uint32_t firstSelector,
                                  uint32_t secondSelector, uint32_t territory, const uint8_t record[16]); // 37
void GcAuthSendLoginChoice (uint8_t choice);                                                        // 38
void GcAuthSendShopCatalog (uint32_t serial, bool secondForm);                                      // 39, 48
void GcAuthSendMapTransfer (uint32_t serial, uint32_t map, uint32_t firstSelector, uint32_t secondSelector,
                            uint32_t territory, uint32_t extra);                                     // 41
void GcAuthSendRenameCharacterAlt (uint32_t serial, const wchar_t oldName[], const wchar_t newName[]); // 42
void GcAuthSendShopPrices (uint32_t serial, unsigned count, const uint32_t productIds[],
                           const uint32_t secondWords[]);                                            // 43
void GcAuthSendShopClose (uint32_t serial);                                                         // 45
void GcAuthSendLoginText (uint32_t serial, const wchar_t text[]);                                   // 50
void GcAuthSendShopPhoneConfirm (uint32_t serial, const uint32_t words[3], const wchar_t number[]); // 51
void GcAuthSendShopPhoneRequest (uint32_t serial, uint32_t first, uint32_t second);                 // 52
void GcAuthSendShopStatus (uint32_t serial);                                                        // 53

// 54. The card number (32 units) and the 6-unit text travel only enciphered
// for the payment back end; the message carries the number's last two
// characters. texts are the twelve texts in message order; texts[6] is the
// card's date (8 units).
struct GcShopPurchase {
    uint32_t        words[5];
    const wchar_t * cardNumber;
    const wchar_t * cardCode;
    const wchar_t * texts[12];
    unsigned        count;
    const uint32_t * productIds;
    const uint32_t * secondWords;
};
void GcAuthSendShopPurchase (uint32_t serial, const GcShopPurchase & purchase);
void GcAuthSendRenameCharacter (uint32_t serial, const wchar_t oldName[], const wchar_t newName[]);    // 55
void GcAuthSendLogin (uint32_t serial, const uint8_t userId[16], const uint8_t token[16],
                      const wchar_t characterName[]);                                                // 56
