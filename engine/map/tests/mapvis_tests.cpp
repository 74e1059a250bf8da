#include "engine/map/mapvis.h"

#include "base/rtl/prop.h"
#include "engine/gr/tests/grtest.h"
#include "engine/map/mapdata.h"
#include "engine/map/tests/maptest.h"
#include "engine/terrain/terrain.h"
#include "testing/world/worldput.h"

#include <functional>
#include <limits>

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();

// Maps built over the recording back end, with terrain heights set vertex
// by vertex; the view looks down on the map's centre.
class MapVisTest : public GrTest {
protected:
    void SetUp () override {
        GrTest::SetUp();
        Create();
        MapVisReset();
        GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
        GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.2f, 40000, 1.0f, GR_PERSPECTIVE_VERTICAL);
        GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransformLookAt(GR_TRANSFORM_VIEW, { 0, -2000, -6000 }, { 0, 0, 0 }, { 0, 0, -1 });
    }
    void TearDown () override {
        if (m_map)
            MapClose();
        MapVisReset();
        GrTest::TearDown();
    }
    void Build (float side) {
        MapProgress progress(nullptr, 0);
        m_map = MapDataCreate(MAP_TYPE_CLIENT, { side, side }, &progress);
        ASSERT_TRUE(m_map && m_map->terrain);
        PropSet(PROP_SLOT_MAP, m_map);
    }
    // Vertex columns x0 .. x1 - 1 of every row at height z.
    void Columns (uint32_t x0, uint32_t x1, float z) {
        const TrnCoord dims = m_map->terrain->dims;
        for (uint32_t y = 0; y <= dims.y; ++y)
            for (uint32_t x = x0; x < x1 && x <= dims.x; ++x)
                m_map->terrain->mapMgr.heights.Cell(x, y) = z;
    }
    // The world point at the centre of a tile.
    MathVec3 AtTile (uint32_t tileX, uint32_t tileY, float z) const {
        const MapRect & rect = m_map->params.rect;
        return { rect.x0 + (tileX + 0.5f) * MAP_TILE_DIMS, rect.y1 - (tileY + 0.5f) * MAP_TILE_DIMS, z };
    }
    bool Update (const MathVec3 & eye, float water = INF, bool * waterInView = nullptr) {
        bool recomputed = false, seen = false;
        MapVisUpdate(m_map, eye, water, &recomputed, &seen);
        if (waterInView)
            *waterInView = seen;
        return recomputed;
    }
    static bool Ray (unsigned type, unsigned x, unsigned y) {
        return (MapVisGetRays(type)[y * MAP_CX_DWORDS + x / 32] >> (x % 32)) & 1;
    }
    // Every window cell of the map's tiles for which pick holds.
    static void ForMapCells (const std::function<void(unsigned x, unsigned y, uint32_t tileX)> & each) {
        const MapVisWindow & w = MapVisGetWindow();
        for (int32_t ty = w.intersection[1]; ty < w.intersection[3]; ty += 2)
            for (int32_t tx = w.intersection[0]; tx < w.intersection[2]; tx += 2)
                each((unsigned) (tx - w.originX) / 2, (unsigned) (ty - w.originY) / 2, (uint32_t) tx);
    }

    Map * m_map = nullptr;
};

uint32_t LevelBit (unsigned type, unsigned level, unsigned x, unsigned y) {
    const uint32_t * bits  = MapVisGetLevel(type, level, nullptr);
    const unsigned   words = ((MAP_CX >> level) + 31) / 32;
    return (bits[y * words + x / 32] >> (x % 32)) & 1;
}

} // namespace

TEST_F(MapVisTest, TheWindowKeepsTheCameraCellInItsCentreChunk) {
    Build(3072 * 12);
    const MapRect rect = m_map->params.rect;
    for (float x = rect.x0; x <= rect.x1; x += 1234.5f) {
        for (float y : { rect.y0, rect.y0 + 700.0f, 0.0f, rect.y1 - 1.0f, rect.y1, rect.y1 + 5000 }) {
            Update({ x, y, -500 });
            const MapVisWindow & w = MapVisGetWindow();
            EXPECT_TRUE(w.cameraX >= 192 && w.cameraX <= 207) << x << " " << y;
            EXPECT_TRUE(w.cameraY >= 192 && w.cameraY <= 207) << x << " " << y;
            for (int32_t edge : w.intersection)
                EXPECT_EQ(0, edge % 32);
        }
    }
}

