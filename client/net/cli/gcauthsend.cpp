// The client's messages of the authentication protocol: their descriptions
// and one send operation each.

#include "client/net/cli/gcauth_local.h"

#include "net/gamelib/credential.h"
#include "net/gamelib/randompool.h"
#include "net/services/hrvencrypt/hrvencrypt.h"

#include <cstring>

namespace {


const MsgField s_authOut0[]  = { 0, I4 };
const MsgField s_authOut1[]  = { 1, S(32), S(32) };
const MsgField s_authOut2[]  = { 2, I4, B16 };
const MsgField s_authOut3[]  = { 3, I4, S(64), X20 };
const MsgField s_authOut5[]  = { 5, I4, I4, X20, X20, S(64) };
const MsgField s_authOut6[]  = { 6, I4, I4 };
const MsgField s_authOut7[]  = { 7, I4, S(20) };
const MsgField s_authOut8[]  = { 8, I4, S(20) };
const MsgField s_authOut9[]  = { 9, I4, S(20), MsgFieldCount(64, 1), VAR };
const MsgField s_authOut10[] = { 10, I4, S(20) };
const MsgField s_authOut11[] = { 11, I4, I4, I4, I4 };
const MsgField s_authOut12[] = { 12, I4, I4, B16 };
const MsgField s_authOut13[] = { 13, I4 };
const MsgField s_authOut14[] = { 14, I4 };
const MsgField s_authOut15[] = { 15, MsgFieldCount(92, 1), VAR, B16 };
const MsgField s_authOut16[] = { 16, I4 };
const MsgField s_authOut17[] = { 17, S(256) };
const MsgField s_authOut20[] = { 20, I4, I4, S(64), S(64), S(256) };
const MsgField s_authOut22[] = { 22, I4 };
const MsgField s_authOut23[] = { 23, I4 };
const MsgField s_authOut24[] = { 24, I4, S(64) };
const MsgField s_authOut25[] = { 25, I4, I4, X20, X20 };
const MsgField s_authOut26[] = { 26, I4, I4, S(20), S(20) };
const MsgField s_authOut27[] = { 27, I4, B16, S(20) };
const MsgField s_authOut29[] = { 29, I4, I4 };
const MsgField s_authOut31[] = { 31, I4, I4, I4, I4, I4, I4, S(64), S(16), S(256), S(32), S(28), S(28), S(32), S(32),
                             S(28), S(4), S(32), S(4), S(28), S(12), S(20), S(64) };
const MsgField s_authOut32[] = { 32, I4, MsgFieldCount(512, 1), VAR };
const MsgField s_authOut33[] = { 33, I4, I4 };
const MsgField s_authOut34[] = { 34, I4 };
const MsgField s_authOut35[] = { 35, I4 };
const MsgField s_authOut36[] = { 36, I4, S(64), S(16) };
const MsgField s_authOut37[] = { 37, I4, I4, I4, I4, I4, B16 };
const MsgField s_authOut38[] = { 38, I1 };
const MsgField s_authOut39[] = { 39, I4 };
const MsgField s_authOut40[] = { 40, I4, S(28), S(28), S(32), S(32), S(12), S(28), S(28) };
const MsgField s_authOut41[] = { 41, I4, I4, I4, I4, I4, I4 };
const MsgField s_authOut42[] = { 42, I4, S(20), S(20) };
const MsgField s_authOut43[] = { 43, I4, MsgFieldCount(128, 4), VAR, MsgFieldCount(128, 4), VAR };
const MsgField s_authOut44[] = { 44, I4, I4, I4, I4, I4, I4, S(32), S(64), S(64), S(28), S(4), S(4), S(12), S(8), S(32),
                             S(28), S(64), S(64), S(10), S(6), MsgFieldCount(128, 4), VAR, MsgFieldCount(128, 4),
                             VAR };
const MsgField s_authOut45[] = { 45, I4 };
const MsgField s_authOut46[] = { 46 };
const MsgField s_authOut48[] = { 48, I4 };
const MsgField s_authOut49[] = { 49, I4 };
const MsgField s_authOut50[] = { 50, I4, S(10) };
const MsgField s_authOut51[] = { 51, I4, I4, I4, I4, S(18) };
const MsgField s_authOut52[] = { 52, I4, I4, I4 };
const MsgField s_authOut53[] = { 53, I4 };
const MsgField s_authOut54[] = { 54, I4, I4, I4, I4, I4, I4, MsgFieldBytes(256), S(32), S(64), S(64), S(28), S(4), S(4),
                             S(12), S(8), S(32), S(28), S(64), S(64), S(10), MsgFieldCount(128, 4), VAR,
                             MsgFieldCount(128, 4), VAR };
const MsgField s_authOut55[] = { 55, I4, S(20), S(20) };
const MsgField s_authOut56[] = { 56, I4, B16, B16, S(20) };

const MsgSendDef s_authSendDefs[] = {
    MSG_SEND_DEF(s_authOut0),  MSG_SEND_DEF(s_authOut1),  MSG_SEND_DEF(s_authOut2),  MSG_SEND_DEF(s_authOut3),
    MSG_SEND_DEF(s_authOut5),  MSG_SEND_DEF(s_authOut6),  MSG_SEND_DEF(s_authOut7),  MSG_SEND_DEF(s_authOut8),
    MSG_SEND_DEF(s_authOut9),  MSG_SEND_DEF(s_authOut10), MSG_SEND_DEF(s_authOut11), MSG_SEND_DEF(s_authOut12),
    MSG_SEND_DEF(s_authOut13), MSG_SEND_DEF(s_authOut14), MSG_SEND_DEF(s_authOut15), MSG_SEND_DEF(s_authOut16),
    MSG_SEND_DEF(s_authOut17), MSG_SEND_DEF(s_authOut20), MSG_SEND_DEF(s_authOut22), MSG_SEND_DEF(s_authOut23),
    MSG_SEND_DEF(s_authOut24), MSG_SEND_DEF(s_authOut25), MSG_SEND_DEF(s_authOut26), MSG_SEND_DEF(s_authOut27),
    MSG_SEND_DEF(s_authOut29), MSG_SEND_DEF(s_authOut31), MSG_SEND_DEF(s_authOut32), MSG_SEND_DEF(s_authOut33),
    MSG_SEND_DEF(s_authOut34), MSG_SEND_DEF(s_authOut35), MSG_SEND_DEF(s_authOut36), MSG_SEND_DEF(s_authOut37),
    MSG_SEND_DEF(s_authOut38), MSG_SEND_DEF(s_authOut39), MSG_SEND_DEF(s_authOut40), MSG_SEND_DEF(s_authOut41),
    MSG_SEND_DEF(s_authOut42), MSG_SEND_DEF(s_authOut43), MSG_SEND_DEF(s_authOut44), MSG_SEND_DEF(s_authOut45),
    MSG_SEND_DEF(s_authOut46), MSG_SEND_DEF(s_authOut48), MSG_SEND_DEF(s_authOut49), MSG_SEND_DEF(s_authOut50),
    MSG_SEND_DEF(s_authOut51), MSG_SEND_DEF(s_authOut52), MSG_SEND_DEF(s_authOut53), MSG_SEND_DEF(s_authOut54),
    MSG_SEND_DEF(s_authOut55), MSG_SEND_DEF(s_authOut56),
};

template <size_t N>
void Send (const uintptr_t (&msg)[N]) {
    GcAuthSend(nullptr, msg, (unsigned) N);
}

// A nonce of this client and its proof over digest with the session's nonce.
uint32_t MakeProof (const uint8_t digest[CREDENTIAL_DIGEST_BYTES], uint8_t proof[CREDENTIAL_DIGEST_BYTES]) {
    uint32_t nonce = 0;
    RandomPoolFill(sizeof(nonce), &nonce);
    CredentialProof(nonce, GcAuthGetServerNonce(), digest, proof);
    return nonce;
}

} // namespace

