// Accessors of the terrain's grids and tile tables, height ranges and the
// per-box errors of a chunk.

#include "engine/terrain/terrain.h"

#include "base/rtl/error.h"
#include "engine/gr/grmatrix.h"

#include <cmath>
#include <cstring>

namespace {

constexpr unsigned CHUNK_VERTICES = TRN_CHUNK_SIZE + 1;

struct Box {
    unsigned x;
    unsigned y;
    unsigned size;
};

// Breadth first from the whole chunk.
void SplitBoxes (Box boxes[TRN_SPLIT_BOXES]) {
    boxes[0] = { 0, 0, TRN_CHUNK_SIZE };
    for (unsigned b = 1; b < TRN_SPLIT_BOXES; ++b) {
        const Box &    parent  = boxes[(b - 1) / 4];
        const unsigned quarter = (b - 1) % 4;
        const unsigned size    = parent.size / 2;
        boxes[b]               = { parent.x + (quarter & 1) * size, parent.y + (quarter >> 1) * size, size };
    }
}

float Distance (const MathPlane & plane, float x, float y, float z) {
    return plane.x * x + plane.y * y + plane.z * z + plane.d;
}

uint8_t BoxError (const float heights[CHUNK_VERTICES][CHUNK_VERTICES], const Box & box) {
    const unsigned n    = box.size;
    const float    side = TRN_XY_DIST * (float) n;
    auto h = [&](unsigned i, unsigned j) { return heights[box.y + j][box.x + i]; };
    const MathPlane a = GrPlaneFromPoints({ 0, 0, h(0, 0) }, { side, 0, h(n, 0) }, { 0, -side, h(0, n) });
    const MathPlane b = GrPlaneFromPoints({ 0, -side, h(0, n) }, { side, 0, h(n, 0) }, { side, -side, h(n, n) });
    double sum = 0;
    for (unsigned j = 0; j <= n; ++j)
        for (unsigned i = 0; i <= n; ++i) {
            const float d = Distance(i + j <= n ? a : b, TRN_XY_DIST * (float) i, -TRN_XY_DIST * (float) j, h(i, j));
            sum += (double) d * d;
        }
    const double error = std::round(4.0 * std::sqrt(sum) / ((n + 1) * (n + 1)));
    return error >= 255.0 ? 255 : (uint8_t) error;
}

void CheckVertexRect (const TerrainRecord * terrain, const MapGridRect & rect) {
    ASSERT(terrain && terrain->type == TERRAIN_TYPE_CLIENT);
    ASSERT(rect.x1 <= terrain->dims.x + 1);
    ASSERT(rect.y1 <= terrain->dims.y + 1);
    ASSERT(rect.x0 <= rect.x1);
    ASSERT(rect.y0 <= rect.y1);
}

} // namespace

MapBlockGridIter<float> TrnHeightIterInit (TerrainRecord * terrain, const MapGridRect & rect) {
    CheckVertexRect(terrain, rect);
    return MapBlockGridIter<float>(terrain->mapMgr.heights, rect);
}

MapBlockGridIter<uint8_t> TrnTileIdIterInit (TerrainRecord * terrain, const MapGridRect & rect) {
    CheckVertexRect(terrain, rect);
    return MapBlockGridIter<uint8_t>(terrain->mapMgr.tileIds, rect);
}

const uint32_t * TrnGetTileFlagsTable (TerrainRecord * terrain, unsigned * count) {
    ASSERT(terrain && terrain->type == TERRAIN_TYPE_CLIENT && count);
    *count = terrain->mapMgr.tileFlags.Count();
    return terrain->mapMgr.tileFlags.Ptr();
}

uint32_t TrnGetTileFlags (TerrainRecord * terrain, TrnCoord vertex) {
    ASSERT(terrain && terrain->type == TERRAIN_TYPE_CLIENT);
    const uint8_t tileId = terrain->mapMgr.tileIds.Cell(vertex.x, vertex.y);
    ASSERT(tileId < terrain->mapMgr.GetTileCount());
    ASSERT(tileId < terrain->mapMgr.tileFlags.Count());
    return terrain->mapMgr.tileFlags.Ptr()[tileId];
}