TEST_F(MapVisTest, ASmallMapIsSeenOnlyWithinItsIntersection) {
    Build(6144);
    Update(AtTile(32, 32, -1000));
    const MapVisWindow & w = MapVisGetWindow();
    EXPECT_EQ((std::vector<int32_t>{ 0, 0, 64, 64 }), std::vector<int32_t>(w.intersection, w.intersection + 4));
    const unsigned x0 = (unsigned) -w.originX / 2, y0 = (unsigned) -w.originY / 2;
    unsigned       seen = 0;
    for (unsigned y = 0; y < MAP_CY; ++y) {
        for (unsigned x = 0; x < MAP_CX; ++x) {
            const bool inside = x >= x0 && x < x0 + 32 && y >= y0 && y < y0 + 32;
            if (!inside)
                EXPECT_FALSE(Ray(0, x, y)) << x << " " << y;
            seen += inside && Ray(0, x, y);
        }
    }
    EXPECT_EQ(32u * 32u, seen);  // flat: all of it
}

TEST_F(MapVisTest, OnFlatGroundReflectionsNeedWaterAtOrAboveTheGround) {
    Build(6144);
    Columns(0, 65, -100);
    struct {
        float water;
        bool  reflected;
    } const cases[] = { { -110, true }, { -100, true }, { -99, false }, { INF, false } };
    for (const auto & c : cases) {
        Update(AtTile(5, 5, -1000), c.water);
        ForMapCells([&](unsigned x, unsigned y, uint32_t) {
            EXPECT_TRUE(Ray(0, x, y)) << x << " " << y;
            EXPECT_EQ(c.reflected, Ray(1, x, y)) << c.water << ": " << x << " " << y;
        });
    }
}

TEST_F(MapVisTest, ARidgeHidesTheGroundBehindIt) {
    Build(6144);
    Columns(30, 35, -3000);
    Update(AtTile(10, 32, -1000));
    unsigned before = 0, behind = 0;
    ForMapCells([&](unsigned x, unsigned y, uint32_t tileX) {
        if (tileX <= 26)
            before += Ray(0, x, y);
        else if (tileX >= 36)
            behind += Ray(0, x, y);
    });
    EXPECT_EQ(14u * 32u, before);
    EXPECT_EQ(0u, behind);
    // From above the ridge everything shows.
    Update(AtTile(10, 32, -30000));
    behind = 0;
    ForMapCells([&](unsigned x, unsigned y, uint32_t tileX) { behind += tileX >= 36 && Ray(0, x, y); });
    EXPECT_EQ(14u * 32u, behind);
}

TEST_F(MapVisTest, RaysAreRecastOnlyForANewCellARiseOrNewWater) {
    Build(6144);
    const MathVec3 eye = AtTile(20, 20, -1000);
    EXPECT_TRUE(Update(eye));
    struct {
        const char * what;
        MathVec3     eye;
        float        water;
        bool         recast;
    } const cases[] = {
        { "within the cell", { eye.x + 40, eye.y - 40, -1000 }, INF, false },
        { "descending", { eye.x, eye.y, -200 }, INF, false },
        { "rising 50 above the last cast", { eye.x, eye.y, -1050 }, INF, false },
        { "rising 51", { eye.x, eye.y, -1051 }, INF, true },
        { "water moved", { eye.x, eye.y, -1051 }, 0, true },
        { "next cell", { eye.x + 192, eye.y, -1051 }, 0, true },
    };
    for (const auto & c : cases)
        EXPECT_EQ(c.recast, Update(c.eye, c.water)) << c.what;
}

