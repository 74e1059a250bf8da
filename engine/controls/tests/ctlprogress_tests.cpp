// The progress bar: automatic texts, values, running at a rate, the
// vertical bar and when a caption fits.

#include "engine/controls/tests/ctltest.h"
#include "engine/controls/ctlprogress.h"
#include "engine/frame/frtext.h"
#include "engine/gr/grmatrix.h"

namespace {

class CtlProgress : public CtlFixture {
protected:
    void SetUp () override {
        CtlFixture::SetUp();
        auto inner  = log.handler;
        log.handler = [this, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.msgId == CTL_PROGRESS_MSG_DRAW_TEXT)
                texts.push_back(((const FrameMsgText *) msg)->text);
            return inner(hdr, msg, reply, result);
        };
    }
    FrameId Bar (uint32_t styles = 0, MathVec2 size = { 200, 20 }) {
        FrameId id = Control("B", CtlProgressProc, styles, { 10, 10 }, size);
        // A recording class on top keeps what reaches the text hook.
        FrameSubclass(id, FrameTestProcA, CLASS_FLAG_DISPATCHABLE);
        return id;
    }
    static void Send (FrameId id, unsigned msgId, uint32_t value) {
        FrameSendMsg(id, msgId, FrameMsgFromValue(value), nullptr);
    }
    static uint32_t Current (FrameId id) {
        uint32_t current = 0;
        FrameSendMsg(id, CTL_PROGRESS_MSG_GET_CURRENT, nullptr, &current);
        return current;
    }
    // The texts drawn since the last call.
    std::wstring Drawn () {
        std::wstring joined;
        for (const std::wstring & text : texts)
            joined += (joined.empty() ? L"" : L"|") + text;
        texts.clear();
        return joined;
    }

    std::vector<std::wstring> texts;
};

TEST_F(CtlProgress, AutomaticTextsShowPercentOrFraction) {
    const struct { uint32_t styles; const wchar_t * text; } cases[] = {
        { CTL_PROGRESS_STYLE_PERCENT, L"37%" },
        { CTL_PROGRESS_STYLE_FRACTION, L"37 / 100" },
        { CTL_PROGRESS_AUTO_TEXT_STYLE_MASK, L"37%" },
        { 0, L"" },
    };
    for (const auto & c : cases) {
        FrameId id = Bar(c.styles);
        Send(id, CTL_PROGRESS_MSG_SET_CURRENT, 37);
        Step();
        EXPECT_EQ(c.text, Drawn()) << c.styles;
        EXPECT_EQ(*c.text ? 1u : 0u, Layer(id, 6).Count());
        FrameDestroy(id);
    }
}

TEST_F(CtlProgress, AMaximumOfNothingDrawsAnEmptyBarAndNoPercentage) {
    FrameId id = Bar(CTL_PROGRESS_STYLE_PERCENT);
    Send(id, CTL_PROGRESS_MSG_SET_CURRENT, 5);
    Send(id, CTL_PROGRESS_MSG_SET_MAX, 0);
    Step();
    EXPECT_EQ(L"", Drawn());
    ASSERT_EQ(1u, Layer(id, 4).Count());
    const MathRect bar = Bounds(Layer(id, 4)[0]);
    EXPECT_LE(bar.x1 - bar.x0, FrameGetPixelSize()) << "the base's fill of an empty rect";
}

