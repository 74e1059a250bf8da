#pragma once
// Per-vertex grids of (x + 1) x (y + 1) cells stored in 32 x 32-cell blocks.
// The border column x and row y hold one cell per block, so the border
// blocks share storage: 32 border-column blocks are the columns of one
// block, 32 border-row blocks its rows.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "engine/terrain/trntypes.h"

struct MapGridRect {
    uint32_t x0;
    uint32_t y0;
    uint32_t x1;  // exclusive
    uint32_t y1;
};

class MapBlockGridBase {
public:
    // x and y are multiples of 32, at most TRN_MAX_DIMS.
    MapBlockGridBase (TrnCoord cells, unsigned cellBytes);
    ~MapBlockGridBase ();
    MapBlockGridBase (const MapBlockGridBase &)             = delete;
    MapBlockGridBase & operator= (const MapBlockGridBase &) = delete;

    TrnCoord Cells () const { return m_cells; }
    unsigned BlocksX () const { return m_blocksX; }
    unsigned BlocksY () const { return m_blocksY; }
    uint8_t * Block (unsigned bx, unsigned by) const { return m_blocks[bx + by * m_blocksX]; }
    uint8_t * CellBytes (unsigned x, unsigned y) const {
        ASSERT(x <= m_cells.x && y <= m_cells.y);
        return Block(x / TRN_CHUNK_SIZE, y / TRN_CHUNK_SIZE)
             + ((y % TRN_CHUNK_SIZE) * TRN_CHUNK_SIZE + x % TRN_CHUNK_SIZE) * m_cellBytes;
    }

private:
    TrnCoord          m_cells;
    unsigned          m_cellBytes;
    unsigned          m_blocksX;
    unsigned          m_blocksY;
    TArray<uint8_t *> m_blocks;
    uint8_t *         m_storage;
};

template <class T>
class MapBlockGrid : public MapBlockGridBase {
public:
    explicit MapBlockGrid (TrnCoord cells) : MapBlockGridBase(cells, sizeof(T)) {}

    T & Cell (unsigned x, unsigned y) const { return *(T *) CellBytes(x, y); }
    // The 32 x 32 cells of a full block, row-major.
    T * FullBlock (unsigned bx, unsigned by) const { return (T *) Block(bx, by); }
};

// Walks a rect of cells row by row in runs that stay within one block row.
template <class T>
class MapBlockGridIter {
public:
    MapBlockGridIter (const MapBlockGrid<T> & grid, const MapGridRect & rect) : m_grid(grid), m_rect(rect) {
        ASSERT(rect.x0 <= rect.x1 && rect.y0 <= rect.y1);
        ASSERT(rect.x1 <= grid.Cells().x + 1 && rect.y1 <= grid.Cells().y + 1);
        Seek(rect.x0, rect.y0);
    }

    bool Done () const { return m_y >= m_rect.y1 || m_rect.x0 == m_rect.x1; }
    unsigned X () const { return m_x; }
    unsigned Y () const { return m_y; }
    T & operator* () const { return *m_cell; }

    void Next () {
        ++m_x;
        if (m_cell != m_last) {
            ++m_cell;
            return;
        }
        if (m_x < m_rect.x1)
            Seek(m_x, m_y);
        else
            Seek(m_rect.x0, m_y + 1);
    }

private:
    void Seek (unsigned x, unsigned y) {
        m_x = x;
        m_y = y;
        if (Done())
            return;
        unsigned run = m_rect.x1 - x;
        if (run > TRN_CHUNK_SIZE - x % TRN_CHUNK_SIZE)
            run = TRN_CHUNK_SIZE - x % TRN_CHUNK_SIZE;
        m_cell = &m_grid.Cell(x, y);
        m_last = m_cell + run - 1;
    }

    const MapBlockGrid<T> & m_grid;
    MapGridRect             m_rect;
    unsigned                m_x;
    unsigned                m_y;
    T *                     m_cell = nullptr;
    T *                     m_last = nullptr;
};
