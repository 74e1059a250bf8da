// Mission manifests and the mission versions cache. The server streams a
// manifest's file-id lists in two phases, then names the manifest; the client
// fetches the files through the download manager and, once they are in,
// records the mission's version in the cache (archive file 5) so that only
// changed missions are asked for again.

#include "client/mission/mscli_local.h"

#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "base/rtl/time.h"
#include "base/services/riff.h"
#include "client/const/constskill.h"
#include "client/download/download.h"
#include "client/net/cli/gcgame.h"
#include "client/present/cps.h"
#include "engine/frame/frame.h"
#include "net/msg/msg.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t MS_VERSIONS_FILE_ID   = 5;
constexpr unsigned MS_VERSIONS_RIFF_TYPE = 4;
constexpr unsigned MS_CHUNK_HEADER_BYTES = 12;
constexpr uint64_t MS_MASK_MAX_AGE       = 864000000000ull;  // 24 hours of 100 ns
constexpr unsigned MS_MANIFEST_CHUNK     = 1024;
constexpr unsigned MS_VERSION_PAIRS      = 16;
constexpr unsigned MS_MSG_MISSION_FILES  = 134;
constexpr unsigned MS_MSG_MISSION_MASK   = 144;
constexpr unsigned MS_MSG_MISSION_REQUEST = 145;
constexpr unsigned MS_MSG_TEXT_LANGUAGE  = 146;
constexpr unsigned MS_MSG_AUDIO_LANGUAGE = 147;
constexpr unsigned UI_MSG_MISSION_MAP_INFO = 0x10000111;  // {count, file ids}

struct MsManifestType {
    unsigned flags;
    unsigned priority;
    bool     completion;
    bool     afterStorage;
};

constexpr MsManifestType MS_MANIFEST_TYPES[MANIFEST_TYPES] = {
    { 0x3, 3, true, true },
    { 0x11, 2, true, true },
    { 0x1, 3, false, false },
    { 0x9, 1, true, false },
};

struct MsAppendMsg {
    uint32_t msgId;
    uint32_t count;
    uint8_t  bytes[MS_MANIFEST_CHUNK];
};

struct MsStartMsg {
    uint32_t msgId;
    uint32_t type;
    uint32_t mission;
    uint32_t version;
};

struct MsPhaseMsg {
    uint32_t msgId;
    uint32_t phase;
};

struct MsVersionPair {
    uint32_t mission;
    uint32_t version;
};

struct MsVersionsMsg {
    uint32_t      msgId;
    uint32_t      count;
    MsVersionPair pairs[MS_VERSION_PAIRS];
};

MissionCliContext * MsManCtx () {
    return MissionCliGetContext();
}

void MsPut32 (TArray<uint8_t> * out, uint32_t value) {
    uint8_t bytes[4];
    MissionPut32(bytes, value);
    for (uint8_t b : bytes)
        out->Add(b);
}

void MsVersionsReset (MissionVersionsCache * cache) {
    memset(cache, 0, sizeof(*cache));
    cache->flags = MISSION_VERSIONS_DIRTY;
}

// The chunk's bytes when it has exactly the expected size.
const uint8_t * MsChunk (HRiff riff, uint32_t id, unsigned expected) {
    unsigned     bytes = 0;
    const void * data  = RiffChunkReadLock(riff, id, &bytes);
    if (data && bytes == expected)
        return (const uint8_t *) data;
    if (data)
        RiffChunkReadUnlock(riff, id);
    return nullptr;
}

bool MsVersionsParse (MissionVersionsCache * cache, unsigned bytes, const void * data) {
    if (RiffGetType(bytes, data) != MS_VERSIONS_RIFF_TYPE)
        return false;
    HRiff riff = RiffOpenMemory(0, bytes, data);
    if (!riff)
        return false;
    const uint8_t * header   = MsChunk(riff, 0, MS_CHUNK_HEADER_BYTES);
    const uint8_t * mask     = MsChunk(riff, 1, MISSION_MASK_BYTES);
    const uint8_t * versions = MsChunk(riff, 2, MISSIONS * 4);
    bool ok = header && mask && versions && MissionGet32(header + 8) == MISSIONS;
    if (ok) {
        cache->maskTime = MissionGet64(header);
        memcpy(cache->missionMask, mask, MISSION_MASK_BYTES);
        for (unsigned i = 0; i < MISSIONS; ++i)
            cache->missionVersion[i] = MissionGet32(versions + 4 * i);
    }
    const uint8_t * locked[3] = { header, mask, versions };
    for (uint32_t id = 0; id < 3; ++id)
        if (locked[id])
            RiffChunkReadUnlock(riff, id);
    HandleClose(riff);
    return ok;
}

