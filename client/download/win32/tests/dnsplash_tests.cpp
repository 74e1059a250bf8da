#include "net/filecli/tests/fctestenv.h"
#include "testing/win32/qvtestwindow.h"

#include "base/os/install.h"
#include "base/os/ospatch.h"
#include "base/rtl/exe/exefile.h"
#include "base/rtl/path.h"
#include "base/rtl/time.h"
#include "base/rtl/prop.h"
#include "client/const/constmanifest.h"
#include "client/const/consttext.h"
#include "base/services/codesign.h"
#include "client/download/download.h"
#include "client/download/win32/dnlocal.h"
#include "client/download/win32/dnmgrlocal.h"
#include "client/download/win32/dnsplash.h"
#include "net/filecli/fcsrvlocal.h"
#include "net/filecli/fctasklocal.h"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct DnSplashRecord {
    std::vector<unsigned> taskPriorities;  // of the tasks seen between passes
    unsigned              runs      = 0;       // handed to the self-update
    bool                  failureShown = false;
    std::string           failureText;
};
DnSplashRecord    s_rec;
std::atomic<bool> s_taskSeen;

unsigned NoAddress (const char[], uint32_t[], unsigned) {
    return 0;
}

// Between passes of the flow: the server's ticks, and what the flow asked for.
void PassSleep (unsigned) {
    FcSrvOnTimer(nullptr);
    {
        CLockGuard guard(s_fcTask.lock);
        for (FileCliTask * task = s_fcTask.tasks.Head(); task; task = s_fcTask.tasks.Next(task)) {
            s_rec.taskPriorities.push_back(task->priority);
            s_taskSeen = true;
        }
    }
    DnSplash * splash = DnSplashGet();
    if (splash && splash->m_page == 2 && !s_rec.failureShown) {
        s_rec.failureShown = true;
        for (CAlertControl * control : splash->Controls())
            if (dynamic_cast<DnCtlLabel *>(control) && control->m_rect.top == 184)
                s_rec.failureText = control->Text();
        HWND window = TestFindOwnDialog();
        PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(440, 320));
        PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(440, 320));
    }
    Sleep(1);
}

// Counts the hand-overs; with a real one, the self-update writes and starts
// what it was given.
bool s_realRun = false;
void RecordRun (const void * data, unsigned bytes, const wchar_t target[], bool imageFlag) {
    ++s_rec.runs;
    if (s_realRun)
        OsPatchWriteAndRun(data, bytes, target, imageFlag);
}

