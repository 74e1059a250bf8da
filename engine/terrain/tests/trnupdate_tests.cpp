#include "engine/terrain/tests/trnframetest.h"
#include "testing/alloccount.h"

#include <memory>

namespace {

unsigned Width (const MapGridRect & r) { return r.x1 - r.x0; }
unsigned Height (const MapGridRect & r) { return r.y1 - r.y0; }

std::vector<TrnCoord> QueuedBuilds (TerrainRecord * terrain) {
    std::vector<TrnCoord> coords;
    const TList<ITerrain::Task> & list = terrain->taskMgr.m_queue[TASK_BUILD].list;
    for (const ITerrain::Task * t = list.Head(); t; t = list.Next(t))
        coords.push_back(static_cast<const ITerrain::BuildTask *>(t)->chunk);
    return coords;
}

}  // namespace

TEST_F(TrnFrameTest, TheFirstUpdateRequestsTheWholeRangeWithAJumpBoost) {
    TerrainRecord *        terrain = Viewed(32, 16, 16);
    const TrnUpdateState & st      = terrain->update;
    EXPECT_EQ(st.boost, 5000u);
    EXPECT_TRUE(st.flags & TRN_UPDATE_RESCAN);
    EXPECT_EQ(st.eyeChunkX, 16);
    EXPECT_EQ(st.eyeCellY, 33);
    EXPECT_EQ(terrain->taskMgr.m_queue[TASK_BUILD].count, 17u * 17u);
    EXPECT_EQ(terrain->taskMgr.m_queue[TASK_DECIMATE].count, 1u);
}

TEST_F(TrnFrameTest, EyeCellsBumpTheGenerationChunksMoveTheRect) {
    TerrainRecord *   terrain = Viewed(32, 16, 16);
    TrnUpdateState &  st      = terrain->update;
    const MapGridRect rect    = st.visible;
    const uint32_t    gen     = st.generation;
    st.flags &= ~TRN_UPDATE_RESCAN;
    TrnUpdate(terrain, TrnChunkEye(terrain, 16.2f, 16.1f), {}, 0);  // same 1536-unit cell
    EXPECT_EQ(st.generation, gen);
    EXPECT_FALSE(st.flags & TRN_UPDATE_RESCAN);
    TrnUpdate(terrain, TrnChunkEye(terrain, 15.8f, 16.1f), {}, 0);  // next cell, same chunk
    EXPECT_EQ(st.generation, gen + 1);
    EXPECT_TRUE(st.flags & TRN_UPDATE_RESCAN);
    EXPECT_EQ(st.visible.x0, rect.x0);
    EXPECT_EQ(st.visible.x1, rect.x1);
    EXPECT_EQ(terrain->taskMgr.m_queue[TASK_BUILD].count, 17u * 17u) << "nothing new requested";
}

TEST_F(TrnFrameTest, TheRangeFollowsRangeAndScale) {
    const struct {
        unsigned scale, side;
    } cases[] = { { 1, 17 }, { 2, 25 }, { 0, 17 }, { 5, 25 } };
    for (const auto & c : cases) {
        TrnSetRangeScale(c.scale);
        TerrainRecord * terrain = Viewed(32, 16, 16);
        EXPECT_EQ(Width(terrain->update.visible), c.side) << c.scale;
        EXPECT_EQ(Height(terrain->update.visible), c.side) << c.scale;
        EXPECT_EQ(TrnChunkObjects(terrain), c.side * c.side);
    }
}

TEST_F(TrnFrameTest, AnEyeOffTheTerrainClampsTheRect) {
    const struct {
        float       x, y;
        MapGridRect rect;
    } cases[] = {
        { -3, 2, { 0, 0, 6, 11 } },      // west
        { 2, -5, { 0, 0, 11, 4 } },      // north
        { -20, 2, { 0, 0, 0, 0 } },      // far west: empty
        { 40, 40, { 0, 0, 0, 0 } },      // far south-east
        { 30, 30, { 22, 22, 32, 32 } },  // south-east corner
    };
    for (const auto & c : cases) {
        TerrainRecord * terrain = Terrain(32);
        terrain->update.flags |= TRN_UPDATE_NEAR_PENDING;
        TrnUpdate(terrain, TrnChunkEye(terrain, c.x, c.y), {}, 0);
        const MapGridRect & v = terrain->update.visible;
        EXPECT_FALSE(terrain->update.flags & TRN_UPDATE_NEAR_PENDING);
        EXPECT_TRUE(v.x0 == c.rect.x0 && v.y0 == c.rect.y0 && v.x1 == c.rect.x1 && v.y1 == c.rect.y1)
            << c.x << "," << c.y << ": " << v.x0 << " " << v.y0 << " " << v.x1 << " " << v.y1;
        EXPECT_EQ(TrnChunkObjects(terrain), Width(c.rect) * Height(c.rect));
    }
}

