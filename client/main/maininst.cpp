// The install check: whether this copy runs, or hands over to the installed
// one, the updater or the uninstaller.

#include "client/main/main_local.h"

#include "base/os/ospath.h"
#include "base/rtl/error.h"
#include "base/rtl/path.h"
#include "base/rtl/program.h"
#include "base/rtl/str.h"
#include "client/param/param.h"

namespace {

constexpr unsigned MAIN_INST_PATH_CHARS = 260;

// What the updater chooser decided.
enum : unsigned {
    MAIN_INST_RUN_INSTALLED = 0,  // start the installed copy, or run this one when it is gone
    MAIN_INST_RUN_HERE      = 1,
    MAIN_INST_UNINSTALL     = 2,
    MAIN_INST_CANCEL        = 3,
};

} // namespace

bool MainCheckInstall (bool argument) {
    const MainHooks & hooks = MainGetHooks();
    wchar_t installed[MAIN_INST_PATH_CHARS];
    hooks.installRegGetPath(MAIN_INST_PATH_CHARS, installed);
    if (!installed[0])
        return true;

    bool    uninstall = ParamGetFlag(PARAM_FLAG_UNINSTALL) != 0;
    wchar_t running[MAIN_INST_PATH_CHARS];
    hooks.getExeFile(running, MAIN_INST_PATH_CHARS);
    const wchar_t * extension = PathGetExtension(running);
    if (StrCmpI(extension, L".exe"))
        return true;

    if (!uninstall) {
        if (!StrCmpI(running, installed)) {
            MainSetInstalled(true);
            return true;
        }
        // A copy with its own archive beside it is an installation of its own.
        wchar_t archive[MAIN_INST_PATH_CHARS];
        wchar_t base[MAIN_INST_PATH_CHARS];
        PathGetProgramDir(base, MAIN_INST_PATH_CHARS);
        PathCombine(base, base, ProgramGetCode(), MAIN_INST_PATH_CHARS);
        PathReplaceExtension(archive, base, L".dat", MAIN_INST_PATH_CHARS);
        if (OsFileExists(archive)) {
            MainSetInstalled(true);
            return true;
        }
    }

    if (!hooks.checkAdmin())
        return false;
    unsigned inst = hooks.runUpdater(installed, uninstall, argument);
    switch (inst) {
        case MAIN_INST_RUN_INSTALLED:
            if (!OsFileExists(installed))
                return true;
            hooks.patchWriteAndRun(nullptr, 0, installed, argument);
            return false;
        case MAIN_INST_RUN_HERE:
            MainSetInstalled(false);
            return true;
        case MAIN_INST_UNINSTALL:
            hooks.uninstall();
            return false;
        case MAIN_INST_CANCEL:
            return false;
        default:
            ErrorAssert("No valid case for switch variable 'inst'", __FILE__, __LINE__);
            return false;
    }
}
