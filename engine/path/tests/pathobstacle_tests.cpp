#include "engine/path/pathlocal.h"
#include "engine/path/tests/pathtest.h"

#include <cmath>
#include <limits>

using namespace IPath;

namespace {

const MathRect MAP_RECT = { 0, 0, 4096, 3072 };  // 4 x 3 cells, row 0 along y = 3072
const float    INF      = std::numeric_limits<float>::infinity();

// The cells (row-major) that list a placement.
std::vector<unsigned> CellsOf (const ObstacleGrid & grid, float x, float y) {
    std::vector<unsigned> cells;
    for (unsigned cell = 0; cell < grid.cells.Count(); ++cell) {
        for (unsigned i = 0; i < grid.cells[cell].count; ++i) {
            if (grid.cells[cell].first[i].x == x && grid.cells[cell].first[i].y == y)
                cells.push_back(cell);
        }
    }
    return cells;
}

TEST(PathObstacle, PlacementsAreFiledInEveryCellTheirBoxReaches) {
    const struct {
        const char *          name;
        ObstaclePlacement     placement;
        std::vector<unsigned> cells;
    } cases[] = {
        { "radius 0", { 512, 2560, 0 }, {} },
        { "cell centre", { 512, 2560, 50 }, { 0 } },
        { "box just inside", { 150.5f, 2560, 50 }, { 0 } },
        { "box over the left-right border", { 900, 2560, 50 }, { 0, 1 } },
        { "box over a corner", { 1024, 2048, 1 }, { 0, 1, 4, 5 } },
        { "last cell", { 4000, 100, 60 }, { 11 } },
        { "partly outside the map", { -100, 1500, 150 }, { 4 } },
        { "wholly outside the map", { -1000, 1500, 150 }, {} },
    };
    for (const auto & c : cases) {
        ObstacleGrid grid;
        ObstacleGridBuild(MAP_RECT, 1, &c.placement, &grid);
        EXPECT_EQ(4u, grid.width);
        EXPECT_EQ(3u, grid.height);
        EXPECT_EQ(c.cells, CellsOf(grid, c.placement.x, c.placement.y)) << c.name;
        EXPECT_EQ(c.cells.size(), grid.entries.Count()) << c.name;
    }
}

// Written as tag 13 and read back by the import, in placement order per cell.
PathPtr ImportGrid (const ObstacleGrid & grid) {
    TArray<uint8_t> body;
    EXPECT_TRUE(ObstacleGridWrite(grid, &body));
    std::vector<uint8_t> chunk = PathTestChunk(PATH_ONE_TRAPEZOID);
    // The empty grid's body (three 16-bit zeros) sits before tag 14 (10 bytes) and tag 255 (5 bytes).
    const size_t at = chunk.size() - 15 - 6;
    EXPECT_EQ(13u, chunk[at - 5]);
    chunk.erase(chunk.begin() + (ptrdiff_t)at, chunk.begin() + (ptrdiff_t)at + 6);
    chunk.insert(chunk.begin() + (ptrdiff_t)at, body.begin(), body.end());
    const uint32_t length = body.Count();
    memcpy(&chunk[at - 4], &length, 4);
    return PathTestImport(chunk);
}

TEST(PathObstacle, GridSurvivesItsChunkForm) {
    const ObstaclePlacement placements[] = { { 1000, 2000, 30 }, { 1050, 2050, 20 }, { 3000, 500, 70 } };
    ObstacleGrid grid;
    ObstacleGridBuild(MAP_RECT, 3, placements, &grid);
    PathPtr path = ImportGrid(grid);
    ASSERT_TRUE(path);
    const ObstacleGrid & read = path->staticData->obstacles;
    ASSERT_EQ(grid.cells.Count(), read.cells.Count());
    ASSERT_EQ(grid.entries.Count(), read.entries.Count());
    for (unsigned cell = 0; cell < grid.cells.Count(); ++cell) {
        ASSERT_EQ(grid.cells[cell].count, read.cells[cell].count) << cell;
        for (unsigned i = 0; i < grid.cells[cell].count; ++i)
            EXPECT_EQ(grid.cells[cell].first[i].x, read.cells[cell].first[i].x) << cell;
    }
    EXPECT_EQ(1000.0f, read.cells[5].first[0].x);
    EXPECT_EQ(1050.0f, read.cells[5].first[1].x);
}

TEST(PathObstacle, GridsBeyondTheChunkFormAreRefused) {
    std::vector<ObstaclePlacement> crowd(256, ObstaclePlacement{ 512, 512, 10 });
    ObstacleGrid grid;
    ObstacleGridBuild(MAP_RECT, (unsigned)crowd.size(), crowd.data(), &grid);
    TArray<uint8_t> body;
    EXPECT_FALSE(ObstacleGridWrite(grid, &body));
    crowd.pop_back();
    ObstacleGridBuild(MAP_RECT, (unsigned)crowd.size(), crowd.data(), &grid);
    EXPECT_TRUE(ObstacleGridWrite(grid, &body));
}

TEST(PathObstacle, MapRectsBeyondTheGridFormAreRefused) {
    ObstacleGrid grid;
    EXPECT_TRUE(ObstacleGridBuild({ 0, 0, 1024.0f * 65535, 1024 }, 0, nullptr, &grid));
    EXPECT_EQ(65535u, grid.width);
    for (MathRect rect : { MathRect{ 0, 0, 1024.0f * 65536 + 1, 1024 }, MathRect{ 0, 0, 1e30f, 1e30f },
                           MathRect{ 0, 0, 1024.0f * 5000, 1024.0f * 5000 } }) {
        EXPECT_FALSE(ObstacleGridBuild(rect, 0, nullptr, &grid)) << rect.x1;
        EXPECT_EQ(0u, grid.width);
    }
}

TEST(PathObstacle, PointsInsideObstacles) {
    const ObstaclePlacement placements[] = { { 0, 1000, 100 }, { 2000, 2000, 100 } };
    ObstacleGrid grid;
    ObstacleGridBuild(MAP_RECT, 2, placements, &grid);
    const struct {
        MathVec2 point;
        bool     inside;
    } cases[] = {
        { { 2000, 2000 }, true },  { { 2099, 2000 }, true },  { { 2100, 2000 }, false },
        { { 0, 1000 }, false },    { { 1, 1000 }, true },     { { 4096, 2000 }, false },
        { { 2000, 3072 }, false }, { { 5000, 2000 }, false },
    };
    for (const auto & c : cases)
        EXPECT_EQ(c.inside, ObstacleGridContains(grid, MAP_RECT, c.point.x, c.point.y)) << c.point.x << ", " << c.point.y;
}

TEST(PathObstacle, PointInsideNeedsTrapezoidAndNoObstacle) {
    const ObstaclePlacement placement = { 50, 50, 10 };
    const MathRect          rect      = { 0, 0, 100, 100 };
    ObstacleGrid            grid;
    ASSERT_TRUE(ObstacleGridBuild(rect, 1, &placement, &grid));
    PathPtr path = ImportGrid(grid);
    ASSERT_TRUE(path);
    EXPECT_EQ(0, PathIsPointInside(path.get(), rect, { 50, 55, 0, nullptr }));
    EXPECT_EQ(1, PathIsPointInside(path.get(), rect, { 50, 65, 0, nullptr }));
    EXPECT_EQ(0, PathIsPointInside(path.get(), rect, { 50, 65, 1, nullptr })) << "no such plane";
}

TEST(PathObstacle, CollisionTimes) {
    const ObstaclePlacement placements[] = {
        { 2000, 2000, 100 },  // cell 5
        { 1400, 2500, 50 },   // cell 1
        { 1500, 2500, 50 },
        { 1950, 2500, 50 },   // cells 1 and 2
    };
    ObstacleGrid grid;
    ObstacleGridBuild(MAP_RECT, 4, placements, &grid);
    PathPtr path = ImportGrid(grid);
    ASSERT_TRUE(path);
    MathVec2 centre;
    float    radius;
    auto     query = [&](MathVec2 s, MathVec2 v, float r) {
        return PathQueryObstacle(path.get(), MAP_RECT, s, v, r, MAP_RECT, &centre, &radius);
    };
    EXPECT_EQ(INF, query({ 2000, 1800 }, { 0, 0 }, 10));
    EXPECT_EQ(INF, centre.x);
    // Approaching while overlapping stops at once; moving away or sideways does not.
    EXPECT_EQ(0.0f, query({ 2000, 1890 }, { 0, 1 }, 20));
    EXPECT_EQ(2000.0f, centre.x);
    EXPECT_EQ(100.0f, radius);
    EXPECT_EQ(INF, query({ 2000, 1890 }, { 0, -1 }, 20));
    EXPECT_EQ(INF, query({ 2000, 1890 }, { 1, 0 }, 20));
    // Head on from below: touches when the centres are 120 apart.
    EXPECT_FLOAT_EQ(80.0f, query({ 2000, 1800 }, { 0, 1 }, 20));
    EXPECT_FLOAT_EQ(40.0f, query({ 2000, 1800 }, { 0, 2 }, 20));
    // Westward along y = 2500: the obstacle at x 1950 is also filed in the start cell.
    EXPECT_FLOAT_EQ(90.0f, query({ 2100, 2500 }, { -1, 0 }, 10));
    EXPECT_EQ(1950.0f, centre.x);
}

// The first cell crossed with a hit wins over a later cell's earlier touch:
// the obstacle filed in the start cell is touched late, one filed only in the
// next cell would be touched earlier.
TEST(PathObstacle, FirstCellWithAHitWins) {
    ObstacleGrid grid;
    grid.width  = 2;
    grid.height = 1;
    grid.entries.SetCount(2);
    grid.entries[0] = { 1500, 512, 10 };  // filed in cell 0 only, though it lies in cell 1
    grid.entries[1] = { 1100, 512, 10 };
    grid.cells.SetCount(2);
    grid.cells[0] = { 1, grid.entries.Ptr() };
    grid.cells[1] = { 1, grid.entries.Ptr() + 1 };
    PathPtr path = ImportGrid(grid);
    ASSERT_TRUE(path);
    MathVec2 centre;
    float    radius;
    const MathRect rect = { 0, 0, 2048, 1024 };
    float time = PathQueryObstacle(path.get(), rect, { 100, 512 }, { 1, 0 }, 10, rect, &centre, &radius);
    EXPECT_FLOAT_EQ(1380.0f, time);
    EXPECT_EQ(1500.0f, centre.x);
}

TEST(PathObstacle, CollisionTimesAgreeWithShapely) {
    FILE * file = fopen((std::string("Z:") + QV_PATHOBSTACLE_SHAPELY).c_str(), "rb");
    ASSERT_TRUE(file) << QV_PATHOBSTACLE_SHAPELY;
    const MathRect rect = { 0, 0, 4096, 4096 };
    uint32_t count = 0, hits = 0;
    EXPECT_EQ(1u, fread(&count, 4, 1, file));
    for (uint32_t i = 0; i < count; ++i) {
        float s[9];
        ASSERT_EQ(9u, fread(s, 4, 9, file));
        ObstaclePlacement placement = { s[0], s[1], s[2] };
        ObstacleGrid      grid;
        ObstacleGridBuild(rect, 1, &placement, &grid);
        PathPtr path = ImportGrid(grid);
        ASSERT_TRUE(path);
        MathVec2 centre;
        float    radius;
        float    time = PathQueryObstacle(path.get(), rect, { s[3], s[4] }, { s[5], s[6] }, s[7], rect, &centre, &radius);
        if (std::isinf(s[8])) {
            EXPECT_EQ(INF, time) << i;
            continue;
        }
        ++hits;
        EXPECT_NEAR(s[8], time, 1e-3f * std::max(1.0f, s[8])) << i;
        EXPECT_EQ(s[0], centre.x) << i;
    }
    fclose(file);
    EXPECT_GT(hits, 200u);
}

}  // namespace
