// A whole synthetic map from the content tool's text: every component chunk
// the client reads but the path, with props whose models carry outlines and
// collision solids, and zones of trees on a flat terrain. It bloats, loads,
// answers sight queries, updates and draws on the recording back end, and
// bloats again to the same bytes.

#include "engine/map/sight/tests/sightmaptext.h"
#include "engine/map/sight/tests/sighttest.h"

#include "engine/gr/grxformlocal.h"
#include "engine/map/map.h"
#include "engine/map/mapcubemap.h"
#include "engine/map/mapdata.h"
#include "engine/map/mapvis.h"
#include "engine/map/zones/zones.h"
#include "engine/map/occluders/occluders.h"
#include "engine/model/mdlanim.h"
#include "engine/model/model.h"
#include "testing/world/worldmap.h"
#include "testing/world/worldmappath.h"

#include <limits>

namespace {

class SightMap : public SightTest {
protected:
    void SetUp () override {
        SightTest::SetUp();
        for (const SightMapModel & model : SightMapModels())
            ArchiveModel(model.fileId, model.text);
        Create();
        GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
        GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.2f, 40000, 1.0f, GR_PERSPECTIVE_VERTICAL);
        MakeArchiveFilePath(m_path, SIGHT_MAP_ID);
    }
    void TearDown () override {
        MapClose();
        SightTest::TearDown();
    }
    static float Query (const MathVec3 & a, const MathVec3 & b, int expected) {
        float fraction = 2;
        EXPECT_EQ(expected, MapQuerySight(a, b, 0, &fraction, 0));
        return fraction;
    }

    static std::string Lines (const std::vector<std::wstring> & lines) {
        std::string text;
        for (const std::wstring & line : lines)
            text += std::string(line.begin(), line.end()) + "\n";
        return text;
    }

    wchar_t m_path[FILE_ID_MAX_PATH];
};

TEST_F(SightMap, TheSyntheticMapBloatsLoadsAndDraws) {
    std::vector<uint8_t> stripped;
    std::string          error;
    ASSERT_TRUE(WorldMapWrite(SIGHT_MAP + SightMapTerrain(), &stripped, &error)) << error;
    TArray<uint8_t> first, second;
    MapTestLog      log;
    ASSERT_TRUE(MapBloatFile(SIGHT_MAP_ID, (unsigned) stripped.size(), stripped.data(), &first, nullptr, 0))
        << Lines(log.Take());
    ASSERT_TRUE(MapBloatFile(SIGHT_MAP_ID, (unsigned) stripped.size(), stripped.data(), &second, nullptr, 0));
    EXPECT_EQ(Bytes(first.begin(), first.end()), Bytes(second.begin(), second.end())) << "a second bloat";

    log.Take();
    ASSERT_EQ(1, MapLoad(m_path, 0, nullptr, 0));
    const std::vector<std::wstring> lines = log.Take();
    for (const std::wstring & line : lines) {
        EXPECT_EQ(std::wstring::npos, line.find(L"default map")) << Lines(lines);
        EXPECT_EQ(std::wstring::npos, line.find(L"cubeMap")) << Lines(lines);
    }
    Map * map = MapGetCurrent();
    ASSERT_TRUE(map);
    EXPECT_EQ(3072.0f, map->params.rect.x1) << "our map, not the default one";
    ASSERT_TRUE(map->sight);
    // The wall and the gate, then the zones' trees facing along +y without
    // keys; the prop without sight is left out.
    const TArray<StPlacement> & placements = map->sight->data->placements;
    ASSERT_TRUE(map->zones && map->terrain);
    TArray<ZonePlacement> trees;
    ZonesGetPlacements(map->zones, 1, true, &trees);
    ASSERT_GT(trees.Count(), 0u) << "the terrain lets the zones place their trees";
    ASSERT_EQ(2 + trees.Count(), placements.Count());
    std::vector<bool> matched(trees.Count());
    for (unsigned at = 2; at < placements.Count(); ++at) {
        EXPECT_EQ(-1, placements[at].key) << at;
        for (unsigned i = 0; i < trees.Count(); ++i) {
            if (!matched[i] && SightRowsFaceAlongY(placements[at].rows, trees[i].position, trees[i].up, trees[i].scale)) {
                matched[i] = true;
                break;
            }
        }
    }
    EXPECT_EQ(std::vector<bool>(trees.Count(), true), matched);

    // The cube sample's image decodes, the occluder reads, and the VisData
    // runs come back cell for cell.
    ASSERT_TRUE(map->cubeMap && map->occluders && map->visData);
    ASSERT_EQ(1u, map->cubeMap->samples.Count());
    EXPECT_EQ(1000.0f, map->cubeMap->samples[0].x);
    ASSERT_EQ(1u, map->occluders->occluders.Count());
    EXPECT_EQ(7u, map->occluders->occluders[0]->id);
    EXPECT_EQ(-100.0f, map->occluders->occluders[0]->centre.z);
    float heights[256];
    ASSERT_TRUE(MapVisDataChunkHeights(*map->visData, 0, 0, heights));
    for (unsigned cell = 0; cell < 256; ++cell) {
        const float expected = cell < 4 || cell == 41 ? -350.0f : cell == 40 ? -310.0f : std::numeric_limits<float>::infinity();
        EXPECT_EQ(expected, heights[cell]) << cell;
    }

    // The wall blocks; the gate only in state 2; the prop without sight never.
    EXPECT_NEAR((500 - 50 * 0.996f) / 1000, Query({ 500, 1000, 0 }, { 1500, 1000, 0 }, 1), 2e-3f);
    Query({ 1300, 1000, 0 }, { 1700, 1000, 0 }, 0);
    MapSightSetKeyState(9, 2);
    EXPECT_NEAR((200 - 50 * 0.996f) / 400, Query({ 1300, 1000, 0 }, { 1700, 1000, 0 }, 1), 2e-3f);
    Query({ 1800, 1000, 0 }, { 2200, 1000, 0 }, 0);
    Query({ 1000, 1000, 0 }, { 1000, 1000, 0 }, 0);

    for (unsigned frame = 0; frame < 3; ++frame) {
        const MathVec3 eye = { 1000, 600 + 50.0f * frame, -400 }, target = { 1000, 1000, 0 };
        GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransformLookAt(GR_TRANSFORM_VIEW, eye, target, { 0, 0, -1 });
        MathVec3 view;
        MapUpdate(0.05f, eye, target, { 0, 0, -1 }, &view);
        ModelViewSet(eye, { target.x - eye.x, target.y - eye.y, target.z - eye.z });
        ModelViewPush();
        MapDrawReflection(0.05f, 0, nullptr);
        ModelViewPop();
        TArray<HGrModel> models;
        int              clear = 0;
        Argb             color = 0;
        MapDraw(0.05f, &models, nullptr, &clear, &color);
        EXPECT_GT(models.Count(), 0u) << frame;
    }
}

} // namespace

