#include "client/main/win32/tests/maintest.h"
#include "client/pref/tests/prtest.h"

#include "base/os/exeio.h"
#include "base/rtl/crc.h"
#include "net/filecli/filecli.h"
#include "base/rtl/path.h"
#include "base/rtl/program.h"
#include "base/rtl/prop.h"
#include "base/rtl/random.h"
#include "client/param/param.h"
#include "engine/gr/gr.h"
#include "engine/gr/grddi.h"
#include "engine/gr/tests/grddirec.h"
#include "engine/model/mdlanim.h"
#include "engine/model/model.h"
#include "engine/standin/standin.h"

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>

namespace {

uint32_t RecordWord (const std::vector<uint8_t> & record, unsigned offset) {
    return record[offset] | record[offset + 1] << 8 | record[offset + 2] << 16 | (uint32_t) record[offset + 3] << 24;
}

std::wstring RecordText (const std::vector<uint8_t> & record, unsigned offset, unsigned chars) {
    std::wstring text;
    for (unsigned i = 0; i < chars; ++i) {
        wchar_t unit = (wchar_t) (record[offset + 2 * i] | record[offset + 2 * i + 1] << 8);
        if (!unit)
            return text;
        text += unit;
    }
    ADD_FAILURE() << "the field at " << offset << " is not terminated";
    return text;
}

const unsigned SOUND_FLAGS[] = { PARAM_FLAG_NOSOUND, PARAM_FLAG_MUTE,     PARAM_FLAG_DSOUND,
                                 PARAM_FLAG_SNDASIO, PARAM_FLAG_SNDWINMM, PARAM_FLAG_SNDFASTBUF };

void ClearOptions () {
    for (unsigned flag : SOUND_FLAGS)
        ParamSetFlag(flag, 0);
    for (unsigned flag : { PARAM_FLAG_STARTUP_BIT0, PARAM_FLAG_STARTUP_BIT1, PARAM_FLAG_LODFULL, PARAM_FLAG_IMAGE,
                           PARAM_FLAG_UPDATE, PARAM_FLAG_REPAIR, PARAM_FLAG_FQDN, PARAM_FLAG_UNINSTALL })
        ParamSetFlag(flag, 0);
    for (unsigned string : { PARAM_STRING_EMAIL, PARAM_STRING_PASSWORD, PARAM_STRING_CHARACTER })
        ParamSetString(string, L"");
}

// The create handler as the event layer calls it, with the context's clock
// and its first random number taken around it.
uint64_t s_createTime;
uint32_t s_firstRandom;
void CreateWatched (const EventRecord * record, const void * data) {
    s_createTime = TimeGetFileTime();
    MainOnCreate(record, data);
    s_firstRandom = RandomNext();
}

// The application context: the preferences' fixture steps it on its clock.
class MainApp : public PrefTest {
protected:
    void SetUp () override {
        PrefTest::SetUp();
        ClearOptions();
        Init();
        MainResetState();
        MainTestInstallHooks();
    }
    void TearDown () override {
        PrefTest::TearDown();
        MainTestRestoreHooks();
        MainResetState();
        ClearOptions();
    }
    std::vector<uint8_t> Fill () {
        std::vector<uint8_t> record(STARTUP_INFO_BYTES, 0xCD);
        In(m_lastMs + 20, [&] { MainFillStartupInfo(record.data()); });
        return record;
    }
    // Creates the application context and runs its create step.
    void Create () {
        std::vector<uint8_t> record = Fill();
        StandInLogClear();
        m_app = EventContextCreate(CreateWatched, STARTUP_INFO_BYTES, record.data(), nullptr, STARTUP_PASSWORD,
                                   STARTUP_PASSWORD_CHARS * 2);
        Run(m_lastMs + 20);
        // The create handler asked for 60 frames a second; the manual clock
        // steps without waiting for real time.
        EventSetFrameRate(0);
    }
    void Deliver (unsigned id, uint32_t word = 0) {
        PropContextSet(m_app->prop);
        EvtDeliver(m_app, EVENT_FLAG_LIVE, id, sizeof(word), &word);
        PropContextSet(nullptr);
    }
    // A fresh application: the contexts end, the fixture starts again.
    void Restart () {
        PrefTest::TearDown();
        MainResetState();
        PrefTest::SetUp();
        Init();
    }
    // Steps the contexts until the quit ended them all.
    void Quit () {
        EventQuit();
        EXPECT_TRUE(RunUntilNoContext());
    }