void MsVersionsEnsure () {
    if (!(MsManCtx()->versions.flags & MISSION_VERSIONS_LOADED))
        MissionVersionsLoad();
}

bool MsMaskBit (const MissionVersionsCache & cache, unsigned mission) {
    return (cache.missionMask[mission / 8] >> (mission & 7)) & 1;
}

void MsManifestFreeBuffers () {
    MissionManifestDownload & download = MsManCtx()->download;
    download.phaseBuffer[0].SetCount(0);
    download.phaseBuffer[1].SetCount(0);
}

void MsManifestComplete ();

void MsManifestIdle () {
    MissionManifestDownload & download = MsManCtx()->download;
    download.downloadType    = MANIFEST_TYPES;
    download.downloadMission = MISSION_NONE;
    download.downloadVersion = 0;
}

void MsManifestStop () {
    DownloadUnregisterCompletion(MsManifestComplete);
    DownloadCancelAll();
    MsManifestIdle();
}

void MsManifestComplete () {
    MissionCliContext *       context  = MsManCtx();
    MissionManifestDownload & download = context->download;
    if (download.downloadType == 3) {
        MissionVersionsSet(download.downloadMission, download.downloadVersion);
        MissionVersionsSave();
        MissionVersionsRequestNext();
    } else if (download.downloadType == 0) {
        if (context->map == MISSION_MAP_GAME) {
            MissionVersionsSet(download.downloadMission, download.downloadVersion);
            MissionVersionsSave();
            if (download.announceFiles.Count()) {
                uintptr_t payload[2] = { download.announceFiles.Count(), (uintptr_t) download.announceFiles.Ptr() };
                FrameBroadcastMsg(UI_MSG_MISSION_MAP_INFO, payload, nullptr);
                download.announceFiles.SetCount(0);
            }
        }
        uint32_t request = MS_MSG_MISSION_FILES;
        MsSendRecord(sizeof(request), &request);
    }
    MsManifestIdle();
}

bool MsIsSkillFile (uint32_t fileId) {
    const TArray<uint32_t> & files = MsManCtx()->skillFiles;
    return std::binary_search(files.begin(), files.end(), fileId);
}

} // namespace

void MissionVersionsLoad () {
    MissionVersionsCache & cache = MsManCtx()->versions;
    MsVersionsReset(&cache);
    if (HFile file = FileOpenById(MS_VERSIONS_FILE_ID, FILE_OPEN_READ, nullptr)) {
        unsigned     bytes = 0;
        const void * data  = FileGetData(file, &bytes);
        bool         ok    = data && MsVersionsParse(&cache, bytes, data);
        if (data)
            FileReleaseData(file, data);
        HandleClose(file);
        if (!ok) {
            LogPrintf(LOG_ERROR, "Mission versions file malformed: reset");
            MsVersionsReset(&cache);
        } else if (TimeGetFileTime() - cache.maskTime > MS_MASK_MAX_AGE) {
            memset(cache.missionMask, 0, sizeof(cache.missionMask));
            cache.maskTime = TimeGetFileTime();
        } else {
            cache.flags &= ~MISSION_VERSIONS_DIRTY;
        }
    }
    cache.flags |= MISSION_VERSIONS_LOADED;
}

