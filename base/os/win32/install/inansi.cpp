// Starting programs through the shell on both families of the system.

#include "base/os/win32/install/inlocal.h"
#include "base/os/osstr.h"
#include "base/rtl/error.h"

BOOL InShellExecuteEx (SHELLEXECUTEINFOW * cmd) {
    ASSERT(cmd);
    ASSERT(cmd->lpVerb);
    ASSERT(cmd->fMask & SEE_MASK_UNICODE);
    if (!InstallGetSystem()->isWin9x())
        return ShellExecuteExW(cmd);

    char verb[32], file[OS_MAX_PATH], directory[OS_MAX_PATH], parameters[OS_MAX_PATH];
    StrWideToAnsi(verb, cmd->lpVerb, sizeof(verb));
    if (cmd->lpFile)
        StrWideToAnsi(file, cmd->lpFile, sizeof(file));
    if (cmd->lpDirectory)
        StrWideToAnsi(directory, cmd->lpDirectory, sizeof(directory));
    if (cmd->lpParameters)
        StrWideToAnsi(parameters, cmd->lpParameters, sizeof(parameters));
    SHELLEXECUTEINFOA narrow;
    MemCopy(&narrow, cmd, sizeof(narrow));
    narrow.cbSize       = sizeof(narrow);
    narrow.fMask       &= ~SEE_MASK_UNICODE;
    narrow.lpVerb       = verb;
    narrow.lpFile       = cmd->lpFile ? file : nullptr;
    narrow.lpDirectory  = cmd->lpDirectory ? directory : nullptr;
    narrow.lpParameters = cmd->lpParameters ? parameters : nullptr;
    BOOL result = ShellExecuteExA(&narrow);
    cmd->hInstApp = narrow.hInstApp;
    cmd->hProcess = narrow.hProcess;
    return result;
}
