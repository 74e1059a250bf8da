// The geometry chunk: an 84-byte header, then its blocks in a fixed order,
// nothing after the last. Besides the widths, every count and index that
// building an instance relies on is checked here.

#include "engine/model/mdlload.h"
#include "engine/model/mdlloadlocal.h"
#include "engine/model/cloth/mdlcloth.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned MDL_GEOSETS_MAX          = 254;
constexpr unsigned MDL_LIGHT_ANIM_HDR_BYTES = 24;
constexpr unsigned MDL_CLOUD_BYTES          = 4 * MODEL_CLOUD_WORDS;
constexpr unsigned MDL_EMITTER_BYTES        = 4 * MODEL_CLOUD_EMITTER_WORDS;
constexpr unsigned MDL_OBSTACLE_BYTES       = 24;
constexpr unsigned MDL_OBSTACLE_TYPES       = 4;
constexpr unsigned MDL_VIS_OBJECT_TYPES     = 6;
constexpr unsigned MDL_GROUP_TRANSFORMS_MAX = 4;
constexpr uint32_t MDL_TRANSFORMS_MAX       = 0x10000;  // indexes of world transforms stay below
constexpr uint32_t MDL_FILE_FVF_BITS        = 0x3FFF;
constexpr unsigned MDL_CLOTH_RIGIDNESS_MAX  = 31;
constexpr unsigned MDL_CLOTH_SOFT_FREE      = 0x40;
constexpr uint32_t MDL_MTL_STATE_CLOUD      = 0x8;
constexpr uint32_t MDL_BLEND_CLOUD          = 15;

// Cloud record words.
enum : unsigned {
    CLOUD_TRANSFORM      = 1,
    CLOUD_MATERIAL       = 2,
    CLOUD_FLIPBOOK_X     = 15,
    CLOUD_FLIPBOOK_LAST  = 19,
    CLOUD_EMITTERS       = 20,
    CLOUD_OBSTACLES      = 21,
    EMITTER_ATTACH       = 4,
};

MdlGeometryHeader ReadGeometryHeader (const uint8_t * h) {
    MdlGeometryHeader hdr;
    hdr.blockFlags         = MdlU32(h + 8);
    hdr.layeredMtlCount    = h[24];
    hdr.binaryMtlCount     = h[25];
    hdr.binaryConstCount   = MdlU16(h + 26);
    hdr.layerCount         = h[28];
    hdr.binaryTexCount     = h[29];
    hdr.binaryUvAnimCount  = MdlU16(h + 30);
    hdr.uvSetCount         = MdlU32(h + 32);
    hdr.lightCount         = h[48];
    hdr.streakSystemCount  = h[49];
    hdr.streakEmitterCount = h[50];
    hdr.cloudBytes         = MdlU32(h + 52);
    hdr.cloudCount         = MdlU32(h + 56);
    hdr.cloudEmitterCount  = MdlU32(h + 60);
    hdr.obstacleCount      = MdlU32(h + 64);
    hdr.geosetCount        = MdlU32(h + 68);
    hdr.visTableCount      = MdlU32(h + 72);
    hdr.meshCount          = MdlU16(h + 76);
    hdr.secondMeshCount    = MdlU16(h + 78);
    hdr.lightAnimCount     = MdlU16(h + 80);
    hdr.lightningCount     = MdlU16(h + 82);
    return hdr;
}

// Seconds to ticks in place; false for a time no tick count holds.
bool TimesToTicks (uint8_t * times, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        const float ticks = MdlF32(times + 4 * i) * MDL_SECONDS_TO_TICKS;
        if (!(std::fabs(ticks) < 2147483520.0f))
            return false;
        const int32_t value = (int32_t) ticks;
        memcpy(times + 4 * i, &value, 4);
    }
    return true;
}

// Light animation: header, colour keys (times, 3-byte colours), then the
// intensity, near and far tracks (times, f32 values).
uint64_t MeasureLightAnim (const uint8_t * rec, uint64_t left, const void *) {
    if (left < MDL_LIGHT_ANIM_HDR_BYTES)
        return 0;
    return MDL_LIGHT_ANIM_HDR_BYTES + 7ull * MdlU32(rec + 8) + 8ull * MdlU32(rec + 12) + 8ull * MdlU32(rec + 16)
           + 8ull * MdlU32(rec + 20);
}

