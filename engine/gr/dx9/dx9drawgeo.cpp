// The vertex and index buffers of a drawn item: a dynamic geometry writes
// its own for this frame; a geoset's are kept between frames and rebuilt
// when the allocator reclaimed them, when they must be skinned here, or when
// the item wants its triangles sorted by depth.

#include "engine/gr/dx9/dx9buf.h"
#include "engine/gr/dx9/dx9draw.h"

#include <cstring>

#include "engine/gr/gr.h"
#include "engine/gr/grint.h"

using IDx9::DxBufferAlloc;
using IDx9::DxBufferAllocator;
using IDx9::DxContext;

namespace {

TArray<uint16_t> s_dx9drawgeoIndices(256);
TArray<float>    s_dx9drawgeoDistances(256);

void Dx9drawgeoGrow (DxContext * context, unsigned geosetId) {
    unsigned count = context->geosetVertexAllocs.Count();
    if (geosetId >= count) {
        context->geosetVertexAllocs.SetCount(geosetId + 1);
        context->geosetVertexAllocs.ZeroRange(count, geosetId + 1 - count);
    }
    count = context->geosetIndexAllocs.Count();
    if (geosetId >= count) {
        context->geosetIndexAllocs.SetCount(geosetId + 1);
        context->geosetIndexAllocs.ZeroRange(count, geosetId + 1 - count);
    }
}

// The vertex components the item asks for beyond what the geoset stores.
unsigned Dx9drawgeoTargetFvf (unsigned source, uint32_t itemFlags) {
    unsigned target = source;
    if ((itemFlags & 0x80000) && !(source & GR_FVF_DIFFUSE))
        target |= GR_FVF_NORMAL;
    if (itemFlags & 0x100000)
        target |= GR_FVF_NORMAL;
    constexpr unsigned frame = GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT;
    if ((itemFlags & 0x200000) && (!(source & GR_FVF_TANGENT_FRAME) || (source & frame) == frame))
        target = (target & ~frame) | GR_FVF_TANGENT_FRAME;
    return target;
}

} // namespace

uint32_t Dx9BufferFillDynamic (DxContext * context, const DdiCmdBatchDraw * item, Dx9DrawRecord * record) {
    DxBufferAllocator *  allocator = Dx9BufferGetAllocator(context);
    const DdiCallbacks & core      = Dx9Callbacks();
    unsigned grfvf       = core.DdiGeometryGetFvf(item->geometryId);
    unsigned vertexCount = core.DdiGeometryGetVertexCount(item->geometryId);
    uint32_t fvf         = Dx9FvfFromGrFvf(grfvf);
    ASSERT(fvf);
    record->vertexCount  = vertexCount;
    DxBufferAlloc * vb   = Dx9BufferAllocate(allocator, context, true, Dx9FvfVertexSize(grfvf), vertexCount, true);
    if (!vb)
        return fvf;
    vb->fvf              = fvf;
    void * vertices      = Dx9BufferLock(allocator, context, vb);
    const GrMatrix * world = nullptr;
    core.DdiModelGetSubmodelTransform(item->modelId, item->submodel, &world);
    unsigned        indexCount = core.DdiGeometryGetIndexCount(item->geometryId);
    DxBufferAlloc * ib         = nullptr;
    void *          indices    = nullptr;
    if (indexCount) {
        ib = Dx9BufferAllocate(allocator, context, false, 2, indexCount, true);
        if (ib)
            indices = Dx9BufferLock(allocator, context, ib);
    }
    bool transformed = false;
    if (vertices && (!indexCount || indices)) {
        core.DdiGeometryOutputVertices(vertexCount, vertices, grfvf, indexCount, (uint16_t *) indices,
                                       item->geometryId, item->transformId, (const float *) world, &transformed,
                                       item->drawFlags);
        record->vertexAlloc          = vb;
        record->indexAlloc           = ib;
        record->verticesInWorldSpace = transformed;
    }
    if (indices)
        Dx9BufferUnlock(ib);
    if (vertices)
        Dx9BufferUnlock(vb);
    return fvf;
}

