// The archive writer's bookkeeping: its records and queues, the preparation
// of the archive before a download (the old version becomes the delta base),
// the reception of files, and the reconciliation with a new dependency table.

#include "net/filecli/fcarchivelocal.h"

#include "base/os/exeio.h"
#include "base/os/exetimer.h"
#include "base/rtl/crc.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/prop.h"

#include <algorithm>

FcArchiveState s_fcArchive;

namespace {

FcArchiveRec * Find (uint32_t fileId) {
    return s_fcArchive.pending.Find(THashKeyVal<uint32_t>(fileId));
}

bool IsLinkedExactly (ExeArchive * archive, uint32_t fileId, uint32_t baseId) {
    uint32_t lowest, highest;
    if (!ExeArchiveGetLinkedFileIds(archive, fileId, &lowest, &highest))
        return false;
    return lowest == std::min(fileId, baseId) && highest == std::max(fileId, baseId);
}

// Moves the older version of the base id aside as the delta base of the
// download of fileId; returns that delta base, or 0.
uint32_t PrepareArchive (ExeArchive * archive, uint32_t fileId, uint32_t baseId) {
    for (;;) {
        uint32_t lowest, highest;
        if (ExeArchiveGetLinkedFileIds(archive, baseId, &lowest, &highest)) {
            if ((lowest & ~FILECLI_SAVED_SLOT) < baseId) {
                if (!ExeArchiveDeleteFile(archive, lowest))
                    return 0;
                continue;
            }
            if ((highest & ~FILECLI_SAVED_SLOT) > fileId) {
                if (!ExeArchiveDeleteFile(archive, highest))
                    return 0;
                continue;
            }
            bool moved = false;
            for (uint32_t id : { lowest, highest }) {
                uint32_t lo, hi;
                if (!(id & FILECLI_SAVED_SLOT) && id != fileId && ExeArchiveGetLinkedFileIds(archive, id, &lo, &hi)) {
                    FcArchiveSaveAsDeltaBase(archive, id);
                    moved = true;
                }
            }
            if (moved)
                continue;
            return 0;
        }
        uint32_t saved = baseId | FILECLI_SAVED_SLOT;
        if (!ExeArchiveGetLinkedFileIds(archive, saved, &lowest, &highest))
            return 0;
        if (ExeArchiveFileExists(archive, highest, 0)) {
            if ((highest & ~FILECLI_SAVED_SLOT) < fileId)
                return highest & ~FILECLI_SAVED_SLOT;
            if ((lowest & ~FILECLI_SAVED_SLOT) < fileId)
                return lowest & ~FILECLI_SAVED_SLOT;
            return 0;
        }
        if (!ExeArchiveDeleteFile(archive, highest))
            return 0;
    }
}

// Raises the record and every file it depends on to priority.
bool Raise (FcDepState * state, FcArchiveRec * rec, unsigned priority) {
    FcArchiveState & s = s_fcArchive;
    if (rec->priority >= priority)
        return false;
    ASSERT(rec->workLink.IsLinked());
    TArray<FcPair> pairs;
    pairs.Add({ rec->GetValue(), rec->baseId });
    FcDepExpand(&pairs, state, false);
    // The record itself, when its base id is unknown to the table.
    pairs.Add({ rec->GetValue(), rec->baseId });
    bool raised = false;
    for (const FcPair & pair : pairs) {
        FcArchiveRec * r = Find(pair.fileId);
        if (!r || r->priority >= priority)
            continue;
        r->priority = priority;
        s.queues[r->queue].Link(r, LIST_LINK_BEFORE, &s.markers[r->queue][priority]);
        raised = true;
    }
    return raised;
}

struct SortByBase {
    bool operator() (const FcPair & a, const FcPair & b) const { return a.baseId < b.baseId; }
};

} // namespace

FcArchiveState::FcArchiveState () {
    for (unsigned q = 0; q < FCARCHIVE_NUM_QUEUES; ++q) {
        queues[q].SetLink(&FcArchiveRec::workLink);
        for (unsigned p = FILECLI_NUM_PRIORITY; p--;) {
            markers[q][p].priority = p;
            markers[q][p].queue    = q;
        }
    }
}

uint32_t FcArchiveCrc (uint32_t fileId, const void * data, unsigned bytes) {
    uint8_t id[4];
    FcPut32(id, fileId);
    return CrcCompute(CrcCompute(0, data, bytes), id, sizeof(id));
}

void FcArchiveSaveAsDeltaBase (ExeArchive * archive, uint32_t id) {
    if (ExeArchiveLinkFile(archive, id | FILECLI_SAVED_SLOT, id))
        ExeArchiveDeleteFile(archive, id);
}

