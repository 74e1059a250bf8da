// The program itself, run as its own process from a folder of its own.

#include "client/main/win32/tests/maintest.h"
#include "testing/qvtest.h"

#include "base/os/install.h"
#include "base/os/win32/install/inlocal.h"
#include "net/diaglib/diag.h"

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr DWORD MAINEXE_WAIT_MS = 60000;

class MainExe : public ::testing::Test {
protected:
    void SetUp () override {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        m_folder = fs::path(TestDataDir()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        fs::copy_file(fs::path(self).parent_path() / "Qv.exe", m_folder / "Qv.exe");
    }
    void TearDown () override {
        if (m_process.hProcess) {
            TerminateProcess(m_process.hProcess, 1);
            WaitForSingleObject(m_process.hProcess, MAINEXE_WAIT_MS);
            CloseHandle(m_process.hProcess);
            CloseHandle(m_process.hThread);
        }
    }
    // The program and what it starts (the diagnostic tool's commands may
    // outlive it) write to NUL, never to the test's output, which the test
    // runner reads until the last holder closes it.
    void Start (const wchar_t options[]) {
        for (DWORD std : { STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE })
            SetHandleInformation(GetStdHandle(std), HANDLE_FLAG_INHERIT, 0);
        SECURITY_ATTRIBUTES inherit = { sizeof(inherit), nullptr, TRUE };
        HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(nul, INVALID_HANDLE_VALUE);
        std::wstring line = L"\"" + (m_folder / "Qv.exe").wstring() + L"\" " + options;
        STARTUPINFOW startup = { sizeof(startup) };
        startup.dwFlags    = STARTF_USESTDHANDLES;
        startup.hStdInput  = nul;
        startup.hStdOutput = nul;
        startup.hStdError  = nul;
        bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      m_folder.wstring().c_str(), &startup, &m_process);
        CloseHandle(nul);
        ASSERT_TRUE(started);
    }
    // The exit code, or STILL_ACTIVE when the program did not end in time.
    DWORD Wait () {
        if (WaitForSingleObject(m_process.hProcess, MAINEXE_WAIT_MS) != WAIT_OBJECT_0)
            return STILL_ACTIVE;
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(m_process.hProcess, &code);
        return code;
    }
    struct WindowSearch {
        DWORD pid;
        HWND  found;
    };
    // A named callback: the window enumerator calls it with the system's convention.
    static BOOL CALLBACK VisitWindow (HWND window, LPARAM param) {
        WindowSearch * s   = (WindowSearch *) param;
        DWORD          pid = 0;
        GetWindowThreadProcessId(window, &pid);
        if (pid != s->pid || !IsWindowVisible(window))
            return TRUE;
        s->found = window;
        return FALSE;
    }
    // A visible top-level window of the program, or null.
    HWND FindWindowOfProgram () {
        WindowSearch search = { m_process.dwProcessId, nullptr };
        EnumWindows(VisitWindow, (LPARAM) &search);
        return search.found;
    }
    std::vector<std::string> FolderFiles () {
        std::vector<std::string> names;
        for (const fs::directory_entry & entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path            m_folder;
    PROCESS_INFORMATION m_process = {};
};

} // namespace

// Nothing but the options: the quit it asks for before the run loop exists
// still ends the program.
TEST_F(MainExe, ExitEndsAtOnceWithNothingStarted) {
    Start(L"-exit");
    EXPECT_EQ(Wait(), 0u);
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{ "Qv.exe" }) << "no archive, no data";
}

TEST_F(MainExe, DiagRunsTheToolIntoTheUserDataFolderAndEndsWithoutTheArchive) {
    // The folder the program will choose, from the same texts.
    MainSetInstallStrings();
    wchar_t dataDir[MAX_PATH];
    InstallGetUserDataPath(dataDir, MAX_PATH);
    ASSERT_TRUE(dataDir[0]);
    InstallResetStrings();
    fs::path log = fs::path(dataDir) / DiagGetLogFileName();
    fs::remove(log);

    Start(L"-diag");
    HWND dialog = nullptr;
    for (unsigned tries = 0; !dialog && tries < 9000; ++tries) {  // a busy machine starts it slowly
        std::this_thread::sleep_for(10ms);
        dialog = FindWindowOfProgram();
    }
    ASSERT_TRUE(dialog) << "the diagnostic tool did not open";
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(Wait(), 0u);

    std::ifstream in(log, std::ios::binary);
    std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(report.find("Test canceled"), std::string::npos) << report;
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{ "Qv.exe" }) << "the archive was not opened";
}