std::vector<uint8_t> ReadFileBytes (const fs::path & path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DnSplashTest : public FcTaskTest {
protected:
    void SetUp () override {
        FcTaskTest::SetUp();
        CloseArchive();
        s_rec    = {};
        m_saved  = DnGetHooks();
        m_folder = fs::path(TestDataDir()) / "dnsplash";
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_folderText = m_folder.wstring();
        DnHooks & hooks        = DnGetHooks();
        hooks.archivePath      = m_path.c_str();
        hooks.installFolder    = m_folderText.c_str();
        hooks.sleep            = PassSleep;
        hooks.patchWriteAndRun = RecordRun;
        hooks.checkAdmin       = [] { return true; };
        hooks.now              = TimeGetOsMs;  // the test's context has no clock of its own
        PropContextSet(nullptr);
        ASSERT_TRUE(DownloadArchiveOpen(true));
        PropContextSet(m_context);
        m_archive = DnGetArchive();
        DownloadSetEnabled(true);
    }
    void TearDown () override {
        // The writability probe beside the test program.
        wchar_t exe[MAX_PATH];
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::error_code ignored;
        fs::remove(fs::path(exe).replace_extension(".tmp"), ignored);
        DownloadCloseSplash();
        Stop();
        DnApiShutdown();
        ExeArchiveWaitSaved(ExeFileBaseGetArchive(ArchiveGetInterface(m_archive)));
        m_archive = nullptr;
        PropContextSet(nullptr);
        DownloadArchiveRelease();
        PropContextSet(m_context);
        DnGetHooks() = m_saved;
        FcTaskTest::TearDown();
    }
    // The peer serves the start-up files only once the flow showed its task.
    void HoldFilesUntilTaskSeen () {
        s_taskSeen = false;
        m_peer.OnRecord([] (CFileSrvTestPeer &, const CFileSrvTestPeer::Record & record) {
            if (record.type == FILECLI_MSG_REQUEST && record.Word(0) != FCTEST_TABLE_ID)
                Wait([] { return s_taskSeen.load(); }, 5000);
            return true;
        });
    }
    void ServeExe (uint32_t exeId) {
        CFileSrvTestPeer::HelloWords hello;
        hello.exeFileId      = exeId;
        hello.depTableFileId = FCTEST_TABLE_ID;
        m_peer.SetHello(hello);
        // Two start-up files and one that only the whole table names.
        m_peer.SetDependencyTable(FCTEST_TABLE_ID,
                                  { { 0x5101, 0x10000 }, { 0x5102, 0x10001 }, { 0x5103, 0x2500 } });
        m_peer.AddFile(0x5101, FcTestPattern(3000, 1));
        m_peer.AddFile(0x5102, FcTestPattern(2000, 2));
        m_peer.AddFile(0x5103, FcTestPattern(1000, 3));
    }

    DnHooks      m_saved;
    fs::path     m_folder;
    std::wstring m_folderText;
};

TEST_F(DnSplashTest, TheBuildsOwnExecutableGoesStraightToStartUpManifest) {
    ServeExe(ConstGetBuildId());
    HoldFilesUntilTaskSeen();
    Start();
    EXPECT_TRUE(DnSplashRun(false, false, false, false));
    ASSERT_FALSE(s_rec.taskPriorities.empty());
    EXPECT_EQ(2u, s_rec.taskPriorities.front());
    EXPECT_TRUE(Exists(0x5101));
    EXPECT_TRUE(Exists(0x5102));
    EXPECT_FALSE(Exists(0x5103));
    EXPECT_EQ(0u, s_rec.runs);
    // The splash stays until the game's frame exists.
    ASSERT_TRUE(DnSplashGet());
    DownloadCloseSplash();
    EXPECT_FALSE(DnSplashGet());
}

TEST_F(DnSplashTest, ImageModeFetchesTheWholeTableAndEnds) {
    ServeExe(ConstGetBuildId());
    HoldFilesUntilTaskSeen();
    Start();
    EXPECT_FALSE(DnSplashRun(false, true, false, false));
    ASSERT_FALSE(s_rec.taskPriorities.empty());
    EXPECT_EQ(2u, s_rec.taskPriorities.front());
    EXPECT_TRUE(Exists(0x5103));  // only the whole table names it
}

TEST_F(DnSplashTest, ANewExecutableThatFailsTheSignatureCheckIsNeverRun) {
    ServeExe(FCTEST_PROGRAM_ID);
    m_peer.AddFile(FCTEST_PROGRAM_ID, FcTestPattern(4000, 9));
    Start();
    EXPECT_FALSE(DnSplashRun(false, false, false, false));
    EXPECT_EQ(FcTestPattern(4000, 9), Stream(FCTEST_PROGRAM_ID));
    EXPECT_EQ(0u, s_rec.runs);
    EXPECT_FALSE(Exists(0x5101));  // no start-up data after an update
    EXPECT_FALSE(fs::exists(m_folder / "Qv.tmp"));
}

TEST_F(DnSplashTest, ASignedNewExecutableIsWrittenBesideTheTargetAndStarted) {
    wchar_t dir[MAX_PATH];
    PathGetProgramDir(dir, MAX_PATH);
    std::vector<uint8_t> signedChild = ReadFileBytes(fs::path(dir) / "dnchild.signed");
    ASSERT_GT(signedChild.size(), CODESIGN_TRAILER_BYTES);
    ServeExe(FCTEST_PROGRAM_ID);
    m_peer.AddFile(FCTEST_PROGRAM_ID, signedChild);
    // The installed executable that the update replaces.
    std::ofstream(m_folder / "Qv.exe", std::ios::binary) << "old";
    Start();
    s_realRun = true;
    bool result = DnSplashRun(false, false, false, false);
    s_realRun = false;
    EXPECT_FALSE(result);  // this process would end now
    EXPECT_EQ(1u, s_rec.runs);
    EXPECT_FALSE(Exists(0x5101));  // no start-up data after an update
    // The program ran from its temporary name in the throw-away folder.
    EXPECT_TRUE(Wait([&] { return fs::exists(m_folder / "Qv.ran"); }));
    EXPECT_EQ(signedChild, ReadFileBytes(m_folder / "Qv.tmp"));
}

// The splash's clock for the next test: each pass of the flow is 100 ms.
unsigned               s_splashNow;
std::vector<std::string> s_statuses;  // the status line's texts, each change once
CFileSrvTestPeer *     s_helloPeer;   // says hello once the error text shows

void StatusPassSleep (unsigned ms) {
    PassSleep(ms);
    s_splashNow += 100;
    DnSplash * splash = DnSplashGet();
    if (!splash)
        return;
    for (CAlertControl * control : splash->Controls()) {
        if (control->m_id != DN_SPLASH_STATUS || !dynamic_cast<DnCtlLabel *>(control))
            continue;
        if (s_statuses.empty() || s_statuses.back() != control->Text())
            s_statuses.push_back(control->Text());
        // After a minute the hello goes out all the same: the flow ends and
        // the test tells what the status line showed.
        if (s_helloPeer && (s_statuses.back() == ConstTextEmbGetString(21) || s_splashNow > 60000)) {
            s_helloPeer->SendHello();
            s_helloPeer = nullptr;
        }
    }
}

TEST_F(DnSplashTest, WhileNoServerAnswersTheStatusShowsTheErrorText) {
    ServeExe(ConstGetBuildId());
    m_peer.SetAnswerHello(false);
    s_splashNow  = 1000;
    s_statuses   = {};
    s_helloPeer  = &m_peer;
    DnGetHooks().now   = [] { return s_splashNow; };
    DnGetHooks().sleep = StatusPassSleep;
    Start();
    EXPECT_TRUE(DnSplashRun(false, false, false, false));
    ASSERT_GE(s_statuses.size(), 3u);
    EXPECT_EQ(ConstTextEmbGetString(14), s_statuses[0]);
    EXPECT_EQ(ConstTextEmbGetString(21), s_statuses[1]) << "no answer for 10 s";
    EXPECT_NE(ConstTextEmbGetString(21), s_statuses.back()) << "the progress once the server answered";
    EXPECT_FALSE(s_helloPeer);
    EXPECT_TRUE(Exists(0x5101));
}

TEST_F(DnSplashTest, NoReachableServerShowsTheFailurePageUntilOk) {
    ServeExe(ConstGetBuildId());
    IoLookupSetTestHook(NoAddress);
    Start();
    EXPECT_FALSE(DnSplashRun(false, false, false, false));
    EXPECT_TRUE(s_rec.failureShown);
    EXPECT_EQ(std::string(ConstTextEmbGetString(8)), s_rec.failureText);
    EXPECT_FALSE(DnSplashGet());
}

// The reconnection delay of a dropped server is not waited out.
void AgingPassSleep (unsigned ms) {
    FcSrvEndReconnectDelays();
    PassSleep(ms);
}

TEST_F(DnSplashTest, AStartUpFileBadOnEveryCopyShowsTheFailureAndTheGameGoesOn) {
    ServeExe(ConstGetBuildId());
    // A server map where a file belongs: it never expands.
    std::vector<uint8_t> serverMap = { 'f', 'f', 'm', 'k', 1 };
    std::vector<uint8_t> rest      = FcTestPattern(40, 1);
    serverMap.insert(serverMap.end(), rest.begin(), rest.end());
    m_peer.AddFile(0x5102, serverMap);
    DnGetHooks().sleep = AgingPassSleep;
    Start();
    EXPECT_TRUE(DnSplashRun(false, false, false, false));
    EXPECT_TRUE(s_rec.failureShown);
    EXPECT_EQ(std::string(ConstTextEmbGetString(TEXTEMB_DOWNLOAD_FAILED)), s_rec.failureText);
    EXPECT_FALSE(DnSplashGet());
    EXPECT_TRUE(Exists(0x5101));
    EXPECT_FALSE(Exists(0x5102));
    unsigned requested = 0;
    for (uint32_t id : RequestedIds())
        requested += id == 0x5102;
    EXPECT_EQ(FILECLI_FILE_ATTEMPTS, requested);
    FileCliProgress progress;
    EXPECT_NE(FILECLI_STATE_FILE_FAILURE, FileCliGetProgress(&progress)) << "the start-up task was let go";
}

// The install splash on a clock of the test's own: what each pass showed.
struct DnInstallRecord {
    std::vector<unsigned> pages;             // each page state once, in order
    uint32_t              shimmer = 0;       // the last shimmer position
    bool                  barFull = false;   // the bar full beside the shimmer
    unsigned              turnedOn = 0;      // clock when the test last turned flushing on
    int                   firstOff = -1;     // ms until the tracker first turned it off
    std::vector<std::pair<unsigned, bool>> flushes;  // {ms since, auto-flush} after that
    unsigned              applied = 0;
};
DnInstallRecord       s_install;
std::atomic<unsigned> s_clock;
std::atomic<bool>     s_flushChecked;
constexpr unsigned    DN_INSTALL_TEST_STEP_MS  = 20;
constexpr unsigned    DN_INSTALL_TEST_FLUSH_MS = 5000;

// Something turns the archive's flushing on while the downloading page
// shows: the tracker turns it off again at its next five-second tick; turned
// on right after a tick, it stays on for five seconds.
void InstallWatchFlush () {
    ExeArchive * archive = ExeFileBaseGetArchive(ArchiveGetInterface(DnGetArchive()));
    const bool   on      = ExeArchiveGetAutoFlush(archive);
    const unsigned since = s_clock - s_install.turnedOn;
    if (!s_install.turnedOn) {
        s_install.turnedOn = s_clock;
        DownloadArchiveSetAutoFlush(true);
    } else if (s_install.firstOff < 0) {
        if (!on) {
            s_install.firstOff = (int) since;
            s_install.turnedOn = s_clock;
            DownloadArchiveSetAutoFlush(true);
        }
    } else {
        s_install.flushes.push_back({ since, on });
        s_flushChecked = since >= DN_INSTALL_TEST_FLUSH_MS + 4 * DN_INSTALL_TEST_STEP_MS;
    }
}

void InstallPassSleep (unsigned ms) {
    PassSleep(ms);
    s_clock += DN_INSTALL_TEST_STEP_MS;
    DnSplash * splash = DnSplashGet();
    if (!splash)
        return;
    if (s_install.pages.empty() || s_install.pages.back() != splash->m_page)
        s_install.pages.push_back(splash->m_page);
    DnCtl * shimmer = nullptr;
    DnCtl * bar     = nullptr;
    for (CAlertControl * control : splash->Controls()) {
        if (dynamic_cast<DnCtlShimmer *>(control))
            shimmer = static_cast<DnCtl *>(control);
        if (dynamic_cast<DnCtlBar *>(control))
            bar = static_cast<DnCtl *>(control);
    }
    if (shimmer && bar) {
        s_install.shimmer = shimmer->Value();
        s_install.barFull = bar->Value() == DN_BAR_FULL;
    }
    if (splash->m_page == 4 && !s_flushChecked)
        InstallWatchFlush();
}

bool RecordApply (const void *, unsigned, const wchar_t[], bool) {
    ++s_install.applied;
    return true;
}

// The flow of a program that installs itself: connecting with the creeping
// bar and, once connected, the shimmer over the corner picture; the folder
// choice; downloading, during which the archive's flushing is turned off
// again every five seconds; then the signed executable is handed to the
// installer.
TEST_F(DnSplashTest, TheInstallSplashConnectsAsksForTheFolderAndDownloads) {
    wchar_t registered[MAX_PATH];
    InstallRegGetPath(MAX_PATH, registered);
    ASSERT_FALSE(registered[0]) << "no install registered on this machine";
    wchar_t dir[MAX_PATH];
    PathGetProgramDir(dir, MAX_PATH);
    const std::vector<uint8_t> signedChild = ReadFileBytes(fs::path(dir) / "dnchild.signed");
    ASSERT_GT(signedChild.size(), CODESIGN_TRAILER_BYTES);
    ServeExe(FCTEST_PROGRAM_ID);
    m_peer.AddFile(FCTEST_PROGRAM_ID, signedChild);
    // The executable arrives once the flushing was watched.
    s_flushChecked = false;
    m_peer.OnRecord([] (CFileSrvTestPeer &, const CFileSrvTestPeer::Record & record) {
        if (record.type == FILECLI_MSG_REQUEST && record.Word(0) == FCTEST_PROGRAM_ID)
            Wait([] { return s_flushChecked.load(); }, 60000);
        return true;
    });
    s_install = {};
    s_clock   = 1000;
    DnHooks & hooks  = DnGetHooks();
    hooks.now        = [] { return s_clock.load(); };
    hooks.sleep      = InstallPassSleep;
    hooks.patchApply = RecordApply;
    hooks.waiting    = [] (DnDialog *, unsigned what, unsigned) {
        EXPECT_EQ(DN_WAIT_INSTALL_FOLDER, what);
        HWND window = TestFindOwnDialog();
        PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(456, 270));
        PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(456, 270));
    };
    Start();
    EXPECT_FALSE(DnSplashRun(true, false, false, false)) << "the installed program starts instead";
    EXPECT_EQ(1u, s_install.applied);
    EXPECT_EQ((std::vector<unsigned>{ 1, 2, 3, 4 }), s_install.pages) << "connecting, folder, accepted, downloading";
    EXPECT_GT(s_install.shimmer, 0u) << "the shimmer moved";
    EXPECT_TRUE(s_install.barFull);
    EXPECT_GE(s_install.firstOff, 0) << "flushing turned off again";
    EXPECT_LE(s_install.firstOff, (int) DN_INSTALL_TEST_FLUSH_MS);
    ASSERT_FALSE(s_install.flushes.empty());
    for (const auto & [since, on] : s_install.flushes)
        EXPECT_EQ(since < DN_INSTALL_TEST_FLUSH_MS, on) << since << " ms after flushing was turned on";
}

} // namespace

