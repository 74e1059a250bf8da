#include "base/os/win32/install/tests/intest.h"
#include "base/os/oscmd.h"
#include "base/os/win32/osreg.h"

namespace {

unsigned s_versionWord;
bool     s_uac;
std::wstring s_exe;

void Vista (unsigned * major, unsigned * minor) {
    *major = 6, *minor = 0;
}
void WindowsXp (unsigned * major, unsigned * minor) {
    *major = 5, *minor = 1;
}
bool NotAdmin () {
    return false;
}
unsigned VersionWord () {
    return s_versionWord;
}
bool Uac () {
    return s_uac;
}
void ExeFile (wchar_t dest[], unsigned chars) {
    wcscpy_s(dest, chars, s_exe.c_str());
}

SHELLEXECUTEINFOW s_launch;
std::wstring      s_launchParameters;
std::wstring      s_launchFile;
BOOL RecordLaunch (SHELLEXECUTEINFOW * cmd) {
    s_launch           = *cmd;
    s_launchParameters = cmd->lpParameters ? cmd->lpParameters : L"";
    s_launchFile       = cmd->lpFile ? cmd->lpFile : L"";
    return FALSE;  // nothing starts for real
}

class InstallAdminTest : public InstallTest {
protected:
    void SetUp () override {
        InstallTest::SetUp();
        s_exe = L"C:\\Games\\Qv\\Game.exe";
        System()->getOsVersion   = Vista;
        System()->isAdminMember  = NotAdmin;
        System()->getVersionWord = VersionWord;
        System()->isUacEnabled   = Uac;
        System()->getExeFile     = ExeFile;
        System()->shellExecute   = RecordLaunch;
    }
};

} // namespace

TEST_F(InstallAdminTest, RightsDecideBetweenGoAheadRelaunchAndRefusal) {
    struct Case {
        const char * name;
        unsigned     version;  // GetVersion's low word: minor << 8 | major
        bool         uac;
        const wchar_t * exe;
        bool         relaunch;  // else the rights error is shown
    };
    const Case cases[] = {
        {"UAC off, 6.2", 0x0206, false, L"C:\\Games\\Qv\\Game.exe", true},
        {"UAC off, 6.1", 0x0106, false, L"C:\\Games\\Qv\\Game.exe", false},
        {"UAC on, 6.1", 0x0106, true, L"C:\\Games\\Qv\\Game.EXE", true},
        {"UAC on, not a program", 0x0206, true, L"C:\\Games\\Qv\\Game.tmp", false},
    };
    for (const Case & test : cases) {
        s_versionWord = test.version;
        s_uac         = test.uac;
        s_exe         = test.exe;
        InstallCancelRelaunch();
        MessageBoxSeen seen;
        if (test.relaunch) {
            EXPECT_FALSE(InstallCheckAdmin()) << test.name;
        } else {
            DialogWatcher watcher(TEST_TEXTS[INSTR_GAME_NAME], CloseMessageBox(&seen));
            EXPECT_FALSE(InstallCheckAdmin()) << test.name;
            EXPECT_TRUE(watcher.Found()) << test.name;
            EXPECT_EQ(TEST_TEXTS[INSTR_CREATE_FAILED], seen.text) << test.name;
        }
        EXPECT_EQ(test.relaunch, InstallIsRelaunchScheduled()) << test.name;
    }

    System()->getOsVersion = WindowsXp;
    EXPECT_TRUE(InstallCheckAdmin()) << "no rights to check before Vista";
    System()->getOsVersion  = m_saved.getOsVersion;
    System()->isAdminMember = m_saved.isAdminMember;
    EXPECT_TRUE(InstallCheckAdmin()) << "Wine runs the test as an administrator";
}

TEST_F(InstallAdminTest, UacStateComesFromThePolicyValue) {
    const wchar_t key[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
    HKEY policy = RegKeyCreate(HKEY_LOCAL_MACHINE, key, KEY_ALL_ACCESS);
    ASSERT_TRUE(policy);
    uint32_t saved = 0;
    bool existed = RegValueReadNumber(policy, L"EnableLUA", &saved);
    RegValueWriteNumber(policy, L"EnableLUA", 1);
    EXPECT_TRUE(m_saved.isUacEnabled());
    RegValueWriteNumber(policy, L"EnableLUA", 0);
    EXPECT_FALSE(m_saved.isUacEnabled());
    RegValueDelete(policy, L"EnableLUA");
    EXPECT_FALSE(m_saved.isUacEnabled()) << "no value: off";
    if (existed)
        RegValueWriteNumber(policy, L"EnableLUA", saved);
    RegKeyClose(policy);
}

TEST_F(InstallAdminTest, RelaunchPassesTheCommandLineWithoutThePassword) {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(exe) +
                           L"\" --gtest_also_run_disabled_tests --gtest_filter=InstallAdminTest.DISABLED_RelaunchProbe"
                           L" -password secret -window 1";
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION process;
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process));
    CloseHandle(process.hThread);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 60000));
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    EXPECT_EQ(0u, code) << "the probe's own expectations failed";
}

// Run by the test above with a password on its command line.
TEST_F(InstallAdminTest, DISABLED_RelaunchProbe) {
    InstallRelaunchElevated();
    EXPECT_TRUE(s_launchFile.empty()) << "nothing scheduled, nothing started";

    s_versionWord = 0x0206;
    s_uac         = false;
    EXPECT_FALSE(InstallCheckAdmin());
    InstallRelaunchElevated();
    EXPECT_STREQ(L"runas", s_launch.lpVerb);
    EXPECT_EQ(s_exe, s_launchFile);
    EXPECT_EQ(SW_SHOWNORMAL, s_launch.nShow);
    EXPECT_THAT(s_launchParameters, ::testing::StartsWith(L"--gtest_also_run_disabled_tests"));
    EXPECT_THAT(s_launchParameters, ::testing::HasSubstr(L"-window 1"));
    EXPECT_THAT(s_launchParameters, ::testing::Not(::testing::HasSubstr(L"password")));
    EXPECT_THAT(s_launchParameters, ::testing::Not(::testing::HasSubstr(L"secret")));
    EXPECT_FALSE(InstallIsRelaunchScheduled()) << "once";
}
