#include "engine/services/gridwalk.h"
#include "testing/qvtest.h"

#include <utility>
#include <vector>

namespace {

// 4 x 3 cells of 100 units; row 0 is the top row, y from 200 to 300.
constexpr MathRect WALKTEST_WORLD = { 0, 0, 400, 300 };

using WalkCells = std::vector<std::pair<int, int>>;

// The cells a walk visits, each checked against the rect its edges give.
WalkCells WalkRest (GridWalker * walker) {
    WalkCells cells;
    do {
        int      column = walker->m_cell[0], row = walker->m_cell[1];
        MathRect rect   = GridWalkGetCellRect(*walker);
        EXPECT_FLOAT_EQ(column * 100.0f, rect.x0);
        EXPECT_FLOAT_EQ((column + 1) * 100.0f, rect.x1);
        EXPECT_FLOAT_EQ(300 - (row + 1) * 100.0f, rect.y0);
        EXPECT_FLOAT_EQ(300 - row * 100.0f, rect.y1);
        cells.push_back({ column, row });
    } while (GridWalkNext(walker) && cells.size() < 20);
    return cells;
}

TEST(GridWalk, RaysVisitTheCellsUnderThem) {
    struct {
        MathVec2    start, end;
        WalkCells   cells;  // empty: the ray misses the grid
        const char *what;
    } cases[] = {
        { { 150, 150 }, { 180, 170 }, { { 1, 1 } }, "within one cell" },
        { { 150, 150 }, { 150, 150 }, { { 1, 1 } }, "no length" },
        { { -50, 150 }, { 250, 150 }, { { 0, 1 }, { 1, 1 }, { 2, 1 } }, "enters at the left border" },
        { { 250, 350 }, { 250, 50 }, { { 2, 0 }, { 2, 1 }, { 2, 2 } }, "enters at the top" },
        { { 150, 250 }, { 1000, 250 }, { { 1, 0 }, { 2, 0 }, { 3, 0 } }, "leaves the grid" },
        { { 400, 150 }, { 150, 150 }, { { 3, 1 }, { 2, 1 }, { 1, 1 } }, "starts on the far border" },
        { { 50, 50 }, { 250, 250 }, { { 0, 2 }, { 0, 1 }, { 1, 1 }, { 1, 0 }, { 2, 0 } },
          "through corners: vertically first" },
        { { 250, 250 }, { 50, 50 }, { { 2, 0 }, { 2, 1 }, { 1, 1 }, { 1, 2 }, { 0, 2 } }, "back through corners" },
        { { 350, 250 }, { 50, 50 }, { { 3, 0 }, { 2, 0 }, { 2, 1 }, { 1, 1 }, { 1, 2 }, { 0, 2 } }, "a slope" },
        { { -50, 350 }, { 500, 350 }, {}, "passes above" },
        { { -50, 150 }, { -100, 150 }, {}, "points away" },
        { { -50, 150 }, { -20, 150 }, {}, "ends before the border" },
        { { -50, 150 }, { -50, 150 }, {}, "no length outside" },
    };
    for (auto & c : cases) {
        GridWalker walker;
        GridWalkInit(&walker, WALKTEST_WORLD, 4, 3);
        bool entered = GridWalkSetRay(&walker, c.start, c.end);
        EXPECT_EQ(!c.cells.empty(), entered) << c.what;
        if (entered)
            EXPECT_EQ(c.cells, WalkRest(&walker)) << c.what;
    }
}

TEST(GridWalk, EnteringMovesThePointToTheBorder) {
    GridWalker walker;
    GridWalkInit(&walker, WALKTEST_WORLD, 4, 3);
    ASSERT_TRUE(GridWalkSetRay(&walker, { -50, 150 }, { 250, 150 }));
    EXPECT_FLOAT_EQ(0, walker.m_point.x);
    EXPECT_FLOAT_EQ(150, walker.m_point.y);
    EXPECT_FLOAT_EQ(250, walker.m_remaining);
}

// A segment runs on without end, but only within the cells of its clip rect:
// the walk ends on the first cell outside them.
TEST(GridWalk, SegmentsStopAtTheClipRectsCells) {
    struct {
        MathVec2    start, direction;
        MathRect    clip;
        WalkCells   cells;  // the last one is where the walk ended
        const char *what;
    } cases[] = {
        { { 50, 150 }, { 1, 0 }, { 0, 100, 250, 200 }, { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 } }, "clip ends in a cell" },
        { { -500, 150 }, { 3, 0 }, { -1000, -50, 1000, 250 }, { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 } },
          "clip past the grid" },
        { { 50, 50 }, { 1, 1 }, WALKTEST_WORLD, { { 0, 2 }, { 0, 1 }, { 1, 1 }, { 1, 0 }, { 2, 0 }, { 2, -1 } },
          "through corners" },
        { { 50, 150 }, { 1, 0 }, { 200, 0, 400, 300 }, {}, "starts outside the clip cells" },
        { { -500, 150 }, { 3, 0 }, { 150, -50, 1000, 250 }, {}, "enters outside the clip cells" },
    };
    for (auto & c : cases) {
        GridWalker walker;
        GridWalkInit(&walker, WALKTEST_WORLD, 4, 3);
        bool entered = GridWalkSetSegment(&walker, c.start, c.direction, c.clip);
        EXPECT_EQ(!c.cells.empty(), entered) << c.what;
        if (!entered)
            continue;
        WalkCells cells = { { walker.m_cell[0], walker.m_cell[1] } };
        while (GridWalkNext(&walker) && cells.size() < 20)
            cells.push_back({ walker.m_cell[0], walker.m_cell[1] });
        cells.push_back({ walker.m_cell[0], walker.m_cell[1] });
        EXPECT_EQ(c.cells, cells) << c.what;
    }
}

TEST(GridWalk, CellEdgesRunAroundTheRect) {
    GridWalkEdge edges[GRID_WALK_EDGES];
    GridWalkGetCellEdges({ 10, 20, 40, 60 }, edges);
    struct {
        float x, y, dx, dy;
    } want[] = { { 10, 60, 30, 0 }, { 40, 20, -30, 0 }, { 10, 20, 0, 40 }, { 40, 60, 0, -40 } };
    for (unsigned i = 0; i < GRID_WALK_EDGES; ++i) {
        EXPECT_EQ(want[i].x, edges[i].start.x) << i;
        EXPECT_EQ(want[i].y, edges[i].start.y) << i;
        EXPECT_EQ(want[i].dx, edges[i].vector.x) << i;
        EXPECT_EQ(want[i].dy, edges[i].vector.y) << i;
    }
}

} // namespace
