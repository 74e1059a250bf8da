#include "base/os/win32/install/tests/intest.h"
#include "base/os/osansi.h"
#include "base/os/oswindow.h"
#include "base/os/win32/osreg.h"

#include <commctrl.h>
#include <shlobj.h>
#include <fstream>
#include <vector>

namespace {

uint64_t s_freeBytes;
bool     s_folderWin9x;
std::wstring s_folderExe;
unsigned s_failDirectoryError;

uint64_t FreeBytes (const wchar_t[]) {
    return s_freeBytes;
}
bool Win9x () {
    return s_folderWin9x;
}
void FolderExeFile (wchar_t dest[], unsigned chars) {
    wcscpy_s(dest, chars, s_folderExe.c_str());
}
unsigned FailingDirectory (const wchar_t path[], unsigned flags) {
    if (s_failDirectoryError)
        return s_failDirectoryError;
    return PathCreateDirectory(path, flags);
}

std::string SystemText (unsigned error) {
    wchar_t text[512];
    OsFormatSystemMessage(error, text, 512);
    char narrow[512];
    WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof(narrow), nullptr, nullptr);
    return narrow;
}

std::wstring ControlText (HWND dialog, int id) {
    wchar_t text[MAX_PATH] = L"";
    GetDlgItemTextW(dialog, id, text, MAX_PATH);
    return text;
}

class InstallFolderTest : public InstallTest {
protected:
    void SetUp () override {
        InstallTest::SetUp();
        s_freeBytes         = 10'000'000'000ull;
        s_folderWin9x             = false;
        s_failDirectoryError = 0;
        System()->getDiskFreeBytes = FreeBytes;
        System()->isWin9x          = Win9x;
        System()->createDirectory  = FailingDirectory;
        // The folder dialog loads the common controls, which under Wine
        // deadlocks with a watcher's first window call made at the same time
        // (see the diagnostic tool's tests): they are loaded before any.
        OsWindowLoadCommonControls();
    }
    // Checks folder and returns the message the user saw, "" when none.
    std::string Check (std::wstring * folder, bool * passed) {
        wchar_t path[MAX_PATH];
        wcscpy_s(path, folder->c_str());
        MessageBoxSeen seen;
        {
            DialogWatcher watcher(TEST_TEXTS[INSTR_INVALID_FOLDER], CloseMessageBox(&seen));
            *passed = InstallCheckFolder(nullptr, MAX_PATH, path);
            if (!*passed) {
                EXPECT_TRUE(watcher.Found());
            }
        }
        *folder = path;
        return seen.text;
    }
};

} // namespace

TEST_F(InstallFolderTest, TestingAFolderLeavesNothingBehind) {
    wchar_t path[MAX_PATH] = L"", created[MAX_PATH];
    EXPECT_EQ((unsigned) ERROR_PATH_NOT_FOUND, InstallTestFolder(MAX_PATH, path, created));
    EXPECT_STREQ(L"", created);

    fs::path fresh = m_root / L"new" / L"deeper";
    std::wstring relative = m_root.wstring() + L"\\new\\.\\deeper";
    wcscpy_s(path, relative.c_str());
    EXPECT_EQ(0u, InstallTestFolder(MAX_PATH, path, created));
    EXPECT_EQ(fresh.wstring(), path) << "made full";
    EXPECT_TRUE(fs::is_directory(fresh));
    EXPECT_TRUE(fs::is_empty(fresh)) << "the probe file goes when closed";
    PathRemoveDirectory(created, PATH_REMOVE_PARENTS);
    EXPECT_FALSE(fs::exists(m_root / L"new"));

    s_failDirectoryError = ERROR_ACCESS_DENIED;
    wcscpy_s(path, fresh.c_str());
    EXPECT_EQ((unsigned) ERROR_ACCESS_DENIED, InstallTestFolder(MAX_PATH, path, created));
}

TEST_F(InstallFolderTest, CheckExplainsWhatIsWrong) {
    std::wstring folder;
    bool passed = true;
    EXPECT_EQ("Invalid folder name " + SystemText(3) + " (3)", Check(&folder, &passed));
    EXPECT_FALSE(passed);

    s_failDirectoryError = ERROR_ACCESS_DENIED;
    folder = (m_root / L"denied").wstring();
    EXPECT_EQ("Error: unable to create folder. " + SystemText(5) + " (5)", Check(&folder, &passed));
    EXPECT_FALSE(passed);
    s_failDirectoryError = 0;

    // 3,599,999,999 bytes are 3,599 megabytes: too few on NT, plenty on 9x.
    s_freeBytes = 3'599'999'999ull;
    folder = (m_root / L"small" / L"Game").wstring();
    std::string message = Check(&folder, &passed);
    EXPECT_FALSE(passed);
    EXPECT_THAT(message, ::testing::HasSubstr("Required:  3600 MB\n    Available: 3599 MB"));
    EXPECT_FALSE(fs::exists(m_root / L"small"));

    s_folderWin9x = true;
    folder = (m_root / L"small" / L"Game").wstring();
    EXPECT_EQ("", Check(&folder, &passed));
    EXPECT_TRUE(passed);
    EXPECT_EQ((m_root / L"small" / L"Game").wstring(), folder);
    EXPECT_FALSE(fs::exists(m_root / L"small")) << "the checked folder is removed again";
}