TEST_F(TrnFrameTest, AMoveReleasesOldStripsAndRequestsNewOnesInOrder) {
    TerrainRecord * terrain = Viewed(32, 16, 16);
    TrnTaskFreeAll(&terrain->taskMgr);
    TrnUpdate(terrain, TrnChunkEye(terrain, 17, 17), {}, 0);
    const MapGridRect & v = terrain->update.visible;
    EXPECT_TRUE(v.x0 == 9 && v.y0 == 9 && v.x1 == 26 && v.y1 == 26);
    for (uint32_t i = 8; i < 25; ++i) {
        EXPECT_FALSE(At(terrain, 8, i)) << "west column " << i;
        EXPECT_FALSE(At(terrain, i, 8)) << "north row " << i;
    }
    // East column over the new rect's height, then the south row within the shared columns.
    std::vector<TrnCoord> expected;
    for (uint32_t y = 9; y < 26; ++y)
        expected.push_back({ 25, y });
    for (uint32_t x = 9; x < 25; ++x)
        expected.push_back({ x, 25 });
    const std::vector<TrnCoord> queued = QueuedBuilds(terrain);
    ASSERT_EQ(queued.size(), expected.size());
    for (size_t i = 0; i < queued.size(); ++i)
        EXPECT_TRUE(queued[i].x == expected[i].x && queued[i].y == expected[i].y) << i;
    EXPECT_EQ(TrnChunkObjects(terrain), 17u * 17u) << "released objects are reused";
}

TEST_F(TrnFrameTest, DrawingTakesVisibleBuiltChunksRowByRow) {
    TerrainRecord * terrain = Viewed(3, 1, 1);
    TrnFlushTasks(terrain);
    MapVisSetAllVisible();
    for (unsigned y = 0; y < TRN_VIS_WINDOW; ++y)
        for (unsigned x = 0; x < TRN_VIS_WINDOW; ++x)
            SetVisible(0, x, y, false);
    // Window bit (x - 1 + 12, y - 1 + 12) for chunk (x, y).
    SetVisible(0, 11, 11, true);  // chunk (0, 0)
    SetVisible(0, 13, 12, true);  // chunk (2, 1)
    SetVisible(0, 12, 13, true);  // chunk (1, 2), released below
    TArray<HGrModel> models;
    TrnDraw(terrain, TRN_PASS_MAIN, &models);
    ASSERT_EQ(models.Count(), 3u);
    EXPECT_EQ(models[0], At(terrain, 0, 0)->model);
    EXPECT_EQ(models[1], At(terrain, 2, 1)->model);
    EXPECT_EQ(models[2], At(terrain, 1, 2)->model);
    EXPECT_GE(models.Alloc(), 2u * 9) << "grown for every chunk at once";

    TrnReleaseChunks(terrain, { 1, 2, 2, 3 });
    TrnToggleDebug(terrain);
    models.SetCount(0);
    TrnDraw(terrain, TRN_PASS_MAIN, &models);
    ASSERT_EQ(models.Count(), 4u);
    EXPECT_EQ(models[0], At(terrain, 0, 0)->model);
    EXPECT_EQ(models[1], At(terrain, 0, 0)->debugModel);
    EXPECT_EQ(models[3], At(terrain, 2, 1)->debugModel);

    models.SetCount(0);
    TrnDraw(terrain, TRN_PASS_REFLECTION, &models);
    EXPECT_EQ(models.Count(), 16u) << "the reflection's own bits: all set";
    TrnToggleDebug(terrain);
    EXPECT_ASSERT(TrnDraw(terrain, 0, nullptr), "models");
}

