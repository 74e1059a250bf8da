#pragma once
// Footprints on the terrain, kept per map cell in bounded ring buffers, and
// the coarse grid of where the player's own character has walked.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "engine/gr/grmodel.h"
#include "engine/map/map.h"

constexpr unsigned FOOTPRINT_CHUNKS_MAX         = 256;
constexpr unsigned FOOTPRINT_CHUNK_MAX_VERTICES = 512;
constexpr float    FOOTPRINT_CHUNK_SIZE         = 3072;
constexpr float    FOOTPRINT_GRID_CELL          = 1152;

void AvFootprintInit ();
void AvFootprintDestroyAll ();
// kind 0 to 3: 0 and 1 the feet of one layout, 2 and 3 of the other.
void AvFootprintAdd (const MapPoint & point, const MathVec3 & position, const MathVec2 & facing, float size,
                     unsigned kind);
void AvFootprintCollectModels (TArray<HGrModel> * models);
void AvFootprintMarkGrid (const MathVec3 & position);
// The grid's share of init and destroy (avfootprintgrid.cpp).
void AvFootprintGridInit (const MapRect & rect);
void AvFootprintGridDestroy ();
void AvPointOnSurface (MathVec3 * out, const MathVec2 & point, unsigned plane);

// What a cell's chunk holds, for the tests: null when the cell has none.
struct AvFootprintChunkState {
    unsigned                 vertexCount;
    const TArray<uint16_t> * indices;
    unsigned                 prints;
};
bool AvFootprintGetChunk (int cellX, int cellY, AvFootprintChunkState * state);
unsigned AvFootprintChunkCount ();

// One print's pieces on the terrain (avfootprintcut.cpp).
struct AvFootprintVertex {
    MathVec3 position;
    float    u, v;
};
struct AvFootprintPrint {
    TArray<AvFootprintVertex> vertices;
    TArray<uint16_t>          indices;
    MathVec3                  tangent;
    MathVec3                  binormal;
};
void AvFootprintProject (const MathVec3 & p, const MathVec3 & forward, const MathVec3 & normal, float size,
                         unsigned kind, unsigned style, unsigned base, AvFootprintPrint * print);
