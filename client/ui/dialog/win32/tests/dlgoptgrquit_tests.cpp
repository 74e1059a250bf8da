// The graphics page when the device refuses the new mode and then the way
// back as well: there is no mode left to show anything in, so the program
// ends after the native alert. Ending the program cannot be undone in a
// test process, so it runs in a child, which answers the alert from a second
// thread as a player would.

#include "base/services/url.h"
#include "client/ui/dialog/tests/dlgoptgrtest.h"
#include "client/ui/win32/tests/uialerttest.h"
#include "engine/event/evtlocal.h"
#include "engine/gr/grddi.h"

#include <cstdlib>

namespace {

constexpr char DLGGRQUIT_ARCHIVE[] = "dlgoptgrquit.dat";

class DlgOptGraphicsQuit : public DlgOptGrFixture<DLGGRQUIT_ARCHIVE> {};

enum : int {
    DLGGRQUIT_ALERT    = 1,
    DLGGRQUIT_QUITTING = 2,
    DLGGRQUIT_DIALOG   = 4,
};

TEST_F(DlgOptGraphicsQuit, FailingAgainWhileRevertingEndsTheProgramAfterTheAlert) {
    UrlSetLanguage(0);  // the alert's link
    Page();
    DdiRecSetResult(DDI_CMD_APPLY_CHANGES, DDI_ERR_FAILED);
    EXPECT_CHILD_EXIT(
        {
            CUiHwAnswer ok(true);
            Pick(DLG_OPT_GR_CHILD_RESOLUTION, 5);
            int code = ok.Shown() ? DLGGRQUIT_ALERT : 0;
            code |= EvtSchedulerIsQuitting() ? DLGGRQUIT_QUITTING : 0;
            code |= Child(DLG_OPT_GR_CHILD_FAILURE) ? DLGGRQUIT_DIALOG : 0;
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(DLGGRQUIT_ALERT | DLGGRQUIT_QUITTING));
}

} // namespace
