#include "engine/path/build/pathbuild.h"

#include "testing/qvtest.h"
#include "testing/testlog.h"

#include <cmath>
#include <cstring>
#include <random>
#include <set>

using namespace IPath;

namespace {

Segment Seg (double x0, double y0, double x1, double y1, int16_t portal = NO_SEGMENT_PORTAL, uint16_t map = 0) {
    const bool first = y0 > y1 || (y0 == y1 && x0 > x1);
    const DVec2 a = first ? DVec2{ x0, y0 } : DVec2{ x1, y1 }, b = first ? DVec2{ x1, y1 } : DVec2{ x0, y0 };
    return { a, b, { b.x - a.x, b.y - a.y }, map, portal };
}

TEST(PathBsp, CutsANewSegmentWhereItMeetsTheStoredOnes) {
    using Entries_ = std::vector<std::pair<double, bool>>;
    struct Case {
        const char * what;
        Segment      segment;
        Entries_     expected;
    };
    // Stored first: the vertical (0, 10) - (0, 0).
    const Case cases[] = {
        { "first", Seg(0, 10, 0, 0), { { 0, true }, { 1, true } } },
        { "crossing", Seg(-5, 5, 5, 5), { { 0, true }, { 0.5, true }, { 1, true } } },
        { "to a stored end", Seg(0, 10, 10, 20), { { 0, true }, { 1, false } } },
        { "from a stored end", Seg(0, 0, 5, -10), { { 0, false }, { 1, true } } },
        { "collinear overlap", Seg(0, 15, 0, 5), { { 0, true }, { 0.5, false } } },
        { "collinear around", Seg(0, 20, 0, -10), { { 0, true }, { 1.0 / 3, false }, { 2.0 / 3, false }, { 1, true } } },
        { "wholly covered", Seg(0, 8, 0, 2), {} },
        { "through an end", Seg(-5, 5, 5, 15), { { 0, true }, { 0.5, false }, { 1, true } } },
    };
    for (const Case & c : cases) {
        Bsp *                   bsp     = PathBspNew(0);
        Segment                 trimmed = {};
        std::vector<SplitEntry> splits;
        if (strcmp(c.what, "first")) {
            PathBspSplit(bsp, Seg(0, 10, 0, 0), &trimmed, &splits);
            EXPECT_EQ(2u, splits.size());
        }
        PathBspSplit(bsp, c.segment, &trimmed, &splits);
        PathBspFree(bsp);
        ASSERT_EQ(c.expected.size(), splits.size()) << c.what;
        for (size_t i = 0; i < splits.size(); ++i) {
            EXPECT_NEAR(c.expected[i].first, splits[i].t, 1e-12) << c.what << " " << i;
            EXPECT_EQ(c.expected[i].second, splits[i].isNew) << c.what << " " << i;
        }
        if (splits.empty())
            continue;
        // The trimmed segment runs from the first to the last position.
        EXPECT_NEAR(c.segment.start.y + splits.front().t * c.segment.vector.y, trimmed.start.y, 1e-9) << c.what;
        EXPECT_NEAR(c.segment.start.y + splits.back().t * c.segment.vector.y, trimmed.end.y, 1e-9) << c.what;
    }
}

TEST(PathBsp, StoresSegmentsWholeAndSkipsCoveredOnes) {
    Bsp *                   bsp = PathBspNew(0);
    Segment                 trimmed;
    std::vector<SplitEntry> splits;
    PathBspSplit(bsp, Seg(0, 10, 0, 0), &trimmed, &splits);
    // A crossing leaves the stored segment whole: a copy of it is still
    // wholly covered afterwards, and the crossing's own copy too.
    PathBspSplit(bsp, Seg(-5, 5, 5, 5), &trimmed, &splits);
    PathBspSplit(bsp, Seg(0, 10, 0, 0), &trimmed, &splits);
    EXPECT_TRUE(splits.empty());
    PathBspSplit(bsp, Seg(-5, 5, 5, 5), &trimmed, &splits);
    EXPECT_TRUE(splits.empty());
    PathBspFree(bsp);
}

// The build of one path map up to a chosen step.
struct Builder {
    PortalSpanTable      spans;
    std::vector<Segment> segments;
    MapBuilder           map;

