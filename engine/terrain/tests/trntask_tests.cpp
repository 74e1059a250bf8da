#include "engine/gr/grbuild.h"
#include "engine/terrain/tests/trnframetest.h"

#include <utility>

namespace {

using TaskSteps = std::vector<std::pair<uint32_t, unsigned>>;

unsigned CountFlag (TerrainRecord * terrain, uint32_t flag) {
    unsigned n = 0;
    for (uint32_t y = 0; y < terrain->chunkDims.y; ++y)
        for (uint32_t x = 0; x < terrain->chunkDims.x; ++x)
            if (const TrnChunk * c = TrnChunkGet(&terrain->chunkMgr, { x, y }))
                n += c->FlagTest(flag);
    return n;
}

}  // namespace

TEST(TrnTaskQueues, TheLowestHeadKeyRunsTiesGoToTheLowerType) {
    struct Case {
        uint32_t keys[TASKS];  // head key per queue, 0xFFFFFFFF for an empty queue
        unsigned type;
        uint32_t key;
    };
    const Case cases[] = {
        { { 4, 4, 4, 4, 4 }, TASK_BUILD, 4 },
        { { 0xFFFFFFFF, 7, 0xFFFFFFFF, 7, 0xFFFFFFFF }, TASK_PREDECIMATE, 7 },
        { { 5, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 2 }, TASK_TEXTURE, 2 },
        { { 0xFFFFFFFF, 0xFFFFFFFF, 3, 1, 1 }, TASK_LIGHT, 1 },
    };
    for (const Case & c : cases) {
        TrnTaskMgr mgr;
        TrnTaskMgrInit(&mgr);
        for (unsigned type = 0; type < TASKS; ++type) {
            if (c.keys[type] == 0xFFFFFFFF)
                continue;
            if (type == TASK_DECIMATE)
                TrnTaskAddDecimate(&mgr, type, c.keys[type]);
            else
                TrnTaskAdd(&mgr, type, c.keys[type], { type, 0 });
        }
        EXPECT_EQ(TrnTaskGetActiveKey(&mgr), c.key) << c.type;
        EXPECT_EQ(mgr.m_activeTask, c.type);
        TrnTaskMgrFree(&mgr);
    }
}

TEST(TrnTaskQueues, FinishingAKeyMovesUpTheTypesThenToTheNextKey) {
    TrnTaskMgr mgr;
    TrnTaskMgrInit(&mgr);
    TrnTaskAdd(&mgr, TASK_BUILD, 1, { 0, 0 });
    TrnTaskAdd(&mgr, TASK_BUILD, 2, { 1, 0 });
    TrnTaskAdd(&mgr, TASK_TEXTURE, 1, { 0, 0 });
    TrnTaskAdd(&mgr, TASK_TEXTURE, 1, { 1, 0 });
    EXPECT_EQ(TrnTaskGetActiveKey(&mgr), 1u);
    TrnTaskFinish(&mgr, TASK_BUILD);
    EXPECT_EQ(mgr.m_activeTask, (uint32_t) TASK_TEXTURE) << "the build of key 2 waits";
    TrnTaskRemoveForChunk(&mgr, TASK_TEXTURE, { 0, 0 });
    EXPECT_EQ(mgr.m_activeTask, (uint32_t) TASK_TEXTURE);
    TrnTaskFinish(&mgr, TASK_TEXTURE);
    EXPECT_EQ(mgr.m_activeKey, 2u);
    EXPECT_EQ(mgr.m_activeTask, (uint32_t) TASK_BUILD);
    TrnTaskFinish(&mgr, TASK_BUILD);
    EXPECT_EQ(mgr.m_taskCount, 0u);
    EXPECT_EQ(mgr.m_activeKey, 0u);
    EXPECT_EQ(mgr.m_activeTask, (uint32_t) TASK_NONE);
    TrnTaskMgrFree(&mgr);
}