bool CheckLightAnim (uint8_t * rec, unsigned lightCount) {
    const uint32_t lightId = MdlU32(rec);
    if (!lightId || lightId > lightCount)
        return false;
    uint8_t * at = rec + MDL_LIGHT_ANIM_HDR_BYTES;
    for (unsigned track = 0; track < 4; ++track) {
        const uint32_t keys = MdlU32(rec + 8 + 4 * track);
        if (!TimesToTicks(at, keys) || !MdlKeyTimesValid(at, keys))
            return false;
        at += (uint64_t) keys * (track ? 8 : 7);
    }
    return true;
}

unsigned ParseLights (ModelGeometry * geom, const MdlGeometryHeader & hdr, MdlCursor * cursor) {
    const uint8_t * lights = cursor->TakeArray(hdr.lightCount, MODEL_LIGHT_BYTES);
    if (!lights && hdr.lightCount)
        return MDL_ERR_LIGHTS;
    geom->m_lightCount = hdr.lightCount;
    geom->m_lights     = MdlCopy(geom, lights, (uint64_t) hdr.lightCount * MODEL_LIGHT_BYTES);
    if (!MdlTakeRecords(geom, cursor, hdr.lightAnimCount, MeasureLightAnim, nullptr, &geom->m_lightAnims))
        return MDL_ERR_LIGHTS;
    for (unsigned i = 0; i < geom->m_lightAnims.count; ++i) {
        if (!CheckLightAnim(const_cast<uint8_t *>(geom->m_lightAnims.records[i]), hdr.lightCount))
            return MDL_ERR_LIGHTS;
    }
    return MDL_OK;
}

uint64_t MeasureCloth (const uint8_t * c, uint64_t left, const void *) {
    if (left < MODEL_CLOTH_EXPANDED_HDR_BYTES)
        return 0;
    const uint64_t flags       = c[12];
    const uint64_t vertexCount = MdlU16(c + 20);
    const uint64_t lockCount   = MdlU32(c + 26);
    const uint64_t reduced     = MdlU16(c + 40);
    if (lockCount > vertexCount || reduced > vertexCount)
        return 0;
    const uint64_t vertexBytes = 12 + 8ull * c[19];
    const uint64_t transitions = (flags & MODEL_CLOTH_FLAG_NO_REDUCED) ? 0 : vertexCount - reduced;
    return MODEL_CLOTH_EXPANDED_HDR_BYTES + 4ull * MdlU32(c) + 4ull * MdlU32(c + 4)
           + 4 * ((flags & MODEL_CLOTH_FLAG_ALL_WORDS) ? vertexCount : lockCount) + vertexCount * vertexBytes
           + 2ull * MdlU32(c + 22) + 36ull * MdlU32(c + 30) + 4ull * MdlU16(c + 34) + 8ull * MdlU16(c + 36)
           + 8ull * MdlU16(c + 38) + 2ull * MdlU32(c + 42) + transitions * (12 + 6);
}

bool CheckCloth (const uint8_t * c) {
    const unsigned rigidness = c[17];
    const unsigned vertices  = MdlU16(c + 20);
    const unsigned locks     = MdlU32(c + 26);
    const unsigned softLocks = MdlU16(c + 34);
    if (!rigidness || rigidness > MDL_CLOTH_RIGIDNESS_MAX)
        return false;
    return !softLocks || !(c[12] & MDL_CLOTH_SOFT_FREE) || softLocks == vertices - locks;
}

unsigned ParseCloths (ModelGeometry * geom, MdlCursor * cursor) {
    const uint8_t * prefix = cursor->Take(8);
    if (!prefix)
        return MDL_ERR_CLOTHS;
    const uint32_t  bytes = MdlU32(prefix);
    const uint32_t  count = MdlU32(prefix + 4);
    const uint8_t * data  = cursor->Take(bytes);
    if (!data || !count)
        return MDL_ERR_CLOTHS;
    MdlCursor cloths(data, data + bytes);
    if (!MdlTakeRecords(geom, &cloths, count, MeasureCloth, nullptr, &geom->m_clothHdrs) || cloths.Left())
        return MDL_ERR_CLOTHS;
    for (unsigned i = 0; i < count; ++i) {
        if (!CheckCloth(geom->m_clothHdrs.records[i]))
            return MDL_ERR_CLOTHS;
    }
    geom->m_clothCount = count;
    return MDL_OK;
}

