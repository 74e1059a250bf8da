#include "engine/services/meshreduce/meshreducelocal.h"
#include "testing/qvtest.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "engine/gr/grvert.h"

namespace {

using namespace meshreduce;

constexpr uint32_t FVF_TEX = GR_FVF_POSITION | GR_FVF_TEXCOORDS(1);
constexpr float    WELD    = 0.1f;
constexpr float    WEIGHT  = 100.0f;

struct TexVertex {
    float x, y, z, u, v;
};

struct Mesh {
    std::vector<TexVertex>         verts;
    std::vector<uint16_t>          indices;
    std::shared_ptr<MeshAdjacency> adjPtr = std::make_shared<MeshAdjacency>();
    MeshAdjacency &                adj    = *adjPtr;

    Mesh () = default;
    Mesh (const Mesh & mesh) : verts(mesh.verts), indices(mesh.indices) {}

    unsigned Adjacency () {
        return MeshReduceBuildAdjacency(sizeof(TexVertex), (unsigned)verts.size(), verts.data(),
                                        (unsigned)indices.size(), indices.data(), WELD, &adj);
    }
    MeshReducer * Reducer () {
        Adjacency();
        return new MeshReducer(FVF_TEX, (unsigned)verts.size(), verts.data(), (unsigned)indices.size(),
                               indices.data(), adj, WEIGHT, WEIGHT);
    }
    std::vector<uint16_t> ToCount (unsigned target, const std::vector<uint16_t> & locks = {}) {
        Adjacency();
        TArray<uint16_t> out;
        MeshReduceToCount(FVF_TEX, (unsigned)verts.size(), verts.data(), (unsigned)indices.size(), indices.data(),
                          (unsigned)locks.size(), locks.data(), adj, target, WEIGHT, WEIGHT, &out);
        return { out.begin(), out.end() };
    }
    std::vector<uint16_t> ByError (float maxCost) {
        Adjacency();
        TArray<uint16_t> out;
        MeshReduceByError(FVF_TEX, (unsigned)verts.size(), verts.data(), (unsigned)indices.size(), indices.data(), 0,
                          nullptr, adj, maxCost, WEIGHT, WEIGHT, &out);
        return { out.begin(), out.end() };
    }
    float NormalZ (const uint16_t tri[3]) const {
        const TexVertex &a = verts[tri[0]], &b = verts[tri[1]], &c = verts[tri[2]];
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    }
};

// A jittered grid of n x rows quads (rows 0: n) in the plane z = height(x, y),
// wound counter-clockwise seen from +z; with seamColumn, the vertices of that
// column are doubled and the quads right of it use copies whose u is shifted.
Mesh Grid (unsigned n, float jitter, unsigned seed, float hill = 0, int seamColumn = -1, float seamShift = 2,
           unsigned rows = 0) {
    rows = rows ? rows : n;
    Mesh                                  mesh;
    std::mt19937                          rng(seed);
    std::uniform_real_distribution<float> d(-jitter, jitter);
    std::vector<uint16_t>                 id((n + 1) * (rows + 1)), copy((n + 1) * (rows + 1));
    for (unsigned y = 0; y <= rows; ++y) {
        for (unsigned x = 0; x <= n; ++x) {
            float px = (float)x + (x && x < n ? d(rng) : 0), py = (float)y + (y && y < rows ? d(rng) : 0);
            float pz = hill * std::sin(px * 0.7f) * std::cos(py * 0.5f);
            id[y * (n + 1) + x] = copy[y * (n + 1) + x] = (uint16_t)mesh.verts.size();
            mesh.verts.push_back({ px, py, pz, px / n, py / n });
            if ((int)x == seamColumn) {
                copy[y * (n + 1) + x] = (uint16_t)mesh.verts.size();
                mesh.verts.push_back({ px, py, pz, seamShift + px / n, py / n });
            }
        }
    }
    for (unsigned y = 0; y < rows; ++y) {
        for (unsigned x = 0; x < n; ++x) {
            const std::vector<uint16_t> & ids = (int)x >= seamColumn && seamColumn >= 0 ? copy : id;
            uint16_t a = ids[y * (n + 1) + x], b = ids[y * (n + 1) + x + 1];
            uint16_t c = ids[(y + 1) * (n + 1) + x + 1], e = ids[(y + 1) * (n + 1) + x];
            mesh.indices.insert(mesh.indices.end(), { a, b, c, a, c, e });
        }
    }
    return mesh;
}

std::set<uint16_t> Used (const std::vector<uint16_t> & indices) { return { indices.begin(), indices.end() }; }

TEST(MeshAdjacency, NeighboursByIndexAndPosition) {
    Mesh quad;
    quad.verts   = { { 0, 0, 0, 0, 0 }, { 1, 0, 0, 1, 0 }, { 1, 1, 0, 1, 1 }, { 0, 1, 0, 0, 1 } };
    quad.indices = { 0, 1, 2, 0, 2, 3 };
    EXPECT_EQ(0u, quad.Adjacency());
    const int32_t expected[] = { -1, -1, 1, 0, -1, -1 };
    for (unsigned i = 0; i < 6; ++i) {
        EXPECT_EQ(expected[i], quad.adj.indexAdj[i]) << i;
        EXPECT_EQ(expected[i], quad.adj.positionAdj[i]) << i;
    }
    EXPECT_EQ(0u, quad.adj.sharedGroups.Count());
}

// Vertices 3 and 4 lie on 0 and 2 with other texture coordinates: the side
// 2-0 joins the triangles by position only.
TEST(MeshAdjacency, WeldedCopiesMakeASeamAndOpenSidesBorders) {
    Mesh seam;
    seam.verts = { { 0, 0, 0, 0, 0 },     { 1, -1, 0, 1, 0 },  { 1, 1, 0, 1, 1 },
                   { 0.05f, 0, 0, 5, 5 }, { 1, 1.05f, 0, 6, 6 }, { 2, 2, 0, 7, 7 } };
    seam.indices = { 0, 1, 2, 3, 4, 5 };
    seam.verts[5] = { 0, 2, 0, 7, 7 };
    EXPECT_EQ(0u, seam.Adjacency());
    EXPECT_EQ(1, seam.adj.positionAdj[2]);
    EXPECT_EQ(0, seam.adj.positionAdj[3]);
    EXPECT_EQ(-1, seam.adj.indexAdj[2]);
    EXPECT_EQ(-1, seam.adj.indexAdj[3]);
    const uint16_t groups[] = { 2, 3, 0, 2, 4, 2 };  // founders last
    ASSERT_EQ(6u, seam.adj.sharedGroups.Count());
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(groups[i], seam.adj.sharedGroups[i]) << i;

    std::unique_ptr<MeshReducer> reducer(seam.Reducer());
    EXPECT_EQ(EDGE_SEAM, reducer->FindEdge(2, 0)->flags);
    EXPECT_EQ(EDGE_SEAM, reducer->FindEdge(3, 4)->flags);
    for (auto [a, b] : { std::pair{ 0, 1 }, { 1, 2 }, { 4, 5 }, { 5, 3 } })
        EXPECT_EQ(EDGE_BORDER, reducer->FindEdge(a, b)->flags) << a << "-" << b;
}

TEST(MeshAdjacency, ASideTwiceInOneDirectionReturnsOne) {
    struct {
        std::vector<uint16_t> indices;
        unsigned              expected;
        const char *          what;
    } cases[] = {
        { { 0, 1, 2 }, 0, "one open triangle" },
        { { 0, 1, 2, 0, 2, 3 }, 0, "two neighbours" },
        { { 0, 1, 2, 1, 0, 3, 0, 1, 4 }, 1, "three triangles on side 0-1" },
        { { 0, 1, 2, 0, 3, 1 }, 0, "opposite directions" },
        { { 0, 1, 2, 3, 1, 0, 1, 0, 2 }, 1, "two wound against each other" },
    };
    for (const auto & c : cases) {
        Mesh mesh;
        mesh.verts   = { { 0, 0, 0, 0, 0 }, { 1, 0, 0, 1, 0 }, { 1, 1, 0, 1, 1 }, { 0, -1, 0, 0, 1 }, { 0, 1, 1, 0, 0 } };
        mesh.indices = c.indices;
        EXPECT_EQ(c.expected, mesh.Adjacency()) << c.what;
        if (c.indices.size() == 3) {
            for (unsigned k = 0; k < 3; ++k)
                EXPECT_EQ(-1, mesh.adj.positionAdj[k]);
        }
    }
}

TEST(MeshReduce, MaxCostZeroCollapsesNothing) {
    Mesh grid = Grid(6, 0.2f, 1, 0.5f);
    EXPECT_EQ(grid.indices, grid.ByError(0));
    EXPECT_LT(grid.ByError(1e30f).size(), grid.indices.size());
}

TEST(MeshReduce, LockedVerticesSurviveAndLockedEdgesEndTheLoop) {
    Mesh                  grid  = Grid(8, 0.2f, 2, 0.3f);
    std::vector<uint16_t> locks = { 0, 10, 40, 41, 42, 50, 80 };
    std::set<uint16_t>    used  = Used(grid.ToCount(0, locks));
    for (uint16_t lock : locks)
        EXPECT_TRUE(used.count(lock)) << lock;

    // Every vertex locked: the cheapest edge is infinite at once.
    Mesh                  quad = Grid(1, 0, 3);
    std::vector<uint16_t> all  = { 0, 1, 2, 3 };
    std::unique_ptr<MeshReducer> reducer(quad.Reducer());
    reducer->Lock(4, all.data());
    reducer->Reduce(INFINITY, 100);
    EXPECT_EQ(0u, reducer->Collapses());
    EXPECT_TRUE(std::isinf(reducer->FindEdge(0, 2)->cost));
    EXPECT_EQ(quad.indices, quad.ToCount(0, all));
}

TEST(MeshReduce, TrianglesWithTheSameVerticesShareAFate) {
    Mesh grid = Grid(3, 0.1f, 4, 0.4f);
    // A second, reversed copy of inner triangle 8.
    grid.indices.insert(grid.indices.end(), { grid.indices[24], grid.indices[26], grid.indices[25] });
    unsigned died = 0;
    for (unsigned collapses = 1; collapses < 10; ++collapses) {
        std::unique_ptr<MeshReducer> reducer(grid.Reducer());
        ASSERT_EQ(reducer->TriangleFace(8), reducer->TriangleFace(18));
        reducer->Reduce(INFINITY, collapses);
        EXPECT_EQ(reducer->TriangleFace(8), reducer->TriangleFace(18)) << collapses;
        died += !reducer->TriangleFace(8);
    }
    EXPECT_GT(died, 0u);
}

// Vertex 0 sits in a ring so bent that every move of it flips a triangle;
// the ring's border planes make every other move dearer.
TEST(MeshReduce, AFlipIsNotRefusedButCostsFourTimes) {
    const float ring[][2] = { { -0.1f, 3 }, { -3, 0.2f }, { -0.5f, 0 }, { -0.2f, -0.4f }, { 1.3f, -2.7f }, { 0.5f, -0.1f } };
    Mesh        fan;
    fan.verts.push_back({ 0, 0, 0, 0, 0 });
    for (const auto & p : ring)
        fan.verts.push_back({ p[0], p[1], 0, 0, 0 });
    for (uint16_t i = 1; i <= 6; ++i)
        fan.indices.insert(fan.indices.end(), { 0, i, (uint16_t)(i % 6 + 1) });

    std::unique_ptr<MeshReducer> reducer(fan.Reducer());
    for (unsigned k = 1; k <= 6; ++k) {
        EXPECT_FALSE(reducer->CollapseIsValid(reducer->GetVertex(0), reducer->GetVertex(k))) << k;
        Edge * edge = reducer->FindEdge(0, k);
        reducer->EdgeCost(edge);
        EXPECT_EQ(reducer->GetVertex(0), edge->collapseVertex);
        EXPECT_TRUE(edge->penalized);
    }
    reducer->Reduce(INFINITY, 1);
    EXPECT_EQ(1u, reducer->PenalizedCollapses());
    TArray<uint16_t> out;
    reducer->Output(&out);
    ASSERT_EQ(12u, out.Count());
    bool flipped = false;
    for (unsigned i = 0; i < out.Count(); i += 3) {
        EXPECT_NE(0, out[i]);
        flipped |= fan.NormalZ(&out[i]) < 0;
    }
    EXPECT_TRUE(flipped);
}

// Two columns of quads, each its own texture chart, meet at a seam: the two
// copies of a seam edge cost differently, so the cheaper waits for the dearer.
TEST(MeshReduce, ASeamCollapsesWithItsCopiesAtTheDearestCost) {
    Mesh     strip    = Grid(2, 0, 5, 0, 1, 0.05f, 6);
    unsigned requeued = 0;
    for (unsigned maxCollapses = 1; maxCollapses <= 12; ++maxCollapses) {
        std::unique_ptr<MeshReducer> reducer(strip.Reducer());
        reducer->Reduce(INFINITY, maxCollapses);
        // A re-queued seam edge uses up no collapse.
        EXPECT_EQ(maxCollapses, reducer->Collapses());
        requeued += reducer->Requeues();
        TArray<uint16_t> out;
        reducer->Output(&out);
        std::set<uint16_t> used(out.begin(), out.end());
        // Seam vertices leave with their copies (the vertex after each original).
        for (unsigned y = 0; y <= 6; ++y) {
            uint16_t original = (uint16_t)(y * 4 + 1);
            EXPECT_EQ(used.count(original), used.count((uint16_t)(original + 1))) << y << " after " << maxCollapses;
        }
    }
    EXPECT_GT(requeued, 0u);
}

// Without seams a collapse removes one triangle on a border and two inside,
// so the triangles left bound the collapses the target allowed.
TEST(MeshReduce, CountModeStopsAtItsCollapses) {
    Mesh grid = Grid(10, 0.2f, 6, 0.5f);
    for (unsigned target : { 250u, 200u, 199u, 150u, 101u, 10u, 0u }) {
        unsigned allowed = target < 200 ? (200 - target) >> 1 : 0;
        unsigned removed = 200 - (unsigned)grid.ToCount(target).size() / 3;
        EXPECT_LE(allowed, removed) << target;
        EXPECT_GE(2 * allowed, removed) << target;
    }
}

// Invariants on random meshes: surviving triangles keep their input order and
// winding with removed corners replaced; vertices are a subset of the input;
// locked ones survive; and on a flat mesh no triangle turns over unless a
// penalized collapse was the cheapest.
TEST(MeshReduce, RandomMeshesKeepTheInvariants) {
    std::mt19937 rng(11);
    unsigned     flatChecked = 0;
    for (unsigned round = 0; round < 12; ++round) {
        unsigned n    = 4 + rng() % 8;
        bool     flat = round % 2 == 0;
        Mesh     grid = Grid(n, 0.35f, rng(), flat ? 0 : 0.6f, round % 3 == 0 ? (int)(n / 2) : -1);
        std::vector<uint16_t> locks;
        for (unsigned i = 0; i < 3; ++i)
            locks.push_back((uint16_t)(rng() % grid.verts.size()));
        grid.Adjacency();
        MeshReducer reducer(FVF_TEX, (unsigned)grid.verts.size(), grid.verts.data(), (unsigned)grid.indices.size(),
                            grid.indices.data(), grid.adj, WEIGHT, WEIGHT);
        reducer.Lock((unsigned)locks.size(), locks.data());
        unsigned target = (unsigned)(rng() % (2 * n * n));
        reducer.Reduce(INFINITY, (2 * n * n - target) >> 1);
        TArray<uint16_t> arr;
        reducer.Output(&arr);
        std::vector<uint16_t> out(arr.begin(), arr.end());
        std::set<uint16_t>    used = Used(out);
        flatChecked += flat && !reducer.PenalizedCollapses();

        for (uint16_t lock : locks)
            EXPECT_TRUE(used.count(lock)) << round;
        size_t in = 0;
        for (size_t o = 0; o < out.size(); o += 3, in += 3) {
            // The next input triangle whose kept corners all match.
            auto matches = [&](size_t i) {
                for (unsigned k = 0; k < 3; ++k) {
                    uint16_t a = grid.indices[i + k];
                    if (out[o + k] != a && used.count(a))
                        return false;
                }
                return true;
            };
            while (in < grid.indices.size() && !matches(in))
                in += 3;
            ASSERT_LT(in, grid.indices.size()) << "round " << round << " triangle " << o / 3;
            EXPECT_TRUE(out[o] != out[o + 1] && out[o + 1] != out[o + 2] && out[o] != out[o + 2]);
            if (flat && !reducer.PenalizedCollapses())
                EXPECT_GT(grid.NormalZ(&out[o]), 0) << round;
        }
    }
    EXPECT_GT(flatChecked, 0u);
}

TEST(MeshReduce, ZeroAreaTrianglesCostInfinityNotNaN) {
    Mesh grid = Grid(4, 0.1f, 7);
    // A sliver of three points on one line, away from the grid.
    uint16_t base = (uint16_t)grid.verts.size();
    grid.verts.push_back({ 10, 10, 0, 0, 0 });
    grid.verts.push_back({ 11, 10, 0, 0, 0 });
    grid.verts.push_back({ 12, 10, 0, 0, 0 });
    grid.indices.insert(grid.indices.end(), { base, (uint16_t)(base + 1), (uint16_t)(base + 2) });
    std::unique_ptr<MeshReducer> reducer(grid.Reducer());
    for (auto [a, b] : { std::pair{ 0, 1 }, { 1, 2 }, { 0, 2 } }) {
        Edge * edge = reducer->FindEdge(base + a, base + b);
        reducer->EdgeCost(edge);
        EXPECT_TRUE(std::isinf(edge->cost)) << a << "-" << b;
    }
    reducer->Reduce(INFINITY, 1000);
    TArray<uint16_t> out;
    reducer->Output(&out);
    ASSERT_GE(out.Count(), 3u);
    EXPECT_EQ(base, out[out.Count() - 3]);
}

// Welded copies that share a side, or a side from a vertex to itself: the
// collapses must still each remove a triangle and leave no folded one, so
// the loop ends well within one collapse per triangle.
TEST(MeshReduce, CopiesSharingASideStillEndTheLoop) {
    struct {
        std::vector<TexVertex> verts;
        std::vector<uint16_t>  indices;
        const char *           what;
    } cases[] = {
        { { { 1, 0, 0, 0, 0 }, { 8.9e-16f, 0, 2.6e-23f, 0, 0 }, { 0, 0, 0, 0, 0 }, { 0, -6.1e-5f, 0, 0, 0 } },
          { 0, 1, 2, 0, 2, 3 },
          "three nearly coincident vertices" },
        { { { 0, 0, 0, 0, 0 }, { 0.02f, 0, 0, 1, 1 }, { 1, 0, 0, 1, 0 }, { 0, 1, 0, 0, 1 } },
          { 0, 0, 2, 0, 2, 3, 1, 3, 2 },
          "a triangle with a corner twice" },
    };
    for (const auto & c : cases) {
        Mesh mesh;
        mesh.verts   = c.verts;
        mesh.indices = c.indices;
        const unsigned triangles = (unsigned)c.indices.size() / 3;
        std::unique_ptr<MeshReducer> reducer(mesh.Reducer());
        reducer->Reduce(1, 100);
        ASSERT_LE(reducer->Collapses(), triangles) << c.what;
        TArray<uint16_t> out;
        reducer->Output(&out);
        for (unsigned i = 0; i < out.Count(); i += 3) {
            EXPECT_TRUE(out[i] != out[i + 1] && out[i + 1] != out[i + 2] && out[i] != out[i + 2])
                << c.what << " " << out[i] << " " << out[i + 1] << " " << out[i + 2];
        }
        // Unbounded, the loop stops by itself where the bounded one did.
        EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.end()), mesh.ByError(1)) << c.what;
    }
}

}  // namespace

namespace {

// Each reduction keeps its own stamps and scratch: reductions that run at once
// on several threads give what each gives alone.
TEST(MeshReduce, ReductionsRunOnSeveralThreadsAtOnce) {
    std::vector<Mesh>                  meshes;
    std::vector<std::vector<uint16_t>> alone;
    for (unsigned i = 0; i < 4; ++i) {
        meshes.push_back(Grid(14, 0.3f, 20 + i, 0.5f, i % 2 ? 7 : -1));
        alone.push_back(meshes.back().ToCount(60));
    }
    for (unsigned round = 0; round < 3; ++round) {
        std::vector<std::vector<uint16_t>> together(meshes.size());
        std::vector<std::thread>           threads;
        for (size_t i = 0; i < meshes.size(); ++i)
            threads.emplace_back([&, i] { together[i] = meshes[i].ToCount(60); });
        for (std::thread & thread : threads)
            thread.join();
        EXPECT_EQ(alone, together) << round;
    }
}

}  // namespace
