// A streak on the real Direct3D 9 device: a model carried across the view
// trails a ribbon, and the picture read back shows it where the edge points
// passed and nowhere else.

#include "engine/gr/dx9/tests/dx9test.h"

#include "base/rtl/time.h"
#include "client/present/avcharhost.h"
#include "client/present/avstreak.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grxform.h"
#include "engine/model/model.h"
#include "engine/model/tests/mdlseqtest.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int      AV_DX9_SIZE  = 64;
constexpr uint32_t AV_DX9_CLEAR = 0xFF000000;

// Ten opaque white segments that hardly fade: the solid texture shows.
void StreakClass (unsigned, AvStreakClass * out) {
    *out = { 10, 100.0f, 0, 0xFFFFFFFF };
}

class AvStreakDx9 : public Dx9CoreDeviceTest {
protected:
    void SetUp () override {
        OpenDevice(AV_DX9_SIZE, AV_DX9_SIZE);
        GrDeviceSetDefault(m_device);
        // Models read the context's clock.
        TimeRealSet(TIME_EPOCH_2001 + 1000 * TIME_TICKS_PER_SECOND, 0x10000);
        m_host                = AvCharGetHost();
        m_host.getStreakClass = StreakClass;
        AvCharSetHost(&m_host);
    }
    void TearDown () override {
        AvStreakShutdown();
        AvCharSetHost(nullptr);
        ModelShutdown();
        Dx9CoreDeviceTest::TearDown();
    }

    // The edge points 40 apart across x, at y.
    static void Carry (HModel model, float y) {
        ModelSetPosition(model, { 0, y, 0 }, { 0, 1, 0 }, { 0, 0, -1 });
        TArray<HGrModel> posed;
        ModelDraw(model, 0, &posed, 0);
    }

    AvCharHost m_host{};
};

TEST_F(AvStreakDx9, ARibbonTrailsTheCarriedModel) {
    const std::string key   = std::to_string(AV_STREAK_EDGE_KEY);
    // A second bone carries both points.
    const std::string edges = "bone flags=512\nattach key=" + key + " position=-20,0,0\nattach key=" + key + " position=20,0,0\n";
    HModel model = ModelCreate(MdlTestSequenceFile("avstreakdx9", { { 1, 1000 } }, edges).c_str(), { 0, 0, 0 }, 0,
                               nullptr);
    // Looking down at the ground plane from 100 units up.
    for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
        GrTransformLoadIdentity(transform);
    GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.2f, 1000, 1, GR_PERSPECTIVE_VERTICAL);
    GrTransformLookAt(GR_TRANSFORM_VIEW, { 0, 0, -100 }, { 0, 0, 0 }, { 0, 1, 0 });
    ASSERT_EQ(1, ModelIsLoaded(model));
    Carry(model, -40);

    HStreak          streak = AvStreakCreate(3, model, 1.0f, false);
    ASSERT_TRUE(streak);
    TArray<HGrModel> models;
    for (float y : { -20.0f, 0.0f, 20.0f, 40.0f }) {
        Carry(model, y);
        models.SetCount(0);
        AvStreakCollect(0.25f, &models);
    }
    EXPECT_EQ(10u, AvStreakGetState(streak).made);
    ASSERT_EQ(1u, models.Count());

    GrDeviceClear(m_device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &AV_DX9_CLEAR);
    GrDeviceRenderModels(m_device, models.Count(), models.Ptr(), 0);
    std::vector<uint32_t> pixels(AV_DX9_SIZE * AV_DX9_SIZE, 0);
    GrDeviceCaptureScreen(m_device, GR_FORMAT_ARGB_8888, { AV_DX9_SIZE, AV_DX9_SIZE }, (uint8_t *) pixels.data());
    GrDeviceEndFrame(m_device);
    const std::string picture = TestDataDir() + std::string("/avstreak_dx9.ppm");
    if (FILE * f = fopen(picture.c_str(), "wb")) {
        fprintf(f, "P6 %d %d 255\n", AV_DX9_SIZE, AV_DX9_SIZE);
        for (uint32_t p : pixels) {
            const unsigned char rgb[3] = { (unsigned char) (p >> 16), (unsigned char) (p >> 8), (unsigned char) p };
            fwrite(rgb, 1, 3, f);
        }
        fclose(f);
    }

    // The ribbon spans 40 by 80 units of a view 2 x 100 x tan(0.6) = 137
    // wide: about 19 by 37 pixels around the middle.
    const auto at = [&] (int x, int y) { return pixels[(size_t) y * AV_DX9_SIZE + x] & 0xFFFFFF; };
    // The solid texture's colour at the segments' opacity: 255 less a step's fading for each
    // step since they were made.
    const auto matches = [] (uint32_t pixel, uint32_t color) {
        for (unsigned shift : { 0u, 8u, 16u }) {
            if (std::abs((int) (pixel >> shift & 0xFF) - (int) (color >> shift & 0xFF)) > 4)
                return false;
        }
        return true;
    };
    const int c = AV_DX9_SIZE / 2;
    for (const auto & [x, y] : { std::pair{ c, c }, std::pair{ c, c - 12 }, std::pair{ c, c + 12 } })
        EXPECT_TRUE(matches(at(x, y), 0xC04040)) << x << "," << y << ": " << std::hex << at(x, y);
    for (const auto & [x, y] : { std::pair{ c - 16, c }, std::pair{ c + 16, c }, std::pair{ 4, 4 } })
        EXPECT_EQ(AV_DX9_CLEAR & 0xFFFFFF, at(x, y)) << x << "," << y << " lies beside the ribbon";
    HandleClose(streak);
    HandleClose(model);
}

} // namespace
