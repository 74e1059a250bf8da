// A map's water on the real Direct3D 9 device: a pond in a bowl of the
// ground, seen from above at a slant, its reflection rendered before the
// frame's drawing as the game view does it; the frame read back.

#include "engine/map/dx9/tests/mapdx9test.h"

#include "engine/terrain/tests/trntextest.h"

#include <cstdlib>
#include <string>

#include "engine/map/env/envdata.h"
#include "engine/map/mapdata.h"
#include "engine/map/water/water.h"

namespace {

constexpr int      WATERTEST_SIZE     = 64;
constexpr uint32_t WATERTEST_CLEAR    = 0xFF000000;
constexpr uint32_t WATERTEST_MAP_ID   = 0x00A0F201;
constexpr uint32_t WATERTEST_TILES[2] = { 0x00A0F202, 0x00A0F203 };
constexpr uint32_t WATERTEST_BASE     = 0x00A0F204;
constexpr uint32_t WATERTEST_PATTERN  = 0x00A0F205;
// Pure green and red ground: any blue in the picture is the water's.
constexpr uint32_t WATERTEST_GREEN = 0xFF00FF00, WATERTEST_RED = 0xFFFF0000;
constexpr uint32_t WATERTEST_BLUE = 0xFF2040E0, WATERTEST_WHITE = 0xFFFFFFFF;
// One chunk of ground 300 up under an overhead sun, with a bowl 300 deep in
// its middle; the water lies 100 up and fills the bowl's middle, out to 0.58
// of its radius (443 units).
constexpr char     WATERTEST_TERRAIN[] = "size 32 32\nflat -300\ntiles 2\nsun 254\npond 16 16 8 300\n";
// Blue as the water gives it, and as the lit ground never has it.
constexpr int      WATERTEST_WATER_BLUE  = 0x40;
constexpr int      WATERTEST_GROUND_BLUE = 0x20;

// A technique and the water floats that ask for it: wave amplitude, pattern
// scale, perturbation scale and scroll, base scale and scroll, fresnel,
// specular strength and spot size. A weak fresnel strength lets the
// reflection show when the pond is seen from 45 degrees.
struct WaterTestCase {
    unsigned     technique;
    const char * floats;
};

const WaterTestCase WATERTEST_CASES[] = {
    { 1, "2,1,0,0,1,1,0,0,0" },
    { 2, "2,1,1,1,1,1,0,0,0" },
    { 3, "2,1,1,1,1,1,0.1,0,0" },
    { 4, "2,1,1,1,1,1,0.1,1,0.5" },
};

// The water: the pattern colour, white, keeps the base texture's blue; its
// alpha (0x60) lets what lies under the surface show.
std::string WaterMapText (const char floats[]) {
    std::string patterns;
    for (unsigned i = 0; i < 32; ++i)
        patterns += (i ? ",@" : "@") + std::to_string(WATERTEST_PATTERN);
    return "envrow table=water kind=0 mask=7 altitude=100 floats=" + std::string(floats) + " color1=0x80183050 "
           "color2=0x60FFFFFF textures=@" + std::to_string(WATERTEST_BASE) + "\n"
           "water quality=0 patterns=" + patterns + "\n";
}

int Blue (uint32_t pixel) {
    return (int) (pixel & 0xFF);
}

class MapWaterDx9 : public MapDx9Test, public testing::WithParamInterface<WaterTestCase> {
protected:
    void SetUp () override {
        OpenArchive("map_water");
        OpenMapDevice(WATERTEST_SIZE, WATERTEST_SIZE);
        GrDeviceSetDefault(m_device);
        Put(WATERTEST_TILES[0], 0, UniformDds(WATERTEST_GREEN));
        Put(WATERTEST_TILES[1], 0, UniformDds(WATERTEST_RED));
        Put(WATERTEST_BASE, 0, UniformDds(WATERTEST_BLUE));
        Put(WATERTEST_PATTERN, 0, UniformDds(WATERTEST_WHITE));
    }
    // Frames from the south, 45 degrees down onto the pond's middle, each
    // with its reflection pass outside the frame's drawing, or with the
    // reflection target only cleared; the ground and textures arrive over
    // the first frames. The last is saved.
    std::vector<uint32_t> Frames (bool reflect) {
        const MathVec3        eye = { 0, -900, -900 }, target = { 0, 0, 0 }, up = { 0, 0, -1 };
        std::vector<uint32_t> pixels;
        for (int frame = 0; frame < 10; ++frame) {
            MathVec3 dir;
            MapUpdate(0.05f, eye, target, up, &dir);
            GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
            GrTransformLookAt(GR_TRANSFORM_VIEW, eye, target, up);
            if (reflect)
                MapDrawReflection(0.05f, 0, nullptr);
            else
                WaterRenderReflection(MapGetCurrent()->environment->water, 0, nullptr);
            TArray<HGrModel> models;
            MapDraw(0.05f, &models, nullptr, nullptr, nullptr);
            pixels = Render(WATERTEST_SIZE, WATERTEST_SIZE, WATERTEST_CLEAR, models);
        }
        const std::string name = "/mapwater" + std::to_string(GetParam().technique) + (reflect ? "" : "dark");
        SavePicture((QV_MAP_TERRAIN_SHOTS + name + ".ppm").c_str(), WATERTEST_SIZE, WATERTEST_SIZE, pixels);
        return pixels;
    }
};

} // namespace

