#include "engine/gr/grmodellocal.h"
#include "engine/map/map.h"

#include "base/rtl/file.h"

#include "engine/gr/grtexlocal.h"
#include "engine/gr/grxformlocal.h"
#include "engine/gr/img/img.h"
#include "engine/gr/tests/grtest.h"
#include "engine/map/env/envapi.h"
#include "engine/map/mapdata.h"
#include "engine/map/mapvis.h"
#include "engine/map/occluders/occluders.h"
#include "engine/map/props/props.h"
#include "engine/map/sky/sky.h"
#include "engine/map/tests/maptest.h"
#include "engine/model/mdlanim.h"
#include "engine/model/model.h"
#include "engine/path/tests/pathtest.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/trnlod.h"
#include "engine/terrain/trntex.h"
#include "testing/standintest.h"
#include "testing/world/worldput.h"

#include <cmath>
#include <cstdio>

namespace {

// The default map (-3072 to 3072 on both axes) as the thread's current map,
// over the recording back end.
class MapApiTest : public GrTest {
protected:
    void SetUp () override {
        GrTest::SetUp();
        Create();
        GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
        GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.2f, 40000, 1.0f, GR_PERSPECTIVE_VERTICAL);
        ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
        m_map = MapGetCurrent();
        StandInLogClear();
    }
    void TearDown () override {
        MapClose();
        StandInLogClear();
        GrTest::TearDown();
    }
    void UsePath (const char text[]) {
        const std::vector<uint8_t> chunk = PathTestChunk(text);
        PathDestroy(m_map->path);
        m_map->path = PathImport(PATH_TEST_GUID, (unsigned) chunk.size(), chunk.data(), nullptr);
        ASSERT_TRUE(m_map->path);
    }
    // The listener's position in the stand-in log.
    static MathVec3 Listener () {
        MathVec3 at = {};
        for (const std::string & line : StandInTake())
            sscanf(line.c_str(), "SndSetListener(%g %g %g", &at.x, &at.y, &at.z);
        return at;
    }

    Map * m_map = nullptr;
};

float Length (const MathVec3 & v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

} // namespace

TEST_F(MapApiTest, TheListenerStandsNearTheTargetOrAtTheEyeInCinematics) {
    const MathVec3 target = { 100, 200, -50 };
    const MathVec3 eye    = { 100 + 600, 200, -50 - 800 };  // 1000 away
    MathVec3       dir;
    MapUpdate(0.016f, eye, target, { 0, 0, -1 }, &dir);
    // Lengths come from the fast square root.
    EXPECT_NEAR(-0.6f, dir.x, 0.003f);
    EXPECT_NEAR(0.8f, dir.z, 0.003f);
    MathVec3 at = Listener();
    EXPECT_NEAR(360, Length({ at.x - target.x, at.y - target.y, at.z - target.z }), 1);
    EXPECT_NEAR(640, Length({ at.x - eye.x, at.y - eye.y, at.z - eye.z }), 1);
    EXPECT_EQ(target.y, at.y);

    MapUpdate(0.016f, { 100, 300, -50 }, target, { 0, 0, -1 }, &dir);  // nearer: at the eye
    at = Listener();
    EXPECT_EQ(300, at.y);

    MapCinematicBegin();
    MapUpdate(0.016f, eye, target, { 0, 0, -1 }, &dir);
    at = Listener();
    EXPECT_EQ(eye.x, at.x);
    EXPECT_EQ(eye.z, at.z);
    MapCinematicEnd();
    MapUpdate(0.016f, eye, target, { 0, 0, -1 }, &dir);
    EXPECT_NEAR(360, Length({ Listener().x - target.x, 0, 0 }) / 0.6f, 1);
    EXPECT_EQ(4u, m_map->frameCount);
}

TEST_F(MapApiTest, TerrainActivityPausesAndResumesTheTerrainTasks) {
    ASSERT_TRUE(m_map->terrain);
    MapSetTerrainActive(0);
    EXPECT_TRUE(m_map->terrain->update.flags & TRN_UPDATE_PAUSED);
    MapSetTerrainActive(2);
    EXPECT_FALSE(m_map->terrain->update.flags & TRN_UPDATE_PAUSED);
    // Budgets 0, 1 and 2 are 3, 5 and 5000 thousand units a frame.
    MapSetTerrainBudget(2);
    EXPECT_EQ(5000u, m_map->terrain->update.budget);
    // A cinematic works the ground on budget 1; its end goes back to 0 and
    // resumes paused work.
    MapCinematicBegin();
    EXPECT_EQ(5u, m_map->terrain->update.budget);
    MapSetTerrainActive(0);
    MapCinematicEnd();
    EXPECT_EQ(3u, m_map->terrain->update.budget);
    EXPECT_FALSE(m_map->terrain->update.flags & TRN_UPDATE_PAUSED);
}

