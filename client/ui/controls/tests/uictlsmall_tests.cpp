// The small shared controls: the URL control, the separator, the
// decorative frame, the fading controls and the animated selection frame.

#include "client/ui/controls/uictlanimselection.h"
#include "client/ui/controls/uictldecor.h"
#include "client/ui/controls/uictlfade.h"
#include "client/ui/controls/uictlseparator.h"
#include "client/ui/controls/uictlurl.h"
#include "engine/controls/ctltextbtn.h"
#include "client/ui/controls/tests/uictltexttest.h"
#include "client/ui/tests/uitest.h"


namespace {

using UiCtlSmallTest = UiCtlTextFixture;

TEST_F(UiCtlSmallTest, UrlControlOpensItsRowsPage) {
    FrameId link = 0;
    InText([&] { link = Control("U", UiCtlUrlProc, 0, { 10, 10 }, { 100, 20 }, (const void *) (uintptr_t) 12); });
    FrameSendMsg(link, CTL_TEXTBTN_MSG_CLICK, nullptr, nullptr);
    InText([&] { FrameSendMsg(link, UI_CTL_URL_MSG_SET_ROW, FrameMsgFromValue(25), nullptr); });
    FrameSendMsg(link, CTL_TEXTBTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{ Url(8), Url(51) }));
    EXPECT_EQ(Notes(), "U 6, U 6") << "the owner still hears the clicks";
}

TEST_F(UiCtlSmallTest, UrlRowsPastTheTableAssert) {
    InText([&] {
        EXPECT_ASSERT(Control("U", UiCtlUrlProc, 0, { 0, 0 }, { 10, 10 }, (const void *) (uintptr_t) UI_CTL_URL_ROWS),
                      "url < arrsize(s_urlInfo)");
        const FrameId link = Control("U", UiCtlUrlProc, 0, { 0, 0 }, { 10, 10 }, nullptr);
        EXPECT_ASSERT(FrameSendMsg(link, UI_CTL_URL_MSG_SET_ROW, FrameMsgFromValue(UI_CTL_URL_ROWS), nullptr),
                      "url < arrsize(s_urlInfo)");
    });
}

TEST_F(UiCtlSmallTest, SeparatorThicknessAndInsetsByStyle) {
    const float p = FrameGetPixelSize();
    // The measured thickness across the line, insets included.
    struct Case {
        uint32_t styles;
        float    thickness;
        MathRect insets;
    } const cases[] = {
        { 0, 8 * p, { 0, 3 * p, 0, 4 * p } },
        { UI_SEPARATOR_STYLE_LIGHT, 8 * p, { 0, 3 * p, 0, 4 * p } },
        { UI_SEPARATOR_STYLE_GROOVE, 12 * p, { 0, 0, 0, 0 } },
        { UI_SEPARATOR_STYLE_VERTICAL, 7 * p, { 3 * p, 0, 3 * p, 0 } },
        { UI_SEPARATOR_STYLE_VERTICAL | UI_SEPARATOR_STYLE_GROOVE, 12 * p, { 0, 0, 0, 0 } },
    };
    for (const Case & c : cases) {
        const FrameId  line     = Control("S", UiCtlSeparatorProc, c.styles, { 0, 0 }, { 40, 40 });
        const MathVec2 measured = FrameMeasure(line, { 100, 100 });
        EXPECT_FLOAT_EQ((c.styles & UI_SEPARATOR_STYLE_VERTICAL) ? measured.x : measured.y, c.thickness) << c.styles;
        EXPECT_EQ(Text(FrameGetInsets(line)), Text(c.insets)) << c.styles;
        MoveTo({ 20, 20 });
        EXPECT_NE(FrameGetFrameUnderMouse(), line) << "transparent to the mouse";
        FrameDestroy(line);
    }
}

TEST_F(UiCtlSmallTest, VerticalSeparatorIsTheHorizontalLineTurnedOntoItsRect) {
    const FrameId line = Control("S", UiCtlSeparatorProc, UI_SEPARATOR_STYLE_VERTICAL, { 0, 0 }, { 10, 50 });
    Step();
    ASSERT_EQ(Layer(line, 0).Count(), 1u);
    const HGrModel model = Layer(line, 0)[0];
    EXPECT_EQ(Text(Bounds(model)), "0 0 50 10") << "drawn along the height";
    unsigned         count    = 0;
    const GrMatrix * matrices = nullptr;
    GrModelGetSubmodelTransforms(GrModelFromHandle(model), 0, &count, &matrices);
    ASSERT_GE(count, 1u);
    const MathVec3 a = GrMatrixTransformPoint(matrices[0], { 0, 0, 0 });
    const MathVec3 b = GrMatrixTransformPoint(matrices[0], { 50, 10, 0 });
    EXPECT_EQ(Text(MathRect{ std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y) }),
              "0 0 10 50");
}

