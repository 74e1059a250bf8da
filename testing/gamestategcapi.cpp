// The network client's functions that the game-state modules call, answered
// from GameStateAccount() and the harness's connection.

#include "testing/gamestatetest.h"
#include "client/net/cli/gcapi.h"

#include <cstdarg>
#include <cstdio>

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
