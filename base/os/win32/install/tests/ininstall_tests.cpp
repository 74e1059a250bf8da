#include "base/os/win32/install/tests/intest.h"
#include "base/os/win32/osreg.h"
#include "base/rtl/path.h"

#include <shlobj.h>
#include <fstream>
#include <vector>

namespace {

const char IMAGE[] = "MZ test image";

std::wstring RunningExe () {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    return exe;
}

// An action that records its steps, failing its Apply on request.
class RecordingAction : public InstallAction {
public:
    RecordingAction (unsigned flags, const wchar_t name[], bool fails, std::vector<std::wstring> * log)
        : InstallAction(INSTALL_KIND_WRITE_FILE, flags, name), m_fails(fails), m_log(log) {}
    bool Apply () override {
        m_log->push_back(std::wstring(L"apply ") + m_path);
        return !m_fails;
    }
    void Revert () override { m_log->push_back(std::wstring(L"revert ") + m_path); }

private:
    bool                        m_fails;
    std::vector<std::wstring> * m_log;
};

unsigned FailFolders (const wchar_t[], unsigned) {
    return PATH_CREATE_ACCESS_DENIED;
}

class InstallRunTest : public InstallTest {
protected:
    // Installs the test image into a fresh folder the way InstallPatchApply
    // does, short of the hand-over.
    bool Install () {
        m_exe = Fresh(L"Target") / L"Game" / L"Game.exe";
        InstallActionList list(&InstallAction::m_link);
        InstallBuildActions(&list, m_exe.c_str(), m_exe.c_str(), IMAGE, sizeof(IMAGE));
        bool installed = InstallApplyActions(&list);
        InstallDestroyActions(&list);
        return installed;
    }
    fs::path Programs (int csidl) { return TestShellFolder(csidl) / TEST_GAME; }

    fs::path m_exe;
};

} // namespace

TEST_F(InstallRunTest, ScopeFollowsTheFirstScopedResult) {
    // Each row: the flags of the actions in order, which fails, and the steps expected.
    struct Case {
        const char *              name;
        std::vector<unsigned>     flags;
        std::vector<bool>         fails;
        bool                      result;
        std::vector<std::wstring> log;
    };
    const unsigned M = INSTALL_ACTION_MACHINE, U = INSTALL_ACTION_USER, O = INSTALL_ACTION_OPTIONAL;
    const Case cases[] = {
        {"machine denied: per-user from then on", {0, M, U, M, U}, {false, true, false, false, false}, true,
         {L"apply 0", L"apply 1", L"apply 2", L"apply 4"}},
        {"per-user denied: machine from then on", {U, M, U}, {true, false, false}, true, {L"apply 0", L"apply 1"}},
        {"machine decided: a failing machine action stops", {M, U, M, 0}, {false, false, true, false}, false,
         {L"apply 0", L"apply 2", L"revert 2", L"revert 0"}},
        {"an optional failure goes on", {0, O, 0}, {false, true, false}, true, {L"apply 0", L"apply 1", L"apply 2"}},
        {"a mandatory failure reverts in reverse order", {0, M, 0, 0}, {false, false, false, true}, false,
         {L"apply 0", L"apply 1", L"apply 2", L"apply 3", L"revert 3", L"revert 2", L"revert 1", L"revert 0"}},
    };
    for (const Case & test : cases) {
        std::vector<std::wstring> log;
        InstallActionList list(&InstallAction::m_link);
        for (unsigned index = 0; index < test.flags.size(); ++index)
            list.LinkTail(new RecordingAction(test.flags[index], std::to_wstring(index).c_str(), test.fails[index],
                                              &log));
        EXPECT_EQ(test.result, InstallApplyActions(&list)) << test.name;
        EXPECT_EQ(test.log, log) << test.name;
        InstallDestroyActions(&list);
    }
}

