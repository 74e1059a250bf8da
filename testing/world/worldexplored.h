#pragma once
// The played character's explored ground, as a game server sends it when the
// character enters a map: the ground around the local map on the first
// world's map, so the world map shows its detailed pictures there.

#include "testing/world/worldroom.h"

#include <cstdint>
#include <deque>
#include <vector>

// The explored cells of a grid width x height (width a multiple of 32) as
// the band image the client decodes: each band of 16 rows, a 16-bit length
// and then its runs of cells, row after row, unexplored first; every run
// but a band's first counts one more than it says, and a byte of 255 goes
// on into the next; the runs fill the band to its end. Explored is the rect
// [x0, x1) x [y0, y1) of cells.
std::vector<uint8_t> WorldExploredBands (uint32_t width, uint32_t height, uint32_t x0, uint32_t y0, uint32_t x1,
                                         uint32_t y1);

// The transfer's opening (its grid and byte count) and its pieces.
void WorldExploredOut (std::deque<WorldRoomOut> * out);