unsigned ParseLightning (ModelGeometry * geom, const MdlGeometryHeader & hdr, MdlCursor * cursor) {
    const unsigned  count   = hdr.lightningCount;
    const uint8_t * systems = cursor->TakeArray(count, MODEL_LIGHTNING_BYTES);
    if (cursor->Failed())
        return MDL_ERR_LIGHTNING;
    uint64_t sources = 0, targets = 0;
    for (unsigned i = 0; i < count; ++i) {
        sources += MdlU32(systems + MODEL_LIGHTNING_BYTES * i + 40);
        targets += MdlU32(systems + MODEL_LIGHTNING_BYTES * i + 44);
    }
    const uint8_t * sourceData = cursor->TakeArray(sources, MODEL_LIGHTNING_SOURCE_BYTES);
    const uint8_t * targetData = cursor->TakeArray(targets, MODEL_LIGHTNING_TARGET_BYTES);
    if (cursor->Failed() || !sources || !targets)
        return MDL_ERR_LIGHTNING;
    geom->m_lightningSystemCount = count;
    geom->m_lightningSourceCount = (unsigned) sources;
    geom->m_lightningTargetCount = (unsigned) targets;
    // The three arrays in one block.
    const uint64_t systemBytes = (uint64_t) count * MODEL_LIGHTNING_BYTES;
    const uint64_t sourceBytes = sources * MODEL_LIGHTNING_SOURCE_BYTES;
    const uint64_t targetBytes = targets * MODEL_LIGHTNING_TARGET_BYTES;
    auto *         block       = (uint8_t *) geom->Alloc(systemBytes + sourceBytes + targetBytes);
    if (!block)
        return MDL_ERR_LIGHTNING;
    memcpy(block, systems, systemBytes);
    memcpy(block + systemBytes, sourceData, sourceBytes);
    memcpy(block + systemBytes + sourceBytes, targetData, targetBytes);
    geom->m_lightningSystems = block;
    geom->m_lightningSources = block + systemBytes;
    geom->m_lightningTargets = block + systemBytes + sourceBytes;
    geom->m_geometryFlags |= MODEL_GEOMETRY_FLAG_TRANSFORM_NONE;
    return MDL_OK;
}

// A geoset's stored index counts: level 2 and 4 only when they differ.
void StoredIndexCounts (const uint8_t * h, uint64_t counts[3]) {
    const uint32_t l1 = MdlU32(h + 4), l2 = MdlU32(h + 8), l4 = MdlU32(h + 12);
    counts[0] = l1;
    counts[1] = l2 != l1 ? l2 : 0;
    counts[2] = l4 != l2 ? l4 : 0;
}

uint64_t MeasureGeoset (const uint8_t * h, uint64_t left, const void *) {
    if (left < sizeof(ModelGeosetHdr))
        return 0;
    const uint32_t fileFvf = MdlU32(h + 20);
    if ((fileFvf & ~MDL_FILE_FVF_BITS) || !(fileFvf & GR_FVF_POSITION))
        return 0;
    uint64_t counts[3];
    StoredIndexCounts(h, counts);
    return sizeof(ModelGeosetHdr) + 2 * (counts[0] + counts[1] + counts[2])
           + (uint64_t) MdlU32(h + 16) * GrFvfGetVertexSize(MdlConvertFvf(fileFvf)) + 4ull * MdlU32(h + 24)
           + 4ull * MdlU32(h + 28) + (uint64_t) MODEL_SEAM_BYTES * MdlU32(h + 32);
}

bool IndicesBelow (const uint16_t * indices, uint32_t count, uint32_t limit) {
    for (uint32_t i = 0; i < count; ++i) {
        if (MdlU16((const uint8_t *) (indices + i)) >= limit)
            return false;
    }
    return true;
}

// The vertex groups as the graphics geoset will take them: a group field
// for more than one group, each vertex in a group, each group blending 1 to
// 4 of the geoset's transforms.
bool CheckGroups (const ModelGeosetHdr & hdr, const ModelGeosetView & view) {
    if (hdr.groupCount > 1 && !(hdr.fvf & GR_FVF_GROUP))
        return false;
    uint64_t used = 0;
    for (uint32_t g = 0; g < hdr.groupCount; ++g) {
        const uint32_t count = MdlU32((const uint8_t *) (view.groups + g));
        if (!count || count > MDL_GROUP_TRANSFORMS_MAX)
            return false;
        used += count;
    }
    if (used > hdr.transformCount)
        return false;
    if (!(hdr.fvf & GR_FVF_GROUP))
        return true;
    const unsigned size = GrFvfGetVertexSize(hdr.fvf);
    for (uint32_t v = 0; v < hdr.vertexCount; ++v) {
        // The group word follows the position.
        if (MdlU32(view.vertices + (uint64_t) v * size + 12) >= hdr.groupCount)
            return false;
    }
    return true;
}