TEST(TrnTaskQueues, WrongTypesAssert) {
    TrnTaskMgr mgr;
    TrnTaskMgrInit(&mgr);
    EXPECT_ASSERT(TrnTaskAdd(&mgr, TASK_DECIMATE, 1, { 0, 0 }), "No valid case for switch variable 'taskType'");
    EXPECT_ASSERT(TrnTaskAdd(&mgr, TASKS, 1, { 0, 0 }), "No valid case for switch variable 'taskType'");
    EXPECT_ASSERT(TrnTaskAddDecimate(&mgr, TASK_BUILD, 1), "taskType == TASK_DECIMATE");
    TrnTaskMgrFree(&mgr);
}

TEST_F(TrnFrameTest, ANewLowDetailChunkCostsAThousandAndNinety) {
    TerrainRecord * terrain = Viewed(4, 0, 0);
    ASSERT_EQ(terrain->taskMgr.m_queue[TASK_BUILD].count, 16u);
    TrnRunTasks(terrain, 3);
    // 2 x (120 + 970) = 2180, the third's 120 fits, its 970 does not.
    EXPECT_EQ(CountFlag(terrain, CHUNK_FLAG_REBUILT), 2u);
    EXPECT_EQ(CountFlag(terrain, CHUNK_FLAG_BUILDING), 1u);
    EXPECT_EQ(CountFlag(terrain, CHUNK_FLAG_BUILT), 3u);
    EXPECT_EQ(terrain->taskMgr.m_queue[TASK_BUILD].count, 14u);
    EXPECT_TRUE(At(terrain, 2, 0)->FlagTest(CHUNK_FLAG_BUILDING)) << "row by row, west to east";
    TrnRunTasks(terrain, 1);
    EXPECT_EQ(CountFlag(terrain, CHUNK_FLAG_REBUILT), 3u) << "finished in the next frame";
}

TEST_F(TrnFrameTest, BoostsDecayAndTheBudgetRules) {
    TerrainRecord * terrain = Terrain(4);
    terrain->update.flags   = 0;  // no rescan waits, so the loop gets as far as the decay
    const struct {
        uint32_t boost, after;
    } decay[] = { { 5000, 3 }, { 10, 9 }, { 4, 3 }, { 3, 3 } };
    for (const auto & d : decay) {
        terrain->update.boost = d.boost;
        TrnRunTasks(terrain, 0);
        EXPECT_EQ(terrain->update.boost, d.after) << d.boost;
    }
    // One jump, a frame without work, then still a frame of 5,000,000 units.
    TrnUpdate(terrain, TrnChunkEye(terrain, 1, 1), {}, 0);
    EXPECT_EQ(terrain->update.boost, 5000u);
    TrnUpdate(terrain, TrnChunkEye(terrain, 1, 1), {}, 0);
    EXPECT_EQ(terrain->update.boost, 5000u) << "the idle frame keeps the larger boost";
    TrnUpdate(terrain, TrnChunkEye(terrain, 1, 1), {}, 1);
    EXPECT_EQ(terrain->taskMgr.m_taskCount, 0u);
    EXPECT_EQ(terrain->update.boost, 3u);
    EXPECT_EQ(CountFlag(terrain, CHUNK_FLAG_BUILT), 16u);
}

TEST_F(TrnFrameTest, BudgetTwoRunsEverythingInOneFrame) {
    TerrainRecord * terrain = Viewed(4, 0, 0);
    terrain->update.boost   = 3;
    terrain->update.flags &= ~TRN_UPDATE_IDLE;
    TrnUpdate(terrain, TrnChunkEye(terrain, 0, 0), {}, 1);
    EXPECT_GT(terrain->taskMgr.m_taskCount, 0u) << "3000 units do not";
    TrnSetBudget(terrain, 2);
    TrnUpdate(terrain, TrnChunkEye(terrain, 0, 0), {}, 1);
    EXPECT_EQ(terrain->taskMgr.m_taskCount, 0u);
    EXPECT_EQ(terrain->update.generation, 0u) << "keys restart when the queues empty";
    EXPECT_EQ(CountFlag(terrain, CHUNK_FLAG_AWAITING_INSTALL), 0u);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            EXPECT_TRUE(At(terrain, x, y)->model) << x << "," << y;
    EXPECT_ASSERT(TrnSetBudget(terrain, MAP_TERRAIN_BUDGETS), "budget < MAP_TERRAIN_BUDGETS");
}

