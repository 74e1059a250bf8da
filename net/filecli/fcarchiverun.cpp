// The archive writer's work on a record: received data saved to disk and
// read back, decompressed against its delta base, verified, expanded by kind,
// stored under its file id and linked to its base id.

#include "net/filecli/fcarchivelocal.h"

#include "base/compress/cmp.h"
#include "base/os/exeio.h"
#include "base/os/exetime.h"
#include "base/os/exetimer.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/prop.h"

#include <algorithm>
#include <cstring>

namespace {

// Runs fn with the writer lock released.
template <class F> void Unlocked (F fn) {
    s_fcArchive.lock.Leave();
    fn();
    s_fcArchive.lock.Enter();
}

void Refetch (FcArchiveRec * rec) {
    uint32_t fileId = rec->GetValue(), baseId = rec->baseId;
    Unlocked([=] { FileCliRefetch(fileId, baseId); });
}

// Set by a wake while the timer runs, which the timer's own result would
// otherwise overwrite.
std::atomic<bool> s_woken{ false };

// Reads the saved data of stream 255 back; false when they are unusable.
bool ReadSaved (FcArchiveRec * rec) {
    ExeArchive * archive = s_fcArchive.archive;
    uint32_t     fileId  = rec->GetValue();
    ASSERT(rec->savedFileOpened);
    unsigned        total;
    const uint8_t * saved = (const uint8_t *) ExeArchiveGetFileData(archive, fileId, FILECLI_STREAM_SAVED, &total);
    bool            ok    = false;
    if (total > FILECLI_SAVED_TRAILER_BYTES) {
        const uint8_t * trailer    = saved + total - FILECLI_SAVED_TRAILER_BYTES;
        uint32_t        crc        = FcGet32(trailer);
        unsigned        output     = FcGet32(trailer + 4);
        unsigned        compressed = FcGet32(trailer + 8);
        unsigned        length     = compressed ? compressed : output;
        ok = length && length <= total - FILECLI_SAVED_TRAILER_BYTES && output && output <= FILECLI_FILE_MAX_BYTES;
        if (ok) {
            rec->crc             = crc;
            rec->outputBytes     = output;
            rec->compressedBytes = compressed;
            rec->data            = (uint8_t *) MEM_DUP(saved, length);
        }
    }
    ExeFileReleaseData(saved);
    ExeArchiveCloseFile(archive, fileId, FILECLI_STREAM_SAVED, &rec->savedFileOpened);
    if (!ok)
        LogPrintf(LOG_ERROR, "FcArchive: saved data of %#x unusable (%u bytes)", fileId, total);
    return ok;
}

// The ids of every base id that the old table lists and the new one not are
// deleted together with their files and saved slots.
void DropVanishedBaseIds (const void * oldTable, unsigned oldBytes, const void * newTable, unsigned newBytes) {
    TArray<FcPair> before(1024), after(1024);
    if (FcDepParsePairs(oldTable, oldBytes, &before) || FcDepParsePairs(newTable, newBytes, &after))
        return;
    auto byBase = [] (const FcPair & a, const FcPair & b) { return a.baseId < b.baseId; };
    std::sort(before.begin(), before.end(), byBase);
    std::sort(after.begin(), after.end(), byBase);
    ExeArchive *   archive = s_fcArchive.archive;
    const FcPair * n       = after.begin();
    for (const FcPair & o : before) {
        while (n != after.end() && n->baseId < o.baseId)
            ++n;
        if (n != after.end() && n->baseId == o.baseId)
            continue;
        for (uint32_t id : { o.baseId, o.fileId })
            for (uint32_t slot : { id, id | FILECLI_SAVED_SLOT })
                FcArchiveDeleteLinked(archive, slot);
    }
}

// Decompresses the record's data (against its delta base) and checks the
// CRC; on failure the data are dropped.
bool Decompress (FcArchiveRec * rec) {
    ExeArchive * archive = s_fcArchive.archive;
    const void * delta   = nullptr;
    unsigned     deltaBytes = 0;
    if (rec->deltaBase) {
        ASSERT(rec->deltaFileOpened);
        delta = ExeArchiveGetFileData(archive, rec->deltaBase | FILECLI_SAVED_SLOT, 0, &deltaBytes);
    }
    uint32_t  fileId     = rec->GetValue();
    uint32_t  baseId     = rec->baseId;
    unsigned  output     = rec->outputBytes;
    unsigned  compressed = rec->compressedBytes;
    uint8_t * data       = rec->data;
    uint32_t  crc        = rec->crc;
    uint8_t * out        = nullptr;
    bool      ok         = false;
    // Sizes come from the server or from disk.
    if (output <= FILECLI_FILE_MAX_BYTES && (output == compressed || output <= CmpMaxDecompressedBytes(compressed))) {
        out = (uint8_t *) MEM_ALLOC(output);
        Unlocked([&] {
            if (output == compressed)
                memcpy(out, data, output);
            ok = (output == compressed || CmpDecompress(out, output, data, compressed, delta, deltaBytes))
              && FcArchiveCrc(fileId, out, output) == crc;
        });
    }
    if (!ok)
        LogPrintf(LOG_ERROR, "FcArchive: file %#x failed its check", fileId);
    else if ((baseId == FILECLI_BASE_DEP_TABLE_OLD || baseId == FILECLI_BASE_DEP_TABLE) && delta)
        DropVanishedBaseIds(delta, deltaBytes, out, output);
    if (delta)
        ExeFileReleaseData(delta);
    if (rec->deltaBase)
        ExeArchiveCloseFile(archive, rec->deltaBase | FILECLI_SAVED_SLOT, 0, &rec->deltaFileOpened);
    rec->deltaBase = 0;
    MemFree(rec->data);
    rec->data = nullptr;
    if (!ok) {
        MemFree(out);
        rec->savedDataOnDisk = false;
        Refetch(rec);
        return false;
    }
    rec->data            = out;
    rec->compressedBytes = 0;
    return true;
}

// Expands the data and stores the file; false while unfinished or on
// failure.
bool Bloat (FcArchiveRec * rec, bool deferral, bool final) {
    ExeArchive * archive = s_fcArchive.archive;
    uint32_t     fileId  = rec->GetValue();
    if (!rec->incrementalBloat) {
        if (rec->deltaBase)
            ExeArchiveCloseFile(archive, rec->deltaBase | FILECLI_SAVED_SLOT, 0, &rec->deltaFileOpened);
        rec->deltaBase       = 0;
        rec->savedDataOnDisk = false;
        ExeArchiveDeleteFile(archive, fileId);
    }
    TArray<uint8_t> newData(256);
    bool            failed;
    const uint8_t * data  = rec->data;
    unsigned        bytes = rec->outputBytes;
    bool incremental = rec->incrementalBloat || deferral;
    for (;;) {
        DownloadBloatState * state = rec->incrementalBloat;
        Unlocked([&] { DownloadBloat(fileId, bytes, data, &failed, &newData, incremental ? &state : nullptr); });
        rec->incrementalBloat = state;
        if (!state)
            break;
        if (!final)
            return false;
    }
    if (failed) {
        MemFree(rec->data);
        rec->data = nullptr;
        Refetch(rec);
        return false;
    }

    bool opened = false;
    if (newData.Count())
        ExeArchiveWriteFile(archive, fileId, 0, newData.Ptr(), newData.Count(), 0, &opened);
    else
        ExeArchiveWriteFile(archive, fileId, 0, data, bytes, 0, &opened);
    ExeArchiveCloseFile(archive, fileId, 0, &opened);
    // The older version is no longer needed as a delta base.
    FcArchiveDeleteLinked(archive, rec->baseId | FILECLI_SAVED_SLOT);
    if (rec->baseId != fileId && !ExeArchiveLinkFile(archive, rec->baseId, fileId))
        LogPrintf(LOG_ERROR, "FcArchive: base id %#x not linked to %#x", rec->baseId, fileId);

    if (rec->baseId == FILECLI_BASE_DEP_TABLE) {
        uint32_t baseId = rec->baseId;
        Unlocked([=] {
            unsigned code = FileCliOnDepTableStored(baseId, data, bytes);
            FileCliReportCorrupt(fileId, baseId, code);
        });
    }
    return true;
}

} // namespace

