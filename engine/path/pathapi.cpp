// The path object: creation, destruction and the small queries on its path
// maps and prop table.

#include "engine/path/pathlocal.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "engine/map/map.h"

#include <algorithm>
#include <cstring>

using namespace IPath;

IPath::PathState::~PathState () {
    PoolDestroy(&nodePool);
    if (debugModel)
        HandleClose(debugModel);
}

PathData * PathCreate (const uint32_t guid[4], unsigned startCount, const MathVec2 startPoints[]) {
    ASSERT(guid);
    ASSERT(!startCount || startPoints);
    PathState * path = new PathState;
    path->staticData = std::make_unique<StaticData>();
    memcpy(path->staticData->guid, guid, sizeof(path->staticData->guid));
    path->staticData->startPoints.SetCount(startCount);
    std::copy_n(startPoints, startCount, path->staticData->startPoints.Ptr());
    return path;
}

void PathDestroy (PathData * path) {
    ASSERT(path);
    delete path;
}

unsigned PathGetStartPoints (const PathData * path, const MathVec2 ** points) {
    ASSERT(path && points);
    *points = path->staticData->startPoints.Ptr();
    return path->staticData->startPoints.Count();
}

int PathIsDataValid (const PathData * path) {
    ASSERT(path);
    return path->staticData->error ? 0 : 1;
}

unsigned PathGetPropMapIndex (const PathData * path, unsigned propIndex, unsigned layer) {
    ASSERT(path);
    const PropMapEntry * entry = path->staticData->propHash.Find(PropMapKey(propIndex << 16 | layer));
    return entry ? entry->plane : 0;
}

void PathGetProp (const PathData * path, unsigned plane, int * propIndex, int * propLayer) {
    ASSERT(path);
    ASSERT(propIndex && propLayer);
    const StaticData & data = *path->staticData;
    if (!plane) {
        *propIndex = -1;
        *propLayer = -1;
        return;
    }
    if (plane >= data.map.Count()) {
        LogPrintf(LOG_INFO, "PathGetProp: Map=%d (guid=%08x-%08x-%08x-%08x)", (int)plane, data.guid[0],
                  data.guid[1], data.guid[2], data.guid[3]);
        LogPrintf(LOG_INFO, "PathGetProp: mission=%d map=%d", (int)MapGetId(), (int)plane);
        ASSERT(plane < data.map.Count());
        return;
    }
    *propIndex = data.map[plane].propIndex;
    *propLayer = data.map[plane].propLayer;
}

void PathDisableMap (PathData * path, unsigned plane) {
    ASSERT(path);
    path->mapFlags[plane] |= MAP_FLAG_DISABLED;
}

void PathEnableMap (PathData * path, unsigned plane) {
    ASSERT(path);
    path->mapFlags[plane] &= ~MAP_FLAG_DISABLED;
}

bool PathIsMapEnabled (const PathData * path, unsigned plane) {
    ASSERT(path);
    return !(path->mapFlags[plane] & MAP_FLAG_DISABLED);
}

int PathIsPointInside (PathData * path, const MathRect & mapRect, const MapPoint & point) {
    ASSERT(path);
    // Found by the walk itself: the buffer search would move the point.
    if (!FindTrapezoid(path, point))
        return 0;
    return ObstacleGridContains(path->staticData->obstacles, mapRect, point.x, point.y) ? 0 : 1;
}

int PathIsPointOnMap (PathData * path, const MapPoint & point) {
    ASSERT(path);
    MapPoint located;
    return PathLocatePoint(path, point, &located) ? 1 : 0;
}
