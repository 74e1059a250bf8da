#include "engine/frame/tests/frgeotest.h"

namespace {

using FrameMargins = FrameGeoFixture;

TEST_F(FrameMargins, PlacesAtEdgesCentresAndFillsAndConsumesTheUsedStrip) {
    struct Case {
        uint32_t flags;
        uint32_t mask;
        float    width, height;
        MathRect placed;
        MathRect left;
    };
    const Case cases[] = {
        { 4 | 1 | 0x80, 0, 0, 0, { 0, 0, 100, 20 }, { 100, 0, 300, 200 } },
        { 8 | 0x10 | 0x100, 0, 0, 0, { 200, 180, 300, 200 }, { 0, 0, 300, 180 } },
        { 2, 0, 0, 0, { 100, 90, 200, 110 }, { 0, 0, 300, 200 } },
        { 0x20 | 1 | 0x100, 8, 0, 30, { 0, 0, 300, 30 }, { 0, 30, 300, 200 } },
        { 0x20 | 0x40 | 0x80, 0, 0, 0, { 0, 0, 300, 200 }, { 150, 0, 150, 200 } },
        { 4 | 1, 2, 80, 0, { 0, 0, 80, 20 }, { 0, 0, 300, 200 } },
        { 4 | 1, 4, 80, 0, { 0, 0, 100, 20 }, { 0, 0, 300, 200 } },
        { 4 | 1, 0x10 | 1, 150, 10, { 0, 0, 150, 10 }, { 0, 0, 300, 200 } },
    };
    FrameId parent = Make("P");
    FrameSetRect(parent, { 0, 0 }, { 300, 200 });
    Pass();
    for (const Case & c : cases) {
        FrameId f = Measured("f", { 100, 20 }, parent);
        measureCount.clear();
        MathRect           margins = { 0, 0, 300, 200 };
        FrameMarginsParams params  = { c.mask, c.width, c.height, 0, 0, 0, 0 };
        FramePlaceInMargins(f, c.flags, &margins, &params);
        Pass();
        SCOPED_TRACE(c.flags);
        EXPECT_RECT(RelRect(f), c.placed.x0, c.placed.y0, c.placed.x1, c.placed.y1);
        EXPECT_RECT(margins, c.left.x0, c.left.y0, c.left.x1, c.left.y1);
        EXPECT_FLOAT_EQ(c.placed.x0, params.outX);
        EXPECT_FLOAT_EQ(c.placed.y1 - c.placed.y0, params.outHeight);
        bool settled = (c.flags & 0x20 || c.mask & 1) && (c.flags & 0x40 || c.mask & 8);
        EXPECT_EQ(settled ? 0 : 1, measureCount[f]) << "measured only when an axis is not settled";
        FrameDestroy(f);
    }
}

TEST_F(FrameMargins, MeasuringAccumulatesAlongTheConsumedAxis) {
    const float widths[] = { 50, 70, 40 };
    for (uint32_t consume : { 0x80u, 0u }) {
        MathRect margins  = { 0, 0, 300, 200 };
        MathVec2 occupied = {};
        for (float width : widths) {
            FrameId f = Measured("f", { width, 20 });
            FrameMeasureInMargins(f, 4 | 1 | consume, &margins, &occupied, nullptr);
            FrameDestroy(f);
        }
        EXPECT_FLOAT_EQ(consume ? 160 : 70, occupied.x);
        EXPECT_FLOAT_EQ(20, occupied.y);
        EXPECT_FLOAT_EQ(consume ? 160 : 0, margins.x0);
    }
}

TEST_F(FrameMargins, ShrinkingStopsAtTheOppositeEdge) {
    MathRect margins = { 0, 0, 300, 200 };
    FrameMarginsShrink(500, 4, &margins);
    EXPECT_RECT(margins, 300, 0, 300, 200);
    MathVec2 occupied = { 1, 1 };
    margins = { 0, 0, 300, 200 };
    FrameMarginsShrinkOccupied(50, 0x10 | 8 | 1, &margins, &occupied);
    EXPECT_RECT(margins, 0, 50, 250, 150);
    EXPECT_FLOAT_EQ(51, occupied.x);
    EXPECT_FLOAT_EQ(101, occupied.y);
}

TEST_F(FrameMargins, BrokenCallsStop) {
    FrameId f = Measured("f", { 10, 10 });
    MathRect margins = { 0, 0, 300, 200 };
    MathRect inverted = { 10, 0, 0, 10 };
    FrameMarginsParams params = { 0x40, 0, 0, 0, 0, 0, 0 };
    EXPECT_ASSERT(FramePlaceInMargins(f, 4 | 1, &inverted, nullptr), "MathRectIsValid(*margins)");
    EXPECT_ASSERT(FramePlaceInMargins(f, 4 | 1, &margins, &params),
                  "params->inputMask < FrameMarginsParams::INPUT_ILLEGAL_BIT_FIRST");
    EXPECT_ASSERT(FramePlaceInMargins(f, 1, &margins, nullptr), "No horizontal placement flags were specified.");
    EXPECT_ASSERT(FramePlaceInMargins(f, 4, &margins, nullptr), "No vertical placement flags were specified.");
    EXPECT_ASSERT(FramePlaceInMargins(f, 2 | 0x80, &margins, nullptr), "marginsFlags & EDGE_FLAGS");
    EXPECT_ASSERT(FrameMeasureInMargins(f, 4 | 1, &margins, nullptr, nullptr), "occupiedDims");
}

} // namespace