    EventContext * m_app = nullptr;
};

} // namespace

// ---------------------------------------------------------------------------
// The start-up record
// ---------------------------------------------------------------------------

TEST_F(MainApp, StartupInfoTakesOptionsBeforePreferencesAtTheirOffsets) {
    In(m_lastMs + 20, [] {
        PrefSetString(PREF_STRING_EMAIL, L"pref@example.test");
        PrefSetString(PREF_STRING_SECURITY_CHARACTER_NAME, L"Pref Name");
        PrefSetFlag(54, 1);
        PrefSetFlag(78, 0);
        PrefSetFlag(44, 1);
        PrefSetFlag(84, 1);
        PrefSetEnum(PREF_ENUM_REFLECTIONS, 3);
        PrefSetEnum(PREF_ENUM_SHADOW_QUALITY, 4);
        PrefSetEnum(PREF_ENUM_TERRAIN_QUALITY, 2);
        PrefSetValue(PREF_VALUE_SOUND_QUALITY, 3);
        PrefSetValue(PREF_VALUE_VOL_MASTER, 77);
        PrefSetValue(PREF_VALUE_VOL_UI, 12);
    });
    std::vector<uint8_t> record = Fill();
    ASSERT_EQ(record.size(), 1140u);
    EXPECT_EQ(RecordWord(record, STARTUP_OPTION_BITS), 0u);
    EXPECT_EQ(RecordText(record, STARTUP_EMAIL, 256), L"pref@example.test");
    EXPECT_EQ(RecordText(record, STARTUP_CHARACTER, 20), L"Pref Name");
    EXPECT_EQ(RecordText(record, STARTUP_PASSWORD, 256), L"");
    EXPECT_EQ(RecordWord(record, STARTUP_RESET_CHORD), 0u);
    EXPECT_EQ(RecordWord(record, 4), 1u);
    EXPECT_EQ(RecordWord(record, 8), 0u);
    EXPECT_EQ(RecordWord(record, 528), 1u);
    EXPECT_EQ(RecordWord(record, 1108), 1u);
    EXPECT_EQ(RecordWord(record, 1092), 3u);
    EXPECT_EQ(RecordWord(record, 1096), 4u);
    EXPECT_EQ(RecordWord(record, 1100), 2u);
    EXPECT_EQ(RecordWord(record, 1136), 3u);
    EXPECT_EQ(RecordWord(record, 1112), 77u);
    EXPECT_EQ(RecordWord(record, 1132), 12u);
    // Every word field of the record is written; what the preferences hold
    // is what the record says.
    In(m_lastMs + 20, [&] {
        EXPECT_EQ(RecordWord(record, 532), PrefGetFlag(55));
        EXPECT_EQ(RecordWord(record, 536), PrefGetFlag(56));
        EXPECT_EQ(RecordWord(record, 1104), PrefGetValue(PREF_VALUE_TEXTURE_LOD));
        EXPECT_EQ(RecordWord(record, 1116), PrefGetValue(PREF_VALUE_VOL_MUSIC));
        EXPECT_EQ(RecordWord(record, 1120), PrefGetValue(PREF_VALUE_VOL_BACKGROUND));
        EXPECT_EQ(RecordWord(record, 1124), PrefGetValue(PREF_VALUE_VOL_DIALOG));
        EXPECT_EQ(RecordWord(record, 1128), PrefGetValue(PREF_VALUE_VOL_EFFECT));
    });

    ParamSetString(PARAM_STRING_EMAIL, L"option@example.test");
    ParamSetString(PARAM_STRING_CHARACTER, L"A Character Name Too Long For The Field");
    ParamSetString(PARAM_STRING_PASSWORD, L"secret");
    ParamSetFlag(PARAM_FLAG_STARTUP_BIT0, 1);
    ParamSetFlag(PARAM_FLAG_STARTUP_BIT1, 7);
    MainTestHookState().keysDown = true;
    record = Fill();
    EXPECT_EQ(RecordWord(record, STARTUP_OPTION_BITS), 3u);
    EXPECT_EQ(RecordText(record, STARTUP_EMAIL, 256), L"option@example.test");
    EXPECT_EQ(RecordText(record, STARTUP_CHARACTER, 20), L"A Character Name To");
    EXPECT_EQ(RecordText(record, STARTUP_PASSWORD, 256), L"secret");
    EXPECT_EQ(RecordWord(record, STARTUP_RESET_CHORD), 1u);
}

