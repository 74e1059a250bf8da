#include "base/os/win32/install/tests/intest.h"
#include "base/os/win32/osreg.h"

#include <ole2.h>
#include <olectl.h>
#include <shlobj.h>
#include <chrono>
#include <fstream>

namespace {

// Waits up to 20 s for the condition, for work another process does.
template <class F>
bool WaitFor (F condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

fs::path s_runningExe;

void FakeRunningExe (wchar_t dest[], unsigned chars) {
    wcscpy_s(dest, chars, s_runningExe.c_str());
}

// Starts the program for real, keeping what it was asked and a handle of the process.
struct Started {
    std::wstring verb;
    std::wstring file;
    std::wstring directory;
    int          show = -1;
    unsigned     mask = 0;
    HANDLE       process = nullptr;
};
Started s_started;

BOOL RecordingShellExecute (SHELLEXECUTEINFOW * cmd) {
    s_started.verb      = cmd->lpVerb;
    s_started.file      = cmd->lpFile;
    s_started.directory = cmd->lpDirectory ? cmd->lpDirectory : L"";
    s_started.show      = cmd->nShow;
    s_started.mask      = cmd->fMask;
    BOOL result = InShellExecuteEx(cmd);
    if (result && cmd->hProcess)
        DuplicateHandle(GetCurrentProcess(), cmd->hProcess, GetCurrentProcess(), &s_started.process, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
    return result;
}

using InstallActionTest = InstallTest;

} // namespace

TEST_F(InstallActionTest, WriteFileAppliesAndReverts) {
    fs::path file = Fresh(L"Files") / L"data.bin";
    std::ofstream(file) << "an older and longer text";
    InstallWriteFileAction action(0, file.c_str(), "new", 3);
    EXPECT_TRUE(action.Apply());
    EXPECT_EQ("new", TestReadAll(file));
    action.Revert();
    EXPECT_FALSE(fs::exists(file));

    // A file that cannot be created is forgotten: its Revert leaves the name alone.
    fs::path blocked = m_root / L"Files" / L"blocked";
    fs::create_directories(blocked);
    InstallWriteFileAction failing(0, blocked.c_str(), "x", 1);
    EXPECT_FALSE(failing.Apply());
    EXPECT_STREQ(L"", failing.Path());
    failing.Revert();
    EXPECT_TRUE(fs::is_directory(blocked));
}

TEST_F(InstallActionTest, ImageReplacesAFileInUseByMovingItAside) {
    fs::path exe = Fresh(L"Image") / L"Game.exe";
    std::ofstream(exe) << "old image that is longer";
    HANDLE busy = CreateFileW(exe.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, busy);
    InstallImageAction action(0, exe.c_str(), "MZ new", 6);
    EXPECT_TRUE(action.Apply());
    CloseHandle(busy);
    EXPECT_EQ("MZ new", TestReadAll(exe));
    EXPECT_EQ("old image that is longer", TestReadAll(m_root / L"Image" / L"Game.000"));

    action.Revert();
    EXPECT_FALSE(fs::exists(exe));
}

TEST_F(InstallActionTest, FoldersRevertWithTheirEmptiedParents) {
    fs::path deep = m_root / L"a" / L"b" / L"c";
    InstallFolderAction action(0, deep.c_str(), true);
    EXPECT_TRUE(action.Apply());
    EXPECT_TRUE(fs::is_directory(deep));
    action.Revert();
    EXPECT_FALSE(fs::exists(m_root / L"a"));
    EXPECT_TRUE(fs::exists(m_root)) << "a folder that still holds a file stays";

    InstallFolderAction shared(0, deep.c_str(), false);
    EXPECT_TRUE(shared.Apply());
    shared.Revert();
    EXPECT_TRUE(fs::is_directory(deep));
}

TEST_F(InstallActionTest, DeleteFilesRemovesOnlyTheMatches) {
    fs::path dir = Fresh(L"Logs");
    for (const wchar_t * name : {L"one.log", L"two.log", L"keep.txt"})
        std::ofstream(dir / name) << "x";
    InstallDeleteFilesAction action(0, (dir / L"*.log").c_str());
    EXPECT_TRUE(action.Apply());
    EXPECT_TRUE(fs::exists(dir / L"one.log")) << "applying deletes nothing";
    action.Revert();
    EXPECT_FALSE(fs::exists(dir / L"one.log"));
    EXPECT_FALSE(fs::exists(dir / L"two.log"));
    EXPECT_TRUE(fs::exists(dir / L"keep.txt"));
}

TEST_F(InstallActionTest, RegistryActionsWriteAndRemoveTheirValues) {
    std::wstring key = TestRegistryFolder();
    InstallRegistryAction text(INSTALL_ACTION_USER, HKEY_CURRENT_USER, key.c_str(), L"Path", L"C:\\x.exe");
    InstallRegistryAction number(INSTALL_ACTION_USER, HKEY_CURRENT_USER, key.c_str(), L"Territory", 5u);
    EXPECT_TRUE(text.Apply());
    EXPECT_TRUE(number.Apply());
    EXPECT_EQ(L"C:\\x.exe", TestReadString(HKEY_CURRENT_USER, key, L"Path"));
    EXPECT_EQ(5, InstallRegGetTerritory());

    number.Revert();
    EXPECT_EQ(-1, InstallRegGetTerritory());
    text.Revert();
    EXPECT_FALSE(TestKeyExists(HKEY_CURRENT_USER, key));

    System()->createKey = TestDenyMachineKey;
    InstallRegistryAction denied(INSTALL_ACTION_MACHINE, HKEY_LOCAL_MACHINE, key.c_str(), L"Path", L"x");
    EXPECT_FALSE(denied.Apply());
}

TEST_F(InstallActionTest, ShortcutsAreWrittenAndRemoved) {
    fs::path dir = Fresh(L"Links");
    InstallShortcutAction link(INSTALL_ACTION_NOTIFY, dir.c_str(), L"Game", L"C:\\Game\\Game.exe", L"-mce");
    InstallShortcutAction url(0, dir.c_str(), L"Site", "http://www.example.com/");
    EXPECT_EQ((dir / L"Game.lnk").wstring(), link.Path());
    EXPECT_EQ((dir / L"Site.url").wstring(), url.Path());
    EXPECT_TRUE(link.Apply());
    EXPECT_TRUE(url.Apply());
    EXPECT_THAT(TestReadAll(dir / L"Site.url"), ::testing::HasSubstr("URL=http://www.example.com/"));

    // The link names its target: the shell reads it back.
    CoInitialize(nullptr);
    IShellLinkA * reader = nullptr;
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void **) &reader));
    IPersistFile * file = nullptr;
    ASSERT_HRESULT_SUCCEEDED(reader->QueryInterface(IID_IPersistFile, (void **) &file));
    ASSERT_HRESULT_SUCCEEDED(file->Load((dir / L"Game.lnk").c_str(), STGM_READ));
    char text[MAX_PATH] = "";
    reader->GetArguments(text, MAX_PATH);
    EXPECT_STREQ("-mce", text);
    reader->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
    EXPECT_STREQ("C:\\Game\\Game.exe", text);
    file->Release();
    reader->Release();
    CoUninitialize();

    link.Revert();
    url.Revert();
    EXPECT_FALSE(fs::exists(dir / L"Game.lnk"));
    EXPECT_FALSE(fs::exists(dir / L"Site.url"));

    // No folder to write into: the shortcut fails and forgets its path.
    InstallShortcutAction missing(0, (dir / L"missing").c_str(), L"Game", L"C:\\Game.exe", nullptr);
    EXPECT_FALSE(missing.Apply());
    EXPECT_STREQ(L"", missing.Path());
}