const MsgSendDef * GcAuthSendDefs (unsigned * count) {
    *count = (unsigned) (sizeof(s_authSendDefs) / sizeof(s_authSendDefs[0]));
    return s_authSendDefs;
}

void GcAuthSendCreateAccount (uint32_t serial, const wchar_t accountName[], const uint8_t digest[20]) {
    wchar_t name[GC_ACCOUNT_CHARS];
    StrCopyLower(name, accountName, GC_ACCOUNT_CHARS);
    Send({ AUTH_OUT_CREATE_ACCOUNT, serial, (uintptr_t) name, (uintptr_t) digest });
}

void GcAuthSendChangeEmail (uint32_t serial, const uint8_t currentDigest[20], const uint8_t newDigest[20],
                            const wchar_t email[]) {
    if (!GcAuthCurrent())
        return;
    uint8_t  proof[CREDENTIAL_DIGEST_BYTES];
    uint32_t nonce = MakeProof(currentDigest, proof);
    CGcText<GC_ACCOUNT_CHARS> text(email);
    Send({ AUTH_OUT_CHANGE_EMAIL, serial, nonce, (uintptr_t) proof, (uintptr_t) newDigest, text });
}

void GcAuthSendDeleteCharacter (uint32_t serial, const wchar_t name[]) {
    Send({ AUTH_OUT_DELETE_CHARACTER, serial, CGcText<GC_NAME_CHARS>(name) });
}