TEST_F(CtlProgress, PercentsAndValues) {
    FrameId id = Bar();
    Send(id, CTL_PROGRESS_MSG_SET_MAX, 7);
    Send(id, CTL_PROGRESS_MSG_SET_PERCENT, 50);
    EXPECT_EQ(3u, Current(id));
    EXPECT_EQ(7u, CtlProgressGetMax(id));
    EXPECT_ASSERT(FrameSendMsg(id, CTL_PROGRESS_MSG_GET_CURRENT, nullptr, nullptr), "curr");
    Step();
    Send(id, CTL_PROGRESS_MSG_SET_CURRENT, 3);
    EXPECT_EQ(0u, FrameLookup(id)->content.m_invalidLayers) << "the same value changes nothing";
    Send(id, CTL_PROGRESS_MSG_SET_CURRENT, 7);
    EXPECT_EQ(1u << 4, FrameLookup(id)->content.m_invalidLayers) << "the bar only, without an automatic text";
    FrameId text = Bar(CTL_PROGRESS_STYLE_PERCENT);
    EXPECT_ASSERT(FrameSendMsg(text, CTL_PROGRESS_MSG_SET_CAPTION, (void *) L"x", nullptr),
                  "!FrameTestStyles(m_frameId, CTL_PROGRESS_AUTO_TEXT_STYLE_MASK)");
}

TEST_F(CtlProgress, ARateRunsTheValueToTheEndAndNotifiesOnce) {
    FrameId id = Bar();
    CtlProgressSetRate(id, 10);
    Run(9500, 20);
    EXPECT_EQ("", Notes());
    EXPECT_GE(Current(id), 92u);
    EXPECT_LE(Current(id), 96u);
    Run(1500, 20);
    EXPECT_EQ("B 6", Notes());
    EXPECT_EQ(100u, Current(id));

    CtlProgressSetRate(id, -10);
    Run(5000, 20);
    EXPECT_NEAR(50, (int) Current(id), 3) << "halfway after 5 s";
    Run(6000, 20);
    EXPECT_EQ("B 6", Notes());
    EXPECT_EQ(0u, Current(id)) << "stops at 0";
    Run(500, 20);
    EXPECT_EQ("", Notes());

    Send(id, CTL_PROGRESS_MSG_SET_CURRENT, 150);
    CtlProgressSetRate(id, 10);
    Step();
    EXPECT_EQ("B 6", Notes()) << "above the maximum it stops at once";
    EXPECT_EQ(150u, Current(id));
}

TEST_F(CtlProgress, AVerticalBarFillsFromItsBottomEdgeWithoutText) {
    FrameId id = Bar(CTL_PROGRESS_STYLE_PERCENT, { 40, 200 });
    Send(id, CTL_PROGRESS_MSG_SET_CURRENT, 50);
    Step();
    EXPECT_EQ(L"", Drawn());
    EXPECT_EQ(0u, Layer(id, 6).Count());
    ASSERT_EQ(1u, Layer(id, 4).Count());
    HGrModel       model = Layer(id, 4)[0];
    const MathRect drawn = Bounds(model);
    const float    p     = FrameGetPixelSize();
    EXPECT_EQ(Text(MathRect{ 0, -40, 100 + p, p }), Text(drawn)) << "turned a quarter: the base's fill, a pixel larger";
    const GrMatrix * world = GrModelGetWorldMatrix(GrModelFromHandle(model), 0);
    ASSERT_TRUE(world);
    const MathVec3 corner = GrMatrixTransformPoint(*world, { 100, -40, 0 });
    EXPECT_EQ("40 100", Text(MathVec2{ corner.x, corner.y })) << "turned back: 100 up from y0";
}

TEST_F(CtlProgress, ACaptionNeedsMostOfATextHeight) {
    FrameId     probe  = Bar();
    const float height = FrameGetTextHeight(probe);
    FrameDestroy(probe);
    for (float h : { std::floor(0.85f * height) - 1, std::ceil(0.85f * height) }) {
        FrameId id = Bar(CTL_PROGRESS_STYLE_FRACTION, { 200, h });
        Step();
        EXPECT_EQ(h >= 0.85f * height ? L"0 / 100" : L"", Drawn()) << h;
        FrameDestroy(id);
    }
    FrameId id = Bar();
    EXPECT_EQ(Text(MathVec2{ 300, 1.5f * height }), Text(FrameMeasure(id, { 300, 300 })));
}

} // namespace
