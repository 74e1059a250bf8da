#pragma once
// Bounds and matrices of the graphics core: the GrBound of every piece of
// geometry and submodel (a centre with both a sphere radius and box
// half-extents, so that tests reject quickly with the sphere and refine with
// the box) and GrMatrix, the 3 x 4 affine matrix with classification flags
// that the transform stacks, models and cloth use.
//
// Square roots in the bounds, GrMatrixGetMaxScale, GrMatrixStrip and
// GrPlaneFromPoints are the table approximations of base/rtl/math.h; only
// GrMatrixFromBasis uses an exact root. Preconditions are assertions.

#include <cstdint>

#include "base/rtl/math.h"

// ---------------------------------------------------------------------------
// Matrices
// ---------------------------------------------------------------------------

enum : uint32_t {
    GR_MATRIX_ROTATION          = 0x1,   // a nonzero off-diagonal term
    GR_MATRIX_SCALED            = 0x2,   // a row's squared length is off 1 by more than 0.01
    GR_MATRIX_NON_UNIFORM_SCALE = 0x4,   // squared row lengths differ by more than 0.01
    GR_MATRIX_SHEAR             = 0x8,
    GR_MATRIX_ORTHOGRAPHIC      = 0x10,  // of a projection
};

// A point p maps to (m[r] . (p, 1)) for r = 0, 1, 2; column 3 is the
// translation. Flags 0: a pure translation.
struct GrMatrix {
    float    m[3][4];
    uint32_t flags;
};

#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(GrMatrix) == 52);
#endif

// a x b.
void  GrVectorCross (MathVec3 * out, const MathVec3 & a, const MathVec3 & b);
void  GrMatrixIdentity (GrMatrix * matrix);
// Copies the rows and classifies them (flags 0x1, 0x2, 0x4).
void  GrMatrixFromRows (GrMatrix * matrix, const float row0[4], const float row1[4], const float row2[4]);
// The 2-D form of texture transforms: rows {a, b, tx} and {c, d, ty}.
void  GrMatrixFromRows2d (GrMatrix * matrix, const float row0[3], const float row1[3]);
// out = a x b (b applies to a point first); out.flags = a.flags | b.flags.
// out may be a or b.
void  GrMatrixMultiply (GrMatrix * out, const GrMatrix & a, const GrMatrix & b);
// As above with a given as three rows and its flags.
void  GrMatrixMultiplyRows (GrMatrix * out, const float a0[4], const float a1[4], const float a2[4], uint32_t aFlags,
                            const GrMatrix & b);
// General inverse. A signed determinant of at most 1e-8, mirrors included,
// zeroes all twelve values: callers rely on that rule. Flags stay.
void  GrMatrixInvert (GrMatrix * matrix);
// Inverse by transposition, for matrices without non-uniform scale or shear.
void  GrMatrixInvertUniform (GrMatrix * matrix);
float GrMatrixGetMaxScale (const GrMatrix & matrix);
// The frame at origin looking along forward: rows normalise(up x forward),
// normalise(forward x row0) and forward as given.
void  GrMatrixFromBasis (GrMatrix * matrix, const MathVec3 & origin, const MathVec3 & forward, const MathVec3 & up);
// The offset added to the translation.
void  GrMatrixTranslatePre (GrMatrix * out, const GrMatrix & matrix, const MathVec3 & offset);
// The offset applied before the matrix: translation += 3 x 3 . offset.
void  GrMatrixTranslatePost (GrMatrix * out, const GrMatrix & matrix, const MathVec3 & offset);

enum : unsigned {
    GR_MATRIX_STRIP_TRANSLATION = 0x1,  // zeroes the translation
    GR_MATRIX_STRIP_ROTATION    = 0x2,  // the 3 x 3 part becomes the diagonal of the row lengths
    GR_MATRIX_STRIP_SCALE       = 0x4,  // rows to unit length (with 0x2: the diagonal is 1, 1, 1)
};
void  GrMatrixStrip (GrMatrix * matrix, unsigned what);

// The 3 x 3 part times the vector.
void     GrMatrixRotateVector (const GrMatrix & matrix, MathVec3 * out, const MathVec3 & vector);
// p -> R^T (p - t), divided by the squared scale of row 0 when scaled; not for
// non-uniform scale. Vectors leave out t.
MathVec3 GrMatrixInverseTransformPoint (const GrMatrix & matrix, const MathVec3 & point);
MathVec3 GrMatrixInverseTransformVector (const GrMatrix & matrix, const MathVec3 & vector);
MathVec3 GrMatrixTransformPoint (const GrMatrix & matrix, const MathVec3 & point);

// The plane {n, -n . a} with n = normalise((c - b) x (a - b)).
MathPlane GrPlaneFromPoints (const MathVec3 & a, const MathVec3 & b, const MathVec3 & c);
inline float GrPlaneDistance (const MathPlane & plane, const MathVec3 & point) {
    return plane.x * point.x + plane.y * point.y + plane.z * point.z + plane.d;
}

// ---------------------------------------------------------------------------
// Bounds
// ---------------------------------------------------------------------------

struct GrSphere {
    MathVec3 center;
    float    radius;
};

// The zero bound has all seven values 0. The radius plus TOLERANCE is at
// least one of the extents.
struct GrBound {
    static constexpr float TOLERANCE = 1.0f;

    MathVec3 m_center;
    float    m_sphereRadius;
    MathVec3 m_boxExtent;

    void CheckRadius () const;
    bool TestView (const MathPlane viewPlanes[5], float viewDepth, unsigned occluderPlaneCount,
                   const MathPlane occluderPlanes[], float * depthKey) const;
};

#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(GrBound) == 28);
#endif

// The view planes of GrBoundTestView: 0 and 2 one pair of side planes, 1 and 3
// the other, 4 the depth plane; positive is outside.
constexpr unsigned GR_VIEW_PLANES = 5;
// Five consecutive planes per occluder, negative inside its shadow.
constexpr unsigned GR_OCCLUDER_PLANES = 5;

void  GrBoundClear (GrBound * bound);
void  GrBoundFromBox (GrBound * bound, const MathVec3 & min, const MathVec3 & max);
// Count 0 gives the zero bound. stride: bytes from one point to the next.
void  GrBoundFromPoints (GrBound * bound, unsigned count, const void * first, unsigned stride);
void  GrBoundFromSpheres (GrBound * bound, unsigned count, const GrSphere spheres[]);
float GrBoundPlaneDistance (const GrBound & bound, const MathPlane & plane);
// Strict overlap on every axis: boxes that touch on a face do not overlap.
bool  GrBoundOverlapsBox (const GrBound & bound, const MathVec3 & min, const MathVec3 & max);
bool  GrBoundInCone (const GrSphere & sphere, const MathVec3 & apex, const MathVec3 & axis, float spread);
// Distance along the ray to where it enters the sphere: 0 from inside,
// +infinity on a miss. direction is a unit vector.
float GrBoundRayDistance (const GrSphere & sphere, const MathVec3 & origin, const MathVec3 & direction);
// True when the bound may be visible; then *depthKey runs from about 1 on the
// depth plane to about 0 at the view depth inside it, else it is 0.
bool  GrBoundTestView (const GrBound & bound, const MathPlane viewPlanes[5], float viewDepth,
                       unsigned occluderPlaneCount, const MathPlane occluderPlanes[], float * depthKey);
