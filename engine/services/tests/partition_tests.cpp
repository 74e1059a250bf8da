#include "engine/services/partition.h"
#include "testing/qvtest.h"

#include <cstddef>
#include <random>
#include <vector>

namespace {

// Cells of 2 tiles (192 units) over 8 x 6 cells; row 0 is the top row.
constexpr float          PARTTEST_CELL  = 192.0f;
constexpr MathRect       PARTTEST_WORLD = { 1000.0f, -500.0f, 1000.0f + 8 * PARTTEST_CELL, -500.0f + 6 * PARTTEST_CELL };

struct PartTestObject {
    unsigned       id = 0;
    PartitionEntry entry;
};

// A world rect of whole and half cells: column c at x0 + c cells, row r
// at y1 - r cells.
MathRect PartTestCells (float x0, float y0, float x1, float y1) {
    return { PARTTEST_WORLD.x0 + x0 * PARTTEST_CELL, PARTTEST_WORLD.y1 - y1 * PARTTEST_CELL,
             PARTTEST_WORLD.x0 + x1 * PARTTEST_CELL, PARTTEST_WORLD.y1 - y0 * PARTTEST_CELL };
}

class PartitionTest : public ::testing::Test {
protected:
    void SetUp () override {
        m_grid.m_entryOffset = (int) offsetof(PartTestObject, entry);
        PartitionCreate(&m_grid, PARTTEST_WORLD, 2);
        for (unsigned i = 0; i < 4; ++i)
            m_objects[i].id = i;
    }
    void TearDown () override {
        PartitionClear(&m_grid);
        PartitionDestroy(&m_grid);
    }

    // Checks the invariant: the object is linked by one tag into each cell of
    // the expected rect and into no other cell, and its entry holds the rect.
    void ExpectLinked (PartTestObject & object, PartitionCellRect rect) {
        unsigned tags = 0;
        for (unsigned row = 0; row < m_grid.m_dims.y; ++row) {
            for (unsigned column = 0; column < m_grid.m_dims.x; ++column) {
                const PartitionCell & cell   = m_grid.m_cells[row * m_grid.m_dims.x + column];
                unsigned              inCell = 0;
                for (IPartition::Tag * tag = cell.tags.Head(); tag; tag = cell.tags.Next(tag)) {
                    if (tag->object != &object)
                        continue;
                    ++inCell;
                    EXPECT_EQ(column, tag->column);
                    EXPECT_EQ(row, tag->row);
                }
                bool inside = column >= rect.x0 && column < rect.x1 && row >= rect.y0 && row < rect.y1;
                EXPECT_EQ(inside ? 1u : 0u, inCell) << "cell " << column << ", " << row;
            }
        }
        for (IPartition::Tag * tag = object.entry.tags.Head(); tag; tag = object.entry.tags.Next(tag))
            ++tags;
        bool empty = rect.x1 <= rect.x0 || rect.y1 <= rect.y0;
        EXPECT_EQ(empty ? 0 : (rect.x1 - rect.x0) * (rect.y1 - rect.y0), tags);
        const uint8_t * bytes = object.entry.cellRect;
        if (empty)
            rect = {};
        EXPECT_EQ((std::vector<unsigned>{ rect.x0, rect.y0, rect.x1, rect.y1 }),
                  (std::vector<unsigned>{ bytes[0], bytes[1], bytes[2], bytes[3] }));
    }
    void ExpectOut (const PartTestObject & object) {
        EXPECT_FALSE(object.entry.tags.Head());
        EXPECT_EQ(0u, object.entry.cellRect[0] | object.entry.cellRect[1] | object.entry.cellRect[2] |
                      object.entry.cellRect[3]);
        EXPECT_EQ(UINT32_MAX, object.entry.stamp[0]);
        EXPECT_EQ(UINT32_MAX, object.entry.stamp[1]);
    }
    std::vector<unsigned> Collect () {
        TArray<void *> found;
        PartitionCollectObjects(&m_grid, &found);
        std::vector<unsigned> ids;
        for (void * object : found)
            ids.push_back(((PartTestObject *) object)->id);
        return ids;
    }