// The default map's ground is 64 x 64 tiles: 65 x 65 vertices, row 0 north.
TEST_F(MapApiTest, GroundGridsAreTheTerrainsVertexGrids) {
    TerrainRecord * terrain = m_map->terrain;
    MapGridRect     all;
    MapGetVertexRect(&all);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 0, 65, 65 }), (std::vector<uint32_t>{ all.x0, all.y0, all.x1, all.y1 }));
    for (unsigned y = 0; y <= terrain->dims.y; ++y) {
        for (unsigned x = 0; x <= terrain->dims.x; ++x) {
            terrain->mapMgr.heights.Cell(x, y) = -(float) (100 * y + x);
            terrain->mapMgr.tileIds.Cell(x, y) = (uint8_t) (x + y);
        }
    }
    // A tile by the map's north-west corner lies among the first vertices.
    MapGridRect rect = {};
    ASSERT_EQ(1, MapQueryVertexRect({ -3072 + 3 * 96, 3072 - 96, -3072 + 4 * 96, 3072 }, 1, &rect, nullptr, nullptr));
    std::vector<float>   heights;
    std::vector<uint8_t> ids;
    for (auto it = MapTileIterInit({ 31, 1, 34, 3 }); !it.Done(); it.Next())
        heights.push_back(*it);
    for (auto it = MapGridIterInit({ 31, 1, 34, 3 }); !it.Done(); it.Next())
        ids.push_back(*it);
    EXPECT_EQ((std::vector<float>{ -131, -132, -133, -231, -232, -233 }), heights);
    EXPECT_EQ((std::vector<uint8_t>{ 32, 33, 34, 33, 34, 35 }), ids);
    EXPECT_TRUE(rect.x0 < rect.x1 && rect.x1 <= 5 && rect.y1 <= 2) << rect.x0 << " " << rect.x1 << " " << rect.y1;
    const uint8_t types[3] = { 7, 8, 9 };
    TrnSetTileTypes(terrain, 3, types);
    unsigned count = 0;
    const uint8_t * read = MapGetTerrainTileTypes(&count);
    ASSERT_EQ(3u, count);
    EXPECT_EQ(9, read[2]);

    wchar_t         archived[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(archived, 0x4321);
    const wchar_t * paths[2] = { archived, L"plain.dds" };
    ASSERT_TRUE(TrnSetTileTextures(terrain, 2, paths));
    const uint32_t * texIds = MapGetTerrainTexIds(&count);
    ASSERT_EQ(2u, count);
    EXPECT_EQ(0x4321u, texIds[0]);
    EXPECT_EQ(0u, texIds[1]);
}

// A cloud layer at 500 fading over 0.1: opaque up to altitude 400, gone at
// 500. The 65 x 65 vertices give a 64 x 64 mask; texel (i, j) reads vertex
// (i * 65 / 64, j * 65 / 64). The ground rises 10 a column in the north half
// and stands at 1000 in the south half.
TEST_F(MapApiTest, CloudMasksSampleTheGroundsVertices) {
    TerrainRecord * terrain = m_map->terrain;
    for (unsigned y = 0; y <= terrain->dims.y; ++y)
        for (unsigned x = 0; x <= terrain->dims.x; ++x)
            terrain->mapMgr.heights.Cell(x, y) = y < 32 ? -10.0f * (float) x : -1000.0f;
    Coord2u          dims;
    TArray<uint32_t> texels;
    CloudMaskTexels(terrain, 500, 0.1f, &dims, &texels);
    ASSERT_EQ(64u, dims.x);
    ASSERT_EQ(64u, dims.y);
    const struct {
        unsigned i, j, alpha;
    } cases[] = { { 0, 0, 255 }, { 40, 3, 255 }, { 44, 0, 153 }, { 45, 5, 128 }, { 49, 10, 26 }, { 63, 31, 0 },
                  { 10, 31, 255 }, { 10, 32, 0 }, { 0, 63, 0 } };
    for (const auto & c : cases)
        EXPECT_EQ(c.alpha << 24 | 0xFFFFFFu, texels[c.j * 64 + c.i]) << c.i << ", " << c.j;
}

