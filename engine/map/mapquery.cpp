// Questions to the current map: altitude, surface, prop layers, paths and sight.
// With the path kit's mesh loaded its answers replace the terrain's and the
// trapezoids'.

#include "engine/map/mapdata.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "engine/map/props/props.h"
#include "engine/map/sight/sight.h"
#include "engine/model/modelinst.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/trntex.h"
#include "engine/terrain/trnupdate.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned PATH_DISTANCE_POINTS  = 20;
constexpr float    PATH_DISTANCE_SLACK   = 500.0f;
constexpr float    PATH_DIR_SLACK        = 0.5f;
constexpr float    PATH_TRACE_MIN_SQ     = 1.0f / 8388608.0f;  // 2^-23
constexpr unsigned PATH_DIR_STOP_AT_WALL = 1;
constexpr uint32_t SURFACE_TILE_MASK     = 0x3C;
constexpr unsigned SURFACE_DEFAULT       = 4;
constexpr float    MAP_INTERSECT_DISTANCE = 25000.0f;

struct SurfaceKind {
    uint32_t modelFlag;
    unsigned surface;
};
// In order of precedence.
constexpr SurfaceKind s_propSurfaces[] = { { 0x100, 28 }, { 0x10, 40 }, { 0x80, 12 } };

Map * CurrentMap () {
    Map * map = MapGetCurrent();
    ASSERT(map);
    return map;
}

bool HasKitMesh (const Map & map) {
    return map.pathEngine && PeHasMesh(map.pathEngine);
}

MathRect Rect (const Map & map) {
    const MapRect & r = map.params.rect;
    return { r.x0, r.y0, r.x1, r.y1 };
}

float Distance (const MapPoint & a, const MapPoint & b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The prop and its 0-based layer of a plane; false when the path data name
// none the props hold (they come from a download).
bool PlaneProp (const Map & map, unsigned plane, unsigned * propIndex, unsigned * layer) {
    if (!map.path || !map.props || !PropsGetCount(map.props))
        return false;
    int prop = -1, propLayer = -1;
    PathGetProp(map.path, plane, &prop, &propLayer);
    if (prop < 0 || propLayer < 0 || (unsigned) prop >= PropsGetCount(map.props))
        return false;
    *propIndex = (unsigned) prop;
    *layer     = (unsigned) propLayer;
    return true;
}

bool QueryPropAltitude (const Map & map, const MapPoint & point, float radius, float * altitude) {
    unsigned prop = 0, layer = 0;
    return PlaneProp(map, point.plane, &prop, &layer)
        && PropsQueryAltitude(map.props, prop, layer, { point.x, point.y, 0 }, radius, altitude);
}

// A prop layer's kind comes from its model's flags.
unsigned PropSurface (const Map & map, unsigned plane) {
    unsigned prop = 0, layer = 0;
    if (!PlaneProp(map, plane, &prop, &layer))
        return 0;
    HModel model = PropsGetModel(map.props, prop);
    if (!model)
        return 0;
    const uint32_t flags = ModelGetFlags(model);
    HandleClose(model);
    for (const SurfaceKind & kind : s_propSurfaces) {
        if (flags & kind.modelFlag)
            return kind.surface;
    }
    return 0;
}

} // namespace

int MapQueryIntersect (const MathVec3 & start, const MathVec3 & direction, MathVec3 * hit, unsigned * mapIndex) {
    ASSERT(hit && mapIndex);
    Map *    map  = CurrentMap();
    float    t    = MAP_INTERSECT_DISTANCE;
    unsigned prop = 0, layer = 0;
    bool     any  = false;
    *hit          = {};
    *mapIndex     = 0;
    if (map->props && PropsQueryIntersect(map->props, start, direction, &t, &prop, &layer)) {
        *mapIndex = map->path ? PathGetPropMapIndex(map->path, prop, layer - 1) : 0;
        any       = true;
    }
    // The ground in front of the prop layer: the terrain's path map.
    if (map->terrain && TrnQueryIntersect(map->terrain, start, direction, &t)) {
        *mapIndex = 0;
        any       = true;
    }
    if (!any)
        return 0;
    *hit = { start.x + direction.x * t, start.y + direction.y * t, start.z + direction.z * t };
    return 1;
}

