// The network client's functions that the game-state modules call, answered
// from GameStateAccount() and the harness's connection.

#include "testing/gamestatetest.h"
#include "client/net/cli/gcaccount.h"
#include "client/net/cli/gcapi.h"
#include "client/net/cli/gcgame.h"
#include "client/net/cli/gcshop.h"
#include "client/net/cli/gctrans.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

void GsGameCall (const char format[], ...) __attribute__((format(printf, 1, 2)));

void GsGameCall (const char format[], ...) {
    char    line[256];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    GameStateAccount().gameCalls.emplace_back(line);
}

} // namespace

void GcApiForwardText (const wchar_t text[]) {
    GameStateAccount().forwardedTexts.emplace_back(text);
}

int32_t GcApiGetHomeTerritory () {
    return GameStateAccount().homeTerritory;
}

int32_t GcApiGetTerritory () {
    return GameStateAccount().territory;
}

uint64_t GcApiGetAccountAccess (bool) {
    return GameStateAccount().access;
}

uint64_t GcApiGetAccountFeatures (bool) {
    return GameStateAccount().features;
}

MsgConn * GcApiGetGameConnection () {
    return GameStateConnection();
}

int GcApiGetServerFileState () {
    return GameStateAccount().serverFileState;
}

bool GcApiSetAccountData (unsigned bytes, const void * data) {
    const uint8_t * begin = (const uint8_t *) data;
    GameStateAccount().accountData.assign(begin, begin + bytes);
    return true;
}

void GcApiFriendAdd (const wchar_t characterName[], const wchar_t accountName[], uint32_t listKind) {
    GameStateAccount().friendCalls.push_back({ "GcApiFriendAdd", {}, characterName, accountName, listKind });
}

void GcApiFriendAddById (const uint8_t playerId[16], const wchar_t accountName[], uint32_t listKind) {
    GameStateAccount().friendCalls.push_back(
        { "GcApiFriendAddById", std::vector<uint8_t>(playerId, playerId + 16), L"", accountName, listKind });
}

void GcApiFriendRename (const uint8_t playerId[16], const wchar_t name[]) {
    GameStateAccount().friendCalls.push_back(
        { "GcApiFriendRename", std::vector<uint8_t>(playerId, playerId + 16), L"", name, 0 });
}

void GcApiSetOnlineStatus (uint32_t status) {
    GameStateAccount().onlineStatuses.push_back(status);
}

int GcApiEnsureAuthConnection () {
    ++GameStateAccount().authEnsured;
    return 0;
}

void GcApiSetPingStats (float value, uint32_t word) {
    GsGameCall("GcApiSetPingStats(%g, %u)", value, word);
}

void GcApiSetFlushInterval (unsigned ms) {
    GsGameCall("GcApiSetFlushInterval(%u)", ms);
}

void GcApiRequestMapTransferDefault () {
    GsGameCall("GcApiRequestMapTransferDefault()");
}

void GcApiRequestMapTransfer (int32_t map, uint32_t firstSelector, uint32_t secondSelector, int32_t territory,
                              const wchar_t[], const uint8_t[16], const uint8_t record[16], uint32_t extra) {
    GsGameCall("GcApiRequestMapTransfer(%d, %u, %u, %d, %u, %d)", map, firstSelector, secondSelector, territory,
               (unsigned) record[0], (int32_t) extra);
}

void GcApiCancel (unsigned kind) {
    GsGameCall("GcApiCancel(%u)", kind);
}

void GcApiConnectGame (uint32_t word1, uint32_t word2, const NetAddress & address, uint32_t word4, uint32_t word5,
                       uint32_t word6) {
    GsGameCall("GcApiConnectGame(%u, %u, %u, %u, %u, %u)", word1, word2, (unsigned) address.family, word4, word5,
               word6);
}

void GcGameLeave () {
    GsGameCall("GcGameLeave()");
}

void GcApiSetTerritory (int32_t territory) {
    GsGameCall("GcApiSetTerritory(%d)", territory);
}

void GcApiGetClientId (uint8_t guid[16]) {
    for (unsigned i = 0; i < 16; ++i)
        guid[i] = (uint8_t) (0xA0 + i);
}

void GcApiLogin (const wchar_t accountName[], const wchar_t password[], const wchar_t characterName[]) {
    GsGameCall("GcApiLogin(%s, %s, %s)", accountName ? "name" : "null", password ? "password" : "null",
               characterName ? "name" : "null");
    GameStateAccount().loginAccount  = accountName ? accountName : L"";
    GameStateAccount().loginPassword = password ? password : L"";
}

void GcApiCreateAccount (const wchar_t accountName[], const wchar_t password[]) {
    GsGameCall("GcApiCreateAccount()");
    GameStateAccount().loginAccount  = accountName ? accountName : L"";
    GameStateAccount().loginPassword = password ? password : L"";
}

void GcApiResetPassword (const wchar_t email[]) {
    GsGameCall("GcApiResetPassword()");
    GameStateAccount().loginAccount = email ? email : L"";
}

