#pragma once
// The own character's explored cells as the world map's pictures see them:
// a cell's 3 x 3 neighbourhood as a mask, and the coverage of its corners.
// The grid's size comes from the server; cells outside it, or beyond the
// bits it sent, are unexplored.

#include <cstdint>

// Bit 3 * (dr + 1) + (dc + 1) for the cell (column + dc, row + dr).
uint32_t GmMapExploredMask (int64_t column, int64_t row);

// Each corner: the explored share of the four cells that meet there.
struct GmMapCoverage {
    float topLeft, topRight, bottomLeft, bottomRight;
};
GmMapCoverage GmMapExploredCoverage (uint32_t mask);
