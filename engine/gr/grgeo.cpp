// Geosets. The data record is shared between a geoset and any copy in
// flight and is never changed once made: changes build a new record, swap
// it in and release the old one, so the back end, which may still hold the
// old pointers from slots 16 and 17, is told through the id and asks again.

#include "engine/gr/grgeo.h"
#include "engine/gr/grvertlocal.h"
#include "base/rtl/prop.h"

#include <algorithm>

namespace {

template <class T>
void CopyArray (TArray<T> * dest, const T * source, unsigned count) {
    dest->SetCount(count);
    if (count)
        MemCopy(dest->Ptr(), source, (size_t) count * sizeof(T));
}

// Takes over the caller's heap block, or copies it.
template <class T>
void FillArray (TArray<T> * dest, const T * source, unsigned count, bool adopt) {
    if (adopt)
        dest->Attach(const_cast<T *>(source), count);
    else
        CopyArray(dest, source, count);
}

GrGeosetData * CopyData (const GrGeosetData & source) {
    auto * data = new GrGeosetData;
    CopyArray(&data->indices, source.indices.Ptr(), source.indices.Count());
    data->groupCount      = source.groupCount;
    data->drawVertexCount = source.drawVertexCount;
    CopyArray(&data->vertices, source.vertices.Ptr(), source.vertices.Count());
    CopyArray(&data->groupVertexCounts, source.groupVertexCounts.Ptr(), source.groupVertexCounts.Count());
    CopyArray(&data->groupTransformCount, source.groupTransformCount.Ptr(), source.groupTransformCount.Count());
    CopyArray(&data->matrixIndices, source.matrixIndices.Ptr(), source.matrixIndices.Count());
    data->fvf         = source.fvf;
    data->vertexCount = source.vertexCount;
    data->vertexSize  = source.vertexSize;
    data->matrixRange = source.matrixRange;
    return data;
}

GrGeosetData * MakeData (unsigned vertexCount, uint32_t vertexFvf, const void * vertices, unsigned indexCount,
                         const uint16_t * indices, unsigned groupCount, const uint32_t * groupTransformCounts,
                         unsigned matrixCount, const uint32_t * matrixIndices, unsigned flags) {
    ASSERT((groupCount <= 1) || (vertexFvf & GR_FVF_GROUP));
    ASSERT(vertexFvf & GR_FVF_POSITION);
    auto * geo            = new GrGeosetData;
    geo->fvf              = vertexFvf;
    geo->vertexCount      = vertexCount;
    geo->drawVertexCount  = vertexCount;
    geo->vertexSize       = GrFvfGetVertexSize(vertexFvf);
    FillArray(&geo->vertices, (const uint8_t *) vertices, vertexCount * geo->vertexSize,
              flags & GR_GEOSET_ADOPT_VERTICES);
    FillArray(&geo->indices, indices, indexCount, flags & GR_GEOSET_ADOPT_INDICES);

    groupCount      = std::max(groupCount, 1u);
    geo->groupCount = groupCount;
    if (vertexCount && (vertexFvf & GR_FVF_GROUP)) {
        geo->groupVertexCounts.SetCount(groupCount);
        geo->groupVertexCounts.ZeroRange(0, groupCount);
        const int       offset = FvfMakeLayout(vertexFvf).offset[FVF_FIELD_GROUP];
        const uint8_t * vertex = geo->vertices.Ptr();
        for (unsigned i = 0; i < vertexCount; ++i, vertex += geo->vertexSize) {
            uint32_t group = FvfReadU32(vertex + offset);
            ASSERT(group < groupCount);
            ++geo->groupVertexCounts[group];
        }
    } else {
        ASSERT(groupCount == 1);
        geo->groupVertexCounts.Add(vertexCount);
    }

    geo->groupTransformCount.SetCount(groupCount);
    for (unsigned group = 0; group < groupCount; ++group) {
        geo->groupTransformCount[group] = groupTransformCounts ? groupTransformCounts[group] : 1;
        ASSERT(geo->groupTransformCount[group]);
    }

    unsigned entries = std::max(groupCount, matrixCount);
    geo->matrixIndices.SetCount(entries);
    geo->matrixIndices.ZeroRange(0, entries);
    if (matrixIndices)
        MemCopy(geo->matrixIndices.Ptr(), matrixIndices, (size_t) matrixCount * sizeof(uint32_t));
    geo->matrixRange = 0;
    for (uint32_t entry : geo->matrixIndices)
        geo->matrixRange = std::max(geo->matrixRange, entry + 1);
    return geo;
}

HGrGeoset MakeHandle (CGrGeoset * geoset) {
    return (HGrGeoset) HandleCreate(geoset, "HGrGeoset", GR_GEOMETRY_KEY, nullptr, nullptr);
}

void WriteTexCoords (const CGrGeoset * geoset, void * destVertices, uint32_t destFvf, unsigned destVertexSize,
                     const float uv[2], unsigned texCoord) {
    const GrGeosetData & data = *geoset->m_data;
    if (data.fvf & (GR_FVF_TEXCOORD0 << texCoord))
        return;
    unsigned texCount = GR_FVF_TEXCOORD_COUNT(destFvf);
    ASSERT(texCoord < texCount);
    uint8_t *       curr     = (uint8_t *) destVertices + FvfMakeLayout(destFvf).offset[FVF_FIELD_TEXCOORD0 + texCoord];
    const uint8_t * destTerm = (const uint8_t *) destVertices + (size_t) data.vertexCount * destVertexSize;
    for (unsigned i = 0; i < data.vertexCount; ++i, curr += destVertexSize) {
        ASSERT(curr < destTerm);
        MemCopy(curr, uv, 2 * sizeof(float));
    }
}

} // namespace

