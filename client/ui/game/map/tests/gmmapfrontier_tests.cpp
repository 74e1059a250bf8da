#include "client/ui/game/map/tests/gmmaptest.h"
#include "client/ui/game/map/gmmapfrontier_local.h"
#include "client/ui/game/map/gmmaphelpers.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace {

// A frontier of the frontier world whose control points the test places.
class GmMapFrontierTest : public GmMapTest {
protected:
    void SetUp () override {
        GmMapTest::SetUp();
        ASSERT_TRUE(Receive({ 282, 0, 50 }));
        GmMapFrontierInit(&m_frontier, GM_MAP_WORLD_FRONTIER);
    }
    void TearDown () override {
        GmMapFrontierDestroy(&m_frontier);
        GmMapTest::TearDown();
    }
    // Only the given points.
    void Place (const std::vector<std::pair<int32_t, MathVec2>> & points) {
        GmMapFrontierData * data = m_frontier.data;
        while (FrontierControlPoint * point = data->controlPoints.Head()) {
            data->controlPoints.Remove(point);
            point->~FrontierControlPoint();
            MemFree(point);
        }
        uint32_t id = 1000;
        for (const auto & [faction, position] : points)
            GmMapFrontierSetControlPoint(data, id++, faction, position);
    }
    std::vector<FrontierIntercept *> Trace (int32_t faction) {
        TArray<FrontierIntercept *> chains;
        GmMapFrontierTrace(*m_frontier.data, faction, &chains);
        std::vector<FrontierIntercept *> result(chains.begin(), chains.end());
        m_chains.push_back(result);
        return result;
    }
    void FreeChains () {
        for (const std::vector<FrontierIntercept *> & traced : m_chains) {
            TArray<FrontierIntercept *> chains;
            for (FrontierIntercept * chain : traced)
                chains.Add(chain);
            GmMapFrontierFreeChains(&chains);
        }
        m_chains.clear();
    }
    std::vector<HGrModel> Build () {
        TArray<HGrModel> models;
        GmMapFrontierBuildModels(&m_frontier, &models);
        std::vector<HGrModel> result(models.begin(), models.end());
        for (HGrModel model : result)
            m_models.push_back(model);
        return result;
    }
    void CloseModels () {
        for (HGrModel model : m_models)
            HandleClose(model);
        m_models.clear();
    }
    bool Dirty (int32_t faction) {
        return m_frontier.data->chainKinds.Find(THashKeyVal<uint32_t>((uint32_t) faction))->dirty != 0;
    }

    GmMapFrontier                            m_frontier = {};
    std::vector<std::vector<FrontierIntercept *>> m_chains;
    std::vector<HGrModel>                    m_models;
};

struct ChainShape {
    unsigned length;
    bool     ring;
};

ChainShape Shape (FrontierIntercept * first) {
    ChainShape           shape = { 0, false };
    FrontierIntercept * node  = first;
    do {
        ++shape.length;
        node = node->next;
    } while (node && node != first);
    shape.ring = node == first;
    return shape;
}

// Six points of faction 0 around one of faction 1.
std::vector<std::pair<int32_t, MathVec2>> Ring () {
    std::vector<std::pair<int32_t, MathVec2>> points = { { 1, { 3000, -3000 } } };
    for (int i = 0; i < 6; ++i) {
        const float angle = (float) i * 3.14159265f / 3 + 0.1f;
        points.push_back({ 0, { 3000 + 300 * std::cos(angle), -3000 + 300 * std::sin(angle) } });
    }
    return points;
}

