// Stand-in of the current map until the map module is built: a flat ground
// of one colour over the map's rectangle, so that a screen showing the map
// shows where it is.

#include "engine/map/map.h"

#include "base/rtl/error.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grxform.h"
#include "engine/standin/standin.h"

#include <algorithm>

struct MapData {
    unsigned mapId;
    HGrModel ground;
};

namespace {

constexpr uint32_t MAP_GROUND_COLOR = 0xff4a6a3a;
// A map loaded before any rectangle was given covers this square.
constexpr MapRect  MAP_STANDIN_DEFAULT_RECT = { -4096, -4096, 4096, 4096 };
// The start camera looks at the rectangle's centre from its y0 side, above.
constexpr float    MAP_START_CAMERA_HEIGHT = 1200;

struct MapPrefRange {
    unsigned min;
    unsigned max;
};
constexpr MapPrefRange MAP_PREF_RANGES[MAP_PREFS] = { { 0, 0 }, { 0, 3 }, { 1, 3 }, { 0, 1 } };

MapData * s_mapCurrent;
unsigned  s_mapPrefs[MAP_PREFS] = { 0, 0, 2, 0 };

MapData * MapCurrent () {
    ASSERT(s_mapCurrent);
    return s_mapCurrent;
}

MapRect MapCurrentRect () {
    MapRect rect;
    MapGetRect(&rect);
    return rect;
}

void MapRenderGround () {
    MapData * map = MapCurrent();
    if (!map->ground) {
        const MapRect rect     = MapCurrentRect();
        HGrMaterial   material = GrMaterialCreateSolidDefault(MAP_GROUND_COLOR);
        map->ground            = GrBuildQuadModel({ rect.x0, rect.y0, rect.x1, rect.y1 }, 0, 0, material);
        HandleClose(material);
    }
    GrModelSetFrustum(map->ground);
    GrDeviceRenderModels(nullptr, 1, &map->ground, 0);
}

} // namespace

MapData * MapLoad (const wchar_t fileName[]) {
    ASSERT(fileName);
    ASSERT(!s_mapCurrent);
    StandInLog("MapLoad(%S)", fileName);
    const MapRect rect = MapCurrentRect();
    if (rect.x0 == rect.x1 || rect.y0 == rect.y1)
        MapStandInSetRect(MAP_STANDIN_DEFAULT_RECT);
    s_mapCurrent = new MapData{};
    return s_mapCurrent;
}

void MapClose () {
    StandInLog("MapClose()");
    MapData * map = MapCurrent();
    HandleCloseSafe(map->ground);
    delete map;
    s_mapCurrent = nullptr;
}

int MapIsCreated () {
    return s_mapCurrent ? 1 : 0;
}

void MapSetId (unsigned mapId) {
    StandInLog("MapSetId(%u)", mapId);
    MapCurrent()->mapId = mapId;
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
