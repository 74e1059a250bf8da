#pragma once
// The world map: the current map's rectangle, ground and path queries.
// Stand-in until the map module is built: the answers are the ones a test set
// with MapStandInSet*, and every call is recorded in the stand-in call log.

#include <cstdint>

#include "base/rtl/math.h"

// A point on the map: x, y on a plane, with the path trapezoid it was last
// found in (0 = not looked up).
struct MapPoint {
    float    x;
    float    y;
    uint32_t plane;
    uint32_t trapezoid;
};

struct MapRect {
    float x0;
    float y0;
    float x1;
    float y1;
};

void  MapGetRect (MapRect * rect);
int   MapIsPointOnPathMap (const MapPoint & point);
float MapGetAltitude (const MapPoint & point);
// The distance between the points, capped at maxDistance + 1.
float MapQueryPathDistance (const MapPoint & a, const MapPoint & b, float maxDistance, bool straight);
// Path points along a direction / toward a goal; at most maxCount.
void  MapQueryPathDir (const MapPoint & start, const MathVec2 & dir, unsigned flags, unsigned maxCount,
                       unsigned * count, MapPoint points[]);
void  MapQueryPathTrace (const MapPoint & start, const MapPoint & goal, float maxDistance, unsigned maxCount,
                         unsigned * count, MapPoint points[]);

// Stand-in controls. A reset map is the rectangle {0, 0, 0, 0} with no path
// map, altitude 0 and no path points.
void MapStandInReset ();
void MapStandInSetRect (const MapRect & rect);
void MapStandInSetPathMap (bool onPathMap, float altitude);
// The points that both path queries answer, at most 16.
void MapStandInSetPath (unsigned count, const MapPoint points[]);

// Map state and environment effects the mission client drives.
int  MapIsCreated ();
int  MapIsPathingValid ();
void MapEnvFade (unsigned from, unsigned to, float seconds);
// paths: the archive paths of the effect's files; kind: the server's value.
void MapEnvFireworksStart (unsigned count, const wchar_t * const paths[], unsigned kind);
void MapEnvFireworksStop ();
// Stand-in controls of the above; both start at 1.
void MapStandInSetCreated (bool created);
void MapStandInSetPathingValid (bool valid);
