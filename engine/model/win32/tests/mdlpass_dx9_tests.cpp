// Layered materials as explicit passes on the real Direct3D 9 device: the
// program material of a device without pixel shaders and the blend
// variant's one-pass material, drawn over a known colour and read back.
// Expected pixels come from the stage and frame-buffer formulas: modulate
// is a × b, modulate twice 2 × a × b, a frame multiply dest × src, and the
// alpha blend src × α + dest × (1 − α).

#include "engine/gr/dx9/tests/dx9test.h"

#include "engine/gr/grbuild.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grxform.h"
#include "engine/gr/grmatlocal.h"
#include "engine/model/mdlintern.h"
#include "engine/model/model.h"
#include "engine/model/tests/mdltriangletest.h"
#include "testing/qvtest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

constexpr int      PASSTEST_SIZE  = 48;
constexpr uint32_t PASSTEST_CLEAR = 0xFF0000FF;

struct Rgb {
    double r, g, b;
};

Rgb Channels (uint32_t argb) {
    return { (argb >> 16 & 0xFF) / 255.0, (argb >> 8 & 0xFF) / 255.0, (argb & 0xFF) / 255.0 };
}

Rgb Times (const Rgb & a, const Rgb & b, double scale = 1) {
    return { std::min(1.0, a.r * b.r * scale), std::min(1.0, a.g * b.g * scale), std::min(1.0, a.b * b.b * scale) };
}

Rgb Over (const Rgb & src, const Rgb & dest, double alpha) {
    return { src.r * alpha + dest.r * (1 - alpha), src.g * alpha + dest.g * (1 - alpha),
             src.b * alpha + dest.b * (1 - alpha) };
}

uint32_t Pack (const Rgb & c) {
    const auto byte = [](double v) { return (uint32_t) std::lround(v * 255); };
    return 0xFF000000 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

class ModelPassDx9 : public Dx9CoreDeviceTest {
protected:
    void SetUp () override {
        OpenDevice(PASSTEST_SIZE, PASSTEST_SIZE);
        GrDeviceSetDefault(m_device);
        for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
            GrTransformLoadIdentity(transform);
        GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.1f, 1000, 1, GR_PERSPECTIVE_VERTICAL);
        GrTransformLookAt(GR_TRANSFORM_VIEW, { 0, -50, 0 }, { 0, 0, 0 }, { 0, 0, 1 });
    }
    // Layers over solid textures, all on coordinate set 0.
    ModelEffectLayerSet Layers (std::initializer_list<uint32_t> colours, std::initializer_list<unsigned> ops) {
        ModelEffectLayerSet l;
        for (uint32_t colour : colours) {
            l.textures[l.count]   = Keep(GrTextureCreateSolid(colour));
            l.flags[l.count]      = 0;
            l.slots[l.count]      = 0;
            l.transforms[l.count] = 0;
            ++l.count;
        }
        unsigned i = 0;
        for (unsigned op : ops)
            l.ops[i++] = op;
        return l;
    }
    // The colour at the centre of a box drawn with the material and the
    // submodel colour, over the clear colour.
    uint32_t Centre (HGrMaterial material, Argb submodelColour = 0xFFFFFFFF) {
        HGrGeoset   geoset   = GrBuildBoxGeoset({ -5, -5, -5 }, { 5, 5, 5 });
        HGrGeometry geometry = GrGeometryHandle(geoset);
        HGrModel    model    = Keep(GrModelCreate(1, &geometry, &material, nullptr, &submodelColour));
        HandleClose(geoset);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrModelSetWorldTransform(model, 0);
        GrModelSetFrustum(model);
        GrDeviceClear(m_device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &PASSTEST_CLEAR);
        GrDeviceRenderModels(m_device, 1, &model, 0);
        std::vector<uint32_t> pixels(PASSTEST_SIZE * PASSTEST_SIZE, 0);
        GrDeviceCaptureScreen(m_device, GR_FORMAT_ARGB_8888, { PASSTEST_SIZE, PASSTEST_SIZE },
                              (uint8_t *) pixels.data());
        GrDeviceEndFrame(m_device);
        return pixels[(PASSTEST_SIZE / 2) * PASSTEST_SIZE + PASSTEST_SIZE / 2];
    }
    // Solid textures pass through 16-bit colour: a channel may be a few steps off.
    static bool Near (uint32_t expected, uint32_t actual) {
        for (unsigned shift = 0; shift < 24; shift += 8) {
            if (std::abs((int) (expected >> shift & 0xFF) - (int) (actual >> shift & 0xFF)) > 8)
                return false;
        }
        return true;
    }
};

constexpr uint32_t ORANGE = 0xFFFF8040, GREY = 0xFF808080, YELLOW = 0xFFFFFF80, CYAN = 0xFF80FFFF;

// Two and three layers in one pass, four in two passes whose second
// multiplies the frame; modulated once, or twice at high shader quality.
TEST_F(ModelPassDx9, ExplicitPassesModulateEveryLayer) {
    const Rgb o = Channels(ORANGE), g = Channels(GREY), y = Channels(YELLOW), c = Channels(CYAN);
    const struct {
        ModelEffectLayerSet layers;
        bool                twice;
        Rgb                 expected;
    } cases[] = {
        { Layers({ ORANGE, GREY }, { 0, 3 }), false, Times(o, g) },
        { Layers({ ORANGE, GREY }, { 0, 7 }), true, Times(o, g, 2) },
        { Layers({ ORANGE, GREY, YELLOW }, { 0, 3, 3 }), false, Times(Times(o, g), y) },
        { Layers({ ORANGE, GREY, YELLOW, CYAN }, { 0, 13, 13, 13 }), false, Times(Times(o, g), Times(y, c)) },
        { Layers({ ORANGE, GREY, YELLOW, CYAN }, { 0, 13, 13, 13 }), true,
          Times(Times(o, g, 2), Times(y, c, 2), 2) },
    };
    for (const auto & test : cases) {
        HGrMaterial material = Keep(ModelMtlCreatePasses(test.layers, 0, test.twice, 0, 2));
        ASSERT_TRUE(material) << test.layers.count << " layers";
        const uint32_t centre = Centre(material);
        EXPECT_PRED2(Near, Pack(test.expected), centre)
            << test.layers.count << " layers, twice " << test.twice << std::hex << " 0x" << centre;
    }
    EXPECT_EQ(nullptr, ModelMtlCreatePasses(Layers({ ORANGE }, { 0 }), 0, false, 0, 2)) << "one layer gets none";
}

