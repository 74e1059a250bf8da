// The cloths of an instance: each expanded cloth record of the geometry
// becomes a graphics cloth with its constraints, reduced level, colliders
// and soft locks. The record's sizes were measured by the loader; the
// indexes inside it were not, so a cloth whose indexes the graphics core
// would refuse is left out, logged.

#include "engine/model/mdlintern.h"
#include "engine/model/mdlloadlocal.h"
#include "engine/model/cloth/mdlcloth.h"

#include "base/rtl/log.h"
#include "engine/gr/gr.h"
#include "engine/gr/grddi.h"

namespace {

constexpr uint8_t  CLOTH_DOUBLE_SIDED = 0x1;
constexpr uint8_t  CLOTH_SOFT_LOCK    = 0x40;
constexpr unsigned CLOTH_COLLIDER_TYPES = 3;
constexpr unsigned CLOTH_MATRICES_MAX   = 256;
constexpr int      CAPS_NORMALIZED      = 0x100;

// The arrays behind an expanded cloth header, in their order.
struct ClothView {
    uint8_t          flags;
    unsigned         sets, vertexCount, indexCount, lockCount, colliderCount, softCount;
    unsigned         edgeCount, reducedEdgeCount, reducedCount, reducedIndexCount, transitionCount;
    unsigned         groupCount, matrixCount, vertexWordCount;
    const uint32_t * groupCounts;
    const uint32_t * matrices;
    const uint32_t * vertexWords;
    const uint8_t *  vertices;
    const uint16_t * indices;
    const uint8_t *  colliders;
    const float *    softWeights;
    const uint16_t * edges;
    const float *    rest;
    const uint16_t * reducedEdges;
    const float *    reducedRest;
    const uint16_t * reducedIndices;
    const float *    transitionWeights;
    const uint16_t * transitionSources;
};

ClothView Locate (const uint8_t * c) {
    ClothView v;
    v.groupCount        = MdlU32(c);
    v.matrixCount       = MdlU32(c + 4);
    v.flags             = c[12];
    v.sets              = c[19];
    v.vertexCount       = MdlU16(c + 20);
    v.indexCount        = MdlU32(c + 22);
    v.lockCount         = MdlU32(c + 26);
    v.colliderCount     = MdlU32(c + 30);
    v.softCount         = MdlU16(c + 34);
    v.edgeCount         = MdlU16(c + 36);
    v.reducedEdgeCount  = MdlU16(c + 38);
    v.reducedCount      = MdlU16(c + 40);
    v.reducedIndexCount = MdlU32(c + 42);
    v.transitionCount   = (v.flags & MODEL_CLOTH_FLAG_NO_REDUCED) ? 0 : v.vertexCount - v.reducedCount;
    v.vertexWordCount   = (v.flags & CLOTH_SOFT_LOCK) ? v.vertexCount : v.lockCount;
    const uint8_t * at  = c + MODEL_CLOTH_EXPANDED_HDR_BYTES;
    auto take = [&at](uint64_t bytes) {
        const uint8_t * here = at;
        at += bytes;
        return here;
    };
    v.groupCounts       = (const uint32_t *) take(4ull * v.groupCount);
    v.matrices          = (const uint32_t *) take(4ull * v.matrixCount);
    v.vertexWords       = (const uint32_t *) take(4ull * v.vertexWordCount);
    v.vertices          = take((uint64_t) v.vertexCount * (12 + 8ull * v.sets));
    v.indices           = (const uint16_t *) take(2ull * v.indexCount);
    v.colliders         = take((uint64_t) MODEL_CLOTH_COLLIDER_BYTES * v.colliderCount);
    v.softWeights       = (const float *) take(4ull * v.softCount);
    v.edges             = (const uint16_t *) take(4ull * v.edgeCount);
    v.rest              = (const float *) take(4ull * v.edgeCount);
    v.reducedEdges      = (const uint16_t *) take(4ull * v.reducedEdgeCount);
    v.reducedRest       = (const float *) take(4ull * v.reducedEdgeCount);
    v.reducedIndices    = (const uint16_t *) take(2ull * v.reducedIndexCount);
    v.transitionWeights = (const float *) take(12ull * v.transitionCount);
    v.transitionSources = (const uint16_t *) take(6ull * v.transitionCount);
    return v;
}

bool Below (const uint16_t * values, uint64_t count, unsigned limit) {
    for (uint64_t i = 0; i < count; ++i) {
        if (MdlU16((const uint8_t *) (values + i)) >= limit)
            return false;
    }
    return true;
}

bool Valid (const ClothView & v) {
    if (!v.vertexCount || v.indexCount % 3 || !Below(v.indices, v.indexCount, v.vertexCount)
        || !Below(v.edges, 2ull * v.edgeCount, v.vertexCount))
        return false;
    uint64_t matrices = 0;
    for (unsigned g = 0; g < v.groupCount; ++g) {
        const uint32_t count = MdlU32((const uint8_t *) (v.groupCounts + g));
        if (!count)
            return false;
        matrices += count;
    }
    if (matrices != v.matrixCount || (v.vertexWordCount && !v.groupCount))
        return false;
    for (unsigned i = 0; i < v.matrixCount; ++i) {
        if (MdlU32((const uint8_t *) (v.matrices + i)) >= CLOTH_MATRICES_MAX)
            return false;
    }
    for (unsigned i = 0; i < v.vertexWordCount; ++i) {
        if (MdlU32((const uint8_t *) (v.vertexWords + i)) >= v.groupCount)
            return false;
    }
    for (unsigned i = 0; i < v.colliderCount; ++i) {
        if (MdlU32(v.colliders + MODEL_CLOTH_COLLIDER_BYTES * i + 4) >= CLOTH_COLLIDER_TYPES)
            return false;
    }
    if (v.softCount && v.softCount != v.vertexCount - v.lockCount)
        return false;
    if (v.flags & MODEL_CLOTH_FLAG_NO_REDUCED)
        return true;
    return v.reducedCount >= v.lockCount && v.reducedCount && v.reducedIndexCount % 3 == 0
           && Below(v.reducedIndices, v.reducedIndexCount, v.reducedCount)
           && Below(v.reducedEdges, 2ull * v.reducedEdgeCount, v.reducedCount)
           && Below(v.transitionSources, 3ull * v.transitionCount, v.reducedCount);
}

MathVec3 Point (const uint8_t * p) {
    return { MdlF32(p), MdlF32(p + 4), MdlF32(p + 8) };
}

} // namespace

