#include "testing/qvtest.h"
#include "base/os/osinstance.h"

#include <windows.h>
#include <string>
#include <thread>

namespace {

const wchar_t TITLE_VARIABLE[] = L"QV_TEST_INSTANCE_TITLE";

// A title no earlier check of this process has claimed.
std::wstring UniqueTitle (const wchar_t what[]) {
    static unsigned s_serial;
    return std::wstring(L"Qv test ") + what + L" " + std::to_wstring(GetCurrentProcessId()) + L"." +
           std::to_wstring(++s_serial);
}

// Runs this executable with only the given test; its exit code, or -1.
int RunChildTest (const wchar_t test[]) {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring command = std::wstring(L"\"") + exe + L"\" --gtest_also_run_disabled_tests --gtest_filter=" + test;
    STARTUPINFOW startup = { sizeof(startup) };
    PROCESS_INFORMATION process;
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    CloseHandle(process.hThread);
    // Keep this instance's window answering while the child looks at it.
    DWORD wait;
    ULONGLONG deadline = GetTickCount64() + 60000;
    while ((wait = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 100, QS_ALLINPUT)) != WAIT_OBJECT_0 &&
           GetTickCount64() < deadline) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    DWORD exitCode = (DWORD) -1;
    if (wait == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &exitCode);
    else
        TerminateProcess(process.hProcess, 2);
    CloseHandle(process.hProcess);
    return (int) exitCode;
}

} // namespace

TEST(SingleInstance, SecondInstanceIsDetected) {
    std::wstring title = UniqueTitle(L"detect");
    bool timedOut = true;
    ASSERT_FALSE(SingleInstanceCheck(title.c_str(), &timedOut)) << "the first instance";
    EXPECT_FALSE(timedOut);

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KellomarTestWindow";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowW(L"KellomarTestWindow", title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                nullptr, windowClass.hInstance, nullptr);
    ASSERT_TRUE(window);

    SetEnvironmentVariableW(TITLE_VARIABLE, title.c_str());
    EXPECT_EQ(0, RunChildTest(L"SingleInstanceChild.DISABLED_SecondInstanceSeesTheFirst"));
    SetEnvironmentVariableW(TITLE_VARIABLE, nullptr);
    DestroyWindow(window);
}

TEST(SingleInstanceChild, DISABLED_SecondInstanceSeesTheFirst) {
    wchar_t title[300] = {};
    ASSERT_TRUE(GetEnvironmentVariableW(TITLE_VARIABLE, title, 300));
    bool timedOut = true;
    EXPECT_TRUE(SingleInstanceCheck(title, &timedOut));
    EXPECT_FALSE(timedOut);
}

TEST(SingleInstance, TakesOverWhenTheFirstInstanceEnded) {
    std::wstring title = UniqueTitle(L"take over");
    bool firstFound = true;
    // The owner thread ends without letting go: the mutex is abandoned.
    std::thread first([&] {
        bool timedOut;
        firstFound = SingleInstanceCheck(title.c_str(), &timedOut);
    });
    first.join();
    EXPECT_FALSE(firstFound);

    bool timedOut = true;
    EXPECT_FALSE(SingleInstanceCheck(title.c_str(), &timedOut));
    EXPECT_FALSE(timedOut);
}
