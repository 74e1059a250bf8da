// The task layer: the public file-client operations, tasks and the request
// records they share, the request scheduler and the completion of tasks.

#include "net/filecli/fctasklocal.h"

#include "base/os/exetimer.h"
#include "base/rtl/error.h"
#include "base/rtl/exe/exefile.h"
#include "base/rtl/log.h"
#include "base/rtl/prop.h"

FcTaskState s_fcTask;
FileCliEvents s_fcEvents;

namespace {

constexpr unsigned REQ_HASH_SLOTS  = 2048;
constexpr unsigned PRIORITY_MASK   = 3;
constexpr unsigned COMPLETE_ALL    = ~0u;

struct Init {
    Init () {
        s_fcTask.reqs.SetSlotLimit(REQ_HASH_SLOTS);
        s_fcTask.reqs.SetSlotCount(REQ_HASH_SLOTS);
    }
} s_init;

//----------------------------------------------------------------------------
// Request records
//----------------------------------------------------------------------------
void ReqAddRef (FileCliReq * req) {
    req->refs.fetch_add(1);
}

void ReqRelease (FileCliReq * req) {
    if (req->refs.fetch_sub(1) != 1)
        return;
    FcTaskState & s = s_fcTask;
    ASSERT(!req->reqLink.IsLinked());
    if (req->flags & FILECLI_REQ_FAILED)
        --s.failedReqs;
    if (req->GetValue()) {
        ++s.bloatIndex;
        if (!(req->flags & FILECLI_REQ_DOWNLOADED)) {
            ++s.downloadIndex;
            ++s.skipped;
        }
    }
    delete req;
}

FileCliReq * ReqFind (uint32_t fileId) {
    return s_fcTask.reqs.Find(THashKeyVal<uint32_t>(fileId));
}

void ReqSendLink (FileCliReq * req) {
    FcTaskState & s = s_fcTask;
    ReqAddRef(req);
    s.inFlight.LinkTail(req);
    if (req->GetValue() && ++s.inFlightCount == 1)
        FcSrvSetTransferActive(true);
}

void ReqLeaveFlight (FileCliReq * req) {
    FcTaskState & s = s_fcTask;
    ASSERT(req->reqLink.IsLinked());
    s.inFlight.Unlink(req);
    if (req->GetValue() && --s.inFlightCount == 0)
        FcSrvSetTransferActive(false);
    ReqRelease(req);
}

//----------------------------------------------------------------------------
// Tasks
//----------------------------------------------------------------------------
unsigned NextSequence (PropContext * context) {
    PropContext * previous = PropContextGet();
    PropContextSet(context);
    unsigned sequence = (unsigned) (uintptr_t) PropGet(PROP_SLOT_FILECLI) + 1;
    if (sequence == 0 || sequence == ~0u)
        sequence = 1;
    PropSet(PROP_SLOT_FILECLI, (void *) (uintptr_t) sequence);
    PropContextSet(previous);
    return sequence;
}

FileCliTask * TaskFind (unsigned sequence) {
    PropContext * context = PropContextGet();
    for (FileCliTask * task = s_fcTask.tasks.Head(); task; task = s_fcTask.tasks.Next(task))
        if (task->sequence == sequence && task->propContext == context)
            return task;
    return nullptr;
}

// The caller's own task, or with a null event context one of the file
// client's (in its own prop context).
FileCliTask * TaskCreate (unsigned priority, PropContext * context, EventContext * eventContext) {
    FileCliTask * task = new FileCliTask;
    task->priority     = priority;
    task->propContext  = context;
    task->eventContext = eventContext;
    task->sequence     = NextSequence(context);
    for (FileCliTask * t = s_fcTask.tasks.Head(); t; t = s_fcTask.tasks.Next(t))
        ASSERT(!(t->sequence == task->sequence && t->propContext == context));
    return task;
}

void TaskInsert (FileCliTask * task) {
    TList<FileCliTask> & tasks = s_fcTask.tasks;
    for (FileCliTask * t = tasks.Head(); t; t = tasks.Next(t)) {
        if (t->priority < task->priority) {
            tasks.Link(task, LIST_LINK_BEFORE, t);
            return;
        }
    }
    tasks.LinkTail(task);
}

void TaskDestroy (FileCliTask * task) {
    for (FileCliReq * req : task->reqs)
        ReqRelease(req);
    delete task;
}

void TaskAddFiles (FileCliTask * task, const TArray<FcPair> & pairs, FcDepState * state) {
    FcTaskState & s = s_fcTask;
    for (const FcPair & pair : pairs) {
        if (!pair.fileId)
            continue;
        uint32_t delta;
        bool     held;
        if (FcArchiveCheck(state, task->priority, pair.fileId, pair.baseId, &delta, &held))
            continue;
        FileCliReq * req = ReqFind(pair.fileId);
        if (!req) {
            req = new FileCliReq;
            req->SetValue(pair.fileId);
            req->baseId = pair.baseId;
            s.reqs.Add(req);
            ++s.indexTotal;
            auto failed = s.failures.find(pair.fileId);
            if (failed != s.failures.end() && failed->second >= FILECLI_FILE_ATTEMPTS) {
                req->flags |= FILECLI_REQ_FAILED;
                ++s.failedReqs;
            }
            if (held) {
                req->flags |= FILECLI_REQ_DOWNLOADED;
                ++s.downloadIndex;
                ++s.skipped;
            }
        }
        req->deltaBaseId = delta;
        ReqAddRef(req);
        task->reqs.Add(req);
    }
}

// A task of the file client itself for one file, ahead of every other.
FileCliTask * TaskCreateSingle (uint32_t fileId, uint32_t baseId) {
    FileCliTask *  task = TaskCreate(FILECLI_NUM_PRIORITY - 1, s_fcTask.context, nullptr);
    TArray<FcPair> pairs;
    pairs.Add({ fileId, baseId });
    FcDepState state;
    TaskAddFiles(task, pairs, &state);
    s_fcTask.tasks.LinkHead(task);
    return task;
}

// False while the task waits for the dependency table.
bool TaskResolve (FileCliTask * task) {
    FcTaskState & s = s_fcTask;
    if (!task->unresolved)
        return true;
    if (!(s.flags & FILECLI_FLAG_DEPS_LOADED))
        return false;
    TArray<FcPair> pairs(512);
    if (task->options & FILECLI_TASK_ALL) {
        FcDepListAll(&pairs);
    }
    else {
        for (uint32_t baseId : task->baseIds) {
            ASSERT(baseId);
            pairs.Add({ 0, baseId });
        }
    }
    FcDepState state;
    FcDepExpand(&pairs, &state, (task->options & FILECLI_TASK_NO_DEPS) != 0);
    TaskAddFiles(task, pairs, &state);
    task->baseIds.SetCount(0, 0);
    task->unresolved = false;
    return true;
}

int OnRetryTimer (void *);

// Backed-off files come due: every task is looked at again from its start.
void ArmRetry (int delay) {
    FcTaskState & s = s_fcTask;
    s.retryDelay    = delay;
    if (delay < 0)
        return;
    if (!s.retryTimer)
        ExeTimerCreate(&s.retryTimer, OnRetryTimer, delay, nullptr, s.context);
    else
        ExeTimerSetDelay(s.retryTimer, delay, EXE_TIMER_ONLY_SOONER);
}

void Schedule () {
    FcTaskState & s = s_fcTask;
    s.retryDelay    = EXE_TIMER_STOP;
    if (!(s.flags & FILECLI_FLAG_SERVER))
        return;
    unsigned      now   = FcSrvNow();
    int           due   = EXE_TIMER_STOP;
    FcDepState    state;
    FcSrvFilePair batch[FILECLI_REQUEST_MAX_FILES];
    unsigned      count = 0;
    for (FileCliTask * task = s.tasks.Head(); task; task = s.tasks.Next(task)) {
        if (!TaskResolve(task))
            break;
        while (task->cursor < task->reqs.Count()) {
            FileCliReq * req = task->reqs[task->cursor];
            uint32_t     delta;
            bool         held;
            if (req->backingOff) {
                int left = (int) (req->retryAt - now);
                if (left > 0) {
                    due = due < 0 || left < due ? left : due;
                    ++task->cursor;
                    continue;
                }
                req->backingOff = false;
            }
            if ((req->flags & FILECLI_REQ_FAILED) || req->reqLink.IsLinked()
                || FcArchiveCheck(&state, task->priority, req->GetValue(), req->baseId, &delta, &held) || held) {
                ++task->cursor;
                continue;
            }
            unsigned free = FILECLI_MAX_IN_FLIGHT - s.inFlightCount;
            if (s.inFlightCount >= FILECLI_MAX_IN_FLIGHT || (!count && free < FILECLI_REQUEST_MAX_FILES))
                break;
            req->deltaBaseId = (req->flags & FILECLI_REQ_REFETCHED) ? 0 : delta;
            ReqSendLink(req);
            batch[count++] = { req->GetValue(), req->deltaBaseId };
            ++task->cursor;
            if (count == FILECLI_REQUEST_MAX_FILES) {
                FcSrvSendRequest(count, batch);
                count = 0;
            }
        }
    }
    if (count)
        FcSrvSendRequest(count, batch);
    ArmRetry(due);
}

int OnRetryTimer (void *) {
    FcTaskState & s = s_fcTask;
    CLockGuard    guard(s.lock);
    for (FileCliTask * task = s.tasks.Head(); task; task = s.tasks.Next(task))
        task->cursor = 0;
    Schedule();
    return s.retryDelay;
}

bool TaskHolds (const FileCliTask * task, const FileCliReq * req) {
    for (const FileCliReq * r : task->reqs)
        if (r == req)
            return true;
    return false;
}

// Every copy of the table proved bad: no base id can be resolved this run.
bool DepTableFailed () {
    FcTaskState & s      = s_fcTask;
    auto          failed = s.depTableFileId ? s.failures.find(s.depTableFileId) : s.failures.end();
    return failed != s.failures.end() && failed->second >= FILECLI_FILE_ATTEMPTS;
}

bool TaskHasFailed (const FileCliTask * task) {
    for (const FileCliReq * req : task->reqs)
        if (req->flags & FILECLI_REQ_FAILED)
            return true;
    return false;
}

// The file is given up on: the tasks that want it report the failure; the
// client's own refetch tasks go, so that the failure lasts only as long as a
// caller's task holds the file.
void ReqFail (FileCliReq * req) {
    FcTaskState & s = s_fcTask;
    if (req->flags & FILECLI_REQ_FAILED)
        return;
    req->flags |= FILECLI_REQ_FAILED;
    ++s.failedReqs;
    if (req->reqLink.IsLinked())
        ReqLeaveFlight(req);
    FileCliTask * next;
    for (FileCliTask * task = s.tasks.Head(); task; task = next) {
        next = s.tasks.Next(task);
        if ((task->options & FILECLI_TASK_REFETCH) && TaskHolds(task, req))
            TaskDestroy(task);
    }
}

// The next copy is asked for only after a wait that grows with each bad one.
void BackOff (FileCliReq * req) {
    unsigned bad    = s_fcTask.failures[req->GetValue()];
    req->retryAt    = FcSrvNow() + (FILECLI_REFETCH_BACKOFF_MS << (bad ? bad - 1 : 0));
    req->backingOff = true;
}

// Counts one bad copy of the file; true when it was the last one allowed.
bool CountBadCopy (uint32_t fileId, uint32_t baseId, FileCliReq * req) {
    FcTaskState & s   = s_fcTask;
    unsigned      bad = ++s.failures[fileId];
    if (bad >= FILECLI_FILE_ATTEMPTS) {
        LogPrintf(LOG_ERROR, "FileCli: file %#x:%#x bad %u times; its download failed", fileId, baseId, bad);
        if (req)
            ReqFail(req);
        return true;
    }
    LogPrintf(LOG_ERROR, "FileCli: file %#x:%#x bad (%u of %u)", fileId, baseId, bad, FILECLI_FILE_ATTEMPTS);
    if (req)
        BackOff(req);
    return false;
}

// from: 0, or COMPLETE_ALL to look at every record.
void TaskComplete (unsigned from) {
    FcTaskState & s = s_fcTask;
    FcDepState    state;
    FileCliTask * next;
    for (FileCliTask * task = s.tasks.Head(); task; task = next) {
        next = s.tasks.Next(task);
        if (task->unresolved)
            continue;
        unsigned limit = task->cursor > from ? task->cursor : from;
        if (limit > task->reqs.Count())
            limit = task->reqs.Count();
        for (unsigned i = 0; i < limit;) {
            FileCliReq * req = task->reqs[i];
            uint32_t     delta;
            bool         held;
            if (!FcArchiveCheck(&state, task->priority, req->GetValue(), req->baseId, &delta, &held) || held) {
                ++i;
                continue;
            }
            task->reqs.DeleteOrdered(i);
            if (i < task->cursor)
                --task->cursor;
            --limit;
            ReqRelease(req);
        }
        if (task->reqs.Count())
            continue;
        if (task->eventContext) {
            s_fcEvents.postSignal(task->eventContext, task->sequence);
            if (task->options & FILECLI_TASK_NOTIFY)
                s_fcEvents.post(task->eventContext, 0, 0, &task->sequence, sizeof(task->sequence));
        }
        TaskDestroy(task);
    }
}

void Work (unsigned from) {
    Schedule();
    TaskComplete(from);
}

// The dependency table is loaded: the archive drops what it no longer lists.
void OnDepTableLoaded () {
    FcTaskState & s = s_fcTask;
    s.flags |= FILECLI_FLAG_RECONCILING;
    s.lock.Leave();
    FcArchiveReconcile();
    s.lock.Enter();
    s.flags = (s.flags & ~(FILECLI_FLAG_RECONCILING | FILECLI_FLAG_DEPS_RETRY)) | FILECLI_FLAG_DEPS_LOADED;
}

int OnDepTimer (void *) {
    FcTaskState & s = s_fcTask;
    CLockGuard    guard(s.lock);
    uint32_t      tableId = s.depTableFileId;
    if (tableId && s.archive && !(s.flags & FILECLI_FLAG_DEPS_LOADED)) {
        bool opened = false;
        if (ExeArchiveFileExists(s.archive, tableId, 0) && ExeArchiveOpenFile(s.archive, tableId, 0, FILE_OPEN_READ, &opened)
            && opened) {
            unsigned     bytes;
            const void * data = ExeArchiveGetFileData(s.archive, tableId, 0, &bytes);
            unsigned     code = FcDepParse(data, bytes);
            ExeFileReleaseData(data);
            ExeArchiveCloseFile(s.archive, tableId, 0, &opened);
            if (code)
                FileCliReportCorrupt(tableId, FILECLI_BASE_DEP_TABLE, code);
            else
                OnDepTableLoaded();
        }
        else {
            TaskCreateSingle(tableId, FILECLI_BASE_DEP_TABLE);
        }
    }
    Work(0);
    return EXE_TIMER_STOP;
}

// Once a server was current and a request made, the table is loaded.
void StartDepTimer () {
    FcTaskState & s = s_fcTask;
    if (!(s.flags & FILECLI_FLAG_SERVER_ONCE) || !(s.flags & FILECLI_FLAG_REQUESTED))
        return;
    if (!(s.flags & FILECLI_FLAG_DEP_TIMER)) {
        s.flags |= FILECLI_FLAG_DEP_TIMER;
        ExeTimerCreate(&s.depTimer, OnDepTimer, 0, nullptr, s.context);
    }
    else if ((s.flags & FILECLI_FLAG_DEPS_RETRY) && (s.flags & FILECLI_FLAG_SERVER)) {
        s.flags &= ~FILECLI_FLAG_DEPS_RETRY;
        ExeTimerSetDelay(s.depTimer, 0, 0);
    }
}

// The tasks of an ending prop context end with it.
void OnContextDestroy (void *) {
    FcTaskState & s       = s_fcTask;
    PropContext * context = PropContextGet();
    CLockGuard    guard(s.lock);
    FileCliTask * next;
    for (FileCliTask * task = s.tasks.Head(); task; task = next) {
        next = s.tasks.Next(task);
        if (task->propContext == context)
            TaskDestroy(task);
    }
}

struct RegisterSlot {
    RegisterSlot () { PropRegisterDestroy(PROP_SLOT_FILECLI, OnContextDestroy); }
} s_registerSlot;

} // namespace

