// The whole run in this process, as main runs it: start-up on this thread,
// the application context on an I/O worker, the quit, shut-down. The file
// client talks to the loopback file-server peer, the network client to the
// loopback authentication peer.

#include "client/main/win32/tests/maintest.h"
#include "net/filecli/tests/fctestenv.h"

#include "base/os/exeaddr.h"
#include "base/os/exeio.h"
#include "base/os/win32/install/inlocal.h"
#include "base/rtl/prop.h"
#include "base/services/profile.h"
#include "client/const/constmanifest.h"
#include "client/download/win32/dnlocal.h"
#include "client/net/cli/gcauth.h"
#include "client/net/cli/gcconn.h"
#include "client/param/param.h"
#include "client/pref/pref_local.h"
#include "engine/event/evtlocal.h"
#include "engine/model/model.h"
#include "net/filecli/fcsrvlocal.h"
#include "net/msg/tests/msgtestservers.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <thread>

namespace {

class MainRun : public FcTaskTest {
protected:
    void SetUp () override {
        FcTaskTest::SetUp();
        // The settings profile that start-up's archive hands the file client.
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, 1);
        HProfile profile = ProfileCreate();
        ProfileSetUnsigned(profile, L"File", L"ClientPort", m_peer.Port(), 0);
        ProfileSave(profile, path);
        HandleClose(profile);

        CFileSrvTestPeer::HelloWords hello;
        hello.exeFileId      = ConstGetBuildId();
        hello.depTableFileId = FCTEST_TABLE_ID;
        m_peer.SetHello(hello);
        m_peer.SetDependencyTable(FCTEST_TABLE_ID, { { 0x5101, 0x10000 }, { 0x5102, 0x10001 } });
        m_peer.AddFile(0x5101, FcTestPattern(3000, 1));
        m_peer.AddFile(0x5102, FcTestPattern(2000, 2));

        // Start-up parses the command line only once: the options set here stay.
        ParamParse();
        GcAuthRegister();
        m_auth = std::make_unique<CMsgTestAuthServer>();
        GcAuthUnregister();
        ASSERT_TRUE(m_auth->Start());
        m_authText = L"127.0.0.1:" + std::to_wstring(m_auth->Peer().Port());
        ParamSetString(PARAM_STRING_AUTHSRV, m_authText.c_str());

        m_savedDn          = DnGetHooks();
        DnHooks & hooks    = DnGetHooks();
        hooks.archivePath  = m_path.c_str();
        hooks.patchStartup = [] { return 1; };
        hooks.singleInstance = [] (const wchar_t[], bool * timedOut) {
            *timedOut = false;
            return false;
        };
        hooks.checkAdmin = [] { return true; };
        // The splash waits here: the file server's ticks run with it.
        hooks.sleep = [] (unsigned) {
            FcSrvOnTimer(nullptr);
            Sleep(1);
        };
        hooks.patchWriteAndRun = [] (const void *, unsigned, const wchar_t[], bool) {
            ADD_FAILURE() << "no update was due";
        };

        Again();
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
        memset(&PrefStateGet(), 0, sizeof(PrefState));
        PrefOverridesClear();
        m_recording = (std::filesystem::path(TestDataDir()) / "mainrun.rec").wstring();
        std::filesystem::remove(m_recording);
        // Start-up opens the archive itself. The fixture's interactive
        // context would count as an event context and keep the run alive:
        // the main thread has none. Its end starts a quit, which is undone.
        CloseArchive();
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        m_context = nullptr;
        EvtSchedulerReset();
        ExeQuitSignal();
        ExeQuitWait();
    }
    void TearDown () override {
        for (unsigned id : { PARAM_STRING_AUTHSRV, PARAM_STRING_RECORD_FILE, PARAM_STRING_PLAYBACK_FILE,
                             PARAM_STRING_PASSWORD, PARAM_STRING_EMAIL })
            ParamSetString(id, L"");
        ParamSetFlag(PARAM_FLAG_FQDN, 0);
        MainTestRestoreHooks();
        MainResetState();
        InstallResetStrings();  // the run handed them over; a later test may again
        DnGetHooks() = m_savedDn;
        // What the fixture's own tear-down leaves to do: start-up closed the
        // archive and its context is gone.
        IoLookupSetTestHook(nullptr);
        EvtSchedulerReset();
    }

