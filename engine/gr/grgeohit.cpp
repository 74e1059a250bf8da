// Geoset hit queries. Every test runs in the ray's own frame (the start at the
// origin, the direction along +z), where a distance is a z value and most
// triangles are rejected by one bitwise and of their corners' region codes.

#include <cmath>
#include <cstring>

#include "engine/gr/grgeo.h"

namespace {

constexpr float GRGEOHIT_TOLERANCE = 0.1f;

enum : unsigned {
    GRGEOHIT_RAY,
    GRGEOHIT_CYLINDER,
    GRGEOHIT_CONE,
};

// Shared by every query; grown to the largest geoset met.
TArray<MathVec3> s_hitPositions;
TArray<uint8_t>  s_hitCodes;

MathVec3 HitVertexPosition (const GrGeosetData * data, unsigned vertex) {
    MathVec3 position;
    memcpy(&position, data->vertices.Ptr() + (size_t)vertex * data->vertexSize, sizeof(position));
    return position;
}

// The vertices drawn, in the ray frame; world is the matrix of every group,
// or null for one matrix per group.
void HitToRaySpace (const GrGeosetData * data, const MathVec3 & start, const MathVec3 & direction,
                    const GrMatrix * world, const GrMatrix groupMatrices[]) {
    MathVec3 up = std::fabs(direction.y) > std::fabs(direction.x) ? MathVec3{ 1, 0, 0 } : MathVec3{ 0, 1, 0 };
    GrMatrix ray;
    GrMatrixFromBasis(&ray, start, direction, up);
    unsigned count = data->drawVertexCount;
    s_hitPositions.SetCount(count);
    s_hitCodes.SetCount(count);
    unsigned vertex = 0;
    for (unsigned group = 0; group < data->groupCount && vertex < count; ++group) {
        GrMatrix toRay;
        GrMatrixMultiply(&toRay, ray, world ? *world : groupMatrices[group]);
        unsigned run = data->groupVertexCounts[group];
        if (run > count - vertex)
            run = count - vertex;
        for (unsigned end = vertex + run; vertex < end; ++vertex)
            s_hitPositions[vertex] = GrMatrixTransformPoint(toRay, HitVertexPosition(data, vertex));
    }
    // Vertices beyond the groups' runs lie behind the start and hit nothing.
    for (; vertex < count; ++vertex)
        s_hitPositions[vertex] = { 0, 0, -1 };
}

// The region codes of the vertices; their bitwise and.
uint8_t HitOutcodes (unsigned kind, float r, float farDist) {
    uint8_t all = 0x3f;
    for (unsigned i = 0; i < s_hitPositions.Count(); ++i) {
        const MathVec3 & p    = s_hitPositions[i];
        uint8_t          code = 0;
        if (kind == GRGEOHIT_CONE && p.z <= 0) {
            code = 0x10 | (p.x < 0 ? 0x1 : 0x2) | (p.y < 0 ? 0x4 : 0x8);
        }
        else {
            float e = kind == GRGEOHIT_RAY ? 0 : kind == GRGEOHIT_CYLINDER ? r : r * p.z;
            if (kind == GRGEOHIT_RAY) {
                code = (p.x < 0 ? 0x1 : 0x2) | (p.y < 0 ? 0x4 : 0x8);
            }
            else {
                code = (p.x < -e ? 0x1 : p.x > e ? 0x2 : 0) | (p.y < -e ? 0x4 : p.y > e ? 0x8 : 0);
            }
            if (p.z < 0)
                code |= 0x10;
            else if (p.z > farDist)
                code |= 0x20;
        }
        s_hitCodes[i] = code;
        all &= code;
    }
    return all;
}

// Whether the point lies on the non-positive side of the three edges.
bool HitInside (const MathVec3 & a, const MathVec3 & b, const MathVec3 & c, float x, float y) {
    const MathVec3 * corners[4] = { &a, &b, &c, &a };
    for (unsigned i = 0; i < 3; ++i) {
        const MathVec3 & p = *corners[i];
        const MathVec3 & q = *corners[i + 1];
        if ((q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x) > 0)
            return false;
    }
    return true;
}

MathVec3 HitNormal (const MathVec3 & a, const MathVec3 & b, const MathVec3 & c) {
    MathVec3 ab = { b.x - a.x, b.y - a.y, b.z - a.z };
    MathVec3 ac = { c.x - a.x, c.y - a.y, c.z - a.z };
    return { ab.y * ac.z - ab.z * ac.y, ab.z * ac.x - ab.x * ac.z, ab.x * ac.y - ab.y * ac.x };
}

void HitRay (const MathVec3 & a, const MathVec3 & b, const MathVec3 & c, float * dist) {
    if (!HitInside(a, b, c, 0, 0))
        return;
    MathVec3 n         = HitNormal(a, b, c);
    float    invLength = n.x * n.x + n.y * n.y + n.z * n.z;
    MathInvSqrt(&invLength);
    n = { n.x * invLength, n.y * invLength, n.z * invLength };
    ASSERT(!std::isnan(n.z));
    float low  = std::fmin(a.z, std::fmin(b.z, c.z));
    float high = std::fmax(a.z, std::fmax(b.z, c.z));
    float z    = low;
    if (n.z != 0) {
        z = (n.x * a.x + n.y * a.y + n.z * a.z) / n.z;
        ASSERT(!std::isnan(z));
        z = std::fmin(std::fmax(z, low), high);
    }
    *dist = std::fmin(*dist, z);
}

// The z of the lowest point of the edge p -> q inside the volume, or +inf.
float HitEdge (unsigned kind, float r, const MathVec3 & p, const MathVec3 & q) {
    MathVec3 d  = { q.x - p.x, q.y - p.y, q.z - p.z };
    float    r2 = r * r;
    float    qa = d.x * d.x + d.y * d.y;
    float    qb = 2 * (p.x * d.x + p.y * d.y);
    float    qc = p.x * p.x + p.y * p.y;
    if (kind == GRGEOHIT_CYLINDER) {
        qc -= r2;
        if (qa == 0)
            return qc <= 0 ? std::fmin(p.z, q.z) : INFINITY;
    }
    else {
        qa -= r2 * d.z * d.z;
        qb -= 2 * r2 * p.z * d.z;
        qc -= r2 * p.z * p.z;
    }
    float s0, s1;
    if (qa == 0) {
        if (qb == 0)
            return INFINITY;
        s0 = s1 = -qc / qb;
    }
    else {
        float disc = qb * qb - 4 * qa * qc;
        if (disc < 0)
            return INFINITY;
        float root = std::sqrt(disc);
        s0 = (-qb - root) / (2 * qa);
        s1 = (-qb + root) / (2 * qa);
        if (s0 > s1)
            std::swap(s0, s1);
    }
    bool in0   = s0 >= 0 && s0 <= 1;
    bool in1   = s1 >= 0 && s1 <= 1;
    bool rises = d.z > 0;
    bool falls = d.z < 0;
    float s;
    if (in0 && in1)
        s = rises ? s0 : s1;
    else if (in0)
        s = falls ? 1 : s0;
    else if (in1)
        s = falls ? s1 : 0;
    else
        return INFINITY;
    return p.z + s * d.z;
}

void HitVolume (unsigned kind, float r, const MathVec3 & a, const MathVec3 & b, const MathVec3 & c, float * dist) {
    ASSERT(r);
    float minDist = std::fmin(a.z, std::fmin(b.z, c.z));
    if (minDist >= *dist)
        return;
    const MathVec3 * corners[3] = { &a, &b, &c };
    bool             allInside  = true;
    for (const MathVec3 * p : corners) {
        float reach = kind == GRGEOHIT_CYLINDER ? r : r * p->z;
        if (p->x * p->x + p->y * p->y > reach * reach)
            allInside = false;
    }
    if (allInside) {
        *dist = minDist;
        return;
    }

    MathVec3 n = HitNormal(a, b, c);
    MathNormalize3(&n);
    float d = -(n.x * a.x + n.y * a.y + n.z * a.z);
    if (n.z != 0) {
        float s = std::sqrt(n.x * n.x + n.y * n.y);
        float px = 0, py = 0, t;
        if (s == 0) {
            t = -n.z * d;
        }
        else if (kind == GRGEOHIT_CYLINDER) {
            px = -r * n.x / s;
            py = -r * n.y / s;
            t  = -(n.x * px + n.y * py + d) / n.z;
        }
        else {
            float t0    = -d / n.z;
            float slope = s / n.z;
            float reach = t0 * r / (1 - slope * r);
            t  = t0 + slope * reach;
            px = -reach * n.x / s;
            py = -reach * n.y / s;
        }
        if (t >= *dist)
            return;
        if (HitInside(a, b, c, px, py)) {
            *dist = t;
            ASSERT(minDist <= *dist + GRGEOHIT_TOLERANCE);
            return;
        }
    }
    for (unsigned i = 0; i < 3; ++i)
        *dist = std::fmin(*dist, HitEdge(kind, r, *corners[i], *corners[(i + 1) % 3]));
    ASSERT(minDist <= *dist + GRGEOHIT_TOLERANCE);
}

void HitTriangle (unsigned kind, float r, const MathVec3 & a, const MathVec3 & b, const MathVec3 & c, float * dist) {
    if (kind == GRGEOHIT_RAY)
        HitRay(a, b, c, dist);
    else
        HitVolume(kind, r, a, b, c, dist);
}

// The query loop; with points, every triangle met is appended instead; with
// any, the first hit ends it.
int HitQuery (const CGrGeoset * geoset, unsigned kind, float r, const MathVec3 & start, const MathVec3 & direction,
              const GrMatrix * world, const GrMatrix groupMatrices[], float * dist, TArray<MathVec3> * points,
              bool any = false) {
    const GrGeosetData * data = geoset->m_data;
    HitToRaySpace(data, start, direction, world, groupMatrices);
    if (HitOutcodes(kind, r, points ? INFINITY : *dist))
        return 0;
    float          before  = *dist;
    unsigned       count   = data->drawVertexCount;
    const uint16_t * index = data->indices.Ptr();
    for (unsigned i = 0; i + 3 <= data->indices.Count(); i += 3) {
        unsigned ia = index[i], ib = index[i + 1], ic = index[i + 2];
        if (ia >= count || ib >= count || ic >= count)
            continue;
        if (s_hitCodes[ia] & s_hitCodes[ib] & s_hitCodes[ic] & 0x3f)
            continue;
        const MathVec3 & a = s_hitPositions[ia];
        const MathVec3 & b = s_hitPositions[ib];
        const MathVec3 & c = s_hitPositions[ic];
        if ((a.y - b.y) * (c.x - b.x) - (c.y - b.y) * (a.x - b.x) > 0)
            continue;
        if (!points) {
            HitTriangle(kind, r, a, b, c, dist);
            if (any && *dist != before)
                break;
            continue;
        }
        float triangleDist = INFINITY;
        HitTriangle(kind, r, a, b, c, &triangleDist);
        if (triangleDist == INFINITY)
            continue;
        points->Add(HitVertexPosition(data, ia));
        points->Add(HitVertexPosition(data, ib));
        points->Add(HitVertexPosition(data, ic));
    }
    return *dist != before;
}

} // namespace

