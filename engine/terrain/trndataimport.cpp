// Import of bloated terrain data into a new terrain.

#include "engine/terrain/terrain.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "engine/map/mapdata.h"
#include "engine/map/services/mschunk.h"
#include "engine/terrain/trndata.h"

#include <cmath>

namespace {

struct Import {
    MapRect         mapRect;
    uint32_t        flags;
    const uint8_t * cursor;
    const uint8_t * end;
    TerrainRecord * terrain;
};

// The body of the next chunk, which must carry the tag and at least bytes.
const uint8_t * Body (Import * im, unsigned tag, unsigned need, unsigned * length) {
    unsigned bytes = 0;
    if (!MapChunkReadExpect(MAP_STAGE_BLOAT, &im->cursor, im->end, tag, &bytes) || bytes < need)
        return nullptr;
    const uint8_t * body = im->cursor;
    im->cursor += bytes;
    if (length)
        *length = bytes;
    return body;
}

template <class T>
void CopyChunks (TerrainRecord * terrain, const MapBlockGrid<T> & grid, const uint8_t * p, T (*read)(const uint8_t *)) {
    for (unsigned cy = 0; cy < terrain->chunkDims.y; ++cy)
        for (unsigned cx = 0; cx < terrain->chunkDims.x; ++cx) {
            T * block = grid.FullBlock(cx, cy);
            for (unsigned i = 0; i < TRN_CHUNK_CELLS; ++i, p += sizeof(T))
                block[i] = read(p);
        }
    const TrnCoord d = terrain->dims;
    for (unsigned y = 0; y < d.y; ++y)
        grid.Cell(d.x, y) = grid.Cell(d.x - 1, y);
    for (unsigned x = 0; x <= d.x; ++x)
        grid.Cell(x, d.y) = grid.Cell(x, d.y - 1);
}

uint8_t ReadByte (const uint8_t * p) {
    return *p;
}

bool PerVertexBytes (Import * im, unsigned tag, const MapBlockGrid<uint8_t> & grid) {
    const TrnCoord  d    = im->terrain->dims;
    const uint8_t * body = Body(im, tag, d.x * d.y, nullptr);
    if (!body)
        return false;
    CopyChunks(im->terrain, grid, body, ReadByte);
    return true;
}

bool ImportSignature (Import * im) {
    if (im->end - im->cursor < 8 || TrnLe32(im->cursor) != TRN_DATA_SIGNATURE || TrnLe32(im->cursor + 4) != TRN_DATA_VERSION)
        return false;
    im->cursor += 8;
    return true;
}

bool ImportHeader (Import * im) {
    const uint8_t * p = Body(im, TRN_TAG_HEADER, TRN_HEADER_BYTES, nullptr);
    if (!p)
        return false;
    const uint32_t x     = TrnLe32(p);
    const uint32_t y     = TrnLe32(p + 4);
    const float    far   = TrnLeF32(p + 8);
    const float    angle = TrnLeF32(p + 12);
    if (!TrnDimsValid(x, y) || !(far >= 0) || !(angle >= 0 && angle <= TRN_RIGHT_ANGLE))
        return false;
    const MapRect rect = { im->mapRect.x0, im->mapRect.y1 - TRN_XY_DIST * (float) y,
                           im->mapRect.x0 + TRN_XY_DIST * (float) x, im->mapRect.y1 };
    TerrainRecord * terrain = new TerrainRecord({ x, y }, im->flags, rect);
    im->terrain             = terrain;
    TrnSetRange(terrain, far);
    terrain->texturing.ambient = std::fmax(0.01f, TrnLeF32(p + 18));
    TrnSetSunAngle(terrain, angle);
    terrain->texturing.lightMapColor = TrnLe16(p + 16) * 0x10001u;
    terrain->texturing.diffuse       = std::fmax(0.01f, TrnLeF32(p + 22));
    return true;
}

bool ImportHeights (Import * im) {
    const TrnCoord  d    = im->terrain->dims;
    const uint8_t * body = Body(im, TRN_TAG_HEIGHTS, d.x * d.y * 4, nullptr);
    if (!body)
        return false;
    CopyChunks(im->terrain, im->terrain->mapMgr.heights, body, TrnLeF32);
    TrnComputeHeightRanges(im->terrain, { 0, 0, im->terrain->chunkDims.x, im->terrain->chunkDims.y });
    return true;
}

bool ImportTileIds (Import * im) {
    return PerVertexBytes(im, TRN_TAG_TILE_IDS, im->terrain->mapMgr.tileIds);
}

// A count byte and that many bytes.
const uint8_t * ByteList (Import * im, unsigned tag, unsigned * count) {
    unsigned        length = 0;
    const uint8_t * body   = Body(im, tag, 1, &length);
    if (!body || length - 1 < body[0])
        return nullptr;
    *count = body[0];
    return body + 1;
}

// Tile ids index the tile-type table that the texturing reads, so every one
// must lie below its count.
bool ImportTileTypes (Import * im) {
    unsigned        count = 0;
    const uint8_t * types = ByteList(im, TRN_TAG_TILE_TYPES, &count);
    if (!types)
        return false;
    TrnSetTileTypes(im->terrain, count, types);
    const TrnCoord d = im->terrain->dims;
    for (MapBlockGridIter<uint8_t> it(im->terrain->mapMgr.tileIds, { 0, 0, d.x + 1, d.y + 1 }); !it.Done(); it.Next())
        if (*it >= count)
            return false;
    return true;
}

// Fewer flags than tile types import: the flags' readers look past the
// table's end for no tile id.
bool ImportTileFlags (Import * im) {
    unsigned        count = 0;
    const uint8_t * bytes = ByteList(im, TRN_TAG_TILE_FLAGS, &count);
    if (!bytes)
        return false;
    uint32_t flags[256];
    for (unsigned i = 0; i < count; ++i)
        flags[i] = bytes[i] & 0x7f;
    TrnSetTileFlags(im->terrain, count, flags);
    return true;
}

bool ImportVariants (Import * im) {
    unsigned        length = 0;
    const uint8_t * body   = Body(im, TRN_TAG_VARIANTS, 0, &length);
    return body && TrnVariantsRead(&im->terrain->mapMgr.variants, &body, body + length);
}

bool ImportIntensities (Import * im) {
    return PerVertexBytes(im, TRN_TAG_INTENSITY, im->terrain->mapMgr.intensity);
}

bool ImportShadows (Import * im) {
    unsigned        length = 0;
    const uint8_t * body   = Body(im, TRN_TAG_SHADOWS, 0, &length);
    return body && TrnShadowRead(&im->terrain->mapMgr.shadows, &body, body + length);
}

bool ImportShiny (Import * im) {
    const uint8_t * before = im->cursor;
    unsigned        tag    = 0;
    if (!MapChunkReadHeader(MAP_STAGE_BLOAT, &im->cursor, im->end, &tag, nullptr) || tag != TRN_TAG_VARIANTS) {
        im->cursor = before;
        return true;
    }
    im->cursor            = before;
    const uint8_t * p     = Body(im, TRN_TAG_VARIANTS, TRN_SHINY_BYTES, nullptr);
    if (!p)
        return false;
    TrnSetShiny(im->terrain, nullptr, TrnLeF32(p + 13), TrnLeF32(p + 9), TrnLeF32(p + 1), TrnLeF32(p + 5));
    return true;
}

bool ImportEnd (Import * im) {
    return Body(im, TRN_TAG_END, 0, nullptr) != nullptr;
}

// The shiny texture (with flag 0x08) and the tile textures, whose count
// must cover every tile id.
bool TakeDependencies (TerrainRecord * terrain, const wchar_t dependencies[]) {
    const TrnTexturing & tex  = terrain->texturing;
    const wchar_t *      path = dependencies;
    if ((terrain->flags & TRN_FLAG_SHINY_TEXTURE) && *path) {
        TrnSetShiny(terrain, path, tex.shinyStrength, tex.shinyScale, tex.normalScale, tex.shinyHeight);
        path += StrLen(path) + 1;
    }
    TArray<const wchar_t *> paths;
    for (; *path; path += StrLen(path) + 1)
        paths.Add(path);
    const TrnCoord d = terrain->dims;
    for (MapBlockGridIter<uint8_t> it(terrain->mapMgr.tileIds, { 0, 0, d.x + 1, d.y + 1 }); !it.Done(); it.Next())
        if (paths.Count() && *it >= paths.Count()) {
            LogPrintf(LOG_ERROR, "Terrain: tile id %u has no texture.", (unsigned) *it);
            return false;
        }
    return TrnSetTileTextures(terrain, paths.Count(), paths.Ptr());
}

} // namespace

