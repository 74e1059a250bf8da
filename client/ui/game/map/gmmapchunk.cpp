// The chunk cache: requests, the one-a-frame load, fades, expiry, and the
// chunk geometry that masks a picture with the explored cells.

#include "client/ui/game/map/gmmapchunk.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "client/const/constmission.h"
#include "client/ui/game/map/gmmapexplored.h"
#include "client/ui/game/map/gmmapview_local.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grxform.h"

#include <cmath>
#include <new>

namespace {

constexpr uint32_t EDGE_TEXTURE_FILE    = 52024;
constexpr uint32_t EDGE_TEXTURE_FLAGS   = GR_TEXTURE_FULL_DETAIL;
constexpr unsigned CHUNK_OPEN_FLAGS     = FILE_OPEN_READ;
constexpr uint32_t CHUNK_TEXTURE_FLAGS  = GR_TEXTURE_TRANSFER_OWNERSHIP | GR_TEXTURE_SINGLE_LEVEL;
constexpr uint32_t CHUNK_MATERIAL_FLAGS = 992;
constexpr uint32_t FVF_CHUNK            = 769;  // position, two texture sets
constexpr unsigned CHUNK_QUADS          = GM_MAP_CHUNK_CELLS * GM_MAP_CHUNK_CELLS;
constexpr float    EXPLORED_MARGIN      = 128;  // map pixels around a change whose chunks are rebuilt
// A quad's corners: top-left, top-right, bottom-left, bottom-right.
constexpr uint16_t QUAD_INDICES[] = { 0, 3, 2, 0, 1, 3 };

// The chunk record's list link is where the 32-bit layout keeps it. The
// record is not standard layout (its key is a base class), but its layout
// is fixed, and the offset is what the check needs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr size_t CHUNK_LIST_LINK = offsetof(GmMapChunk, listLink);
#pragma GCC diagnostic pop

struct ChunkVertex {
    float x, y, z;
    float u, v;
    float c0, c1;
};
STATIC_ASSERT(sizeof(ChunkVertex) == 28);

void FreeChunk (GmMapChunkCache * cache, GmMapChunk * chunk) {
    cache->chunks.Remove(chunk);
    chunk->listLink.Unlink();
    if (chunk->file)
        HandleClose(chunk->file);
    if (chunk->model)
        HandleClose(chunk->model);
    chunk->~GmMapChunk();
    MemFree(chunk);
}

HGrGeoset ChunkGeoset (uint32_t chunkX, uint32_t chunkY) {
    auto * vertices = (ChunkVertex *) MEM_ALLOC(CHUNK_QUADS * 4 * sizeof(ChunkVertex));
    auto * indices  = (uint16_t *) MEM_ALLOC(CHUNK_QUADS * 6 * sizeof(uint16_t));
    const int64_t firstColumn = (int64_t) chunkX * GM_MAP_CHUNK_CELLS, firstRow = (int64_t) chunkY * GM_MAP_CHUNK_CELLS;
    const float   x0 = (float) chunkX * GM_MAP_CHUNK_PIXELS, y0 = (float) chunkY * GM_MAP_CHUNK_PIXELS;
    unsigned      quad = 0;
    for (unsigned row = 0; row < GM_MAP_CHUNK_CELLS; ++row) {
        for (unsigned column = 0; column < GM_MAP_CHUNK_CELLS; ++column, ++quad) {
            const GmMapCoverage c = GmMapExploredCoverage(GmMapExploredMask(firstColumn + column, firstRow + row));
            const float left = x0 + (float) (column * GM_MAP_CELL_PIXELS), top = y0 + (float) (row * GM_MAP_CELL_PIXELS);
            const float right = left + GM_MAP_CELL_PIXELS, bottom = top + GM_MAP_CELL_PIXELS;
            const float u0 = (float) column / GM_MAP_CHUNK_CELLS, u1 = (float) (column + 1) / GM_MAP_CHUNK_CELLS;
            const float v0 = (float) row / GM_MAP_CHUNK_CELLS, v1 = (float) (row + 1) / GM_MAP_CHUNK_CELLS;
            ChunkVertex * v = vertices + quad * 4;
            v[0] = { left, -top, 0, u0, v0, c.topLeft, c.topLeft };
            v[1] = { right, -top, 0, u1, v0, c.topRight, c.topRight };
            v[2] = { left, -bottom, 0, u0, v1, c.bottomLeft, c.bottomLeft };
            v[3] = { right, -bottom, 0, u1, v1, c.bottomRight, c.bottomRight };
            for (unsigned k = 0; k < 6; ++k)
                indices[quad * 6 + k] = (uint16_t) (quad * 4 + QUAD_INDICES[k]);
        }
    }
    return GrGeosetCreate(CHUNK_QUADS * 4, FVF_CHUNK, vertices, CHUNK_QUADS * 6, indices,
                          GR_GEOSET_ADOPT_INDICES | GR_GEOSET_ADOPT_VERTICES);
}

// A downloaded picture the device can take as it is: unpaletted, power-of-two
// sides of at least 4.
bool UsablePicture (int format, Coord2u dims) {
    const auto side = [](unsigned n) { return n >= 4 && !(n & (n - 1)); };
    return format >= 0 && format < GR_FORMATS && !(ImgFmtClassify(format) & IMG_FMT_PALETTED) && side(dims.x) &&
           side(dims.y);
}

HGrTexture DecodeChunk (GmMapChunk * chunk) {
    unsigned     bytes = 0;
    const void * data  = FileGetData(chunk->file, &bytes);
    ImgLevelChain bits    = nullptr;
    int           format  = GR_FORMATS;
    Coord2u       dims    = {};
    unsigned      levels  = 0;
    HGrTexture    texture = nullptr;
    if (data && GrImageDecode(bytes, data, &bits, nullptr, &format, &dims, &levels)) {
        if (UsablePicture(format, dims))
            texture = GrTextureCreate(bits, format, dims, 1, CHUNK_TEXTURE_FLAGS);
        else
            GrImageFree(bits);
    }
    if (data)
        FileReleaseData(chunk->file, data);
    if (!texture) {
        LogPrintf(LOG_ERROR, "World map: the picture of chunk %u, %u does not decode", chunk->GetWords()[0],
                  chunk->GetWords()[1]);
        HandleClose(chunk->file);
        chunk->file = nullptr;
    }
    return texture;
}

HGrMaterial ChunkMaterial (const GmMapChunkCache & cache, HGrTexture texture) {
    if (!cache.m_materialFlags)
        ErrorAssert("m_materialFlags", __FILE__, __LINE__);
    const unsigned   bufferOps[]    = { 7 };
    const unsigned   stageCounts[]  = { 2 };
    const uint32_t   arguments[]    = { 9, 514 };
    const HGrTexture textures[]     = { texture, cache.edgeTexture };
    const unsigned   colorOps[]     = { 0, 0 };
    const unsigned   alphaOps[]     = { 16, 13 };
    const uint32_t   texFlags[]     = { 384, 384 };
    const int        texArray[]     = { 0, 1 };
    const int        texTransform[] = { -1, -1 };
    return GrMaterialCreatePasses(1, bufferOps, stageCounts, 2, arguments, textures, colorOps, alphaOps, texFlags,
                                  texArray, texTransform, CHUNK_MATERIAL_FLAGS, 0);
}

// True when the load ended: a model, or never one.
bool LoadChunk (GmMapChunkCache * cache, GmMapChunk * chunk, bool forced) {
    if (chunk->model)
        ErrorAssert("!chunk->model", __FILE__, __LINE__);
    if (!chunk->file)
        ErrorAssert("chunk->file", __FILE__, __LINE__);
    if (cache->m_materialFlags == GM_MAP_CHUNK_MATERIAL_REFUSED)
        return false;
    if (!forced && !FileIsReady(chunk->file))
        return false;

    HGrTexture texture = DecodeChunk(chunk);
    if (!texture)
        return true;
    HGrMaterial material = ChunkMaterial(*cache, texture);
    HandleClose(texture);
    if (cache->m_materialFlags == GM_MAP_CHUNK_MATERIAL_UNTRIED) {
        if (!GrDeviceValidateMaterial(nullptr, material)) {
            LogPrintf(LOG_ERROR, "World map: the device cannot draw the chunk pictures");
            cache->m_materialFlags = GM_MAP_CHUNK_MATERIAL_REFUSED;
            HandleClose(material);
            return true;
        }
        cache->m_materialFlags = GM_MAP_CHUNK_MATERIAL_RENDERED;
    }
    const uint32_t * key      = chunk->GetWords();
    HGrGeoset        geoset   = ChunkGeoset(key[0], key[1]);
    HGrGeometry      geometry = GrGeometryHandle(geoset);
    chunk->model              = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    HandleClose(geoset);
    HandleClose(material);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetWorldTransform(chunk->model, 0);
    return true;
}

GmMapChunk * NewChunk (GmMapChunkCache * cache, uint32_t x, uint32_t y, float clock) {
    auto * chunk = new (MEM_ALLOC(sizeof(GmMapChunk))) GmMapChunk();
    static_cast<THashKey8 &>(*chunk) = THashKey8(x, y);
    chunk->fade     = GM_MAP_CHUNK_FADE;
    chunk->file     = nullptr;
    chunk->lastUsed = clock;
    chunk->model    = nullptr;
    cache->chunks.Add(chunk);
    const ConstFileRef * ref = ConstWorldMapGetChunkFile(cache->world, { x, y });
    if (ref && ref->fileId) {
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, ref->fileId);
        chunk->file = FileOpen(path, CHUNK_OPEN_FLAGS, nullptr);
    }
    return chunk;
}

} // namespace

