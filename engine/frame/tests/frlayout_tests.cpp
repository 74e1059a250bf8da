// Layout rules: children placed by region and beside siblings, and the size
// the rules need. The spacing unit is the font height of text style 0: 14
// with the built-in font.

#include "engine/frame/tests/frtexttest.h"
#include "engine/frame/frlayout.h"

namespace {

class FrameLayoutRules : public FrameTextFixture {
protected:
    void SetUp () override {
        FrameTextFixture::SetUp();
        parent = Placed("P", { 0, 0 }, { 200, 100 });
    }

    FrameId Child (FrameChildCode code, MathVec2 size) {
        return Measured("C" + std::to_string(code), size, parent, 0, code);
    }
    MathVec2 Needed () { return FrameMeasure(parent, { 0, 0 }); }

    FrameId parent = 0;
};

TEST_F(FrameLayoutRules, ARightRegionDocksAChildAndNeedsItsWidth) {
    FrameId bar = Child(1, { 16, 40 });
    FrameAddLayoutRule(parent, 1, FRAME_LAYOUT_RIGHT, -1);
    Pass();
    EXPECT_RECT(RelRect(bar), 184, 30, 200, 70);
    EXPECT_EQ(FrameTestStyles(bar, FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE), 0x300u);
    MathVec2 need = Needed();
    EXPECT_EQ(need.x, 16);
    EXPECT_EQ(need.y, 40);

    // The frame grows: the child stays docked.
    FrameSetWidth(parent, 300);
    Pass();
    EXPECT_RECT(RelRect(bar), 284, 30, 300, 70);
}

TEST_F(FrameLayoutRules, RegionsOfARowAreSpacedByTheFontHeight) {
    for (uint32_t spaced : { 0u, uint32_t(FRAME_LAYOUT_SPACED) }) {
        FrameDestroyChildren(parent);
        FrameDestroy(parent);
        parent = Placed("P", { 0, 0 }, { 200, 100 });
        FrameId left  = Child(1, { 30, 10 });
        FrameId right = Child(2, { 40, 10 });
        FrameAddLayoutRule(parent, 1, FRAME_LAYOUT_BOTTOM | FRAME_LAYOUT_LEFT | spaced, -1);
        FrameAddLayoutRule(parent, 2, FRAME_LAYOUT_REGION | FRAME_LAYOUT_BOTTOM | FRAME_LAYOUT_RIGHT | spaced, -1);
        Pass();
        EXPECT_RECT(RelRect(left), 0, 0, 30, 10);
        EXPECT_RECT(RelRect(right), 160, 0, 200, 10);
        MathVec2 need = Needed();
        EXPECT_EQ(need.x, 30 + 40 + 14) << spaced;
        EXPECT_EQ(need.y, 10) << spaced;
    }
}

TEST_F(FrameLayoutRules, ACentredChildBetweenSidesNeedsTwiceTheWiderSide) {
    Child(1, { 20, 10 });
    FrameId centre = Child(2, { 50, 10 });
    Child(3, { 30, 10 });
    FrameAddLayoutRule(parent, 1, FRAME_LAYOUT_BOTTOM | FRAME_LAYOUT_LEFT, -1);
    FrameAddLayoutRule(parent, 2, FRAME_LAYOUT_REGION | FRAME_LAYOUT_BOTTOM, -1);
    FrameAddLayoutRule(parent, 3, FRAME_LAYOUT_REGION | FRAME_LAYOUT_BOTTOM | FRAME_LAYOUT_RIGHT, -1);
    Pass();
    EXPECT_RECT(RelRect(centre), 75, 0, 125, 10);
    EXPECT_EQ(Needed().x, 50 + 2 * 30 + 2 * 14);
}

TEST_F(FrameLayoutRules, SiblingsPlaceBesideMissingChildrenAndStayInside) {
    // Code 99 does not exist: it takes part as an empty rect at the left middle.
    FrameId beside = Child(1, { 30, 20 });
    FrameAddLayoutRule(parent, 99, FRAME_LAYOUT_LEFT, -1);
    FrameAddLayoutRule(parent, 1, FRAME_LAYOUT_RIGHT_OF, -1);
    Pass();
    EXPECT_RECT(RelRect(beside), 0, 40, 30, 60);

    // Right of a wide sibling: clamped against the right edge.
    FrameId wide = Child(2, { 150, 20 });
    FrameId next = Child(3, { 80, 20 });
    FrameAddLayoutRule(parent, 2, FRAME_LAYOUT_REGION | FRAME_LAYOUT_TOP | FRAME_LAYOUT_LEFT, -1);
    FrameAddLayoutRule(parent, 3, FRAME_LAYOUT_RIGHT_OF, 2);
    Pass();
    EXPECT_RECT(RelRect(wide), 0, 80, 150, 100);
    EXPECT_RECT(RelRect(next), 120, 80, 200, 100);
}

TEST_F(FrameLayoutRules, AboveASiblingWithSpacingJoinsItsRegion) {
    FrameId base  = Child(1, { 50, 20 });
    FrameId above = Child(2, { 30, 10 });
    FrameAddLayoutRule(parent, 1, FRAME_LAYOUT_BOTTOM | FRAME_LAYOUT_LEFT, -1);
    FrameAddLayoutRule(parent, 2, FRAME_LAYOUT_ABOVE | FRAME_LAYOUT_SPACED, 1);
    Pass();
    EXPECT_RECT(RelRect(base), 0, 0, 50, 20);
    EXPECT_RECT(RelRect(above), 0, 34, 30, 44);
    MathVec2 need = Needed();
    EXPECT_EQ(need.x, 50);
    EXPECT_EQ(need.y, 44);
}

TEST_F(FrameLayoutRules, FillAndMeasureFlags) {
    FrameId fill = Child(1, { 30, 10 });
    FrameAddLayoutRule(parent, 1, FRAME_LAYOUT_TOP | FRAME_LAYOUT_FILL_WIDTH | FRAME_LAYOUT_MEASURE_NO_WIDTH, -1);
    Pass();
    EXPECT_RECT(RelRect(fill), 0, 90, 200, 100);
    MathVec2 need = Needed();
    EXPECT_EQ(need.x, 0);
    EXPECT_EQ(need.y, 10);
    EXPECT_ASSERT(FrameAddLayoutRule(0, 1, 0, -1), "frameId");
}

} // namespace