TEST_F(MapApiTest, DrawWithoutWaterClearsNothingAndHandsOverTheOccluders) {
    const std::vector<MathVec3> quad = { { 500, -10, -10 }, { 500, 10, -10 }, { 500, 10, 10 }, { 500, -10, 10 } };
    Bytes block;
    WorldPutU32(&block, OCCLUDERS_SIGNATURE);
    WorldPutU32(&block, OCCLUDERS_VERSION);
    block.insert(block.end(), { 0, 2, 0 });
    for (float shift : { 0.0f, 50000.0f }) {  // the second lies out of range
        block.push_back(4);
        WorldPutU32(&block, 1);
        for (const MathVec3 & v : quad) {
            WorldPutF32(&block, v.x + shift);
            WorldPutF32(&block, v.y);
            WorldPutF32(&block, v.z);
        }
    }
    block.push_back(255);
    OccludersDestroy(m_map->occluders);
    m_map->occluders = OccludersImport((unsigned) block.size(), block.data());
    ASSERT_TRUE(m_map->occluders);

    // The water comes with the environment; every cell that sees past the
    // map's edge sees it.
    EnvDestroy(m_map->environment);
    m_map->environment = nullptr;
    MathVec3 dir;
    MapUpdate(0, { 0, 0, -300 }, { 500, 0, 0 }, { 0, 0, -1 }, &dir);
    EXPECT_FALSE(m_map->drawFlags & 2);  // no water
    TArray<HGrModel> models;
    int              clear = 7;
    Argb             color = 0x12345678;
    MapDraw(0, &models, nullptr, &clear, &color);
    EXPECT_EQ(0, clear);
    EXPECT_EQ(4u, models.Count());  // the terrain's four chunks alone
    unsigned         id = 0, planes = 0;
    const MathPlane * frustum = nullptr, * cull = nullptr;
    float            depth = 0;
    GrTransformGetCullInfo(GrTransformGetViewProjection(), &id, &frustum, &depth, &planes, &cull);
    EXPECT_EQ(5u, planes);  // one occluder, five planes
    EXPECT_ASSERT(MapDraw(0, &models, nullptr, &clear, nullptr), "!clear || clearColor");
    EXPECT_ASSERT(MapDraw(0, nullptr, nullptr, nullptr, nullptr), "models");
}

TEST_F(MapApiTest, RenderViewLeavesNoModelsAndRestoresTheCamera) {
    MathVec3 dir;
    const MathVec3 eye = { 10, 20, -500 }, target = { 40, 20, 0 }, up = { 0, 0, -1 };
    MapUpdate(0, eye, target, up, &dir);
    HGrTexture picture = GrTextureCreateRenderTarget({ 64, 64 }, false);
    for (HGrTexture into : { picture, (HGrTexture) nullptr }) {
        MapRenderView({ -900, 0, -3000 }, { 0, 0, 0 }, up, into);
        EXPECT_EQ(0u, m_map->renderModels.Count());
        EXPECT_EQ(eye.x, m_map->eye.x);
        EXPECT_EQ(target.x, m_map->target.x);
        EXPECT_EQ(up.z, m_map->up.z);
        EXPECT_EQ(1u, m_map->updateFlags & 1);
    }
    HandleClose(picture);
    m_map->renderModels.Add(nullptr);
    EXPECT_ASSERT(MapRenderView(eye, target, up, nullptr), "!map->renderModels.Count()");
    m_map->renderModels.SetCount(0);
}

TEST_F(MapApiTest, TheSurfaceOfGroundIsItsTileFlagsOrFour) {
    TerrainRecord * terrain = m_map->terrain;
    const uint32_t  flags[] = { 0, 0x3C, 0x1C3, 0x28 };
    TrnSetTileFlags(terrain, 4, flags);
    struct {
        uint8_t  tile;
        unsigned surface;
    } const cases[] = { { 0, 4 }, { 1, 0x3C }, { 2, 4 }, { 3, 0x28 } };
    for (const auto & c : cases) {
        terrain->mapMgr.tileIds.Cell(10, 10) = c.tile;
        // Vertex (10, 10) from the terrain rect's top-left corner.
        const MapPoint point = { terrain->rect.x0 + 10 * 96 + 20, terrain->rect.y1 - 10 * 96 - 30, 0, nullptr };
        EXPECT_EQ(c.surface, MapQuerySurface(point)) << (unsigned) c.tile;
    }
    EXPECT_EQ(0u, MapQuerySurface({ 0, 0, 3, nullptr }));  // a prop layer without props
    EXPECT_EQ(0u, MapQuerySurface({ 90000, 0, 0, nullptr }));  // off the terrain
}

