#include "testing/qvtest.h"
#include "base/os/exeio.h"
#include "base/os/exetimer.h"
#include "base/os/win32/exe/exelocal.h"
#include "base/rtl/log.h"
#include "base/rtl/prop.h"

#include <windows.h>
#include <atomic>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

namespace {

// Polls a condition that another thread makes true, for at most 10 s.
template <class F>
bool Eventually (F condition) {
    for (int i = 0; i < 10000; ++i) {
        if (condition())
            return true;
        Sleep(1);
    }
    return condition();
}

struct TimerProbe {
    std::atomic<int> calls{ 0 };
    std::vector<int> returns;  // what call n returns; EXE_TIMER_STOP after the list
    std::atomic<unsigned> order{ 0 };
    PropContext * seenContext = nullptr;
    ExeTimer *    self = nullptr;
    bool          deleteSelf = false;
    HANDLE        hold = nullptr;
    std::atomic<bool> finished{ false };
};

std::atomic<unsigned> s_fireCounter;

int ProbeProc (void * param) {
    TimerProbe * probe = (TimerProbe *) param;
    probe->seenContext = PropContextGet();
    probe->order = ++s_fireCounter;
    int call = probe->calls;
    if (probe->deleteSelf)
        ExeTimerDelete(probe->self, 0);
    if (probe->hold)
        WaitForSingleObject(probe->hold, 10000);
    int result = call < (int) probe->returns.size() ? probe->returns[call] : EXE_TIMER_STOP;
    probe->finished = true;
    ++probe->calls;
    return result;
}

unsigned DueIn (ExeTimer * timer) {
    unsigned due;
    EXPECT_TRUE(ExeTimerGetDue(timer, &due));
    return due - ExeTimeGetMs();
}

bool IsArmed (ExeTimer * timer) {
    unsigned due;
    return ExeTimerGetDue(timer, &due);
}

std::vector<std::wstring> LinesStartingWith (LogQueueReader * reader, const wchar_t prefix[]) {
    std::vector<std::wstring> lines;
    unsigned severity;
    while (const wchar_t * text = LogQueueRead(reader, &severity))
        if (!wcsncmp(text, prefix, wcslen(prefix)))
            lines.push_back(text);
    return lines;
}

} // namespace

TEST(ExeTimer, DisarmedTimerNeverFiresUntilArmed) {
    TimerProbe probe;
    ExeTimer * timer;
    ExeTimerCreate(&timer, ProbeProc, EXE_TIMER_STOP, &probe, nullptr);
    EXPECT_FALSE(IsArmed(timer));
    Sleep(30);
    EXPECT_EQ(0, probe.calls);

    ExeTimerSetDelay(timer, 0, 0);
    EXPECT_TRUE(Eventually([&] { return probe.calls == 1; }));
    EXPECT_FALSE(IsArmed(timer)) << "a procedure returning EXE_TIMER_STOP stays disarmed";
    ExeTimerDelete(timer, EXE_TIMER_WAIT);
}

TEST(ExeTimer, ZeroRunsAgainAtOnceAndStopEnds) {
    TimerProbe probe;
    probe.returns = { 0, 0, 0 };
    PropContext * context = PropContextCreate(PROP_CONTEXT_NO_CREATE);
    ExeTimer * timer;
    ExeTimerCreate(&timer, ProbeProc, 0, &probe, context);
    EXPECT_TRUE(Eventually([&] { return probe.calls == 4; }));
    Sleep(20);
    EXPECT_EQ(4, probe.calls);
    EXPECT_EQ(context, probe.seenContext) << "the timer's context is current while it runs";
    ExeTimerDelete(timer, EXE_TIMER_WAIT);
    PropContextDestroy(context);
}

TEST(ExeTimer, FiresInOrderOfDueTime) {
    TimerProbe late, early;
    ExeTimer * lateTimer;
    ExeTimer * earlyTimer;
    ExeTimerCreate(&lateTimer, ProbeProc, 60, &late, nullptr);
    ExeTimerCreate(&earlyTimer, ProbeProc, 10, &early, nullptr);
    EXPECT_TRUE(Eventually([&] { return late.calls == 1 && early.calls == 1; }));
    EXPECT_LT(early.order, late.order);
    ExeTimerDelete(lateTimer, EXE_TIMER_WAIT);
    ExeTimerDelete(earlyTimer, EXE_TIMER_WAIT);
}

TEST(ExeTimer, OnlySoonerNeverPostpones) {
    TimerProbe probe;
    ExeTimer * timer;
    ExeTimerCreate(&timer, ProbeProc, 60000, &probe, nullptr);
    unsigned due;
    ASSERT_TRUE(ExeTimerGetDue(timer, &due));

    ExeTimerSetDelay(timer, 100000, EXE_TIMER_ONLY_SOONER);
    unsigned unchanged;
    ExeTimerGetDue(timer, &unchanged);
    EXPECT_EQ(due, unchanged);

    ExeTimerSetDelay(timer, 30000, EXE_TIMER_ONLY_SOONER);
    EXPECT_LE(DueIn(timer), 30000u);
    ExeTimerSetDelay(timer, 100000, 0);
    EXPECT_GT(DueIn(timer), 90000u);

    ExeTimerSetDelay(timer, EXE_TIMER_STOP, EXE_TIMER_ONLY_SOONER);
    EXPECT_TRUE(IsArmed(timer));
    ExeTimerSetDelay(timer, EXE_TIMER_STOP, 0);
    EXPECT_FALSE(IsArmed(timer));
    EXPECT_EQ(0, probe.calls);
    ExeTimerDelete(timer, 0);
}

