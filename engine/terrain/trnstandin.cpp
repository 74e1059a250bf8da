// Stand-in of the terrain: a grid set by tests over the map's rect.

#include "engine/terrain/terrain.h"

#include "base/rtl/error.h"

#include <algorithm>

struct TrnTerrain {
    MapRect          rect;
    uint32_t         flags;
    unsigned         columns;
    unsigned         rows;
    TArray<float>    heights{ 64 };
    TArray<uint32_t> tileFlags{ 64 };
};

TrnTerrain * TrnCreateEmpty (const MapRect & rect, uint32_t flags) {
    TrnTerrain * terrain = new TrnTerrain{};
    terrain->rect        = rect;
    terrain->flags       = flags;
    return terrain;
}

TrnTerrain * TrnImport (const MapRect &, uint32_t, unsigned, const void *, const wchar_t[], MapProgress *) {
    return nullptr;
}

int TrnBloat (void *, unsigned, const void *, MapProgress *, TArray<uint8_t> *) {
    return 0;
}

void TrnDestroy (TrnTerrain * terrain) {
    delete terrain;
}

const uint32_t * TrnGetTileFlagsTable (TrnTerrain * terrain, unsigned * count) {
    ASSERT(terrain && count);
    *count = terrain->tileFlags.Count();
    return terrain->tileFlags.Ptr();
}

void TrnStandInSetGrid (TrnTerrain * terrain, unsigned columns, unsigned rows, const float heights[],
                        unsigned flagCount, const uint32_t tileFlags[]) {
    ASSERT(terrain && heights && (tileFlags || !flagCount));
    terrain->columns = columns;
    terrain->rows    = rows;
    terrain->heights.SetCount((columns + 1) * (rows + 1));
    std::copy_n(heights, terrain->heights.Count(), terrain->heights.Ptr());
    terrain->tileFlags.SetCount(flagCount);
    std::copy_n(tileFlags, flagCount, terrain->tileFlags.Ptr());
}
