#include "engine/services/partition.h"
#include "testing/qvtest.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace {

struct PartViewObject {
    PartitionEntry entry;
};

struct PartViewCell {
    unsigned column;
    unsigned row;
    uint32_t flags;
    bool operator== (const PartViewCell &) const = default;
};

void PrintTo (const PartViewCell & cell, std::ostream * out) {
    *out << "(" << cell.column << ", " << cell.row << ": " << cell.flags << ")";
}

// A view grid of columns x rows cells of the given size, one object in every
// cell, and its two visibility grids.
class PartitionViewTest : public ::testing::Test {
protected:
    void Build (unsigned tiles, unsigned columns, unsigned rows) {
        m_cellSize = tiles * MAP_TILE_SIZE;
        m_grid.m_entryOffset = (int) offsetof(PartViewObject, entry);
        PartitionCreate(&m_grid, { 0, 0, columns * m_cellSize, rows * m_cellSize }, tiles);
        m_grid.m_visLevel = MathLowBitPos(tiles) - 1;
        m_objects.reset(new PartViewObject[columns * rows]);
        for (unsigned row = 0; row < rows; ++row) {
            for (unsigned column = 0; column < columns; ++column)
                PartitionUpdateCircle(&m_grid, &m_objects[row * columns + column], Centre(column, row), 1);
        }
        m_stride = ((MAP_CX >> m_grid.m_visLevel) + 31) / 32;
        for (std::vector<uint32_t> & bits : m_vis)
            bits.assign((MAP_CX >> m_grid.m_visLevel) * m_stride, 0);
    }
    void TearDown () override { PartitionClear(&m_grid); }

    MathVec2 Centre (unsigned column, unsigned row) const {
        return { (column + 0.5f) * m_cellSize, m_grid.m_worldRect.y1 - (row + 0.5f) * m_cellSize };
    }
    // Marks a grid cell in a visibility grid of the viewer's chunk: the
    // window starts 12 chunks before it.
    void Mark (unsigned grid, PartitionCellPos viewerChunk, unsigned column, unsigned row) {
        int  perChunk = 16 >> m_grid.m_visLevel;
        auto window   = [&](unsigned cell, unsigned chunk) {
            return (int) cell % perChunk + ((int) cell / perChunk - (int) chunk + 12) * perChunk;
        };
        int x = window(column, viewerChunk.column), y = window(row, viewerChunk.row);
        ASSERT_TRUE(x >= 0 && y >= 0 && x < (int) (MAP_CX >> m_grid.m_visLevel));
        m_vis[grid][y * m_stride + x / 32] |= 1u << (x % 32);
    }
    std::vector<PartViewCell> Query (const MathVec2 & viewer) {
        PartitionQueryView(&m_grid, viewer, m_vis[0].data(), m_vis[1].data());
        std::vector<PartViewCell> cells;
        for (PartitionCell * cell : m_grid.m_results) {
            unsigned index = (unsigned) (cell - m_grid.m_cells.Ptr());
            cells.push_back({ index % m_grid.m_dims.x, index / m_grid.m_dims.x, cell->visFlags });
        }
        return cells;
    }

    PartitionView                     m_grid;
    float                             m_cellSize = 0;
    std::unique_ptr<PartViewObject[]> m_objects;
    std::vector<uint32_t>             m_vis[2];
    unsigned                          m_stride = 0;
};

