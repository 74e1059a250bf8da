#include "client/main/win32/tests/maintest.h"

#include "base/rtl/str.h"
#include "client/net/cli/gcapi.h"
#include "engine/event/event.h"
#include "engine/standin/standin.h"

#include <atomic>
#include <cstring>

namespace {

MainTestHooks s_state;
MainHooks     s_real;
bool          s_hooksInstalled;
std::atomic<bool> s_splashClosed;
// The UI is out of these tests: its calls are logged, a rate only when it
// changes (the update handler asks every frame). Like the root frame, the
// stand-in flushes the network client's send queue every frame.
unsigned s_frameRateLimit = ~0u;
constexpr unsigned MAIN_TEST_FLUSH_MS = 16;

void MainTestOnUpdate (const EventRecord *, const void *) {
    GcApiSetFlushInterval(MAIN_TEST_FLUSH_MS);
}

void CopyOut (const std::wstring & text, wchar_t dest[], unsigned chars) {
    StrCopy(dest, text.c_str(), chars);
}

} // namespace

std::vector<std::string> MainTestCalls (const char prefix[]) {
    std::vector<std::string> calls;
    for (unsigned i = 0; i < StandInLogCount(); ++i) {
        const char * line = StandInLogLine(i);
        if (!prefix || !strncmp(line, prefix, strlen(prefix)))
            calls.push_back(line);
    }
    return calls;
}

Calls MainTestCreateCalls (bool installed, unsigned clientPort) {
    Calls calls;
    calls.push_back(installed ? "DownloadRunStartup(0, 0, 0, 0, 0)" : "DownloadRunStartup(1, 0, 0, 0, 0)");
    calls.push_back("GcApiInit(" + std::to_string(clientPort) + ")");
    calls.push_back("UiInitialize()");
    // File-id paths: two units the log cannot show.
    calls.push_back("SndLoadCategories(\?\?)");
    calls.push_back("SndLoadEaxPresets(\?\?)");
    calls.push_back("SndInitialize(0)");
    calls.push_back("UiCreateRoot()");
    calls.push_back("DownloadCloseSplash()");
    return calls;
}

Calls MainTestShutdownCalls () {
    return { "PrefFlushLocal()", "UiDestroy()", "GcApiShutdown()", "SndDestroy()" };
}

bool MainTestSplashClosed () {
    return s_splashClosed;
}

MainTestHooks & MainTestHookState () {
    return s_state;
}

void MainTestInstallHooks (bool real) {
    if (!s_hooksInstalled)
        s_real = MainGetHooks();
    s_hooksInstalled = true;
    s_state          = {};
    s_state.real     = real;
    s_splashClosed   = false;
    MainHooks & hooks = MainGetHooks();
    hooks.downloadRunStartup = [] (bool installing, bool image, bool updateOrRepair, bool imageFlag, bool fqdn) {
        StandInLog("DownloadRunStartup(%d, %d, %d, %d, %d)", installing, image, updateOrRepair, imageFlag, fqdn);
        if (s_state.real)
            return s_real.downloadRunStartup(installing, image, updateOrRepair, imageFlag, fqdn);
        return s_state.downloadStartup;
    };
    hooks.gcApiInit = [] (unsigned port) {
        StandInLog("GcApiInit(%u)", port);
        if (s_state.real)
            return s_real.gcApiInit(port);
        return s_state.netStartup;
    };
    hooks.gcApiShutdown = [] {
        StandInLog("GcApiShutdown()");
        if (s_state.real)
            s_real.gcApiShutdown();
    };
    hooks.prefFlushLocal = [] {
        StandInLog("PrefFlushLocal()");
        s_real.prefFlushLocal();
    };
    hooks.uiInitialize = [] (LogQueueReader **, const void *) {
        StandInLog("UiInitialize()");
        return s_state.uiStartup;
    };
    hooks.uiCreateRoot = [] {
        StandInLog("UiCreateRoot()");
        EventHandlerRegister(EVENT_UPDATE, MainTestOnUpdate, 0);
    };
    hooks.uiDestroy = [] {
        StandInLog("UiDestroy()");
        EventHandlerUnregister(EVENT_UPDATE, MainTestOnUpdate);
        s_frameRateLimit = ~0u;
    };
    hooks.uiSetFrameRateLimit = [] (unsigned fps) {
        if (fps == s_frameRateLimit)
            return;
        s_frameRateLimit = fps;
        StandInLog("UiSetFrameRateLimit(%u)", fps);
    };
    hooks.downloadCloseSplash = [] {
        StandInLog("DownloadCloseSplash()");
        s_real.downloadCloseSplash();
        s_splashClosed = true;
    };
    hooks.isKeyDown         = [] (unsigned) { return s_state.keysDown; };
    hooks.installRegGetPath = [] (unsigned chars, wchar_t dest[]) { CopyOut(s_state.installedPath, dest, chars); };
    hooks.getExeFile        = [] (wchar_t dest[], unsigned chars) { CopyOut(s_state.exePath, dest, chars); };
    hooks.checkAdmin        = [] {
        StandInLog("InstallCheckAdmin()");
        return s_state.admin;
    };
    hooks.runUpdater = [] (const wchar_t path[], bool withoutRun, bool cafe) {
        StandInLog("DownloadRunUpdater(%S, %d, %d)", path, withoutRun, cafe);
        return s_state.updater;
    };
    hooks.patchWriteAndRun = [] (const void *, unsigned bytes, const wchar_t target[], bool imageFlag) {
        StandInLog("OsPatchWriteAndRun(%u, %S, %d)", bytes, target, imageFlag);
    };
    hooks.uninstall        = [] { StandInLog("InstallUninstall()"); };
    hooks.downloadShutdown = [] {
        StandInLog("DownloadShutdown()");
        if (s_state.real)
            s_real.downloadShutdown();
    };
    hooks.timeBeginPeriod  = [] (unsigned period) {
        StandInLog("timeBeginPeriod(%u)", period);
        return s_state.timeBegin;
    };
    hooks.timeEndPeriod = [] (unsigned period) {
        StandInLog("timeEndPeriod(%u)", period);
        return 0u;
    };
    StandInLogClear();
}

void MainTestRestoreHooks () {
    if (s_hooksInstalled)
        MainGetHooks() = s_real;
    s_hooksInstalled = false;
}