//============================================================================
// Public
//============================================================================
void FileCliRegisterEvents (const FileCliEvents & events) {
    ASSERT(events.getActive && events.postSignal && events.post && events.onShutdown);
    s_fcEvents = events;
}

EventContext * FcEventContextGetActive () {
    return s_fcEvents.getActive ? s_fcEvents.getActive() : nullptr;
}

void FileCliStart (HArchive archive, bool fqdn) {
    FcTaskState & s = s_fcTask;
    ExeArchive *  exeArchive = archive ? ExeFileBaseGetArchive(ArchiveGetInterface(archive)) : nullptr;
    ASSERT(exeArchive);
    FcArchiveRegisterClient();
    PropContext * context = PropContextCreate(PROP_CONTEXT_NO_CREATE);
    {
        CLockGuard guard(s.lock);
        ASSERT(!s.archive);
        ExeArchiveAddRef(exeArchive);
        s.archive = exeArchive;
        s.context = context;
    }
    FcArchiveStart(exeArchive, context);
    FcSrvStart(fqdn, context);
}

void FileCliShutdown () {
    FcTaskState & s = s_fcTask;
    FcSrvStop();
    ExeTimer * timer;
    ExeTimer * retryTimer;
    {
        CLockGuard guard(s.lock);
        timer        = s.depTimer;
        s.depTimer   = nullptr;
        retryTimer   = s.retryTimer;
        s.retryTimer = nullptr;
    }
    for (ExeTimer * t : { timer, retryTimer })
        if (t)
            ExeTimerDelete(t, EXE_TIMER_WAIT);
    FcArchiveStop();

    PropContext * context;
    {
        CLockGuard guard(s.lock);
        while (FileCliTask * task = s.tasks.Head())
            TaskDestroy(task);
        while (FileCliReq * req = s.inFlight.Head())
            ReqLeaveFlight(req);
        ASSERT(!s.reqs.Head());
        context = s.context;
        if (s.archive)
            ExeArchiveRelease(s.archive);
        s.archive        = nullptr;
        s.context        = nullptr;
        s.programFileId  = 0;
        s.depTableFileId = 0;
        s.wordA          = 0;
        s.flags          = 0;
        s.inFlightCount  = 0;
        s.indexTotal = s.downloadIndex = s.skipped = s.bloatIndex = 0;
        s.failures.clear();
        ASSERT(!s.failedReqs);
    }
    if (context)
        PropContextDestroy(context);
    FcDepClear();
}