TEST_F(MapApiTest, PathDistanceIsTheSameEitherWayAndCapped) {
    UsePath(PATH_ROOM_WITH_PILLAR);
    const MapPoint pairs[][2] = {
        { { 150, 50, 0, nullptr }, { 150, 250, 0, nullptr } },  // around the pillar
        { { 20, 20, 0, nullptr }, { 280, 20, 0, nullptr } },    // one line of sight
        { { 50, 150, 0, nullptr }, { 250, 151, 0, nullptr } },
        { { 10, 10, 0, nullptr }, { 10.5f, 10.5f, 0, nullptr } },
    };
    for (const auto & pair : pairs) {
        for (float maxDistance : { 1000.0f, 150.0f }) {
            const float ab = MapQueryPathDistance(pair[0], pair[1], maxDistance, false);
            const float ba = MapQueryPathDistance(pair[1], pair[0], maxDistance, false);
            EXPECT_EQ(ab, ba) << pair[0].x << " " << pair[0].y;
            EXPECT_LE(ab, maxDistance + 1);
            const float straight = std::hypot(pair[1].x - pair[0].x, pair[1].y - pair[0].y);
            EXPECT_GE(ab, std::min(straight, maxDistance + 1) - 0.01f);
            EXPECT_EQ(std::min(straight, maxDistance + 1), MapQueryPathDistance(pair[0], pair[1], maxDistance, true));
        }
    }
    // Around the pillar is longer than straight through it.
    EXPECT_GT(MapQueryPathDistance(pairs[0][0], pairs[0][1], 1000, false), 200.0f + 1);
    // Into the pillar there is no route.
    EXPECT_EQ(1001.0f, MapQueryPathDistance({ 20, 20, 0, nullptr }, { 150, 150, 0, nullptr }, 1000, false));
}

TEST_F(MapApiTest, PathQueriesWalkTheTrapezoids) {
    UsePath(PATH_ROOM_WITH_PILLAR);
    MapPoint points[8];
    unsigned count = 0;
    // A zero-length direction answers the start alone.
    MapQueryPathDir({ 20, 20, 0, nullptr }, { 0, 0 }, 0, 8, &count, points);
    ASSERT_EQ(1u, count);
    EXPECT_EQ(20, points[0].x);
    MapQueryPathDir({ 20, 20, 0, nullptr }, { 40, 0 }, 0, 8, &count, points);
    ASSERT_GE(count, 1u);
    EXPECT_NEAR(60.5f, points[count - 1].x, 1e-3f);
    EXPECT_ASSERT(MapQueryPathDir({ 20, 20, 0, nullptr }, { 40, 0 }, 0, 0, &count, points), "maxCount");
    EXPECT_ASSERT(MapQueryPathDir({ 20, 20, 0, nullptr }, { 40, 0 }, 0, 8, nullptr, points), "pathCount");
    EXPECT_ASSERT(MapQueryPathDir({ 20, 20, 0, nullptr }, { 40, 0 }, 0, 8, &count, nullptr), "pathArray");

    // A goal in sight ends the trace exactly on it.
    MapQueryPathTrace({ 20, 20, 0, nullptr }, { 280, 30, 0, nullptr }, 2000, 8, &count, points);
    ASSERT_EQ(1u, count);
    EXPECT_EQ(280, points[0].x);
    EXPECT_EQ(30, points[0].y);
    // Behind the pillar the route goes round it.
    MapQueryPathTrace({ 150, 50, 0, nullptr }, { 150, 250, 0, nullptr }, 2000, 8, &count, points);
    ASSERT_GE(count, 2u);
    EXPECT_EQ(250, points[count - 1].y);
    EXPECT_TRUE(points[0].x <= 100 || points[0].x >= 200) << points[0].x;
    // A goal on the start answers the goal.
    MapQueryPathTrace({ 20, 20, 0, nullptr }, { 20, 20, 0, nullptr }, 2000, 8, &count, points);
    EXPECT_EQ(1u, count);

    EXPECT_EQ(1, MapIsPointOnPathMap({ 20, 20, 0, nullptr }));
    EXPECT_EQ(0, MapIsPointOnPathMap({ 150, 150, 0, nullptr }));
    EXPECT_EQ(1, MapIsPointInside({ 20, 20, 0, nullptr }));
    EXPECT_EQ(1, MapIsPathingValid());
}

