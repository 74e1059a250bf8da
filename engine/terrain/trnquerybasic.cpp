// Conversions between world points and the vertex grid, element sizes and
// the light map's full-sun test.

#include "engine/terrain/trnquery.h"

#include <algorithm>
#include <cmath>

#include "base/rtl/handle.h"

namespace {

constexpr float HALF_CELL = TRN_XY_DIST / 2;

// Nearest vertex counts, for values the clipping keeps on the grid.
uint32_t Vertices (float units) {
    return MathRoundUnsigned(std::fmax(units / TRN_XY_DIST, 0.0f));
}

uint32_t AlignUp (uint32_t value, uint32_t alignment) {
    return (value + alignment - 1) & ~(alignment - 1);
}

}  // namespace

void TrnGetElementDims (MathVec2 * size, unsigned element) {
    ASSERT(size);
    switch (element) {
        case 0:
            *size = { TRN_CHUNK_UNITS, TRN_CHUNK_UNITS };
            return;
        case 1:
            *size = { TRN_XY_DIST, TRN_XY_DIST };
            return;
    }
    *size = { 0, 0 };
    ASSERT_SWITCH(element);
}

int TrnGetVertexCoord (const TerrainRecord * terrain, const MathVec2 & point, TrnCoord * coord) {
    TrnValidate(terrain);
    ASSERT(coord);
    const float lx = point.x - terrain->rect.x0, ly = terrain->rect.y1 - point.y;
    if (!(lx >= -HALF_CELL && ly >= -HALF_CELL && lx < TRN_XY_DIST * (float) terrain->dims.x + HALF_CELL
          && ly < TRN_XY_DIST * (float) terrain->dims.y + HALF_CELL))
        return 0;
    *coord = { Vertices(lx), Vertices(ly) };
    return 1;
}

void TrnGetVertexRect (MapGridRect * rect, const TerrainRecord * terrain) {
    TrnValidate(terrain);
    ASSERT(rect);
    *rect = { 0, 0, terrain->dims.x + 1, terrain->dims.y + 1 };
}

int TrnQueryVertexRect (const TerrainRecord * terrain, const MapRect & worldRect, unsigned alignment,
                        MapGridRect * vertexRect, TrnCoord * centre, TrnCoord * size) {
    ASSERT(terrain);
    ASSERT(vertexRect);
    ASSERT(worldRect.x1 >= worldRect.x0);
    ASSERT(worldRect.y1 >= worldRect.y0);
    ASSERT(MathBitCount(alignment) == 1);
    const MapRect & rect = terrain->rect;
    const float     hw = (worldRect.x1 - worldRect.x0) / 2, hh = (worldRect.y1 - worldRect.y0) / 2;
    // The centre snaps to the vertex lattice of world coordinates.
    const float cx = TRN_XY_DIST * MathRoundF((worldRect.x0 + hw) / TRN_XY_DIST);
    const float cy = TRN_XY_DIST * MathRoundF((worldRect.y0 + hh) / TRN_XY_DIST);
    if (size) {
        *size = { (uint32_t) (MathRoundInt((cx + hw) / TRN_XY_DIST) - MathRoundInt((cx - hw) / TRN_XY_DIST) + 1),
                  (uint32_t) (MathRoundInt((cy + hh) / TRN_XY_DIST) - MathRoundInt((cy - hh) / TRN_XY_DIST) + 1) };
    }
    if (centre) {
        // A centre off the terrain gives its nearest vertex.
        *centre = { std::min(Vertices(cx - rect.x0), terrain->dims.x), std::min(Vertices(rect.y1 - cy), terrain->dims.y) };
    }
    const float x0 = std::fmax(cx - hw, rect.x0), x1 = std::fmin(cx + hw, rect.x1);
    const float y0 = std::fmax(cy - hh, rect.y0), y1 = std::fmin(cy + hh, rect.y1);
    if (!(x0 <= x1 && y0 <= y1)) {
        *vertexRect = { 0, 0, 0, 0 };
        return 0;
    }
    MapGridRect & v = *vertexRect;
    v = { Vertices(x0 - rect.x0), Vertices(rect.y1 - y1), Vertices(x1 - rect.x0) + 1, Vertices(rect.y1 - y0) + 1 };
    if (alignment > 1) {
        v.x0 &= ~(alignment - 1);
        v.y0 &= ~(alignment - 1);
        v.x1 = std::min(AlignUp(v.x1, alignment), terrain->dims.x);
        v.y1 = std::min(AlignUp(v.y1, alignment), terrain->dims.y);
    }
    return v.x0 < v.x1 && v.y0 < v.y1 ? 1 : 0;
}

bool TrnIsPointFullyLit (TerrainRecord * terrain, const MathVec2 & point) {
    TrnValidate(terrain);
    const MapRect & rect = terrain->rect;
    if (!(point.x >= rect.x0 && point.x < rect.x1 && point.y >= rect.y0 && point.y < rect.y1))
        return false;
    const float u = (point.x - rect.x0) / TRN_CHUNK_UNITS, v = (rect.y1 - point.y) / TRN_CHUNK_UNITS;
    const float cu = std::floor(u), cv = std::floor(v);
    unsigned    level   = 0;
    HGrTexture  texture = TrnGetLightTexture(terrain, { TRN_CHUNK_SIZE * (uint32_t) cu, TRN_CHUNK_SIZE * (uint32_t) cv },
                                             &level);
    if (!texture)
        return false;
    const unsigned alpha = GrTextureSampleAlpha(texture, level < 2 ? 2 - level : 0, { u - cu, v - cv });
    HandleClose(texture);
    return alpha == 255;
}
