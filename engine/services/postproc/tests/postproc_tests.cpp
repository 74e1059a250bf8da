// Post-processing settings: the ramps under the master fade, the effect
// mask, the support check and the plain frame on the recording back end.

#include "engine/gr/tests/grtest.h"
#include "engine/services/postproc/postproclocal.h"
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

TEST_F(PostProc, SupportedDevicesGetQuarterAndFullTargets) {
    HGrDevice device = Create();
    GrDeviceSetMode(device, GR_MODE_WINDOWED);
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX, 1024);
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CY, 512);
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_CAPS, 0x84000 | 0x100);
    ASSERT_EQ(GrDeviceGetMetric(device, GR_METRIC_CAPS), 0x84100);
    const int cx = GrDeviceGetMetric(device, GR_METRIC_SCREEN_CX), cy = GrDeviceGetMetric(device, GR_METRIC_SCREEN_CY);
    ASSERT_GT(cx, 0);
    const unsigned resets = GrDeviceGetResetCount(device);
    PostProcDetectSupport();
    EXPECT_TRUE(Values().supported);
    for (const char * name : { "BloomAmount", "MotionBlur", "PostProcTintColorComp", "TransferAmount" })
        EXPECT_STREQ(DdiMatConstGetName(GrMatConstRegisterSingle(name)), name);
    EXPECT_EQ(GrMatConstRegisterSingle("BlurParams"), GrMatConstRegisterSingle("BloomAmount") + 1);
    EXPECT_EQ(GrDeviceGetResetCount(device), resets + 1);  // made targets reset the device once
    EXPECT_EQ(PostProcGetRenderTarget(0), nullptr);
    EXPECT_EQ(PostProcGetRenderTarget(4), nullptr);  // not requested
    const Coord2u quarter = { unsigned(cx) / 4, unsigned(cy) / 4 };
    for (unsigned index : { 1u, 2u, 3u }) {
        HGrTexture target = PostProcGetRenderTarget(index);
        ASSERT_TRUE(target) << index;
        const Coord2u dims = static_cast<CIGrTexture2dData *>(IGrTextureGetData(IGrTextureFromHandle(target)))->m_dims;
        const Coord2u want = index == 3 ? Coord2u{ unsigned(cx), unsigned(cy) } : quarter;
        EXPECT_EQ(dims.x, want.x) << index;
        EXPECT_EQ(dims.y, want.y) << index;
    }
    // Same dims and no reset since: nothing to do.
    EXPECT_TRUE(PostProcMakeTargets());
    EXPECT_EQ(GrDeviceGetResetCount(device), resets + 1);
    // A resize remakes the targets at the new dims and resets once more.
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX, 512);
    ASSERT_EQ(GrDeviceGetMetric(device, GR_METRIC_SCREEN_CX), 512);
    EXPECT_TRUE(PostProcMakeTargets());
    EXPECT_EQ(GrDeviceGetResetCount(device), resets + 2);
    const Coord2u dims = static_cast<CIGrTexture2dData *>(IGrTextureGetData(IGrTextureFromHandle(PostProcGetRenderTarget(1))))->m_dims;
    EXPECT_EQ(dims.x, 128u);
    EXPECT_EQ(dims.y, 128u);
    // Any back-buffer size: the quarter targets round down.
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX, 803);
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CY, 601);
    EXPECT_TRUE(PostProcMakeTargets());
    EXPECT_EQ(GrDeviceGetResetCount(device), resets + 3);
    const Coord2u odd = static_cast<CIGrTexture2dData *>(IGrTextureGetData(IGrTextureFromHandle(PostProcGetRenderTarget(2))))->m_dims;
    EXPECT_EQ(odd.x, 200u);
    EXPECT_EQ(odd.y, 150u);
    // A back buffer too small for quarter targets fails them for good.
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX, 3);
    EXPECT_FALSE(PostProcMakeTargets());
    EXPECT_FALSE(PostProcMakeTargets());
    EXPECT_EQ(PostProcGetRenderTarget(1), nullptr);
    EXPECT_EQ(GrDeviceGetResetCount(device), resets + 3);
}

TEST_F(PostProc, PassGeosets) {
    HGrGeoset grid = PostProcBuildGridGeoset();
    CGrGeoset * ptr = GrGeosetFromHandle(grid);
    EXPECT_EQ(ptr->m_data->vertexCount, 1600u);
    EXPECT_EQ(IGrGeosetGetIndexCount(ptr), 9126u);
    const auto * v = (const MathVec3 *) ptr->m_data->vertices.Ptr();
    EXPECT_EQ(v[41].x, 1.0f / 39);  // row 1, column 1
    EXPECT_EQ(v[41].y, 1.0f / 39);
    EXPECT_EQ(v[1599].x, 1.0f);
    HandleClose(grid);
    HGrGeoset quad = PostProcBuildQuadGeoset();
    EXPECT_EQ(GrGeosetFromHandle(quad)->m_data->vertexCount, 4u);
    EXPECT_EQ(IGrGeosetGetIndexCount(GrGeosetFromHandle(quad)), 6u);
    HandleClose(quad);
}
