// The map's cube-map samples, read from its CubeMap chunk. The images come
// from a download: one that does not decode to a usable cube gets a white
// cube in its place, and the rest of the block still reads.

#include "engine/map/mapcubemap.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "base/rtl/math.h"
#include "base/rtl/mem.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grimage.h"
#include "engine/map/mapdata.h"
#include "engine/map/services/mschunk.h"
#include "engine/map/services/msread.h"


namespace {

constexpr unsigned CUBEMAP_SAMPLES_TAG     = 0;
constexpr unsigned CUBEMAP_SAMPLE_HEAD     = 20;
constexpr unsigned CUBEMAP_MIN_SIDE        = 4;
constexpr uint32_t CUBEMAP_FAILED_COLOR    = 0xffffffff;

HGrTexture DecodeCube (unsigned bytes, const uint8_t * data) {
    ImgLevelChain bits   = nullptr;
    int           format = GR_FORMATS;
    Coord2u       dims   = {};
    unsigned      levels = 0;
    if (GrImageDecodeDds(bytes, data, &bits, &format, &dims, &levels)) {
        // The texture core asserts on faces it cannot hold.
        if (dims.x >= CUBEMAP_MIN_SIDE && MathIsPow2(dims.x) && dims.x == dims.y && levels)
            return GrTextureCubeCreate(bits, format, dims, levels, GR_TEXTURE_TRANSFER_OWNERSHIP);
        MemFree(bits);
    }
    LogPrintf(LOG_ERROR, "Failed to load cubeMap sample cube texture data.");
    return GrTextureCubeCreateSolid(CUBEMAP_FAILED_COLOR, 0);
}

bool ReadSamples (CubeMapSet * set, const uint8_t ** cursor, const uint8_t * end) {
    if (!MapChunkReadExpect(MAP_STAGE_STRIP, cursor, end, CUBEMAP_SAMPLES_TAG, nullptr) || end - *cursor < 2)
        return false;
    const unsigned count = MapReadU16(*cursor);
    *cursor += 2;
    set->samples.Reserve(set->samples.Count() + count);
    for (unsigned i = 0; i < count; ++i) {
        if (end - *cursor < (ptrdiff_t) CUBEMAP_SAMPLE_HEAD)
            return false;
        const uint8_t * head  = *cursor;
        const uint32_t  bytes = MapReadU32(head);
        *cursor += CUBEMAP_SAMPLE_HEAD;
        if ((uint64_t) (end - *cursor) < bytes)
            return false;
        const uint8_t * image = *cursor;
        *cursor += bytes;
        CubeMapSample sample = { MapReadF32(head + 4), MapReadF32(head + 8), MapReadF32(head + 12), nullptr,
                                 MapReadU32(head + 16) };
        sample.texture = DecodeCube(bytes, image);
        set->samples.Add(sample);
    }
    return true;
}

} // namespace

CubeMapSet * CubeMapCreate () {
    return new CubeMapSet;
}

CubeMapSet * CubeMapImport (unsigned bytes, const void * data, const wchar_t[]) {
    CubeMapSet *    set    = CubeMapCreate();
    const uint8_t * cursor = (const uint8_t *) data;
    const uint8_t * end    = cursor ? cursor + bytes : cursor;
    bool read = cursor && bytes >= 8 && MapReadU32(cursor) == CUBEMAP_SIGNATURE && MapReadU32(cursor + 4) == CUBEMAP_VERSION;
    if (read) {
        cursor += 8;
        read = ReadSamples(set, &cursor, end)
            && MapChunkReadExpect(MAP_STAGE_STRIP, &cursor, end, MAP_CHUNK_TAG_END, nullptr);
    }
    if (!read) {
        CubeMapDestroy(set);
        return nullptr;
    }
    return set;
}

void CubeMapDestroy (CubeMapSet * set) {
    if (!set)
        return;
    for (CubeMapSample & sample : set->samples)
        HandleCloseSafe(sample.texture);
    HandleCloseSafe(set->defaultTexture);
    delete set;
}

HGrTexture CubeMapGetNearest (CubeMapSet * set, float x, float y, float z) {
    ASSERT(set);
    const CubeMapSample * best     = nullptr;
    float                 bestDist = 0;
    for (const CubeMapSample & sample : set->samples) {
        const float dx = sample.x - x, dy = sample.y - y, dz = sample.z - z;
        const float d  = dx * dx + dy * dy + dz * dz;
        if (!best || d < bestDist) {
            best     = &sample;
            bestDist = d;
        }
    }
    if (best)
        return best->texture;
    if (!set->defaultTexture)
        set->defaultTexture = GrTextureCubeCreateSolid(CUBEMAP_DEFAULT_COLOR, 0);
    return set->defaultTexture;
}

HGrTexture CubeMapGetTexture (CubeMapSet * set, unsigned selector) {
    if (selector != 1 || !set || !set->samples.Count() || !(set->samples[0].flags & 1))
        return nullptr;
    return (HGrTexture) HandleDuplicate(set->samples[0].texture);
}
