// Whole post-processed frames through the graphics core and the real
// Direct3D 9 back end: the support check on the real device, then a flat
// scene drawn plainly, with bloom, with grading and through the copy path,
// read back from the back buffer and checked against the passes' formulas.

#include "engine/gr/dx9/tests/dx9test.h"
#include "engine/services/postproc/postproclocal.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grxform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int      PPFRAME_WIDTH  = 64;
constexpr int      PPFRAME_HEIGHT = 48;
constexpr uint32_t PPFRAME_CLEAR  = 0xff0000ff;
constexpr float    PPFRAME_LUMA[3] = { 0.2125f, 0.7154f, 0.0721f };

class PostProcFrame : public Dx9CoreDeviceTest {
protected:
    void SetUp () override {
        OpenDevice(PPFRAME_WIDTH, PPFRAME_HEIGHT);
        PostProcDetectSupport();
        PostProcClearEffects();
        PostProcUpdate(0);
    }
    void TearDown () override {
        PostProcShutdown();
        for (HGrModel model : m_models)
            HandleClose(model);
        if (m_device)
            GrDeviceSendCommands(m_device);
        Dx9CoreDeviceTest::TearDown();
    }

    // A quad of one texture operation over the part of the screen in unit
    // coordinates, y growing upward.
    HGrModel Quad (uint32_t color, const MathRect & rect, unsigned texOp = 0, unsigned sortGroup = 0) {
        HGrTexture  texture  = GrTextureCreateSolid(color);
        HGrMaterial material = GrMaterialCreate(1, &texture, &texOp, nullptr, nullptr, nullptr, 0, sortGroup);
        HandleClose(texture);
        HGrModel    model    = GrBuildQuadModel(rect, 0, 1, material);
        HandleClose(material);
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrTransformPush(GR_TRANSFORM_PROJECTION);
        GrTransformPush(GR_TRANSFORM_VIEW);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
        GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransformMultiplyOrtho(GR_TRANSFORM_PROJECTION, { 0, 0, 1, 1 }, 1);
        GrModelSetWorldTransform(model, 0);
        GrModelSetFrustum(model);
        GrTransformPop(GR_TRANSFORM_VIEW, 1);
        GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
        m_models.push_back(model);
        return model;
    }

    // One frame of the scene and the overlays; the back buffer read back.
    std::vector<uint32_t> Frame (std::vector<HGrModel> scene, std::vector<HGrModel> overlays = {}) {
        TArray<HGrModel> models(8), over(8);
        for (HGrModel model : scene)
            models.Add(model);
        for (HGrModel model : overlays)
            over.Add(model);
        PostProcRender(&models, &over, true, &PPFRAME_CLEAR);
        std::vector<uint32_t> pixels(PPFRAME_WIDTH * PPFRAME_HEIGHT, 0);
        GrDeviceCaptureScreen(m_device, GR_FORMAT_ARGB_8888, { PPFRAME_WIDTH, PPFRAME_HEIGHT },
                              (uint8_t *) pixels.data());
        GrDeviceEndFrame(m_device);
        return pixels;
    }

    static uint32_t Effects () {
        PostProcValues values;
        PostProcGetValues(&values);
        return values.effects;
    }

    std::vector<HGrModel> m_models;
};

// A flat colour as floats from 0 to 1, red first.
struct PpframeColor {
    float c[3];
};

PpframeColor PpframeUnpack (uint32_t argb) {
    return { { (argb >> 16 & 0xff) / 255.0f, (argb >> 8 & 0xff) / 255.0f, (argb & 0xff) / 255.0f } };
}

uint32_t PpframePack (const PpframeColor & color) {
    auto byte = [] (float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return byte(color.c[0]) << 16 | byte(color.c[1]) << 8 | byte(color.c[2]);
}

float PpframeLuma (const PpframeColor & color) {
    return PPFRAME_LUMA[0] * color.c[0] + PPFRAME_LUMA[1] * color.c[1] + PPFRAME_LUMA[2] * color.c[2];
}

int PpframeGreen (uint32_t argb) {
    return int(argb >> 8 & 0xff);
}

float PpframeAmount (float amount) {
    return amount * 0.98f + 0.008f;
}

// Every pixel's colour within tolerance steps of want (alpha ignored).
void PpframeExpect (const std::vector<uint32_t> & pixels, uint32_t want, int tolerance, const char * what) {
    for (size_t i = 0; i < pixels.size(); ++i) {
        for (unsigned shift : { 0u, 8u, 16u }) {
            const int got = int(pixels[i] >> shift & 0xff), expected = int(want >> shift & 0xff);
            ASSERT_LE(std::abs(got - expected), tolerance)
                << what << ": pixel " << i % PPFRAME_WIDTH << ", " << i / PPFRAME_WIDTH << " is " << std::hex
                << pixels[i] << ", want " << want;
        }
    }
}

} // namespace

