// Post-processing settings: the ramps under the master fade, the effect
// mask, the support check and the plain frame on the recording back end.

#include "engine/gr/tests/grtest.h"
#include "engine/services/postproc/postproclocal.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grlocal.h"
#include "engine/gr/grmat.h"

#include <cstdio>
#include <string>
#include <vector>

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

TEST_F(PostProc, SupportNeeds32MiBAndTakesASaturatedReadingForMore) {
    HGrDevice device = Create();
    GrDeviceSetMode(device, GR_MODE_WINDOWED);
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_CAPS, 0x84000);
    const struct {
        uint32_t vidMem;
        bool     supported;
    } cases[] = { { 0x1ffffff, false }, { 0x2000000, true }, { 0x7fffffff, true }, { 0xffffffff, true } };
    for (const auto & c : cases) {
        GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_VIDMEM, int(c.vidMem));
        ASSERT_EQ(uint32_t(GrDeviceGetMetric(device, GR_METRIC_VIDMEM)), c.vidMem);
        PostProcDetectSupport();
        EXPECT_EQ(Values().supported, c.supported) << std::hex << c.vidMem;
        PostProcShutdown();
    }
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
    // The geoset owns its blocks: blocks of the same sizes allocated and
    // filled now must not land on them.
    TArray<MathVec3> otherVertices(1600);
    TArray<uint16_t> otherIndices(9126);
    for (unsigned i = 0; i < 1600; ++i)
        otherVertices.Add({ 9, 9, 9 });
    for (unsigned i = 0; i < 9126; ++i)
        otherIndices.Add(0xffff);
    EXPECT_EQ(v[1599].x, 1.0f);
    EXPECT_EQ(v[41].y, 1.0f / 39);
    EXPECT_EQ(ptr->m_data->indices[9125], 1599u);
    HandleClose(grid);
    HGrGeoset quad = PostProcBuildQuadGeoset();
    EXPECT_EQ(GrGeosetFromHandle(quad)->m_data->vertexCount, 4u);
    EXPECT_EQ(IGrGeosetGetIndexCount(GrGeosetFromHandle(quad)), 6u);
    HandleClose(quad);
}

