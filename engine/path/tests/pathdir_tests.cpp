#include "engine/path/pathlocal.h"
#include "engine/path/tests/pathtest.h"

#include <cmath>
#include <cstring>
#include <string>

#include "base/rtl/log.h"
#include "base/rtl/prop.h"
#include "engine/event/evtlocal.h"

using namespace IPath;

namespace {

// Ground [0, 100] x [0, 100] whose right side is a portal to plane 1's
// trapezoid [100, 200] x [0, 100]; pairId picks the partner (8: none).
std::string Corridor (unsigned pairId) {
    return "props 0 0\n"
           "map\ntrap - - - - - 0 100 0 0 100 0 100\nroot 2\nsink 0\nref 0\nportal 1 0 1 9 0\n"
           "map\ntrap - - - - 0 - 100 0 100 200 100 200\nroot 2\nsink 0\nref 0\nportal 1 0 0 "
        + std::to_string(pairId) + " 0\n";
}

// An L: trapezoid 0 is [0, 200] x [100, 200], trapezoid 1 below its left
// half is [0, 100] x [0, 100], so (100, 100) is a convex corner.
const char L_ROOM[] = "map\nvertex 100 100\n"
                      "trap - - 1 - - - 200 100 0 200 0 200\n"
                      "trap 0 - - - - - 100 0 0 100 0 100\n"
                      "root 1\nynode 0 s0 s1\nsink 0\nsink 1\n";

struct Trace {
    unsigned              count = 0;
    std::vector<MapPoint> points = std::vector<MapPoint>(16);
};

Trace Walk (PathData * path, MathVec2 start, MathVec2 dir, float distance, unsigned flags,
            const MathRect & rect = PATH_ROOM_RECT) {
    Trace trace;
    PathQueryDir(path, rect, { start.x, start.y, 0, nullptr }, dir, distance, flags,
                 (unsigned)trace.points.size(), &trace.count, trace.points.data());
    return trace;
}

MathVec2 Unit (float x, float y) {
    float length = std::sqrt(x * x + y * y);
    return { x / length, y / length };
}

void ExpectPoints (const char * name, const Trace & trace, std::initializer_list<PathExpected> expected) {
    PathExpectPoints(name, trace.count, trace.points, expected, 0.01f);
}

TEST(PathDir, AxisDirectionsAreTiltedByTheFixedAmount) {
    PathPtr path = PathTestImport(PATH_ONE_TRAPEZOID);
    ASSERT_TRUE(path);
    const uint32_t bits = 0x3F7FFFEF;
    float          k;
    memcpy(&k, &bits, sizeof(k));
    Trace east = Walk(path.get(), { 10, 50 }, { 1, 0 }, 50, 1);
    ASSERT_EQ(1u, east.count);
    EXPECT_EQ(10 + k * 50, east.points[0].x);
    EXPECT_EQ(50 + 0.001f * 50, east.points[0].y);
    Trace south = Walk(path.get(), { 50, 90 }, { 0, -1 }, 50, 1);
    ASSERT_EQ(1u, south.count);
    EXPECT_EQ(50 + 0.001f * 50, south.points[0].x);
    EXPECT_EQ(90 - k * 50, south.points[0].y);
}

TEST(PathDir, StopAtFirstWall) {
    PathPtr square = PathTestImport(PATH_ONE_TRAPEZOID);
    ASSERT_TRUE(square);
    ExpectPoints("into the wall", Walk(square.get(), { 50, 50 }, { 1, 0 }, 100, 1), { { 100, 50.05f, 0 } });
    ExpectPoints("ends in the open", Walk(square.get(), { 50, 50 }, { 1, 0 }, 20, 1), { { 70, 50.02f, 0 } });
    ExpectPoints("ends 1024 beyond the rect", Walk(square.get(), { 50, 50 }, { 1, 0 }, 20, 1, { 1095, 0, 2000, 300 }), {});
    ExpectPoints("ends within 1024 of the rect", Walk(square.get(), { 50, 50 }, { 1, 0 }, 20, 1, { 1093, 0, 2000, 300 }),
                 { { 70, 50.02f, 0 } });
    PathPtr room = PathTestImport(PATH_ROOM_WITH_PILLAR);
    ASSERT_TRUE(room);
    ExpectPoints("start off the map", Walk(room.get(), { -100, 50 }, { 1, 0 }, 20, 1), {});

    PathPtr corridor = PathTestImport(Corridor(9));
    ASSERT_TRUE(corridor);
    ExpectPoints("through the portal", Walk(corridor.get(), { 50, 50 }, { 1, 0 }, 500, 1),
                 { { 100, 50.05f, 1 }, { 200, 50.15f, 1 } });
    PathDisableMap(corridor.get(), 1);
    ExpectPoints("portal to a disabled map", Walk(corridor.get(), { 50, 50 }, { 1, 0 }, 500, 1),
                 { { 100, 50.05f, 0 } });

    PathPtr unpaired = PathTestImport(Corridor(8));
    ASSERT_TRUE(unpaired);
    ExpectPoints("unpaired portal", Walk(unpaired.get(), { 50, 50 }, { 1, 0 }, 500, 1), { { 100, 50.05f, 0 } });
}

TEST(PathDir, CornerExitTakesTheEdgeAlongTheWalk) {
    PathPtr path = PathTestImport(L_ROOM);
    ASSERT_TRUE(path);
    const Trapezoid * traps = path->staticData->map[0].trapezoids;
    // At 45 degrees both edges point equally against the walk: the upper
    // edge, the lower number, wins and the walk goes on into trapezoid 0.
    Trace up = Walk(path.get(), { 70, 70 }, Unit(1, 1), 100, 1);
    ExpectPoints("45 degrees", up, { { 140.71f, 140.71f, 0 } });
    EXPECT_EQ(traps + 0, up.points[0].trapezoid);
    // Flatter, the right side points more along the walk: its wall stops it.
    Trace flat = Walk(path.get(), { 70, 80 }, Unit(3, 2), 100, 1);
    ExpectPoints("flatter", flat, { { 100, 100, 0 } });
    EXPECT_EQ(traps + 1, flat.points[0].trapezoid);
}

TEST(PathDir, SlidesAlongWalls) {
    PathPtr square = PathTestImport(PATH_ONE_TRAPEZOID);
    ASSERT_TRUE(square);
    ExpectPoints("45 degrees into a straight wall", Walk(square.get(), { 20, 50 }, Unit(1, 1), 100, 0),
                 { { 70, 100, 0 }, { 70 + (100 - 50 * std::sqrt(2.0f)), 100, 0 } });
    ExpectPoints("concave corner stops", Walk(square.get(), { 60, 50 }, Unit(1, 1), 100, 0),
                 { { 100, 90, 0 }, { 100, 100, 0 } });
    PathPtr l = PathTestImport(L_ROOM);
    ASSERT_TRUE(l);
    float rest = 150 - 20 * std::sqrt(2.0f) - 70;
    ExpectPoints("convex corner resumes", Walk(l.get(), { 80, 10 }, Unit(1, 1), 150, 0),
                 { { 100, 30, 0 }, { 100, 100, 0 }, { 100 + rest / std::sqrt(2.0f), 100 + rest / std::sqrt(2.0f), 0 } });
    // Beyond the portal a wedge whose tip is the crossing point: the walk is
    // stopped there. Sliding, it goes back across the portal and its stop
    // overwrites the crossing with the plane it stopped on.
    PathPtr wedge = PathTestImport("props 0 0\n"
                                   "map\ntrap - - - - - 0 100 0 0 100 0 100\nroot 2\nsink 0\nref 0\nportal 1 0 1 9 0\n"
                                   "map\ntrap - - - - 0 - 60 0 100 100 100 200\nroot 2\nsink 0\nref 0\nportal 1 0 0 9 0\n");
    ASSERT_TRUE(wedge);
    ExpectPoints("stop on the crossing", Walk(wedge.get(), { 90, 30 }, { 1, 3 }, 20, 1), { { 100, 60, 1 } });
    ExpectPoints("slide back to the crossing", Walk(wedge.get(), { 90, 30 }, { 1, 3 }, 20, 0), { { 100, 60, 0 } });
}

// A stack of 600 trapezoids one unit high: a trace up it crosses too many.
TEST(PathDir, TooManyCrossingsFailWithOneWarning) {
    std::string text = "map\n";
    for (unsigned i = 0; i < 600; ++i) {
        std::string above = i + 1 < 600 ? std::to_string(i + 1) : "-", below = i ? std::to_string(i - 1) : "-";
        text += "trap " + above + " - " + below + " - - - " + std::to_string(i + 1) + " " + std::to_string(i)
              + " 0 100 0 100\n";
    }
    PathPtr path = PathTestImport(text + "root 2\nsink 0\n");
    ASSERT_TRUE(path);
    PropContext * context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(context);
    LogQueueReader * reader = LogQueueCreate(0);
    // A playback warns of nothing and leaves the one warning of the run.
    for (bool playback : { true, false, false }) {
        EventContext * events = EventContextGetActive();
        events->flags         = playback ? events->flags | EVT_CONTEXT_PLAYBACK : events->flags & ~EVT_CONTEXT_PLAYBACK;
        for (unsigned flags : { 1u, 0u })
            EXPECT_EQ(0u, Walk(path.get(), { 50, 0.5f }, { 0, 1 }, 1000, flags, { 0, 0, 100, 600 }).count) << flags;
        ExpectPoints("below the limit", Walk(path.get(), { 50, 0.5f }, { 0, 1 }, 300, 1, { 0, 0, 100, 600 }),
                     { { 50.3f, 300.5f, 0 } });
    }
    std::vector<bool> warnings;
    unsigned          severity;
    while (const wchar_t * line = LogQueueRead(reader, &severity))
        if (wcsstr(line, L"PathDir: map="))
            warnings.push_back(wcsstr(line, L"  value < 500") != nullptr);
    LogQueueDestroy(reader);
    PropContextSet(nullptr);
    PropContextDestroy(context);
    EXPECT_EQ(std::vector<bool>{ true }, warnings);
}

}  // namespace