unsigned CheckGeoset (ModelGeometry * geom, ModelGeosetHdr * hdr, uint32_t * maxTransform) {
    hdr->fvf = MdlConvertFvf(hdr->fvf);
    if (!hdr->indexCount[0] || !hdr->vertexCount || !hdr->groupCount || !hdr->transformCount)
        return MDL_ERR_GEOSETS;
    if (hdr->mtlIndex >= geom->m_layeredMtls.mtlCount + geom->m_binaryMtls.mtlCount)
        return MDL_ERR_GEOSETS;
    ModelGeosetView view;
    ModelGeosetLocate(hdr, &view);
    for (unsigned level = 0; level < 3; ++level) {
        if (!IndicesBelow(view.indices[level], hdr->indexCount[level], hdr->vertexCount))
            return MDL_ERR_GEOSETS;
    }
    for (uint32_t s = 0; s < hdr->seamCount; ++s) {
        if (MdlU16(view.seams + MODEL_SEAM_BYTES * s) >= hdr->vertexCount)
            return MDL_ERR_GEOSETS;
    }
    for (uint32_t t = 0; t < hdr->transformCount; ++t) {
        const uint32_t index = MdlU32((const uint8_t *) (view.transforms + t));
        if (index >= MDL_TRANSFORMS_MAX)
            return MDL_ERR_GEOSETS;
        *maxTransform = std::max(*maxTransform, index + 1);
    }
    return CheckGroups(*hdr, view) ? MDL_OK : MDL_ERR_GEOSETS;
}

unsigned ParseGeosets (ModelGeometry * geom, const MdlGeometryHeader & hdr, MdlCursor * cursor) {
    ModelRecords records;
    if (!MdlTakeRecords(geom, cursor, hdr.geosetCount, MeasureGeoset, nullptr, &records))
        return MDL_ERR_GEOSETS;
    geom->m_geoCount = records.count;
    geom->m_geoHdrs  = (ModelGeosetHdr **) records.records;
    uint32_t transforms = 0;
    for (unsigned i = 0; i < geom->m_geoCount; ++i) {
        if (unsigned result = CheckGeoset(geom, geom->m_geoHdrs[i], &transforms))
            return result;
    }
    geom->m_transformCount = std::max(geom->m_transformCount, transforms);
    return MDL_OK;
}

uint64_t MeasureMesh (const uint8_t * rec, uint64_t left, const void *) {
    if (left < 8)
        return 0;
    return 8 + 2ull * MdlU32(rec) + 12ull * MdlU32(rec + 4);
}

unsigned ParseMeshes (ModelGeometry * geom, const MdlGeometryHeader & hdr, MdlCursor * cursor) {
    if (!MdlTakeRecords(geom, cursor, hdr.meshCount, MeasureMesh, nullptr, &geom->m_meshes))
        return MDL_ERR_GEOSETS;
    geom->m_meshGeosets = (HGrGeoset *) geom->Alloc((uint64_t) hdr.meshCount * sizeof(HGrGeoset));
    for (unsigned i = 0; i < hdr.meshCount; ++i) {
        const uint8_t * rec      = geom->m_meshes.records[i];
        const uint32_t  indices  = MdlU32(rec);
        const uint32_t  vertices = MdlU32(rec + 4);
        const auto *    index    = (const uint16_t *) (rec + 8);
        if (!indices || !vertices || !IndicesBelow(index, indices, vertices))
            return MDL_ERR_GEOSETS;
        geom->m_meshGeosets[i] = GrGeosetCreate(vertices, GR_FVF_POSITION, rec + 8 + 2ull * indices, indices, index, 0);
        if (!geom->m_meshGeosets[i])
            return MDL_ERR_GEOSETS;
        geom->m_meshCount = i + 1;
    }
    return MDL_OK;
}