void TrnSetTileFlags (TerrainRecord * terrain, unsigned count, const uint32_t values[]) {
    ASSERT(terrain && (values || !count));
    terrain->mapMgr.tileFlags.SetCount(count);
    if (count)
        memcpy(terrain->mapMgr.tileFlags.Ptr(), values, count * sizeof(uint32_t));
}

void TrnSetTileTypes (TerrainRecord * terrain, unsigned count, const uint8_t values[]) {
    ASSERT(terrain && (values || !count));
    terrain->mapMgr.tileTypes.SetCount(count);
    if (count)
        memcpy(terrain->mapMgr.tileTypes.Ptr(), values, count);
}

void TrnCopyHeightField (TerrainRecord * terrain, TrnCoord * dims, TArray<float> * heights) {
    ASSERT(terrain && dims && heights);
    *dims = terrain->dims;
    heights->SetCount(dims->x * dims->y);
    float * out = heights->Ptr();
    for (MapBlockGridIter<float> it(terrain->mapMgr.heights, { 0, 0, dims->x, dims->y }); !it.Done(); it.Next())
        *out++ = *it;
}

void TrnGetChunkBox (const TerrainRecord * terrain, TrnCoord chunk, TrnChunkBox * box) {
    ASSERT(terrain && chunk.x < terrain->chunkDims.x && chunk.y < terrain->chunkDims.y && box);
    const TrnHeightRange & range = terrain->mapMgr.heightRanges.Ptr()[chunk.y * terrain->chunkDims.x + chunk.x];
    box->x0   = terrain->rect.x0 + TRN_CHUNK_UNITS * (float) chunk.x;
    box->x1   = box->x0 + TRN_CHUNK_UNITS;
    box->y1   = terrain->rect.y1 - TRN_CHUNK_UNITS * (float) chunk.y;
    box->y0   = box->y1 - TRN_CHUNK_UNITS;
    box->zmin = range.min;
    box->zmax = range.max;
}

void TrnComputeHeightRanges (TerrainRecord * terrain, const MapGridRect & chunks) {
    ASSERT(terrain && chunks.x1 <= terrain->chunkDims.x && chunks.y1 <= terrain->chunkDims.y);
    TrnMapMgr & map = terrain->mapMgr;
    for (unsigned cy = chunks.y0; cy < chunks.y1; ++cy)
        for (unsigned cx = chunks.x0; cx < chunks.x1; ++cx) {
            TrnHeightRange range = { INFINITY, -INFINITY };
            const MapGridRect vertices = { cx * TRN_CHUNK_SIZE, cy * TRN_CHUNK_SIZE, cx * TRN_CHUNK_SIZE + CHUNK_VERTICES,
                                           cy * TRN_CHUNK_SIZE + CHUNK_VERTICES };
            for (MapBlockGridIter<float> it(map.heights, vertices); !it.Done(); it.Next()) {
                range.min = std::fmin(range.min, *it);
                range.max = std::fmax(range.max, *it);
            }
            map.heightRanges.Ptr()[cy * terrain->chunkDims.x + cx] = range;
        }
}

void TrnChunkComputeNodeErrors (TerrainRecord * terrain, TrnCoord chunk, uint8_t errors[TRN_SPLIT_BOXES]) {
    ASSERT(terrain && chunk.x < terrain->chunkDims.x && chunk.y < terrain->chunkDims.y && errors);
    float heights[CHUNK_VERTICES][CHUNK_VERTICES];
    for (unsigned j = 0; j < CHUNK_VERTICES; ++j)
        for (unsigned i = 0; i < CHUNK_VERTICES; ++i)
            heights[j][i] = terrain->mapMgr.heights.Cell(chunk.x * TRN_CHUNK_SIZE + i, chunk.y * TRN_CHUNK_SIZE + j);
    Box boxes[TRN_SPLIT_BOXES];
    SplitBoxes(boxes);
    for (unsigned b = 0; b < TRN_SPLIT_BOXES; ++b)
        errors[b] = BoxError(heights, boxes[b]);
}