int MapQueryTerrainIntersect (const MathVec3 & start, const MathVec3 & direction, float * length) {
    ASSERT(length);
    const Map * map = CurrentMap();
    return map->terrain && TrnQueryIntersect(map->terrain, start, direction, length);
}

int MapQueryAltitude (const MapPoint & point, float radius, float * altitude, MathVec3 * normal) {
    Map * map = MapGetCurrent();
    // Agents and records may name points while no map is loaded.
    if (!map) {
        if (altitude)
            *altitude = 0;
        if (normal)
            *normal = { 0, 0, -1 };
        return 0;
    }
    if (HasKitMesh(*map)) {
        if (normal)
            *normal = { 0, 0, -1 };
        float      found    = 0;
        const int  onMesh   = PeQueryAltitude(map->pathEngine, point, &found);
        if (altitude)
            *altitude = onMesh ? found : 0;
        return onMesh;
    }
    const MapRect & rect = map->params.rect;
    MathCircle      circle = { point.x, point.y, radius };
    if (point.x < rect.x0 || point.x > rect.x1 || point.y < rect.y0 || point.y > rect.y1) {
        LogPrintf(LOG_ERROR, "MapQueryAltitude() invalid params point=(%f,%f,%u) mapRect=(%f,%f,%f,%f)", point.x,
                  point.y, point.plane, rect.x0, rect.y0, rect.x1, rect.y1);
        const float m = std::min(1.0f, rect.x1 - rect.x0);
        const float n = std::min(1.0f, rect.y1 - rect.y0);
        circle.x      = std::clamp(point.x, rect.x0 + m, std::max(rect.x0 + m, rect.x1 - m));
        circle.y      = std::clamp(point.y, rect.y0 + n, std::max(rect.y0 + n, rect.y1 - n));
    }
    // Ground that is not found is flat.
    if (normal)
        *normal = { 0, 0, -1 };
    float     ground = 0;
    const int found  = map->terrain ? TrnQueryAltitude(map->terrain, circle, &ground, normal) : 0;
    if (altitude)
        *altitude = ground;
    if (!point.plane)
        return found;
    // A higher plane lies on a prop layer: the lower of the two surfaces.
    if (normal)
        *normal = { 0, 0, -1 };
    if (!altitude)
        return found;
    float onProp = 0;
    if (!QueryPropAltitude(*map, point, radius, &onProp))
        return 0;
    *altitude = MathMinFloat(&ground, &onProp);
    return 1;
}

float MapGetAltitude (const MapPoint & point, float radius) {
    float altitude = 0;
    MapQueryAltitude(point, radius, &altitude, nullptr);
    return altitude;
}

void MapQueryTerrainNormal (const MapPoint & point, float radius, MathVec3 * normal) {
    ASSERT(normal);
    Map * map = CurrentMap();
    if (point.plane || !map->terrain)
        *normal = { 0, 0, -1 };
    else
        TrnQueryNormalCircle(map->terrain, { point.x, point.y, radius }, normal);
}

int MapQueryTerrainLine (const MathVec2 & a, const MathVec2 & b, TArray<MathVec3> * lineVertices) {
    ASSERT(lineVertices);
    Map * map = CurrentMap();
    return map->terrain ? TrnQueryLineVertices(map->terrain, a, b, lineVertices) : 0;
}

