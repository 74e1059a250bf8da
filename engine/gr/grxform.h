#pragma once
// Transform stacks, the view-projection object and grid culling.
//
// Five stacks, one set for the program, hold the matrices everything is
// drawn with. Callers build a matrix by multiplications on a stack, save and
// restore levels around nested work, and read the current matrix when they
// queue a model. Push and pop only move indexes: the matrix saved by the
// latest push is never changed in place, so the first change after a push
// takes a fresh slot and later ones edit that slot (copy-on-write). 30 saved
// levels and 96 slots per stack bound the work between a push and its pop;
// nothing allocates. The projection stack keeps its inverse beside it,
// updated from each operation's own arguments.
//
// A GrViewProjection snapshots the current projection and view with the
// world-space frustum; one is built on demand and cached until stack 0 or 1
// changes, and objects are recycled through a spare list, never freed before
// the last device goes. Everything here runs on the drawing thread; misuse
// is an assertion.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/list.h"
#include "engine/gr/grint.h"
#include "engine/gr/grmatrix.h"

enum : unsigned {
    GR_TRANSFORM_PROJECTION = 0,
    GR_TRANSFORM_VIEW       = 1,  // world to view; never scaled
    GR_TRANSFORM_WORLD      = 2,
    GR_TRANSFORM_TEXTURE    = 3,
    GR_TRANSFORM_PERTURB    = 4,  // its 2 x 2 part becomes a bump-environment matrix
    GR_TRANSFORMS           = 5,
};

// How a field of view is measured.
enum EGrPerspectiveType : unsigned {
    GR_PERSPECTIVE_DIAGONAL   = 0,  // the aspect is clamped to 16:9 for the split
    GR_PERSPECTIVE_HORIZONTAL = 1,
    GR_PERSPECTIVE_VERTICAL   = 2,
};

// ---------------------------------------------------------------------------
// Stacks. "Post" operations multiply M <- M . X: X applies to coordinates
// before the matrix already on the stack.
// ---------------------------------------------------------------------------

// Identity above the latest saved level, discarding everything above it.
void             GrTransformLoadIdentity (unsigned transform);
// Copies the matrix above the latest saved level; leaves the inverse and the
// view-projection cache alone (for world and texture matrices).
void             GrTransformSetMatrix (unsigned transform, const GrMatrix & matrix);
const GrMatrix * GrTransformGetMatrix (unsigned transform);
void             GrTransformPush (unsigned transform);
// Back to the matrix that was current when the popped level was pushed.
void             GrTransformPop (unsigned transform, unsigned count);
// With count 1: back to the matrix saved by the latest push, keeping that level.
void             GrTransformRestore (unsigned transform, unsigned count);

void GrTransformTranslate (unsigned transform, const MathVec3 & offset);
// A rigid 3 x 4 matrix.
void GrTransformMultiplyRows (unsigned transform, const float row0[4], const float row1[4], const float row2[4]);
// angle in radians about a unit axis.
void GrTransformRotate (unsigned transform, float angle, const MathVec3 & axis);
void GrTransformScale (unsigned transform, float scale);
void GrTransformScaleXyz (unsigned transform, const MathVec3 & scale);
// x' = scale . x + offset.
void GrTransformScaleTranslate (unsigned transform, const MathVec3 & scale, const MathVec3 & offset);
// GrMatrixStrip on the current matrix (GR_MATRIX_STRIP_...).
void GrTransformApplyFlags (unsigned transform, unsigned flags);
// A left-handed view frame; up is a unit vector.
void GrTransformLookAt (unsigned transform, const MathVec3 & eye, const MathVec3 & target, const MathVec3 & up);
// rect is the view window at distance depth, the far distance.
void GrTransformMultiplyFrustum (unsigned transform, const MathRect & rect, float depth);
void GrTransformMultiplyOrtho (unsigned transform, const MathRect & rect, float depth);
void GrTransformMultiplyPerspective (unsigned transform, float fov, float depth, float aspect,
                                     EGrPerspectiveType type);
// The aspect from the default device's screen size (1 without one).
void GrTransformMultiplyPerspectiveDevice (unsigned transform, float fov, float depth, EGrPerspectiveType type);
float GrTransformConvertFov (float fov, float aspect, EGrPerspectiveType from, EGrPerspectiveType to);
void GrTransformMultiplyInverseView (unsigned transform);
// Maps sourceRect onto destRect, scaled and offset; a projected shift scales with z.
void GrTransformMultiplyTextureProjection (unsigned transform, const MathRect & sourceRect, const MathRect & destRect,
                                           const float offset[2], const float scale[2], bool projected);