// With every bit of the first grid set, the query returns the window's cells
// row by row: radius cells before the viewer's and radius - 1 after it,
// clamped to the grid and to the visibility window.
TEST_F(PartitionViewTest, WindowAroundTheViewer) {
    struct {
        unsigned          tiles, columns, rows;
        float             x, y;  // the viewer, in cells from the grid's top left
        unsigned          radius;
        PartitionCellRect window;
    } cases[] = {
        { 2, 64, 64, 30.5f, 40.5f, 7, { 23, 33, 37, 47 } },
        { 2, 64, 64, 3.2f, 2.9f, 7, { 0, 0, 10, 9 } },          // the grid's first corner
        { 2, 64, 64, 62.5f, 63.5f, 7, { 55, 56, 64, 64 } },     // its last corner
        { 2, 64, 64, -50, -50, 2, { 0, 0, 2, 2 } },             // a viewer outside stands at the edge
        { 8, 40, 40, 5.5f, 9.5f, 3, { 2, 6, 8, 12 } },          // four cells a chunk
        { 32, 40, 40, 2.5f, 3.5f, 20, { 0, 0, 15, 16 } },       // past the 12 chunks after the viewer's
        { 2, 64, 64, 30.5f, 40.5f, 0, { 0, 0, 0, 0 } },
    };
    for (auto & c : cases) {
        Build(c.tiles, c.columns, c.rows);
        m_grid.m_viewRadius = c.radius;
        std::fill(m_vis[0].begin(), m_vis[0].end(), ~0u);
        std::vector<PartViewCell> want;
        for (unsigned row = c.window.y0; row < c.window.y1; ++row) {
            for (unsigned column = c.window.x0; column < c.window.x1; ++column)
                want.push_back({ column, row, PARTITION_VIS_FIRST });
        }
        MathVec2 viewer = { c.x * m_cellSize, m_grid.m_worldRect.y1 - c.y * m_cellSize };
        EXPECT_EQ(want, Query(viewer)) << c.tiles << " tiles, viewer " << c.x << ", " << c.y;
    }
}

// Cells come back when either grid marks them and they hold an object; their
// flags name the grids.
TEST_F(PartitionViewTest, FlagsFollowTheTwoGrids) {
    for (unsigned tiles : { 2u, 16u }) {
        Build(tiles, 64, 64);
        m_grid.m_viewRadius = 7;
        const PartitionCellPos chunk = { 30 * tiles / 32, 40 * tiles / 32 };
        Mark(0, chunk, 25, 35);
        Mark(0, chunk, 26, 35);
        Mark(1, chunk, 26, 35);
        Mark(1, chunk, 27, 36);
        Mark(0, chunk, 28, 36);
        Mark(1, chunk, 28, 36);
        PartitionRemove(&m_grid, &m_objects[36 * 64 + 28]);  // marked but empty
        Mark(0, chunk, 37, 40);                              // marked but outside the window
        EXPECT_EQ((std::vector<PartViewCell>{ { 25, 35, 1 }, { 26, 35, 3 }, { 27, 36, 2 } }),
                  Query(Centre(30, 40))) << tiles << " tiles";
    }
}

TEST_F(PartitionViewTest, UncreatedGridRefusesTheQuery) {
    uint32_t bits[13] = {};
    EXPECT_ASSERT(PartitionQueryView(&m_grid, { 0, 0 }, bits, bits), "this->IsCreated()");
    // A destroyed grid is not created any more: its cells are gone.
    Build(2, 64, 64);
    PartitionDestroy(&m_grid);
    EXPECT_FALSE(m_grid.IsCreated());
    EXPECT_ASSERT(PartitionQueryView(&m_grid, { 0, 0 }, bits, bits), "this->IsCreated()");
}

TEST(PartitionClipVisRect, CellsOfTheViewersWindow) {
    struct {
        PartitionCellRect rect;
        PartitionCellPos  chunk;
        unsigned          level;
        PartitionCellRect vis;
    } cases[] = {
        { { 23, 33, 37, 47 }, { 1, 2 }, 0, { 199, 193, 213, 207 } },
        { { 30, 31, 34, 40 }, { 12, 12 }, 2, { 30, 31, 34, 40 } },   // the viewer's chunk is the 13th
        { { 0, 0, 22, 23 }, { 2, 3 }, 4, { 10, 9, 25, 25 } },        // clamped to the window's end
        { { 0, 0, 5, 5 }, { 20, 20 }, 4, { 0, 0, 0, 0 } },           // and to its start
    };
    for (auto & c : cases) {
        PartitionCellRect vis = PartitionClipVisRect(c.rect, c.chunk, c.level);
        EXPECT_EQ((std::vector<unsigned>{ c.vis.x0, c.vis.y0, c.vis.x1, c.vis.y1 }),
                  (std::vector<unsigned>{ vis.x0, vis.y0, vis.x1, vis.y1 }));
    }
}

} // namespace
