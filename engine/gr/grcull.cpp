// Grid culling: the view frustum seen from above. Its silhouette edges
// become 2D lines whose normals point out of the frustum; each grid row is
// then clipped against them, taking per line the end of the row that gives
// the wider span, so that no visible cell is lost.

#include "engine/gr/grxformlocal.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float TOLERANCE = 0.1f;
constexpr unsigned MAX_LINE_COUNT = GR_CULL_MAX_LINE_COUNT;

struct FrustumEdge {
    uint8_t planes[2];  // A, B
    uint8_t ends[2];    // E0, E1
    uint8_t checks[4];  // K0, K1 against A; K2, K3 against B
};

constexpr FrustumEdge EDGES[8] = {
    { { 0, 1 }, { 0, 1 }, { 4, 4, 2, 2 } },
    { { 1, 2 }, { 0, 2 }, { 1, 1, 3, 3 } },
    { { 2, 3 }, { 0, 3 }, { 2, 2, 4, 4 } },
    { { 3, 0 }, { 0, 4 }, { 3, 3, 1, 1 } },
    { { 0, 4 }, { 1, 4 }, { 0, 0, 3, 2 } },
    { { 1, 4 }, { 2, 1 }, { 0, 0, 4, 4 } },
    { { 2, 4 }, { 3, 2 }, { 0, 0, 1, 4 } },
    { { 3, 4 }, { 4, 3 }, { 0, 0, 2, 1 } },
};

float DistSq (const MathVec3 & a, const MathVec3 & b) {
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// A face standing upright shows the edge only when its other corners lie
// within the edge's length of both ends.
bool UprightFaceHidesEdge (const MathVec3 & e0, const MathVec3 & e1, const MathVec3 & k0, const MathVec3 & k1) {
    float lengthSq = DistSq(e0, e1);
    return DistSq(e0, k0) > lengthSq || DistSq(e0, k1) > lengthSq || DistSq(e1, k0) > lengthSq ||
           DistSq(e1, k1) > lengthSq;
}

void AddLine (MathVec3 lines[], unsigned * lineCount, const MathVec3 & line) {
    for (unsigned i = 0; i < *lineCount; ++i) {
        if (lines[i].x == line.x && lines[i].y == line.y && lines[i].z == line.z)
            return;
    }
    ASSERT(*lineCount < MAX_LINE_COUNT);
    lines[(*lineCount)++] = line;
}

} // namespace

unsigned GrCullFrustumLines (const MathPlane planes[GR_FRUSTUM_PLANES], const MathVec3 points[GR_FRUSTUM_POINTS],
                             MathVec3 lines[GR_CULL_MAX_LINE_COUNT]) {
    unsigned lineCount = 0;
    for (const FrustumEdge & edge : EDGES) {
        const MathPlane & a  = planes[edge.planes[0]];
        const MathPlane & b  = planes[edge.planes[1]];
        const MathVec3 &  e0 = points[edge.ends[0]];
        const MathVec3 &  e1 = points[edge.ends[1]];
        if (e0.x == e1.x && e0.y == e1.y)
            continue;
        // Both faces seen from the same side: not on the outline from above.
        if ((a.z < 0 && b.z < 0) || (a.z > 0 && b.z > 0))
            continue;
        const MathVec3 * k = points;
        if (a.z == 0 && UprightFaceHidesEdge(e0, e1, k[edge.checks[0]], k[edge.checks[1]]))
            continue;
        if (b.z == 0 && UprightFaceHidesEdge(e0, e1, k[edge.checks[2]], k[edge.checks[3]]))
            continue;

        float lineA = e0.y - e1.y;
        float lineB = e1.x - e0.x;
        float inv   = lineA * lineA + lineB * lineB;
        MathInvSqrt(&inv);
        lineA *= inv;
        lineB *= inv;
        if (lineA == 0)
            continue;
        float lineC = -(lineA * e0.x + lineB * e0.y);

        // Point the normal to the side the two faces face.
        const float ex = e1.x - e0.x, ey = e1.y - e0.y;
        const float sx = a.x + b.x, sy = a.y + b.y;
        bool facesUp = sx * ey - sy * ex > 0;
        bool lineUp  = lineA * ey - lineB * ex > 0;
        if (facesUp != lineUp) {
            lineA = -lineA;
            lineB = -lineB;
            lineC = -lineC;
        }
        AddLine(lines, &lineCount, { lineA, lineB, lineC });
    }
    return lineCount;
}

void GrCullGridLines (const MathVec2 & gridStep, const GrCullRange & horzLineRange, GrCullSpan horzLineData[],
                      int32_t overallBounds[4]) {
    ASSERT(gridStep.x > 0);
    ASSERT(gridStep.y > 0);
    ASSERT(horzLineData || (horzLineRange.min == horzLineRange.max));
    ASSERT(horzLineData || overallBounds);

    const GrViewProjection * view = GrTransformGetViewProjection();
    const MathVec3 *         q    = view->m_points;
    float minX = q[0].x, maxX = q[0].x, minY = q[0].y, maxY = q[0].y;
    for (unsigned i = 1; i < GR_FRUSTUM_POINTS; ++i) {
        minX = fminf(minX, q[i].x);
        maxX = fmaxf(maxX, q[i].x);
        minY = fminf(minY, q[i].y);
        maxY = fmaxf(maxY, q[i].y);
    }
    const int32_t firstRow = MathFloorInt(minY / gridStep.y);
    const int32_t endRow   = MathCeilInt(maxY / gridStep.y);
    if (overallBounds) {
        overallBounds[0] = MathFloorInt(minX / gridStep.x);
        overallBounds[1] = firstRow;
        overallBounds[2] = MathCeilInt(maxX / gridStep.x);
        overallBounds[3] = endRow;
    }
    if (!horzLineData)
        return;

    MathVec3 lines[MAX_LINE_COUNT];
    unsigned lineCount = GrCullFrustumLines(view->m_planes, q, lines);

    const int32_t first = std::max(horzLineRange.min, std::min(firstRow, horzLineRange.max));
    const int32_t end   = std::max(first, std::min(endRow, horzLineRange.max));
    GrCullSpan *  span  = horzLineData;
    for (int32_t row = horzLineRange.min; row < first; ++row)
        *span++ = {};
    for (int32_t row = first; row < end; ++row) {
        float y0 = gridStep.y * (float) row;
        float y1 = y0 + gridStep.y;
        float x0 = minX, x1 = maxX;
        for (const MathVec3 * curr = lines; curr < lines + lineCount; ++curr) {
            ASSERT(curr->x);
            float y = curr->y > 0 ? y0 : y1;
            float x = (-curr->y * y - curr->z) / curr->x;
            if (curr->x < 0)
                x0 = fmaxf(x0, x);
            else
                x1 = fminf(x1, x);
        }
        ASSERT(x1 + TOLERANCE >= x0);
        *span++ = { MathFloorInt(x0 / gridStep.x), MathCeilInt(x1 / gridStep.x) };
    }
    for (int32_t row = end; row < horzLineRange.max; ++row)
        *span++ = {};
}