void GcAuthSendCharacterSummary (uint32_t serial, const wchar_t name[], unsigned bytes, const void * summary) {
    ASSERT(bytes <= NET_CHARACTER_SUMMARY_MAX);
    Send({ AUTH_OUT_SUMMARY, serial, CGcText<GC_NAME_CHARS>(name), bytes, (uintptr_t) summary });
}

void GcAuthSendSelectCharacter (uint32_t serial, const wchar_t name[]) {
    Send({ AUTH_OUT_SELECT_CHARACTER, serial, CGcText<GC_NAME_CHARS>(name) });
}

void GcAuthSendDistrictCounts (uint32_t serial, uint32_t map, uint32_t secondSelector, uint32_t firstSelector) {
    Send({ AUTH_OUT_DISTRICTS, serial, map, secondSelector, firstSelector });
}

void GcAuthSendFriendAddById (uint32_t serial, uint32_t listKind, const uint8_t playerId[16]) {
    Send({ AUTH_OUT_FRIEND_BY_ID, serial, listKind, (uintptr_t) playerId });
}

void GcAuthSendLogout (uint32_t word) {
    GcAuthSession * session = GcAuthCurrent();
    if (!session)
        return;
    Send({ AUTH_OUT_LOGOUT, word });
    session->flags &= ~GC_SESSION_LOGGED_IN;
}

void GcAuthSendOnlineStatus (uint32_t status) {
    Send({ AUTH_OUT_ONLINE_STATUS, status });
}

void GcAuthSendForwardText (const wchar_t text[]) {
    Send({ AUTH_OUT_FORWARD_TEXT, CGcText<GC_TEXT_CHARS>(text) });
}

void GcAuthSendLanguage (uint32_t language) {
    Send({ AUTH_OUT_LANGUAGE, language });
}

void GcAuthSendValidationMail (uint32_t serial) {
    Send({ AUTH_OUT_VALIDATION_MAIL, serial });
}

void GcAuthSendResetPassword (uint32_t serial, const wchar_t email[]) {
    wchar_t lower[GC_ACCOUNT_CHARS];
    StrCopyLower(lower, email, GC_ACCOUNT_CHARS);
    Send({ AUTH_OUT_RESET_PASSWORD, serial, (uintptr_t) lower });
}