TEST_F(TrnFrameTest, AGenerationRunsTypeByTypeAndShowsAtOnce) {
    TerrainRecord * terrain = Terrain(3);
    terrain->update.visible = { 0, 0, 3, 3 };
    TrnRequestRect(terrain, { 0, 0, 2, 1 }, 0);
    TrnRequestRect(terrain, { 0, 1, 2, 2 }, 0);
    TrnTaskMgr & mgr = terrain->taskMgr;
    // Each frame records the key and type about to run.
    TaskSteps steps;
    for (unsigned f = 0; f < 500 && mgr.m_taskCount; ++f) {
        TrnTaskGetActiveKey(&mgr);
        steps.push_back({ mgr.m_activeKey, mgr.m_activeTask });
        TrnRunTasks(terrain, 1);
        EXPECT_EQ(!!At(terrain, 0, 0)->model, !!At(terrain, 1, 0)->model) << "one frame shows both";
        if (At(terrain, 0, 1)->FlagTest(CHUNK_FLAG_BUILT))
            EXPECT_TRUE(At(terrain, 0, 0)->model) << "the later key ran before the first showed";
    }
    EXPECT_EQ(mgr.m_taskCount, 0u);
    ASSERT_FALSE(steps.empty());
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_LE(steps[i - 1], steps[i]) << "frame " << i;
    EXPECT_EQ(steps.front().second, (unsigned) TASK_BUILD);
    EXPECT_EQ(steps.back().first, steps.front().first + 1);
    EXPECT_TRUE(At(terrain, 1, 1)->model);
}

TEST_F(TrnFrameTest, AModelIsRemadeOnlyWhenGeosetAndMaterialAgree) {
    TerrainRecord * terrain = Terrain(1);
    TrnChunk *      chunk   = TrnChunkGetOrCreate(&terrain->chunkMgr, { 0, 0 });
    const float     corner[3] = { 0, 0, 0 };
    auto pending = [&](bool geoset, bool hires) {
        chunk->flags = hires ? chunk->flags | CHUNK_FLAG_HIRES : chunk->flags & ~CHUNK_FLAG_HIRES;
        if (geoset) {
            HGrGeoset g = GrGeosetCreate(1, GR_FVF_POSITION, corner, 0, nullptr, 0);
            TrnChunkSetGeoset(chunk, g);
            HandleClose(g);
        } else {
            HGrMaterial m = GrMaterialCreateSolidDefault(0xff808080);
            TrnChunkSetMaterial(chunk, m);
            HandleClose(m);
        }
    };
    pending(true, true);
    pending(false, false);
    TrnChunkInstall(chunk, terrain);
    EXPECT_FALSE(chunk->model) << "high-detail vertices, low-detail material";
    EXPECT_TRUE(chunk->pendingGeoset && chunk->pendingMaterial) << "both kept for later";
    pending(false, true);
    TrnChunkInstall(chunk, terrain);
    ASSERT_TRUE(chunk->model);
    EXPECT_TRUE(chunk->FlagTest(CHUNK_FLAG_MODEL_HIRES));
    EXPECT_FALSE(chunk->pendingGeoset || chunk->pendingMaterial);
    // A matching geoset swaps into the model; a mismatched one waits.
    const HGrModel model = chunk->model;
    pending(true, true);
    TrnChunkInstall(chunk, terrain);
    EXPECT_EQ(chunk->model, model);
    EXPECT_FALSE(chunk->pendingGeoset);
    pending(true, false);
    TrnChunkInstall(chunk, terrain);
    EXPECT_EQ(chunk->model, model);
    EXPECT_TRUE(chunk->pendingGeoset);
}

