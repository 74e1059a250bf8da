// Post-processing settings: the ramps under the master fade, the effect
// mask, the support check and the plain frame on the recording back end.

#include "engine/gr/tests/grtest.h"
#include "engine/services/postproc/postproc.h"
#include "engine/gr/grbuild.h"

namespace {

class PostProc : public GrTest {
protected:
    void SetUp () override {
        GrTest::SetUp();
        PostProcClearEffects();
        PostProcUpdate(0);
    }
    void TearDown () override {
        PostProcShutdown();
        GrTest::TearDown();
    }

    static PostProcValues Values () {
        PostProcValues values;
        PostProcGetValues(&values);
        return values;
    }

    // The fade spring at exactly 1.
    static void FullFade () {
        PostProcFadeIn(1.0f);
        for (unsigned i = 0; i < 40; ++i)
            PostProcUpdate(10.0f);
        ASSERT_EQ(Values().fade, 1.0f);
    }
};

} // namespace

TEST_F(PostProc, AtRestTheFrameIsOneClearOneRenderOneFlush) {
    HGrDevice device = Create();
    HGrMaterial material = GrMaterialCreateSolidDefault(0xffffffff);
    HGrModel    model    = GrBuildQuadModel({ 0, 0, 1, 1 }, 0, 1, material);
    HandleClose(material);
    GrModelSetFrustum(model);
    TArray<HGrModel> models(4);
    models.Add(model);
    const Argb black = 0xff000000;
    DdiRecClearTrace();
    PostProcRender(&models, nullptr, true, &black);
    GrDeviceEndFrame(device);
    const std::string ops = DdiRecOps();
    EXPECT_EQ(ops.find("RENDER_TARGET"), std::string::npos) << ops;
    EXPECT_EQ(Values().effects, 0u);
    EXPECT_EQ(models.Count(), 1u);  // no fallback quad without bloom
    // One clear, of colour and depth.
    const std::string trace = DdiRecTrace();
    EXPECT_NE(trace.find("CLEAR 3 0xff000000"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("CLEAR", trace.find("CLEAR") + 1), std::string::npos) << trace;
    HandleClose(model);
}

TEST_F(PostProc, FadeOutZeroStopsEveryRampAtTheNextUpdate) {
    const uint8_t red[3] = { 0, 0, 255 };
    PostProcSetBloomBase(0.25f, false);
    PostProcSetColorRamp(0.5f, red, 0.5f);
    FullFade();
    PostProcSetBloomTarget(2.0f);
    PostProcSetMotionTrail(0.5f, 1.2f);
    PostProcSetTint(1.0f, red, 0.0f);
    PostProcUpdate(0.1f);
    EXPECT_EQ(Values().rampFlags, 0xdu);
    EXPECT_GT(Values().bloom, 0.25f);

    PostProcFadeOut(0);
    EXPECT_EQ(Values().fade, 0.0f);
    PostProcUpdate(0.1f);
    const PostProcValues v = Values();
    EXPECT_EQ(v.rampFlags, 0u);
    EXPECT_EQ(v.bloom, 0.25f);
    EXPECT_EQ(v.motion[0], 0.0f);
    EXPECT_EQ(v.motion[1], 1.0f);
    EXPECT_EQ(v.grade[0], 0.5f);
    EXPECT_EQ(v.grade[1], 0.5f);
    EXPECT_FLOAT_EQ(v.tint[0], 1.0f);  // red is the third byte
    EXPECT_FLOAT_EQ(v.tint[2], 0.0f);
    EXPECT_EQ(v.effects, unsigned(POSTPROC_EFFECT_BLOOM | POSTPROC_EFFECT_GRADE));
}

TEST_F(PostProc, AFirstMotionTrailStartsAtItsTarget) {
    FullFade();
    PostProcSetMotionTrail(0.5f, 1.2f);
    PostProcUpdate(0.016f);
    EXPECT_FLOAT_EQ(Values().motion[0], 0.5f);
    EXPECT_EQ(Values().effects, unsigned(POSTPROC_EFFECT_MOTION));
    float constant[4];
    PostProcGetMotionBlur(constant);
    EXPECT_FLOAT_EQ(constant[0], 0.1f);
    EXPECT_FLOAT_EQ(constant[1], 0.8f);
    EXPECT_EQ(constant[2], 0.0f);
    EXPECT_FLOAT_EQ(constant[3], 0.5f);

    // A later target ramps in through the spring, not at once.
    PostProcSetMotionTrail(1.0f, 1.2f);
    PostProcUpdate(0.1f);
    EXPECT_GT(Values().motion[0], 0.5f);
    EXPECT_LT(Values().motion[0], 0.6f);
}

TEST_F(PostProc, TheMaskFollowsTheCurrentValues) {
    const uint8_t white[3] = { 255, 255, 255 };
    struct Case {
        float    bloom, tint, saturation;
        uint32_t effects;
    };
    const Case cases[] = {
        { 0, 0, 1, 0 },
        { 1.0f / 512, 1.0f / 512, 0.98f, 0 },  // at the thresholds: off
        { 0.003f, 0, 1, POSTPROC_EFFECT_BLOOM },
        { 0, 0.003f, 1, POSTPROC_EFFECT_GRADE },
        { 0, 0, 0.97f, POSTPROC_EFFECT_GRADE },
    };
    for (const Case & c : cases) {
        PostProcSetBloomBase(c.bloom, false);
        PostProcSetColorRamp(c.tint, white, c.saturation);
        PostProcUpdate(0.016f);
        EXPECT_EQ(Values().effects, c.effects) << c.bloom << " " << c.tint << " " << c.saturation;
    }
}

TEST_F(PostProc, BloomUnderTheFadeBlendsBaseAndTarget) {
    PostProcSetBloomBase(0.2f, false);
    PostProcSetBloomTarget(1.0f);
    PostProcFadeIn(1.0f);
    float last = 0.2f;
    for (unsigned i = 0; i < 20; ++i) {
        PostProcUpdate(0.05f);
        const PostProcValues v = Values();
        EXPECT_GE(v.bloom, last);  // rises without overshoot
        EXPECT_LE(v.bloom, 1.0f);
        last = v.bloom;
    }
    EXPECT_GT(last, 0.2f);
}

TEST_F(PostProc, SupportNeedsTheCapabilityBitsAndVideoMemory) {
    Create();
    PostProcDetectSupport();
    EXPECT_TRUE(PostProcIsInitialized());
    EXPECT_FALSE(Values().supported);  // the recording back end's caps lack the bits
    PostProcShutdown();
    EXPECT_FALSE(PostProcIsInitialized());
}

TEST_F(PostProc, TheFallbackGreyDependsOnTheBlend) {
    struct Case {
        float   amount;
        bool    screen;
        uint8_t grey;
    };
    const Case cases[] = {
        { 0.0f, false, 128 }, { 1.0f, false, 191 }, { 1.0f, true, 159 }, { 2.0f, false, 255 }, { 100.0f, true, 255 },
    };
    for (const Case & c : cases)
        EXPECT_EQ(PostProcFallbackGrey(c.amount, c.screen), c.grey) << c.amount << " " << c.screen;

    // Without the pass chain, bloom appends the grey quad to the frame.
    HGrDevice device = Create();
    PostProcSetBloomBase(1.0f, false);
    PostProcUpdate(0.016f);
    TArray<HGrModel> models(4);
    PostProcRender(&models, nullptr, false, nullptr);
    GrDeviceEndFrame(device);
    ASSERT_EQ(models.Count(), 1u);
}