namespace {

//============================================================================
// Updater chooser
//============================================================================
struct DnUpdaterCase {
    int                      clickY;  // 0: close the window
    std::vector<std::string> texts;   // of the labels and options, in order
    std::vector<uint32_t>    colours;
};
DnUpdaterCase s_updater;

void UpdaterWaiting (DnDialog * dialog, unsigned what, unsigned) {
    EXPECT_EQ(DN_WAIT_UPDATER, what);
    for (CAlertControl * control : dialog->Controls())
        if (dynamic_cast<DnCtlLabel *>(control) || dynamic_cast<DnCtlOption *>(control)) {
            s_updater.texts.push_back(control->Text());
            s_updater.colours.push_back(static_cast<DnCtl *>(control)->m_words[0]);
        }
    HWND window = TestFindOwnDialog();
    if (!s_updater.clickY) {
        PostMessageA(window, WM_CLOSE, 0, 0);
        return;
    }
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, s_updater.clickY));
    PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(200, s_updater.clickY));
}

class DnUpdaterTest : public ::testing::Test {
protected:
    void SetUp () override {
        m_saved               = DnGetHooks();
        DnGetHooks().waiting  = UpdaterWaiting;
        s_updater             = {};
    }
    void TearDown () override { DnGetHooks() = m_saved; }
    DnHooks m_saved;
};