TEST_F(PostProcFrame, TheRealDeviceIsSupported) {
    const uint32_t caps = uint32_t(GrDeviceGetMetric(nullptr, GR_METRIC_CAPS));
    EXPECT_EQ(caps & 0x84200, 0x84000u) << std::hex << caps;
    EXPECT_GE(uint32_t(GrDeviceGetMetric(nullptr, GR_METRIC_VIDMEM)), 0x2000000u);
    PostProcValues values;
    PostProcGetValues(&values);
    EXPECT_TRUE(values.supported);
    EXPECT_TRUE(PostProcIsInitialized());
    for (unsigned index : { 1u, 2u, 3u })
        EXPECT_TRUE(PostProcGetRenderTarget(index)) << index;
    EXPECT_EQ(PostProcTargetDims(1).x, unsigned(PPFRAME_WIDTH / 4));
    EXPECT_EQ(PostProcTargetDims(3).y, unsigned(PPFRAME_HEIGHT));
}

TEST_F(PostProcFrame, BloomAndGradingFramesFollowTheFormulas) {
    HGrModel scene = Quad(0xffc86428, { 0, 0, 1, 1 });
    // The scene as the device draws it, with every effect off.
    const std::vector<uint32_t> plain = Frame({ scene });
    ASSERT_EQ(Effects(), 0u);
    PpframeExpect(plain, plain[0], 0, "plain scene");
    ASSERT_NE(plain[0] & 0xffffff, PPFRAME_CLEAR & 0xffffff) << "the scene covers the screen";
    const PpframeColor s = PpframeUnpack(plain[0]);
    const float        L = PpframeLuma(s);

    // A flat scene downsamples to s x L and blurs to itself.
    const float  bloom = 0.5f, A = PpframeAmount(bloom);
    PpframeColor u, add, screen;
    for (unsigned i = 0; i < 3; ++i) {
        u.c[i]      = 2 * s.c[i] * L * A;
        add.c[i]    = s.c[i] + u.c[i];
        screen.c[i] = 1 - (1 - u.c[i]) * (1 - s.c[i]);
    }
    PostProcSetBloomBase(bloom, false);
    PostProcUpdate(1);
    ASSERT_EQ(Effects(), uint32_t(POSTPROC_EFFECT_BLOOM));
    PpframeExpect(Frame({ scene }), PpframePack(add), 4, "add bloom");
    PostProcSetBloomBase(bloom, true);
    PostProcUpdate(1);
    PpframeExpect(Frame({ scene }), PpframePack(screen), 4, "screen bloom");

    // Saturation and tint with the add bloom.
    const uint8_t tintBgr[3] = { 64, 128, 255 };  // red 1, green 0.5, blue 0.25
    const float   tint[3]    = { 1.0f, 128 / 255.0f, 64 / 255.0f };
    const float   amount = 0.75f, sat = PpframeAmount(0.3f);
    PostProcSetBloomBase(bloom, false);
    PostProcSetColorRamp(amount, tintBgr, 0.3f);
    PostProcUpdate(1);
    ASSERT_EQ(Effects(), uint32_t(POSTPROC_EFFECT_BLOOM | POSTPROC_EFFECT_GRADE));
    PpframeColor graded;
    for (unsigned i = 0; i < 3; ++i) {
        const float c = L + (s.c[i] - L) * sat;
        const float m = c * tint[i], sc = 1 - (1 - c) * (1 - tint[i]), g = m + (sc - m) * L * L;
        graded.c[i]   = c + (g - c) * amount + u.c[i];
    }
    PpframeExpect(Frame({ scene }), PpframePack(graded), 5, "grading");

    // Grading alone: no bloom is added.
    PostProcSetBloomBase(0, false);
    PostProcSetColorRamp(0, tintBgr, 0.3f);
    PostProcUpdate(1);
    ASSERT_EQ(Effects(), uint32_t(POSTPROC_EFFECT_GRADE));
    const float  none = PpframeAmount(0);
    PpframeColor saturated;
    for (unsigned i = 0; i < 3; ++i)
        saturated.c[i] = L + (s.c[i] - L) * sat + 2 * s.c[i] * L * none;
    PpframeExpect(Frame({ scene }), PpframePack(saturated), 4, "saturation");

    // Back at rest the frame is the plain scene again.
    PostProcClearEffects();
    PostProcUpdate(1);
    PpframeExpect(Frame({ scene }), plain[0], 0, "at rest");
}