void MissionVersionsSave () {
    MissionVersionsCache & cache = MsManCtx()->versions;
    if ((cache.flags & (MISSION_VERSIONS_LOADED | MISSION_VERSIONS_DIRTY))
        != (MISSION_VERSIONS_LOADED | MISSION_VERSIONS_DIRTY))
        return;
    cache.flags &= ~MISSION_VERSIONS_DIRTY;

    HRiff riff = RiffCreate(MS_VERSIONS_RIFF_TYPE);
    TArray<uint8_t> * chunk = RiffChunkWriteLock(riff, 0);
    MsPut32(chunk, (uint32_t) cache.maskTime);
    MsPut32(chunk, (uint32_t) (cache.maskTime >> 32));
    MsPut32(chunk, MISSIONS);
    RiffChunkWriteUnlock(riff, 0);
    chunk = RiffChunkWriteLock(riff, 1);
    for (uint8_t b : cache.missionMask)
        chunk->Add(b);
    RiffChunkWriteUnlock(riff, 1);
    chunk = RiffChunkWriteLock(riff, 2);
    for (uint32_t version : cache.missionVersion)
        MsPut32(chunk, version);
    RiffChunkWriteUnlock(riff, 2);
    TArray<uint8_t> buffer;
    RiffSave(riff, &buffer);
    HandleClose(riff);

    if (HFile file = FileOpenById(MS_VERSIONS_FILE_ID, FILE_OPEN_WRITE, nullptr)) {
        FileWrite(file, buffer.Ptr(), buffer.Count());
        HandleClose(file);
    }
}

void MissionVersionsSet (unsigned mission, uint32_t version) {
    if (mission >= MISSIONS) {
        LogPrintf(LOG_ERROR, "Mission version of mission %u out of range", mission);
        return;
    }
    MsVersionsEnsure();
    MissionVersionsCache & cache = MsManCtx()->versions;
    if (MsMaskBit(cache, mission) && cache.missionVersion[mission] == version)
        return;
    cache.missionMask[mission / 8] |= (uint8_t) (1u << (mission & 7));
    cache.missionVersion[mission] = version;
    cache.flags |= MISSION_VERSIONS_DIRTY;
}

void MissionVersionsRequestNext () {
    MsVersionsEnsure();
    MissionCliContext * context = MsManCtx();
    TArray<uint32_t> &  queue   = context->download.missionQueue;
    MsgConn *           conn    = GcApiGetGameConnection();
    if (queue.Count()) {
        uint32_t request[2] = { MS_MSG_MISSION_REQUEST, queue[0] };
        queue.DeleteOrdered(0);
        MsSendRecord(sizeof(request), request);
        return;
    }
    if (!conn)
        return;
    uintptr_t msg[3] = { MS_MSG_MISSION_MASK, MISSION_MASK_BYTES, (uintptr_t) context->versions.missionMask };
    MsgConnSend(conn, msg, 3);
}

int MsVersionsOnList (const void * record, void *) {
    const MsVersionsMsg & msg   = *(const MsVersionsMsg *) record;
    MissionCliContext *   context = MsManCtx();
    MsVersionsEnsure();
    for (unsigned i = 0; i < msg.count && i < MS_VERSION_PAIRS; ++i) {
        const MsVersionPair & pair = msg.pairs[i];
        if (pair.mission >= MISSIONS) {
            LogPrintf(LOG_ERROR, "Mission message %u: mission %u out of range", msg.msgId, pair.mission);
            continue;
        }
        if (context->versions.missionVersion[pair.mission] == pair.version)
            MissionVersionsSet(pair.mission, pair.version);
        else
            context->download.missionQueue.Add(pair.mission);
    }
    MissionVersionsSave();
    MissionVersionsRequestNext();
    return 1;
}

namespace {

// A language change makes every mission's files out of date.
void MsLanguageChanged (unsigned msgId, unsigned language) {
    if (language > 10)
        return;
    if (MissionCliIsConnected()) {
        uint32_t request[2] = { msgId, language };
        MsSendRecord(sizeof(request), request);
    }
    MsVersionsEnsure();
    MissionVersionsCache & cache = MsManCtx()->versions;
    memset(cache.missionMask, 0, sizeof(cache.missionMask));
    cache.maskTime = TimeGetFileTime();
    cache.flags |= MISSION_VERSIONS_DIRTY;
    MissionVersionsSave();
}

} // namespace

void MissionCliSetTextLanguage (unsigned language) {
    MsLanguageChanged(MS_MSG_TEXT_LANGUAGE, language);
}

void MissionCliSetAudioLanguage (unsigned language) {
    MsLanguageChanged(MS_MSG_AUDIO_LANGUAGE, language);
}

void MissionManifestCancel () {
    MissionCliContext * context = MsManCtx();
    if (context->download.downloadType != MANIFEST_TYPES)
        MsManifestStop();
    MissionVersionsSave();
    MsVersionsReset(&context->versions);
}