TEST_F(GmMapFrontierTest, FalloffIsHyperbolicThenLinearToTheEndDistance) {
    struct Case {
        float r;
        float w;
    };
    const Case cases[] = {
        { 0, 1 },
        { 20, 0.5f },
        { 499, 1 / (499 / 20.0f + 1) },
        { 500.01f, 1 / 26.0f },
        { 750, 1 / 52.0f },
        { 999, 1 / 26.0f / 500 },
        { 1000, 0 },
        { 5000, 0 },
    };
    for (const Case & c : cases) {
        Place({ { 1, { 0, 0 } } });
        // A point of the other faction adds its influence as it is.
        const FrontierSample sample = GmMapFrontierEvaluate(*m_frontier.data, 0, { c.r, 0 });
        EXPECT_NEAR(c.w, sample.otherInfluence, 1e-4f * c.w + 1e-7f) << c.r;
        EXPECT_NEAR(-c.w / (c.w + 1), sample.value, 1e-4f) << c.r;
        // Its field vector points towards the other faction's point, so the
        // band's offset points away from it.
        if (c.w > 0 && c.r > 0)
            EXPECT_LT(sample.field.x, 0) << c.r;
        EXPECT_EQ(0, sample.field.y) << c.r;
    }
    // On the point itself the field has no direction.
    const FrontierSample on = GmMapFrontierEvaluate(*m_frontier.data, 1, { 0, 0 });
    EXPECT_EQ(0, on.field.x);
    EXPECT_EQ(0, on.field.y);
    EXPECT_EQ(0.5f, on.value);
    EXPECT_ASSERT(GmMapFrontierSetFalloff(&m_frontier, 20, 1000, 1000, 0), "falloffStartDistance < falloffEndDistance");
}

TEST_F(GmMapFrontierTest, LinesAreTracedWhereTheFactionsMeet) {
    // One faction alone: the field never changes sign.
    Place({ { 0, { 1000, -1000 } }, { 0, { 1300, -1000 } } });
    EXPECT_TRUE(Trace(0).empty());
    EXPECT_TRUE(Trace(1).empty());

    // Two factions: one open line between them, for each faction.
    Place({ { 0, { 1000, -1000 } }, { 1, { 1310, -1000 } } });
    for (int32_t faction : { 0, 1 }) {
        const std::vector<FrontierIntercept *> chains = Trace(faction);
        ASSERT_EQ(1u, chains.size()) << faction;
        EXPECT_FALSE(Shape(chains[0]).ring);
        EXPECT_GT(Shape(chains[0]).length, 20u);
        // The line is the bisector, x = 1155.
        for (FrontierIntercept * node = chains[0]; node; node = node->next)
            ASSERT_NEAR(1155, node->position.x, 1);
    }

    // A point enclosed by the other faction: one ring, held once.
    Place(Ring());
    const std::vector<FrontierIntercept *> rings = Trace(1);
    ASSERT_EQ(1u, rings.size());
    EXPECT_TRUE(Shape(rings[0]).ring);
    for (FrontierIntercept * node = rings[0]->next; node != rings[0]; node = node->next) {
        const float dx = node->position.x - 3000, dy = node->position.y + 3000;
        ASSERT_LT(std::sqrt(dx * dx + dy * dy), 300);
    }
    FreeChains();
}

TEST_F(GmMapFrontierTest, ASaddleCellJoinsTheIncomingPairAndStartsANewChain) {
    // Faction 0 at bottom-left and top-right, faction 1 at the other two
    // corners: the lines cross at (3000, -3000), inside the cell from
    // (2985, -3015) to (3010, -2990).
    Place({ { 0, { 2810, -3190 } }, { 0, { 3190, -2810 } }, { 1, { 3190, -3190 } }, { 1, { 2810, -2810 } } });
    const std::vector<FrontierIntercept *> chains = Trace(0);
    ASSERT_EQ(2u, chains.size());
    std::set<FrontierIntercept *> seen;
    for (FrontierIntercept * head : chains) {
        EXPECT_FALSE(Shape(head).ring);
        for (FrontierIntercept * node = head; node; node = node->next)
            EXPECT_TRUE(seen.insert(node).second);
    }
    // One chain enters the saddle cell from the left and below and turns
    // back; the other leaves it by its top and right edges, top first.
    const auto inCell = [](const FrontierIntercept * node) {
        return node->position.x >= 2985 && node->position.x <= 3010 && node->position.y >= -3015 &&
               node->position.y <= -2990;
    };
    unsigned joined = 0, started = 0;
    for (FrontierIntercept * node : seen) {
        if (!inCell(node) || !node->next || !inCell(node->next))
            continue;
        if (node->position.y == -2990 && node->next->position.x == 3010)
            ++started;  // the new chain: top crossing, then right crossing
        else
            ++joined;  // the incoming pair, joined end to end
    }
    EXPECT_EQ(1u, started);
    EXPECT_EQ(1u, joined);
    FreeChains();
}

