// The sight block's build and import: the tree's splits and large
// placements, each model and placement written once, bloats that write the
// same bytes, solids without vertices and models without collision, and the
// import's checks of every offset and index.

#include "engine/map/sight/tests/sighttest.h"

#include "engine/model/modelinst.h"

#include <fstream>
#include <functional>
#include <set>

namespace {

const MathRect SIGHT_RECT = { 0, 0, 1024, 1024 };

class SightBuilds : public SightTest {
protected:
    void SetUp () override {
        SightTest::SetUp();
        m_small = DiskModel("small.mdl", SightBox(4, 10, 10, 10));
        m_large = DiskModel("large.mdl", SightBox(4, 300, 300, 10));  // more than a quarter of the rect
    }
    SightSource Place (const std::wstring & model, float x, float y, int32_t key = -1) const {
        return { model.c_str(), { x, y, 0 }, { 0, 1, 0 }, { 0, 0, -1 }, 1, key };
    }
    // Every node of the tree, from the root, pre-order with child 1 first.
    static std::vector<SightNode> Nodes (const SightTables & t) {
        std::vector<SightNode>              nodes;
        std::function<void (uint32_t)> visit = [&](uint32_t offset) {
            nodes.push_back(SightReadNode(t.nodes, offset));
            const SightNode node = nodes.back();
            if (node.child[0]) {
                visit(node.child[1]);
                visit(node.child[0]);
            }
        };
        visit(0);
        return nodes;
    }

    std::wstring m_small, m_large;
};

TEST_F(SightBuilds, NodesKeepFourSmallPlacementsAndEveryLargeOne) {
    std::vector<SightSource> sources = { Place(m_small, 100, 100), Place(m_small, 200, 100), Place(m_small, 700, 700),
                                         Place(m_small, 800, 800) };
    SightTables four = Build(SIGHT_RECT, sources);
    ASSERT_EQ(SIGHT_NODE_BYTES + 4 * 4, four.nodes.size()) << "the root alone";
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, 2, 3 }), SightReadNode(four.nodes, 0).indexes);
    EXPECT_EQ(512.0f, SightReadNode(four.nodes, 0).split);

    // The large one arrives first and stays; the fifth small one splits
    // the root in x, the children split in y at the middle of the rect.
    sources.insert(sources.begin(), Place(m_large, 512, 512));
    sources.push_back(Place(m_small, 900, 100));
    const SightTables      five  = Build(SIGHT_RECT, sources);
    const std::vector<SightNode> nodes = Nodes(five);
    ASSERT_EQ(3u, nodes.size());
    ASSERT_EQ(1u, nodes[0].indexes.size());
    EXPECT_EQ(0u, MapReadU32(five.placements.data() + nodes[0].indexes[0] * SIGHT_PLACEMENT_BYTES))
        << "the large model is written first, at the root";
    EXPECT_EQ(512.0f, nodes[1].split);
    EXPECT_EQ(3u, nodes[1].indexes.size()) << "child 1: x at or above 512";
    EXPECT_EQ(2u, nodes[2].indexes.size()) << "child 0";
    EXPECT_EQ(6 * SIGHT_PLACEMENT_BYTES, five.placements.size());
}

TEST_F(SightBuilds, ModelsAndPlacementsAreWrittenOnceAndAgainTheSame) {
    // One placement on the root's split, listed by both children.
    std::vector<SightSource> sources;
    for (float x : { 100.0f, 200.0f, 512.0f, 700.0f, 800.0f })
        sources.push_back(Place(m_small, x, 100, (int32_t) x));
    const SightTables first = Build(SIGHT_RECT, sources);
    const std::vector<SightNode> nodes = Nodes(first);
    std::multiset<uint32_t> listed;
    for (const SightNode & node : nodes)
        listed.insert(node.indexes.begin(), node.indexes.end());
    ASSERT_EQ(6u, listed.size());
    EXPECT_EQ(5u, std::set<uint32_t>(listed.begin(), listed.end()).size());
    EXPECT_EQ(5 * SIGHT_PLACEMENT_BYTES, first.placements.size());
    EXPECT_EQ(4 + 4 + SIGHT_SOLID_BYTES + 6 * SIGHT_PLANE_BYTES, first.models.size()) << "one model record";
    // Child 1's subtree is written first: its placements get the first indexes.
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, 2 }), nodes[1].indexes);
    EXPECT_EQ(512, (int32_t) MapReadU32(first.placements.data() + 52)) << "the key of the placement on the split";

    const SightTables again = Build(SIGHT_RECT, sources);
    EXPECT_EQ(first.nodes, again.nodes);
    EXPECT_EQ(first.placements, again.placements);
    EXPECT_EQ(first.models, again.models);
}

