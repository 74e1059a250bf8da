// The tooltip and hint frames: art and layers read back from the painted
// models, insets through the toolkit, hit tests straight to the procedures.

#include "client/ui/controls/tests/uictltest.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictltip.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlbtn.h"

namespace {

class UiTip : public UiCtlFixture {
protected:
    FrameId Framed (FrameProc proc, uint32_t flags, uint32_t color = 0) {
        FrameId id = Make("T", { 50, 50 }, { 200, 100 }, parent);
        FrameSubclass(id, proc, flags);
        if (color)
            FrameSendMsg(id, UI_MSG_SET_BACKGROUND_COLOR, &color, nullptr);
        Step();
        return id;
    }
};

TEST_F(UiTip, ABackgroundColourChangesTheArtAndPaintsInsideTheEdge) {
    FrameId plain = Framed(UiCtlTipProc, 0);
    EXPECT_EQ(std::vector<uint32_t>{ 143005 }, UiTestLayerArt(plain, 1));
    EXPECT_EQ(0u, Layer(plain, 0).Count());
    EXPECT_EQ(0u, Layer(plain, 2).Count());
    EXPECT_EQ("7 9 7 9", Text(FrameGetInsets(plain)));
    EXPECT_EQ(99u, Hit(UiCtlTipProc, plain, 0, { 190, 90 }, { 200, 100 })) << "no close button";

    FrameId colored = Framed(UiCtlTipProc, 0, 0x80102030);
    EXPECT_EQ(std::vector<uint32_t>{ 284000 }, UiTestLayerArt(colored, 1));
    ASSERT_EQ(1u, Layer(colored, 0).Count());
    EXPECT_EQ("2 2 198 98", Text(Bounds(Layer(colored, 0)[0])));

    FrameId clear = Framed(UiCtlTipProc, 0, 0x00102030);
    EXPECT_EQ(std::vector<uint32_t>{ 143005 }, UiTestLayerArt(clear, 1)) << "alpha 0 is no background";
    EXPECT_EQ(0u, Layer(clear, 0).Count());
}

TEST_F(UiTip, TheCloseButtonSitsInTheTopRightCorner) {
    FrameId tip = Framed(UiCtlTipProc, UI_TIP_CLOSE);
    EXPECT_EQ("7 9 7 20", Text(FrameGetInsets(tip)));
    ASSERT_EQ(1u, Layer(tip, 2).Count());
    EXPECT_EQ("180 80 196 96", Text(Bounds(Layer(tip, 2)[0])));
    struct Case {
        MathVec2 point;
        unsigned element;
    };
    const Case cases[] = { { { 180, 80 }, 2 }, { { 195.9f, 95.9f }, 2 }, { { 179.9f, 90 }, 99 },
                           { { 196, 90 }, 99 }, { { 190, 79.9f }, 99 }, { { 190, 96 }, 99 } };
    for (const Case & c : cases)
        EXPECT_EQ(c.element, Hit(UiCtlTipProc, tip, UI_TIP_CLOSE, c.point, { 200, 100 })) << Text(c.point);
}

TEST_F(UiTip, HintLooksAndTheirCloseButton) {
    struct Case {
        uint32_t flags;
        uint32_t art;
    };
    const Case cases[] = { { 0, 151817 }, { UI_HINT_ALTERNATIVE, 344369 }, { UI_HINT_WARNING, 151819 },
                           { UI_HINT_WARNING | UI_HINT_ALTERNATIVE, 151819 } };
    for (const Case & c : cases) {
        FrameId hint = Framed(UiCtlHintProc, c.flags);
        EXPECT_EQ(std::vector<uint32_t>{ c.art }, UiTestLayerArt(hint, 1)) << c.flags;
        EXPECT_EQ(0u, Layer(hint, 2).Count()) << c.flags;
        EXPECT_EQ("10 12 10 12", Text(FrameGetInsets(hint))) << c.flags;
        FrameDestroy(hint);
    }
    FrameId hint = Framed(UiCtlHintProc, UI_HINT_CLOSE | UI_HINT_WARNING);
    EXPECT_EQ("10 12 10 26", Text(FrameGetInsets(hint)));
    ASSERT_EQ(1u, Layer(hint, 2).Count());
    EXPECT_EQ("182 74 198 90", Text(Bounds(Layer(hint, 2)[0])));
    EXPECT_EQ(2u, Hit(UiCtlHintProc, hint, UI_HINT_CLOSE, { 182, 74 }, { 200, 100 }));
    EXPECT_EQ(99u, Hit(UiCtlHintProc, hint, UI_HINT_CLOSE, { 198, 80 }, { 200, 100 }));
    EXPECT_EQ(99u, Hit(UiCtlHintProc, hint, UI_HINT_CLOSE, { 190, 90 }, { 200, 100 }));
    EXPECT_EQ(99u, Hit(UiCtlHintProc, hint, 0, { 190, 80 }, { 200, 100 }));
}

TEST_F(UiTip, ATipCheckBoxPassesItsBoxThroughTheWindow) {
    FrameId window = Control("W", UiCtlTipCheckProc, uint32_t{ CTL_BTN_STYLE_CHECKBOX } | FRAME_STYLE_HIDDEN, { 50, 50 },
                             { 120, 30 });
    FrameShow(window, true);
    FrameRectLayoutPass();
    const FrameId box = FrameGetChild(window, 0);
    ASSERT_TRUE(box);
    EXPECT_TRUE(FrameHasClass(box, UiCtlBtnProc));
    EXPECT_TRUE(FrameHasClass(window, UiCtlTipProc));
    EXPECT_TRUE(FrameTestStyles(box, CTL_BTN_STYLE_CHECKBOX));
    EXPECT_FALSE(FrameTestStyles(box, FRAME_STYLE_HIDDEN)) << "the low 12 style bits stay with the window";
    EXPECT_EQ("5 7 5 7", Text(FrameGetInsets(window)));

    Step();
    Click({ 110, 65 });
    EXPECT_EQ("W 7, W 6", Notes()) << "the box's notifications come from the window";
    uint32_t checked = 0;
    FrameSendMsg(window, CTL_BTN_MSG_IS_CHECKED, nullptr, &checked);
    EXPECT_EQ(1u, checked);

    FrameEnable(window, false);
    EXPECT_FALSE(FrameIsEnabled(box));
    FrameEnable(window, true);
    EXPECT_TRUE(FrameIsEnabled(box));
}

} // namespace
