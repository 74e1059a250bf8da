// The account state and the client id record.

#include "client/net/cli/gclocal.h"

#include "base/os/osmachine.h"
#include "base/rtl/file.h"
#include "base/rtl/str.h"
#include "net/gamelib/credential.h"

#include <algorithm>
#include <cstring>

namespace {

// File 2, stream 1: {16-byte id, uint32 generation, uint32 StrHashI of the
// computer name}.
constexpr unsigned CLIENT_ID_RECORD_BYTES    = 24;
constexpr uint32_t CLIENT_ID_KEEP_GENERATION = 2;

GcAccountState s_account;
bool           s_clientIdRead;
struct CInit {
    CInit () { GcAccountReset(); }
} s_init;
uint8_t        s_clientId[16];

uint32_t Load32 (const uint8_t * p) {
    return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t) p[3] << 24;
}

void Store32 (uint8_t * p, uint32_t value) {
    for (unsigned b = 0; b < 4; ++b)
        p[b] = (uint8_t) (value >> (8 * b));
}

void ReadClientId () {
    wchar_t computer[GC_MACHINE_CHARS];
    OsGetComputerName(computer, GC_MACHINE_CHARS);
    uint32_t hash = StrHashI(computer);

    uint8_t  record[CLIENT_ID_RECORD_BYTES] = {};
    unsigned error;
    if (HFile file = ArchiveOpenFile(nullptr, GC_FILE_ID_CLIENT, GC_STREAM_CLIENT_ID, FILE_OPEN_READ, &error)) {
        unsigned     bytes;
        const void * data = FileGetData(file, &bytes);
        if (data && bytes == sizeof(record))
            memcpy(record, data, sizeof(record));
        FileReleaseData(file, data);
        HandleClose(file);
    }
    uint32_t generation = Load32(record + 16);
    if (Load32(record + 20) == hash || generation > CLIENT_ID_KEEP_GENERATION) {
        memcpy(s_clientId, record, sizeof(s_clientId));
        return;
    }
    if (!OsCreateGuid(s_clientId))
        return;
    memcpy(record, s_clientId, sizeof(s_clientId));
    Store32(record + 16, generation + 1);
    Store32(record + 20, hash);
    if (HFile file = ArchiveOpenFile(nullptr, GC_FILE_ID_CLIENT, GC_STREAM_CLIENT_ID, FILE_OPEN_WRITE, &error)) {
        FileWrite(file, record, sizeof(record));
        HandleClose(file);
    }
}

} // namespace

GcAccountState & GcAccountGet () {
    return s_account;
}

void GcAccountReset () {
    s_account.unlocks.SetCount(0);
    s_account.characters.SetCount(0);
    s_account.players.SetCount(0);
    s_account.accountData.SetCount(0);
    static_cast<GcAccountFields &>(s_account) = {};
    s_account.sessionValue     = -1;
    s_account.sessionState     = -1;
    s_account.serverFileState  = -1;
    s_account.accountDataState = NET_PENDING;
}

void GcAccountClearSelected () {
    memset(s_account.characterName, 0, sizeof(s_account.characterName));
    memset(s_account.characterId, 0, sizeof(s_account.characterId));
}

void GcAccountClear () {
    GcAccountClearSelected();
    s_account.players.SetCount(0);
    s_account.unlocks.SetCount(0);
    s_account.accountDataState = NET_PENDING;
}

bool GcAccountIsCharacterSelected () {
    return s_account.characterName[0] != 0;
}

GcCharacterEntry * GcAccountAddCharacter (const wchar_t name[]) {
    for (GcCharacterEntry & entry : s_account.characters)
        if (!StrCmp(entry.name, name, GC_NAME_CHARS))
            return &entry;
    if (s_account.characters.Count() >= GC_CHARACTER_SLOTS_MAX)
        return nullptr;
    GcCharacterEntry entry = {};
    StrCopy(entry.name, name, GC_NAME_CHARS);
    return &s_account.characters[s_account.characters.Add(entry)];
}

void GcAccountAddPlayer (const GcPlayerInfo & info) {
    TArray<GcPlayerInfo> & players = s_account.players;
    if (players.Count() >= GC_PLAYER_CACHE_MAX) {
        const unsigned dropped = GC_PLAYER_CACHE_MAX / 4;
        memmove(players.Ptr(), players.Ptr() + dropped, (players.Count() - dropped) * sizeof(GcPlayerInfo));
        players.ShrinkCount(players.Count() - dropped);
    }
    players.Add(info);
}

void GcAccountSetAccess (uint64_t access, uint64_t features, unsigned unlockBytes, const void * unlocks) {
    s_account.accessSent   = access;
    s_account.featuresSent = features;
    AccessFlagsAdjust(&access, &features, (unsigned) s_account.accountType);
    s_account.access   = access;
    s_account.features = features;

    const uint8_t * pairs = (const uint8_t *) unlocks;
    unsigned        count = unlockBytes / 4;
    s_account.unlocks.SetCount(count);
    for (unsigned i = 0; i < count; ++i) {
        s_account.unlocks[i].kind  = (uint16_t) (pairs[4 * i] | pairs[4 * i + 1] << 8);
        s_account.unlocks[i].count = (uint16_t) (pairs[4 * i + 2] | pairs[4 * i + 3] << 8);
    }
    std::stable_sort(s_account.unlocks.begin(), s_account.unlocks.end(),
                     [] (const GcUnlock & a, const GcUnlock & b) { return a.kind < b.kind; });
}

void GcAccountGetClientId (uint8_t clientId[16]) {
    if (!s_clientIdRead) {
        s_clientIdRead = true;
        ReadClientId();
    }
    memcpy(clientId, s_clientId, sizeof(s_clientId));
}

void GcAccountTestForgetClientId () {
    s_clientIdRead = false;
    memset(s_clientId, 0, sizeof(s_clientId));
}