namespace {

// A supported device with a back buffer of cx x cy, a scene of one quad.
class PostProcPasses : public PostProc {
protected:
    void SetUp () override {
        PostProc::SetUp();
        m_device = Create();
        GrDeviceSetMode(m_device, GR_MODE_WINDOWED);
        GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX, 64);
        GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CY, 32);
        GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_CAPS, 0x84000);
        PostProcDetectSupport();
        ASSERT_TRUE(Values().supported);
        HGrMaterial       material = GrMaterialCreateSolidDefault(0xffffffff);
        m_geoset                   = PostProcBuildQuadGeoset();
        const HGrGeometry geometry = GrGeometryHandle(m_geoset);
        m_model                    = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
        HandleClose(material);
        GrModelSetFrustum(m_model);
    }
    void TearDown () override {
        HandleClose(m_model);
        HandleClose(m_geoset);
        PostProc::TearDown();
    }

    static std::string TextureName (int id) {
        const char * names[] = { "F", "A", "B" };  // targets 3, 1, 2
        const unsigned index[] = { 3, 1, 2 };
        for (unsigned i = 0; i < 3; ++i) {
            if (id == int(IGrTextureGetId(IGrTextureFromHandle(PostProcGetRenderTarget(index[i])))))
                return names[i];
        }
        return id == -1 ? "-" : "?";
    }
    std::string GeosetName (int id) const {
        if (id == int(GrGeosetFromHandle(m_geoset)->GetId()))
            return "S";  // the scene
        if (id == int(GrGeosetFromHandle(PostProcGetPassGeoset(POSTPROC_GEOSET_QUAD))->GetId()))
            return "Q";
        if (id == int(GrGeosetFromHandle(PostProcGetPassGeoset(POSTPROC_GEOSET_GRID))->GetId()))
            return "G";
        return "?";
    }

    // One frame; the trace's steps in order: "T<target> <depth>" per render
    // target (F full-size, A and B quarter-size, - back buffer), "X" per
    // clear, "C" per capture, "D<geoset>" per draw (S scene, Q quad, G grid).
    std::string Frame (const TArray<HGrModel> * overlays = nullptr) {
        TArray<HGrModel> models(4);
        models.Add(m_model);
        DdiRecClearTrace();
        PostProcRender(&models, overlays, true, nullptr);
        EXPECT_EQ(PostProcActiveTarget(), nullptr);
        GrDeviceEndFrame(m_device);
        std::string steps;
        for (const DdiRecCall & call : DdiRecCalls()) {
            for (const std::string & line : call.packets) {
                int a = 0, b = 0, c = 0;
                if (sscanf(line.c_str(), "SET_RENDER_TARGET %d %d", &a, &b) == 2)
                    steps += "T" + TextureName(a) + " " + std::to_string(b) + ",";
                else if (line.rfind("COPY_TO_TEXTURE", 0) == 0)
                    steps += "C,";
                else if (line.rfind("CLEAR", 0) == 0)
                    steps += "X,";
                else if (sscanf(line.c_str(), "  BATCH_DRAW_GEOSET %d %d %d", &a, &b, &c) == 3)
                    steps += "D" + GeosetName(c) + ",";
            }
        }
        return steps;
    }

    // A device-wide constant as the passes left it.
    std::vector<float> Constant (const char name[]) {
        const GrVector4 & value = GrDeviceFromHandle(m_device)->m_constants[GrMatConstRegisterSingle(name)];
        return { value.v[0], value.v[1], value.v[2], value.v[3] };
    }

    HGrDevice m_device = nullptr;
    HGrGeoset m_geoset = nullptr;
    HGrModel  m_model  = nullptr;
};

} // namespace

TEST_F(PostProcPasses, BloomRunsTheSceneThroughTheTargets) {
    PostProcSetBloomBase(1.0f, false);
    PostProcUpdate(0.016f);
    // Scene into the full-size target with depth; downsample; two rounds of
    // both blurs; then the back buffer.
    const std::string frame = "TF 1,X,DS,TA 0,DQ,TB 0,DQ,TA 0,DQ,TB 0,DQ,TA 0,DQ,T- 1,DQ,";
    EXPECT_EQ(Frame(), frame);
    EXPECT_EQ(Constant("ScreenDimsInv"), (std::vector<float>{ 1.0f / 64, 1.0f / 32, 0, 0 }));
    EXPECT_EQ(Constant("BlurParams"), (std::vector<float>{ 1.0f / 16, 1.0f / 8, 0, 1 }));
    const float amount = 1.0f * 0.98f + 0.008f;
    EXPECT_EQ(Constant("BloomAmount"), (std::vector<float>{ amount, amount, amount, amount }));
    // The cached passes draw the next frame the same way.
    EXPECT_EQ(Frame(), frame);
}

TEST_F(PostProcPasses, MultisamplingDrawsTheSceneIntoTheBackBuffer) {
    GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_MULTISAMPLE, 4);
    PostProcSetBloomBase(0.5f, true);
    PostProcUpdate(0.016f);
    EXPECT_EQ(Frame(), "X,DS,C,TA 0,DQ,TB 0,DQ,TA 0,DQ,TB 0,DQ,TA 0,DQ,T- 1,DQ,");
}

TEST_F(PostProcPasses, TheMotionTrailBlendsThePreviousFrameOverTheScene) {
    FullFade();
    PostProcSetMotionTrail(0.5f, 1.2f);
    PostProcUpdate(0.016f);
    // Scene and trail into the back buffer, then the copy that the next
    // frame's trail reads; no target switch at all.
    EXPECT_EQ(Frame(), "X,DS,DQ,C,");
    const std::vector<float> motion = Constant("MotionBlur");
    EXPECT_FLOAT_EQ(motion[0], 0.1f);
    EXPECT_FLOAT_EQ(motion[1], 0.8f);
    EXPECT_FLOAT_EQ(motion[3], 0.5f);
    // Overlays alone: the full-size target is copied to the back buffer.
    PostProcSetMotionTrail(0, 1);
    PostProcFadeOut(0);
    PostProcUpdate(0.016f);
    TArray<HGrModel> overlays(1);
    overlays.Add(m_model);
    EXPECT_EQ(Frame(&overlays), "TF 1,X,DS,T- 1,DQ,");
}

