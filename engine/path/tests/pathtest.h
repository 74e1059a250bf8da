#pragma once
// Path chunks written from text descriptions, and the path objects they import into.

#include "engine/path/path.h"
#include "testing/qvtest.h"
#include "testing/world/worldpath.h"

#include <initializer_list>
#include <memory>
#include <vector>

struct PathDeleter {
    void operator() (PathData * path) const { PathDestroy(path); }
};
using PathPtr = std::unique_ptr<PathData, PathDeleter>;

inline const uint32_t PATH_TEST_GUID[4] = { 0x11111111, 0x22222222, 0x33333333, 0x44444444 };

inline std::vector<uint8_t> PathTestChunk (const std::string & text) {
    std::vector<uint8_t> chunk;
    std::string          error;
    EXPECT_TRUE(WorldPathWrite(text, &chunk, &error)) << error;
    return chunk;
}

inline PathPtr PathTestImport (const std::vector<uint8_t> & chunk) {
    return PathPtr(PathImport(PATH_TEST_GUID, (unsigned)chunk.size(), chunk.data(), nullptr));
}

inline PathPtr PathTestImport (const std::string & text) {
    return PathTestImport(PathTestChunk(text));
}

// The ground: the square [0, 100] x [0, 100] in one trapezoid.
inline const char PATH_ONE_TRAPEZOID[] = R"(
map
trap - - - - - - 100 0 0 100 0 100
root 2
sink 0
)";

// A room of [0, 300] x [0, 300] around the pillar [100, 200] x [100, 200]:
// trapezoid 0 above the pillar, 1 left and 2 right of it, 3 below. The graph
// cuts the room out by its outer walls (nothing beyond them), then by the
// pillar's levels and sides; inside the pillar it ends in nothing.
inline const char PATH_ROOM_WITH_PILLAR[] = R"(
start 10 10
map
vertex 0 200
vertex 0 100
vertex 100 100
vertex 100 200
vertex 200 100
vertex 200 200
vertex 0 300
vertex 0 0
vertex 300 0
vertex 300 300
trap - - 1 2 - - 300 200 0 300 0 300
trap 0 - 3 - - - 200 100 0 100 0 100
trap 0 - 3 - - - 200 100 200 300 200 300
trap 1 2 - - - - 100 0 0 300 0 300
root 1
ynode 6 - y1
ynode 7 x0 -
ynode 0 s0 y3
ynode 1 x2 s3
xnode 7 6 x1 -
xnode 8 9 - y2
xnode 2 3 x3 s1
xnode 4 5 s2 -
sink 0
sink 1
sink 2
sink 3
props 0
grid 1 1
cell 0 0
check 0 0
)";

inline const MathRect PATH_ROOM_RECT = { 0, 0, 300, 300 };

struct PathExpected {
    float    x, y;
    unsigned plane;
};

inline void PathExpectPoints (const char * name, unsigned count, const std::vector<MapPoint> & points,
                              std::initializer_list<PathExpected> expected, float tolerance) {
    ASSERT_EQ(expected.size(), count) << name;
    unsigned i = 0;
    for (const PathExpected & e : expected) {
        EXPECT_NEAR(e.x, points[i].x, tolerance) << name << " point " << i;
        EXPECT_NEAR(e.y, points[i].y, tolerance) << name << " point " << i;
        EXPECT_EQ(e.plane, points[i].plane) << name << " point " << i;
        EXPECT_NE(nullptr, points[i].trapezoid) << name << " point " << i;
        ++i;
    }
}
