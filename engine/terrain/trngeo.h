#pragma once
// Vertex data of a chunk: the 33 x 33 low-detail vertices in vertex-number
// order, the fixed index list of the high-detail vertices, vertex normals
// and the peak of every splittable box.

#include <cstdint>

#include "base/rtl/math.h"
#include "engine/terrain/trntable.h"
#include "engine/terrain/trntypes.h"

struct TerrainRecord;

constexpr unsigned TRN_HIRES_VERTS   = 4096;
constexpr unsigned TRN_HIRES_INDICES = 6144;

struct TrnLowVert {
    MathVec3 pos;
    MathVec3 normal;
    float    u, v;
};
static_assert(sizeof(TrnLowVert) == 32, "low-detail vertex layout");

// Texture sets 0 to 2 are the cell's three tile layers in the atlas; set 3
// is the vertex's place in the chunk, 0 to 1.
struct TrnHiVert {
    MathVec3 pos;
    MathVec3 normal;
    float    blend[3][2];
    float    u, v;
};
static_assert(sizeof(TrnHiVert) == 56, "high-detail vertex layout");

// Not normalised: z grows downward, so the up component is -2. Missing
// neighbours at the grid's borders read the vertex's own height.
MathVec3 TrnVertexNormal (const TerrainRecord * terrain, TrnCoord vertex);

// out[k] is vertex number k; corner is the chunk's north-west world corner.
void TrnBuildLowVerts (const TerrainRecord * terrain, TrnCoord chunk, TrnLowVert out[TRN_VERTS]);

// Four vertices a cell (north-west, north-east, south-west, south-east),
// cells row by row from the north-west one. Makes the chunk's tile codes.
void TrnBuildHiVerts (TerrainRecord * terrain, TrnCoord chunk, TrnHiVert out[TRN_HIRES_VERTS]);

// Cell k: {4k, 4k + 1, 4k + 2} and {4k + 2, 4k + 1, 4k + 3}.
void TrnHiResIndexFill (uint16_t buffer[TRN_HIRES_INDICES]);

// The vertex with the smallest z of each splittable box (the first one on
// ties), and the chunk's largest and smallest z.
void TrnChunkComputePeaks (const TerrainRecord * terrain, TrnCoord chunk, uint16_t peaks[TRN_SPLITTABLE_BOXES],
                           float * lowest, float * highest);
