#include "engine/path/pathlocal.h"
#include "engine/path/tests/pathtest.h"

#include <cmath>

using namespace IPath;

namespace {

// Two trapezoids split at y = 100, and two split at x = 50; each graph's
// second child is named by the argument, so that a '-' shows which branch
// was taken first.
std::string Stacked (const char * above) {
    return std::string("map\nvertex 50 100\n"
                       "trap - - 1 - - - 200 100 0 100 0 100\n"
                       "trap 0 - - - - - 100 0 0 100 0 100\n"
                       "root 1\nynode 0 ") + above + " s1\nsink 0\nsink 1\n";
}

std::string SideBySide (const char * left) {
    return std::string("map\nvertex 50 0\nvertex 50 200\n"
                       "trap - - - - - - 200 0 0 50 0 50\n"
                       "trap - - - - - - 200 0 50 100 50 100\n"
                       "xnode 0 1 s1 ") + left + "\nsink 0\nsink 1\n";
}

TEST(PathFind, TiesOnANodeTryBothBranches) {
    const struct {
        const char *  name;
        std::string   text;
        MathVec2      point;
        int           expected;  // trapezoid index, -1 none
    } cases[] = {
        { "on Y point: above first", Stacked("s0"), { 50, 100 }, 0 },
        { "on Y point: then below", Stacked("-"), { 50, 100 }, 1 },
        { "Y level, x right: above", Stacked("-"), { 60, 100 }, -1 },
        { "Y level, x left: below", Stacked("s0"), { 40, 100 }, 1 },
        { "above the Y point", Stacked("s0"), { 50, 150 }, 0 },
        { "on X line: left first", SideBySide("s0"), { 50, 70 }, 0 },
        { "on X line: then right", SideBySide("-"), { 50, 70 }, 1 },
        { "left of X line", SideBySide("s0"), { 20, 70 }, 0 },
        { "right of X line", SideBySide("s0"), { 80, 70 }, 1 },
    };
    for (const auto & c : cases) {
        PathPtr path = PathTestImport(c.text);
        ASSERT_TRUE(path) << c.name;
        const Trapezoid * found = FindTrapezoid(path.get(), { c.point.x, c.point.y, 0, nullptr });
        const Trapezoid * traps = path->staticData->map[0].trapezoids;
        EXPECT_EQ(c.expected < 0 ? nullptr : traps + c.expected, found) << c.name;
        EXPECT_EQ(0u, path->nodeStack.Count()) << c.name;
    }
}

TEST(PathFind, BufferSearchMovesNearPointsOntoTheArea) {
    PathPtr path = PathTestImport(PATH_ROOM_WITH_PILLAR);
    ASSERT_TRUE(path);
    const Trapezoid * traps = path->staticData->map[0].trapezoids;
    const struct {
        const char * name;
        MathVec2     point;
        int          expected;
        MathVec2     moved;
    } cases[] = {
        { "inside", { 50, 50 }, 3, { 50, 50 } },
        { "30 left of the room", { -30, 150 }, 1, { 0.01f, 150 } },
        { "30 right of the room", { 330, 250 }, 0, { 299.99f, 250 } },
        { "30 above the room", { 150, 330 }, 0, { 150, 300 } },
        { "in the pillar, 20 from its left wall", { 120, 150 }, 1, { 99.99f, 150 } },
        { "60 left of the room", { -60, 150 }, -1, { -60, 150 } },
        { "pillar centre, 50 from both walls", { 150, 150 }, -1, { 150, 150 } },
        { "other plane", { 50, 50 }, -1, { 50, 50 } },
    };
    for (const auto & c : cases) {
        MapPoint out;
        unsigned plane = c.name[0] == 'o' ? 1 : 0;
        const Trapezoid * found = PathLocatePoint(path.get(), { c.point.x, c.point.y, plane, nullptr }, &out);
        EXPECT_EQ(c.expected < 0 ? nullptr : traps + c.expected, found) << c.name;
        EXPECT_EQ(found, out.trapezoid) << c.name;
        EXPECT_EQ(plane, out.plane) << c.name;
        EXPECT_NEAR(c.moved.x, out.x, 1e-4) << c.name;
        EXPECT_NEAR(c.moved.y, out.y, 1e-4) << c.name;
        EXPECT_EQ(c.expected >= 0 ? 1 : 0, PathIsPointOnMap(path.get(), { c.point.x, c.point.y, plane, nullptr }))
            << c.name;
        EXPECT_EQ(0u, path->nodeCache.count) << c.name;
    }
}

TEST(PathFind, UpperEdgeIsOutsideButAtDistanceZero) {
    PathPtr path = PathTestImport(PATH_ROOM_WITH_PILLAR);
    ASSERT_TRUE(path);
    const Trapezoid * traps = path->staticData->map[0].trapezoids;
    // On the upper edge of trapezoid 3 (the lower edge of 1): outside by the strict test.
    EXPECT_FALSE(TrapezoidContains(traps[3], 50, 100));
    EXPECT_EQ(0.0f, TrapezoidDistanceSq(traps[3], 50, 100));
    EXPECT_TRUE(TrapezoidContains(traps[3], 0, 50)) << "a side counts as inside";
    const Trapezoid * found = FindBufferTrapezoid(path.get(), { 50, 100, 0, nullptr });
    EXPECT_TRUE(found == &traps[1] || found == &traps[3]);
    MapPoint out;
    ASSERT_TRUE(PathLocatePoint(path.get(), { 50, 100, 0, nullptr }, &out));
    EXPECT_EQ(50.0f, out.x);
    EXPECT_EQ(100.0f, out.y);
    // Inside means found without a move: on the edge between two trapezoids, not off the area.
    const MathRect rect = { 0, 0, 300, 300 };
    EXPECT_EQ(1, PathIsPointInside(path.get(), rect, { 50, 100, 0, nullptr }));
    EXPECT_EQ(1, PathIsPointInside(path.get(), rect, { 50, 99, 0, nullptr }));
    EXPECT_EQ(0, PathIsPointInside(path.get(), rect, { -10, 50, 0, nullptr }));
    EXPECT_EQ(0, PathIsPointInside(path.get(), rect, { 150, 150, 0, nullptr }));
}

TEST(PathFind, DisabledMapStillLocatesItsPoints) {
    PathPtr path = PathTestImport(std::string(PATH_ONE_TRAPEZOID) + PATH_ONE_TRAPEZOID);
    ASSERT_TRUE(path);
    PathDisableMap(path.get(), 1);
    EXPECT_FALSE(PathIsMapEnabled(path.get(), 1));
    EXPECT_TRUE(PathIsMapEnabled(path.get(), 0));
    EXPECT_EQ(1, PathIsPointOnMap(path.get(), { 50, 50, 1, nullptr }));
    PathEnableMap(path.get(), 1);
    EXPECT_TRUE(PathIsMapEnabled(path.get(), 1));
}

}  // namespace

