// Timers on one thread, ordered by due time in a min-heap, and the idle
// procedures that the I/O worker holding the idle role runs.

#include "base/os/exetimer.h"
#include "base/os/exethread.h"
#include "base/os/oslock.h"
#include "base/os/win32/exe/exelocal.h"
#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/list.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/priq.h"
#include "base/rtl/prop.h"

#include <windows.h>
#include <malloc.h>
#include <cstring>
#include <new>

struct ExeTimer {
    TPriQLink     priq;
    unsigned      dueTime;
    FExeTimerProc proc;
    void *        param;
    PropContext * context;
    TLink         deleteLink;
    bool          warned;
};

namespace {

constexpr int NEGATIVE_DELAY_REPAIR_MS = 120000;

bool DueBefore (const ExeTimer & a, const ExeTimer & b) {
    return PriQBeforeSignedDiff(a.dueTime, b.dueTime);
}

CCritSect       s_timerLock;
TPriQ<ExeTimer> s_timerProcs(DueBefore, &ExeTimer::priq);
TList<ExeTimer> s_deleteList(&ExeTimer::deleteLink);
HThread         s_timerThread;
HANDLE          s_timerEvent;
bool            s_timerRun;
FExeTimerProc volatile s_runningProc;

CCritSect            s_idleLock;
TArray<FExeIdleProc> s_idleProcs(64);

// Called with the timer lock held.
int RepairNegativeDelay (ExeTimer * timer, int delay) {
    if (delay >= 0)
        return delay;
    if (!timer->warned) {
        timer->warned = true;
        LogPrintf(LOG_ERROR, "ExeTimer: negative sleep from %p", (void *) timer->proc);
    }
    return NEGATIVE_DELAY_REPAIR_MS;
}

void Arm (ExeTimer * timer, unsigned dueTime) {
    timer->priq.Unlink();
    timer->dueTime = dueTime;
    s_timerProcs.Insert(timer);
}

void DrainDeleteList () {
    while (ExeTimer * timer = s_deleteList.Head()) {
        timer->~ExeTimer();
        MemFree(timer);
    }
}

unsigned TimerThreadProc (ExeThread *) {
    s_timerLock.Enter();
    while (s_timerRun) {
        unsigned now = ExeTimeGetMs();
        DrainDeleteList();
        DWORD wait = INFINITE;
        if (ExeTimer * timer = s_timerProcs.Root()) {
            int untilDue = (int) (timer->dueTime - now);
            if (untilDue <= 0) {
                timer->priq.Unlink();
                s_runningProc = timer->proc;
                s_timerLock.Leave();
                PropContextSet(timer->context);
                int delay = timer->proc(timer->param);
                PropContextSet(nullptr);
                s_runningProc = nullptr;
                s_timerLock.Enter();
                if (delay != EXE_TIMER_STOP) {
                    unsigned dueTime = ExeTimeGetMs() + RepairNegativeDelay(timer, delay);
                    // A re-arm by the procedure itself stands when it is not later.
                    if (!timer->priq.IsLinked() || (int) (timer->dueTime - dueTime) > 0)
                        Arm(timer, dueTime);
                }
                continue;
            }
            wait = (DWORD) untilDue;
        }
        s_timerLock.Leave();
        WaitForSingleObject(s_timerEvent, wait);
        s_timerLock.Enter();
    }
    s_timerLock.Leave();
    return 0;
}

} // namespace

void ExeTimerCreate (ExeTimer ** timer, FExeTimerProc proc, int delay, void * param, PropContext * context) {
    ASSERT(timer);
    ASSERT(proc);
    ExeTimer * node = new (MEM_ALLOC(sizeof(ExeTimer))) ExeTimer;
    node->dueTime = ExeTimeGetMs() + delay;
    node->proc    = proc;
    node->param   = param;
    node->context = context;
    node->warned  = false;
    *timer = node;

    bool wake;
    {
        CLockGuard guard(s_timerLock);
        if (!s_timerThread) {
            s_timerRun = true;
            s_timerEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
            if (!s_timerEvent)
                ExeFatal("CreateEvent %u", (unsigned) GetLastError());
            s_timerThread = ThreadCreate(TimerThreadProc, nullptr, L"ExeTimer");
        }
        if (delay != EXE_TIMER_STOP)
            s_timerProcs.Insert(node);
        wake = s_timerProcs.Root() == node;
    }
    if (wake)
        SetEvent(s_timerEvent);
}