// Ground rising 10 units a tile eastward: z = -10 per vertex column.
TEST_F(MapApiTest, AltitudeAndNormalComeFromTheTerrainAndOffTheMapAreClamped) {
    TerrainRecord * terrain = m_map->terrain;
    for (unsigned y = 0; y <= terrain->dims.y; ++y)
        for (unsigned x = 0; x <= terrain->dims.x; ++x)
            terrain->mapMgr.heights.Cell(x, y) = -10.0f * (float) x;
    const float slope = std::sqrt(960.0f * 960.0f + 9216.0f * 9216.0f);
    struct Case {
        MapPoint point;
        float    altitude;
        int      found;
        float    normalX;
        bool     logged;
    };
    // The ground rises eastward: a footprint (radius at least 1) rests on
    // its east rim.
    const Case cases[] = {
        { { -3072 + 48, 100, 0, nullptr }, -10.0f * 49 / 96, 1, -960 / slope, false },
        { { 0, -3000, 0, nullptr }, -10.0f * 3073 / 96, 1, -960 / slope, false },
        { { 4000, -10, 0, nullptr }, -10.0f * 6144 / 96, 1, -960 / slope, true },  // clamped to x1 - 1
        { { -3072 - 5, 0, 0, nullptr }, -10.0f * 2 / 96, 1, -960 / slope, true },  // clamped to x0 + 1
        { { 0, 0, 2, nullptr }, -10.0f * 3073 / 96, 0, 0, false },  // a prop layer's plane: up, the props not built
    };
    for (const Case & c : cases) {
        MapTestLog log;
        MathVec3   normal   = { 1, 1, 1 };
        float      altitude = 5;
        EXPECT_EQ(c.found, MapQueryAltitude(c.point, 0, &altitude, &normal)) << c.point.x;
        EXPECT_NEAR(c.altitude, altitude, 1e-3f) << c.point.x;
        EXPECT_NEAR(c.normalX, normal.x, 1e-3f) << c.point.x;
        EXPECT_LT(normal.z, -0.99f) << c.point.x;
        EXPECT_EQ(c.logged ? 1u : 0u, log.Take().size()) << c.point.x;
        // Off the terrain the ground's normal is straight up.
        MapQueryTerrainNormal(c.point, 200, &normal);
        EXPECT_NEAR(c.point.x > 3072 ? 0 : c.normalX, normal.x, 1e-3f) << c.point.x;
    }
    // A position from the server that is not a number finds no ground.
    const float nan      = std::nanf("");
    MathVec3    normal   = { 1, 1, 1 };
    float       altitude = 5;
    EXPECT_EQ(0, MapQueryAltitude({ nan, nan, 0, nullptr }, 0, &altitude, &normal));
    EXPECT_EQ(0.0f, altitude);
    MapQueryTerrainNormal({ nan, 0, 0, nullptr }, 0, &normal);
    EXPECT_LT(normal.z, -0.99f);

    MapTestLog log;
    MapQueryAltitude({ 4000, -10, 0, nullptr }, 0, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::wstring>{ L"MapQueryAltitude() invalid params point=(4000.000000,-10.000000,0) "
                                          L"mapRect=(-3072.000000,-3072.000000,3072.000000,3072.000000)" }),
              log.Take());
}