// ---------------------------------------------------------------------------
// The create handler
// ---------------------------------------------------------------------------

TEST_F(MainApp, CreateBringsTheSubsystemsUpInOrder) {
    Create();
    EXPECT_EQ(MainTestCalls(), MainTestCreateCalls(false, FileCliGetClientPort()));
    // Inactive until the first focus event.
    StandInLogClear();
    Run(m_lastMs + 20);
    EXPECT_EQ(MainTestCalls(), Calls{ "UiSetFrameRateLimit(60)" });
    EXPECT_EQ(EvtContextCount(), 2u);

    // The seeds follow the context's clock at creation.
    uint32_t lo = (uint32_t) s_createTime, hi = (uint32_t) (s_createTime >> 32);
    uint32_t wordA = (uint32_t) (s_createTime >> 10) ^ ~lo, wordB = ~hi ^ lo;
    RandomSeed(Hash32Compute(&wordA, 4), Hash32Compute(&wordB, 4));
    EXPECT_EQ(RandomNext(), s_firstRandom);

    StandInLogClear();
    Quit();
    EXPECT_EQ(MainTestCalls(), MainTestShutdownCalls());
}

TEST_F(MainApp, InstalledImageUpdateAndFqdnReachTheDownloadStartUpAndLodfullForcesDetail) {
    MainSetInstalled(true);
    ParamSetFlag(PARAM_FLAG_IMAGE, 1);
    ParamSetFlag(PARAM_FLAG_REPAIR, 1);
    ParamSetFlag(PARAM_FLAG_FQDN, 1);
    ParamSetFlag(PARAM_FLAG_LODFULL, 1);
    const int fullLod           = ModelFullLodCount();
    const int impostorsDisabled = ModelImpostorsDisabled();
    Create();
    EXPECT_EQ(MainTestCalls("Download"), (Calls{ "DownloadRunStartup(0, 1, 1, 0, 1)", "DownloadCloseSplash()" }));
    EXPECT_EQ(fullLod + 1, ModelFullLodCount());
    EXPECT_EQ(impostorsDisabled + 1, ModelImpostorsDisabled());
}

