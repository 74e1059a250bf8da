// Dynasets: vertices and an optional index list that the owner rewrites
// whenever it likes. Both arrays keep their allocation when they shrink, so
// a steady owner stops allocating after its first frames.

#include "engine/gr/grgeolocal.h"
#include "base/rtl/prop.h"

namespace {

CGrDynaset * DynasetFromHandle (HGrDynaset dynaset) {
    auto * ptr = GrIdDerefHandleAs<CGrDynaset>(dynaset, GR_GEOMETRY_KEY, DDI_ID_GEOMETRY);
    ASSERT(ptr);
    return ptr;
}

} // namespace

CGrDynaset::CGrDynaset (uint32_t vertexFvf, unsigned matrixIndex)
: GrGeometry(matrixIndex), m_vertexFvf(vertexFvf), m_vertexSize(GrFvfGetVertexSize(vertexFvf)) {
}

void CGrDynaset::OutputVertices (unsigned vertexCount, void * vertices, uint32_t vertexFvf, unsigned indexCount,
                                 uint16_t * indices, const GrMatrix *, const GrViewProjection *, bool * transformed,
                                 unsigned) {
    ASSERT(vertexFvf == m_vertexFvf);
    ASSERT(indexCount == m_index.Count());
    ASSERT(vertexCount == m_vertexCount);
    MemCopy(vertices, m_vertices.Ptr(), (size_t) vertexCount * m_vertexSize);
    *transformed = false;
    if (indexCount)
        MemCopy(indices, m_index.Ptr(), (size_t) indexCount * sizeof(uint16_t));
}

HGrDynaset GrDynasetCreate (uint32_t vertexFvf, unsigned matrixIndex) {
    ASSERT(PropIsInteractive());
    return (HGrDynaset) HandleCreate(new CGrDynaset(vertexFvf, matrixIndex), "HGrDynaset", GR_GEOMETRY_KEY, nullptr,
                                     nullptr);
}

void * GrDynasetLockVertices (HGrDynaset dynaset, unsigned vertexCount) {
    CGrDynaset * ptr = DynasetFromHandle(dynaset);
    ASSERT(!ptr->m_verticesLocked);
    ptr->m_verticesLocked = 1;
    ptr->m_vertexCount    = vertexCount;
    ptr->m_vertices.SetCount(vertexCount * ptr->m_vertexSize);
    return ptr->m_vertices.Ptr();
}

void GrDynasetUnlockVertices (HGrDynaset dynaset, const MathVec3 & min, const MathVec3 & max) {
    CGrDynaset * ptr = DynasetFromHandle(dynaset);
    ASSERT(ptr->m_verticesLocked);
    ptr->m_verticesLocked = 0;
    GrGeometrySetBounds(ptr, min, max);
}

uint16_t * GrDynasetLockIndices (HGrDynaset dynaset, unsigned indexCount) {
    CGrDynaset * ptr = DynasetFromHandle(dynaset);
    ASSERT(!ptr->m_indicesLocked);
    ptr->m_indicesLocked = 1;
    ptr->m_index.SetCount(indexCount);
    return ptr->m_index.Ptr();
}

void GrDynasetUnlockIndices (HGrDynaset dynaset) {
    CGrDynaset * ptr = DynasetFromHandle(dynaset);
    ASSERT(ptr->m_indicesLocked);
    ptr->m_indicesLocked = 0;
}

void GrDynasetSetIndices (HGrDynaset dynaset, unsigned indexCount, const uint16_t * indices) {
    CGrDynaset * ptr = DynasetFromHandle(dynaset);
    if (!indexCount) {
        ptr->m_index.Destroy();
        return;
    }
    ptr->m_index.SetCount(indexCount);
    MemCopy(ptr->m_index.Ptr(), indices, (size_t) indexCount * sizeof(uint16_t));
}
