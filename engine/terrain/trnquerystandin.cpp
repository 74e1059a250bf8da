// Stand-ins of the terrain's ground queries until they are built: answers
// read from the height grid under the point.

#include "engine/terrain/terrain.h"

#include "base/rtl/error.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float TRN_CELL = 96.0f;

// The triangle of the height grid under a point of the terrain rect: its
// height there and its normal, z pointing down.
struct GroundPoint {
    float    z;
    MathVec3 normal;
};

// Points come from the server: one that is not a number reads the corner.
GroundPoint Ground (const TerrainRecord & terrain, float x, float y) {
    const float    lx  = std::isnan(x) ? 0 : std::clamp(x - terrain.rect.x0, 0.0f, TRN_CELL * (float) terrain.dims.x);
    const float    ly  = std::isnan(y) ? 0 : std::clamp(terrain.rect.y1 - y, 0.0f, TRN_CELL * (float) terrain.dims.y);
    const unsigned col = std::min((unsigned) (lx / TRN_CELL), terrain.dims.x - 1);
    const unsigned row = std::min((unsigned) (ly / TRN_CELL), terrain.dims.y - 1);
    const float    fx  = (lx - TRN_CELL * (float) col) / TRN_CELL;
    const float    fy  = (ly - TRN_CELL * (float) row) / TRN_CELL;
    const MapBlockGrid<float> & h = terrain.mapMgr.heights;
    const float h00 = h.Cell(col, row), h10 = h.Cell(col + 1, row);
    const float h01 = h.Cell(col, row + 1), h11 = h.Cell(col + 1, row + 1);
    GroundPoint ground;
    MathVec3    n;
    if (fx + fy <= 1) {
        ground.z = h00 + (h10 - h00) * fx + (h01 - h00) * fy;
        n        = { TRN_CELL * (h10 - h00), TRN_CELL * (h00 - h01), -TRN_CELL * TRN_CELL };
    } else {
        ground.z = h11 + (h01 - h11) * (1 - fx) + (h10 - h11) * (1 - fy);
        n        = { TRN_CELL * (h11 - h01), TRN_CELL * (h10 - h11), -TRN_CELL * TRN_CELL };
    }
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    ground.normal      = { n.x / length, n.y / length, n.z / length };
    return ground;
}

bool Overlaps (const TerrainRecord & terrain, const MathCircle & circle) {
    const float    r    = std::max(circle.radius, 1.0f);
    const MapRect & rect = terrain.rect;
    return std::max(circle.x - r, rect.x0) < std::min(circle.x + r, rect.x1)
        && std::max(circle.y - r, rect.y0) < std::min(circle.y + r, rect.y1);
}

} // namespace

int TrnQueryAltitude (TerrainRecord * terrain, const MathCircle & circle, float * altitude, MathVec3 * normal) {
    ASSERT(terrain && altitude);
    ASSERT(circle.radius >= 0);
    if (!Overlaps(*terrain, circle)) {
        *altitude = 0;
        return 0;
    }
    GroundPoint ground = Ground(*terrain, circle.x, circle.y);
    if (ground.z > 0 && (terrain->flags & TRN_FLAG_FLOOR_AT_ZERO))
        ground = { 0, { 0, 0, -1 } };
    *altitude = ground.z;
    if (normal)
        *normal = ground.normal;
    return 1;
}

void TrnQueryNormalCircle (TerrainRecord * terrain, const MathCircle & circle, MathVec3 * normal) {
    ASSERT(terrain && normal);
    ASSERT(circle.radius >= 0);
    *normal = Ground(*terrain, circle.x, circle.y).normal;
}