TEST_F(InstallRunTest, MachineInstallationWritesItsRegistryLayoutAndShortcuts) {
    ASSERT_TRUE(Install());
    EXPECT_EQ(IMAGE, TestReadAll(m_exe).substr(0, strlen(IMAGE)));
    EXPECT_EQ(sizeof(IMAGE), fs::file_size(m_exe));

    EXPECT_TRUE(TestKeyExists(HKEY_LOCAL_MACHINE, L"Software\\Kellomar\\"));
    EXPECT_EQ(m_exe.wstring(), TestReadString(HKEY_LOCAL_MACHINE, TestRegistryFolder(), L"Path"));
    EXPECT_EQ(RunningExe(), TestReadString(HKEY_LOCAL_MACHINE, TestRegistryFolder(), L"Src"));
    EXPECT_EQ(TEST_GAME, TestReadString(HKEY_LOCAL_MACHINE, TestUninstallKey(), L"DisplayName"));
    EXPECT_EQ(L"\"" + m_exe.wstring() + L"\" -uninstall",
              TestReadString(HKEY_LOCAL_MACHINE, TestUninstallKey(), L"UninstallString"));
    // Machine scope was granted: nothing per-user.
    EXPECT_FALSE(TestKeyExists(HKEY_CURRENT_USER, TestRegistryFolder()));
    EXPECT_FALSE(TestKeyExists(HKEY_CURRENT_USER, TestUninstallKey()));

    fs::path programs = Programs(CSIDL_COMMON_PROGRAMS);
    EXPECT_TRUE(fs::exists(programs / L"Qv Test Game.lnk"));
    EXPECT_THAT(TestReadAll(programs / L"Qv Test Game Web Site.url"), ::testing::HasSubstr("URL=http://www.example.com/"));
    EXPECT_THAT(TestReadAll(programs / L"Qv Test Game Support Web Site.url"),
                ::testing::HasSubstr("URL=http://www.example.com/support/support.html"));
    EXPECT_TRUE(fs::exists(TestShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) / L"Qv Test Game.lnk"));
    EXPECT_FALSE(fs::exists(Programs(CSIDL_PROGRAMS)));
    EXPECT_FALSE(fs::exists(TestShellFolder(CSIDL_DESKTOPDIRECTORY) / L"Qv Test Game.lnk"));

    wchar_t path[MAX_PATH];
    InstallRegGetPath(MAX_PATH, path);
    EXPECT_EQ(m_exe.wstring(), path);

    // The uninstall removes all of it and says so.
    MessageBoxSeen seen;
    {
        DialogWatcher watcher(TEST_TEXTS[INSTR_GAME_NAME], CloseMessageBox(&seen));
        InstallUninstall();
        EXPECT_TRUE(watcher.Found());
    }
    EXPECT_EQ(TEST_TEXTS[INSTR_UNINSTALLED], seen.text);
    EXPECT_FALSE(fs::exists(m_exe.parent_path()));
    EXPECT_FALSE(TestKeyExists(HKEY_LOCAL_MACHINE, TestRegistryFolder()));
    EXPECT_FALSE(TestKeyExists(HKEY_LOCAL_MACHINE, TestUninstallKey()));
    EXPECT_FALSE(TestKeyExists(HKEY_LOCAL_MACHINE, L"Software\\Kellomar")) << "emptied by the uninstall";
    EXPECT_FALSE(fs::exists(programs / L"Qv Test Game.lnk"));
    EXPECT_FALSE(fs::exists(programs / L"Qv Test Game Web Site.url"));
    EXPECT_FALSE(fs::exists(TestShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) / L"Qv Test Game.lnk"));
}