TEST_F(MapApiTest, WithAKitMeshTheKitAnswersAndTheGroundIsFlat) {
    // One clockwise square [0, 1000] x [0, 1000] at height 7.
    Bytes mesh;
    WorldPutU32(&mesh, 1);
    WorldPutU32(&mesh, 4);
    WorldPutF32(&mesh, 7);
    for (int32_t v : { 0, 0, 0, 1000, 1000, 1000, 1000, 0 })
        WorldPutU32(&mesh, (uint32_t) v);
    PeDestroy(m_map->pathEngine);
    m_map->pathEngine = PeCreateWithMesh((unsigned) mesh.size(), mesh.data());
    ASSERT_TRUE(m_map->pathEngine);
    ASSERT_EQ(1, PeHasMesh(m_map->pathEngine)) << "the kit beside the test";
    UsePath(PATH_ROOM_WITH_PILLAR);  // the trapezoids, which the kit replaces

    MapTestLog log;
    float      altitude = 0;
    MathVec3   normal   = { 1, 1, 1 };
    EXPECT_EQ(1, MapQueryAltitude({ 150, 150, 0, nullptr }, 0, &altitude, &normal));
    EXPECT_EQ(-7.0f, altitude);
    EXPECT_EQ(0.0f, normal.x);
    EXPECT_EQ(-1.0f, normal.z);
    // Off the mesh and off the map: the kit's answer, no clamping.
    EXPECT_EQ(0, MapQueryAltitude({ 5000, 150, 0, nullptr }, 0, &altitude, nullptr));
    EXPECT_EQ(0.0f, altitude);
    EXPECT_TRUE(log.Take().empty());

    MapPoint points[8];
    unsigned count = 0;
    // Straight through the trapezoids' pillar: the kit knows no pillar.
    MapQueryPathTrace({ 150, 50, 0, nullptr }, { 150, 250, 0, nullptr }, 2000, 8, &count, points);
    ASSERT_EQ(2u, count);  // the kit's routes begin at the start
    EXPECT_EQ(50, points[0].y);
    EXPECT_EQ(250, points[1].y);
    MapQueryPathDir({ 150, 50, 0, nullptr }, { 0, 200 }, 0, 8, &count, points);
    ASSERT_EQ(1u, count);
    EXPECT_EQ(250, points[0].y);
}

TEST_F(MapApiTest, TerrainPrefsApplyToTheCurrentMapsTerrain) {
    const unsigned quality = MapPrefGet(MAP_PREF_TERRAIN_QUALITY);
    MapPrefSet(MAP_PREF_TERRAIN_QUALITY, quality ? 0 : 1);
    MapApplyTerrainPrefs();
    EXPECT_EQ(quality ? 0u : 1u, m_map->terrain->texturing.texQuality);
    MapPrefSet(MAP_PREF_TERRAIN_QUALITY, quality);
    MapApplyTerrainPrefs();
    EXPECT_EQ(quality, m_map->terrain->texturing.texQuality);
}

TEST_F(MapApiTest, IntersectionsFindTheGroundOfThePathMapZero) {
    TerrainRecord * terrain = m_map->terrain;
    for (unsigned y = 0; y <= terrain->dims.y; ++y)
        for (unsigned x = 0; x <= terrain->dims.x; ++x)
            terrain->mapMgr.heights.Cell(x, y) = 40;
    TrnComputeHeightRanges(terrain, { 0, 0, terrain->chunkDims.x, terrain->chunkDims.y });
    MathVec3 hit;
    unsigned mapIndex = 7;
    ASSERT_EQ(1, MapQueryIntersect({ 100, 200, -960 }, { 0.1f, 0, 1 }, &hit, &mapIndex));
    EXPECT_NEAR(200, hit.x, 0.05f);
    EXPECT_NEAR(40, hit.z, 0.05f);
    EXPECT_EQ(0u, mapIndex);
    // Upward, or the ground out of reach (25000 steps).
    EXPECT_EQ(0, MapQueryIntersect({ 100, 200, -960 }, { 0, 0, -1 }, &hit, &mapIndex));
    EXPECT_EQ(0, MapQueryIntersect({ 100, 200, -960 }, { 0, 0, 0.01f }, &hit, &mapIndex));
    EXPECT_EQ(0.0f, hit.z);
}

TEST_F(MapApiTest, ElementsAreChunksAndTiles) {
    MathVec2 dims;
    MapGetElementDims(MAP_ELEMENT_CHUNK, &dims);
    EXPECT_EQ(3072.0f, dims.x);
    MapGetElementDims(MAP_ELEMENT_TILE, &dims);
    EXPECT_EQ(96.0f, dims.y);
    EXPECT_ASSERT(MapGetElementDims(MAP_ELEMENTS, &dims), "element < MAP_ELEMENTS");
}

TEST_F(MapApiTest, TheCubeMapOfAMapWithoutSamplesIsGrey) {
    HGrTexture grey = MapGetCubeMapAt({ 1, 2, 3 });
    EXPECT_TRUE(grey);
    EXPECT_EQ(grey, MapGetCubeMapAt({ 100, 2, 3 }));
    EXPECT_EQ(nullptr, MapGetCubeMapTexture(1));
    MapClose();
    EXPECT_EQ(nullptr, MapGetCubeMapTexture(1));
    MapCinematicEnd();  // nothing without a map
    ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
}

