#include "engine/terrain/trngeo.h"

#include "engine/terrain/terrain.h"

#include <cstring>
#include <limits>

#include "base/rtl/error.h"
#include "base/services/space.h"

namespace {
constexpr float INFINITE_Z = std::numeric_limits<float>::infinity();
}

MathVec3 TrnVertexNormal (const TerrainRecord * terrain, TrnCoord v) {
    const MapBlockGrid<float> & heights = terrain->mapMgr.heights;
    ASSERT(v.x <= terrain->dims.x && v.y <= terrain->dims.y);
    float self = heights.Cell(v.x, v.y);
    float a    = v.x < terrain->dims.x ? heights.Cell(v.x + 1, v.y) : self;
    float b    = v.y > 0 ? heights.Cell(v.x, v.y - 1) : self;
    float c    = v.x > 0 ? heights.Cell(v.x - 1, v.y) : self;
    float d    = v.y < terrain->dims.y ? heights.Cell(v.x, v.y + 1) : self;
    return { (a - c) / TRN_XY_DIST, (b - d) / TRN_XY_DIST, -2.0f };
}

void TrnBuildLowVerts (const TerrainRecord * terrain, TrnCoord chunk, TrnLowVert out[TRN_VERTS]) {
    ASSERT(chunk.x < terrain->chunkDims.x && chunk.y < terrain->chunkDims.y);
    float cornerX = terrain->rect.x0 + TRN_CHUNK_UNITS * (float) chunk.x;
    float cornerY = terrain->rect.y1 - TRN_CHUNK_UNITS * (float) chunk.y;
    for (unsigned j = 0; j <= TRN_CHUNK_SIZE; ++j)
        for (unsigned i = 0; i <= TRN_CHUNK_SIZE; ++i) {
            TrnCoord     v    = { chunk.x * TRN_CHUNK_SIZE + i, chunk.y * TRN_CHUNK_SIZE + j };
            TrnLowVert & vert = out[g_trnVertIndex[j][i]];
            vert.pos          = { cornerX + TRN_XY_DIST * (float) i, cornerY - TRN_XY_DIST * (float) j,
                                  terrain->mapMgr.heights.Cell(v.x, v.y) };
            vert.normal       = TrnVertexNormal(terrain, v);
            vert.u            = g_trnTexCoord[i];
            vert.v            = g_trnTexCoord[j];
        }
}

void TrnBuildHiVerts (TerrainRecord * terrain, TrnCoord chunk, TrnHiVert out[TRN_HIRES_VERTS]) {
    ASSERT(chunk.x < terrain->chunkDims.x && chunk.y < terrain->chunkDims.y);
    TrnTileCodes(terrain, chunk);
    // Near and far textures of a chunk choose the same variants.
    TrnSeedChunk(&terrain->texturing, chunk);
    constexpr unsigned SIDE = TRN_CHUNK_SIZE + 1;
    MathVec3 * normals = (MathVec3 *) SpaceAlloc(SIDE * SIDE * sizeof(MathVec3), false);
    unsigned   x0 = chunk.x * TRN_CHUNK_SIZE, y0 = chunk.y * TRN_CHUNK_SIZE;
    for (unsigned j = 0; j < SIDE; ++j)
        for (unsigned i = 0; i < SIDE; ++i)
            normals[j * SIDE + i] = TrnVertexNormal(terrain, { x0 + i, y0 + j });
    float cornerX = terrain->rect.x0 + TRN_CHUNK_UNITS * (float) chunk.x;
    float cornerY = terrain->rect.y1 - TRN_CHUNK_UNITS * (float) chunk.y;
    const MapBlockGrid<uint8_t> & ids = terrain->mapMgr.tileIds;
    for (unsigned j = 0; j < TRN_CHUNK_SIZE; ++j)
        for (unsigned i = 0; i < TRN_CHUNK_SIZE; ++i) {
            TrnHiVert * cell     = out + 4 * (j * TRN_CHUNK_SIZE + i);
            uint8_t     tiles[4];
            for (unsigned k = 0; k < 4; ++k) {
                unsigned    vi = i + (k & 1), vj = j + (k >> 1);
                TrnHiVert & vert = cell[k];
                vert.pos    = { cornerX + TRN_XY_DIST * (float) vi, cornerY - TRN_XY_DIST * (float) vj,
                                terrain->mapMgr.heights.Cell(x0 + vi, y0 + vj) };
                vert.normal = normals[vj * SIDE + vi];
                vert.u = (float) vi / TRN_CHUNK_SIZE;
                vert.v = (float) vj / TRN_CHUNK_SIZE;
                tiles[k] = ids.Cell(x0 + vi, y0 + vj);
            }
            TrnBlendHiCell(terrain, tiles, terrain->texturing.codes[j * TRN_CHUNK_SIZE + i],
                           TrnCellVariant(terrain, x0 + i, y0 + j), cell);
        }
    SpaceFree(normals);
}

void TrnHiResIndexFill (uint16_t buffer[TRN_HIRES_INDICES]) {
    for (unsigned k = 0; k < TRN_CHUNK_CELLS; ++k) {
        uint16_t * tri = buffer + 6 * k;
        uint16_t   v   = (uint16_t) (4 * k);
        tri[0] = v, tri[1] = (uint16_t) (v + 1), tri[2] = (uint16_t) (v + 2);
        tri[3] = (uint16_t) (v + 2), tri[4] = (uint16_t) (v + 1), tri[5] = (uint16_t) (v + 3);
    }
}

void TrnChunkComputePeaks (const TerrainRecord * terrain, TrnCoord chunk, uint16_t peaks[TRN_SPLITTABLE_BOXES],
                           float * lowest, float * highest) {
    ASSERT(chunk.x < terrain->chunkDims.x && chunk.y < terrain->chunkDims.y);
    const MapBlockGrid<float> & heights = terrain->mapMgr.heights;
    unsigned x0 = chunk.x * TRN_CHUNK_SIZE, y0 = chunk.y * TRN_CHUNK_SIZE;
    float    peakZ[TRN_SPLITTABLE_BOXES];
    float    low = -INFINITE_Z, high = INFINITE_Z;
    for (unsigned b = 85; b < TRN_SPLITTABLE_BOXES; ++b) {
        const TrnBoxInfo & box = g_trnBoxes[b];
        float              best = INFINITE_Z;
        for (unsigned j = 0; j <= 2; ++j)
            for (unsigned i = 0; i <= 2; ++i) {
                float z = heights.Cell(x0 + box.x + i, y0 + box.y + j);
                low     = z > low ? z : low;
                high    = z < high ? z : high;
                if (z < best || (i == 0 && j == 0)) {
                    best     = z;
                    peaks[b] = g_trnVertIndex[box.y + j][box.x + i];
                }
            }
        peakZ[b] = best;
    }
    for (unsigned b = 85; b-- > 0;) {
        unsigned best = 4 * b + 1;
        for (unsigned c = 4 * b + 2; c <= 4 * b + 4; ++c)
            if (peakZ[c] < peakZ[best])
                best = c;
        peaks[b] = peaks[best];
        peakZ[b] = peakZ[best];
    }
    *lowest  = low;
    *highest = high;
}