int GrGeosetIntersectSegment (HGrGeoset geoset, const MathVec3 & start, const MathVec3 & direction, float radius,
                              float * dist) {
    return HitQuery(GrGeosetFromHandle(geoset), radius > 0 ? GRGEOHIT_CONE : GRGEOHIT_RAY, radius, start, direction,
                    GrTransformGetMatrix(GR_TRANSFORM_WORLD), nullptr, dist, nullptr);
}

int GrGeosetIntersectSegmentAny (HGrGeoset geoset, const MathVec3 & start, const MathVec3 & direction, float radius,
                                 float * dist) {
    return HitQuery(GrGeosetFromHandle(geoset), radius > 0 ? GRGEOHIT_CONE : GRGEOHIT_RAY, radius, start, direction,
                    GrTransformGetMatrix(GR_TRANSFORM_WORLD), nullptr, dist, nullptr, true);
}

int GrGeosetIntersectCylinder (HGrGeoset geoset, const MathVec3 & start, const MathVec3 & direction, float radius,
                               float * dist) {
    return HitQuery(GrGeosetFromHandle(geoset), radius > 0 ? GRGEOHIT_CYLINDER : GRGEOHIT_RAY, radius, start,
                    direction, GrTransformGetMatrix(GR_TRANSFORM_WORLD), nullptr, dist, nullptr);
}