// The server names props, sight keys and points while no map is loaded:
// nothing happens and the queries answer as for a bare map.
TEST_F(MapApiTest, ServerRequestsWithoutAMapDoNothing) {
    MapClose();
    ASSERT_EQ(nullptr, MapGetCurrent());
    MapPropSetColor(7, {});
    MapPropRestoreBlitTexture(7, 1);
    MapPropSetPathEnabled(7, 0, false);
    MapPropPlaySequence(7, 1, 0);
    MapSightSetKeyState(7, 1);
    float    altitude = 5;
    MathVec3 normal   = {};
    EXPECT_EQ(0, MapQueryAltitude({ 1, 2, 0 }, 0, &altitude, &normal));
    EXPECT_EQ(0, altitude);
    EXPECT_EQ(-1, normal.z);
    EXPECT_EQ(1, MapIsPathingValid());
    ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
}

// A ridge across the map in front of a low camera: the debug picture greys
// exactly the cells the grids hide, and shows only while preference 0 is 1.
TEST_F(MapApiTest, TheVisibilityDebugPictureGreysHiddenCellsAndGoesWithTheMap) {
    ASSERT_TRUE(m_map->terrain);
    const TrnCoord dims = m_map->terrain->dims;
    for (uint32_t y = 0; y <= dims.y; ++y)
        for (uint32_t x = 40; x <= 42; ++x)
            m_map->terrain->mapMgr.heights.Cell(x, y) = -2000;
    const MathVec3 eye = { -1536, 0, -100 }, target = { 3000, 0, 0 }, up = { 0, 0, -1 };
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, eye, target, up);
    MathVec3       dir;
    TArray<HGrModel> models;

    MapUpdate(0, eye, target, up, &dir);
    MapUpdate(0, eye, target, up, &dir);
    EXPECT_FALSE(MapVisDebugTexture());
    MapDraw(0, &models, nullptr, nullptr, nullptr);
    const unsigned plain    = models.Count();
    const unsigned textures = GrTextureGetCount();  // the ground's and the sky's among them

    MapPrefSet(MAP_PREF_VIS_DEBUG, 1);
    MapUpdate(0, eye, target, up, &dir);
    HGrTexture texture = MapVisDebugTexture();
    ASSERT_TRUE(texture);
    models.SetCount(0);
    MapDraw(0, &models, nullptr, nullptr, nullptr);
    EXPECT_EQ(GrModelFromHandle(MapVisDebugQuad()), GrModelFromHandle(models[models.Count() - 1]));  // over the screen
    EXPECT_LT(plain + 1, models.Count());                      // with the cell outlines

    auto * data = static_cast<CIGrTexture2dData *>(IGrTextureGetData(IGrTextureFromHandle(texture)));
    ASSERT_EQ(GR_FORMAT_RGB_565, data->GetFormat());
    const auto *         pixels = reinterpret_cast<const uint16_t *>(ImgLevels(data->m_bits)[0]);
    const MapVisWindow & w      = MapVisGetWindow();
    const unsigned       x0 = w.cameraX - MAP_VIS_DEBUG_CX / 2, y0 = w.cameraY - MAP_VIS_DEBUG_CX / 2;
    // Whether the level's cell over window cell (x, y) is in view.
    auto bit = [](unsigned level, unsigned x, unsigned y) {
        const unsigned words = ((MAP_CX >> level) + 31) / 32;
        x >>= level;
        y >>= level;
        return (MapVisGetLevel(0, level, nullptr)[y * words + x / 32] >> (x % 32)) & 1;
    };
    unsigned shown = 0, greyed = 0;
    for (int32_t ty = w.intersection[1]; ty < w.intersection[3]; ty += 2) {
        for (int32_t tx = w.intersection[0]; tx < w.intersection[2]; tx += 2) {
            const unsigned x = (unsigned) (tx - w.originX) / 2, y = (unsigned) (ty - w.originY) / 2;
            const uint16_t p = pixels[(y - y0) * MAP_VIS_DEBUG_CX + (x - x0)];
            const bool     grey = (p >> 11) == (p & 31) && ((p >> 5) & 63) >> 1 == (p >> 11);
            const bool     seen = bit(0, x, y) && bit(MAP_VIS_MIP_LEVELS - 1, x, y);
            ASSERT_EQ(!seen, grey) << x << "," << y << " " << p;
            ++(seen ? shown : greyed);
        }
    }
    EXPECT_LT(0u, shown);
    EXPECT_LT(0u, greyed);
    EXPECT_FALSE(bit(0, (unsigned) (48 - w.originX) / 2, w.cameraY)) << "behind the ridge";

    MapPrefSet(MAP_PREF_VIS_DEBUG, 0);
    models.SetCount(0);
    MapDraw(0, &models, nullptr, nullptr, nullptr);
    EXPECT_EQ(plain, models.Count());
    // The terrain's tile atlas, its one tile's texture and its chunks' light
    // maps and far textures go with the map, as does the sky's placeholder.
    const TerrainRecord * terrain         = m_map->terrain;
    unsigned              terrainTextures = 2 + terrain->texturing.tiles.tiles.Count();
    for (uint32_t y = 0; y < terrain->chunkDims.y; ++y)
        for (uint32_t x = 0; x < terrain->chunkDims.x; ++x)
            if (const TrnChunk * chunk = TrnChunkGet(&terrain->chunkMgr, { x, y }); chunk && chunk->model)
                terrainTextures += 1 + !chunk->FlagTest(CHUNK_FLAG_MODEL_HIRES);
    MapClose();
    EXPECT_FALSE(MapVisDebugTexture());
    EXPECT_FALSE(MapVisDebugQuad());
    EXPECT_EQ(textures - terrainTextures, GrTextureGetCount());
    ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
}

