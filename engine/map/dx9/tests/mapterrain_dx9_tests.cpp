// The terrain's colours on the real Direct3D 9 device: a small map whose
// ground is squares of a pure green and a pure red tile texture, seen from
// above and read back, under both of the terrain's material sets; and the
// local world's map as its content tool writes it.

#include "engine/map/dx9/tests/mapdx9test.h"

#include "engine/terrain/tests/trntextest.h"
#include "testing/world/worldcontent.h"
#include "testing/world/worldground.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <iterator>
#include <string>

namespace {

constexpr int      TERRAINTEST_SIZE   = 64;
constexpr uint32_t TERRAINTEST_CLEAR  = 0xFF0000FF;
constexpr uint32_t TERRAINTEST_MAP_ID = 0x00A0F101;
constexpr uint32_t TERRAINTEST_TILES[2] = { 0x00A0F102, 0x00A0F103 };
constexpr uint32_t TERRAINTEST_GREEN = 0xFF00FF00, TERRAINTEST_RED = 0xFFFF0000;
// The middles of a green and a red square (tiles change every 8 vertices, 96 apart).
constexpr MathVec3 TERRAINTEST_GREEN_AT = { -1200, 1200, 0 }, TERRAINTEST_RED_AT = { -432, 1200, 0 };

std::string TerrainText (unsigned sun) {
    return "size 32 32\nflat 0\ntiles 2\nsun " + std::to_string(sun) + "\n";
}

std::string ContentSource (const char name[]) {
    std::ifstream in(std::string(QV_WORLD_CONTENT_SOURCES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A map text without its props, whose models a test's archive lacks, and
// without its path, whose build needs them.
std::string WithoutProps (const std::string & text) {
    std::istringstream lines(text);
    std::string        kept;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("prop ", 0) != 0 && line.rfind("path ", 0) != 0)
            kept += line + "\n";
    return kept;
}

struct Rgb {
    int r, g, b;
};

class MapTerrainDx9 : public MapDx9Test {
protected:
    void SetUp () override {
        OpenArchive("map_terrain");
        OpenMapDevice(TERRAINTEST_SIZE, TERRAINTEST_SIZE);
        GrDeviceSetDefault(m_device);
        Put(TERRAINTEST_TILES[0], 0, UniformDds(TERRAINTEST_GREEN));
        Put(TERRAINTEST_TILES[1], 0, UniformDds(TERRAINTEST_RED));
    }
    // Straight down on the point from low enough that only its square
    // shows; the ground's textures and light are built over the first
    // frames. The picture is saved.
    std::vector<uint32_t> Frame (const MathVec3 & at, const std::string & picture) {
        TArray<HGrModel> models;
        for (int frame = 0; frame < 10; ++frame)
            MapFrameModels(0.05f, { at.x, at.y, at.z - 300 }, at, { 0, 1, 0 }, &models);
        const std::vector<uint32_t> pixels = Render(TERRAINTEST_SIZE, TERRAINTEST_SIZE, TERRAINTEST_CLEAR, models);
        SavePicture((std::string(QV_MAP_TERRAIN_SHOTS) + "/" + picture).c_str(), TERRAINTEST_SIZE, TERRAINTEST_SIZE,
                    pixels);
        return pixels;
    }
    // The mean colour of a square of the picture.
    static Rgb Mean (const std::vector<uint32_t> & pixels, int x0, int y0, int side) {
        Rgb sum = {};
        for (int y = y0; y < y0 + side; ++y)
            for (int x = x0; x < x0 + side; ++x) {
                const uint32_t p = pixels[y * TERRAINTEST_SIZE + x];
                sum = { sum.r + (int) (p >> 16 & 0xFF), sum.g + (int) (p >> 8 & 0xFF), sum.b + (int) (p & 0xFF) };
            }
        const int count = side * side;
        return { sum.r / count, sum.g / count, sum.b / count };
    }
    Rgb Middle (const MathVec3 & at, const std::string & picture) {
        return Mean(Frame(at, picture), TERRAINTEST_SIZE / 4, TERRAINTEST_SIZE / 4, TERRAINTEST_SIZE / 2);
    }
};

::testing::AssertionResult Near (int expected, int actual, const char what[]) {
    if (std::abs(expected - actual) <= 8)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " " << actual << ", expected " << expected;
}

} // namespace

// Flat ground's light: 255 (1 - (1 - sin a)^4) for the sun's elevation a,
// whose code runs from 0 to 254 (overhead).
int FlatGroundLight (unsigned sunCode) {
    const double d = std::sin((double) sunCode / 254 * std::acos(0.0));
    return (int) std::lround(255 * (1 - std::pow(1 - d, 4)));
}

// Each tile comes out in its own colour, whichever material set the map's
// shader level picks, lit as the sun says: fully under an overhead sun, a
// low sun darkening both tiles alike and leaving their hue.
TEST_F(MapTerrainDx9, TilesComeOutInTheirColoursLitAsTheSunSays) {
    struct Case {
        unsigned shaderLevel;
        unsigned sun;
    };
    for (const Case c : { Case{ 3, 254 }, Case{ 1, 254 }, Case{ 3, 24 }, Case{ 1, 24 } }) {
        SCOPED_TRACE("shader level " + std::to_string(c.shaderLevel) + ", sun " + std::to_string(c.sun));
        LoadMapWithGround(TERRAINTEST_MAP_ID, GroundMapText(TERRAINTEST_MAP_ID, TERRAINTEST_TILES, c.shaderLevel),
                          TerrainText(c.sun).c_str());
        const std::string name = "mapterrain" + std::to_string(c.shaderLevel) + "_" + std::to_string(c.sun);
        const Rgb green = Middle(TERRAINTEST_GREEN_AT, name + "_green.ppm");
        const Rgb red   = Middle(TERRAINTEST_RED_AT, name + "_red.ppm");
        MapClose();
        const int light = FlatGroundLight(c.sun);
        EXPECT_TRUE(Near(0, green.r, "green's red"));
        EXPECT_TRUE(Near(light, green.g, "green's green"));
        EXPECT_TRUE(Near(0, green.b, "green's blue"));
        EXPECT_TRUE(Near(light, red.r, "red's red"));
        EXPECT_TRUE(Near(0, red.g, "red's green"));
        EXPECT_TRUE(Near(0, red.b, "red's blue"));
    }
}

// The light map lies on its own cells: with every odd column of cells in
// full shadow, the cell under the view's middle (column 3) is dark and its
// neighbours (columns 2 and 4, 96 units, about 15 pixels, away) are lit, in
// both material sets.
TEST_F(MapTerrainDx9, ShadowedCellsAreDarkAndTheirNeighboursLit) {
    for (unsigned shaderLevel : { 3u, 1u }) {
        SCOPED_TRACE("shader level " + std::to_string(shaderLevel));
        LoadMapWithGround(TERRAINTEST_MAP_ID, GroundMapText(TERRAINTEST_MAP_ID, TERRAINTEST_TILES, shaderLevel),
                          (TerrainText(254) + "shadows\n").c_str());
        const std::vector<uint32_t> pixels =
            Frame(TERRAINTEST_GREEN_AT, "mapterrain" + std::to_string(shaderLevel) + "_shadows.ppm");
        MapClose();
        const int middle = TERRAINTEST_SIZE / 2, cell = 15;
        EXPECT_TRUE(Near(0, Mean(pixels, middle - 2, middle - 2, 4).g, "the shadowed cell's green"));
        EXPECT_TRUE(Near(255, Mean(pixels, middle - cell - 2, middle - 2, 4).g, "the cell before it"));
        EXPECT_TRUE(Near(255, Mean(pixels, middle + cell - 2, middle - 2, 4).g, "the cell after it"));
    }
}

// The world's map from above its middle: its ground is drawn in the grass
// and earth of its tile textures, lit, nowhere black. The props and the
// path are left out: the ground is what is looked at.
TEST_F(MapTerrainDx9, TheWorldsMapGroundShowsItsGrassAndEarth) {
    Put(WORLD_CONTENT_GRASS.fileId, 0, WorldGroundTexture(WORLD_GROUND_GRASS));
    Put(WORLD_CONTENT_EARTH.fileId, 0, WorldGroundTexture(WORLD_GROUND_EARTH));
    const std::string map = ContentSource("map.txt"), terrain = ContentSource("terrain.txt");
    ASSERT_FALSE(map.empty() || terrain.empty());
    LoadMapWithGround(WORLD_MAP_FILE_ID, WithoutProps(map), terrain.c_str());
    float ground = 0;
    MapQueryAltitude({ 0, 0, 0, nullptr }, 0, &ground, nullptr);
    TArray<HGrModel> models;
    for (int frame = 0; frame < 10; ++frame)
        MapFrameModels(0.05f, { 0, 0, ground - 1200 }, { 0, 0, ground }, { 0, 1, 0 }, &models);
    const std::vector<uint32_t> pixels = Render(TERRAINTEST_SIZE, TERRAINTEST_SIZE, TERRAINTEST_CLEAR, models);
    SavePicture(QV_MAP_TERRAIN_SHOTS "/mapworld.ppm", TERRAINTEST_SIZE, TERRAINTEST_SIZE, pixels);
    unsigned grass = 0, earth = 0, dark = 0;
    for (uint32_t p : pixels) {
        const int r = (int) (p >> 16 & 0xFF), g = (int) (p >> 8 & 0xFF), b = (int) (p & 0xFF);
        grass += g > r + 20 && g > b + 20 ? 1 : 0;
        earth += r > g + 10 && g > b + 20 ? 1 : 0;
        dark += r + g + b < 60 ? 1 : 0;
    }
    EXPECT_GT(grass, pixels.size() / 8) << "grass";
    EXPECT_GT(earth, pixels.size() / 8) << "earth";
    EXPECT_EQ(0u, dark);
}