unsigned FileCliRequest (const uint32_t baseIds[], unsigned count, unsigned priority) {
    ASSERT(baseIds || !count);
    FcTaskState & s = s_fcTask;
    CLockGuard    guard(s.lock);
    s.flags |= FILECLI_FLAG_REQUESTED;
    StartDepTimer();
    PropContext * context = PropContextGet();
    FileCliTask * task    = TaskCreate(priority & PRIORITY_MASK, context, context ? FcEventContextGetActive() : nullptr);
    ASSERT(task->priority < FILECLI_NUM_PRIORITY);
    task->unresolved = true;
    for (unsigned i = 0; i < count; ++i)
        task->baseIds.Add(baseIds[i]);
    if (priority & FILECLI_REQUEST_NO_DEPS)
        task->options |= FILECLI_TASK_NO_DEPS;
    if (priority & FILECLI_REQUEST_NOTIFY)
        task->options |= FILECLI_TASK_NOTIFY;
    if (priority & FILECLI_REQUEST_ALL)
        task->options |= FILECLI_TASK_ALL;
    unsigned sequence = task->sequence;
    TaskInsert(task);
    Work(0);
    return sequence;
}

void FileCliCancel (unsigned sequence) {
    FcTaskState & s = s_fcTask;
    CLockGuard    guard(s.lock);
    FileCliTask * task = TaskFind(sequence);
    if (!task)
        return;
    TaskDestroy(task);
    if (!s.tasks.Head()) {
        FileCliReq * marker = new FileCliReq;
        ReqSendLink(marker);  // the in-flight list holds the only reference
        FcSrvSendCancelAll();
        FcArchiveDemoteAll();
    }
    TaskComplete(COMPLETE_ALL);
}