void GcApiChangePassword (const wchar_t oldPassword[], const wchar_t newPassword[]) {
    GsGameCall("GcApiChangePassword()");
    GameStateAccount().loginPassword = std::wstring(oldPassword ? oldPassword : L"") + L"/" + (newPassword ? newPassword : L"");
}

void GcApiChangeEmail (const wchar_t email[], const wchar_t password[]) {
    GsGameCall("GcApiChangeEmail()");
    GameStateAccount().emailChange[0] = email ? email : L"";
    GameStateAccount().emailChange[1] = password ? password : L"";
}

void GcApiGetAccountName (wchar_t buffer[], unsigned chars) {
    if (!chars)
        return;
    const std::wstring & name = GameStateAccount().accountName;
    const size_t         count = std::min(name.size(), (size_t) chars - 1);
    wmemcpy(buffer, name.c_str(), count);
    buffer[count] = 0;
}

void GcApiLogout () {
    GsGameCall("GcApiLogout()");
}

int GcApiGetSessionValue (int32_t * value) {
    *value = GameStateAccount().sessionValue;
    return GameStateAccount().sessionStatus;
}

void GcApiSendLoginChoice (uint8_t choice) {
    GsGameCall("GcApiSendLoginChoice(%u)", (unsigned) choice);
}

void GcApiSendLoginText (const wchar_t text[]) {
    GsGameCall("GcApiSendLoginText()");
    GameStateAccount().loginTexts.emplace_back(text ? text : L"");
}

void GcApiSelectGameAccount (const wchar_t name[]) {
    GsGameCall("GcApiSelectGameAccount()");
    GameStateAccount().loginTexts.emplace_back(name ? name : L"");
}

void GcApiPortalSecondaryAuth (const wchar_t text[], uint32_t word) {
    GsGameCall("GcApiPortalSecondaryAuth(%u)", word);
    GameStateAccount().loginTexts.emplace_back(text ? text : L"");
}

const wchar_t * const * GcApiGetGameAccounts (unsigned * count) {
    static std::vector<const wchar_t *> s_names;
    s_names.clear();
    for (const std::wstring & name : GameStateAccount().gameAccounts)
        s_names.push_back(name.c_str());
    *count = (unsigned) s_names.size();
    return s_names.empty() ? nullptr : s_names.data();
}

void GcApiRequestValidationMail () {
    GsGameCall("GcApiRequestValidationMail()");
}

bool GcApiFindPlayer (const uint8_t playerId[16], GcPlayerInfo * info) {
    for (const auto & [id, name] : GameStateAccount().knownPlayers) {
        if (memcmp(id.data(), playerId, 16))
            continue;
        *info = {};
        memcpy(info->playerId, playerId, 16);
        wcsncpy(info->firstName, name.c_str(), 19);
        return true;
    }
    return false;
}

namespace {

void GsCharacterEntry (const GameStateAccountState::Character & character, GcCharacterEntry * out) {
    *out = {};
    wcsncpy(out->name, character.name.c_str(), GC_NAME_CHARS - 1);
    out->status       = character.kind;
    out->word         = character.status;
    out->summaryBytes = character.summaryBytes;
    memcpy(out->summary, character.summary.data(), std::min(character.summary.size(), sizeof(out->summary)));
}

} // namespace

bool GcApiGetCharacter (unsigned index, GcCharacterEntry * out) {
    const auto & characters = GameStateAccount().characters;
    if (index >= characters.size()) {
        *out = {};
        return false;
    }
    GsCharacterEntry(characters[index], out);
    return true;
}

bool GcApiFindCharacter (const wchar_t name[], GcCharacterEntry * out) {
    *out = {};
    if (!name && GameStateAccount().selectedCharacter.empty())
        return false;
    const std::wstring wanted = name ? name : GameStateAccount().selectedCharacter;
    for (const auto & character : GameStateAccount().characters) {
        if (character.name == wanted) {
            GsCharacterEntry(character, out);
            return true;
        }
    }
    return false;
}

void GcApiDeleteCharacter (const wchar_t name[]) {
    GameStateAccount().characterCalls.push_back(std::wstring(L"delete ") + name);
}

void GcApiSelectCharacter (const wchar_t name[]) {
    GameStateAccount().characterCalls.push_back(std::wstring(L"select ") + name);
}

void GcApiShopQueryStatus () {
    GameStateAccount().characterCalls.push_back(L"offer");
}

void GcApiShopOpen (uint32_t word) {
    GsGameCall("GcApiShopOpen(%u)", word);
}

void GcApiShopRequestCatalog () {
    GsGameCall("GcApiShopRequestCatalog()");
}

void GcApiShopRequestCatalogAlt () {
    GsGameCall("GcApiShopRequestCatalogAlt()");
}

void GcApiShopClose () {
    GsGameCall("GcApiShopClose()");
}

