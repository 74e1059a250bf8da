#include "base/rtl/handle.h"
#include "engine/terrain/tests/trnframetest.h"
#include "engine/terrain/tests/trnquerytest.h"
#include "engine/terrain/trnquery.h"
#include "testing/qvtest.h"

#include <array>
#include <cmath>
#include <set>
#include <vector>

namespace {

using TrnQueryTri = std::array<MathVec3, 3>;

// Vertices as a key, to compare triangles by their corners.
using TrnTriKey = std::array<float, 9>;

TrnTriKey TriKeyOf (const TrnQueryTri & t) {
    return { t[0].x, t[0].y, t[0].z, t[1].x, t[1].y, t[1].z, t[2].x, t[2].y, t[2].z };
}

class TrnQueryTest : public TrnFrameTest {
protected:
    template <typename F>
    TerrainRecord * Shaped (unsigned chunks, F z) {
        m_terrains.push_back(TrnShapedTerrain(chunks, 0, z));
        return m_terrains.back();
    }
    // Built around the eye's chunk, every task run.
    template <typename F>
    TerrainRecord * Built (unsigned chunks, F z, float eyeX, float eyeY) {
        TerrainRecord * terrain = Shaped(chunks, z);
        TrnUpdate(terrain, TrnChunkEye(terrain, eyeX, eyeY), {}, 0);
        TrnFlushTasks(terrain);
        return terrain;
    }
    TerrainRecord * Hills (unsigned chunks) {
        return Built(
            chunks, [](float x, float y) { return -300 * std::sin(x / 2200) * std::cos(y / 3000) + 0.02f * x; }, 0, 0);
    }

    // The triangles each installed chunk draws, in world space.
    static std::vector<TrnQueryTri> Drawn (const TerrainRecord * terrain) {
        std::vector<TrnQueryTri> tris;
        const TrnChunkMgr & mgr = terrain->chunkMgr;
        for (size_t i = 0, n = (size_t) mgr.dims.x * mgr.dims.y; i < n; ++i) {
            const TrnChunk * chunk = mgr.grid[i];
            if (!chunk || !chunk->geoset)
                continue;
            EXPECT_FALSE(chunk->FlagTest(CHUNK_FLAG_MODEL_HIRES));
            const TArray<uint16_t> & indices = GrGeosetFromHandle(chunk->geoset)->m_data->indices;
            for (unsigned k = 0; k + 2 < indices.Count(); k += 3) {
                TrnQueryTri t;
                for (unsigned v = 0; v < 3; ++v) {
                    const TrnVertPos p = g_trnVertPos[indices[k + v]];
                    t[v] = { chunk->cornerX + 96.0f * p.x, chunk->cornerY - 96.0f * p.y,
                             terrain->mapMgr.heights.Cell(chunk->coord.x * 32 + p.x, chunk->coord.y * 32 + p.y) };
                }
                tris.push_back(t);
            }
        }
        return tris;
    }
    static std::vector<MathVec3> Vertices (HGrGeoset geoset) {
        const GrGeosetData * data = GrGeosetFromHandle(geoset)->m_data;
        const MathVec3 *     v    = (const MathVec3 *) data->vertices.Ptr();
        return std::vector<MathVec3>(v, v + data->vertexCount);
    }
    static unsigned Handles () {
        unsigned handles = 0, chunks = 0;
        HandleGetCounts(&handles, &chunks);
        return handles;
    }
};

// The distance in the x-y plane from a point to a triangle.
float TriDistance (const TrnQueryTri & t, float x, float y) {
    const MathVec3 tri[3] = { t[0], t[1], t[2] };
    if (TrnTriContainsPoint(tri, x, y))
        return 0;
    float best = INFINITY;
    for (unsigned i = 0; i < 3; ++i)
        best = std::fmin(best, MathDistSqPointSegment2({ x, y }, { t[i].x, t[i].y }, { t[(i + 1) % 3].x, t[(i + 1) % 3].y }));
    return std::sqrt(best);
}

float TriPlaneZ (const TrnQueryTri & t, float x, float y) {
    const MathPlane p = TrnTriPlane(t[0], t[1], t[2]);
    return -(p.x * x + p.y * y + p.d) / p.z;
}

}  // namespace