void GcAuthSendChangePassword (uint32_t serial, const uint8_t oldDigest[20], const uint8_t newDigest[20]) {
    if (!GcAuthCurrent())
        return;
    uint8_t  proof[CREDENTIAL_DIGEST_BYTES];
    uint32_t nonce = MakeProof(oldDigest, proof);
    Send({ AUTH_OUT_CHANGE_PASSWORD, serial, nonce, (uintptr_t) proof, (uintptr_t) newDigest });
}

void GcAuthSendFriendAdd (uint32_t serial, uint32_t listKind, const wchar_t characterName[],
                          const wchar_t accountName[]) {
    Send({ AUTH_OUT_FRIEND_ADD, serial, listKind, CGcText<GC_NAME_CHARS>(characterName),
           CGcText<GC_NAME_CHARS>(accountName) });
}

void GcAuthSendFriendRename (uint32_t serial, const uint8_t playerId[16], const wchar_t name[]) {
    Send({ AUTH_OUT_FRIEND_RENAME, serial, (uintptr_t) playerId, CGcText<GC_NAME_CHARS>(name) });
}

void GcAuthSendShopValue (uint32_t serial, uint32_t word) {
    Send({ AUTH_OUT_SHOP_VALUE, serial, word });
}

void GcAuthSendShopBilling (uint32_t serial, const uint32_t words[5], const wchar_t * const texts[16]) {
    static const unsigned s_chars[16] = { 64, 16, 256, 32, 28, 28, 32, 32, 28, 4, 32, 4, 28, 12, 20, 64 };
    wchar_t   units[16][GC_TEXT_CHARS];
    uintptr_t msg[1 + 6 + 16] = { AUTH_OUT_SHOP_BILLING, serial };
    for (unsigned i = 0; i < 5; ++i)
        msg[2 + i] = words[i];
    for (unsigned i = 0; i < 16; ++i) {
        StrCopy(units[i], texts[i] ? texts[i] : L"", s_chars[i]);
        msg[7 + i] = (uintptr_t) units[i];
    }
    Send(msg);
}

void GcAuthSendAccountData (uint32_t serial, unsigned bytes, const void * data) {
    Send({ AUTH_OUT_ACCOUNT_HEADER, serial, bytes });
    const uint8_t * part = (const uint8_t *) data;
    do {
        unsigned partBytes = bytes < GC_ACCOUNT_DATA_PART ? bytes : GC_ACCOUNT_DATA_PART;
        Send({ AUTH_OUT_ACCOUNT_PART, serial, partBytes, (uintptr_t) part });
        part  += partBytes;
        bytes -= partBytes;
    } while (bytes);
}

void GcAuthSendShopText (uint32_t serial, const wchar_t text64[], const wchar_t text16[]) {
    Send({ AUTH_OUT_SHOP_TEXT, serial, CGcText<64>(text64), CGcText<16>(text16) });
}

void GcAuthSendMapTransferRecord (uint32_t serial, uint32_t map, uint32_t firstSelector, uint32_t secondSelector,
                                  uint32_t territory, const uint8_t record[16]) {
    Send({ AUTH_OUT_TRANSFER_RECORD, serial, map, firstSelector, secondSelector, territory, (uintptr_t) record });
}

void GcAuthSendLoginChoice (uint8_t choice) {
    Send({ AUTH_OUT_LOGIN_CHOICE, choice });
}

void GcAuthSendShopCatalog (uint32_t serial, bool secondForm) {
    Send({ secondForm ? AUTH_OUT_SHOP_CATALOG_ALT : AUTH_OUT_SHOP_CATALOG, serial });
}

void GcAuthSendMapTransfer (uint32_t serial, uint32_t map, uint32_t firstSelector, uint32_t secondSelector,
                            uint32_t territory, uint32_t extra) {
    Send({ AUTH_OUT_TRANSFER, serial, map, firstSelector, secondSelector, territory, extra });
}

void GcAuthSendRenameCharacterAlt (uint32_t serial, const wchar_t oldName[], const wchar_t newName[]) {
    Send({ AUTH_OUT_RENAME_ALT, serial, CGcText<GC_NAME_CHARS>(oldName), CGcText<GC_NAME_CHARS>(newName) });
}

