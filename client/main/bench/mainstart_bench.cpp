// Start-up as the player waits for it: from the program's start-up call to
// its first visible window (the splash), to the game window, and to the
// first frame the device draws, then to the login page taking input. The
// whole client runs in this process against the world's process, with the
// real device under Wine; one cold start per run of this program (pick one
// test with --gtest_filter), so pair runs of it with runs of
// dx9_firstframe_bench on the same display.
//
// The same points from the process's launch: the time to the test's set-up
// (Wine's start, the libraries' loads, the static initialisers) added to the
// time from the start-up call, leaving out the set-up's own work (the world,
// its content and the client's archive), which a player's start does not
// have; the processor time of this process is counted the same way.

#include "testing/world/win32/play/worldplay.h"

#include "base/rtl/file.h"
#include "base/services/profile.h"
#include "client/param/param.h"
#include "engine/gr/dx9/dx9probe.h"
#include "testing/win32/benchlaunch.h"

#include <atomic>
#include <thread>
#include <utility>

namespace {

struct MainStartWindows {
    bool any  = false;
    bool game = false;
};

BOOL CALLBACK MainStartSeeWindow (HWND window, LPARAM param) {
    auto &  seen    = *(MainStartWindows *) param;
    DWORD   process = 0;
    wchar_t className[64] = {};
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || !IsWindowVisible(window))
        return TRUE;
    seen.any = true;
    GetClassNameW(window, className, 64);
    seen.game = seen.game || !wcscmp(className, L"Kellomar_Dx_Window_Class");
    return TRUE;
}

class MainStart : public WorldPlayTest {
protected:
    // Called just before the client's start-up: the clock starts here.
    std::wstring ClientOptions () override {
        m_start          = std::chrono::steady_clock::now();
        m_callFromLaunch = BenchMsSinceLaunch();
        m_callProcessor  = BenchProcessorMs();
        // The first window call of the process loads the system's display
        // driver: made here, before the client's start-up holds the loader
        // lock, not first on the watcher beside it. Under Wine a window class
        // registered while a library loads then waited on the watcher's
        // half-done driver load, and the watcher on the lock (a hang in about
        // one run in three).
        MainStartWindows seen;
        EnumWindows(MainStartSeeWindow, (LPARAM) &seen);
        m_watcher = std::thread([this] { Watch(); });
        // As the program's entry does.
        Dx9ProbeStart();
        return {};
    }

    void SetUp () override {
        // The client starts once per process (its install folder is set once).
        static bool s_started;
        if (std::exchange(s_started, true))
            GTEST_SKIP() << "one start per process: run each test alone (--gtest_filter)";
        m_setUpFromLaunch = BenchMsSinceLaunch();
        m_setUpProcessor  = BenchProcessorMs();
        WorldPlayTest::SetUp();
    }

    void TearDown () override {
        if (IsSkipped())
            return;
        m_stop = true;
        if (m_watcher.joinable())
            m_watcher.join();
        WorldPlayTest::TearDown();
    }

    double Ms () const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
    }

    // Polls every millisecond until the first frame is drawn.
    void Watch () {
        while (!m_stop && Ms() < 60000) {
            MainStartWindows seen;
            EnumWindows(MainStartSeeWindow, (LPARAM) &seen);
            if (seen.any && m_splash < 0)
                m_splash = Ms();
            if (seen.game && m_window < 0)
                m_window = Ms();
            if (WorldPlayFramesDrawn()) {
                m_frame          = Ms();
                m_frameProcessor = BenchProcessorMs();
                return;
            }
            Sleep(1);
        }
    }

    void Report () {
        ASSERT_TRUE(WaitForEnabled(L"EditAccount").id);
        const double loginReady = Ms();
        m_watcher.join();
        ASSERT_GE(m_frame.load(), 0.0) << "no frame drawn";
        printf("%u cores\n", std::thread::hardware_concurrency());
        printf("first window (splash) %8.1f ms\ngame window           %8.1f ms\nfirst frame           %8.1f ms\n"
               "login page takes input %7.1f ms\n",
               m_splash.load(), m_window.load(), m_frame.load(), loginReady);
        // What passed before the set-up stands for what passes before the
        // program's start-up call.
        printf("from launch: set-up %.1f ms, splash %.1f ms, first frame %.1f ms, processor %.1f ms\n",
               m_setUpFromLaunch, m_setUpFromLaunch + m_splash, m_setUpFromLaunch + m_frame,
               m_setUpProcessor + m_frameProcessor - m_callProcessor);
        printf("start-up call after the set-up %.1f ms\n", m_callFromLaunch - m_setUpFromLaunch);
    }

    std::chrono::steady_clock::time_point m_start;
    std::thread                           m_watcher;
    std::atomic<bool>                     m_stop{ false };
    std::atomic<double>                   m_splash{ -1 };
    std::atomic<double>                   m_window{ -1 };
    std::atomic<double>                   m_frame{ -1 };
    std::atomic<double>                   m_frameProcessor{ 0 };
    double                                m_setUpFromLaunch = 0;
    double                                m_setUpProcessor  = 0;
    double                                m_callFromLaunch  = 0;
    double                                m_callProcessor   = 0;
};

void (*s_installRegGetPath) (unsigned chars, wchar_t dest[]);

// The earlier start of MainStartSaved, in a child process of its own.
class MainStartEarlier : public WorldPlayTest {
protected:
    bool StartWorld () override { return JoinParentWorld(); }
};

// A later start: an earlier start has filled the archive with what it
// fetched, and the player's local preferences are in it, and read (the
// other tests start with -prefresetlocal).
class MainStartSaved : public MainStart {
protected:
    bool StartWorld () override {
        return WorldPlayTest::StartWorld() && RunEarlierStart(L"MainStartEarlier.DISABLED_FillsTheArchive") == 0;
    }

    void PrepareHooks (MainHooks & hooks) override {
        HArchive archive = ArchiveOpen((m_folder + L"Qv.dat").c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(archive);
        ArchiveSetDefault(archive);
        HProfile profile = ProfileCreate();
        for (const wchar_t * key : { L"Reflections", L"TerrainQuality", L"ShadowQuality", L"PostProcess", L"TextureLod" })
            ProfileSetUnsigned(profile, L"Prefs", key, 1, 0);
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, 3);
        ASSERT_TRUE(ProfileSave(profile, path));
        HandleClose(profile);
        HandleClose(archive);
        // The install check runs after the command line is parsed and
        // before the preferences are.
        s_installRegGetPath     = hooks.installRegGetPath;
        hooks.installRegGetPath = [] (unsigned chars, wchar_t dest[]) {
            ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 0);
            s_installRegGetPath(chars, dest);
        };
    }
};

TEST_F(MainStartEarlier, DISABLED_FillsTheArchive) {
    WaitForLoginAndDownloads();
}

TEST_F(MainStart, ToTheSplashAndTheFirstFrame) {
    Report();
}

TEST_F(MainStartSaved, ToTheSplashAndTheFirstFrame) {
    Report();
}

} // namespace
