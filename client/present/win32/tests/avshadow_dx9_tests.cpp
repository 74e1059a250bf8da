// A real shadow on the real Direct3D 9 device: an upright triangle drawn
// from the sun into the shadow's own texture, which is then shown over the
// screen and read back.

#include "engine/gr/dx9/tests/dx9test.h"

#include "base/rtl/time.h"
#include "client/present/avshadow.h"
#include "client/present/win32/tests/avshadowdx9test.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grlight.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grxform.h"
#include "engine/map/map.h"
#include "engine/model/model.h"

#include <vector>

namespace {

constexpr int      SHADOW_DX9_SIZE  = 64;
constexpr uint32_t SHADOW_DX9_CLEAR = 0xFF0000FF;
constexpr int      SHADOW_DX9_CAPS  = 0x80000;
constexpr uint32_t SHADOW_DX9_PAINT = 0xFFFF0000;

class AvShadowDx9 : public Dx9CoreDeviceTest {
protected:
    void SetUp () override {
        OpenDevice(SHADOW_DX9_SIZE, SHADOW_DX9_SIZE);
        GrDeviceSetDefault(m_device);
        TimeRealSet(TIME_EPOCH_2001 + 1000 * TIME_TICKS_PER_SECOND, 0x10000);
        ModelSetKeepUnused(true);
        ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
    }
    void TearDown () override {
        AvSetShadowPref(0, 0);
        AvShadowShutdown();
        MapClose();
        ModelSetKeepUnused(false);
        ModelShutdown();
        Dx9CoreDeviceTest::TearDown();
    }

    void Paint (HGrTexture texture, uint32_t color) {
        GrDeviceFlush(m_device);
        GrDeviceSetRenderTarget(m_device, texture, false);
        GrDeviceClear(m_device, DDI_CLEAR_COLOR, &color);
        GrDeviceFlush(m_device);
        GrDeviceSetRenderTarget(m_device, nullptr, true);
    }
    // The texture over the whole screen, copied as it is.
    std::vector<uint32_t> Show (HGrTexture texture) {
        const unsigned op         = GR_TEXOP_LOAD;
        const uint32_t layerFlags = 0x192;
        HGrMaterial    material   = GrMaterialCreate(1, &texture, &op, &layerFlags, nullptr, nullptr, 0x3e0, 0);
        HGrModel       quad     = GrBuildQuadModel({ -1, -1, 1, 1 }, 0.5f, 1, material);
        HandleClose(material);
        for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
            GrTransformLoadIdentity(transform);
        // Flat, so the quad covers the screen exactly.
        GrTransformMultiplyOrtho(GR_TRANSFORM_PROJECTION, { -1, -1, 1, 1 }, 1);
        GrModelSetWorldTransform(quad, 0);
        GrModelSetFrustum(quad);
        GrDeviceClear(m_device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &SHADOW_DX9_CLEAR);
        GrDeviceRenderModels(m_device, 1, &quad, 0);
        std::vector<uint32_t> pixels(SHADOW_DX9_SIZE * SHADOW_DX9_SIZE, 0);
        GrDeviceCaptureScreen(m_device, GR_FORMAT_ARGB_8888, { SHADOW_DX9_SIZE, SHADOW_DX9_SIZE },
                              (uint8_t *) pixels.data());
        GrDeviceEndFrame(m_device);
        HandleClose(quad);
        return pixels;
    }
};

// The held texture is drawn on the device every frame: a texture painted
// beforehand comes back cleared, the silhouette inside its clear border.
TEST_F(AvShadowDx9, ARealShadowIsDrawnIntoItsOwnTexture) {
    ASSERT_TRUE(GrDeviceGetMetric(m_device, GR_METRIC_CAPS) & SHADOW_DX9_CAPS) << "render targets";
    AvSetShadowPref(0, 2);
    AvShadowInit();
    // 60 wide, 100 high.
    HModel model = AvShadowTestUpright("av_shadow_dx9", { 0, 0, 0 }, 30, 100);
    ASSERT_TRUE(model);
    HShadow shadow = AvShadowCreate(model, { 0, 0, 0 }, true);
    ASSERT_EQ(0, AvShadowGetState(shadow).group) << "the only texture goes to the pinned shadow";
    HGrTexture texture = AvShadowGetTexture(shadow);
    Paint(texture, SHADOW_DX9_PAINT);
    ASSERT_EQ(SHADOW_DX9_PAINT & 0xFFFFFF, Show(texture)[0] & 0xFFFFFF) << "the painted texture shows";

    bool rendered = false;
    AvShadowUpdate(shadow, model, { 0, 0, 0 }, 0, 0, 1, 100, &rendered);
    EXPECT_TRUE(rendered) << "the model was advanced by the shadow's drawing";
    const std::vector<uint32_t> pixels = Show(texture);
    unsigned painted = 0;
    for (uint32_t p : pixels)
        painted += (p & 0xFFFFFF) == (SHADOW_DX9_PAINT & 0xFFFFFF) ? 1 : 0;
    EXPECT_EQ(0u, painted) << "the drawing reached the texture, border included, not the screen";
    // Sun at 45 degrees from -x: the 186-unit view holds the foot 48 units
    // from its left edge and the tip 25 units right of the middle; the
    // triangle's 60-unit base spans rows 18..46 of the 137-unit height.
    const struct {
        int  x, y;
        bool lit;
    } probes[] = {
        { 19, 22, true },  { 19, 32, true },   { 19, 42, true },  // where the model stands
        { 36, 32, true },                                         // laid down along the sun
        { 14, 32, false }, { 19, 14, false },  { 19, 50, false }, // behind and beside the foot
        { 46, 32, false }, { 0, 0, false },    { 63, 63, false }, // beyond the tip, the border
    };
    for (const auto & probe : probes) {
        const uint32_t blue = pixels[probe.y * SHADOW_DX9_SIZE + probe.x] & 0xFF;
        EXPECT_EQ(probe.lit ? 0xFFu : 0u, blue) << "at " << probe.x << "," << probe.y;
    }
    HandleClose(shadow);
    HandleClose(model);
}

} // namespace
