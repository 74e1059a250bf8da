#include "engine/frame/tests/frgeotest.h"

namespace {

TEST(FrameUnits, ScreenSizeFollowsWindowPixelsDiagonalAndFontScale) {
    struct Case {
        unsigned width, height;
        float    uiWidth, uiHeight, pixelSize, fontScale;
    };
    const Case cases[] = {
        { 800, 600, 888.9f, 666.7f, 1 / 0.9f, 0.9f },   // below the 1280 diagonal: smaller fonts
        { 640, 480, 792, 594, 1, 1 },                   // below 792 x 536: shrunk as a whole
        { 1024, 768, 1024, 768, 1, 1 },                 // exactly the 1280 diagonal
        { 1000, 700, 1111.1f, 777.8f, 1 / 0.9f, 0.9f },
    };
    for (const Case & c : cases) {
        FrameRectResetUnits();
        FrameRectSetScreenSize(c.width, c.height);
        MathVec2 size = FrameGetScreenSize();
        EXPECT_NEAR(c.uiWidth, size.x, 0.1f) << c.width << "x" << c.height;
        EXPECT_NEAR(c.uiHeight, size.y, 0.1f) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(c.pixelSize, FrameGetPixelSize());
        EXPECT_FLOAT_EQ(c.fontScale, FrameGetFontScale());
    }
    FrameRectResetUnits();
}

TEST(FrameUnits, SnappingRoundsToPixels) {
    FrameRectResetUnits();
    FrameRectSetScreenSize(800, 600);
    const float p = FrameGetPixelSize();
    EXPECT_FLOAT_EQ(2 * p, FrameSnapValue(1.5f * p));
    EXPECT_FLOAT_EQ(1 * p, FrameSnapValue(1.005f * p)) << "within the 0.01 tolerance";
    MathVec2 point = FrameSnapPoint({ 1.4f * p, 2.6f * p });
    EXPECT_FLOAT_EQ(1 * p, point.x);
    EXPECT_FLOAT_EQ(3 * p, point.y);
    FrameRectResetUnits();
}

using FrameRect = FrameGeoFixture;

TEST_F(FrameRect, AnchoredToTheFarEdgeKeepsItsDistanceWhenTheParentGrows) {
    FrameId parent = Make("P");
    FrameSetRect(parent, { 20, 30 }, { 400, 100 });
    Pass();
    FrameId f = Make("f", parent);
    FrameSetRectAnchored(f, { 10, 10 }, { 100, 20 }, FRAME_ANCHOR_RIGHT | FRAME_ANCHOR_BOTTOM);
    Pass();
    EXPECT_RECT(RelRect(f), 10, 10, 110, 30);
    EXPECT_RECT(FrameGetWindowRect(f), 30, 40, 130, 60);

    FrameSetWidth(parent, 500);
    Pass();
    EXPECT_RECT(RelRect(f), 110, 10, 210, 30);

    // Each anchoring reproduces the rect it was given.
    for (uint32_t anchors : { 0u, 2u | 4u, 2u | 8u | 4u | 0x10u, 0x10u }) {
        FrameSetRectAnchored(f, { 50, 5 }, { 60, 40 }, anchors);
        Pass();
        EXPECT_RECT(RelRect(f), 50, 5, 110, 45);
    }
}

TEST_F(FrameRect, SizeSettersKeepTheAnchors) {
    FrameId parent = Make("P");
    FrameSetRect(parent, { 0, 0 }, { 400, 100 });
    FrameId f = Make("f", parent);
    FrameSetRect(f, { 10, 10 }, { 100, 20 });
    FrameSetWidth(f, -5);
    Pass();
    EXPECT_RECT(RelRect(f), 10, 10, 11, 30);

    // Centred: the centre stays.
    FrameSetRectAnchored(f, { 100, 10 }, { 100, 20 }, 0);
    FrameSetSize(f, { 50, 10 });
    Pass();
    EXPECT_RECT(RelRect(f), 125, 15, 175, 25);

    // Stretched: the size follows the parent only.
    FrameSetRectAnchored(f, { 10, 10 }, { 100, 20 }, 2 | 8 | 4 | 0x10);
    FrameSetSize(f, { 5, 5 });
    Pass();
    EXPECT_RECT(RelRect(f), 10, 10, 110, 30);
}

TEST_F(FrameRect, ASmallMoveSendsNothingAndAChangeSendsMovedAndRectChanged) {
    FrameId f = Make("f");
    FrameSetRect(f, { 10, 10 }, { 100, 20 });
    log.Take();
    log.only = { FRAME_MSG_MOVED, FRAME_MSG_RECT_CHANGED };
    Pass();
    EXPECT_EQ("f 51, f 48", log.Take());

    FrameSetPos(f, { 10.05f, 10 });
    Pass();
    EXPECT_EQ("", log.Take());

    FrameSetPos(f, { 30, 10 });
    Pass();
    EXPECT_EQ("f 48", log.Take()) << "moved with its size kept";

    FrameInvalidateLayout(f);
    Pass();
    EXPECT_EQ("f 51", log.Take());
}

// A size set and then a move before the pass: the move keeps the new size,
// for a frame just made and for one laid out before.
TEST_F(FrameRect, AMoveBeforeThePassKeepsTheSizeJustSet) {
    FrameId parent = Make("P");
    FrameSetRect(parent, { 0, 0 }, { 400, 300 });
    Pass();
    FrameId f = Make("f", parent);
    FrameSetSize(f, { 32, 16 });
    FrameSetPos(f, { 100, 50 });
    Pass();
    EXPECT_RECT(RelRect(f), 100, 50, 132, 66);

    FrameSetSize(f, { 40, 20 });
    FrameSetPos(f, { 10, 20 });
    Pass();
    EXPECT_RECT(RelRect(f), 10, 20, 50, 40);
}

TEST_F(FrameRect, APopupHalfOffTheScreenIsPushedBack) {
    FrameId popup = Make("p", 0, FRAME_STYLE_POPUP);
    FrameSetRect(popup, { 742, 100 }, { 100, 50 });
    FrameId low = Make("q", 0, FRAME_STYLE_POPUP);
    FrameSetRect(low, { 10, -30 }, { 100, 50 });
    Pass();
    EXPECT_RECT(FrameGetWindowRect(popup), 692, 100, 792, 150);
    EXPECT_RECT(FrameGetWindowRect(low), 10, 0, 110, 50);
}

TEST_F(FrameRect, ATopAnchoredFrameWithoutHeightHangsFromItsTopOffset) {
    FrameId parent = Make("P");
    FrameSetRect(parent, { 0, 0 }, { 400, 300 });
    FrameId f = Measured("f", { 70, 30 }, parent);
    FrameSetPosition(f, { FRAME_ANCHOR_LEFT | FRAME_ANCHOR_TOP, 10, 50, 110, 50 });
    Pass();
    EXPECT_RECT(RelRect(f), 10, 220, 110, 250);

    // No size at all: both components measured; the default size is a floor.
    FrameId g = Measured("g", { 70, 30 }, parent);
    FrameSetDefaultSize(g, { 0, 40 });
    FrameSetPosition(g, { FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM, 5, 5, 5, 5 });
    Pass();
    EXPECT_RECT(RelRect(g), 5, 5, 75, 45);
}

TEST_F(FrameRect, AChildQueuedBeforeItsParentIsLaidOutAfterItInTheSamePass) {
    FrameId parent = Make("P");
    FrameSetRect(parent, { 100, 100 }, { 200, 200 });
    FrameId child = Make("C", parent);
    FrameSetRect(child, { 10, 20 }, { 30, 40 });
    // Put the parent behind its child in the queue.
    CFrame * first = FrameRectDequeue();
    ASSERT_EQ(parent, first->msg.m_id);
    FrameRectQueue(first);

    log.Take();
    log.only = { FRAME_MSG_MOVED };
    Pass();
    EXPECT_EQ("P 48, C 48", log.Take());
    EXPECT_RECT(FrameGetWindowRect(child), 110, 120, 140, 160);
    EXPECT_EQ(nullptr, FrameRectDequeue());
}

TEST_F(FrameRect, InsetsMakeTheClientRectAndScrollingMovesChildren) {
    FrameId parent = Make("P");
    FrameSetRect(parent, { 0, 0 }, { 200, 100 });
    FrameId child = Make("C", parent);
    FrameSetRect(child, { 0, 0 }, { 50, 50 });
    log.handler = [&](const FrameMsgHdr & hdr, void *, void * reply, int * result) {
        if (hdr.msgId != FRAME_MSG_QUERY_INSETS || hdr.frameId != parent)
            return false;
        *(MathRect *) reply = { 5, 6, 7, 8 };
        *result = 0;
        return true;
    };
    Pass();
    EXPECT_RECT(FrameGetClientRect(parent), 5, 6, 193, 92);
    EXPECT_RECT(FrameGetWindowRect(child), 5, 6, 55, 56);

    FrameSetScrollOffset(parent, { -10.4f, 3 });
    Pass();
    EXPECT_RECT(FrameGetWindowRect(child), -5, 9, 45, 59);
    EXPECT_RECT(FrameGetViewportRect(child), 5, 6, 193, 92) << "the parent now clips to its client rect";
    EXPECT_RECT(FrameGetInsets(parent), 5, 6, 7, 8);
}

TEST_F(FrameRect, MeasuringAddsInsetsAndFallsBackToTheDefaultSize) {
    FrameId f = Measured("f", { 30, 0 });
    FrameSetDefaultSize(f, { 50, 10 });
    log.handler = [&, inner = log.handler](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        if (hdr.msgId == FRAME_MSG_QUERY_INSETS) {
            *(MathRect *) reply = { 1, 2, 3, 4 };
            *result = 0;
            return true;
        }
        if (hdr.msgId == FRAME_MSG_MEASURE) {
            const FrameMsgMeasure * m = (const FrameMsgMeasure *) msg;
            EXPECT_FLOAT_EQ(50 - 4, m->availableWidth) << "raised to the default size, less the insets";
            EXPECT_FLOAT_EQ(100000 - 6, m->availableHeight) << "no limit";
        }
        return inner(hdr, msg, reply, result);
    };
    MathVec2 size = FrameMeasure(f, { 20, 0 });
    EXPECT_FLOAT_EQ(34, size.x);
    EXPECT_FLOAT_EQ(6, size.y);
}

TEST_F(FrameRect, RelayingOutEverythingMovesEveryFrameAgain) {
    FrameId a = Make("a");
    FrameSetRect(a, { 0, 0 }, { 100, 100 });
    FrameId b = Make("b", a);
    FrameSetRect(b, { 5, 5 }, { 0, 0 });
    Pass();
    log.Take();
    log.only = { FRAME_MSG_MOVED, FRAME_MSG_RECT_CHANGED };
    FrameSetUiScale(1);
    Pass();
    EXPECT_EQ("a 51, a 48, b 48", log.Take()) << "b's client size stays zero";
    EXPECT_EQ(1, FrameUpdateUiScale());
    FrameSetUiScale(0);
}

TEST_F(FrameRect, HitTestsMapsAndParentReactions) {
    FrameId a = Make("a");
    FrameSetRect(a, { 100, 100 }, { 100, 100 });
    FrameId b = Make("b", a, FRAME_STYLE_PARENT_SIZE);
    FrameSetRect(b, { 10, 10 }, { 20, 20 });
    Pass();
    EXPECT_EQ(1u, FrameHitTest(b, { 115, 115 }));
    EXPECT_EQ(0u, FrameHitTest(b, { 135, 115 }));
    EXPECT_EQ(0u, FrameHitTest(b, { 250, 115 })) << "outside the clip rect";

    log.handler = [&](const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        if (hdr.msgId != FRAME_MSG_HIT_TEST)
            return false;
        FrameMsgHitTest * hit = (FrameMsgHitTest *) msg;
        EXPECT_FLOAT_EQ(5, hit->point.x);
        *hit->result = 0;
        *result = 0;
        return true;
    };
    EXPECT_EQ(0u, FrameHitTest(b, { 115, 115 })) << "the frame's answer counts";

    MathVec2 mapped = FrameMapPoint(b, { 1, 2 }, 0);
    EXPECT_FLOAT_EQ(111, mapped.x);
    EXPECT_FLOAT_EQ(112, mapped.y);
    EXPECT_ASSERT(FrameMapPoint(b, { 0, 0 }, b), "srcFrameId != dstFrameId");
    MathVec2 unit = FramePointFromUnit(a, { 0, 1 });
    EXPECT_FLOAT_EQ(50, unit.x);
    EXPECT_FLOAT_EQ(100, unit.y);

    log.handler = nullptr;
    log.Take();
    log.only = { FRAME_MSG_CHILD_NOTIFY, FRAME_MSG_NOTIFY };
    FrameSizeChanged(b);
    EXPECT_EQ("a 47 n4, b 47 n4, a 46 b:n4", log.Take()) << "style 0x200 size-changes the parent first";
}

} // namespace