namespace {

// Fields of a recorded request, joined by "|"; texts as plain characters.
std::string GsJoin (const std::vector<std::string> & fields) {
    std::string line;
    for (const std::string & field : fields)
        line += (line.empty() ? "" : "|") + field;
    return line;
}

std::string GsText (const wchar_t text[]) {
    std::string out;
    for (const wchar_t * p = text; p && *p; ++p)
        out += (char) *p;
    return out;
}

} // namespace

void GcApiShopPurchase (const GcShopPurchase & purchase) {
    std::vector<std::string> fields = { std::to_string(purchase.count) };
    for (unsigned i = 0; i < purchase.count; ++i)
        fields.push_back(std::to_string(purchase.productIds[i]) + "x" + std::to_string(purchase.secondWords[i]));
    for (uint32_t word : purchase.words)
        fields.push_back(std::to_string(word));
    fields.push_back(GsText(purchase.cardNumber));
    fields.push_back(GsText(purchase.cardCode));
    for (const wchar_t * text : purchase.texts)
        fields.push_back(GsText(text));
    GameStateAccount().gameCalls.push_back("GcApiShopPurchase(" + GsJoin(fields) + ")");
}

void GcApiShopRequestPrices (unsigned count, const uint32_t productIds[], const uint32_t secondWords[]) {
    std::vector<std::string> fields = { std::to_string(count) };
    for (unsigned i = 0; i < count; ++i)
        fields.push_back(std::to_string(productIds[i]) + "x" + std::to_string(secondWords[i]));
    GameStateAccount().gameCalls.push_back("GcApiShopRequestPrices(" + GsJoin(fields) + ")");
}

void GcApiShopLogin (const wchar_t text64[], const wchar_t text16[]) {
    GameStateAccount().gameCalls.push_back("GcApiShopLogin(" + GsJoin({ GsText(text64), GsText(text16) }) + ")");
}

void GcApiShopCreateAccount (const uint32_t words[5], const wchar_t * const texts[16]) {
    std::vector<std::string> fields;
    for (unsigned i = 0; i < 5; ++i)
        fields.push_back(std::to_string(words[i]));
    for (unsigned i = 0; i < 16; ++i)
        fields.push_back(GsText(texts[i]));
    GameStateAccount().gameCalls.push_back("GcApiShopCreateAccount(" + GsJoin(fields) + ")");
}

void GcApiShopPhoneRequest (uint32_t first, uint32_t second) {
    GsGameCall("GcApiShopPhoneRequest(%u|%u)", first, second);
}

void GcApiShopPhoneConfirm (const uint32_t words[3], const wchar_t number[]) {
    GameStateAccount().gameCalls.push_back("GcApiShopPhoneConfirm(" + GsJoin({ std::to_string(words[0]),
        std::to_string(words[1]), std::to_string(words[2]), GsText(number) }) + ")");
}

void GcApiRenameCharacter (const wchar_t oldName[], const wchar_t newName[]) {
    GameStateAccount().renames.push_back({ "GcApiRenameCharacter", oldName, newName });
}

void GcApiRenameCharacterAlt (const wchar_t oldName[], const wchar_t newName[]) {
    GameStateAccount().renames.push_back({ "GcApiRenameCharacterAlt", oldName, newName });
}

uint16_t GcApiGetUnlockCount (uint16_t kind) {
    auto found = GameStateAccount().unlockCounts.find(kind);
    return found == GameStateAccount().unlockCounts.end() ? 0 : found->second;
}

uint32_t GcApiGetPaidRenamesUsed () {
    return GameStateAccount().paidRenamesUsed;
}

void GcApiIncPaidRenamesUsed () {
    ++GameStateAccount().paidRenamesUsed;
}

bool GcApiIsLoggedIn () {
    return GameStateAccount().loggedIn;
}

void GcApiRequestDistrictCounts (uint32_t map, uint32_t firstSelector, uint32_t secondSelector) {
    GsGameCall("GcApiRequestDistrictCounts(%u, %u, %u)", map, firstSelector, secondSelector);
}

void GcApiSetLanguage (unsigned language) {
    GameStateAccount().languages.push_back(language);
}

void GcApiGetPing (unsigned * latest, unsigned * average) {
    *latest  = GameStateAccount().pingLatest;
    *average = GameStateAccount().pingAverage;
}

const void * GcApiGetAccountData (unsigned * bytes) {
    *bytes = (unsigned) GameStateAccount().accountData.size();
    return GameStateAccount().accountData.data();
}

void GcApiSetCharacterSummary (const wchar_t name[], const uint8_t characterId[16], unsigned bytes,
                               const void * summary) {
    GameStateAccount().summaries.push_back({ name, std::vector<uint8_t>(characterId, characterId + 16),
                                             std::vector<uint8_t>((const uint8_t *) summary,
                                                                  (const uint8_t *) summary + bytes) });
}

int32_t GcApiGetAccountType () {
    return GameStateAccount().accountType;
}

void GcApiGetPingStats (float * value, uint32_t * word) {
    *value = GameStateAccount().pingStatsValue;
    *word  = GameStateAccount().pingStatsCount;
}