GrGeosetData::~GrGeosetData () {
    ASSERT(!m_refCount);
}

void GrGeosetData::Release () {
    int32_t prevCount = m_refCount.fetch_sub(1);
    ASSERT(prevCount);
    if (prevCount == 1)
        delete this;
}

CGrGeoset::CGrGeoset (GrGeosetData * data) : GrIdObject(DDI_ID_GEOSET), m_data(data) {
    m_data->AddRef();
}

CGrGeoset::~CGrGeoset () {
    m_data->Release();
}

CGrGeoset * GrGeosetFromHandle (HGrGeoset geoset) {
    auto * ptr = GrIdDerefHandleAs<CGrGeoset>(geoset, GR_GEOMETRY_KEY, DDI_ID_GEOSET);
    ASSERT(ptr);
    return ptr;
}

HGrGeoset GrGeosetCreateGrouped (unsigned vertexCount, uint32_t vertexFvf, const void * vertices, unsigned indexCount,
                                 const uint16_t * indices, unsigned groupCount, const uint32_t * groupTransformCounts,
                                 unsigned matrixCount, const uint32_t * matrixIndices, unsigned flags) {
    ASSERT(PropIsInteractive());
    return MakeHandle(new CGrGeoset(MakeData(vertexCount, vertexFvf, vertices, indexCount, indices, groupCount,
                                             groupTransformCounts, matrixCount, matrixIndices, flags)));
}

HGrGeoset GrGeosetCreate (unsigned vertexCount, uint32_t vertexFvf, const void * vertices, unsigned indexCount,
                          const uint16_t * indices, unsigned flags) {
    return GrGeosetCreateGrouped(vertexCount, vertexFvf, vertices, indexCount, indices, 1, nullptr, 0, nullptr, flags);
}

CGrGeoset * GrGeosetCreateObject (unsigned vertexCount, uint32_t vertexFvf, const void * vertices,
                                  unsigned indexCount, const uint16_t * indices, unsigned flags) {
    ASSERT(PropIsInteractive());
    auto * geoset = new CGrGeoset(
        MakeData(vertexCount, vertexFvf, vertices, indexCount, indices, 1, nullptr, 0, nullptr, flags));
    geoset->AddRef();
    return geoset;
}

HGrGeoset GrGeosetCreateDerived (HGrGeoset source, unsigned indexCount, const uint16_t * indices, unsigned flags) {
    ASSERT(PropIsInteractive());
    auto * sourcePtr = GrIdDerefHandleAs<CGrGeoset>(source, GR_GEOMETRY_KEY, DDI_ID_GEOSET);
    ASSERT(sourcePtr);
    GrGeosetData * data = CopyData(*sourcePtr->m_data);
    FillArray(&data->indices, indices, indexCount, flags & GR_GEOSET_ADOPT_INDICES);
    return MakeHandle(new CGrGeoset(data));
}

