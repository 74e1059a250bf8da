#pragma once
// 2D polygon helpers. A polygon is its points in order, closed from the last
// point back to the first, clockwise or counter-clockwise.

#include "base/rtl/math.h"

// Winding-number inside test. Cross products are truncated toward zero, so a
// point whose cross product with an edge is below 1 in size counts as on the
// edge's line: polygons of a few units misbehave (the unit square's centre
// tests outside). Meant for world-scale polygons.
bool GeomPointInPolygon (const MathVec2 & point, const MathVec2 points[], unsigned count);
// The mean of the points and the largest squared distance from it to a
// point; count is at least 1.
void GeomCentroidRadius (const MathVec2 points[], unsigned count, MathVec2 * centroid, float * radiusSq);
