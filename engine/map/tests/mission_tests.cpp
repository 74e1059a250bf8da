#include "engine/gr/grlight.h"
#include "engine/map/collision/collapi.h"
#include "engine/map/map.h"
#include "engine/map/mission/mapmission.h"
#include "engine/map/tests/mapblockstest.h"
#include "testing/qvtest.h"

namespace {

// ---------------------------------------------------------------------------
// Start data
// ---------------------------------------------------------------------------

TEST_F(MapBlocks, MissionGivesStartPointsByTypeAndTheCamera) {
    Map * map = Load("mission eye=10,20,-500 target=1.5,2,3\n"
                     "start type=0 x=-100 y=200 angle=0x81 value=7\n"
                     "start type=0 x=5 y=6 angle=0 value=0\n"
                     "start type=1 x=300 y=-400 angle=127 value=0xffffffff\n"
                     "start type=2 x=1.25 y=-2.5\n");
    ASSERT_TRUE(map);
    const MapMission & mission = map->mission;
    EXPECT_EQ(10.0f, mission.eye.x);
    EXPECT_EQ(-500.0f, mission.eye.z);
    EXPECT_EQ(1.5f, mission.target.x);
    EXPECT_EQ(3.0f, mission.target.z);
    ASSERT_EQ(2u, mission.starts[0].Count());
    EXPECT_EQ(-100.0f, mission.starts[0][0].x);
    EXPECT_EQ(200.0f, mission.starts[0][0].y);
    EXPECT_FLOAT_EQ(-3.1415927f, mission.starts[0][0].angle);
    EXPECT_EQ(7u, mission.starts[0][0].value);
    ASSERT_EQ(1u, mission.starts[1].Count());
    EXPECT_FLOAT_EQ(3.1415927f, mission.starts[1][0].angle);
    EXPECT_EQ(0xffffffffu, mission.starts[1][0].value);
    ASSERT_EQ(1u, mission.starts[2].Count());
    EXPECT_EQ(1.25f, mission.starts[2][0].x);
    EXPECT_EQ(-2.5f, mission.starts[2][0].y);
    EXPECT_EQ(0.0f, mission.starts[2][0].angle);
}

// The third list is optional: a block may end after the second, or with one
// stray byte; any other cut fails.
TEST_F(MapBlocks, MissionReadsOnlyWholeListsAndMayEndAfterTheSecond) {
    TArray<uint8_t> bloated;
    ASSERT_TRUE(Bloat("start type=0 x=1 y=2\nstart type=1 x=3 y=4\nstart type=2 x=5 y=6\n", &bloated));
    const Bytes    block       = Chunk(bloated, MAP_CHUNK_MISSION);
    const unsigned afterSecond = 29 + 2 + 13 + 2 + 13;
    ASSERT_EQ(afterSecond + 2 + 8, block.size());
    for (unsigned cut = 0; cut <= block.size(); ++cut) {
        MapMission mission;
        const bool read   = MapMissionRead(cut, block.data(), &mission);
        const bool whole  = cut == afterSecond || cut == afterSecond + 1 || cut == block.size();
        EXPECT_EQ(whole, read) << cut;
        if (read)
            EXPECT_EQ(cut == block.size() ? 1u : 0u, mission.starts[2].Count()) << cut;
    }
    Map * map = Load("mission short=1\nstart type=0 x=1 y=2\n");
    ASSERT_TRUE(map);
    EXPECT_EQ(1u, map->mission.starts[0].Count());
    EXPECT_EQ(0u, map->mission.starts[2].Count());
}

TEST_F(MapBlocks, WithoutMissionEachTypeHasOneZeroPointAndTheDefaultCamera) {
    ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
    MathVec3 eye, target;
    MapGetStartCamera(&eye, &target);
    EXPECT_EQ(0.0f, eye.x);
    EXPECT_EQ(0.0f, eye.y);
    EXPECT_EQ(-7000.0f, eye.z);
    EXPECT_EQ(0.0f, target.x);
    EXPECT_EQ(1.0f, target.y);
    EXPECT_EQ(0.0f, target.z);
    for (unsigned type = 0; type < MAP_MISSION_START_TYPES; ++type) {
        EXPECT_EQ(1u, MapGetStartPointCount(type));
        const MapStartPoint * point = MapGetStartPoint(type, 0);
        ASSERT_TRUE(point);
        EXPECT_EQ(0.0f, point->x);
        EXPECT_EQ(0.0f, point->y);
        EXPECT_EQ(0.0f, point->angle);
        EXPECT_EQ(0u, point->value);
        EXPECT_EQ(nullptr, MapGetStartPoint(type, 1));
    }
    EXPECT_ASSERT(MapGetStartPoint(3, 0), "type < MAP_MISSION_START_TYPES");
    EXPECT_ASSERT(MapGetStartPointCount(3), "type < MAP_MISSION_START_TYPES");
    MapClose();
    EXPECT_ASSERT(MapGetStartCamera(&eye, &target), "map");
}

TEST_F(MapBlocks, ABlockThatDoesNotReadFailsTheLoad) {
    for (const char * bytes : { "2000014009", "4c49544502010000" }) {
        const std::string kind = bytes[0] == '2' ? "7" : "15";
        TArray<uint8_t>   bloated;
        ASSERT_TRUE(Bloat("chunk kind=" + kind + " bytes=" + bytes + "\n", &bloated)) << "copied as it is";
        MapProgress progress(nullptr, 0);
        MapTestLog  log;
        EXPECT_EQ(nullptr, MapDataLoad(MAP_TYPE_CLIENT, L"blocks.map", 0, bloated.Count(), bloated.Ptr(), &progress));
        EXPECT_TRUE(HasLine(log.Take(), kind == "7" ? L"corrupt chunk 'Mission Bloated Data'"
                                                    : L"corrupt chunk 'Light Bloated Data'"));
    }
}

// ---------------------------------------------------------------------------
// Lights
// ---------------------------------------------------------------------------

TEST_F(MapBlocks, EachLightRecordMakesOneGraphicsLight) {
    Map * map = Load("light pos=100,-200,-50 near=10 far=400 color=0xff8010 intensity=128\n"
                     "light pos=0,0,0 near=0 far=1 color=0x000001 intensity=0\n"
                     "light pos=1,2,3 near=0 far=1 color=0 intensity=255\n");
    ASSERT_TRUE(map && map->light);
    ASSERT_EQ(3u, map->light->records.Count());
    ASSERT_EQ(3u, map->light->lights.Count());
    const MapLight & first = map->light->records[0];
    EXPECT_EQ(0.0f, first.intensity);
    EXPECT_EQ(-30.0f, map->light->records[1].intensity);
    EXPECT_FLOAT_EQ(29.765625f, map->light->records[2].intensity);
    EXPECT_EQ((std::vector<uint8_t>{ 0xff, 0x80, 0x10 }), std::vector<uint8_t>(first.color, first.color + 3));

    GrLightState state;
    GrLightGetState(map->light->lights[1], &state);
    EXPECT_EQ((unsigned) GR_LIGHT_OMNI, state.type);
    EXPECT_FLOAT_EQ(-30.0f / 255, state.color[2]);  // the blue byte 1 times the intensity
    GrLightGetState(map->light->lights[0], &state);
    EXPECT_EQ(100.0f, state.vector.x);
    EXPECT_EQ(-200.0f, state.vector.y);
    EXPECT_EQ(-50.0f, state.vector.z);
    EXPECT_EQ(10.0f, state.nearDist);
    EXPECT_EQ(400.0f, state.farDist);

    TArray<MapLight> records;
    const Bytes      block = { 0x4c, 0x49, 0x54, 0x45, 2, 1, 0 };
    EXPECT_FALSE(MapLightsRead((unsigned) block.size(), block.data(), &records)) << "a record that does not fit";
}

// ---------------------------------------------------------------------------
// Locations
// ---------------------------------------------------------------------------

TEST_F(MapBlocks, StrippedLocationsBloatToPlainRecords) {
    Map * map = Load("location list=0 x=1.5 y=-2 angle=64 value=65535\n"
                     "location list=1 x=3 y=4 angle=0 value=0\n"
                     "location list=1 x=5 y=6 angle=255 value=1\n");
    ASSERT_TRUE(map && map->locations);
    ASSERT_EQ(1u, map->locations->lists[0].Count());
    ASSERT_EQ(2u, map->locations->lists[1].Count());
    const MapLocation & point = map->locations->lists[0][0];
    EXPECT_EQ(1.5f, point.x);
    EXPECT_EQ(-2.0f, point.y);
    EXPECT_FLOAT_EQ(1.5707964f, point.angle);
    EXPECT_FLOAT_EQ(65535.0f * 65535 / 65536, point.value);
    EXPECT_FLOAT_EQ(255 * 0.024543693f, map->locations->lists[1][1].angle);
    EXPECT_FLOAT_EQ(65535.0f / 65536, map->locations->lists[1][1].value);
}

TEST_F(MapBlocks, AnUnknownLocationsTagFailsBloatAndLoad) {
    // Header, a list of tag 2 with no points, the end.
    const std::string strippedTag2 = "chunk kind=10 bytes=f82309090000000002000000ff\n";
    std::vector<std::wstring> lines;
    TArray<uint8_t>           out;
    EXPECT_FALSE(Bloat(strippedTag2, &out, &lines));
    EXPECT_TRUE(HasLine(lines, L"corrupt chunk 'Locations Stripped Data'"));

    const Bytes bloatedTag2 = { 0xf8, 0x23, 0x09, 0x09, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0 };
    EXPECT_EQ(nullptr, MapLocationsImport((unsigned) bloatedTag2.size(), bloatedTag2.data()));
    Bytes fine = bloatedTag2;
    fine[8]    = 1;
    MapLocations * locations = MapLocationsImport((unsigned) fine.size(), fine.data());
    ASSERT_TRUE(locations);
    EXPECT_EQ(0u, locations->lists[1].Count());
    MapLocationsDestroy(locations);
    // A list whose points pass its body, or a block without its end, fails.
    Bytes overrun = fine;
    overrun[13]   = 1;
    EXPECT_EQ(nullptr, MapLocationsImport((unsigned) overrun.size(), overrun.data()));
    EXPECT_EQ(nullptr, MapLocationsImport((unsigned) fine.size() - 5, fine.data()));
}

// ---------------------------------------------------------------------------
// Collision lines
// ---------------------------------------------------------------------------

struct Exported {
    TArray<PropCollisionPoint> points;
    TArray<PropPortalPoint>    portals;
};

void Export (const Collision * collision, Exported * out) {
    CollisionGetSegments(collision, &out->points, &out->portals);
}

TEST_F(MapBlocks, CollisionLinesExportPortalsInPairs) {
    // One polyline A(portal, flag 1), B(portal, flag 2), C; then D as a polyline
    // of its own after a last point E that is a portal.
    TArray<uint8_t> bloated;
    ASSERT_TRUE(Bloat("collision points=0,0,1,10,0,2,20,0,0\ncollision points=30,5,3\ncollision points=40,6,0\n",
                      &bloated));
    const Bytes block     = Chunk(bloated, MAP_CHUNK_COLLISION);
    Collision * collision = CollisionRead((unsigned) block.size(), block.data());
    ASSERT_TRUE(collision);
    ASSERT_EQ(3u, collision->polylines.Count());
    Exported out;
    Export(collision, &out);
    ASSERT_EQ(5u, out.points.Count());
    struct {
        float    x;
        uint32_t flags;
        uint16_t portal;
    } expected[] = { { 0, 4 | 8, 0x8000 }, { 10, 4 | 16, 0x8001 }, { 20, 2, 0 }, { 30, 2 | 4 | 8 | 16, 0x8002 },
                     { 40, 2, 0 } };
    for (unsigned i = 0; i < 5; ++i) {
        EXPECT_EQ(expected[i].x, out.points[i].x) << i;
        EXPECT_EQ(expected[i].flags, out.points[i].flags) << i;
        EXPECT_EQ(expected[i].portal, out.points[i].portal) << i;
        EXPECT_EQ(0.0f, out.points[i].z);
        EXPECT_EQ(0u, out.points[i].layer);
        EXPECT_EQ(0u, out.points[i].portalLayer);
    }
    // A, B (after A), B, C (after B), then E and D, the next polyline's first.
    const float portalXs[] = { 0, 10, 10, 20, 30, 40 };
    ASSERT_EQ(arrsize(portalXs), out.portals.Count());
    for (unsigned i = 0; i < arrsize(portalXs); ++i)
        EXPECT_EQ(portalXs[i], out.portals[i].x) << i;
    CollisionDestroy(collision);
    Exported none;
    Export(nullptr, &none);
    EXPECT_EQ(0u, none.points.Count());
}

TEST_F(MapBlocks, CollisionReadsOnlyWhatTheHeaderAllows) {
    TArray<uint8_t> bloated;
    ASSERT_TRUE(Bloat("collision points=0,0,0,10,0,0\ncollision points=5,5,0\n", &bloated));
    const Bytes block = Chunk(bloated, MAP_CHUNK_COLLISION);
    for (unsigned cut = 0; cut < block.size(); ++cut)
        EXPECT_EQ(nullptr, CollisionRead(cut, block.data())) << cut;
    Bytes tooFew = block;
    tooFew[7]    = 2;  // the header's total: the second polyline's point is one too many
    EXPECT_EQ(nullptr, CollisionRead((unsigned) tooFew.size(), tooFew.data()));

    std::vector<std::wstring> lines;
    EXPECT_FALSE(Bloat("collision points=0,0,0,10,0,0\ncollisiontotal total=1\n", &bloated, &lines));
    EXPECT_TRUE(HasLine(lines, L"corrupt chunk 'Collision Stripped Data'"));
}

TEST_F(MapBlocks, ALoadedMapKeepsAnEmptyCollisionRecord) {
    for (const char * text : { "", "collision points=0,0,1,10,0,0\n" }) {
        Map * map = Load(text);
        ASSERT_TRUE(map) << text;
        ASSERT_TRUE(map->collision);
        EXPECT_EQ(0u, map->collision->polylines.Count());
        EXPECT_EQ(0u, map->collision->points.Count());
        MapDataDestroy(map);
        m_map = nullptr;
    }
}

}  // namespace
