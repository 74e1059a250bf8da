// The reconnect record, archive file 11: the pending connect of a game that
// may be resumed, refreshed every minute while the game runs, valid for ten
// minutes and only for the build that wrote it.

#include "client/mission/mscli_local.h"

#include "base/rtl/crc.h"
#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/program.h"
#include "base/rtl/time.h"
#include "client/guild/guildcli.h"
#include "engine/event/event.h"

#include <cstring>

namespace {

constexpr uint32_t MS_RECONNECT_FILE_ID = 11;
constexpr uint8_t  MS_RECONNECT_VERSION = 1;
constexpr unsigned MS_RECONNECT_MAX_MINUTES = 10;
constexpr float    MS_RECONNECT_REFRESH_SECONDS = 60.0f;
constexpr unsigned MS_RECONNECT_CRC_BYTES = 69;

struct MsReconnect {
    MissionConnect connect;
    uint8_t        characterId[16];
};

void MsPut32At (uint8_t * p, uint32_t value) {
    for (unsigned i = 0; i < 4; ++i)
        p[i] = (uint8_t) (value >> (8 * i));
}

uint32_t MsGet32At (const uint8_t * p) {
    return (uint32_t) p[0] | (uint32_t) p[1] << 8 | (uint32_t) p[2] << 16 | (uint32_t) p[3] << 24;
}

// The record when the file holds a valid one.
bool MsReconnectRead (MsReconnect * out) {
    HFile file = FileOpenById(MS_RECONNECT_FILE_ID, FILE_OPEN_READ, nullptr);
    if (!file)
        return false;
    unsigned     bytes = 0;
    const void * data  = FileGetData(file, &bytes);
    uint8_t      record[MISSION_RECONNECT_BYTES];
    bool         sized = data && bytes == MISSION_RECONNECT_BYTES;
    if (sized)
        memcpy(record, data, sizeof(record));
    if (data)
        FileReleaseData(file, data);
    HandleClose(file);
    if (!sized || record[0] != MS_RECONNECT_VERSION || MsGet32At(record + 1) != ProgramGetBuild()
        || MsGet32At(record + 69) != CrcCompute(0, record, MS_RECONNECT_CRC_BYTES))
        return false;
    unsigned written = MsGet32At(record + 65);
    unsigned now     = TimeGetMinutes();
    if (now < written || now - written > MS_RECONNECT_MAX_MINUTES)
        return false;
    *out                    = {};
    out->connect.serverWord = MsGet32At(record + 5);
    out->connect.mission    = MsGet32At(record + 9);
    out->connect.kindFlag   = MsGet32At(record + 13);
    memcpy(out->connect.address, record + 17, sizeof(out->connect.address));
    out->connect.key   = MsGet32At(record + 41);
    out->connect.extra = MsGet32At(record + 45);
    memcpy(out->characterId, record + 49, sizeof(out->characterId));
    return true;
}

void MsReconnectTimer (const EventRecord *, const void *) {
    MissionReconnectWrite();
    EventTimerSet(MS_RECONNECT_REFRESH_SECONDS, MsReconnectTimer, 0);
}

} // namespace

void MissionReconnectWrite () {
    MissionCliContext *    context = MissionCliGetContext();
    const MissionConnect & connect = context->transfer.pendingConnect;
    if (!connect.kindFlag || (context->stateFlags & MISSION_STATE_FLAGGED_INSTANCE)) {
        MissionCliClearReconnect();
        return;
    }
    uint8_t record[MISSION_RECONNECT_BYTES];
    record[0] = MS_RECONNECT_VERSION;
    MsPut32At(record + 1, ProgramGetBuild());
    MsPut32At(record + 5, connect.serverWord);
    MsPut32At(record + 9, connect.mission);
    MsPut32At(record + 13, connect.kindFlag);
    memcpy(record + 17, connect.address, sizeof(connect.address));
    MsPut32At(record + 41, connect.key);
    MsPut32At(record + 45, connect.extra);
    memcpy(record + 49, context->characterId, sizeof(context->characterId));
    MsPut32At(record + 65, TimeGetMinutes());
    MsPut32At(record + 69, CrcCompute(0, record, MS_RECONNECT_CRC_BYTES));
    if (HFile file = FileOpenById(MS_RECONNECT_FILE_ID, FILE_OPEN_WRITE, nullptr)) {
        FileWrite(file, record, sizeof(record));
        HandleClose(file);
    }
}

void MissionReconnectTimerStart () {
    MissionCliGetContext()->stateFlags |= MISSION_STATE_KEEP_RECONNECT;
    MissionReconnectWrite();
    if (!EventContextGetActive())
        return;
    EventTimerCancel(MsReconnectTimer, 0);
    EventTimerSet(MS_RECONNECT_REFRESH_SECONDS, MsReconnectTimer, 0);
}

void MissionReconnectStop () {
    MissionCliGetContext()->stateFlags &= ~MISSION_STATE_KEEP_RECONNECT;
    if (EventContextGetActive())
        EventTimerCancel(MsReconnectTimer, 0);
}

int MissionCliReconnect () {
    MsReconnect record;
    if (!MsReconnectRead(&record))
        return 0;
    GuildCliClear();
    MissionCliConnectGame(record.connect, 0);
    return 1;
}

int MissionCliHasReconnect (const uint8_t characterId[16]) {
    MsReconnect record;
    return MsReconnectRead(&record) && !memcmp(record.characterId, characterId, sizeof(record.characterId));
}

void MissionCliGetReconnectAddress (uint8_t address[24]) {
    MsReconnect record;
    if (MsReconnectRead(&record))
        memcpy(address, record.connect.address, sizeof(record.connect.address));
    else
        memset(address, 0, sizeof(record.connect.address));
}

void MissionCliClearReconnect () {
    ArchiveDeleteFile(nullptr, MS_RECONNECT_FILE_ID);
}
