// An impostor picture on the real Direct3D 9 device: a model rendered into
// a real render target of its cell's size, then the picture drawn over the
// screen and read back.

#include "engine/gr/dx9/tests/dx9test.h"

#include "base/rtl/file.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grxform.h"
#include "engine/model/mdlimpostor.h"
#include "engine/model/mdlintern.h"
#include "engine/model/model.h"
#include "engine/model/tests/mdltriangletest.h"
#include "testing/qvtest.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

constexpr int      IMPTEST_SIZE  = 64;
constexpr uint32_t IMPTEST_CLEAR = 0xFF0000FF;

// A triangle facing both ways across the model's axis, 60 wide and 100
// high.
std::wstring WriteModel (const std::filesystem::path & dir) {
    // Positions and normals toward the camera's side.
    const float corners[18] = { -30, 0, 0, 0, -1, 0, 30, 0, 0, 0, -1, 0, 0, 0, -100, 0, -1, 0 };
    return MdlTestWriteTriangle(dir / "tall.mdl", corners, "radius=30 top=100 bottom=0");
}

class ModelImpostorDx9 : public Dx9CoreDeviceTest {
protected:
    void SetUp () override {
        OpenDevice(IMPTEST_SIZE, IMPTEST_SIZE);
        GrDeviceSetDefault(m_device);
        ModelSetKeepUnused(true);
    }
    void TearDown () override {
        ModelImpostorsRelease();
        ModelSetKeepUnused(false);
        ModelShutdown();
        Dx9CoreDeviceTest::TearDown();
    }
};

TEST_F(ModelImpostorDx9, PictureIsDrawnIntoARealRenderTarget) {
    ASSERT_TRUE(GrDeviceGetMetric(m_device, GR_METRIC_CAPS) & MODEL_IMPOSTOR_CAPS_TARGETS)
        << "render targets with alpha";
    ModelImpostorsCreate();
    ASSERT_EQ(1, ModelImpostorsEnabled());
    const std::wstring path  = WriteModel(std::filesystem::path(TestDataDir()) / "mdl_impostor_dx9");
    HModel             model = ModelCreate(path.c_str(), { 0, 0, 0 }, 0, nullptr);
    ASSERT_EQ(1, ModelIsLoaded(model));
    ModelSetPosition(model, { 0, 0, 0 }, { 0, 1, 0 }, { 0, 0, -1 });
    const uint32_t id   = ModelResolve(model, "iModel")->m_impostor;
    int            used = 0;
    ASSERT_EQ(1, ModelImpostorDrawDecision(id, { 0, -2000, 0 }, 500.0f * 500.0f, 1000, 0, &used));
    const uint32_t set = ModelImpostorTargetSet(id);
    ASSERT_TRUE(ModelImpostorGetAngle(set, 2).picture);

    // The picture over the whole screen through the picture's blob.
    HGrTexture  cell     = ModelImpostorAngleTexture(set, 2);
    HGrMaterial material = GrMaterialCreateSolidDefault(0xFFFFFFFF);
    HGrModel    quad     = GrBuildQuadModel({ -1, -1, 1, 1 }, 0.5f, 0, material);
    HandleClose(material);
    unsigned        bytes = 0;
    const uint8_t * blob  = ModelBuiltinBlob(MODEL_KMAT_IMPOSTOR, &bytes);
    HGrMaterial     shown = GrMaterialCreateFromData(bytes, blob, 1, &cell, 0, nullptr, 0);
    GrModelSetMaterial(quad, shown);
    for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
        GrTransformLoadIdentity(transform);
    GrModelSetWorldTransform(quad, 0);
    GrModelSetFrustum(quad);
    GrDeviceClear(m_device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &IMPTEST_CLEAR);
    GrDeviceRenderModels(m_device, 1, &quad, 0);
    std::vector<uint32_t> pixels(IMPTEST_SIZE * IMPTEST_SIZE, 0);
    GrDeviceCaptureScreen(m_device, GR_FORMAT_ARGB_8888, { IMPTEST_SIZE, IMPTEST_SIZE }, (uint8_t *) pixels.data());
    GrDeviceEndFrame(m_device);
    unsigned covered = 0;
    for (uint32_t pixel : pixels)
        covered += (pixel & 0xFFFFFF) != (IMPTEST_CLEAR & 0xFFFFFF) ? 1 : 0;
    // The picture's own texels replace the screen's clear colour everywhere.
    // The model draws unlit here, black like the target's clear texels, so
    // the read-back cannot tell the two apart.
    EXPECT_EQ((unsigned) pixels.size(), covered);
    HandleClose(shown);
    HandleClose(quad);
    HandleClose(model);
}

} // namespace
