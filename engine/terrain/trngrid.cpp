// Block storage of the per-vertex grids.

#include "engine/terrain/trngrid.h"

#include <cstring>

MapBlockGridBase::MapBlockGridBase (TrnCoord cells, unsigned cellBytes)
    : m_cells(cells), m_cellBytes(cellBytes), m_blocks(16) {
    ASSERT(cells.x % TRN_CHUNK_SIZE == 0 && cells.y % TRN_CHUNK_SIZE == 0);
    ASSERT(cells.x <= TRN_MAX_DIMS && cells.y <= TRN_MAX_DIMS);
    const unsigned fullX      = cells.x / TRN_CHUNK_SIZE;
    const unsigned fullY      = cells.y / TRN_CHUNK_SIZE;
    m_blocksX                 = fullX + 1;
    m_blocksY                 = fullY + 1;
    const unsigned columnBlocks = (fullY + TRN_CHUNK_SIZE - 1) / TRN_CHUNK_SIZE;
    const unsigned rowBlocks    = (m_blocksX + TRN_CHUNK_SIZE - 1) / TRN_CHUNK_SIZE;
    const size_t   blockBytes   = (size_t) TRN_CHUNK_CELLS * cellBytes;
    const size_t   fullBytes    = (size_t) fullX * fullY * blockBytes;
    const size_t   borderBytes  = (size_t) (columnBlocks + rowBlocks) * blockBytes;
    m_storage = new uint8_t[fullBytes + borderBytes];
    memset(m_storage + fullBytes, 0, borderBytes);
    uint8_t * column = m_storage + fullBytes;
    uint8_t * row    = column + columnBlocks * blockBytes;
    m_blocks.SetCount(m_blocksX * m_blocksY);
    for (unsigned by = 0; by < m_blocksY; ++by)
        for (unsigned bx = 0; bx < m_blocksX; ++bx) {
            uint8_t * block;
            if (by == fullY)
                block = row + (bx / TRN_CHUNK_SIZE) * blockBytes + (bx % TRN_CHUNK_SIZE) * TRN_CHUNK_SIZE * cellBytes;
            else if (bx == fullX)
                block = column + (by / TRN_CHUNK_SIZE) * blockBytes + (by % TRN_CHUNK_SIZE) * cellBytes;
            else
                block = m_storage + (by * fullX + bx) * blockBytes;
            m_blocks.Ptr()[bx + by * m_blocksX] = block;
        }
}

MapBlockGridBase::~MapBlockGridBase () {
    delete[] m_storage;
}
