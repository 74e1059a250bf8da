// The base view's ray tests for picking and its action points.

#include "client/present/avview.h"

#include <algorithm>
#include <cmath>

#include "base/rtl/error.h"
#include "client/present/av.h"
#include "client/present/avseq.h"

namespace {

constexpr float AV_MODEL_PICK_TOLERANCE = 0.01f;

} // namespace

bool AvRayCylinder (const MathCircle & cylinder, float bottom, float height, const MathVec3 & origin,
                    const MathVec3 & direction, float * distance) {
    float t0, t1;
    if (!MathIntersectRayCircle({ origin.x, origin.y }, { direction.x, direction.y }, cylinder, &t0, &t1))
        return false;
    if (t0 > *distance && t1 > *distance)
        return false;
    const float z0 = origin.z + t0 * direction.z;
    const float z1 = origin.z + t1 * direction.z;
    const float top = bottom - height;
    if ((z0 <= top && z1 <= top) || (z0 >= bottom && z1 >= bottom))
        return false;
    *distance = std::min(t0, t1);
    return true;
}

namespace IAgentView {

bool CAgentData::HitTestRay (const MathVec3 & origin, const MathVec3 & direction, float * distance) {
    if (!m_alpha)
        return false;
    return AvRayCylinder({ m_position.x, m_position.y, Radius() }, m_position.z, Height(), origin, direction,
                         distance);
}

// The pointer ray against the view's cylinder widened by slope per unit of
// distance along the ray.
bool CAgentData::ConeTest (const MathVec3 & o, const MathVec3 & d, float maxLength, float slope) const {
    const float denom = d.x * d.x + d.y * d.y;
    ASSERT(denom);
    const MathVec3 & p = m_position;
    const float      t = -(d.x * (o.x - p.x) + d.y * (o.y - p.y)) / denom;
    if (t > maxLength)
        return false;
    const float w = t * slope;
    if (Radius() + w < fabsf(d.x * (o.y - p.y) - d.y * (o.x - p.x)) / denom)
        return false;
    const float z = o.z + t * d.z;
    return (p.z - Height()) - w <= z && z <= p.z + w;
}

bool CAgentData::ModelHitTest (HGrModel model, const MathVec3 & origin, const MathVec3 & direction,
                               float * distance) const {
    if (!m_alpha || !(m_flags & AV_FLAG_DRAWN))
        return false;
    return GrModelIntersectRay(model, origin, direction, AV_MODEL_PICK_TOLERANCE, distance, 0);
}

// Without a drawn attach point of the key: the body's centre.
void CAgentData::GetActionPoint (uint32_t key, MathVec3 * point) {
    if ((m_flags & AV_FLAG_DRAWN) && m_model && AvGetActionPoint(m_model, key, point))
        return;
    *point = { m_position.x, m_position.y, m_position.z - Height() * 0.5f };
}

} // namespace IAgentView
