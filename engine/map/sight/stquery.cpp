// Segment and swept-sphere queries: a descent of the kd-tree to every node
// whose region the segment crosses, each placement tested once per query
// (its stamp), the segment carried into the placement's model space once
// and tested against the model's solids there. The tables are read in
// place; the import has checked every offset and index in them.

#include "engine/map/sight/stlocal.h"

#include "engine/map/services/msread.h"

#include <algorithm>

namespace {

constexpr float    SIGHT_EPSILON    = 1e-8f;
constexpr uint32_t SIGHT_QUERY_KIND = SIGHT_BLOCK_A | SIGHT_BLOCK_B;

struct StQuery {
    Sight *  sight;
    MathVec3 start;  // every placement is tested against the whole segment:
    MathVec3 end;    // the descent's cuts only choose the nodes
    unsigned flags;
    float    radius;
    float    fraction;
};

MathVec3 Lerp (const MathVec3 & a, const MathVec3 & b, float t) {
    return { a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z) };
}

MathVec3 Transform (const float rows[3][4], const MathVec3 & p) {
    MathVec3 out;
    float *  dest[3] = { &out.x, &out.y, &out.z };
    for (unsigned r = 0; r < 3; ++r)
        *dest[r] = rows[r][0] * p.x + rows[r][1] * p.y + rows[r][2] * p.z + rows[r][3];
    return out;
}

float PlaneSide (const uint8_t * plane, const MathVec3 & p, float radius) {
    return MapReadF32(plane) * p.x + MapReadF32(plane + 4) * p.y + MapReadF32(plane + 8) * p.z
         + MapReadF32(plane + 12) - radius;
}

// The fraction where a enters the solid on its way to b; false when it does
// not, or when a starts inside: a sight line from inside a wall sees out.
bool SegmentHit (const uint8_t * planes, uint32_t count, const MathVec3 & a, const MathVec3 & b, float * hit) {
    float enter = -1.0f, exit = 1.0f;
    bool  startOut = false, endOut = false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t * plane = planes + SIGHT_PLANE_BYTES * i;
        const float     t     = PlaneSide(plane, a, 0);
        const float     u     = PlaneSide(plane, b, 0);
        if (t > 0 && u > 0)
            return false;
        startOut |= t > 0;
        if (!(t < 0 && u < 0)) {
            if (t > u)
                enter = std::max(enter, (t - SIGHT_EPSILON) / (t - u));
            else
                exit = std::min(exit, (t + SIGHT_EPSILON) / (t - u));
        }
        endOut |= u > 0;
    }
    if (!startOut || (enter >= exit && endOut) || enter <= -1.0f)
        return false;
    *hit = std::max(enter, 0.0f);
    return true;
}

// The sphere of the radius swept from a to b, against the solid grown by
// the radius; a sphere that starts inside is blocked at once.
bool SweptHit (const uint8_t * planes, uint32_t count, const MathVec3 & a, const MathVec3 & b, float radius,
               float * hit) {
    float enter = -1.0f, exit = 1.0f;
    bool  startOut = false, endOut = false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t * plane = planes + SIGHT_PLANE_BYTES * i;
        const float     t     = PlaneSide(plane, a, radius);
        const float     u     = PlaneSide(plane, b, radius);
        if (t > 0 && u > 0)
            return false;
        startOut |= t > 0;
        const float along = PlaneSide(plane, b, 0) - PlaneSide(plane, a, 0);
        if (along < 0 && !(t < 0 && u < 0)) {
            if (t > u)
                enter = std::max(enter, (t - SIGHT_EPSILON) / (t - u));
            else
                exit = std::min(exit, (t + SIGHT_EPSILON) / (t - u));
        }
        endOut |= u > 0;
    }
    if (!startOut) {
        *hit = 0;
        return true;
    }
    if ((enter >= exit && endOut) || enter <= -1.0f)
        return false;
    *hit = std::max(enter, 0.0f);
    return true;
}

