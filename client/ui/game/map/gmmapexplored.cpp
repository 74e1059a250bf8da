// The explored cells' neighbourhoods and corner coverage.

#include "client/ui/game/map/gmmapexplored.h"

#include "client/char/charquest.h"

#include <bit>

namespace {

bool Explored (int64_t column, int64_t row) {
    const CharCliMapDims * dims = CharCliGetExploredMapDims();
    if (column < 0 || row < 0 || column >= dims->x || row >= dims->y)
        return false;
    const uint64_t bit = (uint64_t) row * dims->x + (uint64_t) column;
    return bit <= UINT32_MAX && CharCliGetExploredMapBits()->BitTest((unsigned) bit);
}

float Share (uint32_t mask, uint32_t corner) {
    return (float) std::popcount(mask & corner) / 4;
}

} // namespace

uint32_t GmMapExploredMask (int64_t column, int64_t row) {
    uint32_t mask = 0;
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            if (Explored(column + dc, row + dr))
                mask |= 1u << (3 * (dr + 1) + (dc + 1));
        }
    }
    return mask;
}

GmMapCoverage GmMapExploredCoverage (uint32_t mask) {
    return { Share(mask, 0x01b), Share(mask, 0x036), Share(mask, 0x0d8), Share(mask, 0x1b0) };
}
