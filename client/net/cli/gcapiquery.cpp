// The interface's reads of the account state.

#include "client/net/cli/gcapi_local.h"

#include "base/rtl/error.h"
#include "base/rtl/str.h"

#include <cstring>

namespace {

float    s_pingStat;
uint32_t s_pingWord;

} // namespace

void GcApiGetAccountName (wchar_t buffer[], unsigned chars) {
    ASSERT(buffer);
    StrCopy(buffer, GcAccountGet().accountName, chars);
}

void GcApiGetClientId (uint8_t guid[16]) {
    ASSERT(guid);
    GcAccountGetClientId(guid);
}

int32_t GcApiGetAccountType () {
    return GcAccountGet().accountType;
}

int32_t GcApiGetHomeTerritory () {
    return GcAccountGet().homeTerritory;
}

int32_t GcApiGetTerritory () {
    return GcAccountGet().territory;
}

void GcApiSetTerritory (int32_t territory) {
    if (territory != GC_TERRITORY_CURRENT)
        GcAccountGet().territory = territory;
}

uint64_t GcApiGetAccountAccess (bool completed) {
    const GcAccountState & account = GcAccountGet();
    return completed ? account.access : account.accessSent;
}

uint64_t GcApiGetAccountFeatures (bool completed) {
    const GcAccountState & account = GcAccountGet();
    return completed ? account.features : account.featuresSent;
}

uint16_t GcApiGetUnlockCount (uint16_t kind) {
    const TArray<GcUnlock> & unlocks = GcAccountGet().unlocks;
    unsigned low  = 0;
    unsigned high = unlocks.Count();
    while (low < high) {
        unsigned mid = (low + high) / 2;
        if (unlocks[mid].kind < kind)
            low = mid + 1;
        else
            high = mid;
    }
    return low < unlocks.Count() && unlocks[low].kind == kind ? unlocks[low].count : 0;
}

uint32_t GcApiGetPaidRenamesUsed () {
    return GcAccountGet().paidRenamesUsed;
}

void GcApiIncPaidRenamesUsed () {
    ++GcAccountGet().paidRenamesUsed;
}

bool GcApiGetCharacter (unsigned index, GcCharacterEntry * out) {
    const TArray<GcCharacterEntry> & characters = GcAccountGet().characters;
    if (index >= characters.Count()) {
        memset(out, 0, sizeof(*out));
        return false;
    }
    *out = characters[index];
    return true;
}

bool GcApiFindCharacter (const wchar_t name[], GcCharacterEntry * out) {
    const GcAccountState & account = GcAccountGet();
    if (!name)
        name = account.characterName;
    for (const GcCharacterEntry & entry : account.characters)
        if (!StrCmp(entry.name, name, GC_NAME_CHARS)) {
            *out = entry;
            return true;
        }
    memset(out, 0, sizeof(*out));
    return false;
}

bool GcApiFindPlayer (const uint8_t playerId[16], GcPlayerInfo * info) {
    ASSERT(info);
    for (const GcPlayerInfo & player : GcAccountGet().players)
        if (!memcmp(player.playerId, playerId, sizeof(player.playerId))) {
            *info = player;
            return true;
        }
    return false;
}

void GcApiGetPing (unsigned * latest, unsigned * average) {
    const uint32_t * pings = GcAccountGet().pings;
    *latest  = pings[0];
    *average = 0;
    uint64_t sum   = 0;
    unsigned count = 0;
    while (count < GC_PING_HISTORY && pings[count])
        sum += pings[count++];
    if (count)
        *average = (unsigned) (sum / count);
}

void GcApiSetPingStats (float value, uint32_t word) {
    s_pingStat = value;
    s_pingWord = word;
}

void GcApiGetPingStats (float * value, uint32_t * word) {
    *value = s_pingStat;
    *word  = s_pingWord;
}
