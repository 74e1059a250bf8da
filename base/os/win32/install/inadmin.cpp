// Whether the process may install, and the relaunch with administrator
// rights when it may not yet.

#include "base/os/win32/install/inlocal.h"
#include "base/os/oscmd.h"
#include "base/os/win32/ospatch.h"
#include "base/rtl/str.h"

namespace {

constexpr unsigned MAX_COMMAND_LINE = 520;

bool s_relaunchElevated;

} // namespace

bool InstallCheckAdmin () {
    const InstallSystem * system = InstallGetSystem();
    if (InstallOsMajor() < 6)
        return true;
    if (system->isAdminMember())
        return true;

    // The version the system reports to this program: from 6.2 on a manifest
    // decides what it says, so the number alone cannot rule out UAC.
    unsigned version = system->getVersionWord();
    unsigned major   = LOBYTE(LOWORD(version));
    unsigned minor   = HIBYTE(LOWORD(version));
    if (system->isUacEnabled() || (major >= 6 && minor >= 2)) {
        wchar_t exe[OS_MAX_PATH];
        system->getExeFile(exe, OS_MAX_PATH);
        if (!StrCmpI(PathGetExtension(exe), L".exe")) {
            s_relaunchElevated = true;
            return false;
        }
    }
    MessageBoxA(nullptr, InStrGet(INSTR_CREATE_FAILED), InStrGet(INSTR_GAME_NAME), MB_ICONERROR);
    return false;
}

void InstallRelaunchElevated () {
    if (!s_relaunchElevated)
        return;
    s_relaunchElevated = false;
    wchar_t exe[OS_MAX_PATH];
    InstallGetSystem()->getExeFile(exe, OS_MAX_PATH);
    if (!exe[0])
        return;
    // The command line goes on, less the password.
    wchar_t arguments[MAX_COMMAND_LINE];
    OsPatchArguments(CmdLineGet(), arguments, MAX_COMMAND_LINE);
    const wchar_t * start = arguments;
    while (*start == L' ')
        ++start;

    SHELLEXECUTEINFOW info = {};
    info.cbSize       = sizeof(info);
    info.fMask        = SEE_MASK_UNICODE;
    info.lpVerb       = L"runas";
    info.lpFile       = exe;
    info.lpParameters = start;
    info.nShow        = SW_SHOWNORMAL;
    InstallGetSystem()->shellExecute(&info);
}

bool InstallIsRelaunchScheduled () {
    return s_relaunchElevated;
}

void InstallCancelRelaunch () {
    s_relaunchElevated = false;
}
