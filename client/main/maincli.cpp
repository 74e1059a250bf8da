// Start-up and shut-down on the main thread, and the module's state.
//
// The main thread only starts, waits and ends: everything after the
// application context's creation runs on the I/O worker that steps it. Every
// early end of the start-up requests the quit through EventQuit, which with
// no context signals the quit event at once; the OS layer keeps that signal
// until the wait, so main still ends through MainStop.

#include "client/main/main_local.h"

#include "base/os/exeio.h"
#include "base/os/exethread.h"
#include "base/os/install.h"
#include "base/os/osinput.h"
#include "base/os/ospatch.h"
#include "base/os/ospath.h"
#include "base/os/ossysteminfo.h"
#include "base/os/oswindow.h"
#include "base/os/errdump.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/path.h"
#include "base/services/url.h"
#include "client/const/consttext.h"
#include "client/download/download.h"
#include "client/net/cli/gcapi.h"
#include "client/net/cli/gcconn.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "client/ui/ui.h"
#include "engine/event/event.h"
#include "net/diaglib/diag.h"

namespace {

constexpr unsigned MAIN_PATH_CHARS = 260;

// Main thread before the context exists and after the quit; the context's
// thread in between.
LogQueueReader * s_logReader;
bool             s_downloadStarted;
bool             s_installed;

MainHooks s_mainHooks = {
    DownloadRunStartup, GcApiInit,          GcApiShutdown,         PrefFlushLocal,     UiInitialize,
    DownloadCloseSplash, InputIsKeyDown,     InstallRegGetPath,  PathGetExeFile,        InstallCheckAdmin,  DownloadRunUpdater,
    OsPatchWriteAndRun, InstallUninstall,   DownloadShutdown,      MainOsTimeBeginPeriod, MainOsTimeEndPeriod,
    UiCreateRoot,       UiDestroy,          UiSetFrameRateLimit,
};

void MainStartStub () {
    MainStart();
}

} // namespace

// Ours: identifies the program to the system's games list.
const uint8_t MAIN_INSTALLER_ID[16] = {
    0x52, 0x9a, 0x3e, 0x7c, 0x08, 0x6f, 0x1d, 0x4b, 0x71, 0x5c, 0x2a, 0x9e, 0xb6, 0x04, 0x8f, 0x3d,
};

void MainSetInstallStrings () {
    const char * strings[INSTR_COUNT] = {};
    for (unsigned i = 0; i < INSTR_COUNT; ++i)
        strings[i] = ConstTextEmbGetString(27 + i);
    InstallSetStrings(strings, MAIN_INSTALLER_ID);
}

bool MainIsInstalled () {
    return s_installed;
}

void MainSetInstalled (bool installed) {
    s_installed = installed;
}

MainHooks & MainGetHooks () {
    return s_mainHooks;
}

void MainResetState () {
    if (s_logReader)
        LogQueueDestroy(s_logReader);
    s_logReader       = nullptr;
    s_downloadStarted = false;
    s_installed       = false;
}

LogQueueReader ** MainLogReaderSlot () {
    return &s_logReader;
}

int MainRun () {
    unsigned period = MainTimerPeriodBegin();
    MainStartStub();
    ExeQuitWait();
    MainStop();
    MainTimerPeriodEnd(period);
    return 0;
}

void MainStart () {
    PathSetCurrentToProgramDir();
    UrlSetLanguage((int) OsGetUserLanguage());
    for (unsigned i = 0; i < ERR_DUMP_STRINGS; ++i)
        ErrDumpSetString(i, ConstTextEmbGetString(42 + i));
    s_logReader = LogQueueCreate(0);
    DeadlockWatchdogSetFlags(DEADLOCK_WATCHDOG_KEY_CHORD, 0);
    ParamParse();
    if (ParamGetFlag(PARAM_FLAG_EXIT)) {
        EventQuit();
        return;
    }

    MainSetInstallStrings();
    wchar_t dataDir[MAIN_PATH_CHARS];
    InstallGetUserDataPath(dataDir, MAIN_PATH_CHARS);
    PathSetDataDir(dataDir);
    if (ParamGetFlag(PARAM_FLAG_DIAG)) {
        wchar_t logPath[MAIN_PATH_CHARS];
        PathCombine(logPath, dataDir, DiagGetLogFileName(), MAIN_PATH_CHARS);
        DiagRun(logPath);
        EventQuit();
        return;
    }
    if (!MainCheckInstall(false)) {
        EventQuit();
        return;
    }

    const wchar_t * authServer = ParamGetString(PARAM_STRING_AUTHSRV);
    if (authServer[0])
        GcApiSetAuthServer(authServer);
    s_downloadStarted = true;
    DownloadSetEnabled(true);
    if (!DownloadOpenArchive()) {
        EventQuit();
        return;
    }
    MainApplySettings();

    // A playback run lives as long as its context: the context's end at the
    // end of the recording signals the quit.
    const wchar_t * playback = ParamGetString(PARAM_STRING_PLAYBACK_FILE);
    if (playback[0]) {
        EventContextCreatePlayback(MainOnCreate, playback);
        return;
    }

    PrefInit();
    uint8_t record[STARTUP_INFO_BYTES];
    MainFillStartupInfo(record);
    // The option's last reader was the record, which the login takes it from.
    ParamWipeString(PARAM_STRING_PASSWORD);
    const wchar_t * recordFile = ParamGetString(PARAM_STRING_RECORD_FILE);
    EventContextCreate(MainOnCreate, STARTUP_INFO_BYTES, record, recordFile[0] ? recordFile : nullptr,
                       STARTUP_PASSWORD, STARTUP_PASSWORD_CHARS * sizeof(uint16_t));
    // The context took its copy; this thread's stack keeps none of the password.
    MemZeroSecure(record, sizeof(record));
}

void MainStop () {
    if (s_downloadStarted) {
        s_downloadStarted = false;
        s_mainHooks.downloadShutdown();
    }
    if (s_logReader) {
        LogQueueDestroy(s_logReader);
        s_logReader = nullptr;
    }
    if (ParamGetFlag(PARAM_FLAG_MCE))
        OsLaunchMediaCenter();
    InstallRelaunchElevated();
}
