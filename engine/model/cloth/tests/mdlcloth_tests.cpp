#include "engine/model/cloth/mdlcloth.h"
#include "testing/qvtest.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/rtl/log.h"
#include "engine/services/meshreduce/meshreduce.h"
#include "testing/world/worldcloth.h"

namespace {

// The lines logged while it lives.
class LogLines {
public:
    LogLines () : m_reader(LogQueueCreate(0)) {}
    ~LogLines () { LogQueueDestroy(m_reader); }
    std::vector<std::wstring> Take () {
        std::vector<std::wstring> lines;
        unsigned                  severity;
        while (const wchar_t * text = LogQueueRead(m_reader, &severity))
            lines.push_back(text);
        return lines;
    }

private:
    LogQueueReader * m_reader;
};

// One expanded cloth, read back field by field.
struct Expanded {
    uint32_t              firstCount, secondCount, value;
    uint8_t               flags, bend, sets;
    unsigned              vertexCount, indexCount, lockCount, colliderCount, softLocks, edgeCount, reducedEdgeCount;
    unsigned              reducedCount, reducedIndexCount;
    std::vector<uint32_t> words;  // first, second and vertex words
    std::vector<float>    vertices, soft, lengths, reducedLengths, weights;
    std::vector<uint16_t> indices, edges, reducedEdges, reducedIndices, transitionVertices;
    std::vector<uint8_t>  colliders;
    unsigned              stride;