void GmMapChunkCacheInit (GmMapChunkCache * cache, unsigned world) {
    ASSERT(cache);
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, EDGE_TEXTURE_FILE);
    cache->edgeTexture = GrTextureLoad(path, EDGE_TEXTURE_FLAGS);
    cache->chunks.SetSlotCount(HASH_SLOTS_INITIAL);
    ListInit48<GmMapChunk, CHUNK_LIST_LINK>(&cache->pending);
    ListInit48<GmMapChunk, CHUNK_LIST_LINK>(&cache->fading);
    cache->m_materialFlags = GM_MAP_CHUNK_MATERIAL_UNTRIED;
    cache->world           = world;
}

void GmMapChunkCacheDestroy (GmMapChunkCache * cache) {
    ASSERT(cache);
    while (GmMapChunk * chunk = cache->chunks.Head())
        FreeChunk(cache, chunk);
    cache->pending.UnlinkAll();
    cache->fading.UnlinkAll();
    cache->chunks.Destroy();
    if (cache->edgeTexture) {
        HandleClose(cache->edgeTexture);
        cache->edgeTexture = nullptr;
    }
}

void GmMapChunkCacheStep (GmMapChunkCache * cache, float elapsedSeconds) {
    for (GmMapChunk * chunk = cache->pending.Head(); chunk; chunk = cache->pending.Next(chunk)) {
        if (!LoadChunk(cache, chunk, false))
            continue;
        cache->pending.Unlink(chunk);
        if (chunk->model)
            cache->fading.LinkTail(chunk);
        break;
    }
    for (GmMapChunk * chunk = cache->fading.Head(); chunk;) {
        GmMapChunk * next = cache->fading.Next(chunk);
        chunk->fade -= elapsedSeconds;
        if (chunk->fade <= 0)
            cache->fading.Unlink(chunk);
        chunk = next;
    }
}