TEST_F(PostProcPasses, GradingPicksItsPassAndDistortionTheGrid) {
    const uint8_t red[3] = { 0, 0, 255 };
    PostProcSetColorRamp(0, red, 0.5f);
    PostProcUpdate(0.016f);
    const std::string passes = "TF 1,X,DS,TA 0,DQ,TB 0,DQ,TA 0,DQ,TB 0,DQ,TA 0,DQ,T- 1,";
    EXPECT_EQ(Frame(), passes + "DQ,");  // saturation alone
    EXPECT_EQ(Constant("PostProcSaturation")[0], 0.5f * 0.98f + 0.008f);

    PostProcSetColorRamp(0.25f, red, 0.5f);
    PostProcUpdate(0.016f);
    EXPECT_EQ(Frame(), passes + "DQ,");
    EXPECT_EQ(Constant("PostProcTintColor"), (std::vector<float>{ 1, 0, 0, 0.25f }));
    EXPECT_EQ(Constant("PostProcTintColorComp"), (std::vector<float>{ 0, 1, 1, 0.25f }));

    // The grid, made on first need.
    FullFade();
    PostProcSetDistortion(0.2f, 4, 2);
    PostProcUpdate(0.5f);
    EXPECT_EQ(Frame(), passes + "DG,");
    const std::vector<float> wave = Constant("DistortAFT");
    EXPECT_FLOAT_EQ(wave[1], 4 * 3.14159265f);
    EXPECT_GT(wave[0], 0.0f);
    EXPECT_LT(wave[0], 0.2f);  // the amplitude ramps in from 0
    EXPECT_FLOAT_EQ(wave[2], Values().phase);
}

TEST_F(PostProcPasses, FailedTargetsDrawPlainly) {
    PostProcSetBloomBase(1.0f, false);
    PostProcUpdate(0.016f);
    GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX, 2);
    EXPECT_EQ(Frame(), "X,DS,D?,");  // the scene and the grey fallback quad
    // A debug mode other than 0 and 1 draws plainly too, without the quad.
    GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX, 64);
    PostProcDetectSupport();
    GrDeviceSetDebugMode(m_device, 2);
    EXPECT_EQ(Frame(), "X,DS,");
}

TEST_F(PostProc, PassBlobsPassTheSetCheck) {
    for (unsigned blob = 0; blob < POSTPROC_BLOBS; ++blob) {
        const KmatView data = PostProcGetBlob(blob);
        KmatHeader     header;
        ASSERT_TRUE(KmatReadHeader(data, &header)) << blob;
        const unsigned textures = blob >= POSTPROC_BLOB_BLOOM_ADD && blob <= POSTPROC_BLOB_DISTORT ? 2 : 1;
        EXPECT_EQ(header.textureCount, textures) << blob;
        EXPECT_EQ(header.usageMasks[3], (1u << textures) - 1) << blob;
        EXPECT_EQ(header.sortGroup, blob == POSTPROC_BLOB_MOTION ? 11u : 2u) << blob;
        KmatView set;
        ASSERT_TRUE(KmatFindChunk(data, KMAT_CHUNK_SHADER_SET, &set)) << blob;
        EXPECT_TRUE(KmatValidateShaderSet(set)) << blob;
        // Cut anywhere, the set fails the check rather than reading past it.
        for (unsigned cut : { 24u, set.bytes / 2, set.bytes - 1 })
            EXPECT_FALSE(KmatValidateShaderSet({ set.data, cut })) << blob << " " << cut;
    }
}
