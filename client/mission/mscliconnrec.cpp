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
    if (!sized || record[0] != MS_RECONNECT_VERSION || MissionGet32(record + 1) != ProgramGetBuild()
        || MissionGet32(record + 69) != CrcCompute(0, record, MS_RECONNECT_CRC_BYTES))
        return false;
    unsigned written = MissionGet32(record + 65);
    unsigned now     = TimeGetMinutes();
    if (now < written || now - written > MS_RECONNECT_MAX_MINUTES)
        return false;
    *out                    = {};
    out->connect.serverWord = MissionGet32(record + 5);
    out->connect.mission    = MissionGet32(record + 9);
    out->connect.kindFlag   = MissionGet32(record + 13);
    memcpy(out->connect.address, record + 17, sizeof(out->connect.address));
    out->connect.key   = MissionGet32(record + 41);
    out->connect.extra = MissionGet32(record + 45);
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
    MissionPut32(record + 1, ProgramGetBuild());
    MissionPut32(record + 5, connect.serverWord);
    MissionPut32(record + 9, connect.mission);
    MissionPut32(record + 13, connect.kindFlag);
    memcpy(record + 17, connect.address, sizeof(connect.address));
    MissionPut32(record + 41, connect.key);
    MissionPut32(record + 45, connect.extra);
    memcpy(record + 49, context->characterId, sizeof(context->characterId));
    MissionPut32(record + 65, TimeGetMinutes());
    MissionPut32(record + 69, CrcCompute(0, record, MS_RECONNECT_CRC_BYTES));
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
