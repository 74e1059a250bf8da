// Ground normals on the full height grid. Off the terrain the ground counts
// as flat: (0, 0, -1); a circle on it that holds no vertex has no normal,
// (0, 0, 0).

#include "engine/terrain/trnquery.h"

#include <algorithm>
#include <cmath>

#include "engine/services/mathsmooth.h"

namespace {

constexpr MathVec3 FLAT = { 0, 0, -1 };

bool OnTerrain (const TerrainRecord & terrain, float x, float y) {
    const MapRect & rect = terrain.rect;
    return x >= rect.x0 && x <= rect.x1 && y >= rect.y0 && y <= rect.y1;
}

}  // namespace

void TrnQueryNormal (TerrainRecord * terrain, const MathVec2 & point, MathVec3 * normal) {
    TrnValidate(terrain);
    ASSERT(normal);
    if (!OnTerrain(*terrain, point.x, point.y)) {
        *normal = FLAT;
        return;
    }
    const MapRect & rect = terrain->rect;
    const unsigned  cx   = (unsigned) std::floor((point.x - rect.x0) / TRN_CHUNK_UNITS);
    const unsigned  cy   = (unsigned) std::floor((rect.y1 - point.y) / TRN_CHUNK_UNITS);
    const float     x    = std::fmin(rect.x0 + TRN_CHUNK_UNITS * (float) cx, point.x);
    const float     y    = std::fmax(rect.y1 - TRN_CHUNK_UNITS * (float) cy, point.y);
    const unsigned  col  = (unsigned) std::floor((point.x - x) / TRN_XY_DIST);
    const unsigned  row  = (unsigned) std::floor((y - point.y) / TRN_XY_DIST);
    float           fx   = point.x - (x + TRN_XY_DIST * (float) col);
    float           fy   = (y - TRN_XY_DIST * (float) row) - point.y;
    unsigned        vx   = cx * TRN_CHUNK_SIZE + col, vy = cy * TRN_CHUNK_SIZE + row;
    // The east and south edges belong to the last cell.
    if (vx >= terrain->dims.x) {
        vx = terrain->dims.x - 1;
        fx += TRN_XY_DIST;
    }
    if (vy >= terrain->dims.y) {
        vy = terrain->dims.y - 1;
        fy += TRN_XY_DIST;
    }
    const float h00 = TrnHeight(*terrain, vx, vy), h10 = TrnHeight(*terrain, vx + 1, vy);
    const float h01 = TrnHeight(*terrain, vx, vy + 1), h11 = TrnHeight(*terrain, vx + 1, vy + 1);
    const MathVec3 n = fx + fy <= TRN_XY_DIST
                           ? MathVec3{ TRN_XY_DIST * (h10 - h00), TRN_XY_DIST * (h00 - h01), -TRN_XY_DIST * TRN_XY_DIST }
                           : MathVec3{ TRN_XY_DIST * (h11 - h01), TRN_XY_DIST * (h10 - h11), -TRN_XY_DIST * TRN_XY_DIST };
    MathVec3Normalize(normal, n);
}

void TrnQueryNormalCircle (TerrainRecord * terrain, const MathCircle & circle, MathVec3 * normal) {
    TrnValidate(terrain);
    ASSERT(circle.radius >= 0);
    ASSERT(normal);
    const float radius = circle.radius;
    if (radius < TRN_XY_DIST) {
        TrnQueryNormal(terrain, { circle.x, circle.y }, normal);
        return;
    }
    const MapRect & rect = terrain->rect;
    if (std::isnan(circle.x) || std::isnan(circle.y)) {
        *normal = FLAT;
        return;
    }
    MathRect        bounds;
    MathRectIntersect(&bounds, { rect.x0, rect.y0, rect.x1, rect.y1 },
                      { circle.x - radius, circle.y - radius, circle.x + radius, circle.y + radius });
    const float x0 = bounds.x0, x1 = bounds.x1, y0 = bounds.y0, y1 = bounds.y1;
    if (!(x0 < x1 && y0 < y1)) {
        *normal = FLAT;
        return;
    }
    // Every vertex used has neighbours on all four sides.
    const auto     vertex = [](float v) { return v > 0 ? (unsigned) v : 0u; };
    const unsigned c0 = std::max(vertex(std::floor((x0 - rect.x0) / TRN_XY_DIST)), 1u);
    const unsigned r0 = std::max(vertex(std::floor((rect.y1 - y1) / TRN_XY_DIST)), 1u);
    const unsigned c1 = std::min(vertex(std::ceil((x1 - rect.x0) / TRN_XY_DIST)), terrain->dims.x - 1);
    const unsigned r1 = std::min(vertex(std::ceil((rect.y1 - y0) / TRN_XY_DIST)), terrain->dims.y - 1);
    if (c0 >= c1 || r0 >= r1) {
        TrnQueryNormal(terrain, { circle.x, circle.y }, normal);
        return;
    }
    MathVec3    sum   = { 0, 0, 0 };
    const float invR2 = 1 / (radius * radius);
    for (unsigned r = r0; r < r1; ++r) {
        const float dy = circle.y - (rect.y1 - TRN_XY_DIST * (float) r);
        for (unsigned c = c0; c < c1; ++c) {
            const float dx = rect.x0 + TRN_XY_DIST * (float) c - circle.x;
            const float w  = 1 - (dx * dx + dy * dy) * invR2;
            if (w < 0)
                continue;
            const float hl = TrnHeight(*terrain, c - 1, r), hr = TrnHeight(*terrain, c + 1, r);
            const float hu = TrnHeight(*terrain, c, r - 1), hd = TrnHeight(*terrain, c, r + 1);
            // The sum of the four face normals around the vertex.
            const MathVec3 n = { 2 * TRN_XY_DIST * (hr - hl), 2 * TRN_XY_DIST * (hu - hd),
                                 -4 * TRN_XY_DIST * TRN_XY_DIST };
            float scale = n.x * n.x + n.y * n.y + n.z * n.z;
            MathInvSqrt(&scale);
            scale *= w;
            sum = { sum.x + n.x * scale, sum.y + n.y * scale, sum.z + n.z * scale };
        }
    }
    // No vertex weighed in (or only those on the rim).
    if (!(sum.z < 0)) {
        *normal = { 0, 0, 0 };
        return;
    }
    float scale = sum.x * sum.x + sum.y * sum.y + sum.z * sum.z;
    MathInvSqrt(&scale);
    *normal = { sum.x * scale, sum.y * scale, sum.z * scale };
}
