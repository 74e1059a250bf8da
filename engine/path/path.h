#pragma once
// Path data of a map: trapezoidal path maps for the ground and for every
// walkable prop layer, joined by portals, with a query graph per path map for
// point location and a coarse grid of circular obstacles. Also the wrapper of
// the outside path kit.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"

namespace IPath {
struct Trapezoid;
struct PathState;
}  // namespace IPath

struct MapProgress;
struct TerrainRecord;
struct Props;
struct Zones;
struct Collision;

// A point on a plane (0 = the ground's path map) with the trapezoid it was
// last found in. Queries ignore the trapezoid of their inputs and fill it in
// their outputs; it stays valid while the path data exist.
struct MapPoint {
    float                     x;
    float                     y;
    uint32_t                  plane;
    const IPath::Trapezoid *  trapezoid;
};

using PathData = IPath::PathState;

constexpr float PATH_BUFFER_DISTANCE = 50.0f;

PathData * PathCreate (const uint32_t guid[4], unsigned startCount, const MathVec2 startPoints[]);
// The bloated path chunk; null when it is malformed.
PathData * PathImport (const uint32_t guid[4], unsigned bloatDataLength, const void * bloatData,
                       MapProgress * progress);
// Builds the path maps of the stripped chunk's map from its terrain, props and
// collision, the obstacle grid from its zones (null: none), and appends the
// bloated chunk to buffer; 0 on failure (logged when the map's data do not
// build), with what was appended until then left there.
int        PathBloat (unsigned slopeProfile, const MathRect & mapRect, uint32_t flags, unsigned stripDataLength,
                      const void * stripData, TerrainRecord * terrain, const Props * props, Zones * zones,
                      const Collision * collision, MapProgress * progress, TArray<uint8_t> * buffer);
// The ground's walkable tiles of 96 units over the map rect, row 0 along its
// upper edge: 0 where a trapezoid of the ground reaches, else 1.
void       PathBuildTileMap (const PathData * path, const MathRect & mapRect, unsigned tileDims[2],
                             TArray<uint8_t> * tileMap);
void       PathDestroy (PathData * path);
unsigned   PathGetStartPoints (const PathData * path, const MathVec2 ** points);

// 0 when the bloat found the data differ from the server's.
int      PathIsDataValid (const PathData * path);
// The plane of a prop layer's path map; 0 when it has none.
unsigned PathGetPropMapIndex (const PathData * path, unsigned propIndex, unsigned layer);
// -1 and -1 for the ground's path map.
void     PathGetProp (const PathData * path, unsigned plane, int * propIndex, int * propLayer);
void     PathDisableMap (PathData * path, unsigned plane);
void     PathEnableMap (PathData * path, unsigned plane);
bool     PathIsMapEnabled (const PathData * path, unsigned plane);

// The trapezoid of the point's plane that holds it, or the nearest one within
// the buffer distance, onto which out is then moved; null when neither.
const IPath::Trapezoid * PathLocatePoint (PathData * path, const MapPoint & point, MapPoint * out);
// 1 when the point lies in a trapezoid exactly and not inside an obstacle.
int   PathIsPointInside (PathData * path, const MathRect & mapRect, const MapPoint & point);
// 1 when the point lies in or within the buffer distance of a trapezoid.
int   PathIsPointOnMap (PathData * path, const MapPoint & point);
// Time, in units of velocity, until a circle first touches an obstacle;
// +infinity when none.
float PathQueryObstacle (const PathData * path, const MathRect & mapRect, const MathVec2 & position,
                         const MathVec2 & velocity, float radius, const MathRect & clipRect,
                         MathVec2 * obstacleCenter, float * obstacleRadius);

// Walks from start in the unit direction dir for distance: flags 1 stops at
// the first wall, flags 0 slides along walls. Writes the points passed
// (portal crossings, wall points, the end), not the start; 0 on failure.
void  PathQueryDir (PathData * path, const MathRect & mapRect, const MapPoint & start, const MathVec2 & dir,
                    float distance, unsigned flags, unsigned maxCount, unsigned * pathCount, MapPoint pathArray[]);
// A route from start to goal within maxDist: its corners and portal
// crossings, not the start, ending at the goal (moved onto the map when it
// lies just off it). Without a route, the straight trace toward the goal
// cut at the first wall or at maxDist. maxCount must not be 0.
void  PathQueryFind (PathData * path, const MathRect & mapRect, const MapPoint & start, const MapPoint & goal,
                     float maxDist, unsigned maxCount, unsigned * pathCount, MapPoint pathArray[]);

struct PeWrapper;
PeWrapper * PeCreate ();
// Null when the data hold no usable mesh.
PeWrapper * PeCreateWithMesh (unsigned bytes, const void * data);
void        PeDestroy (PeWrapper * wrapper);
int         PeHasMesh (const PeWrapper * wrapper);
// The queries below need a mesh. Results are on plane 0 without a trapezoid.
// 1 with the altitude at the point, 0 with 0 when it is off the mesh.
int         PeQueryAltitude (const PeWrapper * wrapper, const MapPoint & point, float * altitude);
void        PeFindPath (PeWrapper * wrapper, const MapPoint & start, const MapPoint & goal, unsigned maxCount,
                        unsigned * count, MapPoint points[]);
// Up to two legs along dir (a whole displacement): the second slides along
// the edge the first hit, unless stopAtFirst.
void        PeQueryDir (PeWrapper * wrapper, const MapPoint & start, const MathVec2 & dir, bool stopAtFirst,
                        unsigned maxCount, unsigned * count, MapPoint points[]);