TerrainRecord * TrnImport (const MapRect & mapRect, uint32_t flags, unsigned bytes, const void * data,
                           const wchar_t dependencies[], MapProgress * progress) {
    ASSERT(progress);
    // A map file may carry the chunk without its data or without its list:
    // that chunk is corrupt, not the program.
    if (!bytes || !data || !dependencies) {
        LogPrintf(LOG_ERROR, "Terrain: Failed to import data.");
        return nullptr;
    }
    static bool (* const steps[TRN_DATA_STEPS])(Import *) = {
        ImportSignature, ImportHeader,   ImportHeights, ImportTileIds, ImportTileTypes, ImportTileFlags,
        ImportVariants,  ImportIntensities, ImportShadows, ImportShiny, ImportEnd,
    };
    static const float costs[TRN_DATA_STEPS] = { 0.04f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.12f, 0.12f, 0.04f, 0.12f };
    Import im = { mapRect, flags, (const uint8_t *) data, (const uint8_t *) data + bytes, nullptr };
    if (!TrnRunSteps(steps, costs, &im, progress)) {
        if (im.terrain)
            TrnDestroy(im.terrain);
        LogPrintf(LOG_ERROR, "Terrain: Failed to import data.");
        return nullptr;
    }
    if (!TakeDependencies(im.terrain, dependencies)) {
        TrnDestroy(im.terrain);
        LogPrintf(LOG_ERROR, "Terrain: Failed to import data.");
        return nullptr;
    }
    TrnApplyPrefs(im.terrain);
    return im.terrain;
}