TEST_F(MainApp, AFailedDownloadOrNetworkStartUpQuitsAndAFailedUiStartUpStops) {
    struct Case {
        bool  download, network, ui;
        Calls lastCalls;  // the create step's calls from the download start-up on
        bool  quits;
    };
    const Case cases[] = {
        { false, true, true, { "DownloadRunStartup(1, 0, 0, 0, 0)" }, true },
        { true, false, true, { "DownloadRunStartup(1, 0, 0, 0, 0)", "GcApiInit(6112)" }, true },
        { true, true, false,
          { "DownloadRunStartup(1, 0, 0, 0, 0)", "GcApiInit(6112)", "UiInitialize()" }, false },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(::testing::Message() << c.download << c.network << c.ui);
        if (&c != cases)
            Restart();
        MainTestHookState().downloadStartup = c.download;
        MainTestHookState().netStartup      = c.network;
        MainTestHookState().uiStartup       = c.ui;
        Create();
        Calls calls = MainTestCalls();
        auto first  = std::find(calls.begin(), calls.end(), "DownloadRunStartup(1, 0, 0, 0, 0)");
        ASSERT_NE(first, calls.end());
        Calls createCalls(first, calls.end());
        for (std::string & call : createCalls)
            if (call.rfind("GcApiInit(", 0) == 0)
                call = "GcApiInit(6112)";
        EXPECT_EQ(createCalls, c.lastCalls);
        // The quit reaches every context at its next step; the shut-down
        // handler was registered first.
        StandInLogClear();
        Run(m_lastMs + 20);
        Run(m_lastMs + 20);
        EXPECT_EQ(EvtContextCount(), c.quits ? 0u : 2u);
        EXPECT_EQ(MainTestCalls("SndDestroy").size(), c.quits ? 1u : 0u);
    }
}

TEST_F(MainApp, TheFirstMatchingSoundOptionChoosesTheDevice) {
    struct Case {
        std::vector<unsigned> flags;
        Calls                 calls;
    };
    const Case cases[] = {
        { {}, {} },
        { { PARAM_FLAG_NOSOUND, PARAM_FLAG_MUTE, PARAM_FLAG_SNDASIO }, { "SndSetDeviceType(4)" } },
        { { PARAM_FLAG_MUTE, PARAM_FLAG_DSOUND }, { "SndSetDeviceType(3)" } },
        { { PARAM_FLAG_DSOUND, PARAM_FLAG_SNDWINMM }, { "SndSetDeviceType(2)" } },
        { { PARAM_FLAG_SNDASIO, PARAM_FLAG_SNDWINMM }, { "SndSetVar(0x30027bea, 1)", "SndSetDeviceType(1)" } },
        { { PARAM_FLAG_SNDWINMM, PARAM_FLAG_SNDFASTBUF }, { "SndSetVar(0x30311cd0, 1)", "SndSetDeviceType(1)" } },
        { { PARAM_FLAG_SNDFASTBUF }, { "SndSetVar(0x636fff0f, 1)" } },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.flags.empty() ? 0 : c.flags[0]);
        for (unsigned flag : SOUND_FLAGS)
            ParamSetFlag(flag, 0);
        for (unsigned flag : c.flags)
            ParamSetFlag(flag, 1);
        Create();
        EXPECT_EQ(MainTestCalls("SndSet"), c.calls);
        // Sound starts after its device was chosen.
        EXPECT_EQ(MainTestCalls("Snd").back(), "SndInitialize(0)");
        Restart();
    }
}

// ---------------------------------------------------------------------------
// Focus and activation
// ---------------------------------------------------------------------------

TEST_F(MainApp, FocusEventsSwitchSoundAndTheFrameRateLimitOnce) {
    Create();
    StandInLogClear();
    Deliver(EVENT_UPDATE, 16);
    Deliver(EVENT_FOREGROUND);
    Deliver(EVENT_FOREGROUND);
    Deliver(EVENT_UPDATE, 16);
    EXPECT_EQ(MainTestCalls(), (Calls{ "UiSetFrameRateLimit(60)", "SndSetAppActive(1)", "UiSetFrameRateLimit(0)" }));
    EXPECT_TRUE(MainIsActive());
    StandInLogClear();
    Deliver(EVENT_BACKGROUND);
    Deliver(EVENT_BACKGROUND);
    EXPECT_EQ(MainTestCalls(), (Calls{ "SndSetAppActive(0)", "UiSetFrameRateLimit(60)" }));
    EXPECT_FALSE(MainIsActive());
}

