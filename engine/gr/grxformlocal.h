#pragma once
// What the transform stacks, the view-projection cache and grid culling
// share among themselves.

#include "engine/gr/grxform.h"

// The current matrix of the inverse-projection stack.
const GrMatrix & GrTransformGetInverseProjection ();
// Releases the cached object; the next request builds a new one.
void             GrTransformDropViewProjection ();

// The frustum's silhouette seen from above as lines {a, b, c} with
// a x + b y + c = 0, normals pointing out; their count.
constexpr unsigned GR_CULL_MAX_LINE_COUNT = 5;
unsigned GrCullFrustumLines (const MathPlane planes[GR_FRUSTUM_PLANES], const MathVec3 points[GR_FRUSTUM_POINTS],
                             MathVec3 lines[GR_CULL_MAX_LINE_COUNT]);
