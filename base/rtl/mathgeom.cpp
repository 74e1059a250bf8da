// 2D and 3D geometry helpers.

#include "base/rtl/math.h"

#include <cmath>

namespace {

inline float Dot (const MathVec2 & a, const MathVec2 & b) { return a.x * b.x + a.y * b.y; }
inline float Dot (const MathVec3 & a, const MathVec3 & b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Cross (const MathVec2 & a, const MathVec2 & b) { return a.x * b.y - a.y * b.x; }
inline MathVec2 Sub (const MathVec2 & a, const MathVec2 & b) { return { a.x - b.x, a.y - b.y }; }
inline MathVec3 Sub (const MathVec3 & a, const MathVec3 & b) { return { a.x - b.x, a.y - b.y, a.z - b.z }; }

inline bool InUnitRange (float t) {
    return t >= 0.0f && t <= 1.0f;
}

} // namespace

void MathNormalize2To (MathVec2 * dest, const MathVec2 & vec) {
    float lengthSq = Dot(vec, vec);
    if (lengthSq == 0.0f) {
        *dest = vec;
        return;
    }
    float scale = 1.0f / std::sqrt(lengthSq);
    *dest = { vec.x * scale, vec.y * scale };
}

void MathNormalize3To (MathVec3 * dest, const MathVec3 & vec) {
    float lengthSq = Dot(vec, vec);
    if (lengthSq == 0.0f) {
        *dest = vec;
        return;
    }
    float scale = 1.0f / std::sqrt(lengthSq);
    *dest = { vec.x * scale, vec.y * scale, vec.z * scale };
}

void MathNormalize2 (MathVec2 * vec) {
    MathNormalize2To(vec, *vec);
}

void MathNormalize3 (MathVec3 * vec) {
    MathNormalize3To(vec, *vec);
}

MathPlane MathPlaneFromPoints (const MathVec3 & a, const MathVec3 & b, const MathVec3 & c) {
    MathVec3 ab = Sub(b, a);
    MathVec3 ac = Sub(c, a);
    MathVec3 normal = {
        ab.y * ac.z - ab.z * ac.y,
        ab.z * ac.x - ab.x * ac.z,
        ab.x * ac.y - ab.y * ac.x,
    };
    MathNormalize3(&normal);
    return { normal.x, normal.y, normal.z, -Dot(normal, a) };
}

MathVec3 MathClosestPointOnSegment3 (const MathVec3 & point, const MathVec3 & a, const MathVec3 & b) {
    MathVec3 ab = Sub(b, a);
    float projection = Dot(Sub(point, a), ab);
    if (projection <= 0.0f)
        return a;
    float lengthSq = Dot(ab, ab);
    if (projection >= lengthSq)
        return b;
    float t = projection / lengthSq;
    return { a.x + ab.x * t, a.y + ab.y * t, a.z + ab.z * t };
}

float MathDistSqPointSegment2T (const MathVec2 & point, const MathVec2 & a, const MathVec2 & b, float * t) {
    MathVec2 ab = Sub(b, a);
    MathVec2 ap = Sub(point, a);
    float lengthSq = Dot(ab, ab);
    float position = lengthSq > 0.0f ? Dot(ap, ab) / lengthSq : 0.0f;
    if (position < 0.0f)
        position = 0.0f;
    else if (position > 1.0f)
        position = 1.0f;
    *t = position;
    MathVec2 offset = { ap.x - ab.x * position, ap.y - ab.y * position };
    return Dot(offset, offset);
}

float MathDistSqPointSegment2 (const MathVec2 & point, const MathVec2 & a, const MathVec2 & b) {
    float t;
    return MathDistSqPointSegment2T(point, a, b, &t);
}

bool MathIntersectRayCircle (const MathVec2 & origin, const MathVec2 & direction, const MathCircle & circle, float * t0, float * t1) {
    float a = Dot(direction, direction);
    if (a == 0.0f)
        return false;
    MathVec2 offset = { origin.x - circle.x, origin.y - circle.y };
    float b = 2.0f * Dot(offset, direction);
    float c = Dot(offset, offset) - circle.radius * circle.radius;
    float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0.0f)
        return false;
    float root = std::sqrt(discriminant);
    *t0 = (-b - root) / (2.0f * a);
    *t1 = (-b + root) / (2.0f * a);
    return true;
}

bool MathIntersectSegmentCircle (const MathVec2 & origin, const MathVec2 & direction, const MathCircle & circle, float * t0, float * t1) {
    if (!MathIntersectRayCircle(origin, direction, circle, t0, t1))
        return false;
    bool inside = *t0 < 0.0f && *t1 > 1.0f;
    return InUnitRange(*t0) || InUnitRange(*t1) || inside;
}

bool MathIntersectLines2 (const MathVec2 & pointA, const MathVec2 & dirA, const MathVec2 & pointB, const MathVec2 & dirB, float * tA, float * tB) {
    float cross = Cross(dirA, dirB);
    if (cross == 0.0f)
        return false;
    MathVec2 between = Sub(pointB, pointA);
    *tA = Cross(between, dirB) / cross;
    *tB = Cross(between, dirA) / cross;
    return true;
}

bool MathSegmentsIntersect2 (const MathVec2 & pointA, const MathVec2 & dirA, const MathVec2 & pointB, const MathVec2 & dirB) {
    float tA, tB;
    return MathIntersectLines2(pointA, dirA, pointB, dirB, &tA, &tB) && InUnitRange(tA) && InUnitRange(tB);
}

float MathMinFloat (const float * a, const float * b) {
    return *b < *a ? *b : *a;
}

void MathVec3Lerp (MathVec3 * out, const MathVec3 & a, const MathVec3 & b, float t) {
    *out = { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t };
}

void MathVec3RotateAxis (MathVec3 * out, const MathVec3 & vec, const MathVec3 & axis, float angle) {
    // v cos + a (a . v)(1 - cos) + (v x a) sin: v x a, not a x v, so a positive
    // angle turns clockwise seen from the axis tip. out may alias vec.
    const float    c     = std::cos(angle);
    const float    s     = std::sin(angle);
    const float    along = Dot(axis, vec) * (1.0f - c);
    const MathVec3 cross = { vec.y * axis.z - vec.z * axis.y, vec.z * axis.x - vec.x * axis.z,
                             vec.x * axis.y - vec.y * axis.x };
    *out = { vec.x * c + cross.x * s + axis.x * along, vec.y * c + cross.y * s + axis.y * along,
             vec.z * c + cross.z * s + axis.z * along };
}