TEST_F(GmMapFrontierTest, BandFollowsTheChainWithAlphaFromTheOtherInfluence) {
    // A hand-made chain along x with the field pointing down (-y): the band
    // lies 32 map pixels up, towards the faction's own side.
    const float influences[] = { 0.10f, 0.17f, 0.175f, 0.18f, 0.5f, 0.1f, 0.1f, 0.3f };
    const float xs[]         = { 0, 100, 200, 300, 900, 1000, 1100, 1200 };
    std::vector<FrontierIntercept> nodes(8);
    for (unsigned i = 0; i < 8; ++i) {
        nodes[i] = { i ? &nodes[i - 1] : nullptr, i < 7 ? &nodes[i + 1] : nullptr, { xs[i], 0 }, { 0, -2 },
                     influences[i] };
    }
    TArray<FrontierIntercept *> chains;
    chains.Add(&nodes[0]);
    TArray<FrontierBandVertex> vertices;
    TArray<uint16_t>           indices;
    // Width factor 2 with 32 pixels across: u advances by x / 16.
    GmMapFrontierBuildBand(*m_frontier.data, 2.0f, chains, &vertices, &indices);

    struct Expected {
        float    x, y;
        uint32_t alpha;
        float    u, v;
    };
    // 0 -> 1 has both alphas 0 and is left out; the strip restarts at 1.
    // 5 -> 6 is left out again; 6 -> 7 restarts.
    const std::vector<Expected> expected = {
        { 100, 32, 0, 6.25f, 1 },     { 100, 0, 0, 6.25f, 0 },     { 200, 32, 127, 12.5f, 1 },
        { 200, 0, 127, 12.5f, 0 },    { 300, 32, 255, 18.75f, 1 }, { 300, 0, 255, 18.75f, 0 },
        { 900, 32, 255, 56.25f, 1 },  { 900, 0, 255, 56.25f, 0 },  { 1000, 32, 0, 62.5f, 1 },
        { 1000, 0, 0, 62.5f, 0 },     { 1100, 32, 0, 68.75f, 1 },  { 1100, 0, 0, 68.75f, 0 },
        { 1200, 32, 255, 75, 1 },     { 1200, 0, 255, 75, 0 },
    };
    ASSERT_EQ(expected.size(), vertices.Count());
    for (unsigned i = 0; i < vertices.Count(); ++i) {
        const FrontierBandVertex & v = vertices[i];
        EXPECT_NEAR(expected[i].x, v.x, 1e-3f) << i;
        EXPECT_NEAR(expected[i].y, v.y, 1e-3f) << i;
        EXPECT_EQ(0, v.z) << i;
        EXPECT_EQ(expected[i].alpha << 24 | 0xFFFFFF, v.color) << i;
        EXPECT_NEAR(expected[i].u, v.u, 1e-3f) << i;
        EXPECT_EQ(expected[i].v, v.v) << i;
    }
    // Four segments drawn: 1-2, 2-3, 3-4, 4-5, then 6-7 after the restart.
    EXPECT_EQ((std::vector<uint16_t>{ 0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 4, 5, 6, 6, 5, 7, 6, 7, 8, 8, 7, 9,
                                      10, 11, 12, 12, 11, 13 }),
              std::vector<uint16_t>(indices.begin(), indices.end()));

    // A long chain wraps u: past 1000 the strip restarts at u - 1000.
    nodes[0].otherInfluence = 1;
    nodes[1]                = { &nodes[0], nullptr, { 17000, 0 }, { 0, -2 }, 1 };
    vertices.SetCount(0);
    indices.SetCount(0);
    GmMapFrontierBuildBand(*m_frontier.data, 2.0f, chains, &vertices, &indices);
    ASSERT_EQ(4u, vertices.Count());
    EXPECT_NEAR(-1000, vertices[0].u, 1e-2f);
    EXPECT_NEAR(62.5f, vertices[2].u, 1e-2f);
}

