// The two I/O worker threads. Each performs queued file operations and, one
// at a time, runs the idle procedures: while these keep asking to run at once
// the role stays with one worker and the other performs the file operations.
// Under Wine every event call is a round trip to its server, so the paths
// taken for each operation touch events only when a thread really sleeps.

#include "base/os/win32/exe/w9x/w9xlocal.h"
#include "base/os/win32/exe/exelocal.h"
#include "base/os/exethread.h"
#include "base/rtl/error.h"
#include "base/rtl/list.h"
#include "base/rtl/mem.h"

#include <atomic>
#include <new>

namespace {

constexpr unsigned NUM_WORKERS = 2;

// A waiter spins first with no event (done is set under the worker lock);
// one that goes to sleep sets its event under the lock before it sleeps.
struct W9xWaiter {
    HANDLE            event = nullptr;
    std::atomic<bool> done  = false;
    TLink             link;
};

struct W9xQueuedOp {
    IoFile *         file;
    W9xOp            op;
    unsigned         opId;
    TList<W9xWaiter> waiters{ &W9xWaiter::link };
    TLink            link;
};

CCritSect             s_workerLock;
TList<W9xQueuedOp>    s_pending(&W9xQueuedOp::link);
TList<W9xQueuedOp>    s_active(&W9xQueuedOp::link);
std::atomic<unsigned> s_lastOpId;  // read without the lock by yielding workers
volatile LONG         s_destroying;
LONG                  s_sleepers;  // workers about to wait for s_signalEvent; under the worker lock
LONG                  s_spinners;  // workers yielding for new work; under the worker lock
HANDLE                s_destroyEvent;
HANDLE                s_signalEvent;
HANDLE                s_shutdownEvent;
HThread               s_workers[NUM_WORKERS];
volatile LONG         s_idleRole = -1;

// The waiting thread's event, made on its first wait and kept: auto-reset,
// and never left signalled once a wait returns. The system closes it as the
// thread ends: the 64-bit runtime runs a thread-local object's destructor
// after it has freed the object's storage, so no such object may own it.
void NTAPI CloseWaitEvent (void * event) {
    if (event)
        CloseHandle(event);
}

HANDLE WaitEvent () {
    static const DWORD slot = FlsAlloc(CloseWaitEvent);
    ASSERT(slot != FLS_OUT_OF_INDEXES);
    HANDLE event = FlsGetValue(slot);
    if (!event) {
        event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        ASSERT(event);
        FlsSetValue(slot, event);
    }
    return event;
}

// Under Wine, sleeping on an event and being woken costs two round trips to
// its server, more than reading a few KiB. So a waiter yields for a short
// while before it sleeps, and so does a worker before it waits for work.
constexpr unsigned SPIN_US = 200;

template <typename Done>
bool SpinUntil (Done done) {
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const LONGLONG limit = frequency.QuadPart * SPIN_US / 1000000;
    do {
        if (done())
            return true;
        SwitchToThread();
        QueryPerformanceCounter(&now);
    } while (now.QuadPart - start.QuadPart < limit);
    return done();
}

// Called with the worker lock held.
W9xQueuedOp * Find (const TList<W9xQueuedOp> & list, unsigned opId) {
    for (W9xQueuedOp * queued = list.Head(); queued; queued = list.Next(queued))
        if (queued->opId == opId)
            return queued;
    return nullptr;
}

// Called with the worker lock held: the pending operation, and whether no
// earlier operation of file is pending.
W9xQueuedOp * FindPending (const IoFile * file, unsigned opId, bool * firstOfFile) {
    *firstOfFile = true;
    for (W9xQueuedOp * queued = s_pending.Head(); queued; queued = s_pending.Next(queued)) {
        if (queued->opId == opId)
            return queued;
        if (queued->file == file)
            *firstOfFile = false;
    }
    return nullptr;
}

// Called with the worker lock held.
void WakeWorker () {
    if (s_sleepers && !s_spinners)
        SetEvent(s_signalEvent);
}

// Runs a pending operation on the calling thread under the worker lock, which
// it leaves; the operation is unlinked from the pending list. A worker goes on
// with the file's next operation itself; any other thread hands it over.
void RunQueued (W9xQueuedOp * queued, bool worker) {
    s_active.LinkTail(queued);
    IoFile * file = queued->file;
    --file->m_queued;
    file->m_busy = true;
    file->Execute(&queued->op, &s_workerLock, queued->opId);

    s_workerLock.Enter();
    s_active.Unlink(queued);
    file->m_busy = false;
    // Unlinked first: a woken waiter's link goes with its stack frame.
    while (W9xWaiter * waiter = queued->waiters.Head()) {
        queued->waiters.Unlink(waiter);
        if (waiter->event)
            SetEvent(waiter->event);
        else
            waiter->done = true;
    }
    // The file's next operation was held back while this one ran.
    if (file->m_queued && !worker)
        WakeWorker();
    W9xFileRelease(file);
    s_workerLock.Leave();
    queued->~W9xQueuedOp();
    MemFree(queued);
}

// Called with the worker lock held: the oldest operation whose file no other
// thread is busy with, so that one file's operations also complete,
// notifications included, in queue order.
W9xQueuedOp * NextRunnable () {
    W9xQueuedOp * queued = s_pending.Head();
    while (queued && queued->file->m_busy)
        queued = s_pending.Next(queued);
    return queued;
}

// Runs the next runnable operation. Finding none, the worker yields a while
// for a new one; still finding none, it counts itself among the sleepers
// before the lock is left, so that an operation queued from then on signals it.
bool RunOneOp () {
    s_workerLock.Enter();
    W9xQueuedOp * queued = NextRunnable();
    if (!queued) {
        unsigned seen = s_lastOpId;
        ++s_spinners;
        s_workerLock.Leave();
        SpinUntil([seen] { return s_lastOpId != seen || s_destroying; });
        s_workerLock.Enter();
        --s_spinners;
        queued = NextRunnable();
    }
    if (!queued) {
        ++s_sleepers;
        s_workerLock.Leave();
        return false;
    }
    s_pending.Unlink(queued);
    RunQueued(queued, true);
    return true;
}

unsigned WorkerProc (ExeThread * thread) {
    const unsigned worker = (unsigned) (uintptr_t) ThreadGetParam(thread) + 1;
    ExePerfClock clock;
    ExePerfClockInit(&clock);
    ExeSetFailWaitCall(true);
    bool idleRole = false;
    for (;;) {
        DWORD timeout = INFINITE;
        if (!idleRole) {
            if (InterlockedIncrement(&s_idleRole) == 0)
                idleRole = true;
            else
                InterlockedDecrement(&s_idleRole);
        }
        bool ranIdle = false;
        if (idleRole) {
            unsigned delay = ExeIdleRun(ExePerfClockGetMs(&clock), worker);
            if (!delay) {
                ranIdle = true;
                timeout = 0;
            }
            else {
                InterlockedDecrement(&s_idleRole);
                idleRole = false;
                timeout = delay;
            }
        }
        bool slept = false;
        if (!ranIdle) {
            if (RunOneOp())
                timeout = 0;
            else
                slept = true;
        }

        if (timeout) {
            HANDLE events[] = { s_destroyEvent, s_signalEvent };
            WaitForMultipleObjects(2, events, FALSE, timeout);
        }
        if (slept) {
            CLockGuard guard(s_workerLock);
            --s_sleepers;
        }
        if (s_destroying)
            break;
    }
    if (idleRole)
        InterlockedDecrement(&s_idleRole);
    return 0;
}

HANDLE CreateOrReset (HANDLE event, bool manualReset, const char name[]) {
    if (event) {
        ResetEvent(event);
        return event;
    }
    event = CreateEventW(nullptr, manualReset, FALSE, nullptr);
    if (!event)
        ErrorAssert(name, __FILE__, __LINE__);
    return event;
}

void CloseEvent (HANDLE * event) {
    if (*event)
        CloseHandle(*event);
    *event = nullptr;
}

void Initialize () {
    CLockGuard guard(s_workerLock);
    InterlockedExchange(&s_destroying, 0);
    s_destroyEvent = CreateOrReset(s_destroyEvent, true, "s_destroyEvent");
    if (!s_signalEvent)
        s_signalEvent = CreateOrReset(nullptr, false, "s_signalEvent");
    for (unsigned i = 0; i < NUM_WORKERS; ++i)
        if (!s_workers[i])
            s_workers[i] = ThreadCreate(WorkerProc, (void *) (uintptr_t) i, L"W9xWorker");
}

bool QueueEmpty () {
    CLockGuard guard(s_workerLock);
    return !s_pending.Head() && !s_active.Head();
}

void Destroy (unsigned timeoutMs) {
    while (!QueueEmpty())
        Sleep(10);
    {
        CLockGuard guard(s_workerLock);
        InterlockedExchange(&s_destroying, 1);
    }
    if (s_destroyEvent)
        SetEvent(s_destroyEvent);
    for (unsigned i = NUM_WORKERS; i--; ) {
        if (!s_workers[i])
            continue;
        WaitForSingleObject((HANDLE) s_workers[i], timeoutMs);
        CloseHandle((HANDLE) s_workers[i]);
        s_workers[i] = nullptr;
    }
    CloseEvent(&s_destroyEvent);
    CloseEvent(&s_signalEvent);
    W9xSocketStop();
}

void QuitSignal () {
    SetEvent(s_shutdownEvent);
}

void QuitWait () {
    SetEvent(s_signalEvent);
    WaitForSingleObject(s_shutdownEvent, INFINITE);
    ResetEvent(s_shutdownEvent);
}

void SleepMs (unsigned ms) {
    Sleep(ms);
}

void NotImplemented () {
    ErrorAssert("Not implemented", __FILE__, __LINE__);
}

void * BufferAlloc (size_t bytes) {
    return MemAlloc(bytes, 0, __FILE__, __LINE__);
}

void BufferFree (void * buffer) {
    MemFree(buffer);
}

bool Wait (IoFile * file, unsigned opId, unsigned ms) {
    s_workerLock.Enter();
    bool firstOfFile;
    W9xQueuedOp * queued = FindPending(file, opId, &firstOfFile);
    // A read nobody has started is done sooner here than after a hand-over
    // to a worker; the file's order holds while no earlier operation of it
    // is pending or running. The notification keeps a worker's rule: it
    // may not wait.
    if (queued && ms && firstOfFile && queued->file == file && !file->m_busy && queued->op.type == IO_OP_READ
        && ExeCanWait()) {
        s_pending.Unlink(queued);
        ExeSetFailWaitCall(true);
        RunQueued(queued, false);
        ExeSetFailWaitCall(false);
        return true;
    }
    if (!queued)
        queued = Find(s_active, opId);
    if (!queued) {
        s_workerLock.Leave();
        return true;
    }
    if (!ms) {
        s_workerLock.Leave();
        return false;
    }
    W9xWaiter waiter;
    queued->waiters.LinkTail(&waiter);
    s_workerLock.Leave();

    if (SpinUntil([&waiter] { return waiter.done.load(); }))
        return true;
    {
        CLockGuard guard(s_workerLock);
        if (!waiter.link.IsLinked())
            return true;
        waiter.event = WaitEvent();
    }
    if (WaitForSingleObject(waiter.event, ms) == WAIT_OBJECT_0)
        return true;
    CLockGuard guard(s_workerLock);
    if (waiter.link.IsLinked()) {
        waiter.link.Unlink();
        return false;
    }
    // Signalled between the time-out and the lock: take the signal, so that
    // the next wait of this thread does not end on it.
    WaitForSingleObject(waiter.event, INFINITE);
    return true;
}

unsigned ReturnsOne () {
    return 1;
}

unsigned ReturnsZero () {
    return 0;
}

void ThreadNothing () {
}

} // namespace