TEST_F(TrnQueryTest, EmptyAndUnchangedOverlays) {
    TerrainRecord * terrain = Hills(2);
    HGrGeoset       geoset   = nullptr;
    uint32_t        checksum = 0, changed = 0;
    TrnGetCircleGeoset(terrain, { 1000, 5000, 150 }, &geoset, &checksum, &changed);
    ASSERT_TRUE(geoset);
    EXPECT_EQ(1u, changed);
    EXPECT_NE(0u, checksum);
    const HGrGeoset first = geoset;
    const uint32_t  sum   = checksum;
    const unsigned  open  = Handles();
    TrnGetCircleGeoset(terrain, { 1000, 5000, 150 }, &geoset, &checksum, &changed);
    EXPECT_EQ(0u, changed);
    EXPECT_EQ(first, geoset);
    EXPECT_EQ(sum, checksum);
    EXPECT_EQ(open, Handles());
    // Radius 0 closes the old geoset, and is a change when already empty.
    for (int pass = 0; pass < 2; ++pass) {
        TrnGetCircleGeoset(terrain, { 1000, 5000, 0 }, &geoset, &checksum, &changed);
        EXPECT_EQ(nullptr, geoset);
        EXPECT_EQ(0u, checksum);
        EXPECT_EQ(1u, changed);
        EXPECT_EQ(open - 1, Handles());
    }
    // A centre that is not a number.
    TrnGetCircleGeoset(terrain, { std::nanf(""), 5000, 150 }, &geoset, &checksum, &changed);
    EXPECT_EQ(nullptr, geoset);
    // A quad whose box has no width, and one off the terrain.
    const MathVec2 line[4] = { { 1000, 1000 }, { 1000, 1100 }, { 1000, 1100 }, { 1000, 1000 } };
    const MathVec2 off[4]  = { { -900, 100 }, { -900, 300 }, { -700, 300 }, { -700, 100 } };
    for (const MathVec2 * quad : { line, off }) {
        checksum = 5;
        TrnGetQuadGeoset(terrain, quad, &geoset, &checksum, &changed);
        EXPECT_EQ(nullptr, geoset);
        EXPECT_EQ(0u, checksum);
        EXPECT_EQ(1u, changed);
    }
}

TEST_F(TrnQueryTest, UnbuiltChunksGiveWholeCellsAtWorldPositions) {
    TerrainRecord * terrain = Shaped(2, [](float x, float y) { return 0.01f * x - 0.03f * y; });
    terrain->update.visible = { 0, 0, 2, 2 };
    const float side = 2 * TRN_CHUNK_UNITS;
    const auto  h    = [terrain](unsigned x, unsigned y) { return terrain->mapMgr.heights.Cell(x, y); };
    HGrGeoset   geoset   = nullptr;
    uint32_t    checksum = 0, changed = 0;
    // Inside cell (10, 7).
    TrnGetCircleGeoset(terrain, { 96 * 10 + 48, side - 96 * 7 - 48, 10 }, &geoset, &checksum, &changed);
    ASSERT_TRUE(geoset);
    const std::vector<MathVec3> v = Vertices(geoset);
    const MathVec3 p00 = { 960, side - 672, h(10, 7) }, p10 = { 1056, side - 672, h(11, 7) };
    const MathVec3 p01 = { 960, side - 768, h(10, 8) }, p11 = { 1056, side - 768, h(11, 8) };
    const MathVec3 want[6] = { p00, p10, p01, p11, p10, p01 };
    ASSERT_EQ(6u, v.size());
    for (unsigned i = 0; i < 6; ++i) {
        EXPECT_EQ(want[i].x, v[i].x) << i;
        EXPECT_EQ(want[i].y, v[i].y) << i;
        EXPECT_EQ(want[i].z, v[i].z) << i;
    }
    // Over a vertex: the four cells around it; a quad over two cells.
    TrnGetCircleGeoset(terrain, { 96 * 10, side - 96 * 7, 10 }, &geoset, &checksum, &changed);
    EXPECT_EQ(24u, Vertices(geoset).size());
    const MathVec2 quad[4] = { { 970, side - 700 }, { 970, side - 690 }, { 1100, side - 690 }, { 1100, side - 700 } };
    TrnGetQuadGeoset(terrain, quad, &geoset, &checksum, &changed);
    EXPECT_EQ(12u, Vertices(geoset).size());
    // Outside the visible rect there is nothing.
    terrain->update.visible = { 1, 0, 2, 2 };
    TrnGetCircleGeoset(terrain, { 96 * 10, side - 96 * 7, 10 }, &geoset, &checksum, &changed);
    EXPECT_EQ(nullptr, geoset);
}

