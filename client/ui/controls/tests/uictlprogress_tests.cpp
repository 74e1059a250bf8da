// The progress bar looks: the fade curve and colour blend, which fill source
// a stat bar takes, where rate arrows go, and what each look draws on the
// recording back end as values, skins and colours change.

#include "client/ui/controls/uictlprogress.h"

#include "client/ui/tests/uitest.h"
#include "engine/controls/ctlprogress.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

class UiCtlProgress : public UiFixture {
protected:
    FrameId Bar (FrameProc proc, uint32_t styles = 0, MathVec2 size = { 200, 16 }) {
        const FrameId bar = Control("B", proc, styles, { 10, 10 }, size);
        Set(bar, CTL_PROGRESS_MSG_SET_CURRENT, 50);
        Step();
        return bar;
    }
    // The horizontal extent of a model of any vertex layout.
    static std::pair<float, float> Span (HGrModel model) {
        const GrGeosetData * data = GrModelFromHandle(model)->m_submodel[0].geoset->m_data;
        float                x0 = 1e9f, x1 = -1e9f;
        for (unsigned i = 0; i < data->vertexCount; ++i) {
            const float x = *(const float *) (data->vertices.Ptr() + i * data->vertexSize);
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
        }
        return { x0, x1 };
    }
    static void Set (FrameId bar, unsigned msgId, uintptr_t value) {
        FrameSendMsg(bar, msgId, FrameMsgFromValue(value), nullptr);
    }
    // The distinct art ids of a layer, in order.
    static std::vector<uint32_t> Art (FrameId bar, unsigned layer) {
        std::vector<uint32_t> ids = UiTestLayerArt(bar, layer);
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        return ids;
    }
};

TEST(UiCtlProgressMath, SmoothstepAndBlendMeetTheirEnds) {
    EXPECT_FLOAT_EQ(0.5f, UiCtlProgressSmoothstep(0.25f, 0.5f));
    EXPECT_FLOAT_EQ(1, UiCtlProgressSmoothstep(0.3f, 0)) << "no duration";
    EXPECT_FLOAT_EQ(0, UiCtlProgressSmoothstep(0.5f, 0.5f)) << "a fade just started";
    EXPECT_FLOAT_EQ(1, UiCtlProgressSmoothstep(0, 0.5f)) << "a fade at its end";

    const Argb a = 0xff000000, b = 0x80ff40ff;
    EXPECT_EQ(b, UiCtlProgressBlendColor(a, b, 0));
    EXPECT_EQ(a, UiCtlProgressBlendColor(a, b, 0.5f));
    EXPECT_EQ(0xbf7f207fu, UiCtlProgressBlendColor(a, b, 0.25f)) << "half way, each channel rounded down";
}

TEST(UiCtlProgressMath, StatFillSourceBySkinAndColour) {
    const struct {
        unsigned skin, colorId, source;
    } cases[] = {
        { 5, 3, 13 }, { 5, 0, 10 }, { 5, 7, 17 }, { 5, 8, 5 }, { 0, 8, 0 }, { 6, 8, 6 },
        { 7, 8, 8 },  { 8, 8, 9 },  { 9, 8, 18 }, { 0, 2, 18 }, { 9, 2, 18 },
    };
    for (const auto & c : cases)
        EXPECT_EQ(c.source, UiCtlProgressStatChooseSource(c.skin, c.colorId)) << c.skin << " " << c.colorId;
}

TEST(UiCtlProgressMath, RateArrowsStayInsideTheBar) {
    const struct {
        const char * name;
        int          count;
        float        textWidth;
        MathRect     rect;
        std::vector<float> left;
    } cases[] = {
        { "right of the text", 2, 20, { 0, 0, 200, 16 }, { 120, 130 } },
        { "no text: 1.5 arrows from the centre", 1, 0, { 0, 0, 200, 16 }, { 115 } },
        { "pushed back from the right end", 3, 150, { 0, 0, 200, 16 }, { 160, 170, 180 } },
        { "too many stop at the right edge", 5, 0, { 0, 0, 40, 16 }, { 0, 10, 20, 30 } },
        { "left of the text", -2, 20, { 0, 0, 200, 16 }, { 70, 60 } },
        { "too many stop at the left edge", -5, 0, { 0, 0, 40, 16 }, { 30, 20, 10, 0 } },
    };
    for (const auto & c : cases) {
        float          left[8] = {};
        const unsigned placed  = UiCtlProgressArrowSlots(c.count, 16, c.textWidth, c.rect, left, 8);
        EXPECT_EQ(c.left, std::vector<float>(left, left + placed)) << c.name;
        for (unsigned i = 0; i < placed; ++i)
            EXPECT_TRUE(left[i] >= c.rect.x0 && left[i] + 10 <= c.rect.x1) << c.name << " " << i;
    }
}

