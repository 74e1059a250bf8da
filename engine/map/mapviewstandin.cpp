// Stand-in of the current map's drawing until its components are built: a
// flat ground of one colour over the map's rectangle, so that a screen
// showing the map shows where it is.

#include "engine/map/mapdata.h"

#include "base/rtl/error.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grxform.h"
#include "engine/standin/standin.h"

#include <algorithm>

namespace {

constexpr uint32_t MAP_GROUND_COLOR = 0xff4a6a3a;
// The start camera looks at the rectangle's centre from its y0 side, above.
constexpr float    MAP_START_CAMERA_HEIGHT = 1200;

struct MapPrefRange {
    unsigned min;
    unsigned max;
};
constexpr MapPrefRange MAP_PREF_RANGES[MAP_PREFS] = { { 0, 0 }, { 0, 3 }, { 1, 3 }, { 0, 1 } };

unsigned s_mapPrefs[MAP_PREFS] = { 0, 0, 2, 0 };
// The ground of the current map, built when first drawn.
HGrModel s_ground;

Map * MapCurrent () {
    Map * map = MapGetCurrent();
    ASSERT(map);
    return map;
}

MapRect MapCurrentRect () {
    MapRect rect;
    MapGetRect(&rect);
    return rect;
}

void MapRenderGround () {
    MapCurrent();
    if (!s_ground) {
        const MapRect rect     = MapCurrentRect();
        HGrMaterial   material = GrMaterialCreateSolidDefault(MAP_GROUND_COLOR);
        s_ground               = GrBuildQuadModel({ rect.x0, rect.y0, rect.x1, rect.y1 }, 0, 0, material);
        HandleClose(material);
    }
    GrModelSetFrustum(s_ground);
    GrDeviceRenderModels(nullptr, 1, &s_ground, 0);
}

} // namespace

void MapVisDebugReset () {
    HandleCloseSafe(s_ground);
    s_ground = nullptr;
}

void MapVisDebugRelease () {
    MapVisDebugReset();
}

void MapGetStartCamera (MathVec3 * eye, MathVec3 * target) {
    ASSERT(eye && target);
    MapCurrent();
    const MapRect rect = MapCurrentRect();
    *target = { (rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2, 0 };
    *eye    = { target->x, rect.y0, -MAP_START_CAMERA_HEIGHT };
}

void MapUpdate (float elapsedSeconds) {
    MapCurrent();
    StandInLog("MapUpdate(%g)", elapsedSeconds);
}

void MapDraw () {
    StandInLog("MapDraw()");
    MapRenderGround();
}

void MapDrawReflection () {
    MapCurrent();
    StandInLog("MapDrawReflection()");
}

void MapRenderView (const MathVec3 & eye, const MathVec3 & target, const MathVec3 & up, unsigned flags) {
    StandInLog("MapRenderView(%g %g %g, %g %g %g, %g %g %g, %u)", eye.x, eye.y, eye.z, target.x, target.y, target.z,
               up.x, up.y, up.z, flags);
    GrTransformPush(GR_TRANSFORM_VIEW);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, eye, target, up);
    MapRenderGround();
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
}

unsigned MapPrefGet (unsigned pref) {
    ASSERT(pref && pref < MAP_PREFS);
    return s_mapPrefs[pref];
}

void MapPrefSet (unsigned pref, unsigned value) {
    ASSERT(pref && pref < MAP_PREFS);
    s_mapPrefs[pref] = std::clamp(value, MAP_PREF_RANGES[pref].min, MAP_PREF_RANGES[pref].max);
    StandInLog("MapPrefSet(%u, %u)", pref, s_mapPrefs[pref]);
}

void MapApplyTerrainPrefs () {
    StandInLog("MapApplyTerrainPrefs()");
}