// The style bits choose the decorative frame's art (the highest of them),
// drawn over its whole rect; it is as thick as that art and lets the mouse
// through to what lies below.
TEST_F(UiCtlSmallTest, DecorArtAndThicknessByStyle) {
    const float p = FrameGetPixelSize();
    struct Case {
        uint32_t styles;
        uint32_t art;
        float    thickness;
    } const cases[] = {
        { 0x300, 976020, 8 * p },
        { 0x100 | UI_DECOR_STYLE_RULE, 976021, 8 * p },
        { 0x100 | UI_DECOR_STYLE_GROOVE, 976022, 12 * p },
        { UI_DECOR_STYLE_GAP, 976023, 4 * p },
        { UI_DECOR_STYLE_RULE | UI_DECOR_STYLE_GROOVE, 976022, 12 * p },
        { UI_DECOR_STYLE_GROOVE | UI_DECOR_STYLE_GAP, 976023, 4 * p },
    };
    for (const Case & c : cases) {
        const FrameId decor = Control("D", UiCtlDecorProc, c.styles, { 10, 10 }, { 200, 30 });
        Step();
        EXPECT_EQ(UiTestLayerArt(decor, 0), std::vector<uint32_t>{ c.art }) << c.styles;
        ASSERT_EQ(Layer(decor, 0).Count(), 1u) << c.styles;
        EXPECT_EQ(Text(Bounds(Layer(decor, 0)[0])), "0 0 200 30") << c.styles;
        EXPECT_FLOAT_EQ(FrameMeasure(decor, { 100, 100 }).y, c.thickness) << c.styles;
        MoveTo({ 50, 20 });
        EXPECT_NE(FrameGetFrameUnderMouse(), decor) << "transparent to the mouse";
        FrameDestroy(decor);
    }
}

TEST_F(UiCtlSmallTest, ShyTextFadesWhileTheMouseIsOverItsArea) {
    const FrameId area  = Make("A", { 0, 0 }, { 200, 200 }, parent);
    const FrameId other = Make("O", { 300, 0 }, { 200, 200 }, parent);
    const FrameId shy   = FrameCreate(area, 0, 0, UiCtlTextShyProc, nullptr, nullptr);
    MoveTo({ 100, 100 });
    Run(400);
    EXPECT_NEAR(FrameGetOpacity(shy), 0.2f, 0.01f);
    MoveTo({ 400, 100 });
    Run(800);
    EXPECT_NEAR(FrameGetOpacity(shy), 1, 0.01f);
    FrameSendMsg(shy, UI_TEXTSHY_MSG_SET_WATCHED, FrameMsgFromValue(other), nullptr);
    Run(400);
    EXPECT_NEAR(FrameGetOpacity(shy), 0.2f, 0.01f) << "the new area is under the mouse already";
}

TEST_F(UiCtlSmallTest, FadingPanelIsTranslucentUntilTheMouseIsInItsSubtree) {
    const FrameId panel = Control("F", UiCtlFadePanelProc, 0, { 0, 0 }, { 300, 100 });
    Make("L", { 0, 0 }, { 100, 100 }, panel);
    Make("R", { 150, 0 }, { 100, 100 }, panel);
    EXPECT_FLOAT_EQ(FrameGetOpacity(panel), 0.7f);
    MoveTo({ 50, 50 });
    Run(300);
    EXPECT_NEAR(FrameGetOpacity(panel), 1, 0.01f);
    MoveTo({ 200, 50 });
    Step();
    EXPECT_FLOAT_EQ(FrameGetOpacity(panel), 1) << "from one child to another is no fade";
    MoveTo({ 500, 300 });
    Run(300);
    EXPECT_NEAR(FrameGetOpacity(panel), 0.7f, 0.01f);
}

TEST_F(UiCtlSmallTest, SelectionRingOffsetWrapsWithinOneTextureLength) {
    for (uint32_t styles : { 0u, (uint32_t) UI_ANIMSEL_STYLE_THIN }) {
        const FrameId ring = Control("R", UiCtlAnimSelectionProc, styles, { 0, 0 }, { 64, 32 });
        float         last = 0, travelled = 0;
        for (unsigned step = 0; step < 300; ++step) {
            Step(16);
            ASSERT_EQ(Layer(ring, 9).Count(), 1u);
            unsigned         count    = 0;
            const GrMatrix * matrices = nullptr;
            GrModelGetTextureTransforms(GrModelFromHandle(Layer(ring, 9)[0]), &count, &matrices);
            ASSERT_GE(count, 1u);
            const float offset = -matrices[0].m[0][3];
            ASSERT_GE(offset, 0) << step;
            ASSERT_LT(offset, 1) << step;
            travelled += offset >= last ? offset - last : offset + 1 - last;
            last = offset;
        }
        const float speed = styles ? 0.2f : 0.5f;
        EXPECT_NEAR(travelled, speed * 300 * 0.016f, 0.2f) << styles;
        FrameDestroy(ring);
    }
}

} // namespace