// A transform index of a cloud or streak system: -1 or a world transform.
bool RaiseTransformCount (ModelGeometry * geom, int32_t index) {
    if (index == -1) {
        geom->m_geometryFlags |= MODEL_GEOMETRY_FLAG_TRANSFORM_NONE;
        geom->m_transformCount = std::max(geom->m_transformCount, 1u);
        return true;
    }
    if (index < 0 || (uint32_t) index >= MDL_TRANSFORMS_MAX)
        return false;
    geom->m_transformCount = std::max(geom->m_transformCount, (uint32_t) index + 1);
    return true;
}

unsigned ParseStreaks (ModelGeometry * geom, const MdlGeometryHeader & hdr, MdlCursor * cursor) {
    if (!hdr.streakEmitterCount)
        return MDL_ERR_STREAKS;
    const uint8_t * systems  = cursor->TakeArray(hdr.streakSystemCount, MODEL_STREAK_BYTES);
    const uint8_t * emitters = cursor->TakeArray(hdr.streakEmitterCount, MODEL_STREAK_EMITTER_BYTES);
    if (cursor->Failed())
        return MDL_ERR_STREAKS;
    for (unsigned i = 0; i < hdr.streakSystemCount; ++i) {
        if (!RaiseTransformCount(geom, MdlI32(systems + MODEL_STREAK_BYTES * i + 8)))
            return MDL_ERR_STREAKS;
    }
    geom->m_streakSystemCount = hdr.streakSystemCount;
    geom->m_streakSystems     = MdlCopy(geom, systems, (uint64_t) hdr.streakSystemCount * MODEL_STREAK_BYTES);
    geom->m_streakCount       = hdr.streakEmitterCount;
    geom->m_streakEmitters = MdlCopy(geom, emitters, (uint64_t) hdr.streakEmitterCount * MODEL_STREAK_EMITTER_BYTES);
    return MDL_OK;
}

uint64_t MeasureVisTable (const uint8_t * rec, uint64_t left, const void *) {
    return left < 4 ? 0 : 4 + 8ull * MdlU32(rec);
}

unsigned ParseVisTables (ModelGeometry * geom, const MdlGeometryHeader & hdr, MdlCursor * cursor) {
    if (!MdlTakeRecords(geom, cursor, hdr.visTableCount, MeasureVisTable, nullptr, &geom->m_visObjectTables))
        return MDL_ERR_VIS_OBJECTS;
    for (unsigned i = 0; i < hdr.visTableCount; ++i) {
        const uint8_t * rec = geom->m_visObjectTables.records[i];
        for (uint32_t k = 0, n = MdlU32(rec); k < n; ++k) {
            if (MdlU32(rec + 4 + 8 * k) >= MDL_VIS_OBJECT_TYPES)
                return MDL_ERR_VIS_OBJECTS;
        }
    }
    return MDL_OK;
}

