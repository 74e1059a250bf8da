#pragma once
// The terrain of a map: a height grid with a tile id per tile and a table of
// tile flags the ids index.
// Stand-in until the terrain is built: a terrain is empty when created, a
// test sets its grid, and no terrain data is read from or built into a map
// file.
//
// Grids count columns from the map rect's x0 eastward and rows from its y1
// downward; a tile is 96 units a side. Heights are z values: z points down,
// so altitude is -z.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "engine/map/map.h"

struct TrnTerrain;
struct MapProgress;

constexpr float TRN_TILE_DIMS = 96.0f;

struct TrnCircle {
    float x;
    float y;
    float radius;
};

// A vertex of the grid, and the tile whose top-left corner it is.
struct TrnVertexCoord {
    unsigned column;
    unsigned row;
};

TrnTerrain * TrnCreateEmpty (const MapRect & rect, uint32_t flags);
// Null when the data do not make a terrain.
TrnTerrain * TrnImport (const MapRect & rect, uint32_t flags, unsigned bytes, const void * data,
                        const wchar_t dependencies[], MapProgress * progress);
// Appends the bloated data to out; 0 on failure.
int          TrnBloat (void * context, unsigned bytes, const void * data, MapProgress * progress,
                       TArray<uint8_t> * out);
void         TrnDestroy (TrnTerrain * terrain);

// 1 when the circle's centre lies on the grid; normal (may be null) points up.
int              TrnQueryAltitude (TrnTerrain * terrain, const TrnCircle & circle, float * altitude,
                                   MathVec3 * normal);
// 1 when the point lies on the grid.
int              TrnGetVertexCoord (TrnTerrain * terrain, const MathVec2 & point, TrnVertexCoord * coord);
// The flags of the tile at coord; 0 off the grid or for an id beyond the table.
uint32_t         TrnGetTileFlags (TrnTerrain * terrain, const TrnVertexCoord & coord);
const uint32_t * TrnGetTileFlagsTable (TrnTerrain * terrain, unsigned * count);
// {0, 0, columns + 1, rows + 1}.
void             TrnGetVertexRect (MapRect * rect, TrnTerrain * terrain);

// Stand-in control: heights has (columns + 1) x (rows + 1) values, tileIds
// columns x rows, row by row.
void TrnStandInSetGrid (TrnTerrain * terrain, unsigned columns, unsigned rows, const float heights[],
                        const uint8_t tileIds[], unsigned flagCount, const uint32_t tileFlags[]);