void TestPlacement (StQuery * query, uint32_t k) {
    Sight *           sight = query->sight;
    const SightData * data  = sight->data;
    ASSERT(k < data->placements.Count());
    if (sight->stamps[k] == sight->counter)
        return;
    sight->stamps[k]                = sight->counter;
    const StPlacement & placement   = data->placements[k];
    const MathVec3      a           = Transform(placement.rows, query->start);
    const MathVec3      b           = Transform(placement.rows, query->end);
    const uint8_t *     models      = data->models.Ptr();
    const uint32_t      solidCount  = MapReadU32(models + placement.model);
    const uint32_t      state       = sight->states[k];
    for (uint32_t s = 0; s < solidCount; ++s) {
        const uint8_t * solid = models + MapReadU32(models + placement.model + 4 + 4 * s);
        const uint32_t  flags = MapReadU32(solid);
        if (!(flags & query->flags & SIGHT_QUERY_KIND) || ((flags & SIGHT_SOLID_STATE1) && state != 1)
            || ((flags & SIGHT_SOLID_STATE2) && state != 2))
            continue;
        const uint32_t  planeCount = MapReadU32(solid + 4);
        const uint8_t * planes     = solid + SIGHT_SOLID_BYTES;
        float           hit        = 1.0f;
        const bool      blocked    = query->radius > 0 ? SweptHit(planes, planeCount, a, b, query->radius, &hit)
                                                       : SegmentHit(planes, planeCount, a, b, &hit);
        if (blocked)
            query->fraction = std::min(query->fraction, hit);
    }
}

float Axis (const MathVec3 & p, unsigned axis) {
    return axis ? p.y : p.x;
}

struct NodeView {
    uint32_t child[2];
    float    split;
};

NodeView TestNode (StQuery * query, uint32_t offset) {
    const uint8_t * node  = query->sight->data->nodes.Ptr() + offset;
    const uint32_t  count = MapReadU32(node + 12);
    for (uint32_t i = 0; i < count; ++i)
        TestPlacement(query, MapReadU32(node + SIGHT_NODE_BYTES + 4 * i));
    return { { MapReadU32(node), MapReadU32(node + 4) }, MapReadF32(node + 8) };
}

// Visits every node whose region the segment crosses (a sphere's reaches
// across a split within its radius), each cut part in the child on its side.
// A sphere's descent goes on plain once it has split the segment.
void Descent (StQuery * query, uint32_t offset, const MathVec3 & a, const MathVec3 & b, unsigned axis, float r) {
    for (;;) {
        const NodeView node = TestNode(query, offset);
        if (!node.child[0])
            return;
        const float t = Axis(a, axis) - node.split;
        const float v = Axis(b, axis) - node.split;
        axis ^= 1;
        if (r < t && r < v) {
            offset = node.child[1];
        } else if (-r >= t && -r >= v) {
            offset = node.child[0];
        } else if ((t > 0) == (v > 0)) {
            // A sphere's ends on one side, within its radius of the split:
            // no cut lies inside the segment.
            Descent(query, node.child[0], a, b, axis, 0);
            Descent(query, node.child[1], a, b, axis, 0);
            return;
        } else {
            const MathVec3 c = Lerp(a, b, t / (t - v));
            Descent(query, node.child[0], t < v ? a : c, t < v ? c : b, axis, 0);
            Descent(query, node.child[1], t < v ? c : a, t < v ? b : c, axis, 0);
            return;
        }
    }
}

} // namespace

int SightQuery (Sight * sight, const MathVec3 & start, const MathVec3 & end, unsigned flags, float * fraction,
                float radius) {
    ASSERT(sight);
    ASSERT(fraction);
    if (!sight->data->nodes.Count())
        return 0;
    // A counter back at 0 would match every untested stamp.
    if (!++sight->counter) {
        sight->stamps.ZeroRange(0, sight->stamps.Count());
        sight->counter = 1;
    }
    StQuery query = { sight, start, end, flags ? flags : SIGHT_BLOCK_B, radius, 1.0f };
    Descent(&query, 0, start, end, 0, std::max(radius, 0.0f));
    *fraction = query.fraction;
    return query.fraction < 1.0f ? 1 : 0;
}
