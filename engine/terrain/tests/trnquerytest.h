#pragma once
// Terrains for the ground queries' tests whose vertex heights follow a
// function of their world points: planes and a paraboloid give closed-form
// altitudes, normals and ray hits.

#include "engine/terrain/terrain.h"
#include "engine/terrain/tests/trntesttables.h"

#include <cmath>
#include <memory>

// chunks x chunks chunks over {0, 0, side, side}; vertex (x, y) lies at
// world (96 x, side - 96 y). Height ranges are computed, range 8 chunks.
template <typename F>
TerrainRecord * TrnShapedTerrain (unsigned chunks, uint32_t flags, F z) {
    TrnTestInitTables();
    const float     side    = TRN_CHUNK_UNITS * (float) chunks;
    TerrainRecord * terrain = TrnCreateEmpty({ 0, 0, side, side }, flags);
    for (unsigned y = 0; y <= terrain->dims.y; ++y)
        for (unsigned x = 0; x <= terrain->dims.x; ++x)
            terrain->mapMgr.heights.Cell(x, y) = z(TRN_XY_DIST * (float) x, side - TRN_XY_DIST * (float) y);
    TrnComputeHeightRanges(terrain, { 0, 0, terrain->chunkDims.x, terrain->chunkDims.y });
    TrnSetRange(terrain, 8 * TRN_CHUNK_UNITS);
    return terrain;
}

struct TrnTerrainDeleter {
    void operator() (TerrainRecord * terrain) const { TrnDestroy(terrain); }
};
using TrnTerrainPtr = std::unique_ptr<TerrainRecord, TrnTerrainDeleter>;

template <typename F>
TrnTerrainPtr TrnShaped (unsigned chunks, uint32_t flags, F z) {
    return TrnTerrainPtr(TrnShapedTerrain(chunks, flags, z));
}

// z = a x + b y + c.
struct TrnPlane {
    float a, b, c;

    float operator() (float x, float y) const { return a * x + b * y + c; }
    // The highest point of a disc: its rim on the uphill side.
    float RimTop (float x, float y, float radius) const {
        return (*this)(x, y) - radius * std::sqrt(a * a + b * b);
    }
    // Unit, z pointing down.
    MathVec3 Normal () const {
        const float length = std::sqrt(a * a + b * b + 1);
        return { a / length, b / length, -1 / length };
    }
};
