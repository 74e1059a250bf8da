// The sky dome on the real Direct3D 9 device, through the material the
// device's capability word picks, under a far plane nearer than the dome as
// the game view's is: the dome still fills the view above the horizon with
// its environments' sky textures.

#include "engine/map/dx9/tests/mapdx9test.h"

#include "engine/terrain/tests/trntextest.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int      SKYTEST_WIDTH  = 64;
constexpr int      SKYTEST_HEIGHT = 48;
constexpr uint32_t SKYTEST_CLEAR  = 0xFF000000;
constexpr uint32_t SKYTEST_MAP    = 0x00A0F201;
constexpr uint32_t SKYTEST_TILES[2] = { 0x00A0F202, 0x00A0F203 };
constexpr uint32_t SKYTEST_SKY_A  = 0x00A0F204;
constexpr uint32_t SKYTEST_SKY_B  = 0x00A0F205;
constexpr uint32_t SKYTEST_SKY_C  = 0x00A0F206;
constexpr uint32_t SKYTEST_RED = 0xFFFF0000, SKYTEST_GREEN = 0xFF00FF00;
// Half-covering green: DXT3 keeps alpha in four bits, 0x88.
constexpr uint32_t SKYTEST_HALF_GREEN = 0x8800FF00;
// Nearer than the dome's radius (the environment's far distance, 33941).
constexpr float    SKYTEST_FAR    = 20000;
// The eye 100 over the ground looking level: the horizon halves the view;
// the rows above it see the dome's wall.
constexpr MathVec3 SKYTEST_EYE    = { 0, -1000, -100 };
constexpr MathVec3 SKYTEST_TARGET = { 0, 0, -100 };
constexpr int      SKYTEST_SKY_ROWS = 20;

class MapSkyDx9 : public MapDx9Test {
protected:
    void SetUp () override {
        OpenArchive("map_sky");
        OpenMapDevice(SKYTEST_WIDTH, SKYTEST_HEIGHT);
        GrDeviceSetDefault(m_device);
        GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
        GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.2f, SKYTEST_FAR, 1, GR_PERSPECTIVE_VERTICAL);
        Put(SKYTEST_TILES[0], 0, UniformDds(0xFF808080));
        Put(SKYTEST_TILES[1], 0, UniformDds(0xFF404040));
        Put(SKYTEST_SKY_A, 0, UniformDds(SKYTEST_RED));
        Put(SKYTEST_SKY_B, 0, UniformDds(SKYTEST_GREEN));
        Put(SKYTEST_SKY_C, 0, UniformDds(SKYTEST_HALF_GREEN));
    }
    // The map with the environment text, a few frames for its textures to
    // arrive, the last read back and saved.
    std::vector<uint32_t> Frame (const std::string & environment, const std::string & picture) {
        LoadMapWithGround(SKYTEST_MAP, GroundMapText(SKYTEST_MAP, SKYTEST_TILES, 0) + environment,
                          "size 32 32\nflat 0\ntiles 2\nsun 200\n");
        TArray<HGrModel>      models;
        std::vector<uint32_t> pixels;
        for (int frame = 0; frame < 10; ++frame) {
            MapFrameModels(0.05f, SKYTEST_EYE, SKYTEST_TARGET, { 0, 0, -1 }, &models);
            pixels = Render(SKYTEST_WIDTH, SKYTEST_HEIGHT, SKYTEST_CLEAR, models);
        }
        SavePicture((std::string(QV_MAP_TERRAIN_SHOTS) + "/" + picture).c_str(), SKYTEST_WIDTH, SKYTEST_HEIGHT,
                    pixels);
        MapClose();
        return pixels;
    }
    static bool Near (uint32_t expected, uint32_t actual) {
        for (unsigned shift = 0; shift < 24; shift += 8) {
            if (std::abs((int) (expected >> shift & 0xFF) - (int) (actual >> shift & 0xFF)) > 8)
                return false;
        }
        return true;
    }
};

// A sky row of the first layer's texture and, when given, the third's (the
// second dome's).
std::string SkyRow (uint32_t texture, uint32_t third = 0) {
    char text[96];
    snprintf(text, sizeof(text), third ? "envrow table=sky layers=@0x%08x,,@0x%08x\n" : "envrow table=sky layers=@0x%08x\n",
             texture, third);
    return text;
}

} // namespace

// One environment shows its texture alone; under a placed environment of
// half weight at the target the two textures blend half and half; a third
// layer's second dome lies over the first by its alpha.
TEST_F(MapSkyDx9, TheDomeShowsItsEnvironmentsTexturesAboveTheHorizon) {
    const struct {
        const char * name;
        std::string  environment;
        uint32_t     sky;
    } cases[] = {
        { "one", SkyRow(SKYTEST_SKY_A), SKYTEST_RED },
        // 1414 from the target with an outer radius of 2000: a weight of a half.
        { "two", SkyRow(SKYTEST_SKY_A) + SkyRow(SKYTEST_SKY_B) +
                     "envplace rows=0,0,0,0,0,1,0,0 x=0 y=1414 inner=0 outer=2000\n",
          0xFF808000 },
        { "second", SkyRow(SKYTEST_SKY_A, SKYTEST_SKY_C), 0xFF778800 },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> pixels = Frame(c.environment, std::string("mapsky_") + c.name + ".ppm");
        const auto at = [&](int x, int y) { return pixels[y * SKYTEST_WIDTH + x]; };
        for (int y = 0; y < SKYTEST_SKY_ROWS; y += 4)
            for (int x : { 2, SKYTEST_WIDTH / 2, SKYTEST_WIDTH - 3 })
                EXPECT_TRUE(Near(c.sky, at(x, y))) << x << ", " << y << ": " << std::hex << at(x, y);
        EXPECT_FALSE(Near(c.sky, at(SKYTEST_WIDTH / 2, SKYTEST_HEIGHT - 2))) << "the ground";
    }
}
