#include "client/ui/game/map/tests/gmmaparchive.h"
#include "client/const/constmission.h"
#include "client/ui/game/map/gmmapview_local.h"
#include "client/present/av.h"
#include "client/present/avfootprint.h"

#include <cmath>
#include <limits>

namespace {

// World 2 (16 x 12 chunks, a frontier): pictures for chunks (0, 0) and (1, 0).
constexpr unsigned VIEW_WORLD = 2;

uint32_t ViewChunkFile (unsigned x, unsigned y) {
    return ConstWorldMapGetChunkFile(VIEW_WORLD, { x, y })->fileId;
}

using ViewGroups = std::vector<std::vector<std::pair<HGrModel, uint32_t>>>;

uint32_t ViewColor (HGrModel model) {
    return GrModelFromHandle(model)->m_submodel[0].color;
}

HArchive ViewOpenArchive () {
    return GmMapTestOpenArchive("gmmapview", { { ViewChunkFile(0, 0), GmMapTestPictureText("dxt1", 64, 64, 3) },
                                               { ViewChunkFile(1, 0), GmMapTestPictureText("dxt1", 64, 64, 4) } });
}

class GmMapViewTest : public GmMapArchiveTest<ViewOpenArchive> {
protected:
    void SetUp () override {
        GmMapArchiveTest::SetUp();
        ASSERT_TRUE(Receive({ 138, 256, 192, 0 }));
        AvFootprintGridDestroy();
    }
    void TearDown () override {
        if (m_created)
            GmMapViewDestroy(&m_view);
        GmMapArchiveTest::TearDown();
    }
    void Create (uint32_t flags) {
        GmMapViewCreate(&m_view, VIEW_WORLD, flags);
        m_created = true;
        GmMapViewSetTransparency(&m_view, 1);
        GmMapViewSetViewRect(&m_view, { 0, 0, 1024, 512 });
        GmMapViewSetVisibleRect(&m_view, { 0, 0, 1024, 512 });
        // The creation's update ran the first fill before anything was in
        // view: the chunks load one a frame.
        GmMapChunk * chunk = m_view.chunkCache.pending.Head();
        while (chunk) {
            unsigned     bytes;
            const void * data = FileGetData(chunk->file, &bytes);
            FileReleaseData(chunk->file, data);
            chunk = m_view.chunkCache.pending.Next(chunk);
        }
        for (int frame = 0; frame < 3; ++frame)
            GmMapViewUpdate(&m_view, 1);
    }
    // The render groups of one draw with each model's colour; the lists are
    // emptied as the draw empties them.
    ViewGroups Groups (float amount) {
        GmMapViewSetAmount(&m_view, amount);
        GmMapViewBuildGroups(&m_view);
        ViewGroups groups;
        for (unsigned g = 0; g + 1 < m_view.groupStarts.Count(); ++g) {
            groups.emplace_back();
            for (unsigned i = m_view.groupStarts[g]; i < m_view.groupStarts[g + 1]; ++i)
                groups.back().push_back({ m_view.drawList[i], ViewColor(m_view.drawList[i]) });
        }
        m_view.drawList.SetCount(0);
        m_view.groupStarts.SetCount(1);
        return groups;
    }
    HGrModel Chunk (uint32_t x, uint32_t y) {
        const uint32_t key[2] = { x, y };
        return HashFindKey8(m_view.chunkCache.chunks, key)->model;
    }

