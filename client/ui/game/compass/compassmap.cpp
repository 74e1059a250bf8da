// The ground under the radar: a 128 x 128 texel DXT1 texture, one texel per
// 96 x 96 world units, addressed modulo its size so that it scrolls without
// being rebuilt whole. Each update fills only the 32-texel bands that came
// into view, from the mission's own minimap picture or from the region's
// world-map chunks (four kept), with the fill pattern wherever neither
// has ground. Pictures are outside data: whatever their size, reads stay in
// them, and a chunk of the wrong size is logged and filled.

#include "client/ui/game/compass/compass_local.h"

#include "base/rtl/log.h"
#include "client/const/constmission.h"
#include "client/mission/mscli.h"
#include "client/ui/uiart.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grxform.h"
#include "engine/map/map.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float    TEXEL_WORLD       = 96;  // world units a texel side
constexpr int32_t  BAND              = 32;  // texels: the window grows by whole bands
constexpr int32_t  BLOCK             = 4;   // texels a DXT1 block side
constexpr unsigned BLOCK_BYTES       = 8;
constexpr unsigned CHUNK_TEXELS      = 512;
constexpr uint32_t FILL_ART          = 9153;
constexpr uint32_t DISC_COLOR        = 0xFF000000;
constexpr unsigned DISC_SEGMENTS     = 16;
constexpr uint32_t TEXTURE_FLAGS     = 16;
constexpr unsigned GROUND_TEX_OP     = 0;
constexpr uint32_t GROUND_LAYER_FLAGS = 3584;
constexpr float    CENTRE_LIMIT      = 1e8f;  // world units; farther centres leave the ground as it is

// Texels each side: the smallest power of two that holds the rim's diameter
// and a band.
constexpr unsigned TextureSize () {
    const unsigned need = (unsigned) (2 * COMPASS_RIM_WORLD / TEXEL_WORLD + 0.999f) + BAND;
    unsigned       size = 1;
    while (size < need)
        size *= 2;
    return size;
}
constexpr unsigned SIZE = TextureSize();
static_assert(SIZE == 128);

int32_t Mod (int32_t value, int32_t divisor) {
    const int32_t rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

int32_t FloorTo (int32_t value, int32_t step) {
    return value - Mod(value, step);
}

int32_t CeilTo (int32_t value, int32_t step) {
    return FloorTo(value + step - 1, step);
}

bool IsEmpty (const CompassTexelRect & rect) {
    return rect.x0 >= rect.x1 || rect.y0 >= rect.y1;
}

bool Contains (const CompassTexelRect & outer, const CompassTexelRect & inner) {
    return !IsEmpty(outer) && outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && inner.x1 <= outer.x1 &&
           inner.y1 <= outer.y1;
}

CompassTexelRect Intersect (const CompassTexelRect & a, const CompassTexelRect & b) {
    return { std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1) };
}

// The block holding texel (x, y) of a picture, wrapping at its size.
const uint8_t * ImageBlock (const CompassMapImage & image, int32_t x, int32_t y) {
    const int32_t columns = (int32_t) (image.dims.x + BLOCK - 1) / BLOCK;
    const int32_t column  = Mod(x, (int32_t) image.dims.x) / BLOCK;
    const int32_t row     = Mod(y, (int32_t) image.dims.y) / BLOCK;
    return ImgLevels(image.bits)[0] + (size_t) (row * columns + column) * BLOCK_BYTES;
}

void PutBlock (CompassMap * map, int32_t tx, int32_t ty, const uint8_t * block) {
    const int32_t columns = (int32_t) map->size / BLOCK;
    const int32_t column  = Mod(tx, (int32_t) map->size) / BLOCK;
    const int32_t row     = Mod(ty, (int32_t) map->size) / BLOCK;
    memcpy(map->bits + (size_t) (row * columns + column) * BLOCK_BYTES, block, BLOCK_BYTES);
}