    Partition      m_grid;
    PartTestObject m_objects[4];
};

TEST(PartitionCreate, RejectsBadCellSizesAndLargeGrids) {
    struct {
        unsigned    tiles;
        float       width;
        float       height;
        const char *text;
    } cases[] = {
        { 1, 960, 960, "chunkTilesXy >= MAP_VIS_TILES_PER_BIT_XY" },
        { 3, 960, 960, "MathIsPow2(chunkTilesXy)" },
        { 64, 960, 960, "chunkTilesXy < (1 << (MAP_VIS_TILES_PER_BIT_XY_LOG2 + MAP_VIS_MIP_LEVELS))" },
        { 2, 256 * 192, 960, "m_dims.x < 256" },
        { 2, 960, 256 * 192, "m_dims.y < 256" },
    };
    for (auto & c : cases) {
        Partition grid;
        EXPECT_ASSERT(PartitionCreate(&grid, { 0, 0, c.width, c.height }, c.tiles), c.text);
    }
    Partition grid;
    PartitionCreate(&grid, { 0, 0, 255 * 3072, 3072 }, 32);
    EXPECT_EQ(255u, grid.m_dims.x);
    EXPECT_EQ(1u, grid.m_dims.y);
}

TEST(PartitionCreate, UncreatedGridRefusesUse) {
    Partition      grid;
    PartTestObject object;
    PartitionClear(&grid);
    EXPECT_ASSERT(PartitionQueryRect(&grid, { 0, 0, 1, 1 }), "m_created");
    EXPECT_ASSERT(PartitionUpdateCircle(&grid, &object, { 0, 0 }, 10), "m_created");
    EXPECT_ASSERT(PartitionRemove(&grid, &object), "m_created");
}

TEST_F(PartitionTest, CellsRunEastAndDownFromTheTopLeft) {
    EXPECT_EQ(8u, m_grid.m_dims.x);
    EXPECT_EQ(6u, m_grid.m_dims.y);
    EXPECT_EQ(48u, m_grid.m_cells.Alloc());
    const MathRect & cell = m_grid.m_cells[1 * 8 + 2].rect;
    MathRect         want = PartTestCells(2, 1, 3, 2);
    EXPECT_FLOAT_EQ(want.x0, cell.x0);
    EXPECT_FLOAT_EQ(want.y0, cell.y0);
    EXPECT_FLOAT_EQ(want.x1, cell.x1);
    EXPECT_FLOAT_EQ(want.y1, cell.y1);

    // Counts round to the nearest whole cell.
    Partition grid;
    PartitionCreate(&grid, { 0, 0, 2.4f * 384, 2.6f * 384 }, 4);
    EXPECT_EQ(2u, grid.m_dims.x);
    EXPECT_EQ(3u, grid.m_dims.y);
}

TEST_F(PartitionTest, CellRectOfWorldRects) {
    struct {
        MathRect                rect;
        std::vector<unsigned>   cells;
    } cases[] = {
        { PartTestCells(0.5f, 0.5f, 1.5f, 1.5f), { 0, 0, 2, 2 } },
        { PartTestCells(1, 2, 3, 4), { 1, 2, 3, 4 } },          // borders do not reach the next cell
        { PartTestCells(-3, -3, 0.25f, 0.25f), { 0, 0, 1, 1 } },  // clipped to the grid
        { PartTestCells(7.5f, 5.5f, 20, 20), { 7, 5, 8, 6 } },
        { PartTestCells(9, 1, 12, 2), { 0, 0, 0, 0 } },           // outside
        { PartTestCells(1, 1, 1, 3), { 0, 0, 0, 0 } },            // no width
    };
    for (auto & c : cases) {
        PartitionCellRect r = PartitionGetCellRect(m_grid, c.rect);
        EXPECT_EQ(c.cells, (std::vector<unsigned>{ r.x0, r.y0, r.x1, r.y1 }));
    }
}

// A grid whose sides are not whole cells: the far edge stays inside it.
TEST(PartitionEdges, FarEdgeIndexesStayInsideTheGrid) {
    Partition      grid;
    PartTestObject object;
    grid.m_entryOffset = (int) offsetof(PartTestObject, entry);
    PartitionCreate(&grid, { 0, 0, 2.4f * 192, 2.4f * 192 }, 2);
    PartitionCellRect r = PartitionGetCellRect(grid, { 2.2f * 192, 0, 2.4f * 192, 0.1f * 192 });
    EXPECT_TRUE(r.x1 <= r.x0 || r.y1 <= r.y0);
    PartitionUpdateCircle(&grid, &object, { 2.0f * 192, 0.4f * 192 }, 0.3f * 192);
    EXPECT_EQ(2u, object.entry.cellRect[2]);
    EXPECT_EQ(2u, object.entry.cellRect[3]);
    PartitionClear(&grid);
}

TEST_F(PartitionTest, CircleLinksItsSquareAndRadiusZeroLeaves) {
    PartTestObject & object = m_objects[0];
    ExpectOut(object);
    MathRect r = PartTestCells(0.5f, 0.5f, 1.5f, 1.5f);
    PartitionUpdateCircle(&m_grid, &object, { (r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2 }, PARTTEST_CELL / 2);
    ExpectLinked(object, { 0, 0, 2, 2 });
    PartitionUpdateCircle(&m_grid, &object, { (r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2 }, 0);
    ExpectOut(object);
}

TEST_F(PartitionTest, SmallMoveWithinCellsChangesNothing) {
    PartTestObject & object = m_objects[0];
    PartitionUpdateRect(&m_grid, &object, PartTestCells(1.2f, 1.2f, 2.6f, 2.6f));
    std::vector<IPartition::Tag *> before;
    for (IPartition::Tag * tag = object.entry.tags.Head(); tag; tag = object.entry.tags.Next(tag))
        before.push_back(tag);
    PartitionUpdateRect(&m_grid, &object, PartTestCells(1.3f, 1.1f, 2.7f, 2.5f));
    std::vector<IPartition::Tag *> after;
    for (IPartition::Tag * tag = object.entry.tags.Head(); tag; tag = object.entry.tags.Next(tag))
        after.push_back(tag);
    EXPECT_EQ(before, after);
    ExpectLinked(object, { 1, 1, 3, 3 });
}

// Tags return to the pool and results keep their storage: once every object
// has been everywhere, moving them and querying takes nothing from the heap.
TEST_F(PartitionTest, SteadyUpdatesAndQueriesAllocateNothing) {
    auto round = [&](float shift) {
        for (PartTestObject & object : m_objects) {
            float x = 0.3f * object.id + shift;
            PartitionUpdateRect(&m_grid, &object, PartTestCells(x, x, x + 1.5f, x + 2.5f));
        }
        PartitionQueryRect(&m_grid, { 0, 0, 8, 6 });
        TArray<void *> found;
        PartitionCollectObjects(&m_grid, &found);
        return found.Count();
    };
    for (float shift = 0; shift <= 3; shift += 0.25f)
        round(shift);
    const ObjectPoolBlock * blocks  = m_grid.m_tagPool.m_blocks;
    const PartitionCell * const * results = m_grid.m_results.Ptr();
    for (float shift = 3; shift > 0; shift -= 0.25f)
        EXPECT_EQ(4u, round(shift));
    EXPECT_EQ(blocks, m_grid.m_tagPool.m_blocks);
    EXPECT_EQ(results, m_grid.m_results.Ptr());
}

// Every kind of change between two rects (disjoint, overlapping, shrinking
// or growing on both sides of an axis, leaving the grid) keeps the object in
// exactly the cells of its new rect; the other objects stay where they are.
TEST_F(PartitionTest, UpdatesKeepExactlyTheNewCells) {
    std::mt19937 random(1234);
    auto         coordinate = [&](float limit) {
        return std::uniform_real_distribution<float>(-1.5f, limit + 1.5f)(random);
    };
    PartitionUpdateRect(&m_grid, &m_objects[1], PartTestCells(2, 2, 5, 5));
    for (unsigned step = 0; step < 300; ++step) {
        float x0 = coordinate(8), x1 = coordinate(8), y0 = coordinate(6), y1 = coordinate(6);
        if (step % 7 == 0)
            x1 = x0;
        MathRect rect = PartTestCells(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
        PartitionUpdateRect(&m_grid, &m_objects[0], rect);
        ExpectLinked(m_objects[0], PartitionGetCellRect(m_grid, rect));
        if (HasFailure())
            FAIL() << "step " << step;
    }
    ExpectLinked(m_objects[1], { 2, 2, 5, 5 });
}

TEST_F(PartitionTest, ShrinkAndGrowAcrossBothSides) {
    PartTestObject & object = m_objects[0];
    PartitionUpdateRect(&m_grid, &object, PartTestCells(1, 1, 6, 4));
    PartitionUpdateRect(&m_grid, &object, PartTestCells(2, 1, 4, 4));     // both sides of x shrink
    ExpectLinked(object, { 2, 1, 4, 4 });
    PartitionUpdateRect(&m_grid, &object, PartTestCells(1, 2, 5, 3));     // x grows, y shrinks
    ExpectLinked(object, { 1, 2, 5, 3 });
    PartitionUpdateRect(&m_grid, &object, PartTestCells(0, 3, 6, 5));     // grows in x, moves in y
    ExpectLinked(object, { 0, 3, 6, 5 });
}

TEST_F(PartitionTest, GrowingOverTheOldRectMovesToTheTailOfEveryCell) {
    PartitionUpdateRect(&m_grid, &m_objects[0], PartTestCells(1, 1, 2, 2));
    PartitionUpdateRect(&m_grid, &m_objects[1], PartTestCells(0, 0, 3, 3));
    PartitionUpdateRect(&m_grid, &m_objects[0], PartTestCells(0, 0, 3, 2));
    const PartitionCell & middle = m_grid.m_cells[1 * 8 + 1];
    ASSERT_TRUE(middle.tags.Head());
    EXPECT_EQ(&m_objects[1], middle.tags.Head()->object);
    EXPECT_EQ(&m_objects[0], middle.tags.Tail()->object);
    ExpectLinked(m_objects[0], { 0, 0, 3, 2 });
}

TEST_F(PartitionTest, QueryAndCollectGiveEachObjectOnce) {
    PartitionUpdateRect(&m_grid, &m_objects[2], PartTestCells(3, 0, 4, 1));
    PartitionUpdateRect(&m_grid, &m_objects[1], PartTestCells(1.5f, 0.5f, 2.5f, 1.5f));  // four cells
    PartitionUpdateRect(&m_grid, &m_objects[0], PartTestCells(2, 1, 3, 2));
    PartitionUpdateRect(&m_grid, &m_objects[3], PartTestCells(6, 5, 7, 6));

    PartitionQueryRect(&m_grid, { 0, 0, 4, 3 });
    ASSERT_EQ(5u, m_grid.m_results.Count());  // (1, 0), (2, 0), (3, 0), (1, 1), (2, 1)
    EXPECT_EQ(&m_grid.m_cells[1], m_grid.m_results[0]);
    EXPECT_EQ(&m_grid.m_cells[2], m_grid.m_results[1]);
    EXPECT_EQ(&m_grid.m_cells[3], m_grid.m_results[2]);
    uint32_t stamp = m_grid.m_queryStamp;
    EXPECT_EQ((std::vector<unsigned>{ 1, 2, 0 }), Collect());
    EXPECT_EQ(stamp + 1, m_grid.m_queryStamp);
    EXPECT_EQ(m_grid.m_queryStamp, m_objects[1].entry.stamp[0]);
    // A second pass takes every object again.
    EXPECT_EQ((std::vector<unsigned>{ 1, 2, 0 }), Collect());

    PartitionQueryRect(&m_grid, { 5, 4, 300, 300 });  // clamped to the grid
    EXPECT_EQ((std::vector<unsigned>{ 3 }), Collect());
    PartitionQueryRect(&m_grid, { 8, 0, 12, 6 });     // outside
    EXPECT_EQ(0u, m_grid.m_results.Count());
    PartitionQueryRect(&m_grid, { 3, 3, 2, 4 });     // empty
    EXPECT_EQ(0u, m_grid.m_results.Count());
}

TEST_F(PartitionTest, ClearAndRecreateEmptyEveryEntry) {
    for (PartTestObject & object : m_objects)
        PartitionUpdateRect(&m_grid, &object, PartTestCells(object.id, 1, object.id + 2, 3));
    PartitionQueryRect(&m_grid, { 0, 0, 8, 6 });
    Collect();
    PartitionCreate(&m_grid, { 0, 0, 4 * 384, 4 * 384 }, 4);
    EXPECT_EQ(16u, m_grid.m_cells.Count());
    for (PartTestObject & object : m_objects)
        ExpectOut(object);
    for (const PartitionCell & cell : m_grid.m_cells)
        EXPECT_FALSE(cell.tags.Head());

    // The rebuilt grid works, and clearing it empties its objects too.
    PartitionUpdateCircle(&m_grid, &m_objects[0], { 576, 576 }, 100);
    ExpectLinked(m_objects[0], { 1, 2, 2, 3 });
    PartitionClear(&m_grid);
    ExpectOut(m_objects[0]);
}

TEST_F(PartitionTest, RemoveFreesEveryTag) {
    PartitionUpdateRect(&m_grid, &m_objects[0], PartTestCells(0, 0, 8, 6));
    PartitionQueryRect(&m_grid, { 0, 0, 1, 1 });
    Collect();
    PartitionRemove(&m_grid, &m_objects[0]);
    ExpectOut(m_objects[0]);
    PartitionQueryRect(&m_grid, { 0, 0, 8, 6 });
    EXPECT_EQ(0u, m_grid.m_results.Count());
}

} // namespace