// The blend variant's one pass fades by the submodel colour's alpha: an
// opaque load by that alpha alone, a blending first layer by its texture's
// alpha times it; the modulating layers colour the source.
TEST_F(ModelPassDx9, BlendPassFadesWithTheSubmodelAlpha) {
    const Rgb    clear = Channels(PASSTEST_CLEAR);
    const Rgb    src   = Times(Channels(ORANGE), Channels(GREY));
    const double half  = 0x80 / 255.0;
    HGrMaterial  load  = Keep(ModelMtlCreateBlendPass(Layers({ ORANGE, GREY }, { 0, 13 }), 2, 0));
    ASSERT_TRUE(load);
    uint32_t centre = Centre(load, 0x80FFFFFF);
    EXPECT_PRED2(Near, Pack(Over(src, clear, half)), centre) << std::hex << centre;

    HGrMaterial blend = Keep(ModelMtlCreateBlendPass(Layers({ 0x80FF8040, GREY }, { 7, 13 }), 2, 0));
    ASSERT_TRUE(blend);
    centre = Centre(blend, 0x80FFFFFF);
    EXPECT_PRED2(Near, Pack(Over(src, clear, half * half)), centre) << std::hex << centre;
    centre = Centre(blend, 0xFFFFFFFF);
    EXPECT_PRED2(Near, Pack(Over(src, clear, half)), centre) << "opaque instance: the texture's alpha alone";
}

// A load under a lit layer that adds by its alpha: the base times the lit
// vertex colour, which is black in this scene without lights, so what shows
// is the second layer's colour added to nothing, faded by the submodel
// colour's alpha. The second layer must modulate the vertex colour.
TEST_F(ModelPassDx9, TwoStageBlendAddsTheSecondLayerOverTheLitBase) {
    ModelEffectLayerSet layers = Layers({ GREY, 0x40200000 }, { 0, 5 });
    layers.flags[1]            = 0x22;
    HGrMaterial material       = Keep(ModelMtlCreateBlendStages(layers, 2, 0));
    ASSERT_TRUE(material);
    const Rgb      unlit  = { 0, 0, 0 };
    const Rgb      top    = Channels(0x40200000);
    const double   alpha  = 0x40 / 255.0;
    const Rgb      base   = Times(Channels(GREY), unlit);
    const Rgb      src    = { top.r + alpha * base.r, top.g + alpha * base.g, top.b + alpha * base.b };
    const uint32_t centre = Centre(material, 0x80FFFFFF);
    EXPECT_PRED2(Near, Pack(Over(src, Channels(PASSTEST_CLEAR), 0x80 / 255.0)), centre) << std::hex << centre;
    layers.flags[1] = 0x20;
    EXPECT_EQ(nullptr, ModelMtlCreateBlendStages(layers, 2, 0));
}

// On a device without pixel shaders a model's two-layer material with pixel
// shader 1 becomes explicit passes: one pass loading the first layer and
// modulating by the second, whatever the second layer's own operation; the
// blend variant blends it over the frame.
TEST_F(ModelPassDx9, ProgramMaterialWithoutPixelShadersIsExplicitPasses) {
    ASSERT_TRUE(GrDeviceDisableCaps(m_device, 0x8000));
    const float        corners[18] = { -30, 0, 30, 0, -1, 0, 30, 0, 30, 0, -1, 0, 0, 0, -30, 0, -1, 0 };
    const std::wstring path        = MdlTestWriteTriangle(
        std::filesystem::path(TestDataDir()) / "mdl_pass_dx9" / "program.mdl", corners, "radius=30 top=30 bottom=-30",
        "texture a.dds\ntexture b.dds\ngeometry\nlayered shader=1 blend=2\nlayer name=0\nlayer name=1 op=1\n");
    HModel model = ModelCreate(path.c_str(), { 0, 0, 0 }, MODEL_INSTANCE_FLAG_NO_IMPOSTOR, nullptr);
    ASSERT_EQ(1, ModelIsLoaded(model));
    ModelInstance * inst = ModelResolve(model, "iModel");
    const struct {
        const ModelMtlSet * set;
        unsigned            frameBlend;
    } sets[] = { { inst->m_opaqueMtls, 0 }, { inst->m_blendMtls, 7 } };
    for (const auto & c : sets) {
        CGrMaterial *   material  = GrMaterialFromHandle(ModelMtlSetGet(c.set, 0));
        unsigned        counts[1] = { 8 };
        GrMaterialStage records[8];
        bool            last = false;
        ASSERT_TRUE(material && material->m_shader->GetPass(0, counts, records, &last));
        ASSERT_EQ(3u, counts[0]) << "two stages and the frame blend";
        EXPECT_TRUE(last);
        EXPECT_EQ(0, records[0].colorOp);
        EXPECT_EQ(13, records[1].colorOp);
        EXPECT_EQ((int) c.frameBlend, records[2].colorOp);
    }
    HandleClose(model);
    ModelShutdown();
}

} // namespace