TEST_F(InstallActionTest, GameExplorerEntryAppliesAsNothingAndRevertsHarmlessly) {
    InstallGameExplorerAction action(INSTALL_ACTION_MACHINE, TEST_GUID, L"C:\\Game\\Game.exe");
    EXPECT_TRUE(action.Apply());
    action.Revert();  // the game was never registered: the system's answer is an error, nothing more
    EXPECT_EQ(INSTALL_KIND_GAME_EXPLORER, action.Kind());
}

TEST_F(InstallActionTest, BatchTextEscapesWhatCmdWouldExpand) {
    char text[1024];
    InstallFormatUninstallBatch(text, sizeof(text), L"C:\\G\\Game.exe", L"C:\\G\\", L"C:\\T\\_uninqv$.bat");
    EXPECT_STREQ(":l\r\ndel \"C:\\G\\Game.exe\"\r\nif exist \"C:\\G\\Game.exe\" goto l\r\nrmdir \"C:\\G\\\"\r\n"
                 "del \"C:\\T\\_uninqv$.bat\"\r\n",
                 text);
    InstallFormatUninstallBatch(text, sizeof(text), L"C:\\100%\\G.exe", L"C:\\100%\\", L"C:\\T\\b.bat");
    EXPECT_THAT(text, ::testing::HasSubstr("del \"C:\\100%%\\G.exe\""));
}