unsigned FileCliGetTaskState (unsigned sequence) {
    FcTaskState & s = s_fcTask;
    {
        CLockGuard    guard(s.lock);
        PropContext * context = PropContextGet();
        bool          found   = false;
        bool          failed  = false;
        for (FileCliTask * task = s.tasks.Head(); task; task = s.tasks.Next(task)) {
            if (task->propContext != context || (sequence && task->sequence != sequence))
                continue;
            found  = true;
            failed = failed || (task->unresolved ? DepTableFailed() : s.failedReqs && TaskHasFailed(task));
        }
        if (!found)
            return FILECLI_STATE_DONE;
        if (failed)
            return FILECLI_STATE_FILE_FAILURE;
    }
    return FcSrvGetState();
}

unsigned FileCliGetProgress (FileCliProgress * progress) {
    ASSERT(progress);
    FcSrvProgress srv;
    FcSrvGetFileProgress(&srv);
    FcTaskState & s = s_fcTask;
    CLockGuard    guard(s.lock);
    progress->received       = srv.received;
    progress->expected       = srv.expected;
    progress->downloadIndex  = s.downloadIndex;
    progress->skipped        = s.skipped;
    progress->bloatIndex     = s.bloatIndex;
    progress->totalFileCount = s.indexTotal;
    progress->totalBytes     = srv.totalBytes;
    // A task's files are counted once its base ids are resolved, which takes
    // the table and then a scheduler pass (after the writer stored the table,
    // or when a server is current again): until then equal counts mean nothing.
    bool waiting = !s.programFileId;
    for (FileCliTask * task = s.tasks.Head(); task && !waiting; task = s.tasks.Next(task))
        waiting = task->unresolved;
    progress->waiting = waiting;
    if (s.failedReqs)
        return FILECLI_STATE_FILE_FAILURE;
    if (s.programFileId && !s.tasks.Head() && !s.reqs.Head()) {
        ASSERT(progress->downloadIndex == s.indexTotal);
        ASSERT(progress->bloatIndex == s.indexTotal);
        return FILECLI_STATE_DONE;
    }
    return FcSrvGetState();
}

