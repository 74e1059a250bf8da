// Footprints on lit ground on the real Direct3D 9 device: a row of prints
// seen from above, read back and saved beside the test.

#include "engine/map/dx9/tests/mapdx9test.h"

#include "client/present/av.h"
#include "client/present/avfootprint.h"
#include "engine/terrain/tests/trntextest.h"

namespace {

constexpr int      PRINT_SHOT_SIZE  = 128;
constexpr uint32_t PRINT_CLEAR      = 0xFF0000FF;
constexpr uint32_t PRINT_MAP_ID     = 0x00A0F011;
constexpr uint32_t PRINT_TILES[2]   = { 0x00A0F012, 0x00A0F013 };
constexpr uint32_t PRINT_TEXTURE    = 87548;
constexpr uint32_t PRINT_GRASS      = 0xFF50A040;
constexpr uint32_t PRINT_INK        = 0xFF200000;
constexpr char     PRINT_GROUND[]   = "size 32 32\nflat 0\ntiles 2\nsun 64\n";

class AvFootprintDx9 : public MapDx9Test {
protected:
    void SetUp () override {
        OpenArchive("av_footprint");
        OpenMapDevice(PRINT_SHOT_SIZE, PRINT_SHOT_SIZE);
        GrDeviceSetDefault(m_device);
        Put(PRINT_TILES[0], 0, UniformDds(PRINT_GRASS));
        Put(PRINT_TILES[1], 0, UniformDds(PRINT_GRASS));
        Put(PRINT_TEXTURE, 0, UniformDds(PRINT_INK));
    }
    void TearDown () override {
        AvFootprintDestroyAll();
        MapDx9Test::TearDown();
    }
    std::vector<uint32_t> Frame (const MathVec3 & ground) {
        return TopDownFrames(ground, PRINT_SHOT_SIZE, PRINT_CLEAR, [&](const MathVec3 & eye, TArray<HGrModel> * models) {
            AvSetCamera(eye, ground);
            AvFootprintCollectModels(models);
        });
    }
};

} // namespace

// Three large prints walking up the screen darken the grass under them and
// nowhere else.
TEST_F(AvFootprintDx9, PrintsDarkenTheGroundUnderThem) {
    LoadMapWithGround(PRINT_MAP_ID, GroundMapText(PRINT_MAP_ID, PRINT_TILES, 0), PRINT_GROUND);
    AvFootprintInit();
    const MathVec3              ground = { 100, 100, MapGetAltitude({ 100, 100, 0, nullptr }) };
    const std::vector<uint32_t> bare   = Frame(ground);
    for (int i = -1; i <= 1; ++i) {
        const MathVec3 at = { ground.x + 10.0f * (float) i, ground.y + 40.0f * (float) i, 0 };
        AvFootprintAdd({ at.x, at.y, 0, nullptr }, at, { 0, 1 }, 2, (unsigned) (i + 1) % 2);
    }
    AvFootprintChunkState chunk;
    ASSERT_TRUE(AvFootprintGetChunk(0, 0, &chunk));
    EXPECT_EQ(3u, chunk.prints);
    const std::vector<uint32_t> printed = Frame(ground);
    SavePicture(QV_AVFOOTPRINT_SHOT, PRINT_SHOT_SIZE, PRINT_SHOT_SIZE, printed);
    const auto brightness = [] (uint32_t p) { return (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF); };
    const int  centre = PRINT_SHOT_SIZE / 2 * PRINT_SHOT_SIZE + PRINT_SHOT_SIZE / 2;
    EXPECT_LT(brightness(printed[centre]) + 60, brightness(bare[centre])) << std::hex << printed[centre];
    EXPECT_EQ(bare[5 * PRINT_SHOT_SIZE + 5], printed[5 * PRINT_SHOT_SIZE + 5]) << "beside the prints";
}

