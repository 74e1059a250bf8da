// The scroll bar: its geometry, the notifications of arrows, track, thumb,
// keys and smooth scrolls, and what it stores.

#include "engine/controls/tests/ctltest.h"
#include "engine/controls/ctlscroll.h"

namespace {

class CtlScroll : public CtlFixture {
protected:
    // Range 0..99, page 10, 12 wide and 120 high at (100, 100).
    FrameId Bar (uint32_t styles = 0) {
        FrameId        id    = Control("S", CtlScrollProc, styles, { 100, 100 }, { 12, 120 });
        CtlScrollRange range = { 0, 99 };
        FrameSendMsg(id, CTL_SCROLL_MSG_SET_RANGE, &range, nullptr);
        FrameSendMsg(id, CTL_SCROLL_MSG_SET_PAGE, FrameMsgFromValue(10), nullptr);
        return id;
    }
    static int32_t Pos (FrameId id) {
        int32_t pos = -1;
        FrameSendMsg(id, CTL_SCROLL_MSG_GET_POS, nullptr, &pos);
        return pos;
    }
    static uint32_t Page (FrameId id) {
        uint32_t page = 0;
        FrameSendMsg(id, CTL_SCROLL_MSG_GET_PAGE, nullptr, &page);
        return page;
    }
    static void SetPos (FrameId id, int32_t pos) {
        FrameSendMsg(id, CTL_SCROLL_MSG_SET_POS, FrameMsgFromValue((uintptr_t) (intptr_t) pos), nullptr);
    }
    // A point of the bar at (100, 100), y from its bottom.
    static MathVec2 At (float y) { return { 106, 100 + y }; }
    // The parent answers position requests and pages of 10 by setting the position.
    void ParentScrolls (FrameId id) {
        onNote = [id](const FrameNotifyMsg & note) {
            if (note.notifyId == CTL_SCROLL_NOTIFY_POS)
                SetPos(id, (int32_t) (intptr_t) note.value);
            else if (note.notifyId == CTL_SCROLL_NOTIFY_PAGE_MAX)
                SetPos(id, Pos(id) + 10);
        };
    }
};

TEST_F(CtlScroll, TheGeometryOfAVerticalBar) {
    FrameId s = Bar();
    Step();
    ASSERT_EQ(3u, Layer(s, 4).Count()) << "track and arrows";
    EXPECT_EQ("0 12 12 108", Text(Bounds(Layer(s, 4)[0]))) << "track 96";
    EXPECT_EQ("0 108 12 120", Text(Bounds(Layer(s, 4)[1]))) << "the min end's arrow at the top";
    EXPECT_EQ("0 0 12 12", Text(Bounds(Layer(s, 4)[2])));
    ASSERT_EQ(1u, Layer(s, 5).Count());
    EXPECT_EQ("0 76 12 108", Text(Bounds(Layer(s, 5)[0]))) << "9.6 raised to 32, at the top for min";

    const struct { int32_t pos; float y1; } cases[] = { { 45, 108 - 32 }, { 90, 44 }, { 200, 44 } };
    for (const auto & c : cases) {
        SetPos(s, c.pos);
        Step();
        ASSERT_EQ(1u, Layer(s, 5).Count());
        const MathRect thumb = Bounds(Layer(s, 5)[0]);
        EXPECT_NEAR(c.y1, thumb.y1, 0.01f) << c.pos << ": steps of 64/90";
        EXPECT_NEAR(32, thumb.y1 - thumb.y0, 0.01f);
    }
    EXPECT_EQ(90, Pos(s)) << "beyond max - page + 1";

    FrameId r = Control("R", CtlScrollProc, CTL_SCROLL_STYLE_REVERSED | CTL_SCROLL_STYLE_HORIZONTAL, { 0, 300 },
                        { 120, 12 });
    CtlScrollRange range = { 0, 99 };
    FrameSendMsg(r, CTL_SCROLL_MSG_SET_RANGE, &range, nullptr);
    FrameSendMsg(r, CTL_SCROLL_MSG_SET_PAGE, FrameMsgFromValue(10), nullptr);
    Step();
    ASSERT_EQ(1u, Layer(r, 5).Count());
    EXPECT_EQ("76 0 108 12", Text(Bounds(Layer(r, 5)[0]))) << "reversed: min at the far end";
}

TEST_F(CtlScroll, AHeldArrowRepeatsAndTheThumbWaitsForTheParent) {
    FrameId s = Bar();
    Down(0, At(6));
    EXPECT_EQ("S 6", Notes()) << "at once";
    uint32_t pressed = 0;
    FrameSendMsg(s, CTL_SCROLL_MSG_GET_PRESSED, nullptr, &pressed);
    EXPECT_EQ(CTL_SCROLL_PRESSED_ARROW_MAX, pressed);
    Run(480);
    EXPECT_EQ("", Notes());
    Run(40);
    EXPECT_EQ("S 6", Notes()) << "after 0.5 s";
    Run(60);
    EXPECT_EQ("", Notes());
    Run(40);
    EXPECT_EQ("S 6", Notes()) << "then every 0.1 s";
    EXPECT_EQ(0, Pos(s));
    Up(0, At(6));
    Run(300);
    EXPECT_EQ("", Notes());

    Click(At(114));
    EXPECT_EQ("S 7", Notes());
}

TEST_F(CtlScroll, PagingStopsWhenTheThumbReachesThePointer) {
    FrameId s = Bar();
    ParentScrolls(s);
    Step();
    Down(0, At(30));
    Run(2000);
    Up(0, At(30));
    EXPECT_EQ("S 8, S 8, S 8, S 8, S 8, S 8, S 8", Notes());
    EXPECT_EQ(70, Pos(s)) << "the thumb covers the pointer";
}

TEST_F(CtlScroll, DraggingTheThumbAsksForThePositionUnderThePointer) {
    FrameId s = Bar();
    Step();
    Down(0, At(92));
    EXPECT_EQ("", Notes());
    MoveTo(At(60));
    EXPECT_EQ("S 10 45", Notes()) << "32 down at 64/90 a position";
    Step();
    EXPECT_EQ("0 44 12 76", Text(Bounds(Layer(s, 5)[0]))) << "the thumb follows the pointer";
    MoveTo(At(-100));
    EXPECT_EQ("S 10 90", Notes());
    Up(0, At(-100));
}

TEST_F(CtlScroll, KeysNotifyAndTheReversedStyleSwaps) {
    for (uint32_t styles : { 0u, (uint32_t) CTL_SCROLL_STYLE_REVERSED }) {
        FrameId s = Bar(styles);
        FrameSetFocus(s);
        for (unsigned key : { 26, 27, 28, 29, 30, 31 })
            Press(key);
        EXPECT_EQ(styles ? "S 9, S 8, S 7, S 6, S 7, S 6" : "S 8, S 9, S 6, S 7, S 6, S 7", Notes());
        FrameDestroy(s);
    }
}

TEST_F(CtlScroll, StoredValuesAreClamped) {
    FrameId s = Bar();
    FrameSendMsg(s, CTL_SCROLL_MSG_SET_PAGE, FrameMsgFromValue(0), nullptr);
    EXPECT_EQ(1u, Page(s));
    SetPos(s, 500);
    EXPECT_EQ(99, Pos(s));
    SetPos(s, -5);
    EXPECT_EQ(0, Pos(s));
    EXPECT_TRUE(CtlScrollCanScroll(s));
    FrameSendMsg(s, CTL_SCROLL_MSG_SET_PAGE, FrameMsgFromValue(200), nullptr);
    SetPos(s, 50);
    EXPECT_EQ(0, Pos(s)) << "the page holds the whole range";
    EXPECT_FALSE(CtlScrollCanScroll(s));
    CtlScrollRange bad = { 5, 4 };
    EXPECT_ASSERT(FrameSendMsg(s, CTL_SCROLL_MSG_SET_RANGE, &bad, nullptr), "range.max >= range.min");
    const CtlScrollRange got = CtlScrollGetRange(s);
    EXPECT_EQ(0, got.min);
    EXPECT_EQ(99, got.max);
}

TEST_F(CtlScroll, ShowingASpanScrollsOnlyWhenItIsOutOfView) {
    FrameId s = Bar();
    SetPos(s, 20);
    const struct { CtlScrollRange span; const char * note; } cases[] = {
        { { 22, 25 }, "" },            // inside the view
        { { 10, 40 }, "" },            // wider than the view on both sides
        { { 30, 35 }, "S 10 25" },     // fits, just after: aligned at its end
        { { 5, 8 }, "S 10 5" },        // fits, before: aligned at its start
        { { 25, 60 }, "S 10 25" },     // longer, starts inside: at its start
        { { 10, 25 }, "S 10 15" },     // longer, starts before: at its end
        { { 95, 99 }, "S 10 89" },     // the end of the range
    };
    for (const auto & c : cases) {
        FrameSendMsg(s, CTL_SCROLL_MSG_SHOW_SPAN, (void *) &c.span, nullptr);
        EXPECT_EQ(c.note, Notes()) << c.span.min << ".." << c.span.max;
    }
}

TEST_F(CtlScroll, ASmoothScrollEasesOverAQuarterSecond) {
    FrameId s = Bar();
    ParentScrolls(s);
    FrameSendMsg(s, CTL_SCROLL_MSG_SMOOTH_SCROLL, FrameMsgFromValue(20), nullptr);
    Run(100);
    std::string early = Notes();
    EXPECT_NE("", early);
    const int32_t first = Pos(s);
    Run(1000);
    EXPECT_NEAR(20, Pos(s), 2);
    EXPECT_GE(first, Pos(s) - first) << "ease-out: half the way or more in the first 0.1 s";
    Run(200);
    Notes();
    Run(200);
    EXPECT_EQ("", Notes()) << "it ended";

    SetPos(s, 50);
    FrameSendMsg(s, CTL_SCROLL_MSG_SMOOTH_SCROLL, FrameMsgFromValue((uintptr_t) (intptr_t) -20), nullptr);
    Down(0, At(6));
    Notes();
    Run(100);
    Up(0, At(6));
    EXPECT_EQ("", Notes()) << "a press drops it";
}

TEST_F(CtlScroll, MeasuringStretchesAlongTheAxis) {
    FrameId s = Bar();
    EXPECT_EQ("12 300", Text(FrameMeasure(s, { 50, 300 })));
    FrameId a = Control("A", CtlScrollProc, CTL_SCROLL_STYLE_ARROWS_ONLY | CTL_SCROLL_STYLE_HORIZONTAL, { 0, 300 },
                        { 50, 12 });
    EXPECT_EQ("24 12", Text(FrameMeasure(a, { 300, 50 })));
}

} // namespace
