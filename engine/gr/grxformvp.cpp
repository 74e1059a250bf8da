// The view-projection cache. An object is built once per change of the
// projection or the view, however many models are drawn with it; models hold
// it alive across later changes. Dropping the last reference does not free
// it: its id goes (the devices that mirrored it drop their copies) and it
// waits at the tail of the spare list, so the oldest spare is reused first.
// Only the destruction of the last device frees objects.

#include "engine/gr/grxformlocal.h"
#include "engine/gr/grlocal.h"

#include <cmath>

namespace {

struct ViewProjectionCache {
    GrViewProjection *       m_current = nullptr;
    TList<GrViewProjection>  m_spareList { &GrViewProjection::m_link };
};

ViewProjectionCache s_cache;

MathVec3 Sub (const MathVec3 & a, const MathVec3 & b) {
    return { a.x - b.x, a.y - b.y, a.z - b.z };
}

// Clip-space points through the stored inverse projection, then the inverse view.
MathVec3 ClipToWorld (const GrMatrix & view, const GrMatrix & inverseProjection, const MathVec3 & clip) {
    return GrMatrixInverseTransformPoint(view, GrMatrixTransformPoint(inverseProjection, clip));
}

void Build (GrViewProjection * object) {
    object->AcquireId(DDI_ID_TRANSFORM);
    const GrMatrix & view              = *GrTransformGetMatrix(GR_TRANSFORM_VIEW);
    const GrMatrix & projection        = *GrTransformGetMatrix(GR_TRANSFORM_PROJECTION);
    const GrMatrix & inverseProjection = GrTransformGetInverseProjection();
    object->m_view       = view;
    object->m_projection = projection;

    static constexpr MathVec3 CLIP_POINTS[GR_FRUSTUM_POINTS] = {
        { 0, 0, 0 }, { -1, -1, 1 }, { 1, -1, 1 }, { 1, 1, 1 }, { -1, 1, 1 },
    };
    MathVec3 * q = object->m_points;
    for (unsigned i = 0; i < GR_FRUSTUM_POINTS; ++i)
        q[i] = ClipToWorld(view, inverseProjection, CLIP_POINTS[i]);

    MathPlane * planes = object->m_planes;
    if (projection.flags & GR_MATRIX_ORTHOGRAPHIC) {
        // Parallel sides: each runs through two far corners and a near one.
        MathVec3 nearCorners[4];
        for (unsigned i = 0; i < 4; ++i) {
            const MathVec3 & c = CLIP_POINTS[i + 1];
            nearCorners[i]     = ClipToWorld(view, inverseProjection, { c.x, c.y, 0 });
        }
        planes[0] = GrPlaneFromPoints(q[1], q[4], nearCorners[3]);
        planes[1] = GrPlaneFromPoints(q[2], q[1], nearCorners[0]);
        planes[2] = GrPlaneFromPoints(q[3], q[2], nearCorners[1]);
        planes[3] = GrPlaneFromPoints(q[4], q[3], nearCorners[2]);
        planes[4] = GrPlaneFromPoints(q[3], q[4], q[1]);
    } else {
        planes[0] = GrPlaneFromPoints(q[1], q[4], q[0]);
        planes[1] = GrPlaneFromPoints(q[2], q[1], q[0]);
        planes[2] = GrPlaneFromPoints(q[3], q[2], q[0]);
        planes[3] = GrPlaneFromPoints(q[4], q[3], q[0]);
        planes[4] = GrPlaneFromPoints(q[1], q[2], q[3]);
    }

    const MathVec3 eye    = GrMatrixInverseTransformPoint(view, {});
    const MathVec3 center = { (q[1].x + q[2].x + q[3].x + q[4].x) / 4, (q[1].y + q[2].y + q[3].y + q[4].y) / 4,
                              (q[1].z + q[2].z + q[3].z + q[4].z) / 4 };
    const MathVec3 toFar  = Sub(center, eye);
    object->m_depth       = sqrtf(toFar.x * toFar.x + toFar.y * toFar.y + toFar.z * toFar.z);
}

MathPlane Negated (const MathPlane & plane) {
    return { -plane.x, -plane.y, -plane.z, -plane.d };
}

} // namespace

GrViewProjection::GrViewProjection () = default;