void FcArchiveSave (FcArchiveRec * rec) {
    FcArchiveState & s = s_fcArchive;
    if (rec->data && !rec->savedDataOnDisk && s.archive) {
        unsigned bytes = rec->compressedBytes ? rec->compressedBytes : rec->outputBytes;
        ASSERT(bytes);
        unsigned padded = (bytes + 3) & ~3u;
        unsigned total  = padded + FILECLI_SAVED_TRAILER_BYTES;
        uint8_t * saved = (uint8_t *) MEM_ALLOC_ZERO(total);
        memcpy(saved, rec->data, bytes);
        FcPut32(saved + padded, rec->crc);
        FcPut32(saved + padded + 4, rec->outputBytes);
        FcPut32(saved + padded + 8, rec->compressedBytes);
        bool opened = false;
        ExeArchiveWriteFile(s.archive, rec->GetValue(), FILECLI_STREAM_SAVED, saved, total, ARCHIVE_WRITE_RAW, &opened);
        ExeArchiveCloseFile(s.archive, rec->GetValue(), FILECLI_STREAM_SAVED, &opened);
        MemFree(saved);
        rec->savedDataOnDisk = true;
    }
    MemFree(rec->data);
    rec->data = nullptr;
}

void FcArchiveRecDrop (FcArchiveRec * rec) {
    FcArchiveState & s = s_fcArchive;
    if (s.archive) {
        if (rec->deltaBase)
            ExeArchiveCloseFile(s.archive, rec->deltaBase | FILECLI_SAVED_SLOT, 0, &rec->deltaFileOpened);
        ExeArchiveCloseFile(s.archive, rec->GetValue(), FILECLI_STREAM_SAVED, &rec->savedFileOpened);
    }
    ASSERT(!rec->incrementalBloat);
    MemFree(rec->data);
    delete rec;
}

