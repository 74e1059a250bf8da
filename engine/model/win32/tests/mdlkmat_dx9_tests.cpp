// The model code's built-in material blobs and pixel program on the real
// Direct3D 9 device: each blob binds and draws its stage layers, read back
// from the screen; the program makes a material that a device reporting
// pixel programs accepts.

#include "engine/gr/dx9/tests/dx9test.h"

#include "engine/gr/grbuild.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grxform.h"
#include "engine/model/mdlintern.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr int      KMATTEST_WIDTH  = 64;
constexpr int      KMATTEST_HEIGHT = 48;
constexpr uint32_t KMATTEST_CLEAR  = 0xFF0000FF;

class ModelKmatDx9 : public Dx9CoreDeviceTest {
protected:
    void SetUp () override {
        OpenDevice(KMATTEST_WIDTH, KMATTEST_HEIGHT);
        for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
            GrTransformLoadIdentity(transform);
        GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.1f, 1000, 1, GR_PERSPECTIVE_VERTICAL);
        GrTransformLookAt(GR_TRANSFORM_VIEW, { 0, -50, 0 }, { 0, 0, 0 }, { 0, 0, 1 });
    }
    // The colour at the centre of a box drawn with the material.
    uint32_t Centre (HGrMaterial material) {
        HGrGeoset   geoset   = GrBuildBoxGeoset({ -5, -5, -5 }, { 5, 5, 5 });
        HGrGeometry geometry = GrGeometryHandle(geoset);
        HGrModel    model    = Keep(GrModelCreate(1, &geometry, &material, nullptr, nullptr));
        HandleClose(geoset);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrModelSetWorldTransform(model, 0);
        GrModelSetFrustum(model);
        GrDeviceClear(m_device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &KMATTEST_CLEAR);
        GrDeviceRenderModels(m_device, 1, &model, 0);
        std::vector<uint32_t> pixels(KMATTEST_WIDTH * KMATTEST_HEIGHT, 0);
        GrDeviceCaptureScreen(m_device, GR_FORMAT_ARGB_8888, { KMATTEST_WIDTH, KMATTEST_HEIGHT },
                              (uint8_t *) pixels.data());
        GrDeviceEndFrame(m_device);
        return pixels[(KMATTEST_HEIGHT / 2) * KMATTEST_WIDTH + KMATTEST_WIDTH / 2];
    }
    // Solid textures pass through 16-bit colour: a channel may be a few steps off.
    static bool Near (uint32_t expected, uint32_t actual) {
        for (unsigned shift = 0; shift < 32; shift += 8) {
            if (std::abs((int) (expected >> shift & 0xFF) - (int) (actual >> shift & 0xFF)) > 8)
                return false;
        }
        return true;
    }
};

// Grey loaded, red modulated once (low quality) or twice (high); the
// translucent pair draws the same colours; the third layer of the
// three-layer blob modulates white twice.
TEST_F(ModelKmatDx9, BlobsDrawTheirLayers) {
    HGrTexture textures[3] = { Keep(GrTextureCreateSolid(0xFF808080)), Keep(GrTextureCreateSolid(0xFFFF0000)),
                               Keep(GrTextureCreateSolid(0xFF808080)) };
    const struct {
        unsigned blob, layers;
        uint32_t colour;
    } cases[] = {
        { MODEL_KMAT_TWO_LOW, 2, 0xFF800000 },       { MODEL_KMAT_TWO_HIGH, 2, 0xFFFF0000 },
        { MODEL_KMAT_TWO_BLEND_LOW, 2, 0xFF800000 }, { MODEL_KMAT_TWO_BLEND_HIGH, 2, 0xFFFF0000 },
        { MODEL_KMAT_THREE, 3, 0xFF800000 },         { MODEL_KMAT_IMPOSTOR, 1, 0xFF808080 },
    };
    for (const auto & c : cases) {
        unsigned        bytes = 0;
        const uint8_t * data  = ModelBuiltinBlob(c.blob, &bytes);
        HGrMaterial material = Keep(GrMaterialCreateFromData(bytes, data, c.layers, textures, 0, nullptr, 0));
        ASSERT_TRUE(material) << c.blob;
        EXPECT_NE(0u, GrDeviceValidateMaterial(m_device, material)) << c.blob;
        const uint32_t colour = Centre(material);
        EXPECT_PRED2(Near, c.colour, colour) << c.blob << std::hex << " 0x" << colour;
    }
}

TEST_F(ModelKmatDx9, PixelProgramNamesItsTwelveConstants) {
    unsigned             bytes     = 0, count = 0;
    const char * const * constants = nullptr;
    const uint32_t *     tokens    = ModelBuiltinProgram(&bytes, &constants, &count);
    ASSERT_EQ(12u, count);
    EXPECT_STREQ("grConstColor", constants[0]);
    EXPECT_STREQ("grHalf", constants[11]);
    HGrMaterialProgram program = Keep(GrMaterialProgramCreate(0, bytes, tokens, count, constants));
    ASSERT_TRUE(program);
    HGrTexture     textures[2] = { Keep(GrTextureCreateSolid(0xFFFFFFFF)), Keep(GrTextureCreateSolid(0xFFFFFFFF)) };
    const unsigned perPass[1]  = { 2 };
    const unsigned blend[1]    = { 0 };
    HGrMaterial    material    = Keep(GrMaterialCreateFromProgram(1, &program, nullptr, perPass, textures, nullptr,
                                                                 nullptr, nullptr, blend, 0x1800000, 2));
    ASSERT_TRUE(material);
    // The model code makes program materials only on a device that reports
    // pixel programs (capability 0x200): that device must accept this one.
    const bool programs = (GrDeviceGetMetric(m_device, GR_METRIC_CAPS) & 0x200) != 0;
    EXPECT_EQ(programs ? 1u : 0u, GrDeviceValidateMaterial(m_device, material));
}

} // namespace