// Texels of rect (at least partly outside the image's ground) from a picture;
// source texel = texel + offset.
void CopyImage (CompassMap * map, const CompassTexelRect & rect, const CompassMapImage & image, int32_t offsetX,
                int32_t offsetY) {
    for (int32_t ty = rect.y0; ty < rect.y1; ty += BLOCK) {
        for (int32_t tx = rect.x0; tx < rect.x1; tx += BLOCK)
            PutBlock(map, tx, ty, ImageBlock(image, tx + offsetX, ty + offsetY));
    }
}

void FreeImage (CompassMapImage * image) {
    if (image->bits)
        GrImageFree(image->bits);
    *image = {};
}

// A picture of the archive as DXT1; false when it cannot be read.
bool LoadDxt1 (uint32_t fileId, CompassMapImage * image) {
    ImgLevelChain bits    = nullptr;
    uint32_t *    palette = nullptr;
    int           format  = GR_FORMATS;
    Coord2u       dims    = {};
    unsigned      levels  = 0;
    if (!GrImageLoad(UiArtName(fileId), &bits, &palette, &format, &dims, &levels))
        return false;
    if (!dims.x || !dims.y) {
        GrImageFree(bits);
        return false;
    }
    if (format != GR_FORMAT_DXT1) {
        LogPrintf(LOG_INFO, "Converting world minimap texture to DXT1.\n");
        ImgLevelChain converted = GrImageAlloc(GR_FORMAT_DXT1, dims, 1, nullptr);
        GrImageBlt(converted, nullptr, GR_FORMAT_DXT1, bits, palette, format, dims, 1, 0);
        GrImageFree(bits);
        bits = converted;
    }
    *image = { bits, dims };
    return true;
}

// Archive image 9153 when its sides are powers of two, else one all-ones block.
void LoadFill (CompassMapImage * fill) {
    if (LoadDxt1(FILL_ART, fill) && MathIsPow2(fill->dims.x) && MathIsPow2(fill->dims.y))
        return;
    FreeImage(fill);
    fill->bits = GrImageAlloc(GR_FORMAT_DXT1, { BLOCK, BLOCK }, 1, nullptr);
    fill->dims = { 1, 1 };
    memset(ImgLevels(fill->bits)[0], 0xFF, BLOCK_BYTES);
}

const ConstMissionClientData * CurrentMission () {
    const unsigned mission = MissionCliGetMissionId();
    return mission < MISSIONS ? &ConstMissionGetClientData(mission) : nullptr;
}

// The chunk picture from the cache; null: the fill pattern stands in.
const CompassMapImage * Chunk (CompassMap * map, int32_t x, int32_t y) {
    CompassMapChunk * entry = nullptr;
    for (CompassMapChunk & chunk : map->chunkCache) {
        if (chunk.x == x && chunk.y == y)
            return chunk.image.bits ? &chunk.image : nullptr;
        if (!entry || chunk.stamp < entry->stamp)
            entry = &chunk;
    }
    FreeImage(&entry->image);
    entry->x     = x;
    entry->y     = y;
    entry->stamp = map->stamp;
    const ConstWorldData & world = ConstWorldGetData(map->world);
    if ((uint32_t) x >= world.chunkCX || (uint32_t) y >= world.chunkCY)
        return nullptr;
    const ConstFileRef * ref = ConstWorldMapGetChunkFile(map->world, { (unsigned) x, (unsigned) y });
    if (!ref || !ref->fileId || !LoadDxt1(ref->fileId, &entry->image))
        return nullptr;
    if (entry->image.dims.x != CHUNK_TEXELS || entry->image.dims.y != CHUNK_TEXELS) {
        LogPrintf(LOG_ERROR, "Compass: world map chunk %u is %u x %u, not %u x %u\n", ref->fileId,
                  entry->image.dims.x, entry->image.dims.y, CHUNK_TEXELS, CHUNK_TEXELS);
        FreeImage(&entry->image);
        return nullptr;
    }
    return &entry->image;
}