unsigned FcArchiveProcess (FcArchiveRec * rec, unsigned queue, bool deferral, bool final) {
    FcArchiveState & s       = s_fcArchive;
    ExeArchive *     archive = s.archive;
    uint32_t         fileId  = rec->GetValue();
    if (final && !rec->incrementalBloat) {
        FcArchiveSave(rec);
        return FCARCHIVE_DONE;
    }
    if (!rec->data && rec->savedDataOnDisk) {
        if (!rec->savedFileOpened
            && (!ExeArchiveOpenFile(archive, fileId, FILECLI_STREAM_SAVED, FILE_OPEN_READ, &rec->savedFileOpened)
                || !rec->savedFileOpened)) {
            rec->savedDataOnDisk = false;
            return FCARCHIVE_FAILED;
        }
        if (!ExeArchiveIsFileReady(archive, fileId, FILECLI_STREAM_SAVED))
            return FCARCHIVE_WAITING;
        if (!ReadSaved(rec)) {
            rec->savedDataOnDisk = false;
            ExeArchiveDeleteFile(archive, fileId);
            Refetch(rec);
            return FCARCHIVE_FAILED;
        }
    }
    if (rec->data && rec->compressedBytes) {
        if (rec->deltaBase) {
            uint32_t slot = rec->deltaBase | FILECLI_SAVED_SLOT;
            if (!rec->deltaFileOpened
                && (!ExeArchiveOpenFile(archive, slot, 0, FILE_OPEN_READ, &rec->deltaFileOpened) || !rec->deltaFileOpened))
                rec->deltaBase = 0;
            else if (!ExeArchiveIsFileReady(archive, slot, 0))
                return FCARCHIVE_WAITING;
        }
        if (!Decompress(rec))
            return FCARCHIVE_FAILED;
    }
    if (!rec->data)
        return FCARCHIVE_FAILED;
    if (rec->bloatFlags & FCARCHIVE_BLOAT_UNCLASSIFIED)
        rec->bloatFlags = DownloadBloatGetFlags(rec->outputBytes, rec->data);
    if (rec->bloatFlags & FCARCHIVE_BLOAT_CLIENT) {
        if (!s.clientContext) {
            FcArchiveSave(rec);
            return FCARCHIVE_DONE;
        }
        if (queue != FCARCHIVE_QUEUE_CLIENT)
            return FCARCHIVE_CLIENT;
    }
    if (deferral && (rec->bloatFlags & FCARCHIVE_BLOAT_HOLD_BACK))
        return FCARCHIVE_FAILED;
    return Bloat(rec, deferral, final) ? FCARCHIVE_DONE : FCARCHIVE_WAITING;
}