namespace {

// Random points around the room against Shapely's distance to it (written
// by tests/pathfindref.py at build time): located exactly when inside,
// moved by that distance (give or take the side inset) when within 50.
TEST(PathFind, LocationAgreesWithShapely) {
    FILE * file = fopen((std::string("Z:") + QV_PATHFIND_SHAPELY).c_str(), "rb");
    ASSERT_TRUE(file) << QV_PATHFIND_SHAPELY;
    PathPtr path = PathTestImport(PATH_ROOM_WITH_PILLAR);
    ASSERT_TRUE(path);
    uint32_t count = 0, inside = 0, moved = 0, missed = 0;
    EXPECT_EQ(1u, fread(&count, 4, 1, file));
    for (uint32_t i = 0; i < count; ++i) {
        float p[3];
        ASSERT_EQ(3u, fread(p, 4, 3, file));
        MapPoint          out;
        const Trapezoid * found = PathLocatePoint(path.get(), { p[0], p[1], 0, nullptr }, &out);
        ASSERT_EQ(p[2] < 50, found != nullptr) << p[0] << ", " << p[1] << " at " << p[2];
        if (!found) {
            ++missed;
            continue;
        }
        float shift = std::hypot(out.x - p[0], out.y - p[1]);
        EXPECT_NEAR(p[2], shift, 0.02f) << p[0] << ", " << p[1];
        EXPECT_TRUE(TrapezoidDistanceSq(*found, out.x, out.y) < 1e-6f) << p[0] << ", " << p[1];
        ++(p[2] == 0 ? inside : moved);
    }
    fclose(file);
    EXPECT_GT(inside, 1000u);
    EXPECT_GT(moved, 300u);
    EXPECT_GT(missed, 300u);
}

}  // namespace