GrViewProjection::~GrViewProjection () {
    m_link.Unlink();
    m_cullPlanes.Destroy();
}

GrViewProjection * GrTransformGetViewProjection () {
    ASSERT(IGrDeviceGetCount());
    GrViewProjection *& m_current = s_cache.m_current;
    if (m_current)
        return m_current;
    // The spare list's reference becomes the cache's.
    m_current = s_cache.m_spareList.Head();
    if (m_current) {
        s_cache.m_spareList.Unlink(m_current);
    } else {
        m_current = new GrViewProjection;
        m_current->AddRef();
    }
    ASSERT(m_current->GetRefCount() == 1);
    Build(m_current);
    return m_current;
}

void GrTransformReleaseViewProjection (GrViewProjection * object) {
    if (object->GetRefCount() > 1) {
        object->Release();
        return;
    }
    ASSERT(object->GetRefCount() == 1);
    object->ReleaseId();
    object->m_cullPlanes.SetCount(0);
    s_cache.m_spareList.LinkTail(object);
}

void GrTransformDropViewProjection () {
    if (GrViewProjection * current = s_cache.m_current) {
        s_cache.m_current = nullptr;
        GrTransformReleaseViewProjection(current);
    }
}

void GrTransformGetFrustum (const GrViewProjection * object, const MathPlane ** planes, const MathVec3 ** points) {
    *planes = object->m_planes;
    *points = object->m_points;
}

void GrTransformGetCullInfo (const GrViewProjection * object, unsigned * id, const MathPlane ** planes, float * depth,
                             unsigned * cullPlaneCount, const MathPlane ** cullPlanes) {
    *id             = object->GetId();
    *planes         = object->m_planes;
    *depth          = object->m_depth;
    *cullPlaneCount = object->m_cullPlanes.Count();
    *cullPlanes     = object->m_cullPlanes.Ptr();
}

// Each quad gives its own plane and four planes through the eye and its
// edges, all negative inside the shadow it casts away from the eye.
void GrTransformSetCullData (unsigned count, const MathVec3 quads[][4]) {
    GrViewProjection * object = GrTransformGetViewProjection();
    const MathVec3 &   eye    = object->m_points[0];
    object->m_cullPlanes.SetCount(GR_OCCLUDER_PLANES * count);
    MathPlane * planes = object->m_cullPlanes.Ptr();
    for (unsigned q = 0; q < count; ++q, planes += GR_OCCLUDER_PLANES) {
        const MathVec3 * corner = quads[q];
        planes[0] = GrPlaneFromPoints(corner[0], corner[1], corner[2]);
        for (unsigned i = 0; i < 4; ++i)
            planes[1 + i] = GrPlaneFromPoints(eye, corner[i], corner[(i + 1) % 4]);
        if (GrPlaneDistance(planes[0], eye) < 0) {
            for (unsigned i = 0; i < GR_OCCLUDER_PLANES; ++i)
                planes[i] = Negated(planes[i]);
        }
    }
}

void GrTransformFreeCache () {
    GrTransformDropViewProjection();
    TList<GrViewProjection> & m_spareList = s_cache.m_spareList;
    while (GrViewProjection * curr = m_spareList.Head()) {
        ASSERT(curr->GetId() == DDI_INVALID_ID);
        ASSERT(curr->GetType() == DDI_IDS);
        ASSERT(curr->GetRefCount() == 1);
        curr->Release();
        ASSERT(curr != m_spareList.Head());
    }
}

void DdiTransformGetFrustum (unsigned transformId, float view[16], float projection[16], float eye[3]) {
    const auto * object = GrIdDerefAs<GrViewProjection>(DDI_ID_TRANSFORM, transformId);
    const GrMatrix & v = object->m_view;
    for (unsigned c = 0; c < 4; ++c) {
        for (unsigned r = 0; r < 3; ++r)
            view[r + 4 * c] = v.m[r][c];
        view[3 + 4 * c] = c == 3 ? 1.0f : 0.0f;
    }
    GrTransformProjectionTo4x4(object->m_projection, !(object->m_projection.flags & GR_MATRIX_ORTHOGRAPHIC),
                               (float(*)[4]) projection);
    const MathVec3 position = GrMatrixInverseTransformPoint(v, {});
    eye[0] = position.x;
    eye[1] = position.y;
    eye[2] = position.z;
}
