// Groundcover on the real Direct3D 9 device: a zone of a model without a
// file, whose clusters draw the white placeholder quads from the atlas,
// read back from the screen.

#include "engine/gr/dx9/tests/dx9test.h"

#include "base/rtl/time.h"
#include "engine/gr/grxform.h"
#include "engine/map/mapvis.h"
#include "engine/map/tests/maptest.h"
#include "engine/map/zones/zones.h"
#include "engine/terrain/terrain.h"
#include "testing/world/worldmapzones.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int      GRASSTEST_WIDTH  = 64;
constexpr int      GRASSTEST_HEIGHT = 48;
constexpr uint32_t GRASSTEST_SKY    = 0xFF0000FF;
// "grass" has no model file: every tuft is the 32 × 32 placeholder quad.
constexpr char GRASSTEST_ZONES[] = "zonedef id=1\n"
                                   "zonelayer size=4 density=1 pattern=4 files=grass:1:1\n"
                                   "zonemodels names=grass sizes=2\n"
                                   "zone def=1 seed=3 altitude=0 points=0,0,0,768,768,768,768,0\n";

class ZoneClusterDx9 : public Dx9CoreDeviceTest {
protected:
    void SetUp () override {
        OpenDevice(GRASSTEST_WIDTH, GRASSTEST_HEIGHT);
        TimeRealSet(TIME_EPOCH_2001 + 1000 * TIME_TICKS_PER_SECOND, 0x10000);
        for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
            GrTransformLoadIdentity(transform);
        GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.2f, 40000, 1, GR_PERSPECTIVE_VERTICAL);
        MapVisSetAllVisible();
    }
    void TearDown () override {
        if (m_zones)
            ZonesDestroy(m_zones);
        m_ground.reset();
        if (m_terrain)
            TrnDestroy(m_terrain);
        if (m_device)
            GrDeviceSendCommands(m_device);
        Dx9CoreDeviceTest::TearDown();
    }
    // The zones the map writer's records make, over flat ground.
    void Load (const MathRect & rect) {
        WorldMapZones writer;
        std::string   error;
        ASSERT_TRUE(WorldReadRecords(
            GRASSTEST_ZONES,
            [&](const std::string & keyword, WorldRecordFields & fields, std::string * fault) {
                if (!writer.Read(keyword, fields, fault))
                    *fault = "not a zones record";
            },
            &error))
            << error;
        const std::vector<uint8_t> block = writer.Block();
        std::wstring               names(L"grass");
        names.append(2, L'\0');
        TArray<uint8_t> full;
        ASSERT_TRUE(ZonesBloat(rect, 0, (unsigned) block.size(), block.data(), &full));
        m_zones = ZonesImport(rect, 0, full.Count(), full.Ptr(), names.c_str());
        ASSERT_TRUE(m_zones);
        m_terrain = TrnCreateEmpty({ rect.x0, rect.y0, rect.x1, rect.y1 }, 0);
        m_ground.emplace(m_terrain);
        ZonesSetTerrain(m_zones, m_terrain);
    }
    static void Save (const std::vector<uint32_t> & pixels) {
        FILE * f = fopen(QV_MAP_GRASS_SHOT, "wb");
        ASSERT_TRUE(f);
        fprintf(f, "P6 %d %d 255\n", GRASSTEST_WIDTH, GRASSTEST_HEIGHT);
        for (uint32_t p : pixels) {
            const unsigned char rgb[3] = { (unsigned char) (p >> 16), (unsigned char) (p >> 8), (unsigned char) p };
            fwrite(rgb, 1, 3, f);
        }
        fclose(f);
    }

    Zones *                             m_zones   = nullptr;
    TerrainRecord *                     m_terrain = nullptr;
    std::optional<MapTestCurrentGround> m_ground;  // the clusters' light maps
};

} // namespace

// Looking north and down over the zone from beyond its south edge: the
// quads, up to 32 units high on the empty terrain's ground (z = -100), show
// in the middle of the picture (the nearest lie below its edge); the sky
// above the horizon stays clear.
TEST_F(ZoneClusterDx9, PlaceholderTuftsShowWhite) {
    Load({ -3072, -3072, 3072, 3072 });
    const MathVec3 eye = { 384, -100, -300 }, target = { 384, 400, -100 }, up = { 0, 0, -1 };
    ZonesUpdate(m_zones, eye, target);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, eye, target, up);
    TArray<HGrModel> models;
    ZonesDraw(m_zones, ZONES_PASS_NORMAL, 0, 0, 1, &models);
    ASSERT_EQ(4u, models.Count()) << "the zone's 2 × 2 blocks";
    GrModelArraySetFrustum(models.Count(), models.Ptr());

    GrDeviceClear(m_device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &GRASSTEST_SKY);
    GrDeviceRenderModels(m_device, models.Count(), models.Ptr(), 0);
    std::vector<uint32_t> pixels(GRASSTEST_WIDTH * GRASSTEST_HEIGHT, 0);
    GrDeviceCaptureScreen(m_device, GR_FORMAT_ARGB_8888, { GRASSTEST_WIDTH, GRASSTEST_HEIGHT },
                          (uint8_t *) pixels.data());
    GrDeviceEndFrame(m_device);
    Save(pixels);
    unsigned white = 0;
    for (uint32_t p : pixels)
        white += (p & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_GT(white, (unsigned) (GRASSTEST_WIDTH * GRASSTEST_HEIGHT / 16)) << "tufts cover the ground ahead";
    for (int x = 0; x < GRASSTEST_WIDTH; ++x)
        EXPECT_EQ(GRASSTEST_SKY, pixels[x]) << x;
}