std::string Emb (unsigned index) {
    return ConstTextEmbGetString(index);
}

TEST_F(DnUpdaterTest, OptionsGiveTheirChoiceAndClosingGivesThree) {
    const struct {
        int      y;
        unsigned result;
    } cases[] = { { 276, DOWNLOAD_UPDATER_RUN }, { 300, DOWNLOAD_UPDATER_REINSTALL },
                  { 324, DOWNLOAD_UPDATER_UNINSTALL }, { 0, DOWNLOAD_UPDATER_CLOSED } };
    for (const auto & test : cases) {
        s_updater        = {};
        s_updater.clickY = test.y;
        EXPECT_EQ(test.result, DownloadRunUpdater(L"C:\\Games\\Qv.exe", false, false)) << test.y;
    }
    EXPECT_EQ((std::vector<std::string>{ Emb(0), "C:\\Games\\Qv.exe", Emb(1), Emb(3), Emb(4), Emb(5) }),
              s_updater.texts);
}

TEST_F(DnUpdaterTest, WithoutRunOnlyTheQuestionAndForACafeThePatchInRed) {
    s_updater.clickY = 300;
    EXPECT_EQ(DOWNLOAD_UPDATER_REINSTALL, DownloadRunUpdater(L"C:\\Q", true, false));
    EXPECT_EQ((std::vector<std::string>{ Emb(0), "C:\\Q", Emb(1), Emb(4), Emb(5) }), s_updater.texts);
    // The option line holds no option: a click there chooses nothing.
    s_updater        = {};
    s_updater.clickY = 276;
    DnGetHooks().waiting = [] (DnDialog * dialog, unsigned what, unsigned value) {
        UpdaterWaiting(dialog, what, value);
        PostMessageA(TestFindOwnDialog(), WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(DOWNLOAD_UPDATER_CLOSED, DownloadRunUpdater(L"C:\\Q", true, false));

    s_updater            = {};
    s_updater.clickY     = 276;
    DnGetHooks().waiting = UpdaterWaiting;
    EXPECT_EQ(DOWNLOAD_UPDATER_RUN, DownloadRunUpdater(L"C:\\Q", false, true));
    ASSERT_EQ(6u, s_updater.texts.size());
    EXPECT_EQ(Emb(2), s_updater.texts[2]);
    EXPECT_EQ(0xFFCF0000u, s_updater.colours[2]);
    EXPECT_EQ(Emb(6), s_updater.texts[3]);
}

} // namespace