uint32_t Dx9BufferPrepareGeoset (DxContext * context, const DdiCmdBatchDraw * item, uint32_t shaderFlags,
                                 Dx9DrawRecord * record) {
    (void) shaderFlags;
    DxBufferAllocator *  allocator = Dx9BufferGetAllocator(context);
    const DdiCallbacks & core      = Dx9Callbacks();
    unsigned             geosetId  = item->geometryId;
    Dx9drawgeoGrow(context, geosetId);
    IDx9::DxGeosetVertexAlloc & vEntry = context->geosetVertexAllocs[geosetId];
    IDx9::DxGeosetIndexAlloc &  iEntry = context->geosetIndexAllocs[geosetId];
    bool sorted = (item->drawFlags & 0xE0000) != 0;

    DxBufferAlloc * vb = (DxBufferAlloc *) vEntry.alloc;
    uint32_t        fvf = vEntry.fvf;
    bool            dynamic = vEntry.dynamic != 0;
    if (vb && !vb->buffer) {
        Dx9BufferRelease(allocator, vb);
        vEntry = {};
        vb     = nullptr;
    }
    DxBufferAlloc * ib          = (DxBufferAlloc *) iEntry.alloc;
    unsigned        vertexCount = iEntry.vertexCount;
    if (ib && (!ib->buffer || sorted)) {
        Dx9BufferRelease(allocator, ib);
        iEntry = {};
        ib     = nullptr;
    }
    bool stored = false;
    if (!vb || !ib) {
        unsigned         indexCount = 0;
        const uint16_t * indices    = nullptr;
        core.DdiGeosetGetIndices(geosetId, &indexCount, &indices, &vertexCount);
        if (!vb) {
            unsigned     sourceCount = 0, source = 0;
            const void * vertices    = nullptr;
            core.DdiGeosetGetVertices(geosetId, &sourceCount, &vertices, &source);
            unsigned target = Dx9drawgeoTargetFvf(source, item->drawFlags);
            const GrMatrix * world = nullptr;
            dynamic = false;
            if (target & GR_FVF_GROUP) {
                uint32_t lastGroup = 0;
                if (sourceCount)
                    memcpy(&lastGroup, (const uint8_t *) vertices + (size_t) (sourceCount - 1) * Dx9FvfVertexSize(source) + 12, 4);
                if ((context->deviceInfo.compatFlags & COMPAT_SOFTWARE_SKINNING) ||
                    (lastGroup & 0xFF) >= context->maxGroupMatrices) {
                    target &= ~GR_FVF_GROUP;
                    dynamic = true;
                    core.DdiModelGetSubmodelTransform(item->modelId, item->submodel, &world);
                }
            }
            fvf = Dx9FvfFromGrFvf(target);
            unsigned count = dynamic ? vertexCount : sourceCount;
            vb = Dx9BufferAllocate(allocator, context, true, Dx9FvfVertexSize(target), count, dynamic);
            if (vb) {
                vb->fvf = fvf;
                if (void * bits = Dx9BufferLock(allocator, context, vb)) {
                    core.GrFvfConvertVertices(bits, target, vertices, source, count, (const float *) world);
                    Dx9BufferUnlock(vb);
                }
                if (!dynamic) {
                    vEntry = { vb, fvf, 0 };
                    stored = true;
                }
            }
        }
        if (!ib && indexCount) {
            const uint16_t * data = indices;
            if (sorted) {
                unsigned     sourceCount = 0, source = 0;
                const void * vertices    = nullptr;
                const float * planes     = nullptr;
                core.DdiGeosetGetVertices(geosetId, &sourceCount, &vertices, &source);
                core.DdiTransformGetPlanes(item->transformId, item->modelId, item->submodel, &planes);
                s_dx9drawgeoDistances.SetCount(vertexCount);
                core.GrFvfPlaneDistances(s_dx9drawgeoDistances.Ptr(), vertices, source, vertexCount, planes);
                s_dx9drawgeoIndices.SetCount(indexCount);
                memcpy(s_dx9drawgeoIndices.Ptr(), indices, 2 * (size_t) indexCount);
                Dx9SortTriangles(s_dx9drawgeoIndices.Ptr(), indexCount, s_dx9drawgeoDistances.Ptr(), vertexCount,
                                 item->drawFlags);
                data = s_dx9drawgeoIndices.Ptr();
            }
            ib = Dx9BufferAllocate(allocator, context, false, 2, indexCount, sorted);
            if (ib) {
                if (void * bits = Dx9BufferLock(allocator, context, ib)) {
                    memcpy(bits, data, 2 * (size_t) indexCount);
                    Dx9BufferUnlock(ib);
                }
                if (!sorted) {
                    iEntry = { ib, vertexCount };
                    stored = true;
                }
            }
        }
        if (stored && core.DdiIdMarkDevice)
            core.DdiIdMarkDevice(context->deviceIndex, DDI_ID_GEOSET, geosetId);
    }
    if (vb) {
        if (const auto add = core.GrPerfAddCounter)
            add(dynamic ? GR_COUNTER_VERTICES_SOFTWARE_TRANSFORM : GR_COUNTER_VERTICES_HARDWARE_TRANSFORM,
                vb->used / vb->stride);
    }
    record->vertexAlloc          = vb;
    record->indexAlloc           = ib;
    record->vertexCount          = vertexCount;
    record->verticesInWorldSpace = dynamic;
    return fvf;
}