void FileCliSetMode (unsigned bits) {
    FcArchiveSetMode(bits & FILECLI_MODE_MIN_PRIORITY, (bits & FILECLI_MODE_HOLD_BACK) != 0);
    FcSrvSetMode((bits & FILECLI_MODE_INTERACTIVE) ? 1 : 0);
}

unsigned FileCliGetProgramFileId (uint32_t * fileId) {
    ASSERT(fileId);
    {
        CLockGuard guard(s_fcTask.lock);
        if (s_fcTask.programFileId) {
            *fileId = s_fcTask.programFileId;
            return FILECLI_STATE_DONE;
        }
    }
    return FcSrvGetState();
}

unsigned FileCliRequestProgram () {
    FcTaskState & s = s_fcTask;
    CLockGuard    guard(s.lock);
    ASSERT(s.programFileId);
    PropContext *  context = PropContextGet();
    FileCliTask *  task    = TaskCreate(FILECLI_NUM_PRIORITY - 1, context, context ? FcEventContextGetActive() : nullptr);
    TArray<FcPair> pairs;
    pairs.Add({ s.programFileId, FILECLI_BASE_PROGRAM });
    FcDepState state;
    TaskAddFiles(task, pairs, &state);
    unsigned sequence = task->sequence;
    TaskInsert(task);
    Work(0);
    return sequence;
}