void MissionSkillFilesBuild () {
    TArray<uint32_t> & files = MsManCtx()->skillFiles;
    if (files.Count())
        return;
    for (unsigned skill = 0; skill < SKILLS; ++skill) {
        const ConstSkillData * data = ConstSkillGetData(skill);
        if (!data)
            continue;
        if (data->icon)
            files.Add(data->icon);
        if (data->iconAlt)
            files.Add(data->iconAlt);
    }
    std::sort(files.begin(), files.end());
}

int MsManifestOnPhase (const void * record, void *) {
    const MsPhaseMsg & msg = *(const MsPhaseMsg *) record;
    if (msg.phase > 1) {
        LogPrintf(LOG_ERROR, "Invalid manifest phase %u", msg.phase);
        return 1;
    }
    MissionManifestDownload & download = MsManCtx()->download;
    download.phaseBuffer[msg.phase].SetCount(0);
    download.phase = msg.phase;
    return 1;
}

int MsManifestOnAppend (const void * record, void *) {
    const MsAppendMsg &       msg      = *(const MsAppendMsg *) record;
    MissionManifestDownload & download = MsManCtx()->download;
    if (download.phase == MANIFEST_PHASE_NONE) {
        LogPrintf(LOG_ERROR, "Mission message %u: manifest data without a phase", msg.msgId);
        return 1;
    }
    TArray<uint8_t> & buffer = download.phaseBuffer[download.phase];
    if (buffer.Count() + msg.count > MISSION_MANIFEST_BYTES_LIMIT) {
        LogPrintf(LOG_ERROR, "Mission message %u: manifest over %u bytes, dropped", msg.msgId,
                  MISSION_MANIFEST_BYTES_LIMIT);
        MsManifestFreeBuffers();
        download.phase = MANIFEST_PHASE_NONE;
        return 1;
    }
    for (unsigned i = 0; i < msg.count; ++i)
        buffer.Add(msg.bytes[i]);
    return 1;
}

int MsManifestOnStart (const void * record, void *) {
    const MsStartMsg &        msg      = *(const MsStartMsg *) record;
    MissionCliContext *       context  = MsManCtx();
    MissionManifestDownload & download = context->download;
    if (context->map == MISSION_MAPS || msg.type >= MANIFEST_TYPES) {
        LogPrintf(LOG_ERROR, "Mission message %u: manifest of type %u without a map or of an unknown type",
                  msg.msgId, msg.type);
        MsManifestFreeBuffers();
        return 1;
    }
    const MsManifestType & type = MS_MANIFEST_TYPES[msg.type];
    if ((type.flags & DOWNLOAD_FLAG_LOW_PRIORITY) && DownloadIsLoadingScreenActive()) {
        MsManifestFreeBuffers();
        return 1;
    }
    if (download.downloadType != MANIFEST_TYPES) {
        unsigned current = MS_MANIFEST_TYPES[download.downloadType].priority;
        if (current < type.priority) {
            MsManifestStop();
        } else if (current > type.priority) {
            MsManifestFreeBuffers();
            return 1;
        }
    }

    TArray<uint32_t> files, composites;
    if (!MissionManifestDecode(download.phaseBuffer[1].Count(), download.phaseBuffer[1].Ptr(), &files)
        || !MissionManifestDecode(download.phaseBuffer[0].Count(), download.phaseBuffer[0].Ptr(), &composites))
        LogPrintf(LOG_ERROR, "Mission message %u: manifest list cut short", msg.msgId);
    if (msg.type == 0 && context->map == MISSION_MAP_OUTPOST)
        CpsAddAllManifestFiles(&files);
    CpsAddManifestFiles(composites.Count(), composites.Ptr(), &files);
    if (msg.type != 2 && context->map == MISSION_MAP_GAME)
        for (uint32_t file : files)
            if (MsIsSkillFile(file))
                download.announceFiles.Add(file);

    download.downloadVersion = msg.version;
    download.downloadMission = msg.mission;
    download.phase           = MANIFEST_PHASE_NONE;
    download.downloadType    = msg.type;
    DownloadRequest(files.Count(), files.Ptr(), type.flags);
    if (type.completion)
        DownloadRegisterCompletion(MsManifestComplete, type.afterStorage);
    MsManifestFreeBuffers();
    return 1;
}
