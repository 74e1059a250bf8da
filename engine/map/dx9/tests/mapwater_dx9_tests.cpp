// A map's water on the real Direct3D 9 device: a pond in a bowl of the
// ground, seen from above at a slant, its reflection rendered before the
// frame's drawing as the game view does it; the frame read back, and a
// shape over the water looked for where a mirror puts it.

#include "engine/map/dx9/tests/mapdx9test.h"

#include "engine/terrain/tests/trntextest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/map/env/envdata.h"
#include "engine/map/mapdata.h"
#include "engine/map/water/water.h"

namespace {

// Places in the picture below are given on a 64-pixel grid, scaled to it.
constexpr int      WATERTEST_SIZE     = 128;
constexpr int      WATERTEST_GRID     = WATERTEST_SIZE / 64;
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
// The camera of the frames: from the south, 45 degrees down onto the
// bowl's bottom, the world's up being -z; a vertical field of view.
constexpr MathVec3 WATERTEST_EYE = { 0, -900, -900 }, WATERTEST_TARGET = { 0, 0, 0 }, WATERTEST_UP = { 0, 0, -1 };
constexpr float    WATERTEST_FOV = 1.2f;
// The water's plane at the altitude of 100 (waves move it by 4 at most).
constexpr float    WATERTEST_LEVEL = -100;
// The box hangs 150 over the water, beyond the pond's middle, its mirror
// image inside the pond as the eye sees it and well apart from where it
// would land turned over.
constexpr MathVec3 WATERTEST_BOX          = { 0, 500, -350 };
constexpr float    WATERTEST_BOX_HALF     = 100;
// A change of the picture that shows the box; how far the ripples move the
// reflection's picture.
constexpr int      WATERTEST_SHOWN         = 24;
constexpr int      WATERTEST_RIPPLE_PIXELS = 6;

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
// alpha (0x60) lets what lies under the surface show. The pale absorption
// colour lets the reflection through barely tinted.
std::string WaterMapText (const char floats[]) {
    std::string patterns;
    for (unsigned i = 0; i < 32; ++i)
        patterns += (i ? ",@" : "@") + std::to_string(WATERTEST_PATTERN);
    return "envrow table=water kind=0 mask=7 altitude=100 floats=" + std::string(floats) + " color1=0x80C0D0E0 "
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
        // The mirror of the caller's models is asked for by the level alone.
        MapPrefSet(MAP_PREF_REFLECTIONS, 2);
        LoadMapWithGround(WATERTEST_MAP_ID,
                          GroundMapText(WATERTEST_MAP_ID, WATERTEST_TILES, 3) + WaterMapText(GetParam().floats),
                          WATERTEST_TERRAIN);
    }
    // Frames from the south, 45 degrees down onto the pond's middle, each
    // with its reflection pass outside the frame's drawing, mirroring the
    // given models with the map's own; the ground and textures arrive over
    // the first frames. No time passes: the waves and ripples hold still, so
    // that two runs differ only by the models. The last is saved.
    std::vector<uint32_t> Frames (std::vector<HGrModel> mirrored, const char name[]) {
        const int size = WATERTEST_SIZE;
        std::vector<uint32_t> pixels;
        for (int frame = 0; frame < 10; ++frame) {
            MathVec3 dir;
            MapUpdate(0, WATERTEST_EYE, WATERTEST_TARGET, WATERTEST_UP, &dir);
            GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
            GrTransformLookAt(GR_TRANSFORM_VIEW, WATERTEST_EYE, WATERTEST_TARGET, WATERTEST_UP);
            MapDrawReflection(0, (unsigned) mirrored.size(), mirrored.data());
            TArray<HGrModel> models;
            MapDraw(0, &models, nullptr, nullptr, nullptr);
            pixels = Render(size, size, WATERTEST_CLEAR, models);
        }
        const std::string path = QV_MAP_TERRAIN_SHOTS "/mapwater" + std::to_string(GetParam().technique) + name + ".ppm";
        SavePicture(path.c_str(), size, size, pixels);
        return pixels;
    }
    // A solid box of the colour around a point, closed after the test.
    HGrModel Box (uint32_t color, const MathVec3 & at, float half) {
        HGrMaterial material = Keep(GrMaterialCreateSolidDefault(color));
        HGrGeoset   geoset   = GrBuildBoxGeoset({ -half, -half, -half }, { half, half, half });
        HGrGeometry geometry = GrGeometryHandle(geoset);
        HGrModel    model    = Keep(GrModelCreate(1, &geometry, &material, nullptr, nullptr));
        HandleClose(geoset);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransformTranslate(GR_TRANSFORM_WORLD, at);
        GrModelSetWorldTransform(model, 0);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        return model;
    }
};

