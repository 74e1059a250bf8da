// The current map's ground on the real Direct3D 9 device: a frame of the
// default map, drawn as the game view draws it, read back from the screen.

#include "engine/map/dx9/tests/mapdx9test.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr int      GROUNDTEST_WIDTH  = 64;
constexpr int      GROUNDTEST_HEIGHT = 48;
constexpr uint32_t GROUNDTEST_SKY    = 0xFF0000FF;

class MapGroundDx9 : public MapDx9Test {
protected:
    void SetUp () override { OpenMapDevice(GROUNDTEST_WIDTH, GROUNDTEST_HEIGHT); }
    // Colour channels may be a few steps off through 16-bit textures.
    static bool Near (uint32_t expected, uint32_t actual) {
        for (unsigned shift = 0; shift < 32; shift += 8) {
            if (std::abs((int) (expected >> shift & 0xFF) - (int) (actual >> shift & 0xFF)) > 8)
                return false;
        }
        return true;
    }
};

} // namespace

// Looking down over the map's middle from above its south side: the ground
// fills the lower half and the sky is left above the horizon.
TEST_F(MapGroundDx9, AFrameOfTheMapShowsItsGround) {
    ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
    TArray<HGrModel> models;
    MapFrameModels(0, { 0, -2000, -1500 }, { 0, 0, 0 }, { 0, 0, -1 }, &models);
    ASSERT_EQ(5u, models.Count()) << "the terrain's four chunks and the sky's dome";

    const std::vector<uint32_t> pixels = Render(GROUNDTEST_WIDTH, GROUNDTEST_HEIGHT, GROUNDTEST_SKY, models);
    SavePicture(QV_MAP_GROUND_SHOT, GROUNDTEST_WIDTH, GROUNDTEST_HEIGHT, pixels);
    const auto at = [&](int x, int y) { return pixels[y * GROUNDTEST_WIDTH + x]; };
    // The chunks cover the lower half; their colour is the texturing's.
    EXPECT_FALSE(Near(GROUNDTEST_SKY, at(GROUNDTEST_WIDTH / 2, GROUNDTEST_HEIGHT / 2))) << std::hex << at(32, 24);
    EXPECT_FALSE(Near(GROUNDTEST_SKY, at(2, GROUNDTEST_HEIGHT - 2))) << std::hex << at(2, 46);
    EXPECT_EQ(GROUNDTEST_SKY, at(GROUNDTEST_WIDTH / 2, 0)) << std::hex << at(32, 0);
}
