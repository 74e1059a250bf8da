// The network wait dialog: hidden until its timer on the context clock,
// then shown with the focus; the command-line flag that shows it at once;
// its button's answer to the owner; the timer code assertion.

#include "client/ui/tests/uitexttest.h"
#include "client/ui/dialog/dlgnetcancel.h"
#include "client/param/param.h"
#include "engine/frame/frinput.h"

namespace {

constexpr unsigned DLGNETTEST_ESCAPE = 9;

class DlgNetCancel : public UiTextFixture {
protected:
    void TearDown () override {
        ParamSetFlag(PARAM_FLAG_NO_CANCEL_DELAY, 0);
        UiTextFixture::TearDown();
    }
    // A wait dialog, with a recording class on top that logs its show and
    // focus messages (the dialog hands the focus on to its controls).
    FrameId Wait (const std::string & name, bool record = true) {
        FrameId id = 0;
        InText([&] {
            id = Control(name, DlgNetCancelProc, 0, { 100, 100 }, { 300, 150 });
            if (record)
                FrameSubclass(id, FrameTestProc, 0);
        });
        Only({ FRAME_MSG_SHOW, FRAME_MSG_FOCUS });
        Step(10);
        return id;
    }
};

TEST_F(DlgNetCancel, ShownAndFocusedOnlyAfterThreeSeconds) {
    FrameId fast = Wait("F");
    FrameId slow = Wait("W");
    EXPECT_FALSE(FrameIsShown(slow));
    Run(1000);
    // An answer within the delay: the owner destroys the dialog unseen.
    InText([&] { FrameDestroy(fast); });
    Run(1880);
    EXPECT_FALSE(FrameIsShown(slow));
    EXPECT_EQ(Take(), "");
    Run(200);
    EXPECT_TRUE(FrameIsShown(slow));
    EXPECT_EQ(Take().substr(0, 14), "W 50=1, W 31=1");
}

TEST_F(DlgNetCancel, TheCommandLineFlagShowsItAtTheFirstTimer) {
    ASSERT_TRUE(ParamSetFlag(PARAM_FLAG_NO_CANCEL_DELAY, 1));
    FrameId id = Wait("W");
    Step(10);
    EXPECT_TRUE(FrameIsShown(id));
    EXPECT_EQ(Take().substr(0, 14), "W 50=1, W 31=1");
}

TEST_F(DlgNetCancel, ItsButtonAnswersTheOwnerWith7AndStays) {
    FrameId id = Wait("W", false);
    Run(3100);
    ASSERT_TRUE(FrameIsShown(id));
    Notes();
    Press(DLGNETTEST_ESCAPE);
    EXPECT_EQ(Notes(), "W 7");
    EXPECT_TRUE(FrameIsValid(id));
}

TEST_F(DlgNetCancel, AnotherTimerCodeAsserts) {
    FrameId id = Wait("W");
    FrameSetTimer(id, 1, 0);
    EXPECT_ASSERT(Step(10), "((FrameMsgTimer const *)msg)->code == 0");
}

} // namespace