void ExeTimerSetDelay (ExeTimer * timer, int delay, unsigned flags) {
    ASSERT(timer);
    bool wake = false;
    {
        CLockGuard guard(s_timerLock);
        if (delay == EXE_TIMER_STOP) {
            if (!(flags & EXE_TIMER_ONLY_SOONER))
                timer->priq.Unlink();
        }
        else {
            unsigned dueTime = ExeTimeGetMs() + RepairNegativeDelay(timer, delay);
            bool later = (int) (dueTime - timer->dueTime) > 0;
            if (!timer->priq.IsLinked() || !(flags & EXE_TIMER_ONLY_SOONER) || !later)
                Arm(timer, dueTime);
            wake = s_timerProcs.Root() == timer;
        }
    }
    if (wake)
        SetEvent(s_timerEvent);
}

void ExeTimerDelete (ExeTimer * timer, unsigned flags) {
    ASSERT(timer);
    ASSERT(!timer->deleteLink.IsLinked());
    FExeTimerProc proc = timer->proc;
    {
        CLockGuard guard(s_timerLock);
        s_deleteList.LinkTail(timer);
    }
    if (flags & EXE_TIMER_WAIT) {
        if (!ExeCanWait())
            ErrorAssert("AssertCanWait", __FILE__, __LINE__);
        while (s_runningProc == proc)
            Sleep(1);
    }
}

bool ExeTimerGetDue (ExeTimer * timer, unsigned * dueTime) {
    CLockGuard guard(s_timerLock);
    *dueTime = timer->dueTime;
    return timer->priq.IsLinked();
}

void ExeTimerStop () {
    HThread thread;
    {
        CLockGuard guard(s_timerLock);
        thread = s_timerThread;
        s_timerRun = false;
    }
    if (thread) {
        SetEvent(s_timerEvent);
        ThreadWaitClose(thread);
        CloseHandle(s_timerEvent);
        s_timerEvent = nullptr;
        s_timerThread = nullptr;
    }
    {
        CLockGuard guard(s_timerLock);
        DrainDeleteList();
        ASSERT(!s_timerProcs.Root());
    }
    CLockGuard guard(s_idleLock);
    ASSERT(!s_idleProcs.Count());
}

void ExeIdleProcAdd (FExeIdleProc proc) {
    ASSERT(proc);
    IoInitialize();
    CLockGuard guard(s_idleLock);
    s_idleProcs.Add(proc);
}

void ExeIdleProcRemove (FExeIdleProc proc) {
    CLockGuard guard(s_idleLock);
    for (unsigned i = 0; i < s_idleProcs.Count(); ++i) {
        if (s_idleProcs[i] == proc) {
            s_idleProcs.DeleteUnordered(i);
            return;
        }
    }
}

unsigned ExeIdleRun (unsigned now, unsigned worker) {
    PropContextSet(nullptr);
    // Run from a copy, so procedures may add and remove procedures and no
    // lock is held while they run.
    s_idleLock.Enter();
    unsigned count = s_idleProcs.Count();
    FExeIdleProc * procs = (FExeIdleProc *) alloca(count * sizeof(FExeIdleProc) + 1);
    if (count)
        memcpy(procs, s_idleProcs.Ptr(), count * sizeof(FExeIdleProc));
    s_idleLock.Leave();

    ExeSetFailWaitCall(false);
    unsigned result = EXE_IDLE_NO_WISH;
    for (unsigned i = 0; i < count; ++i) {
        unsigned delay = procs[i](now, worker);
        if (delay < result)
            result = delay;
    }
    ExeSetFailWaitCall(true);
    PropContextSet(nullptr);
    return result;
}