TEST_F(InstallActionTest, RunningExecutableIsLeftToAHiddenBatch) {
    fs::path dir = Fresh(L"Running");
    s_runningExe = dir / L"Game.exe";
    std::ofstream(s_runningExe) << "running";
    HANDLE running = CreateFileW(s_runningExe.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                 nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, running);
    System()->getExeFile   = FakeRunningExe;
    System()->shellExecute = RecordingShellExecute;
    s_started = Started();

    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    fs::path batch = fs::path(temp) / L"_uninqv$.bat";
    std::ofstream(batch) << "planted";  // never run: the script is made anew

    InstallImageAction action(0, s_runningExe.c_str(), nullptr, 0);
    action.Revert();
    std::string expected = ":l\r\ndel \"" + s_runningExe.string() + "\"\r\nif exist \"" + s_runningExe.string() +
                           "\" goto l\r\nrmdir \"" + dir.string() + "\\\"\r\ndel \"" + batch.string() + "\"\r\n";
    EXPECT_EQ(expected, TestReadAll(batch));
    EXPECT_EQ(L"open", s_started.verb);
    EXPECT_EQ(batch.wstring(), s_started.file);
    EXPECT_EQ(fs::path(temp), fs::path(s_started.directory));
    EXPECT_EQ(SW_HIDE, s_started.show);
    EXPECT_EQ((unsigned) (SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_UNICODE | SEE_MASK_NO_CONSOLE),
              s_started.mask);
    ASSERT_TRUE(s_started.process);
    EXPECT_EQ((DWORD) IDLE_PRIORITY_CLASS, GetPriorityClass(s_started.process));

    // Once the program has let go, the script removes it, its folder and itself.
    CloseHandle(running);
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(dir); }));
    EXPECT_TRUE(WaitFor([&] { return WaitForSingleObject(s_started.process, 0) == WAIT_OBJECT_0; }));
    EXPECT_FALSE(fs::exists(batch));
    CloseHandle(s_started.process);
}

TEST_F(InstallActionTest, ShellExecuteChecksItsArguments) {
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask  = SEE_MASK_UNICODE;
    EXPECT_ASSERT(InShellExecuteEx(&info), "cmd->lpVerb");
    info.lpVerb = L"open";
    info.fMask  = 0;
    EXPECT_ASSERT(InShellExecuteEx(&info), "cmd->fMask & SEE_MASK_UNICODE");
}

TEST_F(InstallActionTest, ThumbnailIsAJpegTheSystemDecodes) {
    unsigned bytes = 0;
    const uint8_t * data = InstallGetThumbnail(&bytes);
    ASSERT_GT(bytes, 4u);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    memcpy(GlobalLock(memory), data, bytes);
    GlobalUnlock(memory);
    IStream * stream = nullptr;
    ASSERT_HRESULT_SUCCEEDED(CreateStreamOnHGlobal(memory, TRUE, &stream));
    IPicture * picture = nullptr;
    ASSERT_HRESULT_SUCCEEDED(OleLoadPicture(stream, (LONG) bytes, FALSE, IID_IPicture, (void **) &picture));
    short type = 0;
    picture->get_Type(&type);
    EXPECT_EQ(PICTYPE_BITMAP, type);
    OLE_XSIZE_HIMETRIC width = 0;
    picture->get_Width(&width);
    EXPECT_GT(width, 0);
    picture->Release();
    stream->Release();
}