// Inverts the current matrix and pops one level (see the implementation).
void GrTransformInvert (unsigned transform);

// In place; inverse maps back through the matrix (on stack 0 through the
// stored inverse projection).
void GrTransformPoints (unsigned transform, bool inverse, unsigned count, MathVec3 points[]);
void GrTransformVectors (unsigned transform, bool inverse, unsigned count, MathVec3 vectors[]);
// Through the current projection in its perspective 4 x 4 form.
void GrTransformPlanes (unsigned count, float vectors[][4]);
// Screen x, y in -1..1 to world space: on the far rectangle, or at 1/1024 of
// its distance.
MathVec3 GrTransformScreenToWorld (float x, float y, bool far);
MathVec3 GrTransformScreenToWorldDir (float x, float y);
void     GrTransformGetFocalScale (float scale[2]);

// The projection as the back end's 4 x 4 matrix: m[c][r] is element (r, c).
// In perspective, depth runs from 0 at 1/1024 of the frustum distance to 1
// at it, and w = z.
void GrTransformProjectionTo4x4 (const GrMatrix & projection, bool perspective, float out[4][4]);

// ---------------------------------------------------------------------------
// The view-projection object (DDI id type 3)
// ---------------------------------------------------------------------------

constexpr unsigned GR_FRUSTUM_PLANES = 5;  // four sides, then the far plane; normals point out
constexpr unsigned GR_FRUSTUM_POINTS = 5;  // the eye, then the far corners of screen (-1,-1) (1,-1) (1,1) (-1,1)

class GrViewProjection : public GrIdObject {
public:
    GrViewProjection ();
    ~GrViewProjection () override;

    int32_t GetRefCount () const { return RefCount(); }

    float             m_depth = 0;  // eye to the centre of the far rectangle
    GrMatrix          m_view = {};
    GrMatrix          m_projection = {};
    MathPlane         m_planes[GR_FRUSTUM_PLANES] = {};
    MathVec3          m_points[GR_FRUSTUM_POINTS] = {};
    TArray<MathPlane> m_cullPlanes { 16 };  // five per occluder quad, this frame
    TLink             m_link;
};

// The current object, built when there is none; a device must exist. The
// cache holds one reference; holders add their own with AddRef.
GrViewProjection * GrTransformGetViewProjection ();
// Drops a reference. The last one cleans the object into the spare list:
// no id, no cull planes, one reference (the list's).
void               GrTransformReleaseViewProjection (GrViewProjection * object);
void               GrTransformGetFrustum (const GrViewProjection * object, const MathPlane ** planes,
                                          const MathVec3 ** points);
void               GrTransformGetCullInfo (const GrViewProjection * object, unsigned * id, const MathPlane ** planes,
                                           float * depth, unsigned * cullPlaneCount, const MathPlane ** cullPlanes);
// The occluders of the current object: count quads of 4 world points each.
void               GrTransformSetCullData (unsigned count, const MathVec3 quads[][4]);
// At the destruction of the last device: frees every object.
void               GrTransformFreeCache ();

// Callback slot 38: view and projection as 4 x 4 matrices stored column by
// column (element (r, c) at r + 4c), and the eye.
void DdiTransformGetFrustum (unsigned transformId, float view[16], float projection[16], float eye[3]);

// ---------------------------------------------------------------------------
// Grid culling
// ---------------------------------------------------------------------------

struct GrCullRange {
    int32_t min;
    int32_t max;
};

// Cells first .. end - 1 of a row.
struct GrCullSpan {
    int32_t first;
    int32_t end;
};

// Which cells of a grid on the XY plane the current view can see: one span
// per row of horzLineRange (rows min .. max - 1; {0, 0} for rows it cannot
// see) and the overall cell rectangle {x0, y0, x1, y1}, x1 and y1 exclusive.
// Either output may be null, not both; the spans only for an empty range.
void GrCullGridLines (const MathVec2 & gridStep, const GrCullRange & horzLineRange, GrCullSpan horzLineData[],
                      int32_t overallBounds[4]);
