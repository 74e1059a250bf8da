// Stand-ins of the terrain's frame, preferences and ground queries until its
// chunk builds and texturing are built: one flat ground of one colour over
// the terrain rect at the height of its centre, and answers read from the
// height grid at the point.

#include "engine/terrain/terrain.h"

#include "base/rtl/error.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grxform.h"
#include "engine/standin/standin.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t TRN_GROUND_COLOR = 0xff4a6a3a;
constexpr float    TRN_CELL         = 96.0f;

// The ground last drawn, rebuilt when a terrain of another rect or height
// draws.
HGrModel s_ground;
MapRect  s_groundRect;
float    s_groundZ;

bool SameGround (const MapRect & rect, float z) {
    return s_ground && z == s_groundZ && rect.x0 == s_groundRect.x0 && rect.y0 == s_groundRect.y0
        && rect.x1 == s_groundRect.x1 && rect.y1 == s_groundRect.y1;
}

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

void TrnUpdate (TerrainRecord * terrain, const MathVec3 &, const MathVec3 &, int) {
    ASSERT(terrain);
}

void TrnDraw (TerrainRecord * terrain, unsigned, TArray<HGrModel> * models) {
    ASSERT(terrain);
    ASSERT(models);
    const float z = terrain->mapMgr.heights.Cell(terrain->dims.x / 2, terrain->dims.y / 2);
    if (!SameGround(terrain->rect, z)) {
        HandleCloseSafe(s_ground);
        const MapRect & r        = terrain->rect;
        HGrMaterial     material = GrMaterialCreateSolidDefault(TRN_GROUND_COLOR);
        s_ground                 = GrBuildQuadModel({ r.x0, r.y0, r.x1, r.y1 }, z, 0, material);
        HandleClose(material);
        // The ground lies in world coordinates.
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrModelSetWorldTransform(s_ground, 0);
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
        s_groundRect = r;
        s_groundZ    = z;
    }
    models->Add(s_ground);
}

void TrnPrefSet (unsigned pref, unsigned value) {
    StandInLog("TrnPrefSet(%u, %u)", pref, value);
}

void TrnApplyPrefs (TerrainRecord * terrain) {
    ASSERT(terrain);
    StandInLog("TrnApplyPrefs()");
}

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
