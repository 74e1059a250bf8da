#pragma once
// The entry's tests share the stand-in call log as their one record of what
// start-up called, in order: the watched neighbours' hooks write to it too.

#include "client/main/main_local.h"

#include <string>
#include <vector>

// The stand-in log's lines, oldest first; those starting with prefix only
// when one is given.
std::vector<std::string> MainTestCalls (const char prefix[] = nullptr);

using Calls = std::vector<std::string>;

// The create handler's calls when every start-up succeeds, in order.
Calls MainTestCreateCalls (bool installed, unsigned clientPort);
// The shut-down handler's calls, in order.
Calls MainTestShutdownCalls ();

// Hooks that log their calls and answer as told, or with real set, log
// them and call the real neighbours; Restore puts the real ones back.
struct MainTestHooks {
    bool     downloadStartup = true;
    bool     netStartup      = true;
    bool     uiStartup       = true;
    bool     keysDown        = false;
    bool     admin           = true;
    unsigned updater         = 1;
    unsigned timeBegin       = 0;  // 0 is success
    bool     real            = false;
    std::wstring installedPath;
    std::wstring exePath;
};
MainTestHooks & MainTestHookState ();
void MainTestInstallHooks (bool real = false);
// Any thread: whether the create handler has closed the splash.
bool MainTestSplashClosed ();
void MainTestRestoreHooks ();
