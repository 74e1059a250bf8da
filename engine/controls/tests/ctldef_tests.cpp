// Tab navigation and the dialog's focus and enabled state, with keys and
// clicks fed through a real event context.

#include "engine/frame/tests/frinputtest.h"
#include "engine/controls/ctldef.h"

namespace {

constexpr unsigned KEY_TAB = 22;

class CtlDef : public FrameInputFixture {
protected:
    void SetUp () override {
        FrameInputFixture::SetUp();
        log.bases[FrameTestProcA] = { CtlDefDlgProc, 0, nullptr };
        log.bases[FrameTestProcB] = { CtlDefProc, 0, nullptr };
    }
    FrameId Dialog (const std::string & name, MathVec2 pos, FrameId parentId = 0, uint32_t styles = 0) {
        return Make(name, pos, { 300, 300 }, parentId, styles, FrameTestProcA);
    }
    FrameId Control (const std::string & name, FrameId parentId, float x, uint32_t styles = FRAME_STYLE_TAB_STOP) {
        return Make(name, { x, 10 }, { 20, 20 }, parentId, styles, FrameTestProcB);
    }
    std::string FocusName () { return log.NameOf(FrameGetFocus()); }
};

TEST_F(CtlDef, TabWalksTheFocusableControlsOfItsDialogAndWraps) {
    FrameId dialog = Dialog("D", { 0, 0 });
    FrameId first  = Control("c1", dialog, 0);
    Control("c2", dialog, 30);
    Control("c3", dialog, 60, 0);
    FrameId hidden   = Control("c4", dialog, 90);
    FrameId disabled = Control("c5", dialog, 120);
    FrameId group    = Make("g", { 150, 10 }, { 100, 100 }, dialog);
    Control("c6", group, 0);
    FrameShow(hidden, false);
    FrameEnable(disabled, false);
    FrameSetFocus(first);

    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        Press(KEY_TAB);
        seen.push_back(FocusName());
    }
    EXPECT_EQ((std::vector<std::string>{ "c2", "c6", "c1" }), seen);
    Press(KEY_TAB, FRAME_MOD_SHIFT);
    EXPECT_EQ("c6", FocusName()) << "Shift+Tab goes backward";
    Press(KEY_TAB, FRAME_MOD_SHIFT);
    EXPECT_EQ("c2", FocusName());
    Press(KEY_TAB, FRAME_MOD_CTRL);
    Press(KEY_TAB, FRAME_MOD_ALT);
    EXPECT_EQ("c2", FocusName()) << "Ctrl+Tab and Alt+Tab do nothing";
}

TEST_F(CtlDef, OutsideAnyDialogTabDoesNothing) {
    FrameId parent = Make("P", { 0, 0 }, { 300, 300 });
    FrameId first  = Control("c1", parent, 0);
    Control("c2", parent, 30);
    FrameSetFocus(first);
    Press(KEY_TAB);
    EXPECT_EQ(first, FrameGetFocus());
}

TEST_F(CtlDef, TheDialogHandsItsFocusToItsFirstFocusableControlOrToNone) {
    FrameId dialog = Dialog("D", { 0, 0 });
    Control("c0", dialog, 0, 0);
    Control("c1", dialog, 30);
    FrameSetFocus(dialog);
    EXPECT_EQ("c1", FocusName());

    FrameId empty = Dialog("E", { 400, 0 });
    Control("x", empty, 0, 0);
    FrameSetFocus(empty);
    EXPECT_EQ(0u, FrameGetFocus()) << "no control took it";

    FrameId outside = Make("O", { 400, 400 }, { 50, 50 });
    FrameSetFocus(outside);
    Click({ 250, 250 });
    EXPECT_EQ("c1", FocusName()) << "a click on the dialog itself while the focus is outside it";
    FrameId plain = Control("c2", dialog, 60, FRAME_STYLE_TAB_STOP);
    Click({ 65, 15 });
    EXPECT_EQ(plain, FrameGetFocus()) << "a left click on a tab stop";
}

TEST_F(CtlDef, DisablingADialogDisablesItsNonPopupDescendants) {
    FrameId dialog = Dialog("D", { 0, 0 });
    FrameId group  = Make("g", { 0, 0 }, { 100, 100 }, dialog);
    FrameId inner  = Control("c", group, 0);
    FrameId popup  = Make("p", { 0, 0 }, { 10, 10 }, dialog, FRAME_STYLE_POPUP);
    FrameEnable(dialog, false);
    EXPECT_FALSE(FrameIsEnabled(group));
    EXPECT_FALSE(FrameIsEnabled(inner));
    EXPECT_TRUE(FrameIsEnabled(popup));
    FrameEnable(dialog, true);
    EXPECT_TRUE(FrameIsEnabled(inner));
}

} // namespace
