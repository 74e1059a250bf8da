// The hide-interface button: a second without input, ten seconds of
// countdown, then the interface and cursor go until the next input. Time
// comes from the stepped event context alone.

#include "client/ui/controls/uictlhideui.h"
#include "engine/controls/ctlbtn.h"
#include "client/ui/controls/tests/uictltexttest.h"

namespace {

class UiCtlHideUiTest : public UiCtlTextFixture {
protected:
    void SetUp () override {
        UiCtlTextFixture::SetUp();
        if (HasFatalFailure())
            return;
        InText([&] { button = Control("H", UiCtlHideUiProc, 0, { 10, 10 }, { 120, 24 }); });
    }
    void Check () {
        Click({ 20, 20 });
        Notes();
        MoveTo({ 300, 300 });  // the click's own input is over by then
    }
    FrameId button = 0;
};

TEST_F(UiCtlHideUiTest, QuietSecondThenTenSecondCountdownHidesTheInterface) {
    Check();
    ASSERT_TRUE(CtlBtnIsChecked(button));
    Run(10900);
    EXPECT_TRUE(FrameIsInterfaceShown()) << "1 s wait and 10 s countdown not over";
    Run(300);
    EXPECT_FALSE(FrameIsInterfaceShown());
    Run(5000);
    EXPECT_FALSE(FrameIsInterfaceShown()) << "hidden until the next input";
}

TEST_F(UiCtlHideUiTest, InputRestoresTheInterfaceAndStartsTheWaitAgain) {
    Check();
    Run(11200);
    ASSERT_FALSE(FrameIsInterfaceShown());
    MoveTo({ 310, 300 });
    EXPECT_TRUE(FrameIsInterfaceShown()) << "a mouse move shows it at once";
    Run(6000);
    MoveTo({ 320, 300 });
    Run(10900);
    EXPECT_TRUE(FrameIsInterfaceShown()) << "input during the countdown starts the quiet second again";
    Run(300);
    EXPECT_FALSE(FrameIsInterfaceShown());
    KeyDown(65);
    EXPECT_TRUE(FrameIsInterfaceShown()) << "a key shows it too";
}

TEST_F(UiCtlHideUiTest, UncheckedItNeverHides) {
    Check();
    Run(5000);
    InText([&] { CtlBtnSetChecked(button, false); });
    Run(12000);
    EXPECT_TRUE(FrameIsInterfaceShown());
    InText([&] { CtlBtnSetChecked(button, true); });
    Run(11200);
    EXPECT_FALSE(FrameIsInterfaceShown()) << "checking from code starts it as a click does";
}

TEST_F(UiCtlHideUiTest, DestroyingItWhileHiddenShowsTheInterface) {
    Check();
    Run(11200);
    ASSERT_FALSE(FrameIsInterfaceShown());
    InText([&] { FrameDestroy(button); });
    EXPECT_TRUE(FrameIsInterfaceShown());
    MoveTo({ 400, 300 });
    EXPECT_TRUE(FrameIsInterfaceShown()) << "its input handlers went with it";
}

TEST_F(UiCtlHideUiTest, ASecondButtonReplacesTheFirst) {
    FrameId second = 0;
    InText([&] { second = Control("I", UiCtlHideUiProc, 0, { 10, 40 }, { 120, 24 }); });
    Step();
    EXPECT_FALSE(FrameIsValid(button));
    EXPECT_TRUE(FrameIsValid(second));
}

} // namespace