    explicit Builder (std::vector<Segment> s, unsigned mapIndex = 0) : segments(std::move(s)), map(mapIndex, &spans) {
        map.Decompose((unsigned)segments.size(), segments.data());
    }
    std::vector<const BuildTrapezoid *> Trapezoids () const {
        std::vector<const BuildTrapezoid *> list;
        for (const BuildTrapezoid * t = map.FirstTrapezoid(); t; t = t->next)
            list.push_back(t);
        return list;
    }
};

bool Contains (const BuildTrapezoid & t, DVec2 p) {
    if (!(p.y < t.top.y && p.y > t.bottom.y))
        return false;
    const double xl = t.left ? PathSegmentXAtY(*t.left, p.y) : -INFINITY;
    const double xr = t.right ? PathSegmentXAtY(*t.right, p.y) : INFINITY;
    return p.x > xl && p.x < xr;
}

bool Linked (BuildTrapezoid * const links[2], const BuildTrapezoid * t) {
    return links[0] == t || links[1] == t;
}

TEST(PathDecompose, TheFirstSegmentMakesFourTrapezoids) {
    Builder b({ Seg(0, 10, 0, 0) });
    EXPECT_EQ(4u, b.map.TrapezoidCount());
    const BuildNode * root = b.map.Root();
    ASSERT_EQ(BUILD_Y_NODE, root->kind);
    EXPECT_EQ(10, root->point.y);
    ASSERT_EQ(BUILD_Y_NODE, root->child[1]->kind);
    EXPECT_EQ(0, root->child[1]->point.y);
    ASSERT_EQ(BUILD_X_NODE, root->child[1]->child[0]->kind);
    EXPECT_EQ(BUILD_SINK_NODE, root->child[0]->kind);
    // On the Y node's point with x at least its x: above; on the segment:
    // its first child, west of it.
    EXPECT_EQ(root->child[0]->trapezoid, b.map.PathLocatePointBuild({ 0, 10 }));
    EXPECT_EQ(root->child[1]->child[0]->child[0]->trapezoid, b.map.PathLocatePointBuild({ -1, 10 }));
    const BuildTrapezoid * on = b.map.PathLocatePointBuild({ 0, 5 });
    ASSERT_TRUE(on);
    EXPECT_EQ(nullptr, on->left);
    ASSERT_TRUE(on->right);
    EXPECT_EQ(0, on->right->start.x);
    uint32_t index;
    EXPECT_TRUE(b.map.VertexIndex({ 0, 10 }, &index));
    EXPECT_TRUE(b.map.VertexIndex({ 0, 0 }, &index));
}

TEST(PathDecompose, CutsNewSegmentsButNeverStoredOnes) {
    // A crossing becomes a vertex; the earlier segment's X node keeps it whole.
    Builder cross({ Seg(0, 10, 0, 0), Seg(-5, 5, 5, 5) });
    uint32_t index;
    EXPECT_TRUE(cross.map.VertexIndex({ 0, 5 }, &index));
    const BuildNode * x = cross.map.Root()->child[1]->child[0];
    ASSERT_EQ(BUILD_X_NODE, x->kind);
    EXPECT_EQ(10, x->segment.start.y);
    EXPECT_EQ(0, x->segment.end.y);

    // A covered stretch between uncovered parts stays, split at its ends:
    // the pieces on both sides of (0, 20) - (0, 10) are bounded by the new
    // segment's three sub-segments.
    Builder covered({ Seg(0, 20, 0, 10), Seg(0, 30, 0, 0) });
    std::set<std::pair<double, double>> sides;
    for (const BuildTrapezoid * t : covered.Trapezoids()) {
        if (t->left)
            sides.insert({ t->left->start.y, t->left->end.y });
        if (t->right)
            sides.insert({ t->right->start.y, t->right->end.y });
    }
    EXPECT_TRUE(sides.count({ 30, 20 }) && sides.count({ 20, 10 }) && sides.count({ 10, 0 }));
    EXPECT_TRUE(covered.map.VertexIndex({ 0, 30 }, &index));
}

TEST(PathDecompose, RandomSegmentsGiveAConsistentMap) {
    std::mt19937                           rng(167);
    std::uniform_real_distribution<double> coord(0, 1000);
    for (unsigned round = 0; round < 20; ++round) {
        std::vector<Segment> segments;
        for (unsigned i = 0; i < 25; ++i) {
            const double x0 = std::round(coord(rng)), y0 = std::round(coord(rng));
            const double x1 = std::round(coord(rng)), y1 = std::round(coord(rng));
            if (x0 != x1 || y0 != y1)
                segments.push_back(Seg(x0, y0, x1, y1));
        }
        Builder b(segments);
        const std::vector<const BuildTrapezoid *> all = b.Trapezoids();
        ASSERT_EQ(b.map.TrapezoidCount(), all.size());
        for (const BuildTrapezoid * t : all) {
            for (const BuildTrapezoid * n : t->above) {
                if (n) {
                    EXPECT_TRUE(Linked(n->below, t)) << "round " << round;
                }
            }
            for (const BuildTrapezoid * n : t->below) {
                if (n) {
                    EXPECT_TRUE(Linked(n->above, t)) << "round " << round;
                }
            }
        }
        for (unsigned i = 0; i < 200; ++i) {
            const DVec2            p     = { coord(rng), coord(rng) };
            const BuildTrapezoid * found = b.map.PathLocatePointBuild(p);
            ASSERT_TRUE(found) << "round " << round;
            unsigned holders = 0;
            for (const BuildTrapezoid * t : all)
                holders += Contains(*t, p);
            EXPECT_EQ(1u, holders) << "round " << round << " point " << p.x << ", " << p.y;
            EXPECT_TRUE(Contains(*found, p)) << "round " << round << " point " << p.x << ", " << p.y;
        }
    }
}

std::vector<Segment> Square (double x0, double y0, double x1, double y1, uint16_t map = 0) {
    return { Seg(x0, y1, x1, y1, NO_SEGMENT_PORTAL, map), Seg(x1, y1, x1, y0, NO_SEGMENT_PORTAL, map),
             Seg(x1, y0, x0, y0, NO_SEGMENT_PORTAL, map), Seg(x0, y0, x0, y1, NO_SEGMENT_PORTAL, map) };
}

std::vector<Segment> Join (std::vector<Segment> a, const std::vector<Segment> & b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(PathBuild, KeepsTheRegionsItsSeedsReach) {
    const std::vector<Segment> two = Join(Square(0, 0, 100, 100), Square(200, 0, 300, 100));
    auto kept = [&](std::vector<Seed> seeds) {
        Builder b(two);
        EXPECT_TRUE(b.map.CleanUp((unsigned)seeds.size(), seeds.data()));
        for (const BuildTrapezoid * t : b.Trapezoids()) {
            EXPECT_TRUE(t->xL0 >= 0 && t->xR0 <= 100 && t->top.y <= 100 && t->bottom.y >= 0);
            EXPECT_EQ(t, b.map.PathLocatePointBuild({ (t->xL0 + t->xR0) / 2, (t->top.y + t->bottom.y) / 2 }));
        }
        EXPECT_EQ(nullptr, b.map.PathLocatePointBuild({ 250, 50 }));
        EXPECT_EQ(nullptr, b.map.PathLocatePointBuild({ 150, 50 }));
        return b.map.TrapezoidCount();
    };
    const unsigned once = kept({ { 50, 50, 0 } });
    EXPECT_GE(once, 1u);
    EXPECT_EQ(once, kept({ { 50, 50, 0 }, { 20, 80, 0 } }));

    CTestLogLines log;
    Builder       none(two);
    const Seed    outside = { 150, 500, 0 };
    EXPECT_FALSE(none.map.CleanUp(0, nullptr));
    Builder open(two);
    EXPECT_TRUE(open.map.CleanUp(1, &outside));
    TArray<uint8_t> out(64);
    EXPECT_FALSE(open.map.Write(1, &outside, &out));
    EXPECT_EQ(1u, log.Count(L"Failure: Infinite trapezoid bounds"));
}

TEST(PathBuild, RemovesSliversBetweenSegmentsOnOneLevel) {
    // Two boxes side by side whose tops meet at y = 100 leave zero-height
    // pieces along the shared level; none is written.
    const std::vector<Segment> boxes = Join(Square(0, 0, 100, 100), Square(100, 50, 200, 100));
    Builder                    b(boxes);
    const Seed                 seed = { 50, 50, 0 };
    ASSERT_TRUE(b.map.CleanUp(1, &seed));
    for (const BuildTrapezoid * t : b.Trapezoids())
        EXPECT_NE(t->top.y, t->bottom.y);
    TArray<uint8_t> out(64);
    EXPECT_TRUE(b.map.Write(1, &seed, &out));
}

TEST(PathBuild, APortalWithinAPathMapBecomesOneEntryPerSide) {
    std::vector<Segment> split = Square(0, 0, 100, 100);
    split.push_back(Seg(50, 100, 50, 0, 0));
    const Seed   seeds[2] = { { 25, 50, 0 }, { 75, 50, 0 } };
    const PortalRecord oneWay = { 0, 0, 7, 1 };
    Builder b(split);
    ASSERT_TRUE(b.map.CleanUp(2, seeds));
    b.map.BuildPortals(1, &oneWay);
    ASSERT_FALSE(b.map.Failed());
    const std::vector<PortalEntry> & portals = b.map.Portals();
    ASSERT_EQ(2u, portals.size());
    EXPECT_GE(portals[0].side[SIDE_LEFT].count, 1u);
    EXPECT_EQ(0u, portals[0].side[SIDE_RIGHT].count);
    EXPECT_GE(portals[1].side[SIDE_RIGHT].count, 1u);
    EXPECT_EQ(1, portals[0].flags);
    EXPECT_EQ(4, portals[1].flags);
    const BuildTrapezoid * east = b.map.PathLocatePointBuild({ 75, 50 });
    EXPECT_EQ(1, east->portalLeft);
    EXPECT_EQ(0, b.map.PathLocatePointBuild({ 25, 50 })->portalRight);
    TArray<uint8_t> out(64);
    EXPECT_TRUE(b.map.Write(2, seeds, &out));

    // Between two path maps both sides cannot be walkable.
    CTestLogLines      log;
    const PortalRecord toLayer = { 0, 1, 7, 0 };
    Builder            bad(split);
    ASSERT_TRUE(bad.map.CleanUp(2, seeds));
    bad.map.BuildPortals(1, &toLayer);
    EXPECT_TRUE(bad.map.Failed());
    EXPECT_EQ(1u, log.Count(L"Failure: Dual-sided portal singleton at (50.000000, 100.000000)"));
}

TEST(PathBuild, ALayerPortalIsCutToItsPartnersSpan) {
    std::vector<Segment> box = Square(0, 0, 100, 100, 1);
    box[1]                   = Seg(100, 100, 100, 0, 0, 1);
    const Seed         seed  = { 50, 50, 1 };
    const PortalRecord link  = { 1, 0, 9, 0 };
    Builder b(box, 1);
    b.spans[9] = { { 100, 80 }, { 100, 20 } };
    ASSERT_TRUE(b.map.CleanUp(1, &seed));
    b.map.BuildPortals(1, &link);
    ASSERT_FALSE(b.map.Failed());
    const PortalSide & side = b.map.Portals()[0].side[SIDE_LEFT];
    ASSERT_GE(side.count, 1u);
    const std::vector<BuildTrapezoid *> & refs = b.map.References();
    EXPECT_EQ(80, refs[side.first]->top.y);
    EXPECT_EQ(20, refs[side.first + side.count - 1]->bottom.y);
    EXPECT_EQ(0xFFFF, b.map.PathLocatePointBuild({ 99, 90 })->portalRight);
    EXPECT_EQ(0xFFFF, b.map.PathLocatePointBuild({ 99, 10 })->portalRight);
    EXPECT_EQ(0, b.map.PathLocatePointBuild({ 99, 50 })->portalRight);
    uint32_t index;
    EXPECT_TRUE(b.map.VertexIndex({ 100, 80 }, &index));
    // The layer records its own span for the path maps after it.
    ASSERT_TRUE(b.spans.count(9 | 1u << 16));
    EXPECT_EQ(80, b.spans[9 | 1u << 16].upper.y);
}

}  // namespace