TEST_F(InstallFolderTest, DefaultFolderPrefersTheInstallationThenWhereTheProgramRuns) {
    System()->getExeFile = FolderExeFile;
    wchar_t folder[MAX_PATH];

    struct Case {
        const wchar_t * exe;
        std::wstring    expected;
    };
    const std::wstring programFiles = (TestShellFolder(CSIDL_PROGRAM_FILES) / TEST_GAME).wstring();
    const Case cases[] = {
        {L"C:\\Downloads\\Other.exe", L"C:\\Downloads\\"},
        {L"C:\\Downloads\\ruzuvad.exe", L"C:\\Downloads\\"},  // compared exactly
        {L"C:\\Downloads\\RuZuvad.exe", programFiles},
        {L"C:\\Downloads\\RuZuvadFull.exe", programFiles},
    };
    fs::create_directories(TestShellFolder(CSIDL_PROGRAM_FILES));
    for (const Case & test : cases) {
        s_folderExe = test.exe;
        InstallGetDefaultFolder(MAX_PATH, folder);
        EXPECT_EQ(test.expected, folder) << test.exe;
    }
    EXPECT_FALSE(fs::exists(programFiles)) << "the tried folder is removed again";

    // An installation in the registry wins.
    HKEY key = RegKeyCreate(HKEY_CURRENT_USER, TestRegistryFolder().c_str(), KEY_ALL_ACCESS);
    RegValueWriteString(key, L"Path", L"D:\\Games\\Qv\\Game.exe");
    RegKeyClose(key);
    InstallGetDefaultFolder(MAX_PATH, folder);
    EXPECT_STREQ(L"D:\\Games\\Qv\\", folder);

    EXPECT_ASSERT(InstallGetDefaultFolder(0, folder), "chars");
    EXPECT_ASSERT(InstallGetDefaultFolder(MAX_PATH, nullptr), "directory");
    InstallResetStrings();
    EXPECT_ASSERT(InstallGetDefaultFolder(MAX_PATH, folder), "*IInStrGetLocalizedGameName()");
}

TEST_F(InstallFolderTest, DialogReturnsTheTypedFolderOnceItPasses) {
    fs::path typed = m_root / L"Typed" / L"Game";
    std::wstring labels[3];
    MessageBoxSeen refused;
    bool refusedSeen = false;
    wchar_t path[MAX_PATH] = L"C:\\Start";
    {
        DialogWatcher watcher(TEST_TEXTS[INSTR_DIALOG_CAPTION], [&](HWND dialog) {
            labels[0] = ControlText(dialog, 101);
            labels[1] = ControlText(dialog, IDOK);
            labels[2] = ControlText(dialog, 103);
            // An empty field is refused and the dialog stays.
            SetDlgItemTextW(dialog, 103, L"");
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            DialogWatcher box(TEST_TEXTS[INSTR_INVALID_FOLDER], CloseMessageBox(&refused));
            refusedSeen = box.Found();
            SetDlgItemTextW(dialog, 103, typed.c_str());
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        EXPECT_TRUE(InstallFolderDialog(MAX_PATH, path));
        EXPECT_TRUE(watcher.Found());
    }
    EXPECT_EQ(L"&Location", labels[0]);
    EXPECT_EQ(L"OK", labels[1]);
    EXPECT_EQ(L"C:\\Start", labels[2]) << "the field starts with the given folder";
    EXPECT_TRUE(refusedSeen);
    EXPECT_THAT(refused.text, ::testing::StartsWith("Invalid folder name "));
    EXPECT_EQ(typed.wstring(), path);
    EXPECT_FALSE(fs::exists(m_root / L"Typed"));
}

TEST_F(InstallFolderTest, DialogCancelKeepsThePath) {
    wchar_t path[MAX_PATH] = L"C:\\Start";
    DialogWatcher watcher(TEST_TEXTS[INSTR_DIALOG_CAPTION],
                          [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_FALSE(InstallFolderDialog(MAX_PATH, path));
    EXPECT_TRUE(watcher.Found());
    EXPECT_STREQ(L"C:\\Start", path);
}

TEST_F(InstallFolderTest, DialogSelectionWritesTheFolderWithTheGameName) {
    std::wstring desktopField, computerField, driveField;
    wchar_t path[MAX_PATH] = L"C:\\Start";
    DialogWatcher watcher(TEST_TEXTS[INSTR_DIALOG_CAPTION], [&](HWND dialog) {
        HWND tree = GetDlgItem(dialog, 104);
        auto select = [&](HTREEITEM item) {
            SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM) item);
            return ControlText(dialog, 103);
        };
        auto children = [&](HTREEITEM parent) {
            SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM) parent);
            std::vector<HTREEITEM> items;
            for (auto item = (HTREEITEM) SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM) parent); item;
                 item = (HTREEITEM) SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM) item))
                items.push_back(item);
            return items;
        };
        auto text = [&](HTREEITEM item) {
            wchar_t buffer[MAX_PATH] = L"";
            TVITEMW data = {};
            data.mask       = TVIF_TEXT;
            data.hItem      = item;
            data.pszText    = buffer;
            data.cchTextMax = MAX_PATH;
            SendMessageW(tree, TVM_GETITEMW, 0, (LPARAM) &data);
            return std::wstring(buffer);
        };
        auto root = (HTREEITEM) SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
        desktopField = select(root);
        // The computer has no folder of its own: the field goes back to the start.
        for (HTREEITEM item : children(root)) {
            if (select(item) != L"C:\\Start")
                continue;
            computerField = L"C:\\Start";
            for (HTREEITEM drive : children(item))
                if (text(drive).find(L"(C:)") != std::wstring::npos)
                    driveField = select(drive);
            break;
        }
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(InstallFolderDialog(MAX_PATH, path));
    ASSERT_TRUE(watcher.Found());
    wchar_t desktop[MAX_PATH];
    ASSERT_HRESULT_SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop));
    EXPECT_EQ(std::wstring(desktop) + L"\\Qv Test Game", desktopField);
    EXPECT_EQ(L"C:\\Start", computerField);
    EXPECT_EQ(L"C:\\Qv Test Game", driveField);
}