unsigned MapQuerySurface (const MapPoint & point) {
    Map * map = CurrentMap();
    if (point.plane)
        return PropSurface(*map, point.plane);
    if (!map->terrain)
        return 0;
    TrnCoord vertex;
    if (!TrnGetVertexCoord(map->terrain, { point.x, point.y }, &vertex))
        return 0;
    // A tile id past the table (terrain data come from a download) has no
    // flags.
    unsigned         count  = 0;
    const uint32_t * flags  = TrnGetTileFlagsTable(map->terrain, &count);
    const uint8_t    tileId = *TrnTileIdIterInit(map->terrain, { vertex.x, vertex.y, vertex.x + 1, vertex.y + 1 });
    const uint32_t   kind   = tileId < count ? flags[tileId] & SURFACE_TILE_MASK : 0;
    return kind ? kind : SURFACE_DEFAULT;
}

float MapQueryPathDistance (const MapPoint & a, const MapPoint & b, float maxDistance, bool straight) {
    Map * map = CurrentMap();
    // One order either way round, so that the answer is symmetric.
    const bool swap = b.plane > a.plane || (b.plane == a.plane && (b.y > a.y || (b.y == a.y && b.x > a.x)));
    const MapPoint & first  = swap ? b : a;
    const MapPoint & second = swap ? a : b;
    const float      cap    = maxDistance + 1;
    const float      dx = second.x - first.x, dy = second.y - first.y;
    if (straight || (first.plane == second.plane && dx * dx + dy * dy <= 1))
        return std::min(Distance(first, second), cap);
    MapPoint points[PATH_DISTANCE_POINTS];
    unsigned count = 0;
    PathQueryFind(map->path, Rect(*map), first, second, maxDistance + PATH_DISTANCE_SLACK, PATH_DISTANCE_POINTS,
                  &count, points);
    if (!count)
        return cap;
    float distance = Distance(first, points[0]);
    for (unsigned i = 1; i < count; ++i)
        distance += Distance(points[i - 1], points[i]);
    distance += Distance(points[count - 1], second);
    return std::min(distance, cap);
}

void MapQueryPathDir (const MapPoint & start, const MathVec2 & dir, unsigned flags, unsigned maxCount,
                      unsigned * count, MapPoint points[]) {
    if (!maxCount)
        ErrorAssert("maxCount", __FILE__, __LINE__);
    if (!count)
        ErrorAssert("pathCount", __FILE__, __LINE__);
    if (!points)
        ErrorAssert("pathArray", __FILE__, __LINE__);
    Map * map = CurrentMap();
    if (HasKitMesh(*map)) {
        PeQueryDir(map->pathEngine, start, dir, (flags & PATH_DIR_STOP_AT_WALL) != 0, maxCount, count, points);
    } else {
        const float length = std::hypot(dir.x, dir.y);
        if (!(length > 0)) {
            points[0] = start;
            *count    = 1;
        } else {
            PathQueryDir(map->path, Rect(*map), start, { dir.x / length, dir.y / length }, length + PATH_DIR_SLACK,
                         flags, maxCount, count, points);
        }
    }
    ASSERT(*count <= maxCount);
}

void MapQueryPathTrace (const MapPoint & start, const MapPoint & goal, float maxDistance, unsigned maxCount,
                        unsigned * count, MapPoint points[]) {
    ASSERT(maxCount && count && points);
    Map *       map = CurrentMap();
    const float dx = goal.x - start.x, dy = goal.y - start.y;
    if (dx * dx + dy * dy <= PATH_TRACE_MIN_SQ) {
        points[0] = goal;
        *count    = 1;
        return;
    }
    if (HasKitMesh(*map)) {
        PeFindPath(map->pathEngine, start, goal, maxCount, count, points);
        return;
    }
    const float length = std::hypot(dx, dy);
    PathQueryDir(map->path, Rect(*map), start, { dx / length, dy / length }, length + PATH_DIR_SLACK,
                 PATH_DIR_STOP_AT_WALL, maxCount, count, points);
    if (*count && Distance(start, points[*count - 1]) >= length && points[*count - 1].plane == goal.plane
        && PathIsPointInside(map->path, Rect(*map), goal)) {
        // The straight line reaches the goal: earlier points on the goal
        // fold into it.
        points[*count - 1] = goal;
        while (*count > 1 && points[*count - 2].x == goal.x && points[*count - 2].y == goal.y) {
            --*count;
            points[*count - 1] = goal;
        }
        return;
    }
    PathQueryFind(map->path, Rect(*map), start, goal, maxDistance, maxCount, count, points);
}

