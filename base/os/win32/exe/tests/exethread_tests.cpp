#include "testing/qvtest.h"
#include "base/os/errdump.h"
#include "base/os/exeio.h"
#include "base/os/exethread.h"

#include <windows.h>
#include <string>

namespace {

struct ThreadProbe {
    std::wstring name;
    void *       param = nullptr;
    HANDLE       started = nullptr;
    HANDLE       release = nullptr;
};

unsigned ProbeThread (ExeThread * thread) {
    ThreadProbe * probe = (ThreadProbe *) ThreadGetParam(thread);
    probe->name = ThreadGetName(thread);
    probe->param = probe;
    if (probe->started)
        SetEvent(probe->started);
    if (probe->release)
        WaitForSingleObject(probe->release, 10000);
    return 7;
}

} // namespace

TEST(ExeThread, NamesAreCutTo15CharactersAndCountersFollow) {
    struct Case { const wchar_t * name; const wchar_t * kept; };
    const Case cases[] = {
        { L"ABCDEFGHIJKLMNOPQRSTUVWXYZ", L"ABCDEFGHIJKLMNO" },
        { L"ABCDEFGHIJKLMNO", L"ABCDEFGHIJKLMNO" },
        { L"W9xWorker", L"W9xWorker" },
        { L"", L"" },
    };
    for (const Case & c : cases) {
        unsigned running = IoPerfCounterGet(1);
        unsigned started = IoPerfCounterGet(2);
        ThreadProbe probe;
        HThread thread = ThreadCreate(ProbeThread, &probe, c.name);
        ASSERT_TRUE(thread);
        DWORD exitCode = 0;
        WaitForSingleObject((HANDLE) thread, 10000);
        GetExitCodeThread((HANDLE) thread, &exitCode);
        ThreadWaitClose(thread);
        EXPECT_EQ(c.kept, probe.name);
        EXPECT_EQ(&probe, probe.param);
        EXPECT_EQ(7u, exitCode);
        EXPECT_EQ(running, IoPerfCounterGet(1));
        EXPECT_EQ(started + 1, IoPerfCounterGet(2));
    }
}

TEST(ExeThread, DeadlockReportShowsTheThreadsAndTheProgramGoesOn) {
    ThreadProbe probe;
    probe.started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    probe.release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HThread thread = ThreadCreate(ProbeThread, &probe, L"Blocked");
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(probe.started, 10000));

    size_t before = TestReadCrashLog().size();
    ErrDumpThread threads[] = { { L"Blocked", (ExeThreadHandle *) thread } };
    ErrDumpDeadlock(threads, 1);
    std::string report = TestReadCrashLog().substr(before);
    EXPECT_THAT(report, ::testing::StartsWith("*--> Crash <--*\r\nCheck Deadlock\r\nApp: Qv.exe\r\n"));
    EXPECT_THAT(report, ::testing::HasSubstr("*--> BlockedThread 0x"));
    EXPECT_THAT(report, ::testing::HasSubstr("*--> Stack <--*\r\n"));

    SetEvent(probe.release);
    ThreadWaitClose(thread);
    EXPECT_EQ(L"Blocked", probe.name);
    CloseHandle(probe.started);
    CloseHandle(probe.release);
}