TEST_F(GmMapFrontierTest, RingBandIsDrawnOnceAroundTheRing) {
    Place(Ring());
    const std::vector<FrontierIntercept *> rings = Trace(1);
    ASSERT_EQ(1u, rings.size());
    const unsigned              length = Shape(rings[0]).length;
    TArray<FrontierIntercept *> chains;
    chains.Add(rings[0]);
    TArray<FrontierBandVertex> vertices;
    TArray<uint16_t>           indices;
    GmMapFrontierBuildBand(*m_frontier.data, 0.5f, chains, &vertices, &indices);
    // Every segment of the ring, the closing one included, once: the other
    // influence is high all round.
    EXPECT_EQ(2 * (length + 1), vertices.Count());
    EXPECT_EQ(6 * length, indices.Count());
    EXPECT_EQ(vertices[0].x, vertices[vertices.Count() - 2].x);
    EXPECT_EQ(vertices[0].y, vertices[vertices.Count() - 2].y);
    FreeChains();
}

TEST_F(GmMapFrontierTest, ModelsAreRebuiltOnlyWhenSomethingMoves) {
    // The rule tables place 380 (faction 0), 381 (faction 1) and 382,
    // contested at 50: faction 0 at frontier position 50.
    EXPECT_EQ(3u, [&] {
        unsigned n = 0;
        for (FrontierControlPoint * p = m_frontier.data->controlPoints.Head(); p;
             p = m_frontier.data->controlPoints.Next(p))
            ++n;
        return n;
    }());
    const FrontierControlPoint * contested = m_frontier.data->controlPoints.Find(THashKeyVal<uint32_t>(382));
    ASSERT_TRUE(contested);
    EXPECT_EQ(0, contested->faction);
    EXPECT_EQ(2040, contested->position.x);
    EXPECT_EQ(-2070, contested->position.y);

    std::vector<HGrModel> models = Build();
    ASSERT_EQ(2u, models.size());
    EXPECT_FALSE(Dirty(0));
    EXPECT_FALSE(Dirty(1));
    const CGrModel * first = GrModelFromHandle(models[0]);
    EXPECT_EQ(265u, GmMapTestGeoset(models[0], 0).fvf);
    EXPECT_EQ(GrMaterialFromHandle(m_frontier.data->chainKinds.Find(THashKeyVal<uint32_t>(0))->material),
              first->m_submodel[0].material);

    // Nothing changed, or a move below 0.001: the same models.
    GmMapFrontierGather(&m_frontier);
    GmMapFrontierSetControlPoint(m_frontier.data, 380, 0, { 2000.0005f, -2000 });
    EXPECT_FALSE(Dirty(0));
    CloseModels();
    models = Build();
    ASSERT_EQ(2u, models.size());
    EXPECT_EQ(first, GrModelFromHandle(models[0]));

    // The frontier position moves the contested location to faction 1.
    ASSERT_TRUE(Receive({ 282, 0, 49 }));
    GmMapFrontierGather(&m_frontier);
    EXPECT_TRUE(Dirty(0));
    EXPECT_TRUE(Dirty(1));
    EXPECT_EQ(1, m_frontier.data->controlPoints.Find(THashKeyVal<uint32_t>(382))->faction);
    CloseModels();
    EXPECT_EQ(2u, Build().size());
    // The same falloff again, or within its tolerances, changes nothing; a
    // larger change does.
    GmMapFrontierSetFalloff(&m_frontier, 20.005f, 500, 1000.005f, 0.00005f);
    EXPECT_FALSE(Dirty(0));
    GmMapFrontierSetFalloff(&m_frontier, 20, 500, 1000, 0.001f);
    EXPECT_TRUE(Dirty(0));
    EXPECT_TRUE(Dirty(1));
    CloseModels();

    TArray<HGrModel> notEmpty;
    notEmpty.Add(nullptr);
    EXPECT_ASSERT(GmMapFrontierBuildModels(&m_frontier, &notEmpty), "!frontierModels->Count()");
    EXPECT_ASSERT(GmMapFrontierBuildModels(&m_frontier, nullptr), "frontierModels");
}

