// GrBound constructions and tests.

#include "engine/gr/grmatrix.h"

#include <cmath>
#include <limits>

namespace {

// Depth keys squeeze [0, 1] into [1/1024, 1].
constexpr float DEPTH_KEY_MIN   = 0.0009765625f;
constexpr float DEPTH_KEY_SCALE = 0.9990234375f;

float Root (float value) {
    MathSqrt(&value);
    return value;
}

float LengthSq (const MathVec3 & v) {
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

float Dot (const MathVec3 & a, const MathVec3 & b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

MathVec3 Sub (const MathVec3 & a, const MathVec3 & b) {
    return { a.x - b.x, a.y - b.y, a.z - b.z };
}

// The part of d perpendicular to the unit axis, and d's length along it
// (negative lengths count as 0 with d itself as the perpendicular part).
MathVec3 Perpendicular (const MathVec3 & d, const MathVec3 & axis, float * along) {
    float t = Dot(d, axis);
    if (t <= 0) {
        *along = 0;
        return d;
    }
    *along = t;
    return { d.x - t * axis.x, d.y - t * axis.y, d.z - t * axis.z };
}

} // namespace

void GrBound::CheckRadius () const {
    ASSERT((m_sphereRadius + TOLERANCE >= m_boxExtent.x) || (m_sphereRadius + TOLERANCE >= m_boxExtent.y) ||
           (m_sphereRadius + TOLERANCE >= m_boxExtent.z));
}

void GrBoundClear (GrBound * bound) {
    *bound = {};
}

void GrBoundFromBox (GrBound * bound, const MathVec3 & min, const MathVec3 & max) {
    bound->m_center       = { (min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f };
    bound->m_boxExtent    = { (max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f, (max.z - min.z) * 0.5f };
    bound->m_sphereRadius = Root(LengthSq(bound->m_boxExtent));
    bound->CheckRadius();
}

void GrBoundFromPoints (GrBound * bound, unsigned count, const void * first, unsigned stride) {
    if (!count) {
        GrBoundClear(bound);
        return;
    }
    auto     point = [&](unsigned i) { return *(const MathVec3 *) ((const uint8_t *) first + (size_t) i * stride); };
    MathVec3 min   = point(0);
    MathVec3 max   = min;
    for (unsigned i = 1; i < count; ++i) {
        MathVec3 p = point(i);
        min = { fminf(min.x, p.x), fminf(min.y, p.y), fminf(min.z, p.z) };
        max = { fmaxf(max.x, p.x), fmaxf(max.y, p.y), fmaxf(max.z, p.z) };
    }
    bound->m_center    = { (min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f };
    bound->m_boxExtent = Sub(max, bound->m_center);
    float radiusSq     = 0;
    for (unsigned i = 0; i < count; ++i)
        radiusSq = fmaxf(radiusSq, LengthSq(Sub(point(i), bound->m_center)));
    bound->m_sphereRadius = Root(radiusSq);
    bound->CheckRadius();
}

void GrBoundFromSpheres (GrBound * bound, unsigned count, const GrSphere spheres[]) {
    ASSERT(count);
    const GrSphere & s0  = spheres[0];
    MathVec3         min = { s0.center.x - s0.radius, s0.center.y - s0.radius, s0.center.z - s0.radius };
    MathVec3         max = { s0.center.x + s0.radius, s0.center.y + s0.radius, s0.center.z + s0.radius };
    for (unsigned i = 1; i < count; ++i) {
        const GrSphere & s = spheres[i];
        min = { fminf(min.x, s.center.x - s.radius), fminf(min.y, s.center.y - s.radius),
                fminf(min.z, s.center.z - s.radius) };
        max = { fmaxf(max.x, s.center.x + s.radius), fmaxf(max.y, s.center.y + s.radius),
                fmaxf(max.z, s.center.z + s.radius) };
    }
    GrBoundFromBox(bound, min, max);
}

float GrBoundPlaneDistance (const GrBound & bound, const MathPlane & plane) {
    return GrPlaneDistance(plane, bound.m_center);
}

bool GrBoundOverlapsBox (const GrBound & bound, const MathVec3 & min, const MathVec3 & max) {
    const MathVec3 & c = bound.m_center;
    const MathVec3 & e = bound.m_boxExtent;
    return fmaxf(c.x - e.x, min.x) < fminf(c.x + e.x, max.x) && fmaxf(c.y - e.y, min.y) < fminf(c.y + e.y, max.y) &&
           fmaxf(c.z - e.z, min.z) < fminf(c.z + e.z, max.z);
}

bool GrBoundInCone (const GrSphere & sphere, const MathVec3 & apex, const MathVec3 & axis, float spread) {
    float    along;
    MathVec3 perpendicular = Perpendicular(Sub(sphere.center, apex), axis, &along);
    return along * spread + sphere.radius >= Root(LengthSq(perpendicular));
}

float GrBoundRayDistance (const GrSphere & sphere, const MathVec3 & origin, const MathVec3 & direction) {
    float    along;
    MathVec3 perpendicular = Perpendicular(Sub(sphere.center, origin), direction, &along);
    float    radiusSq      = sphere.radius * sphere.radius;
    float    offsetSq      = LengthSq(perpendicular);
    if (radiusSq < offsetSq)
        return std::numeric_limits<float>::infinity();
    return fmaxf(0, along - Root(radiusSq - offsetSq));
}

bool GrBound::TestView (const MathPlane viewPlanes[5], float viewDepth, unsigned occluderPlaneCount,
                        const MathPlane occluderPlanes[], float * depthKey) const {
    *depthKey        = 0;
    float minBoxDist = fminf(m_boxExtent.x, fminf(m_boxExtent.y, m_boxExtent.z));
    ASSERT(minBoxDist <= m_sphereRadius);
    const float radius = m_sphereRadius;
    unsigned    boxChecks = 0;

    float depth = GrPlaneDistance(viewPlanes[4], m_center);
    if (depth > radius || depth < -viewDepth - radius)
        return false;
    if (depth > minBoxDist)
        boxChecks |= 1u << 4;

    // Inside one side plane by the whole radius, the sphere can only leave
    // through the opposite one.
    for (unsigned first = 0; first < 2; ++first) {
        float distance = GrPlaneDistance(viewPlanes[first], m_center);
        if (distance > radius)
            return false;
        unsigned plane = first;
        if (distance < -radius) {
            plane    = first + 2;
            distance = GrPlaneDistance(viewPlanes[plane], m_center);
            if (distance > radius)
                return false;
        }
        if (distance > minBoxDist)
            boxChecks |= 1u << plane;
    }

    for (unsigned plane = 0; plane < GR_VIEW_PLANES; ++plane) {
        if (!(boxChecks >> plane & 1))
            continue;
        const MathPlane & p      = viewPlanes[plane];
        const MathVec3    corner = {
            p.x > 0 ? m_center.x - m_boxExtent.x : m_center.x + m_boxExtent.x,
            p.y > 0 ? m_center.y - m_boxExtent.y : m_center.y + m_boxExtent.y,
            p.z > 0 ? m_center.z - m_boxExtent.z : m_center.z + m_boxExtent.z,
        };
        if (GrPlaneDistance(p, corner) > 0)
            return false;
    }

    for (unsigned first = 0; first + GR_OCCLUDER_PLANES <= occluderPlaneCount; first += GR_OCCLUDER_PLANES) {
        bool shadowed = true;
        for (unsigned i = 0; i < GR_OCCLUDER_PLANES && shadowed; ++i)
            shadowed = GrPlaneDistance(occluderPlanes[first + i], m_center) <= -radius;
        if (shadowed)
            return false;
    }

    float key = (depth + viewDepth - radius) * DEPTH_KEY_SCALE / viewDepth + DEPTH_KEY_MIN;
    *depthKey = std::isnan(key) ? DEPTH_KEY_MIN : key;
    return true;
}

bool GrBoundTestView (const GrBound & bound, const MathPlane viewPlanes[5], float viewDepth,
                      unsigned occluderPlaneCount, const MathPlane occluderPlanes[], float * depthKey) {
    return bound.TestView(viewPlanes, viewDepth, occluderPlaneCount, occluderPlanes, depthKey);
}
