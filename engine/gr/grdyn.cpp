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

void * CGrDynaset::LockVertices (unsigned vertexCount) {
    ASSERT(!m_verticesLocked);
    m_verticesLocked = 1;
    m_vertexCount    = vertexCount;
    m_vertices.SetCount(vertexCount * m_vertexSize);
    return m_vertices.Ptr();
}

void CGrDynaset::UnlockVertices (const MathVec3 & min, const MathVec3 & max) {
    ASSERT(m_verticesLocked);
    m_verticesLocked = 0;
    GrGeometrySetBounds(this, min, max);
}

uint16_t * CGrDynaset::LockIndices (unsigned indexCount) {
    ASSERT(!m_indicesLocked);
    m_indicesLocked = 1;
    m_index.SetCount(indexCount);
    return m_index.Ptr();
}

void CGrDynaset::UnlockIndices () {
    ASSERT(m_indicesLocked);
    m_indicesLocked = 0;
}

void CGrDynaset::SetIndices (unsigned indexCount, const uint16_t * indices) {
    if (!indexCount) {
        m_index.Destroy();
        return;
    }
    m_index.SetCount(indexCount);
    MemCopy(m_index.Ptr(), indices, (size_t) indexCount * sizeof(uint16_t));
}

void * GrDynasetLockVertices (HGrDynaset dynaset, unsigned vertexCount) {
    return DynasetFromHandle(dynaset)->LockVertices(vertexCount);
}

void GrDynasetUnlockVertices (HGrDynaset dynaset, const MathVec3 & min, const MathVec3 & max) {
    DynasetFromHandle(dynaset)->UnlockVertices(min, max);
}

uint16_t * GrDynasetLockIndices (HGrDynaset dynaset, unsigned indexCount) {
    return DynasetFromHandle(dynaset)->LockIndices(indexCount);
}

void GrDynasetUnlockIndices (HGrDynaset dynaset) {
    DynasetFromHandle(dynaset)->UnlockIndices();
}

void GrDynasetSetIndices (HGrDynaset dynaset, unsigned indexCount, const uint16_t * indices) {
    DynasetFromHandle(dynaset)->SetIndices(indexCount, indices);
}