TEST_F(TrnFrameTest, UnchangedPrefsDoNothingChangedOnesRetexture) {
    TerrainRecord * terrain = Viewed(2, 0, 0);
    TrnFlushTasks(terrain);
    const uint32_t generation = terrain->update.generation;
    TrnApplyPrefs(terrain);
    EXPECT_EQ(terrain->update.generation, generation);
    EXPECT_EQ(terrain->taskMgr.m_taskCount, 0u);
    // Paused, so that the flush leaves the queued work to be seen.
    TrnSetActive(terrain, 0);
    TrnPrefSet(MAP_PREF_TERRAIN_QUALITY, 0);
    TrnApplyPrefs(terrain);
    EXPECT_EQ(terrain->texturing.texQuality, 0u);
    EXPECT_EQ(terrain->update.generation, generation + 1);
    EXPECT_TRUE(terrain->update.flags & TRN_UPDATE_RESCAN);
    EXPECT_EQ(terrain->taskMgr.m_queue[TASK_BUILD].count, 4u);
    EXPECT_EQ(terrain->taskMgr.m_queue[TASK_TEXTURE].count, 4u);
    TrnSetActive(terrain, 1);
    TrnFlushTasks(terrain);
    EXPECT_EQ(terrain->taskMgr.m_taskCount, 0u);
    EXPECT_TRUE(At(terrain, 1, 1)->model);
}

TEST(TrnPrefs, OnlyTheTwoPrefsAreKept) {
    TrnPrefSet(MAP_PREF_REFLECTIONS, 3);
    TrnPrefSet(MAP_PREF_HIGH_DETAIL, 1);
    TrnPrefSet(0, 4);
    EXPECT_EQ(TrnPrefGet(MAP_PREF_REFLECTIONS), 3u);
    EXPECT_EQ(TrnPrefGet(MAP_PREF_TERRAIN_QUALITY), 2u);
    TrnPrefSet(MAP_PREF_REFLECTIONS, 1);
    EXPECT_ASSERT(TrnPrefGet(3), "No valid case for switch variable '\"Invalid pref\"'");
    EXPECT_ASSERT(TrnPrefSet(MAP_PREF_TERRAIN_QUALITY, 5), "s_prefs.texQuality < MAP_PREF_TEX_QUALITY_TERM");
    EXPECT_ASSERT(TrnPrefSet(MAP_PREF_REFLECTIONS, 4), "s_prefs.reflections < MAP_PREF_REFLECTIONS_TERM");
}

TEST_F(TrnFrameTest, AFlightInstallsEveryVisibleChunkWithoutTJunctions) {
    TrnPrefSet(MAP_PREF_TERRAIN_QUALITY, 2);  // high-detail chunks near the eye
    TerrainRecord * terrain = Terrain(32);
    MapVisSetAllVisible();
    const unsigned   frames = 240;
    TArray<HGrModel> models;
    for (unsigned f = 0; f <= frames; ++f) {
        TrnUpdate(terrain, TrnFlightEye(terrain, f, frames), {}, 1);
        models.SetCount(0);
        TrnDraw(terrain, TRN_PASS_MAIN, &models);
        ASSERT_LE(TrnChunkObjects(terrain), 625u) << "frame " << f;
        ASSERT_EQ(TrnTJunctions(terrain), 0u) << "frame " << f;
    }
    // Hovering: the queues drain, then frames allocate nothing.
    for (unsigned f = 0; f < 400 && terrain->taskMgr.m_taskCount; ++f)
        TrnUpdate(terrain, TrnFlightEye(terrain, frames, frames), {}, 1);
    ASSERT_EQ(terrain->taskMgr.m_taskCount, 0u);
    const MapGridRect & v = terrain->update.visible;
    for (uint32_t y = v.y0; y < v.y1; ++y)
        for (uint32_t x = v.x0; x < v.x1; ++x)
            EXPECT_TRUE(At(terrain, x, y) && At(terrain, x, y)->model) << x << "," << y;
    EXPECT_EQ(TrnTJunctions(terrain), 0u);
    const TrnUpdateState & st = terrain->update;
    EXPECT_TRUE(At(terrain, st.eyeChunkX, st.eyeChunkY)->FlagTest(CHUNK_FLAG_MODEL_HIRES)) << "the eye's chunk is near";
    const uint64_t before = AllocCount();
    std::unique_ptr<int> probe(new int(1));
    ASSERT_GT(AllocCount(), before) << "the counter sees new";
    const uint64_t steady = AllocCount();
    for (unsigned f = 0; f < 30; ++f) {
        TrnUpdate(terrain, TrnFlightEye(terrain, frames, frames), {}, 1);
        models.SetCount(0);
        TrnDraw(terrain, TRN_PASS_MAIN, &models);
    }
    EXPECT_EQ(AllocCount(), steady) << "steady frames";
}