TEST_F(TrnQueryTest, BuiltChunksGiveTheDrawnTrianglesTouched) {
    TerrainRecord * terrain = Hills(3);
    std::set<TrnTriKey> drawn;
    const std::vector<TrnQueryTri> all = Drawn(terrain);
    for (const TrnQueryTri & t : all)
        drawn.insert(TriKeyOf(t));
    // In the coarse far corner, across a chunk border, and a rotated quad.
    const MathCircle circles[] = { { 7700, 1500, 400 }, { 6144, 3000, 700 } };
    for (const MathCircle & c : circles) {
        HGrGeoset geoset   = nullptr;
        uint32_t  checksum = 0, changed = 0;
        TrnGetCircleGeoset(terrain, c, &geoset, &checksum, &changed);
        ASSERT_TRUE(geoset);
        const std::vector<MathVec3> v = Vertices(geoset);
        HandleClose(geoset);
        ASSERT_EQ(0u, v.size() % 3);
        std::set<TrnTriKey> got;
        for (size_t i = 0; i < v.size(); i += 3) {
            const TrnQueryTri t = { v[i], v[i + 1], v[i + 2] };
            EXPECT_TRUE(drawn.count(TriKeyOf(t))) << "not drawn: " << t[0].x << ", " << t[0].y;
            EXPECT_LE(TriDistance(t, c.x, c.y), c.radius + 0.01f);
            got.insert(TriKeyOf(t));
        }
        unsigned touched = 0;
        for (const TrnQueryTri & t : all) {
            if (TriDistance(t, c.x, c.y) < c.radius - 0.01f) {
                ++touched;
                EXPECT_TRUE(got.count(TriKeyOf(t))) << "missed: " << t[0].x << ", " << t[0].y;
            }
        }
        EXPECT_GE(touched, 2u);
    }
    // A quad turned 30 degrees: every drawn triangle with its centre inside is there.
    const float    cx = 4000, cy = 4000, cs = std::cos(0.5236f), sn = std::sin(0.5236f);
    const float    local[4][2] = { { -300, -100 }, { -300, 100 }, { 300, 100 }, { 300, -100 } };
    MathVec2       quad[4];
    for (unsigned i = 0; i < 4; ++i)
        quad[i] = { cx + cs * local[i][0] - sn * local[i][1], cy + sn * local[i][0] + cs * local[i][1] };
    HGrGeoset geoset   = nullptr;
    uint32_t  checksum = 0, changed = 0;
    TrnGetQuadGeoset(terrain, quad, &geoset, &checksum, &changed);
    ASSERT_TRUE(geoset);
    std::set<TrnTriKey> got;
    const std::vector<MathVec3> v = Vertices(geoset);
    HandleClose(geoset);
    for (size_t i = 0; i < v.size(); i += 3) {
        const TrnQueryTri t = { v[i], v[i + 1], v[i + 2] };
        EXPECT_TRUE(drawn.count(TriKeyOf(t)));
        got.insert(TriKeyOf(t));
    }
    for (const TrnQueryTri & t : all) {
        const float mx = (t[0].x + t[1].x + t[2].x) / 3 - cx, my = (t[0].y + t[1].y + t[2].y) / 3 - cy;
        const float lx = cs * mx + sn * my, ly = -sn * mx + cs * my;
        if (std::fabs(lx) < 300 && std::fabs(ly) < 100)
            EXPECT_TRUE(got.count(TriKeyOf(t))) << "missed: " << t[0].x << ", " << t[0].y;
    }
}

TEST_F(TrnQueryTest, DrawnAltitudeFollowsTheBuiltTriangles) {
    // On a plane every drawn triangle is the plane.
    const TrnPlane  plane   = { -0.25f, 0.15f, 20 };
    TerrainRecord * terrain = Built(3, plane, 0, 0);
    for (const MathCircle c : { MathCircle{ 500, 8000, 1 }, MathCircle{ 7000, 2000, 300 }, MathCircle{ 6144, 3072, 50 } }) {
        float altitude = 0;
        ASSERT_EQ(1, TrnQueryAltitudeLod(terrain, c, &altitude));
        const float want = plane.RimTop(c.x, c.y, c.radius);
        EXPECT_NEAR(altitude, want, 1e-3f * (1 + std::fabs(want))) << c.x;
    }
    // Unbuilt chunks read the full grid.
    TerrainRecord * fresh = Shaped(2, [](float x, float y) { return 200 * std::sin(x / 700) + 0.1f * y; });
    for (const MathCircle c : { MathCircle{ 1234, 2345, 0 }, MathCircle{ 3000, 5000, 200 } }) {
        float lod = 1, grid = 2;
        EXPECT_EQ(1, TrnQueryAltitudeLod(fresh, c, &lod));
        EXPECT_EQ(1, TrnQueryAltitude(fresh, c, &grid, nullptr));
        EXPECT_EQ(grid, lod);
    }
}

