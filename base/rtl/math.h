#pragma once
// Float rounding, bit scans, table approximations and 2D/3D geometry.
// Floats are 32-bit.

#include <bit>
#include <cstdint>

#include "base/rtl/error.h"

// Nearest (ties to even), ceiling and floor, for -0x1FFFFF to 0x1FFFFF.
int      MathRoundInt (float val);
int      MathCeilInt (float val);
int      MathFloorInt (float val);
float    MathRoundF (float val);
float    MathCeilF (float val);
float    MathFloorF (float val);
// For -0.5 to 0x3FFFFF (MathFloorUnsigned: 0 to 0x3FFFFF).
unsigned MathRoundUnsigned (float val);
unsigned MathCeilUnsigned (float val);
unsigned MathFloorUnsigned (float val);

// Index of the highest or lowest set bit of a non-zero value.
unsigned MathHighBitPos (uint32_t value);
unsigned MathLowBitPos (uint32_t value);
// The low count bits set, count 0 to 32.
inline uint32_t MathBitMaskCreate (unsigned count) {
    ASSERT(count <= 8 * sizeof(unsigned));
    return count < 32 ? ((uint32_t) 1 << count) - 1 : 0xFFFFFFFFu;
}

inline unsigned MathBitCount (uint32_t value) {
    return (unsigned) std::popcount(value);
}

inline bool MathIsPow2 (uint32_t value) {
    return value && !(value & (value - 1));
}

// Fast approximations from small tables, in place; not exact.
void MathReciprocal (float * val);
void MathInvSqrt (float * val);
void MathSqrt (float * val);

struct MathVec2 {
    float x;
    float y;
};

struct MathVec3 {
    float x;
    float y;
    float z;
};

// A plane {normal, d} holds the points p with normal . p + d = 0.
struct MathPlane {
    float x;
    float y;
    float z;
    float d;
};

struct MathCircle {
    float x;
    float y;
    float radius;
};

// {x0, y0, x1, y1}; in frame coordinates y grows upward: {left, bottom, right, top}.
struct MathRect {
    float x0;
    float y0;
    float x1;
    float y1;
};

inline bool MathRectIsValid (const MathRect & rect) {
    return rect.x0 <= rect.x1 && rect.y0 <= rect.y1;
}

inline MathRect MathRectFromPosSize (const MathVec2 & pos, const MathVec2 & size) {
    return { pos.x, pos.y, pos.x + size.x, pos.y + size.y };
}

// A rect as a four-float vector: each edge moved by the other's.
inline MathRect MathVec4Add (const MathRect & a, const MathRect & b) {
    return { a.x0 + b.x0, a.y0 + b.y0, a.x1 + b.x1, a.y1 + b.y1 };
}

// The overlap of two rects; empty (not valid) when they do not meet.
inline void MathRectIntersect (MathRect * out, const MathRect & a, const MathRect & b) {
    *out = { a.x0 > b.x0 ? a.x0 : b.x0, a.y0 > b.y0 ? a.y0 : b.y0, a.x1 < b.x1 ? a.x1 : b.x1,
             a.y1 < b.y1 ? a.y1 : b.y1 };
}

// A vector whose components are all +0 stays zero.
void MathNormalize2 (MathVec2 * vec);
void MathNormalize3 (MathVec3 * vec);
void MathNormalize2To (MathVec2 * dest, const MathVec2 & vec);
void MathNormalize3To (MathVec3 * dest, const MathVec3 & vec);

// The plane through a, b and c, its normal along (b - a) x (c - a).
MathPlane MathPlaneFromPoints (const MathVec3 & a, const MathVec3 & b, const MathVec3 & c);
MathVec3  MathClosestPointOnSegment3 (const MathVec3 & point, const MathVec3 & a, const MathVec3 & b);
float     MathDistSqPointSegment2 (const MathVec2 & point, const MathVec2 & a, const MathVec2 & b);
// Also gives the position t in [0, 1] of the closest point along a to b.
float     MathDistSqPointSegment2T (const MathVec2 & point, const MathVec2 & a, const MathVec2 & b, float * t);

// Both roots t0 <= t1 of origin + t * direction against the circle; false
// when the line misses or the direction is zero.
bool MathIntersectRayCircle (const MathVec2 & origin, const MathVec2 & direction, const MathCircle & circle, float * t0, float * t1);
// As above, true only when a root lies in [0, 1] or the segment lies inside
// the circle.
bool MathIntersectSegmentCircle (const MathVec2 & origin, const MathVec2 & direction, const MathCircle & circle, float * t0, float * t1);
// Positions along each line, in units of its direction, of the crossing
// point; false when the directions are parallel.
bool MathIntersectLines2 (const MathVec2 & pointA, const MathVec2 & dirA, const MathVec2 & pointB, const MathVec2 & dirB, float * tA, float * tB);
// Whether the segments point + [0, 1] * direction meet, ends included;
// parallel segments do not.
bool MathSegmentsIntersect2 (const MathVec2 & pointA, const MathVec2 & dirA, const MathVec2 & pointB, const MathVec2 & dirB);

// The smaller of *a and *b.
float MathMinFloat (const float * a, const float * b);
// a + (b - a) * t.
void  MathVec3Lerp (MathVec3 * out, const MathVec3 & a, const MathVec3 & b, float t);
// vec rotated by angle radians about the unit axis, clockwise seen from the
// axis tip for a positive angle.
void  MathVec3RotateAxis (MathVec3 * out, const MathVec3 & vec, const MathVec3 & axis, float angle);
