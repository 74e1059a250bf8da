// Listed threads and the deadlock watchdog. The watchdog is started directly,
// not through ThreadCreate, so it never reports on itself.

#include "base/os/exethread.h"
#include "base/os/errdump.h"
#include "base/os/oslock.h"
#include "base/os/win32/exe/exelocal.h"
#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/list.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

#include <windows.h>
#include <process.h>
#include <cerrno>
#include <new>

struct ExeThread {
    TLink       link;
    FThreadProc proc;
    HANDLE      handle;
    void *      param;
    unsigned    reserved;
    wchar_t     name[16];
};

namespace {

constexpr unsigned IOPERF_THREADS_RUNNING = 1;
constexpr unsigned IOPERF_THREADS_STARTED = 2;
constexpr DWORD    WATCHDOG_PERIOD_MS     = 5000;
constexpr unsigned SHUTDOWN_WAIT_MS       = 10000;

CCritSect       s_threadLock;
TList<ExeThread> s_threads(&ExeThread::link);

volatile LONG s_watchdogFlags;
volatile LONG s_watchdogStarted;
volatile LONG s_watchdogStop;
HANDLE        s_watchdogEvent;
HANDLE        s_watchdogThread;

unsigned __stdcall ThreadBody (void * param) {
    ExeThread * thread = (ExeThread *) param;
    IoPerfCounterAdd(IOPERF_THREADS_STARTED, 1);
    IoPerfCounterAdd(IOPERF_THREADS_RUNNING, 1);
    unsigned result = thread->proc(thread);
    {
        CLockGuard guard(s_threadLock);
        s_threads.Unlink(thread);
    }
    thread->~ExeThread();
    MemFree(thread);
    IoPerfCounterAdd(IOPERF_THREADS_RUNNING, -1);
    return result;
}

// Called with the thread-list lock held.
void ReportListedThreads () {
    TArray<ErrDumpThread> threads(16);
    for (ExeThread * thread = s_threads.Head(); thread; thread = s_threads.Next(thread))
        threads.Add({ thread->name, (ExeThreadHandle *) thread->handle });
    ErrDumpDeadlock(threads.Ptr(), threads.Count());
}

bool IsKeyDown (int key) {
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

unsigned __stdcall WatchdogProc (void *) {
    for (;;) {
        WaitForSingleObject(s_watchdogEvent, WATCHDOG_PERIOD_MS);
        if (s_watchdogStop)
            break;
        CLockGuard guard(s_threadLock);
        if ((s_watchdogFlags & DEADLOCK_WATCHDOG_KEY_CHORD) && IsKeyDown('D') && IsKeyDown('L') &&
            IsKeyDown(VK_MENU) && IsKeyDown(VK_SHIFT) && IsKeyDown(VK_CONTROL))
            ReportListedThreads();
    }
    return 0;
}

} // namespace

HThread ThreadCreate (FThreadProc proc, void * param, const wchar_t name[]) {
    ASSERT(proc);
    ExeThread * thread = new (MEM_ALLOC(sizeof(ExeThread))) ExeThread;
    thread->proc     = proc;
    thread->param    = param;
    thread->reserved = (unsigned) -1;
    StrCopy(thread->name, name ? name : L"", sizeof(thread->name) / sizeof(thread->name[0]));

    HANDLE handle = (HANDLE) _beginthreadex(nullptr, 0, ThreadBody, thread, CREATE_SUSPENDED, nullptr);
    if (!handle) {
        LogPrintf(LOG_ERROR, "%s (%u)", __FILE__, (unsigned) GetLastError());
        ErrorAssert("_beginthreadex", __FILE__, __LINE__);
    }
    thread->handle = handle;
    {
        CLockGuard guard(s_threadLock);
        s_threads.LinkTail(thread);
    }
    ResumeThread(handle);
    return (HThread) handle;
}

void ThreadWaitClose (HThread thread) {
    WaitForSingleObject((HANDLE) thread, INFINITE);
    CloseHandle((HANDLE) thread);
}

void * ThreadGetParam (const ExeThread * thread) {
    return thread->param;
}

const wchar_t * ThreadGetName (const ExeThread * thread) {
    return thread->name;
}

void DeadlockWatchdogSetFlags (unsigned set, unsigned clear) {
    LONG flags, changed;
    do {
        flags   = s_watchdogFlags;
        changed = (LONG) (((unsigned) flags | set) & ~clear);
    } while (InterlockedCompareExchange(&s_watchdogFlags, changed, flags) != flags);

    if (!set || InterlockedExchange(&s_watchdogStarted, 1))
        return;
    s_watchdogStop = 0;
    if (!s_watchdogEvent) {
        s_watchdogEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (!s_watchdogEvent)
            ExeFatal("CreateEvent %#x", (unsigned) GetLastError());
    }
    s_watchdogThread = (HANDLE) _beginthreadex(nullptr, 0, WatchdogProc, nullptr, 0, nullptr);
    if (!s_watchdogThread)
        ExeFatal("_beginthreadex %#x", (unsigned) errno);
    SetThreadPriority(s_watchdogThread, THREAD_PRIORITY_HIGHEST);
}

void ExeDeadlockWatchdogStop (unsigned timeoutMs) {
    if (s_watchdogThread) {
        InterlockedExchange(&s_watchdogStop, 1);
        SetEvent(s_watchdogEvent);
        WaitForSingleObject(s_watchdogThread, timeoutMs);
        CloseHandle(s_watchdogThread);
        s_watchdogThread = nullptr;
        InterlockedExchange(&s_watchdogStarted, 0);
    }
    if (s_watchdogEvent) {
        CloseHandle(s_watchdogEvent);
        s_watchdogEvent = nullptr;
    }

    for (unsigned waited = 0; IoPerfCounterGet(IOPERF_THREADS_RUNNING) && waited < SHUTDOWN_WAIT_MS; waited += 10)
        ExeSleep(10);
    CLockGuard guard(s_threadLock);
    if (s_threads.Head()) {
        LogPrintf(LOG_ERROR, "Deadlock on shutdown");
        ReportListedThreads();
    }
}