void GmMapChunkCacheExpire (GmMapChunkCache * cache, float clock) {
    for (GmMapChunk * chunk = cache->chunks.Head(); chunk;) {
        GmMapChunk * next = cache->chunks.Next(chunk);
        if (clock - chunk->lastUsed >= GM_MAP_CHUNK_EXPIRY)
            FreeChunk(cache, chunk);
        chunk = next;
    }
}

bool GmMapViewVisibleChunkKey (const GmMapView & view, uint32_t column, uint32_t row, uint32_t key[2]) {
    const int64_t x = (int64_t) view.firstVisibleX + column, y = (int64_t) view.firstVisibleY + row;
    if (x < 0 || y < 0 || x >= view.chunkCX || y >= view.chunkCY)
        return false;
    key[0] = (uint32_t) x, key[1] = (uint32_t) y;
    return true;
}

void GmMapViewRequestChunks (GmMapView * view) {
    ASSERT(view);
    GmMapChunkCache * cache = &view->chunkCache;
    for (uint32_t row = 0; row < view->visibleRows; ++row) {
        for (uint32_t column = 0; column < view->visibleColumns; ++column) {
            uint32_t key[2];
            if (!GmMapViewVisibleChunkKey(*view, column, row, key))
                continue;
            if (GmMapChunk * chunk = HashFindKey8(cache->chunks, key)) {
                chunk->lastUsed = view->clock;
                continue;
            }
            GmMapChunk * chunk = NewChunk(cache, key[0], key[1], view->clock);
            if (!chunk->file)
                continue;
            cache->pending.LinkTail(chunk);
            if (view->firstFill) {
                LoadChunk(cache, chunk, true);
                cache->pending.Unlink(chunk);
                chunk->fade = 0;
            }
        }
    }
    view->firstFill = 0;
}

void GmMapViewRebuildChunkGeometry (GmMapView * view, const MathRect & rect) {
    const auto first = [](float edge) {
        return (int64_t) std::max(0.0f, std::floor((edge - EXPLORED_MARGIN) / GM_MAP_CHUNK_PIXELS));
    };
    const auto last = [&](float edge, uint32_t count) {
        const float end = std::ceil((edge + EXPLORED_MARGIN) / GM_MAP_CHUNK_PIXELS);
        return (int64_t) std::max(0.0f, std::min(end, (float) count));
    };
    const int64_t x1 = last(rect.x1, view->chunkCX), y1 = last(rect.y1, view->chunkCY);
    for (int64_t y = first(rect.y0); y < y1; ++y) {
        for (int64_t x = first(rect.x0); x < x1; ++x) {
            const uint32_t key[2] = { (uint32_t) x, (uint32_t) y };
            GmMapChunk *   chunk  = HashFindKey8(view->chunkCache.chunks, key);
            if (!chunk || !chunk->model)
                continue;
            HGrGeoset geoset = ChunkGeoset(key[0], key[1]);
            GrModelSetGeometry(chunk->model, 0, GrGeometryHandle(geoset));
            HandleClose(geoset);
        }
    }
}
