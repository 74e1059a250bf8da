#include "engine/frame/tests/frgeotest.h"
#include "engine/controls/ctllayout.h"

namespace {

using Ui::CLayout;

class LayoutTest : public FrameGeoFixture {
protected:
    void SetUp () override {
        FrameGeoFixture::SetUp();
        parent = Make("P");
        FrameSetRect(parent, { 0, 0 }, { 300, 200 });
        layout.SetFrame(parent);
    }
    FrameId Child (FrameChildCode code, MathVec2 size, uint32_t styles = 0) {
        return Measured("c" + std::to_string(code), size, parent, styles, code);
    }
    // Three children side by side from the top left, the middle one with
    // margins left and right, one hidden or missing child among them.
    void BuildRow (FrameChildCode extra, bool keepSpace) {
        layout.BeginRow(CLayout::H_LEFT, CLayout::V_TOP, true);
        layout.AddChild(1, CLayout::H_LEFT, CLayout::V_TOP, true);
        layout.AddChild(extra, CLayout::H_LEFT, CLayout::V_TOP, true)->SetKeepSpace(keepSpace);
        layout.AddChild(2, CLayout::H_LEFT, CLayout::V_TOP, true)->SetMargins({ 5, 0, 5, 0 });
        layout.AddMargin(7, CLayout::H_CENTER, CLayout::V_TOP);
        layout.AddChild(3, CLayout::H_LEFT, CLayout::V_TOP, true);
        layout.End();
    }

    FrameId parent = 0;
    CLayout layout;
};

TEST_F(LayoutTest, ConsumingChildrenOfARowSitSideBySide) {
    FrameId a = Child(1, { 50, 20 });
    FrameId b = Child(2, { 70, 20 });
    FrameId c = Child(3, { 40, 10 });
    BuildRow(9, false);
    layout.Apply({ 0, 0, 300, 200 });
    Pass();
    EXPECT_RECT(RelRect(a), 0, 180, 50, 200);
    EXPECT_RECT(RelRect(b), 55, 180, 125, 200);
    EXPECT_RECT(RelRect(c), 130, 190, 170, 200) << "a top-only margin in a row moves nothing";
    MathVec2 size = layout.Measure({ 0, 0 });
    EXPECT_FLOAT_EQ(170, size.x);
    EXPECT_FLOAT_EQ(20, size.y);
}

TEST_F(LayoutTest, HiddenAndMissingChildrenTakeNoSpaceUnlessKeepingIt) {
    struct Case {
        bool  hiddenFrame;  // else the code has no frame
        bool  keepSpace;
        float secondX;
    };
    const Case cases[] = {
        { true, false, 55 },
        { true, true, 85 },
        { false, false, 55 },
    };
    Child(1, { 50, 20 });
    FrameId b = Child(2, { 70, 20 });
    Child(3, { 40, 10 });
    for (const Case & c : cases) {
        FrameId extra = c.hiddenFrame ? Child(4, { 30, 20 }, FRAME_STYLE_HIDDEN) : 0;
        layout.Clear();
        BuildRow(4, c.keepSpace);
        layout.Apply({ 0, 0, 300, 200 });
        Pass();
        EXPECT_FLOAT_EQ(c.secondX, RelRect(b).x0) << c.hiddenFrame << c.keepSpace;
        if (extra)
            FrameDestroy(extra);
    }
}

TEST_F(LayoutTest, MeasuringLimitsFixedSizesAndMarginsWiderThanTheSpace) {
    FrameId a = Child(1, { 50, 20 });
    layout.BeginColumn(CLayout::H_LEFT, CLayout::V_TOP, true);
    layout.AddChild(1, CLayout::H_LEFT, CLayout::V_TOP, true)->SetMargins({ 200, 0, 200, 0 });
    layout.End();
    EXPECT_FLOAT_EQ(300, layout.Measure({ 300, 0 }).x) << "the whole available width";

    layout.Clear();
    layout.BeginColumn(CLayout::H_LEFT, CLayout::V_TOP, true);
    layout.AddChild(1, CLayout::H_LEFT, CLayout::V_TOP, true)->SetSize({ 40, 10 }, CLayout::DIMS_FIXED);
    layout.End();
    measureCount.clear();
    MathVec2 size = layout.Measure({ 0, 0 });
    EXPECT_EQ(0, measureCount[a]) << "both sizes fixed: not asked";
    EXPECT_FLOAT_EQ(40, size.x);
    EXPECT_FLOAT_EQ(10, size.y);
    layout.Apply({ 0, 0, 300, 200 });
    Pass();
    EXPECT_RECT(RelRect(a), 0, 190, 40, 200);
}

TEST_F(LayoutTest, SequencesThatAreNotOneClosedGroupStop) {
    Child(1, { 50, 20 });
    EXPECT_ASSERT(layout.AddChild(1, CLayout::H_LEFT, CLayout::V_TOP, true), "m_nodes.Count() != 0");
    layout.BeginRow(CLayout::H_LEFT, CLayout::V_TOP, true);
    layout.AddChild(1, CLayout::H_LEFT, CLayout::V_TOP, true);
    EXPECT_ASSERT(layout.Apply({ 0, 0, 300, 200 }), "index == m_nodes.Count() - 1");
    EXPECT_ASSERT(layout.Measure({ 0, 0 }), "index == m_nodes.Count() - 1");
    EXPECT_ASSERT(layout.AddMargin(3, CLayout::H_FILL, CLayout::V_TOP), "!IS_TRUE(marginFlags & (FILL_H | FILL_V))");
    EXPECT_ASSERT(layout.BeginRow(4, CLayout::V_TOP, true), "No valid case for switch variable 'hPlace'");
    EXPECT_ASSERT(layout.AddChild(1, 0, 0, true)->SetSize({ 1, 1 }, 3), "No valid case for switch variable 'dimsType'");
}

} // namespace