// The ground of the region's world map; rect lies on the map, origin is the
// map's place on the world map in texels.
void FillFromChunks (CompassMap * map, const CompassTexelRect & rect, int32_t originX, int32_t originY) {
    const int32_t side = (int32_t) CHUNK_TEXELS;
    const CompassTexelRect world = { rect.x0 + originX, rect.y0 + originY, rect.x1 + originX, rect.y1 + originY };
    for (int32_t cy = world.y0 / side; cy * side < world.y1; ++cy) {
        for (int32_t cx = world.x0 / side; cx * side < world.x1; ++cx) {
            const CompassTexelRect part = Intersect(world, { cx * side, cy * side, (cx + 1) * side, (cy + 1) * side });
            const CompassTexelRect dest = { part.x0 - originX, part.y0 - originY, part.x1 - originX, part.y1 - originY };
            const CompassMapImage * chunk = Chunk(map, cx, cy);
            CopyImage(map, dest, chunk ? *chunk : map->fillImage, chunk ? originX : 0, chunk ? originY : 0);
        }
    }
}

void FillInside (CompassMap * map, const CompassTexelRect & rect) {
    const ConstMissionClientData * mission = CurrentMission();
    if (mission && mission->mapFile) {
        if (!map->missionImageTried) {
            map->missionImageTried = true;
            LoadDxt1(mission->mapFile, &map->missionImage);
        }
        CopyImage(map, rect, map->missionImage.bits ? map->missionImage : map->fillImage, 0, 0);
        return;
    }
    const unsigned   index  = MissionCliGetMap() == MISSION_MAP_OUTPOST ? 0 : 1;
    const uint32_t * worldRect = mission ? &mission->mapRects[index * 4] : nullptr;
    if (!worldRect || worldRect[0] == worldRect[2] || map->world >= WORLDS || worldRect[0] > INT32_MAX / 2 ||
        worldRect[1] > INT32_MAX / 2) {
        CopyImage(map, rect, map->fillImage, 0, 0);
        return;
    }
    FillFromChunks(map, rect, (int32_t) worldRect[0], (int32_t) worldRect[1]);
}

// A rect of whole blocks: the part on the map from its source, the rest
// from the fill pattern.
void Fill (CompassMap * map, const CompassTexelRect & rect) {
    const CompassTexelRect grid   = { 0, 0, CeilTo(map->gridRect.x1, BLOCK), CeilTo(map->gridRect.y1, BLOCK) };
    const CompassTexelRect inside = Intersect(rect, grid);
    for (int32_t ty = rect.y0; ty < rect.y1; ty += BLOCK) {
        for (int32_t tx = rect.x0; tx < rect.x1; tx += BLOCK) {
            if (IsEmpty(inside) || tx < inside.x0 || tx >= inside.x1 || ty < inside.y0 || ty >= inside.y1)
                PutBlock(map, tx, ty, ImageBlock(map->fillImage, tx, ty));
        }
    }
    if (!IsEmpty(inside))
        FillInside(map, inside);
}

// The parts of needed that filled lacks: the rows above and below it, then
// the columns to its sides.
void FillNew (CompassMap * map, const CompassTexelRect & needed) {
    const CompassTexelRect kept = Intersect(needed, map->filled);
    if (IsEmpty(map->filled) || IsEmpty(kept)) {
        Fill(map, needed);
        return;
    }
    const CompassTexelRect parts[] = {
        { needed.x0, needed.y0, needed.x1, kept.y0 }, { needed.x0, kept.y1, needed.x1, needed.y1 },
        { needed.x0, kept.y0, kept.x0, kept.y1 },     { kept.x1, kept.y0, needed.x1, kept.y1 },
    };
    for (const CompassTexelRect & part : parts) {
        if (!IsEmpty(part))
            Fill(map, part);
    }
}