TEST_F(GmMapFrontierTest, OtherWorldsHaveNoFrontier) {
    GmMapFrontier other = {};
    GmMapFrontierInit(&other, 0);
    EXPECT_EQ(nullptr, other.data->controlPoints.Head());
    TArray<HGrModel> models;
    GmMapFrontierBuildModels(&other, &models);
    EXPECT_EQ(0u, models.Count());
    GmMapFrontierDestroy(&other);
}

TEST_F(GmMapFrontierTest, RasterOfNoSizeIsLoggedAndTolerated) {
    LogQueueReader * log = LogQueueCreate(0);
    Place({ { 0, { INFINITY, INFINITY } }, { 1, { INFINITY, INFINITY } } });
    EXPECT_TRUE(Trace(0).empty());
    EXPECT_TRUE(GmMapTestLogged(log, L"NaN from CalculateRasterBounds: ", LOG_DEBUG));
    LogQueueDestroy(log);
    Place({ { 0, { NAN, 0 } } });
    EXPECT_ASSERT(Trace(0), "!isnan(controlPoint->position.x)");
    Place({});
}

} // namespace

namespace {

// The sampled field and the traced crossings of a few frontiers, for
// gmmapcontours.py to compare with an outside contour tracer. The offset d
// keeps samples away from exactly 0, where the two tracers' rules differ.
TEST_F(GmMapFrontierTest, SampledFieldsAreWrittenForTheOutsideTracer) {
    struct Case {
        const char *                              name;
        int32_t                                   faction;
        float                                     d;
        std::vector<std::pair<int32_t, MathVec2>> points;
    };
    const Case cases[] = {
        { "ring", 1, 0.005f, Ring() },
        { "saddle", 0, 0.001f,
          { { 0, { 2810, -3190 } }, { 0, { 3190, -2810 } }, { 1, { 3190, -3190 } }, { 1, { 2810, -2810 } } } },
        { "three", 0, 0.03f, { { 0, { 1000, -1000 } }, { 1, { 1310, -1040 } }, { 0, { 1150, -1400 } } } },
    };
    std::filesystem::create_directories(QV_GMMAP_CONTOURS_DIR);
    for (const Case & c : cases) {
        Place(c.points);
        GmMapFrontierSetFalloff(&m_frontier, 20, 500, 1000, c.d);
        const FrontierRaster raster = GmMapFrontierRaster(*m_frontier.data);
        const float          s      = m_frontier.data->spacing;
        const std::string    path   = std::string(QV_GMMAP_CONTOURS_DIR) + "/" + c.name + ".txt";
        FILE *               file   = fopen(path.c_str(), "w");
        ASSERT_TRUE(file) << path;
        fprintf(file, "%u %u\n", raster.columns, raster.rows);
        for (unsigned j = 1; j <= raster.rows; ++j) {
            for (unsigned i = 1; i <= raster.columns; ++i) {
                const MathVec2 p = { raster.x0 + (float) i * s, raster.y0 + (float) j * s };
                fprintf(file, "%.9g ", (double) GmMapFrontierEvaluate(*m_frontier.data, c.faction, p).value);
            }
            fprintf(file, "\n");
        }
        const std::vector<FrontierIntercept *> chains = Trace(c.faction);
        unsigned                               closed = 0;
        for (FrontierIntercept * chain : chains)
            closed += Shape(chain).ring;
        fprintf(file, "%zu %u\n", chains.size() - closed, closed);
        // Crossings in sample indexes (row, column), as the tracer gives them.
        for (FrontierIntercept * chain : chains) {
            FrontierIntercept * node = chain;
            do {
                fprintf(file, "%.9g %.9g\n", (double) ((node->position.y - raster.y0) / s - 1),
                        (double) ((node->position.x - raster.x0) / s - 1));
                node = node->next;
            } while (node && node != chain);
        }
        fclose(file);
        EXPECT_FALSE(chains.empty()) << c.name;
        FreeChains();
    }
}

} // namespace
