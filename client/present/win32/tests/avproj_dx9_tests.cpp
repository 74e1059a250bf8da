// A missile on the real Direct3D 9 device, seen from the side: its trail
// follows the arc up to the peak and down, and nothing shows under it.

#include "engine/gr/dx9/tests/dx9test.h"

#include "base/rtl/time.h"
#include "client/present/avcharhost.h"
#include "client/present/avproj.h"
#include "client/present/avstreak.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grxform.h"
#include "engine/map/map.h"
#include "engine/model/model.h"
#include "engine/model/tests/mdlseqtest.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int      PROJ_DX9_SIZE  = 64;
constexpr uint32_t PROJ_DX9_CLEAR = 0xFF000000;

void ProjTrailClass (unsigned, AvStreakClass * out) {
    *out = { 10, 100.0f, 0, 0xFFFFFFFF };
}

class AvProjDx9 : public Dx9CoreDeviceTest {
protected:
    void SetUp () override {
        OpenDevice(PROJ_DX9_SIZE, PROJ_DX9_SIZE);
        GrDeviceSetDefault(m_device);
        TimeRealSet(TIME_EPOCH_2001 + 1000 * TIME_TICKS_PER_SECOND, 0x10000);
        m_host                = AvCharGetHost();
        m_host.getStreakClass = ProjTrailClass;
        AvCharSetHost(&m_host);
        ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
    }
    void TearDown () override {
        AvProjDestroyAll();
        AvStreakShutdown();
        MapClose();
        AvCharSetHost(nullptr);
        ModelShutdown();
        Dx9CoreDeviceTest::TearDown();
    }

    AvCharHost m_host{};
};

TEST_F(AvProjDx9, ATrailFollowsTheArc) {
    const std::string key   = std::to_string(AV_STREAK_EDGE_KEY);
    // The edge points 10 apart across the model's up axis: a ribbon seen edge-on from the side.
    const std::string edges = "bone flags=512\nattach key=" + key + " position=0,0,-5\nattach key=" + key + " position=0,0,5\n";
    const std::wstring file = MdlTestSequenceFile("avprojdx9", { { 0xf60d3909, 100000 } }, edges);
    // 80 across in 0.5 s over flat ground: z(t) = -360 t + 720 t^2, 45 up at 0.25 s.
    AvProjectile * proj = AvProjLaunch(file.c_str(), { -40, 0, 0 }, { 40, 0, 0 }, 0.5f, 0);
    ASSERT_TRUE(proj);
    AvProjSetTrail(proj, 3);

    // From 100 units to the side, level with z = -20, up being -z.
    for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
        GrTransformLoadIdentity(transform);
    GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.2f, 1000, 1, GR_PERSPECTIVE_VERTICAL);
    GrTransformLookAt(GR_TRANSFORM_VIEW, { 0, -100, -20 }, { 0, 0, -20 }, { 0, 0, -1 });
    TArray<HGrModel> flying, trail;
    for (int step = 0; step < 7; ++step) {
        flying.SetCount(0);
        trail.SetCount(0);
        AvProjUpdate(0.0625f, &flying);
        AvStreakCollect(0.0625f, &trail);
    }
    ASSERT_EQ(1u, AvProjCount());
    ASSERT_EQ(1u, trail.Count());

    GrDeviceClear(m_device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &PROJ_DX9_CLEAR);
    GrDeviceRenderModels(m_device, trail.Count(), trail.Ptr(), 0);
    std::vector<uint32_t> pixels(PROJ_DX9_SIZE * PROJ_DX9_SIZE, 0);
    GrDeviceCaptureScreen(m_device, GR_FORMAT_ARGB_8888, { PROJ_DX9_SIZE, PROJ_DX9_SIZE }, (uint8_t *) pixels.data());
    GrDeviceEndFrame(m_device);
    const std::string picture = TestDataDir() + std::string("/avproj_dx9.ppm");
    if (FILE * f = fopen(picture.c_str(), "wb")) {
        fprintf(f, "P6 %d %d 255\n", PROJ_DX9_SIZE, PROJ_DX9_SIZE);
        for (uint32_t p : pixels) {
            const unsigned char rgb[3] = { (unsigned char) (p >> 16), (unsigned char) (p >> 8), (unsigned char) p };
            fwrite(rgb, 1, 3, f);
        }
        fclose(f);
    }

    // 2 x 100 x tan(0.6) = 137 units over 64 pixels: the peak, 25 above the
    // view's axis, lies 12 pixels above the middle; at x = -20 the arc is
    // 13.75 above the axis.
    const auto lit = [&] (int x, int y) { return (pixels[(size_t) y * PROJ_DX9_SIZE + x] & 0xFFFFFF) != 0; };
    const int  c   = PROJ_DX9_SIZE / 2;
    EXPECT_TRUE(lit(c, c - 12)) << "the peak";
    EXPECT_TRUE(lit(c - 9, c - 6)) << "on the way up";
    for (const int y : { c, c + 6, c - 22 })
        EXPECT_FALSE(lit(c, y)) << "off the arc at " << y;
}

} // namespace
