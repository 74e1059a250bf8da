#include "engine/path/pathlocal.h"
#include "engine/path/tests/pathtest.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <random>

#include "base/rtl/log.h"
#include "base/rtl/prop.h"
#include "engine/event/evtlocal.h"

using namespace IPath;

namespace {

// Ground [0, 100] x [0, 100] with a portal on its right side into plane 1's
// [100, 200] x [lower, 100] (paired when pairId is 9); plane 2 covers plane 1 but nothing leads there.
std::string Portals (unsigned lower, unsigned pairId = 9) {
    std::string l = std::to_string(lower);
    return "props 0 0 0\n"
           "map\ntrap - - - - - 0 100 0 0 100 0 100\nroot 2\nsink 0\nref 0\nportal 1 0 1 9 0\n"
           "map\ntrap - - - - 0 - 100 " + l + " 100 200 100 200\nroot 2\nsink 0\nref 0\nportal 1 0 0 " + std::to_string(pairId) + " 0\n"
         + "map\ntrap - - - - - - 100 0 100 200 100 200\nroot 2\nsink 0\n";
}

// count trapezoids one unit high stacked from y = 0, [0, 100] wide, found
// through a balanced graph of Y nodes.
std::string Stack (unsigned count) {
    std::string              vertices, traps, sinks;
    std::vector<std::string> yNodes;
    unsigned                 vertexCount = 0;
    std::function<std::string(unsigned, unsigned)> split = [&](unsigned lo, unsigned hi) -> std::string {
        if (hi - lo == 1)
            return "s" + std::to_string(lo);
        unsigned mid = (lo + hi) / 2;
        vertices += "vertex 0 " + std::to_string(mid) + "\n";
        unsigned v     = vertexCount++;
        size_t   index = yNodes.size();
        yNodes.emplace_back();
        std::string above = split(mid, hi), below = split(lo, mid);
        yNodes[index] = "ynode " + std::to_string(v) + " " + above + " " + below + "\n";
        return "y" + std::to_string(index);
    };
    split(0, count);
    for (unsigned i = 0; i < count; ++i) {
        std::string above = i + 1 < count ? std::to_string(i + 1) : "-", below = i ? std::to_string(i - 1) : "-";
        traps += "trap " + above + " - " + below + " - - - " + std::to_string(i + 1) + " " + std::to_string(i)
               + " 0 100 0 100\n";
        sinks += "sink " + std::to_string(i) + "\n";
    }
    std::string text = "map\n" + vertices + traps + "root 1\n";
    for (const std::string & node : yNodes)
        text += node;
    return text + sinks;
}

struct Route {
    unsigned              count = 0;
    std::vector<MapPoint> points;
};

// Every query must leave the search structures empty.
void ExpectClean (const PathState & path) {
    EXPECT_EQ(0u, path.openQueue.Count());
    EXPECT_EQ(0u, path.nodeList.Count());
    EXPECT_EQ(0u, path.windows.Count());
    for (const PathNode * node : path.openNodes)
        EXPECT_EQ(nullptr, node);
}

Route Find (PathData * path, MapPoint start, MapPoint goal, float maxDist = 10000, unsigned maxCount = 16) {
    Route route;
    route.points.resize(maxCount);
    PathQueryFind(path, PATH_ROOM_RECT, start, goal, maxDist, maxCount, &route.count, route.points.data());
    ExpectClean(*path);
    return route;
}

void ExpectPoints (const char * name, const Route & route, std::initializer_list<PathExpected> expected) {
    PathExpectPoints(name, route.count, route.points, expected, 0.02f);
}

TEST(PathSearch, RoutesInOnePlane) {
    PathPtr square = PathTestImport(PATH_ONE_TRAPEZOID);
    ASSERT_TRUE(square);
    ExpectPoints("one trapezoid", Find(square.get(), { 10, 10, 0, nullptr }, { 90, 80, 0, nullptr }), { { 90, 80, 0 } });

    PathPtr room = PathTestImport(PATH_ROOM_WITH_PILLAR);
    ASSERT_TRUE(room);
    ExpectPoints("around the pillar's corner", Find(room.get(), { 10, 10, 0, nullptr }, { 250, 150, 0, nullptr }),
                 { { 200, 100, 0 }, { 250, 150, 0 } });
    ExpectPoints("goal 30 off the area", Find(room.get(), { 10, 10, 0, nullptr }, { 330, 150, 0, nullptr }),
                 { { 200, 100, 0 }, { 299.99f, 150, 0 } });
    ExpectPoints("maxCount 1", Find(room.get(), { 10, 10, 0, nullptr }, { 250, 150, 0, nullptr }, 10000, 1),
                 { { 200, 100, 0 } });
    ExpectPoints("start off the map", Find(room.get(), { -100, 10, 0, nullptr }, { 250, 150, 0, nullptr }), {});
    // No way within maxDist: the straight trace toward the goal.
    const float along = 50 / std::sqrt(240.0f * 240.0f + 140.0f * 140.0f);
    ExpectPoints("maxDist in the open", Find(room.get(), { 10, 10, 0, nullptr }, { 250, 150, 0, nullptr }, 50),
                 { { 10 + 240 * along, 10 + 140 * along, 0 } });
    ExpectPoints("maxDist past a wall", Find(room.get(), { 150, 50, 0, nullptr }, { 150, 250, 0, nullptr }, 100),
                 { { 150.05f, 100, 0 } });
}

TEST(PathSearch, RoutesThroughPortals) {
    PathPtr path = PathTestImport(Portals(0));
    ASSERT_TRUE(path);
    ExpectPoints("window point", Find(path.get(), { 50, 50, 0, nullptr }, { 150, 50, 1, nullptr }),
                 { { 100, 50, 1 }, { 150, 50, 1 } });
    ExpectPoints("goal's plane out of reach, covered by another",
                 Find(path.get(), { 50, 50, 0, nullptr }, { 150, 60, 2, nullptr }), { { 100, 55, 1 }, { 150, 60, 1 } });

    // The window is [50, 100] high: the corner at its lower end is the
    // crossing itself and is written once.
    PathPtr narrow = PathTestImport(Portals(50));
    ASSERT_TRUE(narrow);
    ExpectPoints("corner on the window", Find(narrow.get(), { 50, 10, 0, nullptr }, { 150, 60, 1, nullptr }),
                 { { 100, 50, 1 }, { 150, 60, 1 } });
    PathPtr unpaired = PathTestImport(Portals(0, 8));
    ASSERT_TRUE(unpaired);
    ExpectPoints("unpaired portal: straight trace to the wall",
                 Find(unpaired.get(), { 50, 50, 0, nullptr }, { 150, 50, 1, nullptr }), { { 100, 50.05f, 0 } });
    PathDisableMap(narrow.get(), 1);
    ExpectPoints("disabled map: straight trace to the wall",
                 Find(narrow.get(), { 50, 50, 0, nullptr }, { 150, 50, 1, nullptr }), { { 100, 50.05f, 0 } });
}

TEST(PathSearch, AWindowOfOnePointIsEnteredThere) {
    PathPtr path = PathTestImport("props 0 0\n"
                                  "map\ntrap - - - - - 0 100 0 0 100 0 100\nroot 2\nsink 0\nref 0\nportal 1 0 1 9 0\n"
                                  "map\ntrap - - - - 0 - 200 100 100 200 100 200\nroot 2\nsink 0\nref 0\nportal 1 0 0 9 0\n");
    ASSERT_TRUE(path);
    ExpectPoints("corner to corner", Find(path.get(), { 50, 50, 0, nullptr }, { 150, 150, 1, nullptr }),
                 { { 100, 100, 1 }, { 150, 150, 1 } });
}

// A route of more than 3,000 trapezoids ends with what it wrote (nothing, on
// a straight way) and one log line, which a playback leaves out.
TEST(PathSearch, TheCorridorLimitEndsTheRoute) {
    PathPtr path = PathTestImport(Stack(3100));
    ASSERT_TRUE(path);
    PropContext * context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(context);
    LogQueueReader * reader = LogQueueCreate(0);
    for (bool playback : { true, false }) {
        EventContext * events = EventContextGetActive();
        events->flags         = playback ? events->flags | EVT_CONTEXT_PLAYBACK : events->flags & ~EVT_CONTEXT_PLAYBACK;
        EXPECT_EQ(0u, Find(path.get(), { 50, 0.5f, 0, nullptr }, { 50, 3099.5f, 0, nullptr }).count);
        unsigned lines = 0, severity;
        while (const wchar_t * line = LogQueueRead(reader, &severity))
            lines += wcsstr(line, L"PathFind: map=") != nullptr;
        EXPECT_EQ(playback ? 0u : 1u, lines) << playback;
        ExpectPoints("below the limit", Find(path.get(), { 50, 0.5f, 0, nullptr }, { 60, 2000.5f, 0, nullptr }),
                     { { 60, 2000.5f, 0 } });
    }
    LogQueueDestroy(reader);
    PropContextSet(nullptr);
    PropContextDestroy(context);
}

// Whether the segment passes through the open square [lo, hi]^2.
bool CrossesSquare (MathVec2 a, MathVec2 b, float lo, float hi) {
    float t0 = 0, t1 = 1;
    const float d[2] = { b.x - a.x, b.y - a.y }, p[2] = { a.x, a.y };
    for (unsigned axis = 0; axis < 2; ++axis) {
        if (d[axis] == 0) {
            if (p[axis] <= lo || p[axis] >= hi)
                return false;
            continue;
        }
        float ta = (lo - p[axis]) / d[axis], tb = (hi - p[axis]) / d[axis];
        t0 = std::max(t0, std::min(ta, tb));
        t1 = std::min(t1, std::max(ta, tb));
    }
    return t0 < t1;
}

TEST(PathSearch, RandomRoutesStayOffThePillar) {
    PathPtr room = PathTestImport(PATH_ROOM_WITH_PILLAR);
    ASSERT_TRUE(room);
    std::mt19937                          random(126);
    std::uniform_real_distribution<float> coordinate(1, 299);
    auto pick = [&]() {
        for (;;) {
            MathVec2 p = { coordinate(random), coordinate(random) };
            if (p.x < 99 || p.x > 201 || p.y < 99 || p.y > 201)
                return p;
        }
    };
    // Shapely checks the routes too (pathroutesref.py): start, then the points.
    FILE * routes = fopen((std::string("Z:") + QV_PATH_ROUTES).c_str(), "w");
    ASSERT_TRUE(routes) << QV_PATH_ROUTES;
    for (unsigned i = 0; i < 300; ++i) {
        MathVec2 start = pick(), goal = pick();
        Route    route = Find(room.get(), { start.x, start.y, 0, nullptr }, { goal.x, goal.y, 0, nullptr });
        fprintf(routes, "%.9g %.9g", start.x, start.y);
        for (unsigned k = 0; k < route.count; ++k)
            fprintf(routes, " %.9g %.9g", route.points[k].x, route.points[k].y);
        fprintf(routes, "\n");
        ASSERT_GE(route.count, 1u) << i;
        EXPECT_NEAR(goal.x, route.points[route.count - 1].x, 0.01f) << i;
        EXPECT_NEAR(goal.y, route.points[route.count - 1].y, 0.01f) << i;
        MathVec2 from = start;
        for (unsigned k = 0; k < route.count; ++k) {
            MathVec2 to = { route.points[k].x, route.points[k].y };
            EXPECT_FALSE(CrossesSquare(from, to, 100.05f, 199.95f))
                << i << ": (" << from.x << "," << from.y << ")-(" << to.x << "," << to.y << ")";
            from = to;
        }
    }
    fclose(routes);
}

}  // namespace