void FileCliReportCorrupt (uint32_t fileId, uint32_t baseId, unsigned code) {
    if (!code)
        return;
    FcTaskState & s = s_fcTask;
    CLockGuard    guard(s.lock);
    if (s.archive) {
        ExeArchiveDeleteFile(s.archive, fileId);
        ExeArchiveDeleteFile(s.archive, baseId);
        ExeArchiveSetAutoFlush(s.archive, true);
    }
    LogPrintf(LOG_ERROR, "File %#x:%#x corrupt (%u)", fileId, baseId, code);
    // Another server is asked for the table; the dependency timer loads it
    // again once one is current.
    if (baseId == FILECLI_BASE_DEP_TABLE)
        s.flags |= FILECLI_FLAG_DEPS_RETRY;
    FcSrvDropCurrent();
}

//============================================================================
// From the file-server layer
//============================================================================
void FileCliSetServer (uint32_t executableFileId, uint32_t dependencyTableFileId, uint32_t wordA) {
    FcTaskState & s = s_fcTask;
    CLockGuard    guard(s.lock);
    if ((executableFileId | dependencyTableFileId) & FILECLI_SAVED_SLOT) {
        LogPrintf(LOG_ERROR, "FileCli: server names files %#x and %#x", executableFileId, dependencyTableFileId);
        FcSrvDropCurrent();
        return;
    }
    if (executableFileId) {
        if (!s.programFileId) {
            s.programFileId  = executableFileId;
            s.depTableFileId = dependencyTableFileId;
            s.wordA          = wordA;
        }
        s.flags |= FILECLI_FLAG_SERVER | FILECLI_FLAG_SERVER_ONCE;
        StartDepTimer();
        Work(0);
        return;
    }
    s.flags &= ~FILECLI_FLAG_SERVER;
    for (FileCliTask * task = s.tasks.Head(); task; task = s.tasks.Next(task))
        task->cursor = 0;
    while (FileCliReq * req = s.inFlight.Head())
        ReqLeaveFlight(req);
}

