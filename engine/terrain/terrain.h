#pragma once
// The terrain of a map: a height grid with a flags word per tile.
// Stand-in until the terrain is built: a terrain is empty when created, a
// test sets its grid, and no terrain data is read from or built into a map
// file.

#include <cstdint>

#include "base/rtl/array.h"
#include "engine/map/map.h"

struct TrnTerrain;
struct MapProgress;

TrnTerrain * TrnCreateEmpty (const MapRect & rect, uint32_t flags);
// Null when the data do not make a terrain.
TrnTerrain * TrnImport (const MapRect & rect, uint32_t flags, unsigned bytes, const void * data,
                        const wchar_t dependencies[], MapProgress * progress);
// Appends the bloated data to out; 0 on failure.
int          TrnBloat (void * context, unsigned bytes, const void * data, MapProgress * progress,
                       TArray<uint8_t> * out);
void         TrnDestroy (TrnTerrain * terrain);
const uint32_t * TrnGetTileFlagsTable (TrnTerrain * terrain, unsigned * count);

// Stand-in control: heights has (columns + 1) x (rows + 1) vertex values,
// tileFlags one word per tile kind.
void TrnStandInSetGrid (TrnTerrain * terrain, unsigned columns, unsigned rows, const float heights[],
                        unsigned flagCount, const uint32_t tileFlags[]);