// Where the camera of the frames puts a point on a square picture of the
// size, worked out from the eye, the look direction, the field of view and
// the world's up alone: column and row of the pixel, from the top left.
std::pair<float, float> ScreenPlace (const MathVec3 & p, int size) {
    const auto sub   = [](const MathVec3 & a, const MathVec3 & b) { return MathVec3{ a.x - b.x, a.y - b.y, a.z - b.z }; };
    const auto dot   = [](const MathVec3 & a, const MathVec3 & b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    const auto cross = [](const MathVec3 & a, const MathVec3 & b) {
        return MathVec3{ a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
    };
    const auto unit = [&](const MathVec3 & a) {
        const float n = std::sqrt(dot(a, a));
        return MathVec3{ a.x / n, a.y / n, a.z / n };
    };
    const MathVec3 forward = unit(sub(WATERTEST_TARGET, WATERTEST_EYE));
    const MathVec3 right   = unit(cross(WATERTEST_UP, forward));
    const MathVec3 up      = cross(forward, right);
    const MathVec3 d       = sub(p, WATERTEST_EYE);
    const float    focal   = (float) size / 2 / std::tan(WATERTEST_FOV / 2);
    return { (float) size / 2 + focal * dot(d, right) / dot(d, forward),
             (float) size / 2 - focal * dot(d, up) / dot(d, forward) };
}

// How far two pixels are apart, summed over the colour channels.
int Change (uint32_t p, uint32_t q) {
    int change = 0;
    for (unsigned shift : { 0u, 8u, 16u })
        change += std::abs((int) (p >> shift & 0xFF) - (int) (q >> shift & 0xFF));
    return change;
}

} // namespace

// Whatever technique the content asks for, the water covers the bowl's
// middle, seen from above, and not the ground beyond its rim; under it the
// bowl's two tiles still show, each tinted.
TEST_P(MapWaterDx9, ThePondsWaterShowsOverItsBowlWithItsFloorThrough) {
    const std::vector<uint32_t> pixels = Frames({}, "");
    ASSERT_EQ(MapGetCurrent()->environment->water->m_technique, GetParam().technique);
    const auto at = [&](int x, int y) { return pixels[y * WATERTEST_GRID * WATERTEST_SIZE + x * WATERTEST_GRID]; };

    // The pond's middle, a square around the picture's centre.
    unsigned greener = 0, redder = 0;
    for (int y = 28; y < 36; ++y)
        for (int x = 28; x < 36; ++x) {
            const uint32_t p = at(x, y);
            EXPECT_GT(Blue(p), WATERTEST_WATER_BLUE) << x << ", " << y << ": " << std::hex << p;
            greener += (p >> 8 & 0xFF) > (p >> 16 & 0xFF);
            redder += (p >> 16 & 0xFF) > (p >> 8 & 0xFF);
        }
    EXPECT_GT(greener, 0u) << "the green floor under the water";
    EXPECT_GT(redder, 0u) << "the red floor under the water";
    // The ground past the rim, below the pond and at the picture's sides.
    for (const auto & [x, y] : { std::pair{ 4, 56 }, std::pair{ 60, 56 }, std::pair{ 4, 20 }, std::pair{ 60, 20 },
                               std::pair{ 32, 60 } })
        EXPECT_LT(Blue(at(x, y)), WATERTEST_GROUND_BLUE) << x << ", " << y << ": " << std::hex << at(x, y);
}

// A white box floating over the pond's far half, handed to the reflection
// pass alone, changes the picture only in its mirror image: where the eye
// sees the box's mirror in the water's plane, upright as a mirror shows it,
// and neither where the box itself hangs nor turned upside down.
TEST_P(MapWaterDx9, AShapeOverThePondShowsWhereTheWaterMirrorsIt) {
    const int                   size  = WATERTEST_SIZE;
    const std::vector<uint32_t> bare  = Frames({}, "bare");
    const HGrModel              box   = Box(WATERTEST_WHITE, WATERTEST_BOX, WATERTEST_BOX_HALF);
    const std::vector<uint32_t> boxed = Frames({ box }, "box");

    // The box's corners mirrored in the water's plane, as the eye sees them.
    float left = (float) size, right = 0, top = (float) size, bottom = 0;
    for (unsigned corner = 0; corner < 8; ++corner) {
        const float    h = WATERTEST_BOX_HALF;
        const MathVec3 c = { WATERTEST_BOX.x + (corner & 1 ? h : -h), WATERTEST_BOX.y + (corner & 2 ? h : -h),
                             WATERTEST_BOX.z + (corner & 4 ? h : -h) };
        const auto [x, y] = ScreenPlace({ c.x, c.y, 2 * WATERTEST_LEVEL - c.z }, size);
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
    const auto changed = [&](int x, int y) { return Change(boxed[y * size + x], bare[y * size + x]); };
    // The middle of the mirror image shows the box.
    const auto [mx, my] = ScreenPlace({ WATERTEST_BOX.x, WATERTEST_BOX.y, 2 * WATERTEST_LEVEL - WATERTEST_BOX.z }, size);
    unsigned shown = 0;
    for (int y = (int) my - 2; y <= (int) my + 2; ++y)
        for (int x = (int) mx - 2; x <= (int) mx + 2; ++x)
            shown += changed(x, y) > WATERTEST_SHOWN;
    EXPECT_GE(shown, 20u) << "the box's mirror image around " << mx << ", " << my;
    // Nothing changes outside it, but for the ripples' bumping at its edges.
    const float margin = (float) WATERTEST_RIPPLE_PIXELS;
    unsigned    stray  = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool inside = x + 1 >= left - margin && x <= right + margin && y + 1 >= top - margin &&
                                y <= bottom + margin;
            if (!inside && changed(x, y) > WATERTEST_SHOWN) {
                ADD_FAILURE_AT(__FILE__, __LINE__) << "changed outside the mirror image: " << x << ", " << y;
                if (++stray == 8)
                    return;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Techniques, MapWaterDx9, testing::ValuesIn(WATERTEST_CASES),
                         [](const testing::TestParamInfo<WaterTestCase> & info) {
                             return "Technique" + std::to_string(info.param.technique);
                         });