// Whatever technique the content asks for, the water covers the bowl's
// middle, seen from above, and not the ground beyond its rim; under it the
// bowl's two tiles still show, each tinted, and the reflection adds to it.
TEST_P(MapWaterDx9, ThePondsWaterShowsOverItsBowlWithItsFloorThrough) {
    LoadMapWithGround(WATERTEST_MAP_ID,
                      GroundMapText(WATERTEST_MAP_ID, WATERTEST_TILES, 3) + WaterMapText(GetParam().floats),
                      WATERTEST_TERRAIN);
    const std::vector<uint32_t> pixels = Frames(true);
    ASSERT_EQ(MapGetCurrent()->environment->water->m_technique, GetParam().technique);
    const std::vector<uint32_t> dark = Frames(false);
    const auto at = [&](int x, int y) { return pixels[y * WATERTEST_SIZE + x]; };

    // The pond's middle, a square around the picture's centre.
    unsigned greener = 0, redder = 0, reflected = 0;
    for (int y = 28; y < 36; ++y)
        for (int x = 28; x < 36; ++x) {
            const uint32_t p = at(x, y), q = dark[y * WATERTEST_SIZE + x];
            int            change = 0;
            for (unsigned shift : { 0u, 8u, 16u })
                change += std::abs((int) (p >> shift & 0xFF) - (int) (q >> shift & 0xFF));
            reflected += change > 8;
            EXPECT_GT(Blue(p), WATERTEST_WATER_BLUE) << x << ", " << y << ": " << std::hex << p;
            greener += (p >> 8 & 0xFF) > (p >> 16 & 0xFF);
            redder += (p >> 16 & 0xFF) > (p >> 8 & 0xFF);
        }
    EXPECT_GT(greener, 0u) << "the green floor under the water";
    EXPECT_GT(redder, 0u) << "the red floor under the water";
    EXPECT_GT(reflected, 0u) << "what the reflection pass drew";
    // The ground past the rim, below the pond and at the picture's sides.
    for (const auto & [x, y] : { std::pair{ 4, 56 }, std::pair{ 60, 56 }, std::pair{ 4, 20 }, std::pair{ 60, 20 },
                               std::pair{ 32, 60 } })
        EXPECT_LT(Blue(at(x, y)), WATERTEST_GROUND_BLUE) << x << ", " << y << ": " << std::hex << at(x, y);
}

INSTANTIATE_TEST_SUITE_P(Techniques, MapWaterDx9, testing::ValuesIn(WATERTEST_CASES),
                         [](const testing::TestParamInfo<WaterTestCase> & info) {
                             return "Technique" + std::to_string(info.param.technique);
                         });
