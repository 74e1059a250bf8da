// The shore's cells: built when they enter the window around the viewer,
// released when they leave it, waved and lit every frame.

#include "engine/map/shore/shore.h"

#include <cmath>

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grxform.h"
#include "engine/map/mapvis.h"

namespace {

constexpr uint32_t SHORE_FVF          = GR_FVF_POSITION | GR_FVF_DIFFUSE | GR_FVF_TEXCOORDS(1);
constexpr uint32_t SHORE_MATERIAL     = 64;
constexpr unsigned SHORE_SORT         = 6;
constexpr uint32_t SHORE_UNTESTED     = 0x1;
constexpr uint32_t SHORE_PASSES_WORK  = 0x2;
constexpr unsigned SHORE_DEFAULT_SIDE = 128;
constexpr unsigned SHORE_VIS_LEVEL    = 4;
constexpr int32_t  SHORE_VIS_CENTRE   = 12;
constexpr unsigned SHORE_VIS_SIDE     = 25;
constexpr float    SHORE_CLONE_U      = -0.65f;

bool ShoreRectsOverlap (const ShoreCellRect & a, const ShoreCellRect & b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool ShoreRectContains (const ShoreCellRect & r, int32_t x, int32_t y) {
    return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}

void ShoreTextureSize (ShoreChain * chain) {
    if (!chain->m_texture)
        ErrorAssert("m_texture", __FILE__, __LINE__);
    if (chain->texWidth)
        return;
    ImgLevelChain bits    = nullptr;
    uint32_t *    palette = nullptr;
    int           format  = 0;
    Coord2u       dims    = {};
    unsigned      levels  = 0;
    if (GrImageLoad(chain->m_texture, &bits, &palette, &format, &dims, &levels))
        GrImageFree(bits);
    else
        dims = {};
    if (!dims.x) {
        LogPrintf(2, "Could not get texture dimensions for shore texture.\n");
        dims = { SHORE_DEFAULT_SIDE, SHORE_DEFAULT_SIDE };
    }
    chain->texWidth  = dims.x;
    chain->texHeight = dims.y;
}

// The pass material while the device takes it, else the simple one for
// good.
HGrMaterial StripMaterial (Shore * shore, HGrTexture texture, int submodel) {
    if (shore->materialState) {
        const unsigned   blend = 7, stages = 2;
        const uint32_t   arguments[2] = { 0xC03, 0xC };
        const HGrTexture textures[2]  = { texture, nullptr };
        const unsigned   ops[2]       = { 0xD, 0xD };
        const uint32_t   flags[2]     = { 0x2900, 0 };
        const int        arrays[2]    = { 0, 0 };
        const int        xforms[2]    = { submodel, -1 };
        HGrMaterial material = GrMaterialCreatePasses(1, &blend, &stages, stages, arguments, textures, ops, ops,
                                                      flags, arrays, xforms, SHORE_MATERIAL, SHORE_SORT);
        if (!(shore->materialState & SHORE_UNTESTED))
            return material;
        shore->materialState &= ~SHORE_UNTESTED;
        if (GrDeviceValidateMaterial(nullptr, material)) {
            shore->materialState |= SHORE_PASSES_WORK;
            return material;
        }
        HandleClose(material);
        shore->materialState &= ~SHORE_PASSES_WORK;
    }
    const unsigned op = 7;
    const uint32_t layerFlags = 0x2962;
    return GrMaterialCreate(1, &texture, &op, &layerFlags, nullptr, &submodel, SHORE_MATERIAL, SHORE_SORT);
}

void ShoreSetIdentity (HGrModel model) {
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetWorldTransform(model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

void ReleaseCell (ShoreCell * cell) {
    HandleCloseSafe(cell->model);
    HandleCloseSafe(cell->clone);
    cell->model = cell->clone = nullptr;
    cell->periods.SetCount(0);
    cell->count = 0;
}

void BuildCell (Shore * shore, int32_t x, int32_t y) {
    const MathRect &   m    = shore->mapRect;
    const MathRect     rect = { m.x0 + SHORE_CELL * (float) x, m.y0 + SHORE_CELL * (float) y,
                                m.x0 + SHORE_CELL * (float) (x + 1), m.y0 + SHORE_CELL * (float) (y + 1) };
    ShoreCell &         cell = ShoreSlot(shore, x, y);
    ReleaseCell(&cell);
    TArray<HGrGeometry> geosets{ 8 };
    TArray<HGrMaterial> materials{ 8 };
    TArray<ShoreVertex> vertices{ 64 };
    TArray<uint16_t>    indexes{ 64 };
    for (ShoreChain * chain : shore->chains) {
        if (std::fmax(chain->x0, rect.x0) >= std::fmin(chain->x1, rect.x1) ||
            std::fmax(chain->y0, rect.y0) >= std::fmin(chain->y1, rect.y1))
            continue;
        ShoreTextureSize(chain);
        vertices.SetCount(0);
        indexes.SetCount(0);
        ShoreBuildStrip(rect, *chain, chain->texWidth, chain->texHeight, &vertices, &indexes);
        if (!vertices.Count())
            continue;
        HGrGeoset geoset = GrGeosetCreate(vertices.Count(), SHORE_FVF, vertices.Ptr(), indexes.Count(),
                                          indexes.Ptr(), 0);
        HGrTexture texture = GrTextureLoad(chain->m_texture, 0);
        materials.Add(StripMaterial(shore, texture, (int) geosets.Count()));
        HandleClose(texture);
        geosets.Add(GrGeometryHandle(geoset));
        cell.periods.Add(chain->waveFrequency != 0 ? 1 / chain->waveFrequency : 0);
    }
    if (!geosets.Count())
        return;
    cell.model = GrModelCreate(geosets.Count(), geosets.Ptr(), materials.Ptr(), nullptr, nullptr);
    cell.clone = GrModelClone(cell.model);
    for (HGrGeometry geoset : geosets)
        HandleClose(geoset);
    for (HGrMaterial material : materials)
        HandleClose(material);
    ShoreSetIdentity(cell.model);
    ShoreSetIdentity(cell.clone);
    cell.count = geosets.Count();
}

void ShoreForCells (const ShoreCellRect & rect, const ShoreCellRect * skip, void (*fn)(Shore *, int32_t, int32_t),
               Shore * shore) {
    for (int32_t y = rect.y0; y < rect.y1; ++y)
        for (int32_t x = rect.x0; x < rect.x1; ++x)
            if (!skip || !ShoreRectContains(*skip, x, y))
                fn(shore, x, y);
}

void ShoreMoveWindow (Shore * shore, const MathVec3 & viewer) {
    const MathVec2 eye = ShoreClampEye(shore->mapRect, { viewer.x, viewer.y });
    if (eye.x == shore->eye.x && eye.y == shore->eye.y)
        return;
    int32_t oldX, oldY, newX, newY;
    ShoreViewerCell(shore->mapRect, { shore->eye.x, shore->eye.y }, &oldX, &oldY);
    ShoreViewerCell(shore->mapRect, eye, &newX, &newY);
    shore->eye = { eye.x, eye.y, viewer.z };
    if (oldX == newX && oldY == newY)
        return;
    ShoreCellRect next = ShoreActiveRect(newX, newY, shore->columns, shore->rows);
    if (next.x0 >= next.x1 || next.y0 >= next.y1)
        next = {};
    const ShoreCellRect old = shore->active;
    if (next == old)
        return;
    const bool overlap = ShoreRectsOverlap(next, old);
    ShoreForCells(old, overlap ? &next : nullptr, [] (Shore * s, int32_t x, int32_t y) { ReleaseCell(&ShoreSlot(s, x, y)); },
             shore);
    ShoreForCells(next, overlap ? &old : nullptr, BuildCell, shore);
    shore->active = next;
}

void ApplyWave (HGrModel model, unsigned submodel, float phase, float uOffset, const uint8_t color[3]) {
    unsigned alpha   = 0;
    float    vOffset = 0;
    ShoreWave(phase, &alpha, &vOffset);
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformTranslate(GR_TRANSFORM_TEXTURE, { uOffset, vOffset, 0 });
    GrModelSetTextureTransform(model, submodel);
    const Argb argb = alpha << 24 | (uint32_t) color[2] << 16 | (uint32_t) color[1] << 8 | color[0];
    GrModelSetSubmodelColor(model, submodel, &argb);
}

void ShoreAnimate (Shore * shore, float seconds, float waterLevel) {
    shore->time += seconds;
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformPush(GR_TRANSFORM_TEXTURE);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, { 0, 0, std::fmin(waterLevel, 0.0f) });
    for (ShoreCell & cell : shore->m_grid) {
        for (HGrModel model : { cell.model, cell.clone })
            if (model)
                GrModelSetWorldTransform(model, 0);
        for (unsigned i = 0; i < cell.count; ++i) {
            float p1 = 0, p2 = 0;
            ShorePhases(shore->time, cell.periods[i], &p1, &p2);
            ApplyWave(cell.model, i, p1, 0, shore->color);
            ApplyWave(cell.clone, i, p2, SHORE_CLONE_U, shore->color);
        }
    }
    GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

} // namespace

ShoreCell & ShoreSlot (Shore * shore, int32_t x, int32_t y) {
    const int32_t n  = (int32_t) SHORE_GRID_DIMS;
    const int32_t sx = ((x % n) + n) % n, sy = ((y % n) + n) % n;
    return shore->m_grid[sx + n * sy];
}

Shore * ShoreCreate (const MathRect & r) {
    Shore * shore   = new Shore;
    shore->mapRect  = r;
    shore->eye      = { r.x0 - (r.x1 - r.x0), r.y1 + (r.y1 - r.y0), 0 };
    shore->columns  = (int32_t) std::lround((r.x1 - r.x0) / SHORE_CELL);
    shore->rows     = (int32_t) std::lround((r.y1 - r.y0) / SHORE_CELL);
    return shore;
}

Shore * ShoreImport (const MathRect & mapRect, unsigned bytes, const void * data, const wchar_t deps[]) {
    if (bytes && !data)
        ErrorAssert("!bloatDataLength || bloatData", __FILE__, __LINE__);
    Shore * shore = ShoreCreate(mapRect);
    if (!ShoreImportChains(bytes, data, deps, &shore->chains)) {
        ShoreDestroy(shore);
        return nullptr;
    }
    return shore;
}

void ShoreDestroy (Shore * shore) {
    if (!shore)
        return;
    for (ShoreCell & cell : shore->m_grid)
        ReleaseCell(&cell);
    for (ShoreChain * chain : shore->chains)
        delete chain;
    delete shore;
}

void ShoreUpdate (Shore * shore, float seconds, float waterLevel, const MathVec3 & viewer) {
    ASSERT(shore);
    ShoreMoveWindow(shore, viewer);
    ShoreAnimate(shore, seconds, waterLevel);
}

void ShoreSetLight (Shore * shore, const MathVec3 & direction, const uint8_t color1[3], float scale1,
                    const uint8_t color2[3], float scale2) {
    ASSERT(shore);
    shore->lightDirection = direction;
    ShoreLightColor(direction, color1, scale1, color2, scale2, shore->color);
}

void ShoreDraw (Shore * shore, TArray<HGrModel> * models) {
    ASSERT(shore);
    const MathRect & m  = shore->mapRect;
    const int32_t    cx = (int32_t) (MathFloorUnsigned((shore->eye.x - m.x0) / MAP_TILE_DIMS) >> 5);
    const int32_t    cy = (int32_t) (MathFloorUnsigned((m.y1 - shore->eye.y) / MAP_TILE_DIMS) >> 5);
    const uint32_t * rows = MapVisGetLevel(0, SHORE_VIS_LEVEL, nullptr);
    shore->visible.SetCount(0);
    const ShoreCellRect & a = shore->active;
    for (int32_t y = a.y0; y < a.y1; ++y) {
        for (int32_t x = a.x0; x < a.x1; ++x) {
            const int32_t bit = x - cx + SHORE_VIS_CENTRE, row = (shore->rows - 1 - y) - cy + SHORE_VIS_CENTRE;
            if (bit < 0 || row < 0 || bit >= (int32_t) SHORE_VIS_SIDE || row >= (int32_t) SHORE_VIS_SIDE ||
                !(rows[row] >> bit & 1))
                continue;
            const ShoreCell & cell = ShoreSlot(shore, x, y);
            for (HGrModel model : { cell.model, cell.clone })
                if (model)
                    shore->visible.Add(model);
        }
    }
    for (HGrModel model : shore->visible)
        models->Add(model);
}
