// The button: clicks by mouse, message and keys, check boxes and radio
// groups, mnemonics, flashing, measuring and the default look.

#include "engine/controls/tests/ctltest.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldef.h"
#include "engine/frame/frfontlocal.h"
#include "engine/frame/frtext.h"

namespace {

class CtlBtn : public CtlFixture {
protected:
    FrameId Button (const std::string & name, uint32_t styles = 0, float x = 10) {
        return Control(name, CtlBtnProc, styles, { x, 10 }, { 100, 30 });
    }
    // The centre of a button made by Button at x.
    static MathVec2 On (float x = 10) { return { x + 50, 25 }; }
    static constexpr MathVec2 OFF = { 400, 400 };
};

TEST_F(CtlBtn, ADisabledButtonIgnoresClicksAndMessage70) {
    FrameId b = Button("B");
    FrameEnable(b, false);
    Click(On());
    FrameSendMsg(b, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ("", Notes());
    EXPECT_FALSE(CtlBtnIsPushed(b));
    FrameEnable(b, true);
    Click(On());
    FrameSendMsg(b, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ("B 6, B 6", Notes());
}

TEST_F(CtlBtn, ACheckBoxNotifiesTheChangeBeforeTheClick) {
    FrameId b = Button("B", CTL_BTN_STYLE_CHECKBOX);
    Click(On());
    EXPECT_EQ("B 7, B 6", Notes());
    EXPECT_TRUE(CtlBtnIsChecked(b));
    FrameSendMsg(b, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ("B 8, B 6", Notes());
    EXPECT_FALSE(CtlBtnIsChecked(b));
    CtlBtnSetChecked(b, true);
    EXPECT_EQ("", Notes()) << "setting notifies nothing";
    EXPECT_TRUE(CtlBtnIsChecked(b));
    EXPECT_ASSERT(FrameSendMsg(b, CTL_BTN_MSG_IS_CHECKED, nullptr, nullptr), "checked");
}

TEST_F(CtlBtn, ARadioClickUnchecksOnlyItsOwnGroup) {
    const uint32_t radio = CTL_BTN_STYLE_RADIO;
    FrameId a = Button("A", radio | CTL_BTN_STYLE_GROUP, 0);
    FrameId b = Button("B", radio, 100);
    FrameId c = Button("C", radio, 200);
    FrameId d = Button("D", radio | CTL_BTN_STYLE_GROUP, 300);
    FrameId e = Button("E", radio, 400);
    for (FrameId id : { a, b, d, e })
        CtlBtnSetChecked(id, true);
    Click(On(200));
    EXPECT_EQ("C 7, C 6", Notes());
    std::vector<bool> checked;
    for (FrameId id : { a, b, c, d, e })
        checked.push_back(CtlBtnIsChecked(id));
    EXPECT_EQ((std::vector<bool>{ false, false, true, true, true }), checked);
    Click(On(200));
    EXPECT_EQ("C 6", Notes()) << "already checked: only the click";

    // The walk back stops at the group's first button; forward at the next group.
    CtlBtnSetChecked(a, true);
    Click(On(400));
    EXPECT_EQ("E 6", Notes());
    EXPECT_FALSE(CtlBtnIsChecked(d));
    EXPECT_TRUE(CtlBtnIsChecked(a));
}

TEST_F(CtlBtn, ReleasingOutsideDoesNotClickComingBackDoes) {
    FrameId b = Button("B");
    Down(0, On());
    EXPECT_TRUE(CtlBtnIsPushed(b));
    FrameSendMsg(b, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ("", Notes()) << "message 70 while pushed";
    MoveTo(OFF);
    EXPECT_FALSE(CtlBtnIsPushed(b));
    Up(0, OFF);
    EXPECT_EQ("", Notes());

    Down(0, On());
    MoveTo(OFF);
    MoveTo(On());
    EXPECT_TRUE(CtlBtnIsPushed(b));
    Up(0, On());
    EXPECT_EQ("B 6", Notes());
    EXPECT_FALSE(CtlBtnIsPushed(b));

    Click(On(), 1);
    EXPECT_EQ("", Notes()) << "the right button";
}

TEST_F(CtlBtn, ClickOnDownClicksOnThePressOnly) {
    Button("B", CTL_BTN_STYLE_CLICK_ON_DOWN);
    Down(0, On());
    EXPECT_EQ("B 6", Notes());
    Up(0, On());
    EXPECT_EQ("", Notes());
}

TEST_F(CtlBtn, TheMnemonicAndTheStyleKeysClick) {
    FrameId b = Button("B");
    CtlBtnSetTextLiteral(b, L"x_open");
    Press('O');
    Press('O', FRAME_MOD_ALT);
    EXPECT_EQ("B 6, B 6", Notes()) << "key 79 plain and with Alt";
    Press('P');
    EXPECT_EQ("", Notes());

    CtlBtnSetTextLiteral(b, L"a_2_b");
    Press('O');
    EXPECT_EQ("", Notes()) << "the old mnemonic is gone";
    Press('2');
    EXPECT_EQ("B 6", Notes());
    CtlBtnSetTextLiteral(b, L"a_!");
    Press('2');
    EXPECT_EQ("", Notes());

    Button("D", CTL_BTN_STYLE_DEFAULT, 200);
    Button("C", CTL_BTN_STYLE_CANCEL, 400);
    Press(20);
    Press(105);
    Press(21);
    Press(9);
    EXPECT_EQ("D 6, D 6, D 6, C 6", Notes());
}

TEST_F(CtlBtn, AFlashingLabelStoppedWhileShownStaysShown) {
    FrameId b = Button("B");
    CtlBtnSetTextLiteral(b, L"ab");
    Step();
    EXPECT_NE(0u, Layer(b, 6).Count()) << "shown";
    const float period = 0.5f;
    FrameSendMsg(b, CTL_BTN_MSG_FLASH, (void *) &period, nullptr);
    Step();
    EXPECT_EQ(0u, Layer(b, 6).Count()) << "flashing starts hidden";
    Run(500);
    EXPECT_NE(0u, Layer(b, 6).Count());
    FrameSendMsg(b, CTL_BTN_MSG_FLASH, nullptr, nullptr);
    Run(1000);
    EXPECT_NE(0u, Layer(b, 6).Count()) << "stopped while shown";

    FrameSendMsg(b, CTL_BTN_MSG_FLASH, (void *) &period, nullptr);
    Step();
    EXPECT_EQ(0u, Layer(b, 6).Count());
    FrameSendMsg(b, CTL_BTN_MSG_FLASH, nullptr, nullptr);
    Step();
    EXPECT_NE(0u, Layer(b, 6).Count()) << "stopped while hidden";
}

TEST_F(CtlBtn, AMinimumWidthStyleWidensTheMeasure) {
    FrameFontReset();
    FrameDefineFont(0, 0, 0, 0, { 10, 20 }, 0, nullptr, nullptr);
    FrameDefineTextStyle(0, 0, 0, 0xffffffff, nullptr);
    FrameId b = Button("B", 0x200000);
    CtlBtnSetTextLiteral(b, L"ab");
    const MathVec2 size = FrameMeasure(b, { 0, 0 });
    EXPECT_GE(size.x, 90.0f);
    EXPECT_EQ(28.0f, size.y) << "20 and the insets";
    FrameId plain = Button("C", 0, 200);
    CtlBtnSetTextLiteral(plain, L"ab");
    EXPECT_LT(FrameMeasure(plain, { 0, 0 }).x, 90.0f);
    FrameFontReset();
}

TEST_F(CtlBtn, TheBackgroundAndCheckElementsAreDrawnInTheirRects) {
    FrameId b = Button("B", CTL_BTN_STYLE_CHECKBOX);
    Step();
    ASSERT_EQ(1u, Layer(b, 0).Count()) << "the background";
    const float    p  = FrameGetPixelSize();
    const MathRect bg = Bounds(Layer(b, 0)[0]);
    // The client rect (insets 4) less a pixel all round.
    EXPECT_FLOAT_EQ(4 + p, bg.x0);
    EXPECT_FLOAT_EQ(96 - p, bg.x1);
    EXPECT_FLOAT_EQ(4 + p, bg.y0);
    EXPECT_FLOAT_EQ(26 - p, bg.y1);
    EXPECT_EQ(1u, Layer(b, 4).Count()) << "the check element, drawn by the base";
    FrameId plain = Button("C", 0, 200);
    Step();
    EXPECT_EQ(0u, Layer(plain, 4).Count());
}

} // namespace