void MakeTexture (CompassMap * map) {
    HGrTexture  texture  = GrTextureCreate(map->texels, GR_FORMAT_DXT1, { map->size, map->size }, 1, TEXTURE_FLAGS);
    const unsigned op    = GROUND_TEX_OP;
    const uint32_t flags = GROUND_LAYER_FLAGS;
    HGrMaterial material = GrMaterialCreate(1, &texture, &op, &flags, nullptr, nullptr, COMPASS_MATERIAL_FLAGS, 0);
    GrModelSetSubmodelMaterial(map->disc, 0, material);
    HandleClose(material);
    HandleClose(texture);
    ++map->textureCount;
}

void FirstUpdate (CompassMap * map) {
    map->size   = SIZE;
    map->texels = GrImageAlloc(GR_FORMAT_DXT1, { SIZE, SIZE }, 1, nullptr);
    map->bits   = ImgLevels(map->texels)[0];
    memset(map->bits, 0, (size_t) ImgCalcFormatLevelSize(GR_FORMAT_DXT1, { SIZE, SIZE }, 0));
    MapRect rect;
    MapGetRect(&rect);
    map->mapRect  = { rect.x0, rect.y0, rect.x1, rect.y1 };
    map->gridRect = { 0, 0, (int32_t) std::lround((rect.x1 - rect.x0) / TEXEL_WORLD),
                      (int32_t) std::lround((rect.y1 - rect.y0) / TEXEL_WORLD) };
    map->filled   = {};
}

} // namespace

CompassMap * CompassMapCreate (const MathRect & rect) {
    auto * map  = new CompassMap;
    // Without a current mission the map has no world: the fill pattern.
    map->world = CurrentMission() ? MissionCliGetWorld() : WORLDS;
    LoadFill(&map->fillImage);
    HGrMaterial black = GrMaterialCreateSolidDefault(DISC_COLOR);
    map->disc         = GrBuildDiscModel({ 0, 0, 0 }, COMPASS_DISC_RADIUS, DISC_SEGMENTS, COMPASS_LAYOUT_CENTRED, black);
    HandleClose(black);
    GrModelSetLayer(map->disc, COMPASS_RENDER_LAYER);
    CompassMapSetRect(map, rect);
    return map;
}

void CompassMapDestroy (CompassMap * map) {
    if (map->texels)
        GrImageFree(map->texels);
    FreeImage(&map->missionImage);
    FreeImage(&map->fillImage);
    for (CompassMapChunk & chunk : map->chunkCache)
        FreeImage(&chunk.image);
    HandleClose(map->disc);
    delete map;
}

void CompassMapSetRect (CompassMap * map, const MathRect & rect) {
    map->rect = rect;
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, { (rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2, 0 });
    GrTransformScale(GR_TRANSFORM_WORLD, std::min(rect.x1 - rect.x0, rect.y1 - rect.y0));
    GrModelSetWorldTransform(map->disc, 0);
}

void CompassMapUpdate (CompassMap * map, const MathVec2 & centre, const MathVec2 & rotation) {
    if (!map->texels) {
        if (!MapIsCreated())
            return;
        FirstUpdate(map);
    }
    const float east  = centre.x - map->mapRect.x0;
    const float south = map->mapRect.y1 - centre.y;
    if (!(std::fabs(east) < CENTRE_LIMIT && std::fabs(south) < CENTRE_LIMIT))
        return;
    const CompassTexelRect needed = {
        FloorTo((int32_t) std::floor((east - COMPASS_RIM_WORLD) / TEXEL_WORLD), BAND),
        FloorTo((int32_t) std::floor((south - COMPASS_RIM_WORLD) / TEXEL_WORLD), BAND),
        CeilTo((int32_t) std::ceil((east + COMPASS_RIM_WORLD) / TEXEL_WORLD), BAND),
        CeilTo((int32_t) std::ceil((south + COMPASS_RIM_WORLD) / TEXEL_WORLD), BAND),
    };
    if (!Contains(map->filled, needed)) {
        ++map->stamp;
        FillNew(map, needed);
        map->filled = needed;
        MakeTexture(map);
    }
    const float span = (float) map->size * TEXEL_WORLD;
    CompassSetTextureTransform(map->disc, 0, rotation, { east / span, south / span }, COMPASS_RIM_WORLD / span);
}
