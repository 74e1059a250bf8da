// 2D polygon helpers.

#include "engine/services/geompoly.h"

#include <algorithm>
#include <cmath>

bool GeomPointInPolygon (const MathVec2 & point, const MathVec2 points[], unsigned count) {
    int winding = 0;
    for (unsigned i = 0; i < count; ++i) {
        const MathVec2 & a = points[i];
        const MathVec2 & b = points[i + 1 < count ? i + 1 : 0];
        // Truncated in floats: world-scale products overflow integers.
        float cross = std::trunc((b.x - a.x) * (point.y - a.y) - (point.x - a.x) * (b.y - a.y));
        if (a.y <= point.y && point.y < b.y && cross > 0.0f)
            ++winding;
        else if (b.y <= point.y && point.y < a.y && cross < 0.0f)
            --winding;
    }
    return winding != 0;
}

void GeomCentroidRadius (const MathVec2 points[], unsigned count, MathVec2 * centroid, float * radiusSq) {
    ASSERT(count);
    MathVec2 sum = {};
    for (unsigned i = 0; i < count; ++i) {
        sum.x += points[i].x;
        sum.y += points[i].y;
    }
    *centroid = { sum.x / count, sum.y / count };
    float largest = 0.0f;
    for (unsigned i = 0; i < count; ++i) {
        float dx = points[i].x - centroid->x;
        float dy = points[i].y - centroid->y;
        largest  = std::max(largest, dx * dx + dy * dy);
    }
    *radiusSq = largest;
}