void GrGeosetReplaceIndices (HGrGeoset geoset, unsigned indexCount, const uint16_t * indices,
                             unsigned drawVertexCount, unsigned flags) {
    CGrGeoset *    ptr  = GrGeosetFromHandle(geoset);
    GrGeosetData * data = CopyData(*ptr->m_data);
    FillArray(&data->indices, indices, indexCount, flags & GR_GEOSET_ADOPT_INDICES);
    data->drawVertexCount = drawVertexCount;
    // A group whose run starts exactly at the draw count still counts.
    unsigned visited = 0;
    unsigned before  = 0;
    for (uint32_t count : data->groupVertexCounts) {
        if (before > drawVertexCount)
            break;
        ++visited;
        before += count;
    }
    data->groupCount = visited;
    data->AddRef();
    ptr->m_data->Release();
    ptr->m_data = data;
    GrIdDestroy(DDI_ID_GEOSET, ptr->GetId());
}

unsigned IGrGeosetGetGroupCount (const CGrGeoset * geoset) {
    return geoset->m_data->groupCount;
}

unsigned IGrGeosetGetIndexCount (const CGrGeoset * geoset) {
    return geoset->m_data->indices.Count();
}

unsigned IGrGeosetGetVertexCount (const CGrGeoset * geoset) {
    return geoset->m_data->drawVertexCount;
}

unsigned IGrGeosetGetMatrixRange (const CGrGeoset * geoset) {
    return geoset->m_data->matrixRange;
}

void IGrGeosetGetGroups (const CGrGeoset * geoset, const uint32_t ** groupTransformCounts,
                         const uint32_t ** matrixIndices) {
    *groupTransformCounts = geoset->m_data->groupTransformCount.Ptr();
    *matrixIndices        = geoset->m_data->matrixIndices.Ptr();
}

void GrGeosetGetGroupBounds (const CGrGeoset * geoset, GrBound bounds[]) {
    const GrGeosetData & data  = *geoset->m_data;
    unsigned             first = 0;
    for (unsigned group = 0; group < data.groupCount; ++group) {
        unsigned count = data.groupVertexCounts[group];
        GrBoundFromPoints(&bounds[group], count, data.vertices.Ptr() + (size_t) first * data.vertexSize,
                          data.vertexSize);
        first += count;
    }
}

void GrGeosetAppendCombined (const CGrGeoset * geoset, void * destVertices, uint32_t destFvf, uint16_t * destIndices,
                             unsigned * vertexOffset, unsigned * indexOffset, const GrMatrix * world,
                             const GrMatrix & texture) {
    const GrGeosetData & data = *geoset->m_data;
    ConvertFvf(destVertices, *vertexOffset, destFvf, data.vertices.Ptr(), data.fvf, data.vertexCount, world,
               world != nullptr);
    if (GR_FVF_TEXCOORD_COUNT(destFvf))
        GrFvfTransformTexCoords(destVertices, *vertexOffset, destFvf, 0, data.vertexCount, texture);
    uint16_t * dest = destIndices + *indexOffset;
    for (unsigned i = 0; i < data.indices.Count(); ++i)
        dest[i] = (uint16_t) (data.indices[i] + *vertexOffset);
    *vertexOffset += data.vertexCount;
    *indexOffset += data.indices.Count();
}

void GrGeosetFillTexCoords (const CGrGeoset * geoset, void * destVertices, uint32_t destFvf, unsigned destVertexSize,
                            const float uv[2], unsigned texCoord) {
    WriteTexCoords(geoset, destVertices, destFvf, destVertexSize, uv, texCoord);
}

void GrGeosetZeroTexCoords (const CGrGeoset * geoset, void * destVertices, uint32_t destFvf, unsigned destVertexSize,
                            unsigned texCoord) {
    const float zero[2] = {};
    WriteTexCoords(geoset, destVertices, destFvf, destVertexSize, zero, texCoord);
}

void DdiGeosetGetIndices (unsigned geosetId, unsigned * indexCount, const uint16_t ** indices,
                          unsigned * drawVertexCount) {
    const GrGeosetData & data = *GrIdDerefAs<CGrGeoset>(DDI_ID_GEOSET, geosetId)->m_data;
    *indexCount      = data.indices.Count();
    *indices         = data.indices.Ptr();
    *drawVertexCount = data.drawVertexCount;
}

void DdiGeosetGetVertices (unsigned geosetId, unsigned * vertexCount, const void ** vertices, unsigned * fvf) {
    const GrGeosetData & data = *GrIdDerefAs<CGrGeoset>(DDI_ID_GEOSET, geosetId)->m_data;
    *vertexCount = data.vertexCount;
    *vertices    = data.vertices.Ptr();
    *fvf         = data.fvf;
}