void FcArchiveDeleteLinked (ExeArchive * archive, uint32_t id) {
    uint32_t lowest, highest;
    while (ExeArchiveGetLinkedFileIds(archive, id, &lowest, &highest)) {
        if (!ExeArchiveDeleteFile(archive, highest))
            return;
    }
}

void FcArchiveLinkRec (FcArchiveRec * rec, unsigned queue) {
    FcArchiveState & s = s_fcArchive;
    ASSERT(rec->priority < FILECLI_NUM_PRIORITY);
    rec->queue = queue;
    s.queues[queue].Link(rec, LIST_LINK_BEFORE, &s.markers[queue][rec->priority]);
}

void FcArchiveStart (ExeArchive * archive, PropContext * context) {
    FcArchiveState & s = s_fcArchive;
    {
        CLockGuard guard(s.lock);
        ASSERT(!s.archive);
        ASSERT(!s.timer);
        ExeArchiveAddRef(archive);
        s.archive = archive;
        for (unsigned q = 0; q < FCARCHIVE_NUM_QUEUES; ++q)
            for (unsigned p = FILECLI_NUM_PRIORITY; p--;)
                s.queues[q].LinkTail(&s.markers[q][p]);
    }
    ExeTimer * timer;
    ExeTimerCreate(&timer, FcArchiveOnTimer, 0, nullptr, context);
    CLockGuard guard(s.lock);
    s.timer = timer;
}

void FcArchiveRegisterClient () {
    FcArchiveState & s       = s_fcArchive;
    EventContext *   context = PropContextGet() ? FcEventContextGetActive() : nullptr;
    {
        CLockGuard guard(s.lock);
        s.clientContext = context;
    }
    if (context)
        s_fcEvents.onShutdown(FcArchiveOnClientShutdown);
}

void FcArchiveStop () {
    FcArchiveState & s = s_fcArchive;
    ExeTimer *       timer;
    {
        CLockGuard guard(s.lock);
        ASSERT(!s.clientContext);
        timer   = s.timer;
        s.timer = nullptr;
    }
    if (timer)
        ExeTimerDelete(timer, EXE_TIMER_WAIT);
    while (s.busy.exchange(true))
        ExeSleep(1);
    {
        CLockGuard guard(s.lock);
        // Every record is stored or saved to disk for the next run.
        for (unsigned queue : { (unsigned) THREAD_BG, (unsigned) FCARCHIVE_QUEUE_CLIENT }) {
            for (;;) {
                FcArchiveRec * rec = s.queues[queue].Head();
                while (rec && !rec->GetValue())
                    rec = s.queues[queue].Next(rec);
                if (!rec)
                    break;
                FcArchiveRun(queue, true);
            }
        }
        ASSERT(!s.pending.Head());
        for (unsigned q = 0; q < FCARCHIVE_NUM_QUEUES; ++q)
            s.queues[q].UnlinkAll();
        if (s.archive) {
            ExeArchiveWaitSaved(s.archive);
            ExeArchiveRelease(s.archive);
        }
        s.archive     = nullptr;
        s.minPriority = 0;
        s.holdBack    = false;
    }
    s.busy = false;
}

bool FcArchiveCheck (FcDepState * state, unsigned priority, uint32_t fileId, uint32_t baseId, uint32_t * deltaBase,
                     bool * held) {
    ASSERT(priority < FILECLI_NUM_PRIORITY);
    ASSERT((int) fileId > 0);
    ASSERT((int) baseId > 0);
    ASSERT(deltaBase && held);
    FcArchiveState & s = s_fcArchive;
    CLockGuard       guard(s.lock);
    *deltaBase = 0;
    *held      = false;
    if (!s.archive)
        return false;
    if (FcArchiveRec * rec = Find(fileId)) {
        if (Raise(state, rec, priority))
            FcArchiveWake();
        *deltaBase = rec->deltaBase;
        *held      = rec->data || rec->savedDataOnDisk;
        return false;
    }
    if (ExeArchiveFileExists(s.archive, fileId, 0) && IsLinkedExactly(s.archive, fileId, baseId))
        return true;

    FcArchiveRec * rec = new FcArchiveRec;
    rec->SetValue(fileId);
    rec->priority  = priority;
    rec->baseId    = baseId;
    rec->deltaBase = PrepareArchive(s.archive, fileId, baseId);
    s.pending.Add(rec);
    FcArchiveLinkRec(rec, THREAD_BG);
    *deltaBase = rec->deltaBase;
    if (ExeArchiveFileExists(s.archive, fileId, FILECLI_STREAM_SAVED)) {
        rec->savedDataOnDisk = true;
        *held                = true;
        if (priority >= s.minPriority)
            FcArchiveWake();
    }
    return false;
}