bool FileCliFileReceived (uint32_t fileId, uint32_t crc, unsigned outputBytes, unsigned compressedBytes, void * data) {
    ASSERT(data);
    ASSERT(outputBytes);
    ASSERT(compressedBytes);
    FcTaskState & s = s_fcTask;
    CLockGuard    guard(s.lock);
    FileCliReq *  req = fileId ? ReqFind(fileId) : nullptr;
    if (!req) {
        LogPrintf(LOG_ERROR, "FileCli: file %#x was not asked for: dropped", fileId);
        MemFree(data);
        return false;
    }
    if (!FcArchiveStore(fileId, req->deltaBaseId, crc, outputBytes, compressedBytes, data)) {
        LogPrintf(LOG_ERROR, "FileCli: file %#x arrived twice: dropped", fileId);
        // The writer holds a copy: the request is answered all the same.
        if (req->reqLink.IsLinked())
            ReqLeaveFlight(req);
        Work(0);
        return false;
    }
    if (!(req->flags & FILECLI_REQ_DOWNLOADED)) {
        req->flags |= FILECLI_REQ_DOWNLOADED;
        ++s.downloadIndex;
    }
    if (req->reqLink.IsLinked())
        ReqLeaveFlight(req);
    Work(0);
    return true;
}

void FileCliCancelDone (uint32_t lastFileId) {
    FcTaskState & s = s_fcTask;
    CLockGuard    guard(s.lock);
    FileCliReq *  marker = nullptr;
    FileCliReq *  last   = nullptr;
    for (FileCliReq * req = s.inFlight.Head(); req; req = s.inFlight.Next(req)) {
        if (!req->GetValue()) {
            marker = req;
            break;
        }
        if (req->GetValue() == lastFileId)
            last = req;
    }
    if (!marker) {
        LogPrintf(LOG_ERROR, "FileCli: cancel of %#x answered, none asked", lastFileId);
        return;
    }
    FileCliReq * req = last ? s.inFlight.Next(last) : s.inFlight.Head();
    for (;;) {
        FileCliReq * next = s.inFlight.Next(req);
        ReqLeaveFlight(req);
        if (req == marker)
            break;
        req = next;
    }
    for (FileCliTask * task = s.tasks.Head(); task; task = s.tasks.Next(task))
        task->cursor = 0;
}

//============================================================================
// From the archive writer
//============================================================================
void FileCliRefetch (uint32_t fileId, uint32_t baseId) {
    FcTaskState & s = s_fcTask;
    CLockGuard    guard(s.lock);
    if (!s.archive)
        return;
    FileCliReq * req = ReqFind(fileId);
    if (CountBadCopy(fileId, baseId, req))
        return;
    if (req && (req->flags & FILECLI_REQ_REFETCHED)) {
        LogPrintf(LOG_ERROR, "FileCli: file %#x bad twice; changing the server", fileId);
        FcSrvDropCurrent();
    }
    FileCliTask * task = TaskCreateSingle(fileId, baseId);
    task->options |= FILECLI_TASK_REFETCH;
    for (FileCliReq * r : task->reqs) {
        r->flags |= FILECLI_REQ_REFETCHED;
        r->deltaBaseId = 0;
        if (!req)
            BackOff(r);
    }
    Work(0);
}

void FileCliFileRefused (uint32_t fileId) {
    FcTaskState & s = s_fcTask;
    CLockGuard    guard(s.lock);
    // The server is being dropped: the file is asked for again from the next
    // one, unless this was its last chance.
    if (FileCliReq * req = fileId ? ReqFind(fileId) : nullptr)
        CountBadCopy(fileId, req->baseId, req);
}

unsigned FileCliOnDepTableStored (uint32_t baseId, const void * data, unsigned bytes) {
    if (baseId != FILECLI_BASE_DEP_TABLE)
        ASSERT_SWITCH(baseId);
    FcTaskState & s = s_fcTask;
    CLockGuard    guard(s.lock);
    unsigned      code = FcDepParse(data, bytes);
    if (!code)
        OnDepTableLoaded();
    return code;
}

void FileCliWork (bool finished) {
    CLockGuard guard(s_fcTask.lock);
    Schedule();
    if (finished)
        TaskComplete(0);
}