TEST_F(MapVisTest, LevelsOrTheirQuartersAndWaterComesFromLevelFour) {
    Build(6144);
    Columns(30, 35, -3000);
    bool water = false;
    Update(AtTile(10, 32, -1000), 0, &water);
    unsigned set = 0;
    for (unsigned type = 0; type < MAP_VIS_TYPES; ++type) {
        for (unsigned level = 1; level < MAP_VIS_MIP_LEVELS; ++level) {
            const unsigned side = MAP_CX >> level;
            for (unsigned y = 0; y < side; ++y) {
                for (unsigned x = 0; x < side; ++x) {
                    const uint32_t quarters = LevelBit(type, level - 1, 2 * x, 2 * y)
                                            | LevelBit(type, level - 1, 2 * x + 1, 2 * y)
                                            | LevelBit(type, level - 1, 2 * x, 2 * y + 1)
                                            | LevelBit(type, level - 1, 2 * x + 1, 2 * y + 1);
                    ASSERT_EQ(quarters, LevelBit(type, level, x, y)) << type << " " << level << " " << x << " " << y;
                    set += quarters;
                }
            }
        }
    }
    EXPECT_GT(set, 0u);
    const uint32_t * end   = nullptr;
    const uint32_t * level = MapVisGetLevel(1, 4, &end);
    EXPECT_EQ(25u, (unsigned) (end - level));
    EXPECT_EQ(std::any_of(level, end, [](uint32_t w) { return w != 0; }), water);
    EXPECT_TRUE(water);
    // Level 0 holds only rays.
    const uint32_t * level0 = MapVisGetLevel(0, 0, nullptr);
    for (unsigned i = 0; i < MAP_CY * MAP_CX_DWORDS; ++i)
        ASSERT_EQ(0u, level0[i] & ~MapVisGetRays(0)[i]) << i;

    Update(AtTile(10, 32, -1000), INF, &water);
    EXPECT_FALSE(std::any_of(level, end, [](uint32_t w) { return w != 0; }) && !water);
    MapVisSetAllVisible();
    EXPECT_EQ(1u, LevelBit(1, 4, 24, 24));
    EXPECT_ASSERT(MapVisGetLevel(0, MAP_VIS_MIP_LEVELS, nullptr), "visLevel < MAP_VIS_MIP_LEVELS");
}

namespace {

// A VisData block for a map of chunksX x chunksY chunks: offsets, then the
// records.
Bytes VisDataBlock (const std::vector<int32_t> & offsets, const Bytes & records, float margin = 100,
                    uint32_t signature = 0x44534956, uint32_t version = 0) {
    Bytes heights;
    for (int32_t offset : offsets)
        WorldPutU32(&heights, (uint32_t) offset);
    heights.insert(heights.end(), records.begin(), records.end());
    Bytes out;
    WorldPutU32(&out, signature);
    WorldPutU32(&out, version);
    WorldPutF32(&out, margin);
    WorldPutU32(&out, (uint32_t) heights.size());
    out.insert(out.end(), heights.begin(), heights.end());
    return out;
}

Bytes VisRecord (float base, float step, const Bytes & runs) {
    Bytes out;
    WorldPutF32(&out, base);
    WorldPutF32(&out, step);
    out.insert(out.end(), runs.begin(), runs.end());
    return out;
}

// 5 5 3: five cells; 7: one; 0 0 248: the rest without height; 256 in all.
const Bytes VIS_RUNS = { 5, 5, 3, 7, 0, 0, 248 };

} // namespace

TEST(MapVisData, RunsRepeatABytesHeightAndCoverTheChunk) {
    const Bytes block = VisDataBlock({ -1, 8 }, VisRecord(-1000, -10, VIS_RUNS), 75);
    float       margin = 0;
    MapVisData * visData = MapVisDataImport((unsigned) block.size(), block.data(), 6144, 3072, &margin);
    ASSERT_TRUE(visData);
    EXPECT_EQ(75.0f, margin);
    float heights[256];
    EXPECT_FALSE(MapVisDataChunkHeights(*visData, 0, 0, heights));
    EXPECT_FALSE(MapVisDataChunkHeights(*visData, 2, 0, heights));
    ASSERT_TRUE(MapVisDataChunkHeights(*visData, 1, 0, heights));
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(-1050.0f, heights[i]) << i;
    EXPECT_EQ(-1070.0f, heights[5]);
    for (unsigned i = 6; i < 256; ++i)
        ASSERT_EQ(INF, heights[i]) << i;
    MapVisDataDestroy(visData);
}