int GrGeosetIntersectGroups (HGrGeoset geoset, const GrMatrix groupMatrices[], const MathVec3 & start,
                             const MathVec3 & direction, float radius, float * dist) {
    return GrGeosetIntersectGroupsObject(GrGeosetFromHandle(geoset), groupMatrices, start, direction, radius, dist);
}

int GrGeosetIntersectGroupsObject (const CGrGeoset * geoset, const GrMatrix groupMatrices[], const MathVec3 & start,
                                   const MathVec3 & direction, float radius, float * dist) {
    ASSERT(groupMatrices);
    return HitQuery(geoset, radius > 0 ? GRGEOHIT_CONE : GRGEOHIT_RAY, radius, start, direction, nullptr,
                    groupMatrices, dist, nullptr);
}

void GrGeosetCollectTriangles (HGrGeoset geoset, const MathVec3 & start, const MathVec3 & direction, float radius,
                               TArray<MathVec3> * points) {
    ASSERT(points);
    float dist = INFINITY;
    HitQuery(GrGeosetFromHandle(geoset), radius > 0 ? GRGEOHIT_CYLINDER : GRGEOHIT_RAY, radius, start, direction,
             GrTransformGetMatrix(GR_TRANSFORM_WORLD), nullptr, &dist, points);
}
