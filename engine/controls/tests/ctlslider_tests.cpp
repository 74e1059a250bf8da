// The slider: thumb placement, dragging onto whole values, paging towards
// the pointer, keys, values set without notification and measuring.

#include "engine/controls/tests/ctltest.h"
#include "engine/controls/ctlslider.h"
#include "engine/gr/grmatrix.h"

namespace {

class CtlSlider : public CtlFixture {
protected:
    // Range 0..10, 208 x 16 at (0, 100): travel 200 for the 8-wide thumb.
    FrameId Slider (uint32_t styles = 0, CtlSliderRange range = { 0, 10 }) {
        FrameId id = Control("S", CtlSliderProc, styles, { 0, 100 }, { 208, 16 }, &range);
        Step();
        return id;
    }
    static int32_t Value (FrameId id) {
        int32_t value = -1;
        FrameSendMsg(id, CTL_SLIDER_MSG_GET_VALUE, &value, nullptr);
        return value;
    }
    static void SetValue (FrameId id, int32_t value) {
        FrameSendMsg(id, CTL_SLIDER_MSG_SET_VALUE, FrameMsgFromValue((uintptr_t) (intptr_t) value), nullptr);
    }
    // The thumb's offset from the left, by its model's world transform.
    static float ThumbOffset (FrameId id) {
        EXPECT_EQ(1u, Layer(id, 5).Count());
        if (Layer(id, 5).Count() != 1)
            return -1;
        const GrMatrix * world = GrModelGetWorldMatrix(GrModelFromHandle(Layer(id, 5)[0]), 0);
        return world ? world->m[0][3] : -1;
    }
    // A point at a fraction of the track, in screen units.
    static MathVec2 AtFraction (float fraction) { return { 4 + 200 * fraction, 108 }; }
};

TEST_F(CtlSlider, AValueSitsItsThumbOnTheTrackWithoutARepaint) {
    FrameId s = Slider();
    EXPECT_EQ("0 0 8 16", Text(Bounds(Layer(s, 5)[0])));
    EXPECT_EQ("0 6 208 10", Text(Bounds(Layer(s, 4)[0])));
    SetValue(s, 3);
    EXPECT_EQ(0u, FrameLookup(s)->content.m_invalidLayers) << "moved, not repainted";
    EXPECT_FLOAT_EQ(60, ThumbOffset(s));
    EXPECT_EQ(3, Value(s));
    EXPECT_EQ("", Notes()) << "message 71 never notifies";
    EXPECT_ASSERT(SetValue(s, 11), "value <= m_range.max");
    EXPECT_ASSERT(SetValue(s, -1), "value >= m_range.min");
}

TEST_F(CtlSlider, ADragEndsOnAWholeValue) {
    FrameId s = Slider();
    Down(0, { 4, 108 });
    EXPECT_EQ("S 6", Notes());
    MoveTo(AtFraction(0.34f));
    EXPECT_EQ("S 7 3", Notes());
    EXPECT_FLOAT_EQ(60, ThumbOffset(s)) << "the thumb shows whole values while dragged";
    Up(0, AtFraction(0.34f));
    EXPECT_EQ("S 8 3", Notes());
    EXPECT_EQ(3, Value(s));

    // A grab off the thumb's centre is kept.
    Down(0, { 66, 108 });
    MoveTo({ 66 + 20, 108 });
    Up(0, { 66 + 20, 108 });
    EXPECT_EQ("S 6, S 7 4, S 8 4", Notes());
}

TEST_F(CtlSlider, PressingTheTrackPagesTowardsThePointer) {
    Slider();
    Down(0, AtFraction(0.53f));
    EXPECT_EQ("S 6, S 7 1", Notes()) << "one value at once";
    Run(240);
    EXPECT_EQ("", Notes());
    Run(20);
    EXPECT_EQ("S 7 2", Notes()) << "after 0.25 s";
    Run(80);
    EXPECT_EQ("", Notes());
    Run(30);
    EXPECT_EQ("S 7 3", Notes()) << "then every 0.1 s";
    Run(1000);
    EXPECT_EQ("S 7 4, S 7 5", Notes()) << "until the thumb reaches the pointer";
    Up(0, AtFraction(0.53f));
    EXPECT_EQ("S 8 5", Notes());

    MoveTo({ 0, 0 });
    Down(0, AtFraction(0.2f));
    Run(300);
    MoveTo(AtFraction(0.07f));
    Run(1000);
    Up(0, AtFraction(0.07f));
    EXPECT_EQ("S 6, S 7 4, S 7 3, S 7 2, S 7 1, S 8 1", Notes()) << "the goal follows the held pointer";
}

TEST_F(CtlSlider, KeysStepOneValueOnBothOrientations) {
    FrameId s = Slider();
    FrameSetFocus(s);
    for (unsigned key : { 30, 28, 29, 31, 31 })
        Press(key);
    EXPECT_EQ("S 7 1, S 7 2, S 7 1, S 7", Notes()) << "down to 0 (shown without a value), nothing below";
}

TEST_F(CtlSlider, AnEmptyRangeKeepsTheThumbAtItsStart) {
    FrameId s = Slider(0, { 5, 5 });
    SetValue(s, 5);
    EXPECT_EQ(5, Value(s));
    Down(0, AtFraction(0.8f));
    Run(500);
    Up(0, AtFraction(0.8f));
    EXPECT_EQ("S 6, S 8 5", Notes()) << "no paging";
    FrameSetFocus(s);
    Press(30);
    EXPECT_EQ("", Notes());
    EXPECT_FLOAT_EQ(0, ThumbOffset(s));
}

TEST_F(CtlSlider, AVerticalSliderAndMeasuring) {
    FrameId        v     = Control("V", CtlSliderProc, CTL_SLIDER_STYLE_VERTICAL, { 300, 0 }, { 16, 216 });
    CtlSliderRange range = { 0, 10 };
    FrameSendMsg(v, CTL_SLIDER_MSG_SET_RANGE, &range, nullptr);
    Step();
    EXPECT_EQ("4 0 12 16", Text(Bounds(Layer(v, 5)[0]))) << "the thumb 8 wide, 16 high, at the bottom";
    SetValue(v, 10);
    const GrMatrix * world = GrModelGetWorldMatrix(GrModelFromHandle(Layer(v, 5)[0]), 0);
    ASSERT_TRUE(world);
    EXPECT_FLOAT_EQ(200, world->m[1][3]) << "the maximum at the top";
    EXPECT_EQ("8 40", Text(FrameMeasure(v, { 0, 0 })));
    FrameId h = Slider();
    EXPECT_EQ("80 16", Text(FrameMeasure(h, { 0, 0 })));
}

TEST_F(CtlSlider, ADisabledSliderRepaintsItsThumb) {
    FrameId s = Slider();
    FrameEnable(s, false);
    EXPECT_TRUE(FrameLookup(s)->content.m_invalidLayers & 1u << 5);
    Step();
    EXPECT_EQ(1u, Layer(s, 5).Count());
}

} // namespace