// A solid of two planes has no vertex: its model is left out with every
// placement of it; so is a model without a collision container.
TEST_F(SightBuilds, ModelsWithoutVerticesOrCollisionAreLeftOut) {
    const std::wstring open = DiskModel("open.mdl", SightBox(4, 10, 10, 10) + "solid kind=4 planes=2 values=1,0,0,-5,-1,0,0,-5\n");
    const std::wstring none = (m_dir / "none.mdl").wstring();
    const SightTables  t    = Build(SIGHT_RECT, { Place(open, 100, 100), Place(none, 200, 200), Place(m_small, 300, 300),
                                                  Place(open, 400, 400) });
    EXPECT_EQ(SIGHT_PLACEMENT_BYTES, t.placements.size());
    EXPECT_EQ(4 + 4 + SIGHT_SOLID_BYTES + 6 * SIGHT_PLANE_BYTES, t.models.size());
    EXPECT_EQ((std::vector<uint32_t>{ 0 }), SightReadNode(t.nodes, 0).indexes);

    const SightTables empty = Build(SIGHT_RECT, {});
    EXPECT_EQ(SIGHT_NODE_BYTES, empty.nodes.size()) << "an empty root";
    EXPECT_TRUE(Import(SightFrame(empty)));
}

TEST_F(SightBuilds, ImportChecksEveryOffsetAndIndex) {
    std::vector<SightSource> sources = { Place(m_large, 512, 512) };
    for (float x : { 100.0f, 200.0f, 600.0f, 700.0f, 800.0f })
        sources.push_back(Place(m_small, x, 100));
    const SightTables good = Build(SIGHT_RECT, sources);
    ASSERT_TRUE(Import(SightFrame(good)));
    const uint32_t root1    = MapReadU32(good.nodes.data() + 4);
    const uint32_t solid    = MapReadU32(good.models.data() + 4);
    const uint32_t count    = (uint32_t) (good.placements.size() / SIGHT_PLACEMENT_BYTES);
    auto           put      = [](Bytes * b, size_t at, uint32_t value) {
        Bytes four;
        WorldPutU32(&four, value);
        std::copy(four.begin(), four.end(), b->begin() + (ptrdiff_t) at);
    };
    struct Case {
        const char *                       what;
        std::function<void (SightTables *)> damage;
    };
    const Case cases[] = {
        { "placements not whole", [](SightTables * t) { t->placements.push_back(0); } },
        { "child beyond the nodes", [&](SightTables * t) { put(&t->nodes, 0, (uint32_t) t->nodes.size()); } },
        { "child inside a node", [&](SightTables * t) { put(&t->nodes, 0, root1 + 4); } },
        { "child at its own node", [&](SightTables * t) { put(&t->nodes, root1, root1); put(&t->nodes, root1 + 4, root1); } },
        { "child listed twice", [&](SightTables * t) { put(&t->nodes, 0, root1); } },
        { "one child", [&](SightTables * t) { put(&t->nodes, 0, 0); } },
        { "placement index", [&](SightTables * t) { put(&t->nodes, 16, count); } },
        { "node placement count", [&](SightTables * t) { put(&t->nodes, 12, 1000); } },
        { "model offset", [&](SightTables * t) { put(&t->placements, 0, (uint32_t) t->models.size()); } },
        { "model offset at the end", [&](SightTables * t) { put(&t->placements, 0, (uint32_t) t->models.size() - 2); } },
        { "no solids", [&](SightTables * t) { put(&t->models, 0, 0); } },
        { "solid count", [&](SightTables * t) { put(&t->models, 0, 100); } },
        { "solid offset", [&](SightTables * t) { put(&t->models, 4, (uint32_t) t->models.size() - 4); } },
        { "no planes", [&](SightTables * t) { put(&t->models, solid + 4, 0); } },
        { "plane count", [&](SightTables * t) { put(&t->models, solid + 4, 1000); } },
        { "nodes cut", [](SightTables * t) { t->nodes.pop_back(); } },
    };
    for (const Case & c : cases) {
        SightTables bad = good;
        c.damage(&bad);
        EXPECT_FALSE(Import(SightFrame(bad))) << c.what;
    }
    const Bytes framed = SightFrame(good);
    EXPECT_FALSE(Import(SightFrame(good, SIGHT_SIGNATURE + 1))) << "signature";
    EXPECT_FALSE(Import(SightFrame(good, SIGHT_SIGNATURE, 1))) << "version";
    EXPECT_FALSE(Import(Bytes(framed.begin(), framed.end() - 5))) << "no end";
    EXPECT_FALSE(Import(Bytes(framed.begin(), framed.end() - 6))) << "cut";
    Bytes retagged = framed;
    retagged[SIGHT_HEADER_BYTES] = SIGHT_TAG_PLACEMENTS;
    EXPECT_FALSE(Import(retagged)) << "tags out of order";
}

