// The re-authentication panel in a test window: its layout on a size change
// and the button that opens one re-login box at a time.

#include "client/ui/tests/uiaccounttest.h"
#include "client/ui/tests/uipreftest.h"
#include "client/ui/uireauth.h"
#include "client/ui/uierror.h"
#include "client/ui/account/actedit.h"
#include "engine/controls/ctlbtn.h"

namespace {

constexpr char UI_REAUTH_ARCHIVE[] = "ui_reauth_";

// The error box it opens reads the preferences.
class UiReauth : public UiPrefTest<UI_REAUTH_ARCHIVE, UiAccountFixture> {
protected:
    void Open () {
        InText([&] { panel = Control("R", UiReauthProc, 0, { 0, 0 }, { 400, 200 }); });
        Run(20);
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(panel, code); }
    void Press () {
        InText([&] { FrameSendMsg(Child(UI_REAUTH_CHILD_BUTTON), CTL_BTN_MSG_CLICK, nullptr, nullptr); });
        Step(10);
    }

    FrameId panel = 0;
};

TEST_F(UiReauth, TheLayoutScalesWithThePanelAndCentresTheButton) {
    Open();
    for (const MathVec2 size : { MathVec2{ 400, 200 }, MathVec2{ 800, 300 } }) {
        SCOPED_TRACE(size.x);
        InText([&] { FrameSetRect(panel, { 0, 0 }, size); });
        Run(20);
        const MathRect text = FrameGetWindowRect(Child(UI_REAUTH_CHILD_TEXT));
        EXPECT_EQ(Text(text), Text(MathRect{ 0.125f * size.x, 0.45f * size.y, 0.875f * size.x, 0.95f * size.y }));
        MathVec2 measured;
        InText([&] { measured = FrameMeasure(Child(UI_REAUTH_CHILD_BUTTON), size); });
        ASSERT_GT(measured.x, 0);
        const MathRect button = FrameGetWindowRect(Child(UI_REAUTH_CHILD_BUTTON));
        EXPECT_EQ(Text(button), Text(MathRect{ (size.x - measured.x) / 2, 0.25f * size.y,
                                               (size.x + measured.x) / 2, 0.25f * size.y + measured.y }));
    }
}

TEST_F(UiReauth, TheButtonComesBackOnlyWhenTheBoxIsCancelled) {
    Open();
    EXPECT_TRUE(FrameIsEnabled(Child(UI_REAUTH_CHILD_BUTTON)));
    Press();
    const FrameId box = Child(UI_REAUTH_CHILD_BOX);
    ASSERT_TRUE(box);
    EXPECT_TRUE(FrameHasClass(box, UiReloginBoxProc));
    EXPECT_TRUE(FrameHasClass(FrameGetChild(box, 0), ActDlgAuthProc));
    EXPECT_FALSE(FrameIsEnabled(Child(UI_REAUTH_CHILD_BUTTON)));
    // A second press finds the button disabled: still the one box.
    Press();
    EXPECT_EQ(Child(UI_REAUTH_CHILD_BOX), box);

    // The dialog cancelled: the box answers 6 and the button is back.
    InText([&] { FrameNotify(FrameGetChild(box, 0), ACT_AUTH_NOTIFY_CANCELLED, 0, nullptr); });
    Step(10);
    EXPECT_FALSE(FrameIsValid(box));
    EXPECT_TRUE(FrameIsEnabled(Child(UI_REAUTH_CHILD_BUTTON)));

    // Logged in: the owner replaces the panel; the button stays off meanwhile.
    Press();
    const FrameId second = Child(UI_REAUTH_CHILD_BOX);
    ASSERT_TRUE(second);
    InText([&] { FrameNotify(FrameGetChild(second, 0), ACT_AUTH_NOTIFY_LOGGED_IN, 0, nullptr); });
    Step(10);
    EXPECT_FALSE(FrameIsValid(second));
    EXPECT_FALSE(FrameIsEnabled(Child(UI_REAUTH_CHILD_BUTTON)));
}

} // namespace