TEST(ExeTimer, NegativeDelayIsLoggedOnceAndRepairedTo120Seconds) {
    LogQueueReader * reader = LogQueueCreate(0);
    TimerProbe probe;
    probe.returns = { -5 };
    ExeTimer * timer;
    ExeTimerCreate(&timer, ProbeProc, 0, &probe, nullptr);
    ASSERT_TRUE(Eventually([&] { return probe.calls == 1 && IsArmed(timer); }));
    EXPECT_EQ(1, probe.calls);
    unsigned dueIn = DueIn(timer);
    EXPECT_GT(dueIn, 115000u);
    EXPECT_LE(dueIn, 120000u);

    ExeTimerSetDelay(timer, -7, 0);
    dueIn = DueIn(timer);
    EXPECT_GT(dueIn, 115000u);
    EXPECT_LE(dueIn, 120000u);
    ExeTimerDelete(timer, EXE_TIMER_WAIT);

    auto lines = LinesStartingWith(reader, L"ExeTimer: negative sleep from ");
    EXPECT_EQ(1u, lines.size()) << "once per timer";
    LogQueueDestroy(reader);
}

TEST(ExeTimer, DeletedFromItsOwnProcedureItIsNotCalledAgain) {
    TimerProbe probe;
    probe.returns = { 0, 0 };
    probe.deleteSelf = true;
    ExeTimerCreate(&probe.self, ProbeProc, 0, &probe, nullptr);
    EXPECT_TRUE(Eventually([&] { return probe.calls == 1; }));
    Sleep(30);
    EXPECT_EQ(1, probe.calls);
}

TEST(ExeTimer, DeleteWithWaitReturnsOnlyAfterTheProcedure) {
    TimerProbe probe;
    probe.hold = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ExeTimer * timer;
    ExeTimerCreate(&timer, ProbeProc, 0, &probe, nullptr);
    ASSERT_TRUE(Eventually([&] { return probe.order != 0; }));
    std::thread release([&] {
        Sleep(30);
        SetEvent(probe.hold);
    });
    ExeTimerDelete(timer, EXE_TIMER_WAIT);
    EXPECT_TRUE(probe.finished);
    release.join();
    CloseHandle(probe.hold);
}

TEST(ExeTimerDeathTest, WaitingDeleteAssertsWhereWaitingIsForbidden) {
    EXPECT_ASSERT(
        {
            ExeTimer * timer;
            ExeTimerCreate(&timer, ProbeProc, EXE_TIMER_STOP, nullptr, nullptr);
            ExeSetFailWaitCall(true);
            ExeTimerDelete(timer, EXE_TIMER_WAIT);
        },
        "AssertCanWait");
}

namespace {

std::atomic<int>      s_idleRuns16;
std::atomic<int>      s_idleQuitAt;
std::atomic<unsigned> s_idleWorkers;
std::atomic<bool>     s_idleContextClear{ true };
std::atomic<bool>     s_idleMayWait{ true };

unsigned Idle30 (unsigned, unsigned) {
    return 30;
}

// Counts its runs on the workers and ends ExeQuitWait after enough of them.
unsigned Idle16 (unsigned, unsigned worker) {
    if (worker == 1 || worker == 2) {
        s_idleWorkers |= 1u << worker;
        if (PropContextGet())
            s_idleContextClear = false;
        if (!ExeCanWait())
            s_idleMayWait = false;
        if (++s_idleRuns16 == s_idleQuitAt)
            ExeQuitSignal();
    }
    return 16;
}

unsigned IdleSlow (unsigned, unsigned) {
    return 5000;
}

unsigned IdleAtOnce (unsigned, unsigned) {
    return 0;
}

} // namespace

TEST(ExeIdle, TheSmallestWishDecides) {
    ExeIdleProcAdd(Idle30);
    ExeIdleProcAdd(IdleAtOnce);
    EXPECT_EQ(0u, ExeIdleRun(0, 0));
    ExeIdleProcRemove(IdleAtOnce);
    EXPECT_EQ(30u, ExeIdleRun(0, 0));
    ExeIdleProcRemove(Idle30);
    EXPECT_EQ(EXE_IDLE_NO_WISH, ExeIdleRun(0, 0));
    EXPECT_FALSE(ExeCanWait()) << "the marker is set again after the run";
    ExeSetFailWaitCall(false);
}

TEST(ExeIdle, WorkerWaitsNoLongerThanTheSmallestWish) {
    s_idleRuns16 = 0;
    s_idleQuitAt = 6;
    ExeIdleProcAdd(Idle30);
    ExeIdleProcAdd(IdleSlow);
    ExeIdleProcAdd(Idle16);
    EXPECT_EQ(16u, ExeIdleRun(0, 0));
    ExeSetFailWaitCall(false);

    // Six runs on the workers: with the 5000 ms wish they would take 25 s.
    unsigned start = ExeTimeGetMs();
    ExeQuitWait();
    unsigned elapsed = ExeTimeGetMs() - start;
    ExeIdleProcRemove(Idle16);
    ExeIdleProcRemove(IdleSlow);
    ExeIdleProcRemove(Idle30);
    IoInitialize();

    EXPECT_GE(s_idleRuns16.load(), 6);
    EXPECT_LT(elapsed, 4000u);
    EXPECT_TRUE(s_idleContextClear) << "idle procedures start with no context current";
    EXPECT_TRUE(s_idleMayWait) << "idle procedures may wait";
    EXPECT_NE(0u, s_idleWorkers.load());
}
