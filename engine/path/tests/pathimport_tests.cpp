#include "engine/path/pathlocal.h"
#include "engine/path/tests/pathtest.h"

#include "base/rtl/log.h"
#include "engine/map/services/msprogress.h"
#include <random>

using namespace IPath;

namespace {

const Trapezoid * Locate (PathData * path, float x, float y, unsigned plane = 0) {
    MapPoint out;
    return PathLocatePoint(path, { x, y, plane, nullptr }, &out);
}

TEST(PathCreate, HasNoPathMap) {
    const MathVec2 start = { 5, 6 };
    PathPtr        path(PathCreate(PATH_TEST_GUID, 1, &start));
    for (MapPoint point : { MapPoint{ 0, 0, 0, nullptr }, MapPoint{ 5, 6, 0, nullptr }, MapPoint{ 1, 1, 3, nullptr } })
        EXPECT_EQ(0, PathIsPointOnMap(path.get(), point));
    EXPECT_EQ(0u, PathGetPropMapIndex(path.get(), 0, 0));
    int prop = 0, layer = 0;
    PathGetProp(path.get(), 0, &prop, &layer);
    EXPECT_EQ(-1, prop);
    EXPECT_EQ(-1, layer);
    const MathVec2 * points = nullptr;
    ASSERT_EQ(1u, PathGetStartPoints(path.get(), &points));
    EXPECT_EQ(6.0f, points[0].y);
    EXPECT_EQ(1, PathIsDataValid(path.get()));
}

TEST(PathImport, ReadsTheRecordsAndTheirLinks) {
    PathPtr path = PathTestImport(PATH_ROOM_WITH_PILLAR);
    ASSERT_TRUE(path);
    const StaticData & data = *path->staticData;
    ASSERT_EQ(1u, data.map.Count());
    const PathMap & map = data.map[0];
    ASSERT_EQ(4u, map.trapezoidCount);
    EXPECT_EQ(4u, data.trapezoidTotal);
    const Trapezoid & top = map.trapezoids[0];
    EXPECT_EQ(&map.trapezoids[1], top.lowerLeft);
    EXPECT_EQ(&map.trapezoids[2], top.lowerRight);
    EXPECT_EQ(nullptr, top.upperLeft);
    EXPECT_EQ(NO_PORTAL, top.portalLeft);
    EXPECT_EQ(3u, map.trapezoids[3].id);
    EXPECT_EQ(300.0f, top.y0);
    EXPECT_EQ(200.0f, top.y1);
    // Ids count Y nodes after X nodes after earlier maps; X lines run from vertex a to b.
    ASSERT_EQ(Y_NODE, map.root->kind);
    EXPECT_EQ(&map.yNodes[0], map.root);
    EXPECT_EQ(1u, map.xNodes[0].id);
    EXPECT_EQ(5u, map.yNodes[0].id);
    EXPECT_EQ(12u, map.sinkNodes[3].id);
    EXPECT_EQ(100.0f, map.xNodes[2].x);
    EXPECT_EQ(100.0f, map.xNodes[2].dy);
    EXPECT_EQ(&map.xNodes[3], map.xNodes[2].right);
    EXPECT_EQ(&map.sinkNodes[1], map.xNodes[2].left);
    EXPECT_EQ(nullptr, map.xNodes[3].left);
    EXPECT_TRUE(map.vertices.empty());
    EXPECT_EQ(1, PathIsDataValid(path.get()));
    EXPECT_EQ(4u, path->openNodes.Count());
}

// Seven steps, the path maps taking 0.9 of the range and the prop list the rest.
TEST(PathImport, ReportsProgressPerStep) {
    const std::vector<uint8_t> chunk = PathTestChunk(PATH_ROOM_WITH_PILLAR);
    std::vector<float>         values;
    MapProgress                progress([](unsigned, uintptr_t user, float value) {
        reinterpret_cast<std::vector<float> *>(user)->push_back(value);
    }, reinterpret_cast<uintptr_t>(&values));
    PathPtr path(PathImport(PATH_TEST_GUID, (unsigned)chunk.size(), chunk.data(), &progress));
    ASSERT_TRUE(path);
    ASSERT_EQ(7u, values.size());
    EXPECT_EQ(0.0f, values[1]);
    EXPECT_FLOAT_EQ(0.9f, values[2]);
    EXPECT_FLOAT_EQ(1.0f, values[6]);
    EXPECT_EQ(1u, progress.m_tasks.Count());
    // A failing step still ends its task.
    EXPECT_FALSE(PathImport(PATH_TEST_GUID, (unsigned)chunk.size() - 1, chunk.data(), &progress));
    EXPECT_EQ(1u, progress.m_tasks.Count());
}

TEST(PathImport, MismatchFlagLoadsAsInvalidData) {
    std::string text = std::string(PATH_ONE_TRAPEZOID) + "check 0x1234 1\n";
    PathPtr     path = PathTestImport(text);
    ASSERT_TRUE(path);
    EXPECT_EQ(0, PathIsDataValid(path.get()));
    EXPECT_EQ(1, PathIsPointOnMap(path.get(), { 50, 50, 0, nullptr }));
}

// Malformed chunks give no path object (and must not leak or assert).
TEST(PathImport, MalformedChunksFail) {
    const std::string one = PATH_ONE_TRAPEZOID;
    const struct {
        const char * name;
        std::string  text;
    } cases[] = {
        { "signature", "header 0xEEFE704D 12 1\n" + one },
        { "version", "header 0xEEFE704C 11 1\n" + one },
        { "fast-save sequence", "header 0xEEFE704C 12 0xFFFFFFFF\n" + one },
        { "neighbour", "map\ntrap - 1 - - - - 100 0 0 100 0 100\nroot 2\nsink 0\n" },
        { "X child", "map\nvertex 0 0\nvertex 0 1\ntrap - - - - - - 1 0 0 1 0 1\nxnode 0 1 x1 -\n" },
        { "Y child", one + "ynode 0 - y1\nvertex 0 0\n" },
        { "sink child", one + "vertex 0 0\nynode 0 s1 -\n" },
        { "sink trapezoid", "map\nsink 1\ntrap - - - - - - 1 0 0 1 0 1\n" },
        { "vertex", "map\nvertex 0 0\nxnode 0 1 - -\n" },
        { "portal side", "map\ntrap - - - - 0 - 1 0 0 1 0 1\n" },
        { "reference", one + "ref 1\n" },
        { "portal run", one + "ref 0\nportal 1 1 0 3 0\n" },
        { "portal map", one + "ref 0\nportal 1 0 1 3 0\n" },
        { "second pairing", one + "ref 0\nportal 1 0 0 3 0\nportal 1 0 0 3 0\nportal 1 0 0 3 0\n" },
        { "prop count", one + "props 0 4\n" },
        { "obstacle run", one + "grid 1 1\ncell 2 0\nobstacle 1 1 1\n" },
    };
    for (const auto & c : cases)
        EXPECT_FALSE(PathTestImport(c.text)) << c.name;
}

TEST(PathImport, TruncatedAndMistaggedCopiesFail) {
    const std::vector<uint8_t> chunk = PathTestChunk(PATH_ROOM_WITH_PILLAR);
    ASSERT_TRUE(PathTestImport(chunk));
    for (size_t size = 0; size < chunk.size(); ++size) {
        std::vector<uint8_t> cut(chunk.begin(), chunk.begin() + (ptrdiff_t)size);
        EXPECT_FALSE(PathTestImport(cut)) << size;
    }
    // Tag 7 follows the 12-byte header; tag 8 its 2 + 8 byte body.
    for (size_t tagAt : { (size_t)12, (size_t)12 + 5 + 10, chunk.size() - 5 }) {
        std::vector<uint8_t> wrong = chunk;
        wrong[tagAt] ^= 0x40;
        EXPECT_FALSE(PathTestImport(wrong)) << tagAt;
    }
}

// Counts far beyond the body are refused before anything is sized.
TEST(PathImport, HugeCountsFailBeforeAllocating) {
    std::vector<uint8_t> chunk = PathTestChunk(PATH_ONE_TRAPEZOID);
    // The counts record: header 12, tag 7 with 2 bytes, tag 8 header and map count, tag 0 header.
    const size_t counts = 12 + 7 + 5 + 4 + 5;
    for (unsigned field = 0; field < 8; ++field) {
        std::vector<uint8_t> huge = chunk;
        for (unsigned b = 0; b < 4; ++b)
            huge[counts + 4 * field + b] = b == 3 ? 0x3F : 0xFF;
        EXPECT_FALSE(PathTestImport(huge)) << field;
    }
    std::vector<uint8_t> maps = chunk;
    maps[counts - 9] = 0xFF;
    maps[counts - 8] = 0xFF;
    EXPECT_FALSE(PathTestImport(maps));
}

// Every mutation of a valid chunk either imports or fails cleanly; an imported
// one answers location queries.
TEST(PathImport, ByteMutationsNeverBreakTheReader) {
    const std::vector<uint8_t> chunk = PathTestChunk(PATH_ROOM_WITH_PILLAR);
    std::mt19937               random(122);
    unsigned imported = 0;
    for (unsigned round = 0; round < 3000; ++round) {
        std::vector<uint8_t> mutated = chunk;
        for (unsigned n = 1 + random() % 4; n; --n)
            mutated[random() % mutated.size()] = (uint8_t)random();
        PathPtr path = PathTestImport(mutated);
        if (!path)
            continue;
        ++imported;
        for (float x : { -30.0f, 50.0f, 150.0f, 250.0f })
            Locate(path.get(), x, x);
    }
    EXPECT_GT(imported, 0u);
}

TEST(PathImport, PortalsPairAcrossPlanes) {
    const std::string ground = std::string("props 0 0 0\n") + PATH_ONE_TRAPEZOID;
    const std::string map    = "map\ntrap - - - - 0 0 100 0 0 100 0 100\nroot 2\nsink 0\nref 0\n";
    // Planes 1 and 2 name each other with pair id 9; plane 1's portal with pair id 8 has no partner.
    for (bool pairedFirst : { true, false }) {
        const std::string paired = "portal 1 0 2 9 4\n", unpaired = "portal 1 0 2 8 0\n";
        const std::string plane1 = map + (pairedFirst ? paired + unpaired : unpaired + paired);
        PathPtr path = PathTestImport(ground + plane1 + map + "portal 1 0 1 9 0\n");
        ASSERT_TRUE(path) << pairedFirst;
        const PathMap & a     = path->staticData->map[1];
        const PathMap & b     = path->staticData->map[2];
        const Portal &  one   = a.portals[pairedFirst ? 0 : 1];
        const Portal &  other = a.portals[pairedFirst ? 1 : 0];
        ASSERT_EQ(2u, a.portalCount);
        EXPECT_EQ(&b.portals[0], one.pair) << pairedFirst;
        EXPECT_EQ(&one, b.portals[0].pair) << pairedFirst;
        EXPECT_EQ(nullptr, other.pair) << pairedFirst;
        EXPECT_EQ(a.trapezoids, one.trapezoids[0]);
        EXPECT_EQ(1, one.map);
        EXPECT_EQ(2, one.otherMap);
        EXPECT_EQ(4, one.flags);
    }
}

TEST(PathImport, PropListGivesPlanesAndLayers) {
    std::string text = "props 0 5 5 7\n";
    for (unsigned plane = 0; plane < 5; ++plane)
        text += PATH_ONE_TRAPEZOID;
    PathPtr path = PathTestImport(text);
    ASSERT_TRUE(path);
    const int expected[][2] = { { -1, -1 }, { 5, 0 }, { 5, 1 }, { 7, 0 }, { 0, 0 } };
    for (unsigned plane = 0; plane < 5; ++plane) {
        int prop = 99, layer = 99;
        PathGetProp(path.get(), plane, &prop, &layer);
        EXPECT_EQ(expected[plane][0], prop) << plane;
        EXPECT_EQ(expected[plane][1], layer) << plane;
    }
    EXPECT_EQ(2u, PathGetPropMapIndex(path.get(), 5, 1));
    EXPECT_EQ(1u, PathGetPropMapIndex(path.get(), 5, 0));
    EXPECT_EQ(3u, PathGetPropMapIndex(path.get(), 7, 0));
    EXPECT_EQ(0u, PathGetPropMapIndex(path.get(), 7, 1));
    EXPECT_EQ(0u, PathGetPropMapIndex(path.get(), 0, 0));
}

TEST(PathImport, SinkRootHoldsEveryPointOfItsPlane) {
    PathPtr path = PathTestImport(PATH_ONE_TRAPEZOID);
    ASSERT_TRUE(path);
    const Trapezoid * only = path->staticData->map[0].trapezoids;
    for (MathVec2 p : { MathVec2{ 50, 50 }, MathVec2{ -1000, 5000 }, MathVec2{ 100, 0 } }) {
        MapPoint out;
        EXPECT_EQ(only, FindTrapezoid(path.get(), { p.x, p.y, 0, nullptr }));
        EXPECT_EQ(only, PathLocatePoint(path.get(), { p.x, p.y, 0, nullptr }, &out));
        EXPECT_EQ(p.x, out.x);
    }
}

TEST(PathImport, CyclicGraphEndsAtThePopLimit) {
    PathPtr path = PathTestImport("map\nvertex 0 0\ntrap - - - - - - 1 0 0 1 0 1\nroot 1\nynode 0 y0 y0\n");
    ASSERT_TRUE(path);
    LogQueueReader * reader = LogQueueCreate(0);
    EXPECT_EQ(0, PathIsPointOnMap(path.get(), { 0, 0, 0, nullptr }));
    std::vector<std::wstring> lines;
    unsigned                  severity;
    while (const wchar_t * line = LogQueueRead(reader, &severity))
        lines.push_back(line);
    LogQueueDestroy(reader);
    EXPECT_THAT(lines, testing::Contains(std::wstring(L"Path: FindTrapezoid loop count exceeded")));
    EXPECT_EQ(0u, path->nodeStack.Count());
}

}  // namespace