// Each cloud marks its material as a cloud's; emitters go in attach byte
// order, each knowing its cloud and its place among that cloud's emitters.
unsigned BuildClouds (ModelGeometry * geom) {
    const unsigned layered = geom->m_layeredMtls.mtlCount;
    uint64_t       emitters = 0, obstacles = 0;
    if (geom->m_cloudCount > 256)
        return MDL_ERR_CLOUDS;
    for (unsigned c = 0; c < geom->m_cloudCount; ++c) {
        uint32_t * cloud = geom->m_sClouds + MODEL_CLOUD_WORDS * c;
        if (!RaiseTransformCount(geom, (int32_t) cloud[CLOUD_TRANSFORM]))
            return MDL_ERR_CLOUDS;
        if (!cloud[CLOUD_FLIPBOOK_X]) {
            for (unsigned w = CLOUD_FLIPBOOK_X + 1; w <= CLOUD_FLIPBOOK_LAST; ++w) {
                if (cloud[w])
                    return MDL_ERR_CLOUDS;
            }
        }
        if (cloud[CLOUD_EMITTERS] > 256)
            return MDL_ERR_CLOUDS;
        emitters += cloud[CLOUD_EMITTERS];
        obstacles += cloud[CLOUD_OBSTACLES];
        const uint32_t mtl = cloud[CLOUD_MATERIAL];
        if (mtl < layered) {
            ModelLayeredMtl & m = geom->m_layeredMtls.mtls[mtl];
            m.state |= MDL_MTL_STATE_CLOUD;
            if (m.blendMode == 0 || m.blendMode == 11)
                m.blendMode = MDL_BLEND_CLOUD;
        }
        else if (mtl - layered < geom->m_binaryMtls.mtlCount)
            geom->m_binaryMtls.mtls[mtl - layered].state |= MDL_MTL_STATE_CLOUD;
        else
            return MDL_ERR_CLOUDS;
    }
    // Every emitter belongs to a cloud: the build walks them by their owners.
    if (emitters != geom->m_emitterCount || obstacles > geom->m_obstacleCount)
        return MDL_ERR_CLOUDS;

    const unsigned count = geom->m_emitterCount;
    auto * order = (uint32_t *) geom->Alloc((uint64_t) count * 4);
    auto * owner = (uint8_t *) geom->Alloc(count);
    for (unsigned c = 0, e = 0; c < geom->m_cloudCount; ++c) {
        for (uint32_t k = 0; k < geom->m_sClouds[MODEL_CLOUD_WORDS * c + CLOUD_EMITTERS]; ++k, ++e) {
            order[e] = e;
            owner[e] = (uint8_t) c;
        }
    }
    const uint32_t * source = geom->m_emitters;
    std::stable_sort(order, order + count, [source](uint32_t a, uint32_t b) {
        return (source[MODEL_CLOUD_EMITTER_WORDS * a + EMITTER_ATTACH] & 0xFF)
               < (source[MODEL_CLOUD_EMITTER_WORDS * b + EMITTER_ATTACH] & 0xFF);
    });
    auto *   sorted = (uint32_t *) geom->Alloc((uint64_t) count * MDL_EMITTER_BYTES);
    unsigned ranks[256] = {};
    geom->m_emitterOwner = (uint8_t *) geom->Alloc(count);
    geom->m_emitterRank  = (uint8_t *) geom->Alloc(count);
    for (unsigned i = 0; i < count; ++i) {
        memcpy(sorted + MODEL_CLOUD_EMITTER_WORDS * i, source + MODEL_CLOUD_EMITTER_WORDS * order[i], MDL_EMITTER_BYTES);
        const uint8_t cloud     = owner[order[i]];
        geom->m_emitterOwner[i] = cloud;
        geom->m_emitterRank[i]  = (uint8_t) ranks[cloud]++;
    }
    geom->m_emitters = sorted;
    for (unsigned i = 0; i < geom->m_obstacleCount; ++i) {
        if (geom->obTypes[i] >= MDL_OBSTACLE_TYPES)
            geom->obTypes[i] = 0;
    }
    return MDL_OK;
}

unsigned ParseClouds (ModelGeometry * geom, const MdlGeometryHeader & hdr, MdlCursor * cursor) {
    const uint64_t expected = (uint64_t) MDL_CLOUD_BYTES * hdr.cloudCount
                              + (uint64_t) MDL_EMITTER_BYTES * hdr.cloudEmitterCount
                              + (uint64_t) MDL_OBSTACLE_BYTES * hdr.obstacleCount;
    if (!hdr.cloudCount || !hdr.cloudEmitterCount || expected != hdr.cloudBytes)
        return MDL_ERR_CLOUDS;
    const uint8_t * clouds   = cursor->TakeArray(hdr.cloudCount, MDL_CLOUD_BYTES);
    const uint8_t * emitters = cursor->TakeArray(hdr.cloudEmitterCount, MDL_EMITTER_BYTES);
    const uint8_t * planes   = cursor->TakeArray(hdr.obstacleCount, 16);
    const uint8_t * drags    = cursor->TakeArray(hdr.obstacleCount, 4);
    const uint8_t * types    = cursor->TakeArray(hdr.obstacleCount, 4);
    if (cursor->Failed())
        return MDL_ERR_CLOUDS;
    geom->m_cloudCount    = hdr.cloudCount;
    geom->m_sClouds       = (uint32_t *) MdlCopy(geom, clouds, (uint64_t) MDL_CLOUD_BYTES * hdr.cloudCount);
    geom->m_emitterCount  = hdr.cloudEmitterCount;
    geom->m_emitters      = (uint32_t *) MdlCopy(geom, emitters, (uint64_t) MDL_EMITTER_BYTES * hdr.cloudEmitterCount);
    geom->m_obstacleCount = hdr.obstacleCount;
    geom->obPlanes        = (float *) MdlCopy(geom, planes, 16ull * hdr.obstacleCount);
    geom->obDrags         = (float *) MdlCopy(geom, drags, 4ull * hdr.obstacleCount);
    geom->obTypes         = (uint32_t *) MdlCopy(geom, types, 4ull * hdr.obstacleCount);
    return BuildClouds(geom);
}