TEST_F(InstallRunTest, DeniedMachineScopeInstallsAndUninstallsPerUser) {
    System()->createKey = TestDenyMachineKey;
    ASSERT_TRUE(Install());
    System()->createKey = m_saved.createKey;

    EXPECT_FALSE(TestKeyExists(HKEY_LOCAL_MACHINE, TestRegistryFolder()));
    EXPECT_FALSE(TestKeyExists(HKEY_LOCAL_MACHINE, TestUninstallKey()));
    EXPECT_EQ(m_exe.wstring(), TestReadString(HKEY_CURRENT_USER, TestRegistryFolder(), L"Path"));
    EXPECT_EQ(L"\"" + m_exe.wstring() + L"\" -uninstall",
              TestReadString(HKEY_CURRENT_USER, TestUninstallKey(), L"UninstallString"));
    EXPECT_TRUE(fs::exists(Programs(CSIDL_PROGRAMS) / L"Qv Test Game.lnk"));
    EXPECT_TRUE(fs::exists(TestShellFolder(CSIDL_DESKTOPDIRECTORY) / L"Qv Test Game.lnk"));
    EXPECT_FALSE(fs::exists(Programs(CSIDL_COMMON_PROGRAMS)));

    // What machine scope holds of another installation stays.
    fs::path machineLink = TestShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) / L"Qv Test Game.lnk";
    std::ofstream(machineLink) << "other";
    HKEY machine = RegKeyCreate(HKEY_LOCAL_MACHINE, TestUninstallKey().c_str(), KEY_ALL_ACCESS);
    RegValueWriteString(machine, L"DisplayName", L"other");
    RegKeyClose(machine);

    MessageBoxSeen seen;
    {
        DialogWatcher watcher(TEST_TEXTS[INSTR_GAME_NAME], CloseMessageBox(&seen));
        InstallUninstall();
    }
    EXPECT_FALSE(TestKeyExists(HKEY_CURRENT_USER, TestRegistryFolder()));
    EXPECT_FALSE(TestKeyExists(HKEY_CURRENT_USER, TestUninstallKey()));
    EXPECT_FALSE(fs::exists(Programs(CSIDL_PROGRAMS) / L"Qv Test Game.lnk"));
    EXPECT_FALSE(fs::exists(TestShellFolder(CSIDL_DESKTOPDIRECTORY) / L"Qv Test Game.lnk"));
    EXPECT_FALSE(fs::exists(m_exe));
    EXPECT_TRUE(fs::exists(machineLink));
    EXPECT_EQ(L"other", TestReadString(HKEY_LOCAL_MACHINE, TestUninstallKey(), L"DisplayName"));
}

TEST_F(InstallRunTest, FailingFolderFailsTheInstallationWithNothingLeft) {
    System()->createDirectory = FailFolders;
    fs::path exe = Fresh(L"Target") / L"Game" / L"Game.exe";
    EXPECT_FALSE(InstallPatchApply(IMAGE, sizeof(IMAGE), exe.c_str(), false));
    EXPECT_FALSE(fs::exists(exe));
    EXPECT_FALSE(TestKeyExists(HKEY_LOCAL_MACHINE, TestRegistryFolder()));
    EXPECT_FALSE(TestKeyExists(HKEY_CURRENT_USER, TestRegistryFolder()));
}

TEST_F(InstallRunTest, UninstallWithoutInstallationDoesNothing) {
    HKEY key = RegKeyCreate(HKEY_CURRENT_USER, TestRegistryFolder().c_str(), KEY_ALL_ACCESS);
    RegValueWriteString(key, L"Src", L"C:\\setup.exe");
    RegKeyClose(key);
    InstallUninstall();  // no "Path": no message box either, or the test would hang
    EXPECT_EQ(L"C:\\setup.exe", TestReadString(HKEY_CURRENT_USER, TestRegistryFolder(), L"Src"));
}