bool FcArchiveStore (uint32_t fileId, uint32_t deltaBase, uint32_t crc, unsigned outputBytes, unsigned compressedBytes,
                     void * data) {
    ASSERT(fileId);
    ASSERT(!data || (outputBytes && compressedBytes));
    FcArchiveState & s = s_fcArchive;
    CLockGuard       guard(s.lock);
    FcArchiveRec *   rec = s.archive ? Find(fileId) : nullptr;
    if (!rec || rec->data || rec->savedDataOnDisk || rec->savedFileOpened || rec->incrementalBloat) {
        MemFree(data);
        return s.archive == nullptr;
    }
    ASSERT(rec->workLink.IsLinked());
    if (rec->deltaBase != deltaBase) {
        ExeArchiveCloseFile(s.archive, rec->deltaBase | FILECLI_SAVED_SLOT, 0, &rec->deltaFileOpened);
        rec->deltaBase = deltaBase;
    }
    if (rec->deltaBase && !rec->deltaFileOpened)
        ExeArchiveOpenFile(s.archive, rec->deltaBase | FILECLI_SAVED_SLOT, 0, FILE_OPEN_READ, &rec->deltaFileOpened);
    rec->crc             = crc;
    rec->outputBytes     = outputBytes;
    rec->compressedBytes = compressedBytes;
    rec->data            = (uint8_t *) data;
    if (rec->priority < s.minPriority)
        FcArchiveSave(rec);
    else
        FcArchiveWake();
    return true;
}

void FcArchiveSetMode (unsigned minPriority, bool holdBack) {
    FcArchiveState & s = s_fcArchive;
    CLockGuard       guard(s.lock);
    s.minPriority = minPriority;
    s.holdBack    = holdBack;
    FcArchiveWake();
}

void FcArchiveDemoteAll () {
    FcArchiveState & s = s_fcArchive;
    CLockGuard       guard(s.lock);
    for (unsigned q = 0; q < FCARCHIVE_NUM_QUEUES; ++q) {
        TList<FcArchiveRec> & queue = s.queues[q];
        for (FcArchiveRec * rec = queue.Head(); rec; rec = queue.Next(rec))
            if (rec->GetValue())
                rec->priority = 0;
        // New records of priorities 1 and 2 run before the demoted ones.
        queue.LinkHead(&s.markers[q][1]);
        queue.LinkHead(&s.markers[q][2]);
    }
}

void FcArchiveReconcile () {
    ExeArchive * archive;
    {
        CLockGuard guard(s_fcArchive.lock);
        archive = s_fcArchive.archive;
        if (!archive)
            return;
        ExeArchiveAddRef(archive);
    }
    ExeArchiveSetAutoFlush(archive, false);
    TArray<FcPair> table(1024);
    FcDepListAll(&table);
    std::sort(table.begin(), table.end(), SortByBase());
    TArray<ArchiveEnumRecord> files(1024);
    ExeArchiveEnumFiles(archive, &files);
    std::sort(files.begin(), files.end(), [] (const ArchiveEnumRecord & a, const ArchiveEnumRecord & b) {
        return a.lowestId < b.lowestId;
    });

    const FcPair * entry    = table.begin();
    uint32_t       previous = 0;
    for (const ArchiveEnumRecord & file : files) {
        uint32_t id = file.lowestId;
        if ((id & FILECLI_SAVED_SLOT) || id < FILECLI_BASE_FIRST_REMOTE || id == previous)
            continue;
        previous = id;
        while (entry != table.end() && entry->baseId < id)
            ++entry;
        if (entry == table.end() || entry->baseId != id)
            continue;
        uint32_t lowest, highest;
        if (!ExeArchiveGetLinkedFileIds(archive, id, &lowest, &highest) || entry->fileId == highest)
            continue;
        FcArchiveSaveAsDeltaBase(archive, id);
        if (highest != id)
            FcArchiveSaveAsDeltaBase(archive, highest);
    }
    ExeArchiveSetAutoFlush(archive, true);
    ExeArchiveRelease(archive);
}

FcArchiveRecInfo FcArchiveGetRecInfo (uint32_t fileId) {
    CLockGuard     guard(s_fcArchive.lock);
    FcArchiveRec * rec = Find(fileId);
    if (!rec)
        return {};
    return { true, rec->priority, rec->queue, rec->data || rec->savedDataOnDisk, rec->deltaBase };
}

unsigned FcArchiveRecCount () {
    CLockGuard guard(s_fcArchive.lock);
    unsigned   count = 0;
    for (FcArchiveRec * rec = s_fcArchive.pending.Head(); rec; rec = s_fcArchive.pending.Next(rec))
        ++count;
    return count;
}