unsigned ParseGeometryBlocks (ModelGeometry * geom, const MdlGeometryHeader & hdr, MdlCursor * cursor) {
    if (unsigned result = ParseLights(geom, hdr, cursor))
        return result;
    if (unsigned result = MdlParseMaterials(geom, hdr, cursor))
        return result;
    if (hdr.blockFlags & 0x20) {
        if (unsigned result = ParseCloths(geom, cursor))
            return result;
    }
    if (hdr.blockFlags & 0x80) {
        if (unsigned result = ParseLightning(geom, hdr, cursor))
            return result;
    }
    if (unsigned result = ParseGeosets(geom, hdr, cursor))
        return result;
    if (unsigned result = ParseMeshes(geom, hdr, cursor))
        return result;
    if (hdr.streakSystemCount) {
        if (unsigned result = ParseStreaks(geom, hdr, cursor))
            return result;
    }
    if (unsigned result = ParseVisTables(geom, hdr, cursor))
        return result;
    if (hdr.cloudBytes) {
        if (unsigned result = ParseClouds(geom, hdr, cursor))
            return result;
    }
    return cursor->Left() ? MDL_ERR_EXTRA : MDL_OK;
}

} // namespace

void ModelGeosetLocate (const ModelGeosetHdr * hdr, ModelGeosetView * view) {
    const uint8_t * at = (const uint8_t *) (hdr + 1);
    const uint32_t * counts = hdr->indexCount;
    view->indices[0] = (const uint16_t *) at;
    at += 2ull * counts[0];
    view->indices[1] = view->indices[0];
    if (counts[1] != counts[0]) {
        view->indices[1] = (const uint16_t *) at;
        at += 2ull * counts[1];
    }
    view->indices[2] = view->indices[1];
    if (counts[2] != counts[1]) {
        view->indices[2] = (const uint16_t *) at;
        at += 2ull * counts[2];
    }
    view->vertices = at;
    at += (uint64_t) hdr->vertexCount * GrFvfGetVertexSize(hdr->fvf);
    view->groups = (const uint32_t *) at;
    at += 4ull * hdr->groupCount;
    view->transforms = (const uint32_t *) at;
    at += 4ull * hdr->transformCount;
    view->seams = at;
}

unsigned ModelGeometryParse (ModelGeometry * geom, const uint8_t * data, const uint8_t * end) {
    MdlCursor       cursor(data, end);
    const uint8_t * h = cursor.Take(MDL_GEOMETRY_HDR_BYTES);
    if (!h)
        return MDL_ERR_HEADER;
    if (MdlU32(h) != MDL_VERSION)
        return MDL_ERR_VERSION;
    const MdlGeometryHeader hdr = ReadGeometryHeader(h);
    if (hdr.geosetCount > MDL_GEOSETS_MAX)
        return MDL_ERR_GEOSETS;
    // No block of the second mesh form is read, so its bytes would be left over.
    if (hdr.secondMeshCount)
        return MDL_ERR_EXTRA;
    geom->m_skeletonSig = MdlU32(h + 12);
    geom->m_visSig      = MdlU32(h + 16);
    geom->classFlags    = MdlU32(h + 36);
    if (geom->classFlags & 0x1000)
        geom->m_geometryFlags |= MODEL_GEOMETRY_FLAG_CLASS_1000;
    if (geom->classFlags & 0x10000)
        geom->m_geometryFlags |= MODEL_GEOMETRY_FLAG_RESERVE_TEX_PROJECTION_TRANSFORM;
    if (geom->classFlags & 0x8000)
        geom->m_geometryFlags |= MODEL_GEOMETRY_FLAG_RESERVE_TEX_IDENTITY_TRANSFORM;
    if (unsigned result = ParseGeometryBlocks(geom, hdr, &cursor))
        return result;
    if (geom->m_cloudCount || geom->m_clothCount || geom->m_lightningSystemCount)
        geom->m_geometryFlags |= MODEL_GEOMETRY_FLAG_ANIMATED;
    return MDL_OK;
}
