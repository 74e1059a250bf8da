// The skill capture animation on the recording back end: the model's colour
// over time, each quad's turn, size and centre read back from its group's
// world transform, and the frame ending itself. The first render step draws
// the frame; later times come as render messages of exact lengths.

#include "client/ui/game/controls/gmctlskcapture.h"

#include "client/ui/tests/uitest.h"
#include "engine/frame/frdrive.h"

#include <numbers>

namespace {

class GmCtlSkCapture : public UiFixture {
protected:
    // The parent hears every render too and keeps the time that passed.
    void SetUp () override {
        UiFixture::SetUp();
        if (HasFatalFailure())
            return;
        FrameRegisterMsg(parent, FRAME_MSG_PRE_RENDER);
        auto inner  = log.handler;
        log.handler = [this, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.msgId == FRAME_MSG_PRE_RENDER && hdr.frameId == parent)
                m_elapsed += ((const FrameMsgPreRender *) msg)->elapsed;
            return inner(hdr, msg, reply, result);
        };
    }
    // Drawn by one render step, which starts the run.
    FrameId Capture () {
        const FrameId id = Control("C", GmCtlSkCaptureProc, 0, { 10, 10 }, { 64, 48 });
        m_elapsed        = 0;
        Step(16);
        return id;
    }
    // A render message that brings the run to the time, broadcast inside the
    // context as the drive sends it. The capture adds up the same steps.
    void RenderTo (float seconds) {
        FrameMsgPreRender render = { seconds - m_elapsed };
        PropContextSet(m_context->prop);
        FrameBroadcastSystemMsg(FRAME_MSG_PRE_RENDER, &render, nullptr);
        PropContextSet(nullptr);
    }
    static HGrModel Model (FrameId id) {
        const TArray<HGrModel> & models = Layer(id, GM_CTL_SKCAPTURE_LAYER);
        return models.Count() == 1 ? models[0] : nullptr;
    }
    // The world transform of the quad's vertex group.
    static const GrMatrix & World (HGrModel model, unsigned quad) {
        const CGrModel * object = GrModelFromHandle(model);
        return object->m_xf.m_combined[object->m_xf.m_worldToCombined[quad]];
    }

    float m_elapsed = 0;
};

TEST_F(GmCtlSkCapture, FadesInHoldsAndFadesOut) {
    const FrameId  id    = Capture();
    const HGrModel model = Model(id);
    ASSERT_TRUE(model);
    EXPECT_EQ(std::vector<uint32_t>{ 0x14C14 }, UiTestLayerArt(id, GM_CTL_SKCAPTURE_LAYER));
    EXPECT_EQ(6u, GrModelFromHandle(model)->m_layer);
    // {seconds into the run, colour then}
    const std::pair<float, Argb> times[] = {
        { 0.15f, 0x7f7f7f7f },  // a half, floored
        { 0.3f, 0xffffffff },
        { 1.5f, 0xffffffff },
        { 2.7f, 0xffffffff },
        { 2.85f, 0x7f7f7f7f },  // half way out
    };
    for (const auto & [seconds, color] : times) {
        RenderTo(seconds);
        EXPECT_EQ(color, UiTestColor(model)) << seconds;
    }
}

TEST_F(GmCtlSkCapture, TheQuadsTurnAndShrinkApartAboutTheMiddle) {
    const FrameId  id    = Capture();
    const HGrModel model = Model(id);
    ASSERT_TRUE(model);
    RenderTo(1.2f);
    const float p = 0.4f, pi = std::numbers::pi_v<float>;
    // 0.8 of the mean of 64 and 48.
    const float size     = 0.8f * 56;
    const float scales[] = { 1 - p / 4, 1 - p / 4, ((1 - p) * 0.5f + 0.5f) * 1.5f };
    const float angles[] = { p * pi, -p * pi * 3 / 5, p * pi / 2 };
    for (unsigned quad = 0; quad < GM_CTL_SKCAPTURE_QUADS; ++quad) {
        const GrMatrix & m = World(model, quad);
        // Where the quad's (1, 0) lands: a turn about -z goes
        // counter-clockwise in the transform stacks' left-handed frame.
        EXPECT_NEAR(size * scales[quad], std::hypot(m.m[0][0], m.m[1][0]), 0.01f) << quad;
        EXPECT_NEAR(angles[quad], std::atan2(m.m[1][0], m.m[0][0]), 0.001f) << quad;
        EXPECT_NEAR(32, m.m[0][3], 0.001f) << quad;
        EXPECT_NEAR(24, m.m[1][3], 0.001f) << quad;
    }
}

TEST_F(GmCtlSkCapture, TheFrameEndsAtTheFirstRenderPastThreeSeconds) {
    const FrameId id = Capture();
    RenderTo(3);
    ASSERT_TRUE(FrameIsValid(id)) << "exactly three seconds is not past the end";
    Step(16);
    EXPECT_FALSE(FrameIsValid(id));
}

} // namespace