TEST_F(TrnFrameTest, ReleasingDuringADecimateEndsItFirst) {
    TerrainRecord * terrain = Viewed(3, 0, 0);
    TrnTaskMgr &    mgr     = terrain->taskMgr;
    for (unsigned f = 0; f < 200 && mgr.m_activeTask != TASK_DECIMATE; ++f)
        TrnRunTasks(terrain, 1);
    ASSERT_EQ(mgr.m_activeTask, (uint32_t) TASK_DECIMATE);
    ASSERT_FALSE(terrain->update.triangulation.Count() == 0);
    TrnReleaseChunks(terrain, { 2, 0, 3, 3 });
    EXPECT_EQ(mgr.m_queue[TASK_DECIMATE].count, 0u);
    EXPECT_EQ(terrain->update.triangulation.Count() + terrain->update.modeling.Count(), 0u);
    EXPECT_TRUE(At(terrain, 0, 0)->newIndices.indexCount) << "modeled before the release";
    EXPECT_FALSE(At(terrain, 2, 1));
    TrnFlushTasks(terrain);
    EXPECT_EQ(TrnTJunctions(terrain), 0u);
}

TEST_F(TrnFrameTest, ReleasingAHalfBuiltChunkFinishesItsBuildUnbuilt) {
    TerrainRecord * terrain = Viewed(2, 0, 0);
    TrnTaskMgr &    mgr     = terrain->taskMgr;
    TrnRunTasks(terrain, 1);  // 120 of the first build, its 970 waits
    ASSERT_TRUE(At(terrain, 0, 0)->FlagTest(CHUNK_FLAG_BUILDING));
    const unsigned tasks = mgr.m_taskCount;
    TrnReleaseChunks(terrain, { 0, 0, 1, 1 });
    EXPECT_FALSE(At(terrain, 0, 0));
    EXPECT_EQ(mgr.m_taskCount, tasks - 3) << "its build, predecimate and texture";
    EXPECT_EQ(mgr.m_queue[TASK_BUILD].count, 3u);
    EXPECT_EQ(static_cast<ITerrain::BuildTask *>(TrnTaskHead(&mgr, TASK_BUILD))->phase, 0u);
    EXPECT_EQ(terrain->update.awaitingInstall.Count(), 0u);
    TrnFlushTasks(terrain);
    EXPECT_TRUE(At(terrain, 1, 1)->model);
    EXPECT_FALSE(At(terrain, 0, 0));
}

TEST_F(TrnFrameTest, FlushChunkRunsOnlyForAChunkWithoutTriangles) {
    TerrainRecord * terrain = Viewed(2, 0, 0);
    TrnChunk *      chunk   = At(terrain, 1, 1);
    terrain->update.boost   = 3;
    TrnSetActive(terrain, 0);
    TrnFlushChunk(terrain, chunk, 3);
    EXPECT_FALSE(chunk->FlagTest(CHUNK_FLAG_FRESH)) << "triangulated";
    EXPECT_TRUE(TrnSetActive(terrain, 0) & TRN_UPDATE_PAUSED) << "still paused";
    TrnSetActive(terrain, 1);
    TrnFlushTasks(terrain);
    TrnRefreshRect(terrain, { 0, 0, 2, 2 }, TRN_REFRESH_RELIGHT);
    const unsigned queued = terrain->taskMgr.m_taskCount;
    ASSERT_GT(queued, 0u);
    TrnFlushChunk(terrain, chunk, 3);
    EXPECT_EQ(terrain->taskMgr.m_taskCount, queued) << "already triangulated";
    terrain->update.boost = 5000;
    TrnFlushChunk(terrain, chunk, 3);
    EXPECT_EQ(terrain->taskMgr.m_taskCount, 0u);
}