unsigned FcArchiveRun (unsigned queue, bool final) {
    FcArchiveState &      s    = s_fcArchive;
    TList<FcArchiveRec> & list = s.queues[queue];
    // Holds the walk's place while the lock is released.
    FcArchiveRec cursor;
    for (FcArchiveRec * rec = list.Head(); rec;) {
        if (!rec->GetValue()) {
            rec = list.Next(rec);
            continue;
        }
        if (!final) {
            if (s.holdBack && (rec->bloatFlags & FCARCHIVE_BLOAT_HOLD_BACK))
                return FCARCHIVE_FAILED;
            if (rec->priority < s.minPriority)
                return FCARCHIVE_FAILED;
        }
        list.Link(&cursor, LIST_LINK_AFTER, rec);
        unsigned result = FcArchiveProcess(rec, queue, s.holdBack && !final, final);
        switch (result) {
            case FCARCHIVE_FAILED:
                if (final) {
                    s.pending.Remove(rec);
                    FcArchiveRecDrop(rec);
                }
                break;
            case FCARCHIVE_DONE:
                s.pending.Remove(rec);
                FcArchiveRecDrop(rec);
                return FCARCHIVE_RUN_FINISHED;
            case FCARCHIVE_WAITING:
                return FCARCHIVE_WAITING;
            case FCARCHIVE_CLIENT:
                if (queue != THREAD_BG)
                    ErrorAssert("thread == THREAD_BG", __FILE__, __LINE__);
                FcArchiveLinkRec(rec, FCARCHIVE_QUEUE_CLIENT);
                break;
            default:
                ASSERT_SWITCH(state);
        }
        rec = list.Next(&cursor);
        list.Unlink(&cursor);
    }
    return FCARCHIVE_FAILED;
}

void FcArchiveWake () {
    s_woken = true;
    if (s_fcArchive.timer)
        ExeTimerSetDelay(s_fcArchive.timer, 0, EXE_TIMER_ONLY_SOONER);
}

int FcArchiveOnTimer (void *) {
    // A tick finishes records until this much time has passed, so that small
    // files do not wait for a tick each.
    constexpr unsigned TICK_BUDGET_MS = 8;
    FcArchiveState &   s = s_fcArchive;
    if (s.busy.exchange(true))
        return 1;
    s_woken = false;
    unsigned start = ExeTimeGetMs();
    unsigned result;
    bool     holdBack;
    do {
        {
            CLockGuard guard(s.lock);
            result   = FcArchiveRun(THREAD_BG, false);
            holdBack = s.holdBack;
        }
        FileCliWork(result == FCARCHIVE_RUN_FINISHED);
    } while (result == FCARCHIVE_RUN_FINISHED && ExeTimeGetMs() - start < TICK_BUDGET_MS);
    s.busy = false;
    if (result == FCARCHIVE_WAITING || result == FCARCHIVE_RUN_FINISHED)
        return holdBack ? 1 : 0;
    return s_woken ? 0 : EXE_TIMER_STOP;
}

bool FileCliPoll () {
    FcArchiveState & s = s_fcArchive;
    {
        CLockGuard guard(s.lock);
        if (!s.archive)
            return false;
        ASSERT(s.clientContext);
        ASSERT(s.clientContext == FcEventContextGetActive());
    }
    if (s.busy.exchange(true))
        return false;
    unsigned result;
    {
        CLockGuard guard(s.lock);
        result = FcArchiveRun(FCARCHIVE_QUEUE_CLIENT, false);
    }
    bool finished = result == FCARCHIVE_RUN_FINISHED;
    FileCliWork(finished);
    s.busy = false;
    return finished;
}

void FcArchiveOnClientShutdown () {
    FcArchiveState & s = s_fcArchive;
    while (s.busy.exchange(true))
        ExeSleep(1);
    {
        CLockGuard            guard(s.lock);
        TList<FcArchiveRec> & list = s.queues[FCARCHIVE_QUEUE_CLIENT];
        FcArchiveRec *        next;
        for (FcArchiveRec * rec = list.Head(); rec; rec = next) {
            next = list.Next(rec);
            if (!rec->GetValue() || rec->incrementalBloat)
                continue;
            FcArchiveSave(rec);
            s.pending.Remove(rec);
            FcArchiveRecDrop(rec);
        }
        s.clientContext = nullptr;
    }
    s.busy = false;
}