TEST_F(UiCtlProgress, StatBarsDrawTheFillSourceOfTheirSkinAndColour) {
    const FrameId bar = Bar(UiCtlProgressStatProc);
    EXPECT_EQ(2u, Layer(bar, 4).Count()) << "no skin: two plain quads";
    Set(bar, UI_CTL_PROGRESS_STAT_MSG_SET_SKIN, 5);
    Step();
    EXPECT_EQ(std::vector<uint32_t>{ 205431 }, Art(bar, 4)) << "skin 5 without a team colour";
    Set(bar, UI_CTL_PROGRESS_STAT_MSG_SET_COLOR_ID, 3);
    Step();
    EXPECT_EQ(std::vector<uint32_t>{ 205435 }, Art(bar, 4)) << "the team's tinted fill";
    EXPECT_EQ(std::vector<uint32_t>{ 205431 }, Art(bar, 5)) << "the old fill fades out above it";
    Run(300);
    EXPECT_EQ(0u, Layer(bar, 5).Count()) << "the cross-fade is over";

    Set(bar, UI_CTL_PROGRESS_STAT_MSG_SET_COLOR_ID, 3);
    Step();
    EXPECT_EQ(0u, Layer(bar, 5).Count()) << "the same colour again starts no fade";
    Set(bar, UI_CTL_PROGRESS_STAT_MSG_SET_SECOND, 20);
    Step();
    EXPECT_EQ(std::vector<uint32_t>{ 205433 }, Art(bar, 5)) << "the second value in fill source 7";
    EXPECT_EQ(std::vector<uint32_t>{ 205438 }, Art(bar, 6));
    EXPECT_EQ("2 2 2 2", Text(FrameGetInsets(bar)));
}

TEST_F(UiCtlProgress, StatHighlightsFollowTheirFlags) {
    const FrameId bar = Bar(UiCtlProgressStatProc);
    const struct {
        unsigned msgId;
        uintptr_t on;
        std::vector<uint32_t> art;
    } steps[] = {
        { UI_CTL_PROGRESS_STAT_MSG_SET_FLAG1, 1, { 205439 } },
        { UI_CTL_PROGRESS_STAT_MSG_SET_FLAG2, 1, { 205441 } },
        { UI_CTL_PROGRESS_STAT_MSG_SET_FLAG1, 0, { 205440 } },
        { UI_CTL_PROGRESS_STAT_MSG_SET_FLAG2, 0, {} },
    };
    for (const auto & step : steps) {
        Set(bar, step.msgId, step.on);
        Step();
        EXPECT_EQ(step.art, Art(bar, 9)) << step.msgId << " " << step.on;
    }
}

TEST_F(UiCtlProgress, StatArrowsStopAtTheBarsEdge) {
    const FrameId bar = Bar(UiCtlProgressStatProc, 0, { 40, 16 });
    Set(bar, UI_CTL_PROGRESS_STAT_MSG_SET_ARROWS, 20);
    Step();
    const TArray<HGrModel> & models = Layer(bar, 8);
    ASSERT_GT(models.Count(), 0u);
    for (unsigned i = 0; i < models.Count(); ++i) {
        const MathRect box = Bounds(models[i]);
        EXPECT_GE(box.x0, -0.01f) << i;
        EXPECT_LE(box.x1, 40.01f) << i;
    }
    EXPECT_LT(models.Count(), 20u);
}