TEST_F(InstallRunTest, RegistryValuesGoWhereTheInstallationIs) {
    EXPECT_EQ(-1, InstallRegGetTerritory());
    InstallRegSetChapter(3);
    InstallRegSetTerritory(2);
    EXPECT_FALSE(TestKeyExists(HKEY_CURRENT_USER, TestRegistryFolder())) << "nothing without an installation";
    EXPECT_FALSE(TestKeyExists(HKEY_LOCAL_MACHINE, TestRegistryFolder()));

    HKEY machine = RegKeyCreate(HKEY_LOCAL_MACHINE, TestRegistryFolder().c_str(), KEY_ALL_ACCESS);
    RegValueWriteNumber(machine, L"Territory", 4);
    RegValueWriteString(machine, L"CD", L"D:\\");
    EXPECT_EQ(4, InstallRegGetTerritory()) << "found under the machine alone";
    wchar_t cd[MAX_PATH];
    InstallRegGetCd(cd, MAX_PATH);
    EXPECT_STREQ(L"D:\\", cd);

    HKEY user = RegKeyCreate(HKEY_CURRENT_USER, TestRegistryFolder().c_str(), KEY_ALL_ACCESS);
    RegValueWriteString(user, L"Path", (m_root / L"Game.exe").c_str());
    RegValueWriteString(user, L"CD", L"E:\\");
    InstallRegGetCd(cd, MAX_PATH);
    EXPECT_STREQ(L"E:\\", cd) << "the user's first";

    InstallRegSetChapter(3);
    InstallRegSetTerritory(7);
    EXPECT_EQ(L"1", TestReadString(HKEY_CURRENT_USER, TestRegistryFolder(), L"Chapter 3"));
    EXPECT_EQ(L"", TestReadString(HKEY_LOCAL_MACHINE, TestRegistryFolder(), L"Chapter 3"));
    EXPECT_EQ(7, InstallRegGetTerritory());
    uint32_t territory = 0;
    EXPECT_TRUE(RegValueReadNumber(machine, L"Territory", &territory));
    EXPECT_EQ(4u, territory) << "the machine holds no installation";
    RegKeyClose(machine);
    RegKeyClose(user);
}

TEST_F(InstallRunTest, UserDataFolderFollowsTheSystemVersion) {
    wchar_t path[MAX_PATH];
    InstallGetUserDataPath(path, MAX_PATH);
    wchar_t documents[MAX_PATH];
    GetPersonalDir(documents, MAX_PATH);
    EXPECT_EQ((fs::path(documents) / TEST_GAME).wstring(), fs::path(path).wstring());

    System()->getOsVersion = [](unsigned * major, unsigned * minor) { *major = 5, *minor = 1; };
    InstallGetUserDataPath(path, MAX_PATH);
    wchar_t exeDir[MAX_PATH];
    PathGetProgramDir(exeDir, MAX_PATH);
    EXPECT_STREQ(exeDir, path);

    EXPECT_ASSERT(InstallGetUserDataPath(nullptr, MAX_PATH), "userDataPath");
    EXPECT_ASSERT(InstallGetUserDataPath(path, 0), "chars");
}

TEST_F(InstallRunTest, SpecialFoldersComeFromTheShell) {
    *System() = m_saved;
    wchar_t path[MAX_PATH];
    ASSERT_TRUE(InstallGetFolderPath(CSIDL_COMMON_APPDATA, MAX_PATH, path));
    EXPECT_TRUE(fs::is_directory(path));
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    ASSERT_TRUE(InstallGetFolderPath(CSIDL_WINDOWS, MAX_PATH, path));
    EXPECT_EQ(0, _wcsicmp(windows, path));
    EXPECT_FALSE(InstallGetFolderPath(0x7F, MAX_PATH, path)) << "no such folder";
    EXPECT_STREQ(L"", path);
}

TEST_F(InstallRunTest, StringsAreSetOnceAndIndexed) {
    EXPECT_STREQ("Select installation folder", InStrGet(INSTR_DIALOG_CAPTION));
    wchar_t wide[64];
    EXPECT_STREQ(L"Uninstall Successful", InStrGetWide(INSTR_UNINSTALLED, 64, wide));
    EXPECT_STREQ(TEST_GAME, IInStrGetLocalizedGameName());
    EXPECT_EQ(TestRegistryFolder(), InstallGetRegistryFolder());
    EXPECT_ASSERT(InStrGet(INSTR_COUNT), "index < arrsize(s_installStrings)");
    EXPECT_ASSERT(InstallSetStrings(TEST_TEXTS, TEST_GUID), "!s_registryFolder[0]");
    InstallResetStrings();
    EXPECT_ASSERT(InstallUninstall(), "s_registryFolder[0]");
}
