#include "engine/path/build/pathbuild.h"

#include "testing/qvtest.h"
#include "testing/testlog.h"

#include <cmath>
#include <functional>
#include <set>

using namespace IPath;

namespace {

constexpr float  TILE = 96.0f;
constexpr double PI   = 3.14159265358979323846;

// A height field of w x h samples, its upper-left sample at (0, 0).
struct FloodField {
    unsigned                     w, h;
    std::vector<float>           heights;
    std::vector<MathVec2>        starts;
    std::vector<PropPortalPoint> lines;
    unsigned                     profile = 0;

    FloodField (unsigned w_, unsigned h_, std::function<float(unsigned, unsigned)> height) : w(w_), h(h_) {
        for (unsigned row = 0; row < h; ++row) {
            for (unsigned col = 0; col < w; ++col)
                heights.push_back(height(col, row));
        }
    }
    bool Run (TArray<Segment> * out, FloodGrid * grid) const {
        const FloodInput input = { profile, w, h, heights.data(), { 0, 0 }, 0,
                                   (unsigned)starts.size(), starts.data(), (unsigned)lines.size(), lines.data() };
        return PathFlood(input, out, grid);
    }
};

// The centre of tile (col, row) of the flood grid (tile (1, 1) starts at
// the first sample).
MathVec2 TileCentre (unsigned col, unsigned row) {
    return { TILE * ((float)col - 0.5f), -TILE * ((float)row - 0.5f) };
}

const FloodTriangle & Tri (const FloodGrid & grid, unsigned col, unsigned row, unsigned which) {
    return grid.triangles[(row * grid.cols + col) * 2 + which];
}

std::set<std::vector<double>> SegmentSet (const TArray<Segment> & segments, unsigned first, unsigned count) {
    std::set<std::vector<double>> set;
    for (unsigned i = first; i < first + count; ++i) {
        const Segment & s = segments[i];
        set.insert({ s.start.x, s.start.y, s.end.x, s.end.y });
    }
    return set;
}

TEST(PathFlood, FlatGroundGivesItsInnerBorderAsFewLongSegments) {
    FloodField field(8, 6, [](unsigned, unsigned) { return 0.0f; });
    field.starts = { TileCentre(4, 3) };
    TArray<Segment> one(16);
    FloodGrid       grid;
    ASSERT_TRUE(field.Run(&one, &grid));
    for (unsigned row = 1; row <= field.h; ++row) {
        for (unsigned col = 1; col <= field.w; ++col)
            EXPECT_TRUE(Tri(grid, col, row, 0).flags & Tri(grid, col, row, 1).flags & FLOOD_REACHED) << col << "," << row;
    }
    EXPECT_EQ(FLOOD_BLOCKED, Tri(grid, 0, 3, 1).flags);
    // The outline runs around tiles 1..w and 1..h: four sides, one segment each.
    const std::set<std::vector<double>> expected = {
        { 768, 0, 0, 0 }, { 768, 0, 768, -576 }, { 768, -576, 0, -576 }, { 0, 0, 0, -576 } };
    ASSERT_EQ(4u, one.Count());
    EXPECT_EQ(expected, SegmentSet(one, 0, 4));
    for (const Segment & s : one) {
        EXPECT_EQ(0, s.map);
        EXPECT_EQ(NO_SEGMENT_PORTAL, s.portal);
        EXPECT_EQ(s.end.x - s.start.x, s.vector.x);
    }

    // A second start in the same area floods nothing new but gives the
    // outline again; the shuffle is the same on every run.
    field.starts.push_back(TileCentre(2, 2));
    TArray<Segment> two(16), again(16);
    ASSERT_TRUE(field.Run(&two, nullptr));
    ASSERT_TRUE(field.Run(&again, nullptr));
    ASSERT_EQ(8u, two.Count());
    EXPECT_EQ(expected, SegmentSet(two, 0, 8));
    for (unsigned i = 0; i < two.Count(); ++i) {
        EXPECT_EQ(two[i].start.x, again[i].start.x) << i;
        EXPECT_EQ(two[i].start.y, again[i].start.y) << i;
        EXPECT_EQ(two[i].end.x, again[i].end.x) << i;
        EXPECT_EQ(two[i].end.y, again[i].end.y) << i;
    }
}

float SlopeHeight (double degrees, unsigned col) {
    return (float)(-std::tan(degrees * PI / 180.0) * TILE * col);
}

TEST(PathFlood, ClassesStraddleTheProfilesLimits) {
    struct Case {
        unsigned profile;
        double   degrees;
        uint32_t kind;
    };
    const Case cases[] = {
        { 0, 29, FLOOD_WALKABLE }, { 0, 31, FLOOD_STEEP },    { 0, 34, FLOOD_STEEP },   { 0, 36, FLOOD_BLOCKED },
        { 1, 31, FLOOD_STEEP },    { 2, 39, FLOOD_WALKABLE }, { 2, 41, FLOOD_STEEP },   { 2, 44, FLOOD_STEEP },
        { 2, 46, FLOOD_BLOCKED },  { 3, 31, FLOOD_WALKABLE },
    };
    for (const Case & c : cases) {
        FloodField field(6, 6, [&](unsigned col, unsigned) { return SlopeHeight(c.degrees, col); });
        field.profile = c.profile;
        TArray<Segment> out(16);
        FloodGrid       grid;
        ASSERT_TRUE(field.Run(&out, &grid));
        for (unsigned which = 0; which < 2; ++which) {
            const FloodTriangle & t = Tri(grid, 3, 3, which);
            EXPECT_EQ(c.kind, t.flags & FLOOD_CLASS_MASK) << c.profile << " " << c.degrees;
            EXPECT_NEAR(c.degrees * PI / 180.0, t.angle, 0.01) << c.profile << " " << c.degrees;
        }
    }
    // Three corners above 40 block level ground; at 40 it stays walkable.
    for (float height : { 40.5f, 40.0f }) {
        FloodField field(6, 6, [&](unsigned, unsigned) { return height; });
        FloodGrid  grid;
        TArray<Segment> out(16);
        ASSERT_TRUE(field.Run(&out, &grid));
        EXPECT_EQ(height > 40 ? FLOOD_BLOCKED : FLOOD_WALKABLE, Tri(grid, 3, 3, 0).flags & FLOOD_CLASS_MASK);
    }
}

TEST(PathFlood, EntersSteepGroundOnlyFromASimilarSlope) {
    struct Case {
        double from, to;
        bool   entered;
    };
    // Columns 0..4 at the first slope, the rest at the second (steep).
    for (const Case & c : { Case{ 17, 31, true }, Case{ 13, 31, false }, Case{ 0, 31, false } }) {
        FloodField field(10, 6, [&](unsigned col, unsigned) {
            return col <= 4 ? SlopeHeight(c.from, col) : SlopeHeight(c.from, 4) + SlopeHeight(c.to, col - 4);
        });
        field.starts = { TileCentre(2, 3) };
        TArray<Segment> out(16);
        FloodGrid       grid;
        ASSERT_TRUE(field.Run(&out, &grid));
        ASSERT_EQ(FLOOD_STEEP, Tri(grid, 7, 3, 0).flags & FLOOD_CLASS_MASK);
        EXPECT_EQ(c.entered, (Tri(grid, 7, 3, 0).flags & FLOOD_REACHED) != 0) << c.from << " to " << c.to;
    }
}

TEST(PathFlood, ACollisionLineOpensBlockedGround) {
    FloodField field(10, 8, [](unsigned, unsigned) { return 100.0f; });
    const MathVec2 start = TileCentre(2, 4), end = TileCentre(7, 4);
    field.starts         = { start };
    field.lines          = { { start.x, start.y }, { end.x, end.y } };
    TArray<Segment> out(16);
    FloodGrid       grid;
    ASSERT_TRUE(field.Run(&out, &grid));
    for (unsigned col = 2; col <= 7; ++col) {
        for (unsigned which = 0; which < 2; ++which) {
            EXPECT_EQ(FLOOD_LINE | FLOOD_NEAR_LINE, Tri(grid, col, 4, which).flags & ~FLOOD_REACHED) << col;
            EXPECT_TRUE(Tri(grid, col, 4, which).flags & FLOOD_REACHED) << col;
        }
    }
    EXPECT_EQ(FLOOD_BLOCKED | FLOOD_NEAR_LINE, Tri(grid, 4, 5, 0).flags);
    EXPECT_EQ(FLOOD_BLOCKED, Tri(grid, 4, 7, 0).flags & FLOOD_CLASS_MASK);
    EXPECT_FALSE(Tri(grid, 8, 4, 0).flags & FLOOD_REACHED);
    EXPECT_GE(out.Count(), 4u);
}

PropCollisionPoint Vertex (float x, float y, uint32_t flags = 0, uint16_t pair = 0) {
    return { x, y, 0, 1, flags, pair, 2 };
}

TEST(PathFlood, PathVerticesMakeDownwardSegmentsAndPortalRecords) {
    TArray<Segment>      segments(4);
    TArray<PortalRecord> portals(4);
    PathAddVertexSegment(Vertex(5, 10), Vertex(5, 20), 0, &segments, &portals);
    ASSERT_EQ(1u, segments.Count());
    EXPECT_EQ(5, segments[0].start.x);
    EXPECT_EQ(20, segments[0].start.y);
    EXPECT_EQ(10, segments[0].end.y);
    EXPECT_EQ(0, segments[0].vector.x);
    EXPECT_EQ(-10, segments[0].vector.y);
    EXPECT_EQ(1, segments[0].map);
    EXPECT_EQ(NO_SEGMENT_PORTAL, segments[0].portal);
    EXPECT_EQ(0u, portals.Count());

    // The one-way marks by direction: 0x08 gives 1 along the vertex order.
    struct Case {
        float    nextY;
        uint32_t marks;
        uint8_t  flags;
    };
    for (const Case & c : { Case{ 0, 0x08, 1 }, Case{ 20, 0x08, 2 }, Case{ 0, 0x10, 2 }, Case{ 20, 0x10, 1 },
                            Case{ 0, 0x18, 3 } }) {
        segments.SetCount(0);
        PathAddVertexSegment(Vertex(5, 10, PROP_POINT_PORTAL | c.marks, 0x8001), Vertex(7, c.nextY), 1, &segments,
                             &portals);
        ASSERT_EQ(1u, segments.Count());
        EXPECT_EQ((int16_t)(portals.Count() - 2), segments[0].portal);
        const PortalRecord & r = *portals.Top();
        EXPECT_EQ(c.flags, r.flags) << c.marks << " to " << c.nextY;
        EXPECT_EQ(1, r.map);
        EXPECT_EQ(2, r.otherMap);
        EXPECT_EQ(0x8001, r.pairId);
    }

    CTestLogLines log;
    segments.SetCount(0);
    const unsigned before = portals.Count();
    PathAddVertexSegment(Vertex(5, 10, PROP_POINT_PORTAL), Vertex(5, 10), 0, &segments, &portals);
    EXPECT_EQ(0u, segments.Count());
    EXPECT_EQ(before, portals.Count());
    EXPECT_EQ(1u, log.Count(L"Degenerate pathing segment at (5, 10)"));
}

}  // namespace