TEST_F(UiCtlProgress, ActionBarsCrossFadeSkinsAndFlash) {
    const FrameId bar = Bar(UiCtlProgressActionProc);
    EXPECT_EQ(2u, Layer(bar, 4).Count()) << "skin 4: the plain quads";
    EXPECT_EQ(0xffff00ffu, UiTestColor(Layer(bar, 4)[0]));
    Set(bar, UI_CTL_PROGRESS_ACTION_MSG_SET_SKIN, 1);
    Step();
    EXPECT_EQ(std::vector<uint32_t>{ 205420 }, Art(bar, 4));
    EXPECT_EQ(0u, Layer(bar, 5).Count()) << "no fade out of skin 4";
    Set(bar, UI_CTL_PROGRESS_ACTION_MSG_SET_SKIN, 2);
    Step();
    EXPECT_EQ(std::vector<uint32_t>{ 205421 }, Art(bar, 4));
    EXPECT_EQ(std::vector<uint32_t>{ 205420 }, Art(bar, 5));
    Run(400);
    EXPECT_EQ(0u, Layer(bar, 5).Count());

    Set(bar, UI_CTL_PROGRESS_ACTION_MSG_FLASH_ALT, 0);
    Step();
    EXPECT_EQ(std::vector<uint32_t>{ 205425 }, Art(bar, 9));
    Run(1300);
    EXPECT_EQ(0u, Layer(bar, 9).Count()) << "the flash is over after 1.2 seconds";
    EXPECT_EQ(std::vector<uint32_t>{ 205424 }, Art(bar, 8));
    EXPECT_EQ("4 2 4 2", Text(FrameGetInsets(bar)));
}

TEST_F(UiCtlProgress, FillColoursFadeToTheirNewValue) {
    const FrameId bar = Bar(UiCtlProgressFillProc);
    ASSERT_GT(Layer(bar, 4).Count(), 0u);
    EXPECT_EQ(0xffffffffu, UiTestColor(Layer(bar, 4)[0]));
    const Argb red = 0xffff0000;
    FrameSendMsg(bar, UI_CTL_PROGRESS_FILL_MSG_SET_FILL_COLOR, (void *) &red, nullptr);
    Run(250);
    const Argb between = UiTestColor(Layer(bar, 4)[0]);
    EXPECT_NE(red, between);
    EXPECT_EQ(0xffffu, between >> 16) << "red stays, alpha stays";
    Run(300);
    EXPECT_EQ(red, UiTestColor(Layer(bar, 4)[0]));
    EXPECT_EQ(std::vector<uint32_t>{ 198581 }, Art(bar, 4));
    EXPECT_EQ(std::vector<uint32_t>{ 198582 }, Art(bar, 5));
    EXPECT_EQ(std::vector<uint32_t>{ 198583 }, Art(bar, 8));
}

TEST_F(UiCtlProgress, PlainBarsWidthFollowsTheValueAndAnEmptyMaximumLeavesASliver) {
    const FrameId bar = Bar(UiCtlProgressBarProc, 0, { 102, 8 });
    const float   p   = FrameGetPixelSize();
    ASSERT_EQ(2u, Layer(bar, 4).Count());
    const auto back  = Span(Layer(bar, 4)[0]);
    const auto front = Span(Layer(bar, 4)[1]);
    EXPECT_EQ(0xff000000u, UiTestColor(Layer(bar, 4)[0]));
    EXPECT_NEAR(back.first + p, front.first, 0.01f);
    EXPECT_NEAR(std::round((back.second - back.first - 2 * p) * 0.5f / p) * p, front.second - front.first, 0.01f);
    EXPECT_GT(front.second - front.first, 10);

    Set(bar, CTL_PROGRESS_MSG_SET_MAX, 0);
    Step();
    ASSERT_EQ(2u, Layer(bar, 4).Count());
    EXPECT_NEAR(0.001f, Span(Layer(bar, 4)[1]).second - Span(Layer(bar, 4)[1]).first, 0.0002f);

    const Argb blue = 0xff0000ff;
    FrameSendMsg(bar, UI_CTL_PROGRESS_BAR_MSG_SET_COLOR, (void *) &blue, nullptr);
    EXPECT_EQ(blue, UiTestColor(Layer(bar, 4)[1]));
    Set(bar, UI_CTL_PROGRESS_BAR_MSG_FLASH, 0);
    EXPECT_EQ(0xffffffffu, UiTestColor(Layer(bar, 4)[1])) << "the flash raises every channel to white";
    Run(2000);
    EXPECT_EQ(0xff0000ffu, UiTestColor(Layer(bar, 4)[1]) | 0x0000ff) << "and settles back";
    EXPECT_LT(UiTestColor(Layer(bar, 4)[1]) >> 8 & 0xff, 8u);
}

} // namespace