unsigned W9xQueueOp (IoFile * file, const W9xOp & op) {
    W9xQueuedOp * queued = new (MEM_ALLOC(sizeof(W9xQueuedOp))) W9xQueuedOp;
    queued->file = file;
    queued->op   = op;
    unsigned opId;
    {
        CLockGuard guard(s_workerLock);
        ASSERT(!s_destroying);
        W9xFileAddRef(file);
        opId = ++s_lastOpId;
        if (!opId)
            opId = ++s_lastOpId;
        queued->opId = opId;
        s_pending.LinkTail(queued);
        // An operation behind another of its file is run by whoever runs that one.
        if (!file->m_queued++ && !file->m_busy)
            WakeWorker();
    }
    return opId;
}

void W9xFileDropOwner (IoFile * file) {
    CLockGuard guard(s_workerLock);
    W9xFileRelease(file);
}

void W9xApiFill (IoApi * api) {
    // The quit event lives as long as the process and no initialisation
    // resets it: start-up may signal the quit before the layer is first
    // initialised, or before a file open initialises it again, and the wait
    // must still end. The wait consumes the signal.
    if (!s_shutdownEvent)
        s_shutdownEvent = CreateOrReset(nullptr, true, "s_shutdownEvent");
    api->quitSignal     = QuitSignal;
    api->quitWait       = QuitWait;
    api->initialize     = Initialize;
    api->destroy        = Destroy;
    api->sleep          = SleepMs;
    api->notImplemented = NotImplemented;
    api->bufferAlloc    = BufferAlloc;
    api->bufferFree     = BufferFree;
    api->returnsOne     = ReturnsOne;
    api->wait           = Wait;
    api->returnsZero    = ReturnsZero;
    api->reserved28     = ThreadNothing;
    api->reserved29     = ThreadNothing;
    W9xFileFillApi(api);
    W9xSocketFillApi(api);
}