TEST_F(MainApp, ActivationCountsOnlyInFullScreenMode) {
    Create();
    StandInLogClear();
    // No device yet: nothing to be full screen.
    Deliver(EVENT_ACTIVATE, 1);
    EXPECT_EQ(MainTestCalls(), Calls{});

    DdiRecReset();
    HGrDevice device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
    ASSERT_TRUE(device);
    GrDeviceSetMode(device, GR_MODE_WINDOWED);
    Deliver(EVENT_ACTIVATE, 1);
    EXPECT_EQ(MainTestCalls(), Calls{});
    EXPECT_FALSE(MainIsActive());

    GrDeviceSetMode(device, GR_MODE_FULLSCREEN);
    Deliver(EVENT_ACTIVATE, 1);
    EXPECT_TRUE(MainIsActive());
    Deliver(EVENT_ACTIVATE, 0);
    EXPECT_FALSE(MainIsActive());
    EXPECT_EQ(MainTestCalls(),
              (Calls{ "SndSetAppActive(1)", "UiSetFrameRateLimit(0)", "SndSetAppActive(0)", "UiSetFrameRateLimit(60)" }));
    HandleClose(device);
}

// ---------------------------------------------------------------------------
// The install check
// ---------------------------------------------------------------------------

namespace {

class MainInstall : public ::testing::Test {
protected:
    void SetUp () override {
        MainResetState();
        MainTestInstallHooks();
        ParamSetFlag(PARAM_FLAG_UNINSTALL, 0);
        wchar_t dir[MAX_PATH];
        PathGetProgramDir(dir, MAX_PATH);
        m_dir = dir;
        m_exe = m_dir / "Copy.exe";
        m_installed = m_dir / "Installed.exe";
        std::filesystem::remove(m_dir / "Qv.dat");
        std::filesystem::remove(m_installed);
        MainTestHookState().exePath       = m_exe.wstring();
        MainTestHookState().installedPath = m_installed.wstring();
    }
    void TearDown () override {
        std::filesystem::remove(m_dir / "Qv.dat");
        std::filesystem::remove(m_installed);
        ParamSetFlag(PARAM_FLAG_UNINSTALL, 0);
        MainTestRestoreHooks();
        MainResetState();
    }
    std::string Narrow (const std::filesystem::path & path) { return path.string(); }

    std::filesystem::path m_dir, m_exe, m_installed;
};

} // namespace

TEST_F(MainInstall, WithoutAnInstallationOrFromANonExecutableThisCopyRuns) {
    MainTestHookState().installedPath.clear();
    EXPECT_TRUE(MainCheckInstall(false));
    MainTestHookState().installedPath = m_installed.wstring();
    MainTestHookState().exePath       = (m_dir / "Copy.scr").wstring();
    EXPECT_TRUE(MainCheckInstall(false));
    EXPECT_EQ(MainTestCalls(), Calls{});
    EXPECT_FALSE(MainIsInstalled());
}

TEST_F(MainInstall, TheInstalledCopyOrOneWithItsArchiveBesideItIsInstalled) {
    std::wstring upper = m_installed.wstring();
    for (wchar_t & c : upper)
        c = towupper(c);
    MainTestHookState().exePath = upper;
    EXPECT_TRUE(MainCheckInstall(false));
    EXPECT_TRUE(MainIsInstalled());

    MainResetState();
    MainTestHookState().exePath = m_exe.wstring();
    std::ofstream(m_dir / (std::wstring(ProgramGetCode()) + L".dat")) << "archive";
    EXPECT_TRUE(MainCheckInstall(false));
    EXPECT_TRUE(MainIsInstalled());
    EXPECT_EQ(MainTestCalls(), Calls{}) << "no updater";
}