    float Coord (unsigned v, unsigned k) const { return vertices[v * stride + k]; }
};

class Reader {
public:
    Reader (const std::vector<uint8_t> & bytes) : m_bytes(bytes) {}
    bool     Ok () const { return m_ok; }
    size_t   Left () const { return m_bytes.size() - m_at; }
    const uint8_t * Take (size_t n) {
        if (!m_ok || n > Left()) {
            m_ok = false;
            return nullptr;
        }
        m_at += n;
        return m_bytes.data() + m_at - n;
    }
    uint32_t U8 () { const uint8_t * p = Take(1); return p ? p[0] : 0; }
    uint32_t U16 () { const uint8_t * p = Take(2); return p ? p[0] | p[1] << 8 : 0; }
    uint32_t U32 () { uint32_t lo = U16(); return lo | U16() << 16; }
    float    F32 () { uint32_t bits = U32(); float f; memcpy(&f, &bits, 4); return f; }
    template <class T, class F> std::vector<T> List (size_t n, F read) {
        std::vector<T> out;
        for (size_t i = 0; i < n && m_ok; ++i)
            out.push_back((T)(this->*read)());
        return out;
    }

private:
    const std::vector<uint8_t> & m_bytes;
    size_t                       m_at = 0;
    bool                         m_ok = true;
};

void ReadCloth (Reader * r, Expanded * e) {
    e->firstCount       = r->U32();
    e->secondCount      = r->U32();
    e->value            = r->U32();
    e->flags            = (uint8_t)r->U8();
    r->Take(5);  // mass, rigidness
    e->bend              = (uint8_t)r->U8();
    e->sets              = (uint8_t)r->U8();
    e->vertexCount       = r->U16();
    e->indexCount        = r->U32();
    e->lockCount         = r->U32();
    e->colliderCount     = r->U32();
    e->softLocks         = r->U16();
    e->edgeCount         = r->U16();
    e->reducedEdgeCount  = r->U16();
    e->reducedCount      = r->U16();
    e->reducedIndexCount = r->U32();
    e->stride            = 3 + 2 * e->sets;
    unsigned vertexWords = (e->flags & MODEL_CLOTH_FLAG_ALL_WORDS) ? e->vertexCount : e->lockCount;
    unsigned transitions = (e->flags & MODEL_CLOTH_FLAG_NO_REDUCED) ? 0 : e->vertexCount - e->reducedCount;
    e->words              = r->List<uint32_t>(e->firstCount + e->secondCount + vertexWords, &Reader::U32);
    e->vertices           = r->List<float>(e->vertexCount * e->stride, &Reader::F32);
    e->indices            = r->List<uint16_t>(e->indexCount, &Reader::U16);
    e->colliders          = r->List<uint8_t>(36 * e->colliderCount, &Reader::U8);
    e->soft               = r->List<float>(e->softLocks, &Reader::F32);
    e->edges              = r->List<uint16_t>(2 * e->edgeCount, &Reader::U16);
    e->lengths            = r->List<float>(e->edgeCount, &Reader::F32);
    e->reducedEdges       = r->List<uint16_t>(2 * e->reducedEdgeCount, &Reader::U16);
    e->reducedLengths     = r->List<float>(e->reducedEdgeCount, &Reader::F32);
    e->reducedIndices     = r->List<uint16_t>(e->reducedIndexCount, &Reader::U16);
    e->weights            = r->List<float>(3 * transitions, &Reader::F32);
    e->transitionVertices = r->List<uint16_t>(3 * transitions, &Reader::U16);
}

// Writes the text's cloths and expands them; the expanded block must hold
// exactly the cloths its header counts give.
bool Expand (const std::string & text, std::vector<Expanded> * cloths) {
    std::vector<uint8_t> block;
    std::string          error;
    EXPECT_TRUE(WorldClothWrite(text, &block, &error)) << error;
    uint32_t bytes = block[0] | block[1] << 8 | block[2] << 16 | (uint32_t)block[3] << 24;
    uint32_t count = block[4] | block[5] << 8 | block[6] << 16 | (uint32_t)block[7] << 24;
    TArray<uint8_t> out;
    if (!ModelClothsExpand(bytes, count, block.data() + 8, &out))
        return false;
    std::vector<uint8_t> expanded(out.begin(), out.end());
    Reader               reader(expanded);
    cloths->resize(count);
    for (Expanded & cloth : *cloths)
        ReadCloth(&reader, &cloth);
    EXPECT_TRUE(reader.Ok());
    EXPECT_EQ(0u, reader.Left());
    return true;
}

std::set<std::pair<unsigned, unsigned>> EdgeSet (const std::vector<uint16_t> & pairs) {
    std::set<std::pair<unsigned, unsigned>> set;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        set.insert({ std::min(pairs[i], pairs[i + 1]), std::max(pairs[i], pairs[i + 1]) });
    return set;
}

// A square grid of n x n quads in the plane y = 0, hanging from its top row
// (vertices 0 to n, the locked ones), texture set 1 from its position.
std::string GridCloth (unsigned n, const std::string & fields = "") {
    std::ostringstream text;
    text << "cloth locks=" << (n + 1) << " sets=1 " << fields << "\n";
    for (unsigned z = 0; z <= n; ++z) {
        for (unsigned x = 0; x <= n; ++x)
            text << "v " << x * 10.0f + (z * 7 + x * 3) % 5 << " 0 " << z * 10.0f << " " << x << " " << z << "\n";
    }
    for (unsigned z = 0; z < n; ++z) {
        for (unsigned x = 0; x < n; ++x) {
            unsigned a = z * (n + 1) + x, b = a + 1, c = a + n + 2, d = a + n + 1;
            text << "f " << a << " " << b << " " << c << "\nf " << a << " " << c << " " << d << "\n";
        }
    }
    return text.str();
}

// The writer's compressed header, checked by hand against the format: the
// expansion reads what the writer writes, so a shared slip would pass the rest.
TEST(ModelCloth, TheWriterLaysOutTheCompressedHeader) {
    std::vector<uint8_t> block;
    std::string          error;
    ASSERT_TRUE(WorldClothWrite("cloth value=5 flags=0x40 mass=2 rigidness=3 bend=1 sets=1 locks=1 first=9 second=8,7\n"
                                "v 0 0 0 0 0\nv 10 0 0 1 0\nv 0 0 10 0 1\nf 0 1 2\nsoft 2 200\n"
                                "collider 1 2 0 0 0 1 1 1 5\n",
                                &block, &error))
        << error;
    const uint8_t header[] = {
        8, 0, 0, 0, 1, 0, 0, 0,  // block: byte size (patched below), cloth count
        1, 0, 0, 0,              // first words
        2, 0, 0, 0,              // second words
        5, 0, 0, 0,              // cloth value
        0x40,                    // flags
        0, 0, 0, 0x40,           // mass 2.0
        3, 1, 1,                 // rigidness, bend flag, texture sets
        3, 0,                    // vertices
        3, 0, 0, 0,              // indices
        1, 0,                    // locks
        1,                       // colliders
        1, 0,                    // soft weights
    };
    const size_t bytes = 31 + 4 * (1 + 2 + 3) + 3 * 20 + 3 * 2 + 36 + 3;
    ASSERT_EQ(8 + bytes, block.size());
    EXPECT_EQ(bytes, block[0] | block[1] << 8u);
    for (size_t i = 4; i < sizeof(header); ++i)
        EXPECT_EQ(header[i], block[i]) << i;
    // Words, then the soft weight last: vertex 2, weight 200.
    EXPECT_EQ(9u, block[8 + 31]);
    EXPECT_EQ(7u, block[8 + 31 + 8]);
    EXPECT_EQ((std::vector<uint8_t>{ 2, 0, 200 }), std::vector<uint8_t>(block.end() - 3, block.end()));
}

TEST(ModelCloth, AWhollyLockedClothHasNoReducedMeshAndNoEdges) {
    std::vector<Expanded> cloths;
    ASSERT_TRUE(Expand("cloth locks=3 value=9 first=1,2 second=3\nv 0 0 0\nv 10 0 0\nv 0 0 10\nf 0 1 2\n"
                       "word 7\nword 8\nword 9\n",
                       &cloths));
    const Expanded & c = cloths[0];
    EXPECT_EQ(MODEL_CLOTH_FLAG_NO_REDUCED, c.flags);
    EXPECT_EQ(9u, c.value);
    EXPECT_EQ(0u, c.edgeCount);
    EXPECT_EQ(0u, c.reducedEdgeCount);
    EXPECT_EQ(0u, c.reducedIndexCount);
    EXPECT_TRUE(c.weights.empty());
    EXPECT_EQ((std::vector<uint32_t>{ 1, 2, 3, 7, 8, 9 }), c.words);
    EXPECT_EQ((std::vector<uint16_t>{ 0, 1, 2 }), c.indices);
}

TEST(ModelCloth, TwoTrianglesGetFiveEdgesAndABendingEdge) {
    const std::string mesh = "v 0 0 0\nv 10 0 0\nv 10 0 10\nv 0 0 10\nf 0 1 2\nf 0 2 3\n";
    for (unsigned bend : { 0u, 1u }) {
        std::vector<Expanded> cloths;
        ASSERT_TRUE(Expand("cloth locks=1 bend=" + std::to_string(bend) + "\n" + mesh, &cloths));
        const Expanded & c = cloths[0];
        std::set<std::pair<unsigned, unsigned>> expected = { { 0, 1 }, { 1, 2 }, { 0, 2 }, { 2, 3 }, { 0, 3 } };
        if (bend)
            expected.insert({ 1, 3 });
        EXPECT_EQ(expected, EdgeSet(c.edges)) << bend;
        EXPECT_EQ(expected.size(), c.edgeCount);
        // Rest lengths are the distances, the diagonals' 10 * sqrt(2).
        for (unsigned i = 0; i < c.edgeCount; ++i) {
            unsigned a = c.edges[2 * i], b = c.edges[2 * i + 1];
            float    dx = c.Coord(a, 0) - c.Coord(b, 0), dz = c.Coord(a, 2) - c.Coord(b, 2);
            EXPECT_FLOAT_EQ(std::sqrt(dx * dx + dz * dz), c.lengths[i]);
        }
        EXPECT_EQ(0u, c.softLocks);
        EXPECT_TRUE(c.soft.empty());
    }
}

TEST(ModelCloth, SoftWeightsFollowTheirVertices) {
    std::vector<Expanded> cloths;
    ASSERT_TRUE(Expand(GridCloth(4) + "soft 24 255\nsoft 6 51\n", &cloths));
    const Expanded & c = cloths[0];
    ASSERT_EQ(c.vertexCount - c.lockCount, c.softLocks);
    // Find where the old vertices 24 (40, 0, 40 ...) and 6 went by position.
    auto newIndexOf = [&](float x, float z) {
        for (unsigned v = 0; v < c.vertexCount; ++v) {
            if (c.Coord(v, 0) == x && c.Coord(v, 2) == z)
                return v;
        }
        return ~0u;
    };
    unsigned v24 = newIndexOf(40.0f + (4 * 7 + 4 * 3) % 5, 40), v6 = newIndexOf(10.0f + (7 + 3) % 5, 10);
    ASSERT_LT(v24, c.vertexCount);
    ASSERT_LT(v6, c.vertexCount);
    for (unsigned i = 0; i < c.softLocks; ++i) {
        float expected = i + c.lockCount == v24 ? 1.0f : i + c.lockCount == v6 ? 51 / 255.0f : 0.0f;
        EXPECT_FLOAT_EQ(expected, c.soft[i]) << i;
    }
}

TEST(ModelCloth, ValidateNeedsEveryEdgeToReachALock) {
    struct {
        std::vector<uint16_t> indices;
        unsigned              vertexCount, lockCount;
        bool                  valid;
        const wchar_t *       logged;  // null: no message
        const char *          what;
    } cases[] = {
        { { 0, 1, 2, 1, 3, 2 }, 4, 1, true, nullptr, "connected" },
        { {}, 4, 1, false, nullptr, "no indices" },
        { { 0, 1, 2 }, 3, 0, false, nullptr, "no lock" },
        { { 0, 1, 2, 1 }, 3, 1, false, nullptr, "not a multiple of 3" },
        { { 1, 2, 3 }, 4, 1, false, nullptr, "a locked vertex in no triangle" },
        { { 0, 1, 2, 3, 4, 5, 4, 6, 5 }, 7, 1, false, L"Cloth edge (3, 4) is not connected to a locked vertex.", "island" },
        { { 3, 4, 5, 0, 1, 2 }, 6, 2, false, L"Cloth edge (3, 4) is not connected to a locked vertex.", "island first" },
    };
    for (const auto & c : cases) {
        LogLines log;
        EXPECT_EQ(c.valid, ModelClothValidate(c.vertexCount, (unsigned)c.indices.size(), c.indices.data(), c.lockCount))
            << c.what;
        std::vector<std::wstring> lines = log.Take();
        if (c.logged) {
            ASSERT_EQ(1u, lines.size()) << c.what;
            EXPECT_NE(std::wstring::npos, lines[0].find(c.logged)) << c.what;
        } else {
            EXPECT_TRUE(lines.empty()) << c.what;
        }
    }
}

TEST(ModelCloth, AnIslandDropsTheReducedMesh) {
    // A grid that hangs from its top row, and a loose pair of triangles.
    std::string text = GridCloth(4);
    text += "v 100 0 100 0 0\nv 110 0 100 1 0\nv 110 0 110 1 1\nv 100 0 110 0 1\nf 25 26 27\nf 25 27 28\n";
    LogLines log;
    std::vector<Expanded> cloths;
    ASSERT_TRUE(Expand(text, &cloths));
    const Expanded & c = cloths[0];
    EXPECT_EQ(MODEL_CLOTH_FLAG_NO_REDUCED, c.flags & MODEL_CLOTH_FLAG_NO_REDUCED);
    EXPECT_EQ(0u, c.reducedIndexCount);
    EXPECT_EQ(0u, c.reducedEdgeCount);
    EXPECT_TRUE(c.weights.empty());
    EXPECT_GT(c.edgeCount, 0u);
    unsigned messages = 0;
    for (const std::wstring & line : log.Take())
        messages += line.find(L"is not connected to a locked vertex.") != std::wstring::npos;
    EXPECT_EQ(1u, messages);
}

TEST(ModelCloth, RenumberKeepsLocksThenFirstUses) {
    // Six vertices of one float each (x only) so that moves are visible.
    TArray<uint8_t> vertices;
    for (float x : { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f }) {
        uint8_t bytes[12] = {};
        memcpy(bytes, &x, 4);
        for (uint8_t b : bytes)
            vertices.Add(b);
    }
    TArray<uint16_t> full, reduced, map;
    for (uint16_t v : { 0, 1, 2, 0, 2, 3, 3, 5, 4 })
        full.Add(v);
    for (uint16_t v : { 0, 3, 2 })
        reduced.Add(v);
    ASSERT_TRUE(ModelClothRenumber(&vertices, &full, &reduced, &map, 12, 1));
    const uint16_t expectedMap[] = { 0, 3, 2, 1, 5, 4 };
    for (unsigned v = 0; v < 6; ++v) {
        EXPECT_EQ(expectedMap[v], map[v]) << v;
        float x;
        memcpy(&x, vertices.Ptr() + 12 * expectedMap[v], 4);
        EXPECT_EQ((float)v, x) << v;
    }
    EXPECT_EQ((std::vector<uint16_t>{ 0, 1, 2 }), std::vector<uint16_t>(reduced.begin(), reduced.end()));
    EXPECT_EQ((std::vector<uint16_t>{ 0, 3, 2, 0, 2, 1, 1, 4, 5 }), std::vector<uint16_t>(full.begin(), full.end()));

    // A vertex that no triangle uses has no place.
    TArray<uint16_t> some, none, map2;
    for (uint16_t v : { 0, 1, 2 })
        some.Add(v);
    EXPECT_FALSE(ModelClothRenumber(&vertices, &some, &none, &map2, 12, 1));
}

TEST(ModelCloth, TransitionsTakeTheNearestTriangleAndTheFirstOnTies) {
    // Positions only: 0-2 and 3-5 are two triangles side by side, 6 lies over
    // the second and 7 over the edge they share, 8 far under the first.
    const float points[][3] = { { 0, 0, 0 }, { 10, 0, 0 }, { 0, 10, 0 }, { 10, 0, 0 }, { 10, 10, 0 }, { 0, 10, 0 },
                                { 8, 8, 0 }, { 5, 5, 1 }, { 2, 1, -30 } };
    TArray<uint8_t> vertices;
    for (const auto & p : points) {
        uint8_t bytes[12];
        memcpy(bytes, p, 12);
        for (uint8_t b : bytes)
            vertices.Add(b);
    }
    TArray<uint16_t> reduced;
    for (uint16_t v : { 0, 1, 2, 3, 4, 5 })
        reduced.Add(v);
    TArray<float>    weights;
    TArray<uint16_t> corners;
    ASSERT_TRUE(ModelClothTransitions(vertices, reduced, 12, 8, 5, &weights, &corners));
    ASSERT_EQ(9u, weights.Count());
    const uint16_t expected[] = { 3, 4, 5, 0, 1, 2, 0, 1, 2 };
    for (unsigned i = 0; i < 9; ++i)
        EXPECT_EQ(expected[i], corners[i]) << i;
    // Over (8, 8) in triangle 3-5: weights give back the point in the plane.
    EXPECT_NEAR(1.0f, weights[0] + weights[1] + weights[2], 1e-6f);
    EXPECT_NEAR(8.0f, weights[0] * 10 + weights[1] * 10 + weights[2] * 0, 1e-4f);
    EXPECT_NEAR(8.0f, weights[0] * 0 + weights[1] * 10 + weights[2] * 10, 1e-4f);
    // Nothing to place when the reduced mesh reaches past the last vertex.
    EXPECT_FALSE(ModelClothTransitions(vertices, reduced, 12, 4, 5, &weights, &corners));
}

// Expanded cloths of random grids: vertices renumbered as the reduced mesh
// first uses them, transitions on the nearest reduced triangle, every reduced
// edge hanging from a lock, vertex words moved with their vertices.
TEST(ModelCloth, ReducedMeshesKeepTheirInvariants) {
    for (unsigned n : { 2u, 3u, 5u, 8u }) {
        std::string text = GridCloth(n, "flags=0x40 bend=1");
        for (unsigned v = 0; v < (n + 1) * (n + 1); ++v)
            text += "word " + std::to_string(1000 + v) + "\n";
        std::vector<Expanded> cloths;
        ASSERT_TRUE(Expand(text, &cloths));
        const Expanded & c = cloths[0];
        ASSERT_FALSE(c.flags & MODEL_CLOTH_FLAG_NO_REDUCED) << n;
        EXPECT_LE(c.reducedIndexCount, c.indexCount) << n;

        // Vertex words: word 1000 + v belongs to the vertex at grid place v.
        for (unsigned v = 0; v < c.vertexCount; ++v) {
            unsigned old = c.words[v] - 1000, x = old % (n + 1), z = old / (n + 1);
            EXPECT_EQ(x * 10.0f + (z * 7 + x * 3) % 5, c.Coord(v, 0)) << n << " " << v;
            EXPECT_EQ(z * 10.0f, c.Coord(v, 2)) << n << " " << v;
            if (v < c.lockCount)
                EXPECT_EQ(v, old);
        }
        // New indices: after the locks, in order of first use, reduced mesh first.
        unsigned next = c.lockCount;
        for (const std::vector<uint16_t> * list : { &c.reducedIndices, &c.indices }) {
            for (uint16_t v : *list) {
                if (v >= next) {
                    EXPECT_EQ(next, v) << n;
                    next = v + 1u;
                }
            }
        }
        unsigned reducedMax = 0;
        for (uint16_t v : c.reducedIndices)
            reducedMax = std::max<unsigned>(reducedMax, v);
        EXPECT_EQ(reducedMax + 1, c.reducedCount);

        // Transitions: weights sum to 1 and no reduced triangle lies nearer.
        ASSERT_EQ(3u * (c.vertexCount - c.reducedCount), c.weights.size());
        for (unsigned t = 0; t < c.vertexCount - c.reducedCount; ++t) {
            const float * w = &c.weights[3 * t];
            EXPECT_NEAR(1.0, (double)w[0] + w[1] + w[2], 1e-5);
            auto point = [&](const uint16_t tri[3], const float weights[3], unsigned k) {
                return weights[0] * c.Coord(tri[0], k) + weights[1] * c.Coord(tri[1], k) + weights[2] * c.Coord(tri[2], k);
            };
            unsigned p = c.reducedCount + t;
            auto distance = [&](const uint16_t tri[3], const float weights[3]) {
                double d = 0;
                for (unsigned k = 0; k < 3; ++k)
                    d += std::pow((double)point(tri, weights, k) - c.Coord(p, k), 2);
                return d;
            };
            double chosen = distance(&c.transitionVertices[3 * t], w);
            for (size_t r = 0; r < c.reducedIndices.size(); r += 3) {
                const uint16_t * tri = &c.reducedIndices[r];
                double           area[3];
                for (unsigned k = 0; k < 3; ++k) {
                    unsigned b = tri[(k + 1) % 3], d = tri[(k + 2) % 3];
                    double   u[3], v[3];
                    for (unsigned j = 0; j < 3; ++j) {
                        u[j] = (double)c.Coord(b, j) - c.Coord(p, j);
                        v[j] = (double)c.Coord(d, j) - c.Coord(p, j);
                    }
                    double x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2], z = u[0] * v[1] - u[1] * v[0];
                    area[k] = 0.5 * std::sqrt(x * x + y * y + z * z);
                }
                double s          = area[0] + area[1] + area[2];
                if (!(s > 0))
                    continue;  // a flat triangle and a point on its line place nothing
                float  weights[3] = { (float)(area[0] / s), (float)(area[1] / s), (float)(area[2] / s) };
                EXPECT_LE(chosen, distance(tri, weights) * (1 + 1e-4) + 1e-4) << n << " vertex " << p;
            }
        }

        // Every reduced edge reaches a lock through other reduced edges.
        std::vector<unsigned> group(c.vertexCount);
        for (unsigned v = 0; v < c.vertexCount; ++v)
            group[v] = v < c.lockCount ? 0 : v;
        std::function<unsigned(unsigned)> root = [&](unsigned v) { return group[v] == v ? v : group[v] = root(group[v]); };
        for (size_t i = 0; i < c.reducedIndices.size(); ++i) {
            unsigned a = root(c.reducedIndices[i]), b = root(c.reducedIndices[i - i % 3 + (i + 1) % 3]);
            group[std::max(a, b)] = std::min(a, b);
        }
        for (uint16_t v : c.reducedIndices)
            EXPECT_EQ(0u, root(v)) << n;
        EXPECT_EQ(c.reducedEdgeCount, EdgeSet(c.reducedEdges).size());
    }
}