TEST(MapPrefs, DefaultsRangesAndTheHighDetailSwitch) {
    EXPECT_EQ(0u, MapPrefGet(MAP_PREF_VIS_DEBUG));
    EXPECT_EQ(2u, MapPrefGet(MAP_PREF_REFLECTIONS));
    EXPECT_EQ(3u, MapPrefGet(MAP_PREF_TERRAIN_QUALITY));
    // Server blobs may hold anything: ranged prefs are clamped.
    StandInLogClear();
    MapPrefSet(MAP_PREF_REFLECTIONS, 99);
    MapPrefSet(MAP_PREF_TERRAIN_QUALITY, 0xffffffff);
    EXPECT_EQ(3u, MapPrefGet(MAP_PREF_REFLECTIONS));
    EXPECT_EQ(4u, MapPrefGet(MAP_PREF_TERRAIN_QUALITY));
    MapApplyTerrainPrefs();  // nothing without a map
    EXPECT_EQ(3u, TrnPrefGet(MAP_PREF_REFLECTIONS)) << "passed on to the terrain";
    EXPECT_EQ(4u, TrnPrefGet(MAP_PREF_TERRAIN_QUALITY));
    MapPrefSet(MAP_PREF_REFLECTIONS, 0);
    EXPECT_EQ(0u, MapPrefGet(MAP_PREF_REFLECTIONS));
    MapPrefSet(MAP_PREF_REFLECTIONS, 2);
    MapPrefSet(MAP_PREF_TERRAIN_QUALITY, 3);

    const int lod       = ModelFullLodCount();
    const int impostors = ModelImpostorsDisabled();
    MapPrefSet(MAP_PREF_HIGH_DETAIL, 1);
    MapPrefSet(MAP_PREF_HIGH_DETAIL, 5);  // still on: applied once
    EXPECT_NEAR(0.1f, TrnLodScaleReciprocal(), 1e-6f);
    EXPECT_EQ(lod + 1, ModelFullLodCount());
    EXPECT_EQ(impostors + 1, ModelImpostorsDisabled());
    EXPECT_FLOAT_EQ(1.55f, EnvGetFogScale());
    MapPrefSet(MAP_PREF_HIGH_DETAIL, 0);
    MapPrefSet(MAP_PREF_HIGH_DETAIL, 0);
    EXPECT_EQ(1.0f, TrnLodScaleReciprocal());
    EXPECT_EQ(lod, ModelFullLodCount());
    EXPECT_EQ(impostors, ModelImpostorsDisabled());
    EXPECT_EQ(1.0f, EnvGetFogScale());

    MapPrefSet(MAP_PREFS, 1);  // does nothing
    EXPECT_ASSERT(MapPrefGet(MAP_PREF_HIGH_DETAIL), "No valid case for switch variable 'pref'");
    EXPECT_ASSERT(MapPrefGet(MAP_PREFS), "No valid case for switch variable 'pref'");
}