TEST_F(SightBuilds, BloatNeedsTheStrippedHeaderAndEndTag) {
    ArchiveModel(0x5510, PropWallModel(SightBox(4, 50, 50, 50)));
    Props * props = Load("prop model=@0x5510 pos=0,0,0\n");
    ASSERT_TRUE(props);
    Bytes strip = SightStripped();
    TArray<uint8_t> full;
    ASSERT_EQ(1, SightBloat(props, nullptr, m_rect, (unsigned) strip.size(), strip.data(), &full));
    ASSERT_TRUE(Import(Bytes(full.begin(), full.end())));
    for (size_t at : { (size_t) 0, (size_t) 4, (size_t) 8 }) {
        Bytes bad = strip;
        ++bad[at];
        TArray<uint8_t> out;
        EXPECT_EQ(0, SightBloat(props, nullptr, m_rect, (unsigned) bad.size(), bad.data(), &out)) << at;
    }
    TArray<uint8_t> out;
    EXPECT_EQ(0, SightBloat(props, nullptr, m_rect, 8, strip.data(), &out)) << "no end tag";
}

// Flat solids standing on one point have bounds of no area: halving the
// node around them would never make them large, so the tree stops deepening.
TEST_F(SightBuilds, FlatPlacementsOnOnePointStopAtTheDepthLimit) {
    const std::wstring flat = DiskModel("flat.mdl", "solid kind=4 planes=6 values=1,0,0,0,-1,0,0,0,0,1,0,0,0,-1,0,0,"
                                                    "0,0,1,-10,0,0,-1,-10\n");
    const std::vector<SightSource> sources(6, Place(flat, 300, 300));
    const SightTables              t = Build(SIGHT_RECT, sources);
    EXPECT_EQ(6 * SIGHT_PLACEMENT_BYTES, t.placements.size());
    EXPECT_EQ(2 * SIGHT_MAX_DEPTH + 1, Nodes(t).size());
    Sight * sight = Import(SightFrame(t));
    ASSERT_TRUE(sight);
    float fraction = 2;
    EXPECT_EQ(1, SightQuery(sight, { 300, 300, -100 }, { 300, 300, 100 }, 0, &fraction, 0));
    EXPECT_NEAR(0.45f, fraction, 1e-3f);
}

// A sphere whose path runs beside the root's split, both ends on one side
// within its radius, reaches a solid on the other side only.
TEST_F(SightBuilds, ASphereBesideASplitReachesAcrossIt) {
    std::vector<SightSource> sources = { Place(m_small, 530, 300) };
    for (float x : { 100.0f, 200.0f, 300.0f, 400.0f })
        sources.push_back(Place(m_small, x, 900));
    Sight * sight = Import(SightFrame(Build(SIGHT_RECT, sources)));
    ASSERT_TRUE(sight);
    const SightNode root = SightReadNode(Bytes(sight->data->nodes.begin(), sight->data->nodes.end()), 0);
    ASSERT_TRUE(root.child[0] && root.indexes.empty()) << "the box lies in child 1 alone";
    struct Case {
        float x, radius;
        int   blocked;
    };
    for (const Case & c : { Case{ 505, 20, 1 }, Case{ 505, 10, 0 }, Case{ 519, 0, 0 }, Case{ 525, 0, 1 } }) {
        float fraction = 2;
        EXPECT_EQ(c.blocked, SightQuery(sight, { c.x, 0, 0 }, { c.x, 600, 0 }, 0, &fraction, c.radius)) << c.x;
        if (c.blocked)
            EXPECT_NEAR((290 - c.radius) / 600, fraction, 0.02f) << c.x;
    }
}