void GcAuthSendShopPrices (uint32_t serial, unsigned count, const uint32_t productIds[],
                           const uint32_t secondWords[]) {
    ASSERT(count <= NET_SHOP_ITEMS);
    Send({ AUTH_OUT_SHOP_PRICES, serial, count, (uintptr_t) productIds, count, (uintptr_t) secondWords });
}

void GcAuthSendShopClose (uint32_t serial) {
    Send({ AUTH_OUT_SHOP_CLOSE, serial });
}

void GcAuthSendLoginText (uint32_t serial, const wchar_t text[]) {
    Send({ AUTH_OUT_LOGIN_TEXT, serial, CGcText<10>(text) });
}

void GcAuthSendShopPhoneConfirm (uint32_t serial, const uint32_t words[3], const wchar_t number[]) {
    Send({ AUTH_OUT_PHONE_CONFIRM, serial, words[0], words[1], words[2], CGcText<18>(number) });
}

void GcAuthSendShopPhoneRequest (uint32_t serial, uint32_t first, uint32_t second) {
    Send({ AUTH_OUT_PHONE_REQUEST, serial, first, second });
}

void GcAuthSendShopStatus (uint32_t serial) {
    Send({ AUTH_OUT_SHOP_STATUS, serial });
}

void GcAuthSendShopPurchase (uint32_t serial, const GcShopPurchase & purchase) {
    ASSERT(purchase.count <= NET_SHOP_ITEMS);
    if (!GcAuthCurrent())
        return;
    CGcText<32> number(purchase.cardNumber);
    CGcText<6>  code(purchase.cardCode);
    uint8_t     block[256] = {};
    PaymentDataEncrypt(sizeof(block), block, number.units, code.units);

    unsigned numberLen = StrLen(number.units);
    wchar_t  lastTwo[3] = {};
    StrCopy(lastTwo, number.units + (numberLen > 2 ? numberLen - 2 : 0), 3);
    MemZeroSecure(number.units, sizeof(number.units));
    MemZeroSecure(code.units, sizeof(code.units));

    static const unsigned s_chars[12] = { 64, 64, 28, 4, 4, 12, 8, 32, 28, 64, 64, 10 };
    constexpr unsigned    DATE_TEXT   = 6;
    wchar_t   units[12][64];
    uintptr_t msg[1 + 6 + 1 + 1 + 12 + 4] = { AUTH_OUT_PURCHASE, serial };
    unsigned  m = 2;
    for (uint32_t word : purchase.words)
        msg[m++] = word;
    msg[m++] = (uintptr_t) block;
    msg[m++] = (uintptr_t) lastTwo;
    for (unsigned i = 0; i < 12; ++i) {
        const wchar_t * text = purchase.texts[i] ? purchase.texts[i] : L"";
        if (i == DATE_TEXT && text[0] && text[1] == L'/') {
            units[i][0] = L'0';
            StrCopy(units[i] + 1, text, s_chars[i] - 1);
        }
        else {
            StrCopy(units[i], text, s_chars[i]);
        }
        msg[m++] = (uintptr_t) units[i];
    }
    msg[m++] = purchase.count;
    msg[m++] = (uintptr_t) purchase.productIds;
    msg[m++] = purchase.count;
    msg[m++] = (uintptr_t) purchase.secondWords;
    Send(msg);
}

void GcAuthSendRenameCharacter (uint32_t serial, const wchar_t oldName[], const wchar_t newName[]) {
    Send({ AUTH_OUT_RENAME, serial, CGcText<GC_NAME_CHARS>(oldName), CGcText<GC_NAME_CHARS>(newName) });
}

void GcAuthSendLogin (uint32_t serial, const uint8_t userId[16], const uint8_t token[16],
                      const wchar_t characterName[]) {
    Send({ AUTH_OUT_LOGIN, serial, (uintptr_t) userId, (uintptr_t) token, CGcText<GC_NAME_CHARS>(characterName) });
}