TEST_F(PostProcFrame, OverlaysGoThroughTheExactCopy) {
    // Left half one colour, right half the clear colour; a translucent
    // overlay (sort group 16, drawn after the passes) over the top quarter.
    HGrModel scene   = Quad(0xff40c020, { 0, 0, 0.5f, 1 });
    HGrModel overlay = Quad(0x80e0e0e0, { 0, 0.75f, 1, 1 }, 7, 16);
    const std::vector<uint32_t> plain = Frame({ scene });
    const std::vector<uint32_t> over  = Frame({ scene }, { overlay });
    EXPECT_EQ(Effects(), 0u) << "overlays are added by the render call only";
    const float alpha = 128 / 255.0f, white = 224 / 255.0f;
    for (int y = 0; y < PPFRAME_HEIGHT; ++y) {
        for (int x = 0; x < PPFRAME_WIDTH; ++x) {
            const size_t i = size_t(y * PPFRAME_WIDTH + x);
            if (y >= PPFRAME_HEIGHT / 4) {
                ASSERT_EQ(over[i] & 0xffffff, plain[i] & 0xffffff) << x << " " << y;
                continue;
            }
            PpframeColor blended = PpframeUnpack(plain[i]);
            for (float & c : blended.c)
                c = white * alpha + c * (1 - alpha);
            SCOPED_TRACE(testing::Message() << x << " " << y);
            PpframeExpect({ over[i] }, PpframePack(blended), 4, "overlay");
            if (HasFailure())
                return;
        }
    }
}


TEST_F(PostProcFrame, TheTrailBlendsTheCapturedFrameOverTheNext) {
    HGrModel first  = Quad(0xff2080e0, { 0, 0, 1, 1 });
    HGrModel second = Quad(0xffe08020, { 0, 0, 1, 1 });
    const uint32_t a = Frame({ first })[0], b = Frame({ second })[0];
    PostProcFadeIn(1.0f);
    for (unsigned i = 0; i < 40; ++i)
        PostProcUpdate(10.0f);
    const float alpha = 0.5f;
    PostProcSetMotionTrail(alpha, 1.0f);
    PostProcUpdate(1);
    ASSERT_EQ(Effects(), uint32_t(POSTPROC_EFFECT_MOTION));
    // The trail of a steady scene is the scene; the first frame of another
    // scene keeps alpha of the last one.
    std::vector<uint32_t> pixels;
    for (unsigned i = 0; i < 10; ++i)
        pixels = Frame({ first });
    PpframeExpect(pixels, a, 2, "steady trail");
    const PpframeColor from = PpframeUnpack(a), to = PpframeUnpack(b);
    PpframeColor       blended;
    for (unsigned i = 0; i < 3; ++i)
        blended.c[i] = from.c[i] * alpha + to.c[i] * (1 - alpha);
    PpframeExpect(Frame({ second }), PpframePack(blended), 3, "trail");
    PpframeColor next;
    for (unsigned i = 0; i < 3; ++i)
        next.c[i] = blended.c[i] * alpha + to.c[i] * (1 - alpha);
    PpframeExpect(Frame({ second }), PpframePack(next), 3, "trail of the trail");
}

TEST_F(PostProcFrame, TheRippleDrawsTheGridAndMovesTheScene) {
    // White stripes 4 pixels wide on the clear colour: a shift shows.
    std::vector<HGrModel> stripes;
    for (unsigned i = 0; i < 8; ++i) {
        const float x = i / 8.0f;
        stripes.push_back(Quad(0xffffffff, { x, 0, x + 1 / 16.0f, 1 }));
    }
    const uint8_t white[3] = { 255, 255, 255 };
    PostProcSetColorRamp(0, white, 0.5f);
    PostProcFadeIn(1.0f);
    for (unsigned i = 0; i < 40; ++i)
        PostProcUpdate(10.0f);
    ASSERT_EQ(Effects(), uint32_t(POSTPROC_EFFECT_GRADE));
    const std::vector<uint32_t> graded = Frame(stripes);
    ASSERT_GT(PpframeGreen(graded[0]) - PpframeGreen(graded[4]), 200) << "white, then the clear colour";

    // On the grid at amplitude 0 the frame is the one of the quad.
    PostProcSetDistortion(0, 2, 1);
    PostProcUpdate(1);
    const std::vector<uint32_t> calm = Frame(stripes);
    for (size_t i = 0; i < calm.size(); ++i)
        ASSERT_LE(std::abs(PpframeGreen(calm[i]) - PpframeGreen(graded[i])), 2) << i;

    PostProcSetDistortion(0.05f, 2, 1);
    for (unsigned i = 0; i < 40; ++i)
        PostProcUpdate(10.0f);
    PostProcValues values;
    PostProcGetValues(&values);
    ASSERT_NEAR(values.distortion[0], 0.05f, 0.001f);
    const std::vector<uint32_t> moved = Frame(stripes);
    unsigned changed = 0;
    for (size_t i = 0; i < moved.size(); ++i)
        changed += std::abs(PpframeGreen(moved[i]) - PpframeGreen(graded[i])) > 8;
    EXPECT_GT(changed, unsigned(PPFRAME_WIDTH));
}
