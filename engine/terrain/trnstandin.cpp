// Stand-in of the terrain: a grid set by tests over the map's rect.

#include "engine/terrain/terrain.h"

#include "base/rtl/error.h"

#include <algorithm>
#include <cmath>

struct TrnTerrain {
    MapRect          rect;
    uint32_t         flags;
    unsigned         columns;
    unsigned         rows;
    TArray<float>    heights{ 64 };
    TArray<uint8_t>  tileIds{ 64 };
    TArray<uint32_t> tileFlags{ 64 };
};

namespace {

// The point in grid units; false off the grid.
bool ToGrid (const TrnTerrain & terrain, float x, float y, float * column, float * row) {
    *column = (x - terrain.rect.x0) / TRN_TILE_DIMS;
    *row    = (terrain.rect.y1 - y) / TRN_TILE_DIMS;
    return terrain.columns && terrain.rows && *column >= 0 && *row >= 0 && *column <= (float) terrain.columns
        && *row <= (float) terrain.rows;
}

float Height (const TrnTerrain & terrain, unsigned column, unsigned row) {
    return terrain.heights[row * (terrain.columns + 1) + column];
}

} // namespace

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

int TrnQueryAltitude (TrnTerrain * terrain, const TrnCircle & circle, float * altitude, MathVec3 * normal) {
    ASSERT(terrain && altitude);
    float column, row;
    if (!ToGrid(*terrain, circle.x, circle.y, &column, &row))
        return 0;
    const unsigned c  = std::min((unsigned) column, terrain->columns - 1);
    const unsigned r  = std::min((unsigned) row, terrain->rows - 1);
    const float    fx = column - (float) c;
    const float    fy = row - (float) r;
    const float    z00 = Height(*terrain, c, r), z10 = Height(*terrain, c + 1, r);
    const float    z01 = Height(*terrain, c, r + 1), z11 = Height(*terrain, c + 1, r + 1);
    const float    top    = z00 + (z10 - z00) * fx;
    const float    bottom = z01 + (z11 - z01) * fx;
    *altitude = -(top + (bottom - top) * fy);
    if (normal) {
        // Rows run toward -y, so the slope along y changes sign.
        const float dx  = ((z10 - z00) + ((z11 - z01) - (z10 - z00)) * fy) / TRN_TILE_DIMS;
        const float dy  = -(bottom - top) / TRN_TILE_DIMS;
        const float len = std::sqrt(dx * dx + dy * dy + 1);
        *normal = { dx / len, dy / len, -1 / len };
    }
    return 1;
}

int TrnGetVertexCoord (TrnTerrain * terrain, const MathVec2 & point, TrnVertexCoord * coord) {
    ASSERT(terrain && coord);
    float column, row;
    if (!ToGrid(*terrain, point.x, point.y, &column, &row))
        return 0;
    *coord = { (unsigned) column, (unsigned) row };
    return 1;
}

uint32_t TrnGetTileFlags (TrnTerrain * terrain, const TrnVertexCoord & coord) {
    ASSERT(terrain);
    if (coord.column >= terrain->columns || coord.row >= terrain->rows)
        return 0;
    const unsigned id = terrain->tileIds[coord.row * terrain->columns + coord.column];
    return id < terrain->tileFlags.Count() ? terrain->tileFlags[id] : 0;
}

const uint32_t * TrnGetTileFlagsTable (TrnTerrain * terrain, unsigned * count) {
    ASSERT(terrain && count);
    *count = terrain->tileFlags.Count();
    return terrain->tileFlags.Ptr();
}

void TrnGetVertexRect (MapRect * rect, TrnTerrain * terrain) {
    ASSERT(rect && terrain);
    *rect = { 0, 0, (float) (terrain->columns + 1), (float) (terrain->rows + 1) };
}

void TrnStandInSetGrid (TrnTerrain * terrain, unsigned columns, unsigned rows, const float heights[],
                        const uint8_t tileIds[], unsigned flagCount, const uint32_t tileFlags[]) {
    ASSERT(terrain && heights && tileIds && (tileFlags || !flagCount));
    terrain->columns = columns;
    terrain->rows    = rows;
    terrain->heights.SetCount((columns + 1) * (rows + 1));
    std::copy_n(heights, terrain->heights.Count(), terrain->heights.Ptr());
    terrain->tileIds.SetCount(columns * rows);
    std::copy_n(tileIds, terrain->tileIds.Count(), terrain->tileIds.Ptr());
    terrain->tileFlags.SetCount(flagCount);
    std::copy_n(tileFlags, flagCount, terrain->tileFlags.Ptr());
}
