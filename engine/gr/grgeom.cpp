// The base of dynamic geometry and the callbacks through which the back end
// asks it for its format, counts and vertices at every draw.

#include "engine/gr/grgeo.h"

#include <algorithm>

namespace {

// Boxes beyond this on any axis are runaway geometry: no bound at all.
constexpr float MAX_COORDINATE = 1e6f;

GrGeometry * GeometryById (unsigned geometryId) {
    return GrIdDerefAs<GrGeometry>(DDI_ID_GEOMETRY, geometryId);
}

} // namespace

GrGeometry::GrGeometry (unsigned matrixIndex) : GrIdObject(DDI_ID_GEOMETRY) {
    GrBoundClear(&m_bound);
    m_groupCount = 1;
    m_groupTransformCount.Add(1);
    m_matrixIndices.Add(matrixIndex);
    m_matrixRange = matrixIndex + 1;
}

GrGeometry::GrGeometry (unsigned groupCount, const uint32_t * groupTransformCounts, unsigned matrixCount,
                        const uint32_t * matrixIndices)
: GrIdObject(DDI_ID_GEOMETRY) {
    GrBoundClear(&m_bound);
    m_groupCount = std::max(groupCount, 1u);
    m_groupTransformCount.SetCount(m_groupCount);
    for (unsigned group = 0; group < m_groupCount; ++group) {
        m_groupTransformCount[group] = groupTransformCounts ? groupTransformCounts[group] : 1;
        ASSERT(m_groupTransformCount[group]);
    }
    unsigned entries = std::max(m_groupCount, matrixCount);
    m_matrixIndices.SetCount(entries);
    m_matrixIndices.ZeroRange(0, entries);
    if (matrixIndices)
        MemCopy(m_matrixIndices.Ptr(), matrixIndices, (size_t) matrixCount * sizeof(uint32_t));
    for (uint32_t entry : m_matrixIndices)
        m_matrixRange = std::max(m_matrixRange, entry + 1);
}

GrGeometry::~GrGeometry () = default;

void GrGeometrySetBounds (GrGeometry * geometry, const MathVec3 & min, const MathVec3 & max) {
    if (min.x < -MAX_COORDINATE || min.y < -MAX_COORDINATE || min.z < -MAX_COORDINATE || max.x > MAX_COORDINATE ||
        max.y > MAX_COORDINATE || max.z > MAX_COORDINATE)
        GrBoundClear(&geometry->m_bound);
    else
        GrBoundFromBox(&geometry->m_bound, min, max);
}

void GrGeometryClearBounds (GrGeometry * geometry) {
    GrBoundClear(&geometry->m_bound);
}

void GrGeometryGetGroups (const GrGeometry * geometry, const uint32_t ** groupTransformCounts,
                          const uint32_t ** matrixIndices) {
    *groupTransformCounts = geometry->m_groupTransformCount.Ptr();
    *matrixIndices        = geometry->m_matrixIndices.Ptr();
}

void GrGeometryCopyBounds (const GrGeometry * geometry, GrBound bounds[]) {
    for (unsigned group = 0; group < geometry->m_groupCount; ++group)
        bounds[group] = geometry->m_bound;
}

unsigned DdiGeometryGetFvf (unsigned geometryId) {
    return GeometryById(geometryId)->GetFvf();
}

unsigned DdiGeometryGetIndexCount (unsigned geometryId) {
    return GeometryById(geometryId)->GetIndexCount();
}

unsigned DdiGeometryGetVertexCount (unsigned geometryId) {
    return GeometryById(geometryId)->GetVertexCount();
}

void DdiGeometryOutputVertices (unsigned vertexCount, void * vertices, unsigned fvf, unsigned indexCount,
                                uint16_t * indices, unsigned geometryId, unsigned transformId,
                                const float * groupMatrices, bool * transformed, unsigned drawFlags) {
    GrGeometry *             geometry = GeometryById(geometryId);
    const GrViewProjection * view     = GrIdDerefAs<GrViewProjection>(DDI_ID_TRANSFORM, transformId);
    geometry->OutputVertices(vertexCount, vertices, fvf, indexCount, indices, (const GrMatrix *) groupMatrices, view,
                             transformed, drawFlags);
}