TEST(MapVisData, BlocksThatDoNotReadAreDropped) {
    struct {
        const char * what;
        Bytes        block;
    } const cases[] = {
        { "short", Bytes(15, 0) },
        { "signature", VisDataBlock({ 4 }, VisRecord(0, 1, VIS_RUNS), 1, 0x44534957) },
        { "version", VisDataBlock({ 4 }, VisRecord(0, 1, VIS_RUNS), 1, 0x44534956, 1) },
        { "offset past the heights", VisDataBlock({ 400 }, VisRecord(0, 1, VIS_RUNS)) },
        { "record head past the heights", VisDataBlock({ 4 }, { 1, 2, 3 }) },
        { "runs short of 256", VisDataBlock({ 4 }, VisRecord(0, 1, { 5, 5, 3, 7, 0, 0, 247 })) },
        { "a run past 256", VisDataBlock({ 4 }, VisRecord(0, 1, { 5, 5, 3, 7, 0, 0, 249 })) },
        { "count past the block", [] { Bytes b = VisDataBlock({ 4 }, VisRecord(0, 1, VIS_RUNS)); b.pop_back(); return b; }() },
        { "fewer offsets than chunks", VisDataBlock({}, {}) },
        { "margin not finite", VisDataBlock({ -1 }, {}, INF) },
    };
    for (const auto & c : cases) {
        float margin = 5;
        EXPECT_EQ(nullptr, MapVisDataImport((unsigned) c.block.size(), c.block.data(), 3072, 3072, &margin))
            << c.what;
        EXPECT_EQ(5.0f, margin) << c.what;
    }
}

TEST(MapVisData, AMapWithABadBlockLoadsWithoutIt) {
    for (bool good : { true, false }) {
        Bytes file = MapFile(MAP_RIFF_TYPE_CLIENT,
                             { { MapChunkId(MAP_CHUNK_HEADER, false, MAP_STAGE_BLOAT), HeaderData() },
                               { MapChunkId(MAP_CHUNK_PARAMS, false, MAP_STAGE_BLOAT),
                                 ParamsData({ 0, 0, 3072, 3072 }, 3u << 24) },
                               { MapChunkId(MAP_CHUNK_VISDATA, false, MAP_STAGE_BLOAT),
                                 VisDataBlock({ 4 }, VisRecord(0, 1, VIS_RUNS), 1, good ? 0x44534956 : 0) } });
        MapProgress progress(nullptr, 0);
        Map * map = MapDataLoad(MAP_TYPE_CLIENT, L"vis.map", 0, (unsigned) file.size(), file.data(), &progress);
        ASSERT_TRUE(map) << good;
        EXPECT_EQ(good, map->visData != nullptr);
        MapDataDestroy(map);
    }
}

TEST_F(MapVisTest, VisDataTopsShowTallCellsBehindARidgeUntilSwitchedOff) {
    Build(6144);
    Columns(30, 35, -3000);
    // Chunk (1, 1): its first five cells (tiles 32 to 41 of row 32) stand
    // 4000 units tall.
    const Bytes block = VisDataBlock({ -1, -1, -1, 16 }, VisRecord(-4000, 0, VIS_RUNS));
    float margin = 0;
    m_map->visData = MapVisDataImport((unsigned) block.size(), block.data(), 6144, 6144, &margin);
    ASSERT_TRUE(m_map->visData);
    const MathVec3 eye = AtTile(10, 32, -1000);
    Update(eye);
    const MapVisWindow & w = MapVisGetWindow();
    const unsigned y = (unsigned) (32 - w.originY) / 2;
    auto cell = [&](unsigned tileX) { return (unsigned) ((int32_t) tileX - w.originX) / 2; };
    EXPECT_TRUE(Ray(0, cell(38), y));
    EXPECT_FALSE(Ray(0, cell(44), y));  // beyond the tall cells
    MapResetVisDebug();  // VisData off
    Update(eye);
    EXPECT_FALSE(Ray(0, cell(38), y));
    MapResetVisDebug();
    Update(eye);
    EXPECT_TRUE(Ray(0, cell(38), y));
}