    GmMapView m_view;
    bool      m_created = false;
};

TEST_F(GmMapViewTest, AmountBlendsParchmentSatelliteAndChunksInTheirGroups) {
    Create(0);
    ASSERT_TRUE(Chunk(0, 0) && Chunk(1, 0));
    ASSERT_EQ(2u, m_view.frontierModels.Count());
    const auto frontier = std::vector<std::pair<HGrModel, uint32_t>>{ { m_view.frontierModels[0], 0xFFFFFFFF },
                                                                       { m_view.frontierModels[1], 0xFFFFFFFF } };
    const auto parchment = std::vector<std::pair<HGrModel, uint32_t>>{ { m_view.parchmentModel, 0xFFFFFFFF } };
    const auto edge      = std::vector<std::pair<HGrModel, uint32_t>>{ { m_view.edgeFade, 0xFFFFFFFF } };
    const auto overlay   = [&](uint32_t byte) {
        return std::vector<std::pair<HGrModel, uint32_t>>{ { m_view.overlay, byte * 0x01010101u } };
    };
    const auto chunks = [&](uint32_t alpha) {
        return std::vector<std::pair<HGrModel, uint32_t>>{ { Chunk(0, 0), alpha << 24 | 0xFFFFFF },
                                                           { Chunk(1, 0), alpha << 24 | 0xFFFFFF } };
    };
    const auto satellite = [&](uint32_t alpha) {
        return std::vector<std::pair<HGrModel, uint32_t>>{ { m_view.satelliteModel, alpha << 24 | 0xFFFFFF } };
    };
    // Amount 0: parchment and satellite; 1: parchment and chunks; 0.5: the
    // chunks at the fourth root of 0.5 (0.8409: 214) and the satellite at 0.5.
    EXPECT_EQ((ViewGroups{ parchment, satellite(255), frontier, overlay(0), edge }), Groups(0));
    EXPECT_EQ(1u, m_view.selectedMarker);
    EXPECT_EQ((ViewGroups{ parchment, chunks(255), frontier, overlay(255), edge }), Groups(1));
    EXPECT_EQ(1u, m_view.selectedMarker);  // marker 0 is absent
    EXPECT_EQ((ViewGroups{ parchment, chunks(214), satellite(127), frontier, overlay(127), edge }), Groups(0.5f));
    EXPECT_EQ(127u, m_view.markerAlpha);

    // Half transparent: every alpha halves, the parchment's too.
    GmMapViewSetTransparency(&m_view, 0.5f);
    const ViewGroups half = Groups(1);
    ASSERT_EQ(5u, half.size());
    EXPECT_EQ(0x7FFFFFFFu, half[0][0].second);
    EXPECT_EQ(0x7FFFFFFFu, half[1][0].second);
    EXPECT_EQ(0x7F7F7F7Fu, half[3][0].second);
}

TEST_F(GmMapViewTest, CloudLayerAFadesOutBetweenAmountsThreeQuartersAndNineteenTwentieths) {
    Create(GM_MAP_VIEW_CLOUDS);
    ASSERT_TRUE(m_view.cloudA && m_view.cloudB);
    struct Case {
        float    amount;
        uint32_t cloudA;
    };
    const Case cases[] = { { 0.25f, 255 }, { 0.75f, 255 }, { 0.85f, 127 }, { 0.95f, 0 }, { 1, 0 } };
    for (const Case & c : cases) {
        const ViewGroups groups = Groups(c.amount);
        const uint32_t   b      = (uint32_t) std::floor(c.amount * 255);
        EXPECT_EQ((std::vector<std::pair<HGrModel, uint32_t>>{ { m_view.cloudB, b * 0x01010101u },
                                                               { m_view.cloudA, c.cloudA << 24 | 0xFFFFFF },
                                                               { m_view.edgeFade, 0xFFFFFFFF } }),
                  groups.back())
            << c.amount;
    }
}

TEST_F(GmMapViewTest, TrailIsRebuiltOnlyWhenThePlayersFootprintCellChanges) {
    Create(0);
    GmMapViewShowTrail(&m_view, true);
    GmMapViewSetMissionRect(&m_view, { 1000, 1200, 1400, 1600 });
    // 4 x 3 cells of 1152 world units (12 map pixels), marked by walking: a
    // footprint at the far x of cell (1, 0) and at the far y of cell (2, 1).
    AvFootprintGridInit({ 0, 0, 4 * 1152 - 1, 3 * 1152 - 1 });
    AvFootprintMarkGrid({ 2303, 0, 0 });
    AvFootprintMarkGrid({ 2304, 2303, 0 });
    GmMapViewSetPlayerPosition(&m_view, { 1001, 1599 });  // cell (0, 0)

    const ViewGroups groups = Groups(1);
    EXPECT_EQ((std::pair<HGrModel, uint32_t>{ m_view.trailModel, 0xFFFFFFFF }), groups.back()[0]);
    ASSERT_EQ(2u, m_view.trailPoints.Count());
    // Marks resolve to 63rds of a cell.
    EXPECT_NEAR(1024, m_view.trailPoints[0].x, 0.25f);
    EXPECT_NEAR(1600, m_view.trailPoints[0].y, 0.25f);
    EXPECT_NEAR(1024, m_view.trailPoints[1].x, 0.25f);
    EXPECT_NEAR(1576, m_view.trailPoints[1].y, 0.25f);

    // A new footprint in the same cell of the player: the trail stays.
    AvFootprintMarkGrid({ 3474, 2304, 0 });
    GmMapViewSetPlayerPosition(&m_view, { 1011, 1589 });
    Groups(1);
    EXPECT_EQ(2u, m_view.trailPoints.Count());
    // The player walks into the next cell; a position beyond the grid
    // counts as its last cell.
    GmMapViewSetPlayerPosition(&m_view, { 1013, 1599 });
    Groups(1);
    EXPECT_EQ(3u, m_view.trailPoints.Count());
    EXPECT_EQ((std::vector<uint32_t>{ 1, 0 }), (std::vector<uint32_t>{ m_view.trailCellX, m_view.trailCellY }));
    GmMapViewSetPlayerPosition(&m_view, { 5000, 0 });
    Groups(1);
    EXPECT_EQ((std::vector<uint32_t>{ 3, 2 }), (std::vector<uint32_t>{ m_view.trailCellX, m_view.trailCellY }));
}

TEST_F(GmMapViewTest, MarkerFadesAsThePlayerWalksOntoItOnlyAtAmountOne) {
    Create(0);
    const float inf = std::numeric_limits<float>::infinity();
    GmMapViewSetMissionRect(&m_view, { 1000, 1200, 1400, 1600 });
    GmMapViewSetMarkers(&m_view, 7, { inf, inf }, { 1100, 1300 });
    struct Case {
        float    amount, distance;
        unsigned alpha;
    };
    const Case cases[] = {
        { 1, 0, 0 }, { 1, 18, 127 }, { 1, 36, 255 }, { 1, 50, 255 }, { 0.5f, 0, 127 }, { 0.5f, 18, 127 },
    };
    for (const Case & c : cases) {
        GmMapViewSetPlayerPosition(&m_view, { 1100 + c.distance, 1300 });
        Groups(c.amount);
        ASSERT_EQ(1u, m_view.selectedMarker);
        GmMapViewDrawMarker(&m_view);
        GrDeviceSendCommands(m_device);
        const uint32_t color = ViewColor(m_view.markers[1].model);
        EXPECT_NEAR(c.alpha, color >> 24, 1) << c.amount << " " << c.distance;
        EXPECT_EQ(0xFFFFFFu, color & 0xFFFFFF);
    }
    // Marker 1 turns once in 16 seconds.
    GmMapViewUpdate(&m_view, 4);
    EXPECT_NEAR(1.5f * std::numbers::pi_v<float>, m_view.markers[1].angle, 1e-4f);
}

TEST_F(GmMapViewTest, AmountAndTransparencyOutsideZeroToOneBreakTheirInvariants) {
    EXPECT_ASSERT(GmMapViewSetAmount(&m_view, 1.5f), "amount >= 0.0f && amount <= 1.0f");
    EXPECT_ASSERT(GmMapViewSetTransparency(&m_view, -0.1f), "m_transparency >= 0.0f && m_transparency <= 1.0f");
}

} // namespace
