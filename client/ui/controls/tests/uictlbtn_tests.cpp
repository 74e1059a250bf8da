// The button, drop list, list, panel, slider and tab looks: which art each
// state draws on which layer, and the insets and metrics they answer.

#include "client/ui/controls/uictllook.h"

#include "client/ui/tests/uitest.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctllist.h"
#include "engine/controls/ctlpage.h"
#include "engine/frame/frtext.h"
#include "engine/controls/ctlslider.h"

#include <algorithm>
#include <cstring>

namespace {

using Art = std::vector<uint32_t>;

class UiCtlLook : public UiFixture {
protected:
    // A control of the look at x, 100 x 30, with the look's class flags.
    FrameId Look (const std::string & name, FrameProc proc, uint32_t styles, uint32_t classFlags = 0, float x = 10) {
        FrameId id = Control(name, proc, styles, { x, 10 }, { 100, 30 });
        if (classFlags) {
            FrameSetSubclassFlags(id, proc, classFlags, 0);
            FrameInvalidate(id);
        }
        return id;
    }
    static std::string Insets (FrameId id) { return Text(FrameGetInsets(id)); }
};

TEST_F(UiCtlLook, ButtonBackgroundFollowsStateAndOnlyPushButtonsHaveOne) {
    struct Case {
        const char * name;
        uint32_t     styles;
        uint32_t     classFlags;
        bool         checked;
        bool         enabled;
        Art          art;
        const char * insets;
    };
    const uint32_t push  = CTL_BTN_STYLE_NO_CHECK_ELEMENT;
    const Case     cases[] = {
        { "push", push, 0, false, true, { 134705 }, "10 11 10 9" },
        { "push down", push, 0, true, true, { 134704 }, "11 10 9 10" },
        { "push disabled", push, 0, false, false, { 134703 }, "10 11 10 9" },
        { "default", push | CTL_BTN_STYLE_DEFAULT, 0, false, true, { 134702 }, "10 11 10 9" },
        { "default down", push | CTL_BTN_STYLE_ENTER, 0, true, true, { 195338 }, "11 10 9 10" },
        { "check look", push, UI_CTL_BTN_CLASS_CHECK_LOOK, false, true, { 134709 }, "6 5 8 6" },
        { "check look down", push, UI_CTL_BTN_CLASS_CHECK_LOOK, true, true, { 134708 }, "6 4 8 7" },
        { "check look disabled", push, UI_CTL_BTN_CLASS_CHECK_LOOK, true, false, { 134707 }, "6 4 8 7" },
        { "check box", CTL_BTN_STYLE_CHECKBOX, 0, true, true, {}, "0 0 0 0" },
    };
    for (const Case & c : cases) {
        FrameId b = Look(c.name, UiCtlBtnProc, c.styles, c.classFlags);
        CtlBtnSetChecked(b, c.checked);
        FrameEnable(b, c.enabled);
        Step();
        EXPECT_EQ(c.art, UiTestLayerArt(b, 0)) << c.name;
        EXPECT_EQ(c.insets, Insets(b)) << c.name;
        FrameDestroy(b);
    }
}

TEST_F(UiCtlLook, HoverAddsTheGlowOverTheBackground) {
    FrameId b = Look("B", UiCtlBtnProc, CTL_BTN_STYLE_NO_CHECK_ELEMENT);
    MoveTo({ 60, 25 });
    Step();
    ASSERT_EQ((Art{ 134705, UI_ART_HOVER_GLOW }), UiTestLayerArt(b, 0));
    MoveTo({ 400, 400 });
    Step();
    EXPECT_EQ((Art{ 134705 }), UiTestLayerArt(b, 0));
}

// The drop-down button: one 32 x 16 picture by state, whatever its label.
TEST_F(UiCtlLook, DropButtonShowsItsPictureByStateAtItsOwnSize) {
    struct Case {
        const char * name;
        bool         down;
        bool         enabled;
        bool         hovered;
        uint32_t     art;
    };
    const Case cases[] = {
        { "normal", false, true, false, 976000 },
        { "hovered", false, true, true, 976001 },
        { "pushed", true, true, true, 976002 },
        { "disabled", true, false, true, 976003 },
    };
    for (const Case & c : cases) {
        FrameId b = Look(c.name, UiDropButtonLookProc, 0);
        CtlBtnSetTextLiteral(b, L"label");
        CtlBtnSetChecked(b, c.down);
        FrameEnable(b, c.enabled);
        MoveTo(c.hovered ? MathVec2{ 60, 25 } : MathVec2{ 400, 400 });
        Step();
        EXPECT_EQ((Art{ c.art }), UiTestLayerArt(b, 0)) << c.name;
        EXPECT_TRUE(UiTestLayerArt(b, 6).empty()) << c.name;
        EXPECT_EQ("32 16", Text(FrameMeasure(b, { 0, 0 }))) << c.name;
        FrameDestroy(b);
    }
}

TEST_F(UiCtlLook, CheckMarksPickTheirImageByCheckedPushedAndEnabled) {
    struct Case {
        bool     checked;
        bool     enabled;
        unsigned image;
    };
    const Case cases[] = { { false, true, 0 }, { true, true, 2 }, { true, false, 4 }, { false, false, 5 } };
    for (const Case & c : cases) {
        FrameId b = Look("C", UiCtlBtnProc, CTL_BTN_STYLE_CHECKBOX);
        CtlBtnSetChecked(b, c.checked);
        FrameEnable(b, c.enabled);
        Step();
        ASSERT_EQ(1u, Layer(b, 4).Count()) << c.image;
        EXPECT_EQ(Text(UiTestImageTexRect(18, 134699, { 21, 21 }, { 128, 32 }, 6, c.image)), Text(TexBounds(Layer(b, 4)[0])))
            << c.image;
        CtlBtnCheckMetrics metrics = {};
        FrameSendMsg(b, CTL_BTN_MSG_QUERY_CHECK_METRICS, nullptr, &metrics);
        EXPECT_EQ("18 18", Text(MathVec2{ metrics.boxHeight, metrics.boxWidth }));
        EXPECT_EQ(4.0f, metrics.gap);
        FrameDestroy(b);
    }
}

// Made without the check-box style, the check class still toggles and shows
// the game's check mark.
TEST_F(UiCtlLook, CheckClassIsAGameCheckBox) {
    FrameId b = Look("K", UiCtlCheckProc, 0);
    EXPECT_FALSE(CtlBtnIsChecked(b));
    FrameSendMsg(b, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_TRUE(CtlBtnIsChecked(b));
    Step();
    ASSERT_EQ(1u, Layer(b, 4).Count());
    EXPECT_EQ(Text(UiTestImageTexRect(18, 134699, { 21, 21 }, { 128, 32 }, 6, 2)), Text(TexBounds(Layer(b, 4)[0])));
    FrameSendMsg(b, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_FALSE(CtlBtnIsChecked(b));
}

TEST_F(UiCtlLook, WideClassFlagsSetAMinimumWidth) {
    FrameId plain = Look("P", UiCtlBtnProc, CTL_BTN_STYLE_NO_CHECK_ELEMENT);
    FrameId wide  = Look("W", UiCtlBtnProc, CTL_BTN_STYLE_NO_CHECK_ELEMENT, UI_CTL_BTN_CLASS_WIDE, 120);
    FrameId wider = Look("X", UiCtlBtnProc, CTL_BTN_STYLE_NO_CHECK_ELEMENT, UI_CTL_BTN_CLASS_WIDER, 240);
    for (FrameId b : { plain, wide, wider })
        CtlBtnSetTextLiteral(b, L"ab");
    // The minimum holds for the content; the frame adds its insets.
    const float insets = 20;
    EXPECT_LT(FrameMeasure(plain, { 0, 0 }).x - insets, 100.0f);
    EXPECT_EQ(100.0f, FrameMeasure(wide, { 0, 0 }).x - insets);
    EXPECT_EQ(120.0f, FrameMeasure(wider, { 0, 0 }).x - insets);
}

TEST_F(UiCtlLook, DropListArtFollowsEnabledUntilDropped) {
    FrameId d = Look("D", UiCtlDropListProc, 0);
    Step();
    EXPECT_EQ((Art{ 134713 }), UiTestLayerArt(d, 0));
    EXPECT_EQ("14 9 36 11", Insets(d));
    // The art frames the text: over the whole control, not the text's line.
    EXPECT_EQ("0 0 100 30", Text(Bounds(Layer(d, 0)[0])));
    FrameEnable(d, false);
    Step();
    EXPECT_EQ((Art{ 300838 }), UiTestLayerArt(d, 0));
    FrameEnable(d, true);
    FrameSendMsg(d, CTL_DROPLIST_MSG_OPEN, nullptr, nullptr);
    FrameInvalidate(d);
    Step();
    ASSERT_TRUE(CtlDropListIsOpen(d));
    EXPECT_EQ((Art{ 134715 }), UiTestLayerArt(d, 0));

    CtlDropListQuery query = {};
    FrameSendMsg(d, CTL_DROPLIST_MSG_QUERY_LIST, nullptr, &query);
    EXPECT_EQ((FrameProc) UiCtlDropListPopupProc, query.listProc);
    EXPECT_EQ("4 -4 5 -5", Text(MathRect{ query.dx, query.dw, query.dy, query.dyAbove }));
}

TEST_F(UiCtlLook, ListSelectionDrawsThePressedHighlightAroundTheWidenedRow) {
    // A recording frame under the look paints the element as the list would.
    FrameId list = Control("L", FrameTestProc, 0, { 10, 10 }, { 100, 60 });
    FrameSubclass(list, UiCtlListProc, 0);
    HGrModel model = nullptr;
    Paint(list, [&] { FrameDrawElement(list, CTL_LIST_ELEMENT_SELECTION, 0, { 10, 20, 50, 30 }, 4, &model); });
    ASSERT_TRUE(model);
    EXPECT_EQ(UI_ART_HIGHLIGHT_PRESSED, UiTestArtId(model));
    EXPECT_EQ("5 17 57 33", Text(Bounds(model)));
    HandleClose(model);

    CtlListMetrics metrics = {};
    FrameSendMsg(list, CTL_LIST_MSG_QUERY_METRICS, nullptr, &metrics);
    EXPECT_EQ((FrameProc) UiCtlScrollBarProc, metrics.scrollProc);
    EXPECT_EQ("4 2 4 2", Text(MathRect{ metrics.leftBorder, metrics.bottomBorder, metrics.rightBorder,
                                        metrics.topBorder }));
}

TEST_F(UiCtlLook, PanelArtAndInsetsFollowTheClassFlags) {
    struct Case {
        uint32_t     classFlags;
        unsigned     layer;
        uint32_t     art;
        const char * insets;
        Argb         color;
    };
    const Case cases[] = {
        { 0, 0, 134698, "6 4 6 4", 0xffffffff },
        { UI_CTL_PANEL_CLASS_LIGHT, 0, 134696, "6 4 6 4", 0xffffffff },
        { UI_CTL_PANEL_CLASS_DARK, 0, 134697, "6 4 6 4", 0xffffffff },
        { UI_CTL_PANEL_CLASS_FLAT, 0, 191395, "6 4 6 4", 0xffffffff },
        { UI_CTL_PANEL_CLASS_INSET | UI_CTL_PANEL_CLASS_LIGHT, 0, 156340, "4 9 4 10", 0xffffffff },
        { UI_CTL_PANEL_CLASS_TRANSLUCENT, 0, 134698, "6 4 6 4", 0x80ffffff },
        { UI_CTL_PANEL_CLASS_OVERLAY, 9, 144524, "0 0 0 0", 0xffffffff },
    };
    for (const Case & c : cases) {
        FrameId panel = Control("F", FrameTestProc, 0, { 10, 10 }, { 100, 60 });
        FrameSubclass(panel, UiCtlPanelProc, c.classFlags);
        FrameInvalidate(panel);
        Step();
        ASSERT_EQ((Art{ c.art }), UiTestLayerArt(panel, c.layer)) << c.classFlags;
        EXPECT_EQ(c.insets, Insets(panel)) << c.classFlags;
        EXPECT_EQ(c.color, UiTestColor(Layer(panel, c.layer)[0])) << c.classFlags;
        FrameDestroy(panel);
    }
}

TEST_F(UiCtlLook, SliderArtFollowsEnabledAndItsMetricsAreFixed) {
    FrameId s = Look("S", UiCtlSliderProc, 0);
    Step();
    CtlSliderMetrics metrics = {};
    FrameSendMsg(s, CTL_SLIDER_MSG_QUERY_METRICS, &metrics, nullptr);
    EXPECT_EQ("16 32", Text(MathVec2{ metrics.trackThickness, metrics.thumbHeight }));
    EXPECT_EQ(32.0f, metrics.thumbWidth);
    auto art = [&] {
        Art all;
        for (unsigned layer = 0; layer < FRAME_CONTENT_LAYERS; ++layer)
            for (uint32_t id : UiTestLayerArt(s, layer))
                all.push_back(id);
        std::sort(all.begin(), all.end());
        return all;
    };
    EXPECT_EQ((Art{ 134729, 134730 }), art());
    FrameEnable(s, false);
    Step();
    EXPECT_EQ((Art{ 205451, 205452 }), art());
}

TEST_F(UiCtlLook, TabLookIsGivenOnlyForTabsShownTheUsualWay) {
    FrameId page = Look("T", UiCtlPageProc, 0);
    EXPECT_EQ("0 0 0 0", Insets(page));
    CtlPageMetrics metrics;
    memset(&metrics, 0xff, sizeof(metrics));
    FrameSendMsg(page, CTL_PAGE_MSG_QUERY_METRICS, FrameMsgFromValue(0), &metrics);
    EXPECT_EQ((FrameProc) UiCtlPageFrameProc, metrics.pageProc);
    EXPECT_EQ((FrameProc) UiCtlTabBtnProc, metrics.tabProc);
    EXPECT_EQ("8 0 -2 0", Text(MathRect{ metrics.rowStart, metrics.tabGap, metrics.pageGap, 0 }));
    EXPECT_EQ(0.0f, metrics.minTabWidth);
    // 26 high at least, and the caption fits between a tab's insets (16
    // together in either state).
    EXPECT_GE(metrics.tabHeight, 26);
    EXPECT_GE(metrics.tabHeight - 16, FrameGetTextHeight(page));

    // Field by field: the structure's padding is not part of the answer.
    memset(&metrics, 0xff, sizeof(metrics));
    FrameSendMsg(page, CTL_PAGE_MSG_QUERY_METRICS, FrameMsgFromValue(1), &metrics);
    EXPECT_EQ(nullptr, metrics.pageProc);
    EXPECT_EQ(nullptr, metrics.tabProc);
    EXPECT_EQ("0 0 0 0", Text(MathRect{ metrics.rowStart, metrics.tabGap, metrics.pageGap, metrics.tabHeight }));
    EXPECT_EQ(0.0f, metrics.minTabWidth);
}

} // namespace
