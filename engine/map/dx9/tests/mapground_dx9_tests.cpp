// The current map's ground on the real Direct3D 9 device: a frame of the
// default map, drawn as the game view draws it, read back from the screen.

#include "engine/gr/dx9/tests/dx9test.h"

#include "base/rtl/time.h"
#include "engine/gr/grxform.h"
#include "engine/map/map.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int      GROUNDTEST_WIDTH  = 64;
constexpr int      GROUNDTEST_HEIGHT = 48;
constexpr uint32_t GROUNDTEST_SKY    = 0xFF0000FF;

class MapGroundDx9 : public Dx9CoreDeviceTest {
protected:
    void SetUp () override {
        OpenDevice(GROUNDTEST_WIDTH, GROUNDTEST_HEIGHT);
        // The map's sound and effects read the context's clock.
        TimeRealSet(TIME_EPOCH_2001 + 1000 * TIME_TICKS_PER_SECOND, 0x10000);
        for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
            GrTransformLoadIdentity(transform);
        GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.2f, 40000, 1, GR_PERSPECTIVE_VERTICAL);
    }
    void TearDown () override {
        if (MapIsCreated())
            MapClose();
        if (m_device)
            GrDeviceSendCommands(m_device);
        Dx9CoreDeviceTest::TearDown();
    }
    // Colour channels may be a few steps off through 16-bit textures.
    static bool Near (uint32_t expected, uint32_t actual) {
        for (unsigned shift = 0; shift < 32; shift += 8) {
            if (std::abs((int) (expected >> shift & 0xFF) - (int) (actual >> shift & 0xFF)) > 8)
                return false;
        }
        return true;
    }
    // A picture to look at beside the test.
    static void Save (const std::vector<uint32_t> & pixels) {
        FILE * f = fopen(QV_MAP_GROUND_SHOT, "wb");
        ASSERT_TRUE(f);
        fprintf(f, "P6 %d %d 255\n", GROUNDTEST_WIDTH, GROUNDTEST_HEIGHT);
        for (uint32_t p : pixels) {
            const unsigned char rgb[3] = { (unsigned char) (p >> 16), (unsigned char) (p >> 8), (unsigned char) p };
            fwrite(rgb, 1, 3, f);
        }
        fclose(f);
    }
};

} // namespace

// Looking down over the map's middle from above its south side: the ground
// fills the lower half and the sky is left above the horizon.
TEST_F(MapGroundDx9, AFrameOfTheMapShowsItsGround) {
    ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
    const MathVec3 eye = { 0, -2000, -1500 }, target = { 0, 0, 0 }, up = { 0, 0, -1 };
    MathVec3       dir;
    MapUpdate(0, eye, target, up, &dir);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, eye, target, up);
    TArray<HGrModel> models;
    MapDraw(0, &models, nullptr, nullptr, nullptr);
    ASSERT_EQ(5u, models.Count()) << "the terrain's four chunks and the sky's dome";

    GrDeviceClear(m_device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &GROUNDTEST_SKY);
    GrDeviceRenderModels(m_device, models.Count(), models.Ptr(), 0);
    std::vector<uint32_t> pixels(GROUNDTEST_WIDTH * GROUNDTEST_HEIGHT, 0);
    GrDeviceCaptureScreen(m_device, GR_FORMAT_ARGB_8888, { GROUNDTEST_WIDTH, GROUNDTEST_HEIGHT },
                          (uint8_t *) pixels.data());
    GrDeviceEndFrame(m_device);
    Save(pixels);
    const auto at = [&](int x, int y) { return pixels[y * GROUNDTEST_WIDTH + x]; };
    // The chunks cover the lower half; their colour is the texturing's.
    EXPECT_FALSE(Near(GROUNDTEST_SKY, at(GROUNDTEST_WIDTH / 2, GROUNDTEST_HEIGHT / 2))) << std::hex << at(32, 24);
    EXPECT_FALSE(Near(GROUNDTEST_SKY, at(2, GROUNDTEST_HEIGHT - 2))) << std::hex << at(2, 46);
    EXPECT_EQ(GROUNDTEST_SKY, at(GROUNDTEST_WIDTH / 2, 0)) << std::hex << at(32, 0);
}