TEST_F(TrnQueryTest, CoveredNodesSettleFromTheirLowestVertex) {
    // Ground rising eastward; the near chunk (0, 0) is split to single cells.
    const TrnPlane  plane   = { -0.5f, 0, 0 };
    TerrainRecord * terrain = Built(2, plane, 0, 0);
    TrnChunk *      chunk   = At(terrain, 0, 0);
    ASSERT_TRUE(chunk && chunk->m_peakField);
    // Node 1, the north-west quarter, lies wholly inside this circle.
    const MathCircle c = { 768, 2 * TRN_CHUNK_UNITS - 768, 1100 };
    float            altitude = 0;
    ASSERT_EQ(1, TrnQueryAltitudeLod(terrain, c, &altitude));
    EXPECT_NEAR(altitude, plane.RimTop(c.x, c.y, c.radius), 0.5f);
    // Its lowest vertex is read from the chunk's table, not from its
    // triangles: name a higher vertex far outside the circle.
    chunk->m_peakField[1] = g_trnVertIndex[31][31];
    ASSERT_EQ(1, TrnQueryAltitudeLod(terrain, c, &altitude));
    EXPECT_EQ(terrain->mapMgr.heights.Cell(31, 31), altitude);

    // Covered nodes alone find nothing: a circle over the whole of a
    // one-chunk terrain, whose near chunk is split.
    TerrainRecord * one = Built(1, plane, 0, 0);
    ASSERT_TRUE(TrnNodeIsSplit(*At(one, 0, 0), 0));
    altitude = 5;
    EXPECT_EQ(0, TrnQueryAltitudeLod(one, { 1536, 1536, 2200 }, &altitude));
    EXPECT_EQ(0.0f, altitude);
    EXPECT_EQ(1, TrnQueryAltitude(one, { 1536, 1536, 2200 }, &altitude, nullptr));
}

TEST_F(TrnQueryTest, LinesOverUnbuiltChunksAreTheirEnds) {
    TerrainRecord *  terrain = Shaped(2, [](float x, float) { return 0.1f * x; });
    TArray<MathVec3> line;
    EXPECT_EQ(1, TrnQueryLineVertices(terrain, { 100, 200 }, { 5000, 4000 }, &line));
    ASSERT_EQ(2u, line.Count());
    EXPECT_TRUE(line[0].x == 100 && line[0].y == 200 && line[0].z == 0);
    EXPECT_TRUE(line[1].x == 5000 && line[1].y == 4000 && line[1].z == 0);
    line.SetCount(0);
    EXPECT_EQ(0, TrnQueryLineVertices(terrain, { -100, 200 }, { -5000, 4000 }, &line));
    EXPECT_EQ(2u, line.Count());
}

TEST_F(TrnQueryTest, LinePointsLieOnDrawnTriangles) {
    TerrainRecord *        terrain = Hills(3);
    const std::vector<TrnQueryTri> drawn   = Drawn(terrain);
    const struct {
        MathVec2 a, b;
    } cases[] = { { { 500, 8700 }, { 8000, 1500 } }, { { -300, 4000 }, { 9000, 4100 } }, { { 3072, 9000 }, { 3072, 100 } } };
    for (const auto & c : cases) {
        TArray<MathVec3> line;
        line.Add({ 1, 2, 3 });  // points are appended
        ASSERT_EQ(1, TrnQueryLineVertices(terrain, c.a, c.b, &line));
        ASSERT_GT(line.Count(), 4u);
        EXPECT_EQ(1.0f, line[0].x);
        EXPECT_NEAR(c.b.x, line[line.Count() - 1].x, 0.01f);
        EXPECT_NEAR(c.b.y, line[line.Count() - 1].y, 0.01f);
        for (unsigned i = 1; i < line.Count(); ++i) {
            const MathVec3 & p = line[i];
            float            error = INFINITY;
            for (const TrnQueryTri & t : drawn) {
                if (TriDistance(t, p.x, p.y) < 0.01f)
                    error = std::fmin(error, std::fabs(TriPlaneZ(t, p.x, p.y) - p.z));
            }
            // The first point has the highest ground within a unit of it.
            EXPECT_LT(error, i == 1 ? 1.0f : 0.05f) << i << ": " << p.x << ", " << p.y << ", " << p.z;
            if (i > 1) {
                const MathVec3 & q = line[i - 1];
                EXPECT_TRUE(std::fabs(p.x - q.x) > 0.1f || std::fabs(p.y - q.y) > 0.1f || std::fabs(p.z - q.z) > 0.1f)
                    << "collapsed into the later point: " << i;
            }
        }
    }
}