// For the independent check: each solid's planes and vertices, each
// placement's rows and bounds, and the inverse rows a build writes.
TEST_F(SightBuilds, SolidsAndRowsForTheReferenceCheck) {
    struct Solid {
        const char *       name;
        std::vector<float> planes;
    };
    const float r = 0.57735027f;
    const std::vector<Solid> solids = {
        { "box", { 1, 0, 0, -10, -1, 0, 0, -20, 0, 1, 0, -5, 0, -1, 0, -5, 0, 0, 1, -30, 0, 0, -1, 0 } },
        { "tetrahedron", { 0, 0, -1, 0, -1, 0, 0, 0, 0, -1, 0, 0, r, r, r, -10 * r } },
        { "octahedron", { r, r, r, -8, -r, r, r, -8, r, -r, r, -8, r, r, -r, -8, -r, -r, r, -8, -r, r, -r, -8,
                          r, -r, -r, -8, -r, -r, -r, -8 } },
        { "prism with a loose plane", { 0, 0, 1, -4, 0, 0, -1, -4, 0.8f, 0.6f, 0, -6, -0.8f, 0.6f, 0, -6, 0, -1, 0, -3,
                                        1, 0, 0, -50 } },
    };
    struct Pose {
        MathVec3 position, forward, up;
        float    scale;
    };
    const Pose poses[] = {
        { { 300, 400, 0 }, { 0, 1, 0 }, { 0, 0, -1 }, 1 },
        { { 512, 100, 20 }, { 0.6f, 0.8f, 0 }, { 0, 0, -1 }, 2.5f },
        { { 100, 900, -5 }, { 0, 0.8f, 0.6f }, { 0, 0.6f, -0.8f }, 0.75f },
    };
    std::ofstream out(QV_SIGHT_SOLIDS_FILE, std::ios::binary);
    ASSERT_TRUE(out);
    auto u32 = [&](uint32_t v) { out.write((const char *) &v, 4); };
    auto f32 = [&](float v) { out.write((const char *) &v, 4); };
    u32((uint32_t) (solids.size() * std::size(poses)));
    unsigned model = 0;
    for (const Solid & solid : solids) {
        const unsigned   count = (unsigned) solid.planes.size() / 4;
        TArray<MathVec3> vertices;
        SightSolidVertices((const float (*)[4]) solid.planes.data(), count, &vertices);
        ASSERT_GE(vertices.Count(), 4u) << solid.name;
        std::string text = "solid kind=4 planes=" + std::to_string(count) + " values=";
        for (float v : solid.planes)
            text += std::to_string(v) + ",";
        text.pop_back();
        const std::string  file = "solid" + std::to_string(model++) + ".mdl";
        const std::wstring path = DiskModel(file.c_str(), text + "\n");
        for (const Pose & pose : poses) {
            float rows[3][4];
            ModelBuildTransform(pose.position, pose.forward, pose.up, pose.scale, rows);
            const MathRect    bounds = SightBounds(rows, vertices.Ptr(), vertices.Count());
            const SightTables built  = Build(SIGHT_RECT, { { path.c_str(), pose.position, pose.forward, pose.up,
                                                             pose.scale, -1 } });
            ASSERT_EQ(SIGHT_PLACEMENT_BYTES, built.placements.size()) << solid.name;
            u32(count);
            for (float v : solid.planes)
                f32(v);
            u32(vertices.Count());
            for (const MathVec3 & v : vertices) {
                f32(v.x);
                f32(v.y);
                f32(v.z);
            }
            for (const auto & row : rows)
                for (float v : row)
                    f32(v);
            for (float v : { bounds.x0, bounds.y0, bounds.x1, bounds.y1 })
                f32(v);
            for (unsigned i = 0; i < 12; ++i)
                f32(MapReadF32(built.placements.data() + 4 + 4 * i));
        }
    }
}


// A placement listed by the root and by both its children is tested once
// per query: its stamp is set by the first node and the others pass it by.
// Each query takes a new stamp, so the next query tests it again, and a
// stamp counter that wraps clears the stamps instead of matching them all.
TEST_F(SightBuilds, APlacementListedByManyNodesIsTestedOncePerQuery) {
    const SightTables one = Build(SIGHT_RECT, { Place(m_small, 500, 500) });
    SightTables       t   = one;
    t.nodes.clear();
    for (const uint32_t child : { 20u, 0u, 0u }) {  // the root, then its two leaves
        WorldPutU32(&t.nodes, child);
        WorldPutU32(&t.nodes, child ? 40 : 0);
        WorldPutF32(&t.nodes, 500);
        WorldPutU32(&t.nodes, 1);
        WorldPutU32(&t.nodes, 0);
    }
    Sight * sight = Import(SightFrame(t));
    ASSERT_TRUE(sight);
    for (const uint32_t counter : { 5u, UINT32_MAX - 1, UINT32_MAX }) {
        sight->counter   = counter;
        sight->stamps[0] = 0;
        float fraction   = 2;
        EXPECT_EQ(1, SightQuery(sight, { 300, 500, 0 }, { 700, 500, 0 }, 0, &fraction, 0)) << counter;
        EXPECT_NEAR((200 - 10.0f) / 400, fraction, 1e-3f) << counter;
        const uint32_t stamp = sight->counter;
        EXPECT_EQ(counter == UINT32_MAX ? 1u : counter + 1, stamp) << "one new stamp per query";
        EXPECT_EQ(stamp, sight->stamps[0]);
        EXPECT_EQ(1, SightQuery(sight, { 700, 500, 0 }, { 300, 500, 0 }, 0, &fraction, 0)) << "tested again";
    }
}

} // namespace