int MapIsPointInside (const MapPoint & point) {
    Map * map = CurrentMap();
    return PathIsPointInside(map->path, Rect(*map), point);
}

float MapQueryCollisionTime (const MapPoint & point, const MathVec2 & velocity, float radius, const MathRect & bounds,
                             MathVec2 * obstacleCenter, float * obstacleRadius) {
    Map * map = CurrentMap();
    return PathQueryObstacle(map->path, Rect(*map), { point.x, point.y }, velocity, radius, bounds, obstacleCenter,
                             obstacleRadius);
}

int MapIsPointOnPathMap (const MapPoint & point) {
    return PathIsPointOnMap(CurrentMap()->path, point);
}

// Without a map there is no path data to be out of step with the server's.
int MapIsPathingValid () {
    const Map * map = MapGetCurrent();
    return map ? PathIsDataValid(map->path) : 1;
}

void MapGetElementDims (unsigned element, MathVec2 * dims) {
    ASSERT(dims);
    if (element < MAP_ELEMENTS) {
        TrnGetElementDims(dims, element);
        return;
    }
    *dims = { 0, 0 };
    ErrorAssert("element < MAP_ELEMENTS", __FILE__, __LINE__);
}

int MapQuerySight (const MathVec3 & start, const MathVec3 & end, unsigned flags, float * fraction, float radius) {
    ASSERT(fraction);
    Map * map = CurrentMap();
    if (start.x == end.x && start.y == end.y && start.z == end.z)
        return 0;
    int   blocked = map->sight ? SightQuery(map->sight, start, end, flags, fraction, radius) : 0;
    float ground = 1.0f;
    if ((flags & 0x10) && map->terrain && TrnQueryIntersectSimple(map->terrain, start, end, &ground)
        && (!blocked || ground < *fraction)) {
        *fraction = ground;
        blocked   = 1;
    }
    return blocked;
}

namespace {

// The ground's grids and tables, as the terrain keeps them.
TerrainRecord * CurrentTerrain () {
    Map * map = MapGetCurrent();
    ASSERT(map);
    ASSERT(map->terrain);
    return map->terrain;
}

} // namespace

void MapGetVertexRect (MapGridRect * rect) {
    TrnGetVertexRect(rect, CurrentTerrain());
}

int MapQueryVertexRect (const MapRect & worldRect, unsigned alignment, MapGridRect * vertexRect, TrnCoord * centre,
                        TrnCoord * size) {
    if (!vertexRect)
        ErrorAssert("vertexRect", __FILE__, __LINE__);
    return TrnQueryVertexRect(CurrentTerrain(), worldRect, alignment, vertexRect, centre, size);
}

MapBlockGridIter<float> MapTileIterInit (const MapGridRect & rect) {
    return TrnHeightIterInit(CurrentTerrain(), rect);
}

MapBlockGridIter<uint8_t> MapGridIterInit (const MapGridRect & rect) {
    return TrnTileIdIterInit(CurrentTerrain(), rect);
}

const uint32_t * MapGetTerrainTexIds (unsigned * count) {
    return TrnGetTextureIds(CurrentTerrain(), count);
}

const uint8_t * MapGetTerrainTileTypes (unsigned * count) {
    ASSERT(count);
    const TerrainRecord * terrain = CurrentTerrain();
    *count                        = terrain->mapMgr.tileTypes.Count();
    return terrain->mapMgr.tileTypes.Ptr();
}

HGrTexture MapGetTerrainLightTexture (TrnCoord vertex) {
    return TrnGetLightTexture(CurrentTerrain(), vertex, nullptr);
}

void MapSetTerrainBudget (unsigned budget) {
    const Map * map = MapGetCurrent();
    if (map && map->terrain)
        TrnSetBudget(map->terrain, budget);
}
