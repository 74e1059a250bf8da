// Stand-in of the world map's answers.

#include "engine/map/map.h"

#include "base/rtl/error.h"
#include "engine/standin/standin.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned MAP_STANDIN_PATH_POINTS = 16;

struct MapStandInState {
    bool     onPathMap;
    float    altitude;
    unsigned pathCount;
    MapPoint path[MAP_STANDIN_PATH_POINTS];
};

MapStandInState s_mapStandIn;

void MapStandInCopyPath (unsigned maxCount, unsigned * count, MapPoint points[]) {
    ASSERT(count && (points || !maxCount));
    *count = std::min(maxCount, s_mapStandIn.pathCount);
    std::copy_n(s_mapStandIn.path, *count, points);
}

} // namespace

int MapIsPointOnPathMap (const MapPoint & point) {
    StandInLog("MapIsPointOnPathMap(%g, %g, %u)", point.x, point.y, point.plane);
    return s_mapStandIn.onPathMap ? 1 : 0;
}

float MapGetAltitude (const MapPoint & point) {
    StandInLog("MapGetAltitude(%g, %g, %u)", point.x, point.y, point.plane);
    return s_mapStandIn.altitude;
}

float MapQueryPathDistance (const MapPoint & a, const MapPoint & b, float maxDistance, bool straight) {
    StandInLog("MapQueryPathDistance(%g, %g, %g, %g, %g, %d)", a.x, a.y, b.x, b.y, maxDistance, straight ? 1 : 0);
    float distance = std::hypot(b.x - a.x, b.y - a.y);
    return std::min(distance, maxDistance + 1.0f);
}

void MapQueryPathDir (const MapPoint & start, const MathVec2 & dir, unsigned flags, unsigned maxCount,
                      unsigned * count, MapPoint points[]) {
    StandInLog("MapQueryPathDir(%g, %g, %g, %g, %u, %u)", start.x, start.y, dir.x, dir.y, flags, maxCount);
    MapStandInCopyPath(maxCount, count, points);
}

void MapQueryPathTrace (const MapPoint & start, const MapPoint & goal, float maxDistance, unsigned maxCount,
                        unsigned * count, MapPoint points[]) {
    StandInLog("MapQueryPathTrace(%g, %g, %g, %g, %g, %u)", start.x, start.y, goal.x, goal.y, maxDistance,
               maxCount);
    MapStandInCopyPath(maxCount, count, points);
}

void MapStandInReset () {
    s_mapStandIn = {};
}

void MapStandInSetPathMap (bool onPathMap, float altitude) {
    s_mapStandIn.onPathMap = onPathMap;
    s_mapStandIn.altitude  = altitude;
}

void MapStandInSetPath (unsigned count, const MapPoint points[]) {
    ASSERT(count <= MAP_STANDIN_PATH_POINTS);
    s_mapStandIn.pathCount = count;
    std::copy_n(points, count, s_mapStandIn.path);
}