TEST_F(MainInstall, UninstallRunsTheUpdaterEvenFromTheInstalledExecutable) {
    ParamSetFlag(PARAM_FLAG_UNINSTALL, 1);
    std::ofstream(m_dir / "Qv.dat") << "archive";
    MainTestHookState().exePath = m_installed.wstring();
    MainTestHookState().updater = 2;
    EXPECT_FALSE(MainCheckInstall(false));
    EXPECT_EQ(MainTestCalls(), (Calls{ "InstallCheckAdmin()", "DownloadRunUpdater(" + Narrow(m_installed) + ", 1, 0)",
                                       "InstallUninstall()" }));
}

TEST_F(MainInstall, UpdaterResultsDecide) {
    struct Case {
        unsigned updater;
        bool     installedExists;
        bool     admin;
        bool     result;
        Calls    after;  // calls after the updater's
    };
    std::string run = "OsPatchWriteAndRun(0, " + Narrow(m_installed) + ", 1)";
    const Case cases[] = {
        { 0, true, true, false, { run } },
        { 0, false, true, true, {} },
        { 1, false, true, true, {} },
        { 2, false, true, false, { "InstallUninstall()" } },
        { 3, false, true, false, {} },
        { 1, false, false, false, {} },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(::testing::Message() << c.updater << c.installedExists << c.admin);
        if (c.installedExists)
            std::ofstream(m_installed) << "exe";
        else
            std::filesystem::remove(m_installed);
        MainTestHookState().updater = c.updater;
        MainTestHookState().admin   = c.admin;
        MainSetInstalled(true);
        StandInLogClear();
        EXPECT_EQ(MainCheckInstall(true), c.result);
        Calls expected = { "InstallCheckAdmin()" };
        if (c.admin)
            expected.push_back("DownloadRunUpdater(" + Narrow(m_installed) + ", 0, 1)");
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(MainTestCalls(), expected);
        if (c.updater == 1 && c.admin) {
            EXPECT_FALSE(MainIsInstalled());
        }
    }
}

TEST_F(MainInstall, AnUnknownUpdaterResultAsserts) {
    EXPECT_ASSERT({
        MainTestHookState().updater = 4;
        MainCheckInstall(false);
    }, "No valid case for switch variable 'inst'");
}

// ---------------------------------------------------------------------------
// main's timer period
// ---------------------------------------------------------------------------

TEST(MainTimer, ThePeriodEndsOnlyWhenItBegan) {
    MainTestInstallHooks();
    unsigned period = MainTimerPeriodBegin();
    ASSERT_GE(period, 1u);
    MainTimerPeriodEnd(period);
    std::string number = std::to_string(period);
    EXPECT_EQ(MainTestCalls(), (Calls{ "timeBeginPeriod(" + number + ")", "timeEndPeriod(" + number + ")" }));

    StandInLogClear();
    MainTestHookState().timeBegin = 97;  // the system's "no can do"
    period = MainTimerPeriodBegin();
    EXPECT_EQ(period, 0u);
    MainTimerPeriodEnd(period);
    EXPECT_EQ(MainTestCalls(), (Calls{ "timeBeginPeriod(" + number + ")" }));
    MainTestRestoreHooks();
}

// ---------------------------------------------------------------------------
// Start-up's early end
// ---------------------------------------------------------------------------

TEST(MainStartUp, ExitQuitsBeforeTheWaitAndStopLeavesTheDownloadsAlone) {
    ParamParse();
    ParamSetFlag(PARAM_FLAG_EXIT, 1);
    MainResetState();
    MainTestInstallHooks();
    MainStart();
    EXPECT_TRUE(*MainLogReaderSlot());
    auto waiter = std::async(std::launch::async, [] { ExeQuitWait(); });
    bool ended  = waiter.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!ended)
        ExeQuitSignal();
    EXPECT_TRUE(ended);
    MainStop();
    EXPECT_FALSE(*MainLogReaderSlot());
    EXPECT_EQ(MainTestCalls(), Calls{}) << "nothing started, nothing shut down";
    ParamSetFlag(PARAM_FLAG_EXIT, 0);
    MainTestRestoreHooks();
}
