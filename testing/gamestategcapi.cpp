// The network client's functions that the game-state modules call, answered
// from GameStateAccount() and the harness's connection.

#include "testing/gamestatetest.h"
#include "client/net/cli/gcapi.h"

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