TEST(ModelCloth, BrokenClothsFailTheExpansion) {
    const std::string tri = "v 0 0 0\nv 10 0 0\nv 0 0 10\n";
    struct {
        std::string     text;
        int             cut;     // bytes taken off the block's end
        const wchar_t * reason;  // logged
    } cases[] = {
        { "cloth locks=1\n" + tri + "f 0 1 2\n", 2, L"indices past the end of the block" },
        { "cloth locks=1\n" + tri + "f 0 1 3\n", 0, L"index past the vertices" },
        { "cloth locks=0\n" + tri + "f 0 1 2\n", 0, L"no locked vertex" },
        { "cloth locks=4\n" + tri + "f 0 1 2\n", 0, L"lock count above the vertex count" },
        { "cloth locks=1\n" + tri, 0, L"index count not a positive multiple of 3" },
        { "cloth locks=1\nv 0 0 0\nv 0.0005 0 0\nv 0 0 10\nf 0 1 2\n", 0, L"an edge shorter than 0.001" },
        { "cloth locks=1\nv 3e38 0 0\nv -3e38 0 0\nv 0 0 10\nf 0 1 2\n", 0, L"an edge shorter than 0.001 or not finite" },
        { "cloth locks=1\n" + tri + "v 5 0 5\nf 0 1 2\n", 0, L"vertices that no triangle uses" },
        { "cloth locks=1\n" + tri + "f 0 1 2\nsoft 0 10\n", 0, L"soft weight of a locked or missing vertex" },
        { "cloth locks=1\n" + tri + "f 0 1 2\nsoft 7 10\n", 0, L"soft weight of a locked or missing vertex" },
        { "cloth locks=1 sets=9\n", 0, L"too many texture sets" },
    };
    for (const auto & c : cases) {
        std::vector<uint8_t> block;
        std::string          error;
        ASSERT_TRUE(WorldClothWrite(c.text, &block, &error)) << error;
        uint32_t        bytes = (uint32_t)block.size() - 8 - c.cut;
        TArray<uint8_t> out;
        LogLines        log;
        EXPECT_FALSE(ModelClothsExpand(bytes, 1, block.data() + 8, &out)) << c.reason;
        std::vector<std::wstring> lines = log.Take();
        ASSERT_EQ(1u, lines.size()) << c.reason;
        EXPECT_NE(std::wstring::npos, lines[0].find(c.reason)) << lines[0];
    }
    // A position that is not a number, and a block that ends inside the header.
    std::vector<uint8_t> block;
    std::string          error;
    ASSERT_TRUE(WorldClothWrite("cloth locks=1\n" + tri + "f 0 1 2\n", &block, &error));
    const uint32_t  nan = 0x7FC00000;
    memcpy(&block[8 + 31 + 4 + 12], &nan, 4);  // vertex 1's x, after the locked vertex's word
    TArray<uint8_t> out;
    LogLines        log;
    EXPECT_FALSE(ModelClothsExpand((uint32_t)block.size() - 8, 1, block.data() + 8, &out));
    std::vector<std::wstring> lines = log.Take();
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::wstring::npos, lines[0].find(L"a vertex position that is not finite"));
    uint8_t header[30] = {};
    EXPECT_FALSE(ModelClothsExpand(sizeof(header), 1, header, &out));
    log.Take();
    // An index count beyond the limit fails before anything is allocated for it.
    const uint32_t many = 3 * 349526;  // the first multiple of 3 above 1 << 20
    memcpy(&block[8 + 22], &many, 4);
    EXPECT_FALSE(ModelClothsExpand((uint32_t)block.size() - 8, 1, block.data() + 8, &out));
    lines = log.Take();
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::wstring::npos, lines[0].find(L"more indices than a cloth may hold"));
}

TEST(ModelCloth, ClothsFollowOneAnother) {
    std::vector<Expanded> cloths;
    ASSERT_TRUE(Expand("cloth locks=3 value=1\nv 0 0 0\nv 10 0 0\nv 0 0 10\nf 0 1 2\n" + GridCloth(3, "value=2") +
                           "collider 1 2 0 0 0 1 1 1 5\n",
                       &cloths));
    ASSERT_EQ(2u, cloths.size());
    EXPECT_EQ(1u, cloths[0].value);
    EXPECT_EQ(2u, cloths[1].value);
    EXPECT_EQ(1u, cloths[1].colliderCount);
    EXPECT_EQ(1u, cloths[1].colliders[0]);
    EXPECT_EQ(2u, cloths[1].colliders[4]);
}

}  // namespace