    // main's run on this thread; false when the run did not end.
    bool RunMain () {
        MainStart();
        auto waiter = std::async(std::launch::async, [] { ExeQuitWait(); });
        bool ended  = waiter.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        if (!ended)
            ExeQuitSignal();
        waiter.wait();
        if (ended)
            MainStop();
        return ended;
    }
    // A fresh run of the program in this process. This copy is the installed
    // one: no updater, no installing.
    void Again () {
        // The network start-up of a run before set it.
        ParamSetFlag(PARAM_FLAG_FQDN, 0);
        MainResetState();
        MainTestInstallHooks(true);
        MainTestHookState().installedPath = L"C:\\Quenmark\\Qv.exe";
        MainTestHookState().exePath       = MainTestHookState().installedPath;
        InstallResetStrings();
    }
    // The whole run's calls: start-up, the quit, shut-down.
    Calls RunCalls () {
        Calls calls = MainTestCreateCalls(true, m_peer.Port());
        for (const std::string & call : MainTestShutdownCalls())
            calls.push_back(call);
        calls.push_back("DownloadShutdown()");
        return calls;
    }
    static Calls Without (const Calls & calls, const char prefix[]) {
        Calls kept;
        for (const std::string & call : calls)
            if (call.rfind(prefix, 0))
                kept.push_back(call);
        return kept;
    }

    std::unique_ptr<CMsgTestAuthServer> m_auth;
    std::wstring                        m_authText;
    std::wstring                        m_recording;
    DnHooks                             m_savedDn;
};

bool Contains (const std::vector<uint8_t> & bytes, const std::wstring & text) {
    std::vector<uint8_t> pattern;
    for (wchar_t unit : text) {
        pattern.push_back((uint8_t) unit);
        pattern.push_back((uint8_t) (unit >> 8));
    }
    return std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()) != bytes.end();
}

} // namespace

TEST_F(MainRun, StartUpBringsTheApplicationUpAndTheQuitTakesItDownInOrder) {
    ParamSetString(PARAM_STRING_RECORD_FILE, m_recording.c_str());
    ParamSetString(PARAM_STRING_EMAIL, L"runner@example.test");
    ParamSetString(PARAM_STRING_PASSWORD, L"hunter2-secret");

    // What the player would do once the game shows and the network client
    // has reached the authentication server: quit.
    bool reachedAuth = false;
    std::thread quitter([&] {
        for (unsigned i = 0; i < 60000 && !MainTestSplashClosed(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        reachedAuth = m_auth->Peer().WaitForMessages(1);
        EventQuit();
    });
    bool ended = RunMain();
    quitter.join();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(reachedAuth);
    EXPECT_EQ(Without(MainTestCalls(), "UiSetFrameRateLimit("), RunCalls());
    EXPECT_FALSE(*MainLogReaderSlot());

    // The option was wiped once the record took it, every unit of it.
    const wchar_t * option = ParamGetString(PARAM_STRING_PASSWORD);
    EXPECT_TRUE(std::all_of(option, option + PARAM_STRING_CHARS, [] (wchar_t unit) { return unit == 0; }));

    // The recording holds the start-up record, but never the password.
    std::ifstream        in(std::filesystem::path(m_recording), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(Contains(bytes, L"runner@example.test"));
    EXPECT_FALSE(Contains(bytes, L"hunter2-secret"));
}

// A playback run lives as long as its recording: the context's end at the
// recording's end releases main, not the start-up.
TEST_F(MainRun, APlaybackRunEndsWhenItsRecordingIsUsedUp) {
    ParamSetString(PARAM_STRING_RECORD_FILE, m_recording.c_str());
    std::thread quitter([] {
        for (unsigned i = 0; i < 60000 && !MainTestSplashClosed(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EventQuit();
    });
    bool ended = RunMain();
    quitter.join();
    ASSERT_TRUE(ended);
    ParamSetString(PARAM_STRING_RECORD_FILE, L"");

    // The end of that run left the scheduler quitting.
    EvtSchedulerReset();
    Again();
    ParamSetString(PARAM_STRING_PLAYBACK_FILE, m_recording.c_str());
    const int impostorsDisabled = ModelImpostorsDisabled();
    ended = RunMain();
    ParamSetString(PARAM_STRING_PLAYBACK_FILE, L"");
    ASSERT_TRUE(ended);
    EXPECT_EQ(Without(MainTestCalls(), "UiSetFrameRateLimit("), RunCalls());
    EXPECT_EQ(impostorsDisabled + 1, ModelImpostorsDisabled()) << "a playback draws every model in full";
}
