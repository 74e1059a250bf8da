#include "client/const/tests/ruletest.h"
#include "client/const/constmission.h"

namespace {

using ConstMissionTest      = RuleTest;
using ConstMissionDeathTest = RuleTest;

TEST_F(ConstMissionTest, WorldsAsTabled) {
    const ConstWorldData & world1 = ConstWorldGetData(1);
    const uint32_t expected[] = { 1, 4, 8, 1, 2, 512, 1, 2, 286, 190, 1536, 1440 };
    const uint32_t actual[]   = { world1.kind,        world1.chunkCX,     world1.chunkCY, world1.parchmentCX,
                                  world1.parchmentCY, world1.tileSize,    world1.satelliteCX, world1.satelliteCY,
                                  world1.x,           world1.y,           world1.width,   world1.height };
    for (unsigned i = 0; i < 12; ++i)
        EXPECT_EQ(actual[i], expected[i]) << i;
    EXPECT_EQ(ConstWorldGetData(6).chunkCY, 16u);
    EXPECT_EQ(ConstWorldGetData(8).x, 416u);
}

TEST_F(ConstMissionTest, TileAtRowMajorOffset) {
    // Every cell of every grid is a distinct file, at y × width + x.
    for (unsigned world = 0; world < 7; ++world) {
        const ConstWorldData & data = ConstWorldGetData(world);
        const ConstFileRef * first = ConstWorldMapGetChunkFile(world, { 0, 0 });
        ASSERT_NE(first, nullptr);
        ConstWorldChunk last = { data.chunkCX - 1, data.chunkCY - 1 };
        EXPECT_EQ(ConstWorldMapGetChunkFile(world, last), first + data.chunkCX * data.chunkCY - 1) << world;
        EXPECT_EQ(ConstWorldMapGetChunkFile(world, { 1, 1 }), first + data.chunkCX + 1) << world;
        const ConstFileRef * parchment = ConstWorldMapGetParchmentFile(world, { 0, 1 });
        EXPECT_EQ(parchment, ConstWorldMapGetParchmentFile(world, { 0, 0 }) + data.parchmentCX) << world;
        const ConstFileRef * satellite = ConstWorldMapGetSatelliteFile(world, { data.satelliteCX - 1, 1 });
        EXPECT_EQ(satellite, ConstWorldMapGetSatelliteFile(world, { 0, 0 }) + 2 * data.satelliteCX - 1) << world;
        EXPECT_NE(first->fileId, 0u);
        EXPECT_EQ(first->zero, 0u);
    }
    for (unsigned world : { 7u, 8u }) {
        EXPECT_EQ(ConstWorldMapGetChunkFile(world, { 0, 0 }), nullptr);
        EXPECT_EQ(ConstWorldMapGetParchmentFile(world, { 0, 0 }), nullptr);
        EXPECT_EQ(ConstWorldMapGetSatelliteFile(world, { 0, 0 }), nullptr);
    }
}

TEST_F(ConstMissionTest, ChaptersAndWorldMissions) {
    const ConstMissionChapterData & chapter0 = ConstMissionGetChapterData(0);
    EXPECT_EQ(chapter0.missions[0], 248u);
    EXPECT_EQ(chapter0.missions[1], 315u);
    EXPECT_EQ(chapter0.missions[2], 280u);
    ASSERT_EQ(chapter0.worldCount, 2u);
    EXPECT_EQ(chapter0.worlds[0], 3u);
    EXPECT_EQ(chapter0.worlds[1], 0u);
    for (unsigned chapter : { 4u, 5u }) {
        const ConstMissionChapterData & data = ConstMissionGetChapterData(chapter);
        for (uint32_t mission : data.missions)
            EXPECT_EQ(mission, MISSION_NONE);
        ASSERT_EQ(data.worldCount, 3u);
        EXPECT_EQ(data.worlds[0], 0u);
        EXPECT_EQ(data.worlds[1], 2u);
        EXPECT_EQ(data.worlds[2], 4u);
    }
    EXPECT_EQ(ConstMissionGetChapterData(2).worldCount, 1u);

    const unsigned counts[] = { 362, 15, 168, 183, 123, 24 };
    for (unsigned world = 0; world < 6; ++world) {
        unsigned count = 0;
        const uint32_t * ids = ConstMissionGetWorldMissions(world, &count);
        EXPECT_EQ(count, counts[world]);
        for (unsigned i = 0; i < count; ++i)
            EXPECT_LT(ids[i], MISSIONS);
    }

    const unsigned names[]  = { 41844, 41845, 41846, 41847, 57896, 72577 };
    const unsigned second[] = { 2153, 2155, 40924, 40926, 57897, 72578 };
    const unsigned third[]  = { 2154, 40923, 40925, 40927, 57898, 72579 };
    for (unsigned chapter = 0; chapter < CHAPTERS; ++chapter) {
        EXPECT_EQ(ConstChapterGetNameTextId(chapter), names[chapter]);
        EXPECT_EQ(ConstChapterGetSecondTextId(chapter), second[chapter]);
        EXPECT_EQ(ConstChapterGetThirdTextId(chapter), third[chapter]);
    }
    // The chapters' missions are maps of that chapter.
    EXPECT_EQ(ConstMissionGetClientData(449).chapter, 3u);
    EXPECT_EQ(ConstMissionGetClientData(876).parentMission, MISSION_NONE);
}

TEST_F(ConstMissionDeathTest, BoundsAreTheCallersContract) {
    EXPECT_ASSERT(ConstMissionGetClientData(MISSIONS), "index < arrsize(s_missionClientData)");
    EXPECT_ASSERT(ConstMissionGetChapterData(6), "index < arrsize(s_missionChapterData)");
    unsigned count;
    EXPECT_ASSERT(ConstMissionGetWorldMissions(6, &count), "index < arrsize(s_worldMissions)");
    EXPECT_ASSERT(ConstChapterGetNameTextId(6), "chapter < CHAPTERS");
    EXPECT_ASSERT(ConstWorldGetData(9), "index < arrsize(s_worldData)");
    EXPECT_ASSERT(ConstWorldMapGetChunkFile(9, { 0, 0 }), "world < WORLDS");
    EXPECT_ASSERT(ConstWorldMapGetChunkFile(1, { 4, 0 }), "chunk.x < worldData.chunkCX");
    EXPECT_ASSERT(ConstWorldMapGetParchmentFile(1, { 0, 2 }), "chunk.y < worldData.parchmentCY");
    EXPECT_ASSERT(ConstWorldMapGetSatelliteFile(7, { 2, 0 }), "chunk.x < worldData.satelliteCX");
}

} // namespace