void ModelBuildCloths (ModelInstance * inst) {
    const ModelGeometry * geom = inst->m_geom;
    // A device that normalizes normals itself spares the cloth the work.
    const int caps = geom->m_clothHdrs.count && GrDeviceGetDefaultId() != DDI_INVALID_ID
                         ? GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) : 0;
    for (unsigned i = 0; i < geom->m_clothHdrs.count; ++i) {
        const ClothView v = Locate(geom->m_clothHdrs.records[i]);
        if (!Valid(v)) {
            LogPrintf(LOG_ERROR, "Model %S: cloth %u refused", geom->Name(), i);
            continue;
        }
        const unsigned flags = ((v.flags & CLOTH_DOUBLE_SIDED) ? GR_CLOTH_DOUBLE_SIDED : 0)
                               | ((caps & CAPS_NORMALIZED) ? 0 : GR_CLOTH_NORMALIZE_NORMALS)
                               | ((v.flags & CLOTH_SOFT_LOCK) ? GR_CLOTH_SOFT_LOCK : 0);
        HGrCloth cloth = GrClothCreate(v.sets, v.vertexCount, v.vertices, v.indexCount, v.indices, v.lockCount,
                                       v.vertexWordCount ? v.vertexWords : nullptr, v.groupCount,
                                       v.groupCount ? v.groupCounts : nullptr, v.matrixCount,
                                       v.matrixCount ? v.matrices : nullptr, flags);
        GrClothSetConstraints(cloth, 0, v.edgeCount, (const uint16_t (*)[2]) v.edges, v.rest);
        if (!(v.flags & MODEL_CLOTH_FLAG_NO_REDUCED)) {
            GrClothSetCoarseLod(cloth, v.reducedCount, v.reducedIndexCount, v.reducedIndices,
                                (const float (*)[3]) v.transitionWeights, (const uint16_t (*)[3]) v.transitionSources);
            GrClothSetConstraints(cloth, 1, v.reducedEdgeCount, (const uint16_t (*)[2]) v.reducedEdges,
                                  v.reducedRest);
        }
        for (unsigned k = 0; k < v.colliderCount; ++k) {
            const uint8_t * c = v.colliders + MODEL_CLOTH_COLLIDER_BYTES * k;
            GrClothAddCollider(cloth, MdlU32(c + 4), MdlU32(c), Point(c + 8), Point(c + 20), MdlF32(c + 32));
        }
        if (v.softCount)
            GrClothSetSoftLockWeights(cloth, v.softCount, v.softWeights);
        inst->m_iCloths.Add(cloth);
        inst->m_clothRecords.Add(i);
    }
}

unsigned ModelClothMaterial (const ModelGeometry * geom, unsigned record) {
    return MdlU32(geom->m_clothHdrs.records[record] + 8);
}
