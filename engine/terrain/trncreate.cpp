// Creation and destruction of terrains, the map rect's dims, and the
// terrain-wide settings the data carry.

#include "engine/terrain/terrain.h"
#include "engine/terrain/trnquery.h"
#include "engine/terrain/trntri.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"

#include <cmath>

namespace {

constexpr unsigned EMPTY_DIMS    = 64;
constexpr unsigned DEFAULT_RANGE = 8;
constexpr unsigned MIN_RANGE     = 3;
constexpr float    EMPTY_HEIGHT  = -100.0f;

bool CalcAxis (float extent, uint32_t * dims) {
    if (!(extent >= 0.0f) || !(extent / TRN_XY_DIST < (float) TRN_MAX_DIMS + 1.0f))
        return false;
    uint32_t d = (uint32_t) std::lround(extent / TRN_XY_DIST);
    if (!d)
        d = EMPTY_DIMS;
    d = (d + TRN_CHUNK_SIZE - 1) / TRN_CHUNK_SIZE * TRN_CHUNK_SIZE;
    *dims = d;
    return d <= TRN_MAX_DIMS;
}

template <class T>
void FillFullBlocks (const MapBlockGrid<T> & grid, T value) {
    for (unsigned by = 0; by + 1 < grid.BlocksY(); ++by)
        for (unsigned bx = 0; bx + 1 < grid.BlocksX(); ++bx) {
            T * block = grid.FullBlock(bx, by);
            for (unsigned i = 0; i < TRN_CHUNK_CELLS; ++i)
                block[i] = value;
        }
}

} // namespace

TerrainRecord::TerrainRecord (TrnCoord dims_, uint32_t flags_, const MapRect & rect_)
    : type(TERRAIN_TYPE_CLIENT), dims(dims_), chunkDims{ dims_.x / TRN_CHUNK_SIZE, dims_.y / TRN_CHUNK_SIZE },
      flags(flags_), rect(rect_), mapMgr(dims_), range(DEFAULT_RANGE) {
    TrnChunkMgrInit(&chunkMgr, chunkDims);
    TrnTaskMgrInit(&taskMgr);
    texturing.altMaterials = (flags & TRN_FLAG_ALT_MATERIALS) ? 1 : 0;
}

TerrainRecord::~TerrainRecord () {
    TrnChunkMgrFree(&chunkMgr);
    TrnTaskMgrFree(&taskMgr);
}

bool TrnCalcDims (const MapRect & mapRect, TrnCoord * dims, MapRect * terrainRect) {
    ASSERT(dims && terrainRect);
    if (!CalcAxis(mapRect.x1 - mapRect.x0, &dims->x) || !CalcAxis(mapRect.y1 - mapRect.y0, &dims->y))
        return false;
    *terrainRect = { mapRect.x0, mapRect.y1 - TRN_XY_DIST * (float) dims->y,
                     mapRect.x0 + TRN_XY_DIST * (float) dims->x, mapRect.y1 };
    return true;
}

TerrainRecord * TrnCreateEmpty (const MapRect & mapRect, uint32_t flags) {
    TrnCoord dims;
    MapRect  rect;
    if (!TrnCalcDims(mapRect, &dims, &rect)) {
        LogPrintf(LOG_ERROR, "Terrain: Map rect out of range.");
        return nullptr;
    }
    TerrainRecord * terrain = new TerrainRecord(dims, flags, rect);
    TrnMapMgr &     map     = terrain->mapMgr;
    FillFullBlocks(map.heights, EMPTY_HEIGHT);
    FillFullBlocks(map.tileIds, (uint8_t) 0);
    const uint8_t  type = 0;
    const uint32_t flag = 0;
    TrnSetTileTypes(terrain, 1, &type);
    TrnSetTileFlags(terrain, 1, &flag);
    TrnShadowSetDefault(&map.shadows);
    const TrnTexturing & tex = terrain->texturing;
    const float          lit = std::fmin(1.0f, tex.ambient + tex.diffuse * std::sin(tex.sunAngle));
    FillFullBlocks(map.intensity, (uint8_t) std::lround(lit * 255.0f));
    TrnSetTileTextures(terrain, 0, nullptr);
    TrnApplyPrefs(terrain);
    return terrain;
}

void TrnDestroy (TerrainRecord * terrain) {
    TrnValidate(terrain);
    TrnFlushTasks(terrain);
    delete terrain;
    TrnLodShutdown();
    TrnGeoFreeScratch();
    TrnLineFreeScratch();
}

void TrnSetRange (TerrainRecord * terrain, float farDistance) {
    ASSERT(terrain && terrain->type == TERRAIN_TYPE_CLIENT);
    // The update caps the range far below this; the cap keeps the rounding defined.
    const float chunks = std::fmin(farDistance / TRN_CHUNK_UNITS, 65536.0f);
    const long  range  = chunks >= 0.0f ? std::lround(chunks) : 0;
    terrain->range     = range < (long) MIN_RANGE ? MIN_RANGE : (uint32_t) range;
}