// The content tool's path checksum: the Path block's start points, bloated
// with the map's ground and props, give the checksum that a client's own
// bloat of the same map agrees with; any other marks its path data invalid.
TEST_F(SightMap, ThePathChecksumOfTheMapsBloatIsTheOneItsClientsAgreeWith) {
    const std::string text = SIGHT_MAP + SightMapTerrain() + "path start=1000,800\n";
    std::vector<uint8_t> stripped;
    std::string          error;
    ASSERT_TRUE(WorldMapWrite(text, &stripped, &error)) << error;
    TArray<uint8_t> bloated;
    ASSERT_TRUE(MapBloatFile(SIGHT_MAP_ID, (unsigned) stripped.size(), stripped.data(), &bloated, nullptr, 0));
    HRiff riff = RiffOpenMemory(0, bloated.Count(), bloated.Ptr());
    ASSERT_TRUE(riff);
    const uint32_t  pathId = MapChunkId(MAP_CHUNK_PATH, false, MAP_STAGE_BLOAT);
    unsigned        bytes  = 0;
    const uint8_t * chunk  = (const uint8_t *) RiffChunkReadLock(riff, pathId, &bytes);
    uint32_t        checksum = 0;
    const bool      summed   = chunk && WorldMapPathChecksum(chunk, bytes, &checksum);
    uint32_t        unused   = 0;
    EXPECT_FALSE(chunk && WorldMapPathChecksum(chunk, bytes - 1, &unused)) << "a chunk cut short";
    if (chunk)
        RiffChunkReadUnlock(riff, pathId);
    HandleClose(riff);
    ASSERT_TRUE(summed);

    for (const auto & [sum, valid] : { std::pair{ checksum, 1 }, std::pair{ checksum ^ 1, 0 } }) {
        char line[48];
        snprintf(line, sizeof(line), "pathcheck sum=%#x\n", sum);
        ASSERT_TRUE(WorldMapWrite(text + line, &stripped, &error)) << error;
        ASSERT_TRUE(MapBloatFile(SIGHT_MAP_ID, (unsigned) stripped.size(), stripped.data(), nullptr, nullptr, 0));
        ASSERT_EQ(1, MapLoad(m_path, 0, nullptr, 0));
        EXPECT_EQ(valid, MapIsPathingValid()) << std::hex << sum;
        EXPECT_TRUE(MapIsPointOnPathMap({ 1000, 800, 0, nullptr })) << "the start";
        MapClose();
    }
}
