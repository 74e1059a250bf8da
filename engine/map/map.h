#pragma once
// The world map: the calling thread's current map, its rectangle, ground and
// path and line-of-sight queries, its frame and its switches.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grtex.h"
#include "engine/map/mission/mapmission.h"
#include "engine/map/props/props.h"
#include "engine/map/services/msprogress.h"
#include "engine/path/path.h"
#include "engine/terrain/trngrid.h"


struct MapRect {
    float x0;
    float y0;
    float x1;
    float y1;
};

// The current map's world rect.
void  MapGetRect (MapRect * rect);

// ---------------------------------------------------------------------------
// Queries. With the path kit's mesh its answers replace the ground's and the
// trapezoids'.
// ---------------------------------------------------------------------------

// 1 when the altitude was found; normal (may be null) points up from the
// ground. A point outside the map is logged.
int   MapQueryAltitude (const MapPoint & point, float radius, float * altitude, MathVec3 * normal);
float MapGetAltitude (const MapPoint & point, float radius = 0);
// The terrain's mean normal under a circle on the map; a higher plane's is
// straight up.
void  MapQueryTerrainNormal (const MapPoint & point, float radius, MathVec3 * normal);
// Appends the points where the segment a -> b crosses the drawn ground, its
// ends included; 0 without terrain or when the segment misses it.
int   MapQueryTerrainLine (const MathVec2 & a, const MathVec2 & b, TArray<MathVec3> * lineVertices);
// The kind of ground under the point, for footprints and footstep sounds.
unsigned MapQuerySurface (const MapPoint & point);
// The distance between the points along the path map, the same either way
// round and capped at maxDistance + 1.
float MapQueryPathDistance (const MapPoint & a, const MapPoint & b, float maxDistance, bool straight);
// Path points along a direction (its length the distance) / toward a goal;
// at most maxCount.
void  MapQueryPathDir (const MapPoint & start, const MathVec2 & dir, unsigned flags, unsigned maxCount,
                       unsigned * count, MapPoint points[]);
void  MapQueryPathTrace (const MapPoint & start, const MapPoint & goal, float maxDistance, unsigned maxCount,
                         unsigned * count, MapPoint points[]);
// The nearest walkable prop layer or ground along direction (at most 25000
// times it): hit receives the point, mapIndex the layer's path map (0 for
// the ground).
int   MapQueryIntersect (const MathVec3 & start, const MathVec3 & direction, MathVec3 * hit, unsigned * mapIndex);
// The ground alone along direction: on a hit, *length (in units of
// direction, at most 40000) is cut to where the ray meets it.
int   MapQueryTerrainIntersect (const MathVec3 & start, const MathVec3 & direction, float * length);
// Each prop's bounds, then its drawn models, against the segment; dist (in
// units of direction) is shortened by each hit.
int   MapQueryPropIntersect (const MathVec3 & start, const MathVec3 & direction, float * dist, unsigned * propIndex);
// The prop's model file, null while its model has not been made.
const wchar_t * MapGetPropName (unsigned propIndex);
int   MapIsPointInside (const MapPoint & point);
// 1 when the segment, or the sphere of the radius swept along it, is blocked
// by the map's solids (flags as SightQuery's) or, with flag 0x10, by the
// ground, with the nearer hit's fraction; 0 when start equals end.
int   MapQuerySight (const MathVec3 & start, const MathVec3 & end, unsigned flags, float * fraction, float radius);
// The state (0 to 2) of the solids of the placement with the prop's key.
void  MapSightSetKeyState (int32_t key, uint32_t state);
// Seconds until a disc of the radius moving from the point at the velocity
// (units per second) first touches an obstacle within bounds, with that
// obstacle's centre and radius; +infinity when never, 0 when touching now.
float MapQueryCollisionTime (const MapPoint & point, const MathVec2 & velocity, float radius, const MathRect & bounds,
                             MathVec2 * obstacleCenter, float * obstacleRadius);
int   MapIsPointOnPathMap (const MapPoint & point);
// 0 when the bloat found the path data differ from the server's.
int   MapIsPathingValid ();

enum : unsigned {
    MAP_ELEMENT_CHUNK = 0,
    MAP_ELEMENT_TILE  = 1,
    MAP_ELEMENTS      = 2,
};
void  MapGetElementDims (unsigned element, MathVec2 * dims);

// The current map's ground grids: vertex rects are {x0, y0, x1, y1}, x1 and
// y1 exclusive, row 0 at the map's north edge.
void  MapGetVertexRect (MapGridRect * rect);
// The vertices that cover a world rect (alignment 1, or a power of two to
// widen them to); centre and size may be null. 1 when not empty.
int   MapQueryVertexRect (const MapRect & worldRect, unsigned alignment, MapGridRect * vertexRect, TrnCoord * centre,
                          TrnCoord * size);
// Iterators over the vertices' heights (z; the altitude is its negation) and
// their tile ids (indexes into the tile tables).
MapBlockGridIter<float>   MapTileIterInit (const MapGridRect & rect);
MapBlockGridIter<uint8_t> MapGridIterInit (const MapGridRect & rect);
// The tile textures' file ids, the tile types, by tile id.
const uint32_t * MapGetTerrainTexIds (unsigned * count);
const uint8_t *  MapGetTerrainTileTypes (unsigned * count);
// The light map of the vertex's chunk, a new reference, or null.
HGrTexture MapGetTerrainLightTexture (TrnCoord vertex);

// ---------------------------------------------------------------------------
// The current map of the calling thread
// ---------------------------------------------------------------------------

// Map preferences, process-wide: they outlive maps.
enum : unsigned {
    MAP_PREF_VIS_DEBUG       = 0,  // 1: the visibility debug display
    MAP_PREF_REFLECTIONS     = 1,  // 0 to 3
    MAP_PREF_TERRAIN_QUALITY = 2,  // 0 to 4
    MAP_PREF_HIGH_DETAIL     = 3,  // write only: no level-of-detail reduction
    MAP_PREFS
};
constexpr unsigned MAP_PREF_REFLECTIONS_TERM = 4;
constexpr unsigned MAP_PREF_TEX_QUALITY_TERM = 5;

// Makes the map of fileName (an archive file id's path or a disk path; "(null)"
// for none) the calling thread's current map, replacing the previous one. A
// file that does not load gives the default empty map, so it returns 1.
// callback (may be null) hears of the progress.
int       MapLoad (const wchar_t fileName[], unsigned flags, FMapProgress callback, uintptr_t userData);
void      MapClose ();
// 1 when the calling thread has a current map.
int       MapIsCreated ();
// 1 when the current map is the default one that stands in for a file that
// did not load.
int       MapIsFallback ();
unsigned  MapGetId ();
void      MapSetId (unsigned mapId);
// The loading picture's camera, from the map's start data.
void      MapGetStartCamera (MathVec3 * eye, MathVec3 * target);
// type below MAP_MISSION_START_TYPES; null when index is not below the type's
// count.
const MapStartPoint * MapGetStartPoint (unsigned type, unsigned index);
unsigned  MapGetStartPointCount (unsigned type);
// Once a frame: viewDir receives the unit direction from eye to target.
void      MapUpdate (float elapsedSeconds, const MathVec3 & eye, const MathVec3 & target, const MathVec3 & up,
                     MathVec3 * viewDir);
// Appends the map's models of the frame to models (and models2, may be
// null). clear (may be null) receives whether the frame must clear its colour
// to clearColor, which it then requires.
void      MapDraw (float elapsedSeconds, TArray<HGrModel> * models, TArray<HGrModel> * models2, int * clear,
                   Argb * clearColor);
// Renders the water's reflection; models: the caller's own to mirror.
void      MapDrawReflection (float elapsedSeconds, unsigned count, const HGrModel models[]);
// One whole picture of the map into renderTarget, or through the screen's
// post-processing when it is null.
void      MapRenderView (const MathVec3 & eye, const MathVec3 & target, const MathVec3 & up, HGrTexture renderTarget);
// Reading the high-detail mode or a pref past it asserts; setting a pref past
// it does nothing. Prefs 1 and 2 are clamped to their ranges: they come
// from preference blobs a server keeps.
unsigned  MapPrefGet (unsigned pref);
void      MapPrefSet (unsigned pref, unsigned value);
void      MapApplyTerrainPrefs ();
void      MapCinematicBegin ();
void      MapCinematicEnd ();
void      MapToggleOccluderDebug ();

// Requests for the prop carrying a key; a key no prop carries does nothing.
void      MapPropPlaySequence (uint32_t key, uint32_t sequenceId, unsigned flags);
void      MapPropSetColor (uint32_t key, const PropColor & color);
void      MapPropSetCallback (uint32_t key, uint32_t callbackKey, FPropTextureCallback callback);
void      MapPropRestoreBlitTexture (uint32_t key, unsigned slot);
// layer counts from 0.
void      MapPropSetPathEnabled (uint32_t key, unsigned layer, bool enabled);
void      MapPropsCycleVisMode ();

// The cube texture of the sample nearest the point (the set keeps it), and
// the first sample's (add-referenced; null without a map).
HGrTexture MapGetCubeMapAt (const MathVec3 & point);
HGrTexture MapGetCubeMapTexture (unsigned selector);

// Expands a downloaded map file (stream 0 of fileId) into stream 1; out (may
// be null) receives the stored form. False when a chunk fails or the stream
// cannot be written.
bool MapBloatFile (uint32_t fileId, unsigned bytes, const void * data, TArray<uint8_t> * out,
                   FMapProgress callback, uintptr_t userData);
// A downloaded 256 x 256 DXT3 image becomes a terrain texture file in out.
bool MapBloatTerrainTexture (unsigned bytes, const void * data, TArray<uint8_t> * out);

// Environment effects the mission client drives; without a map they do
// nothing.
void MapEnvFade (unsigned from, unsigned to, float seconds);
// 0 pauses the terrain's task work, nonzero resumes it.
void MapSetTerrainActive (unsigned active);
// The terrain's work a frame: 0 normal, 1 a cinematic's, 2 all at once.
void MapSetTerrainBudget (unsigned budget);
// The light zone of what is drawn next: 0 the default, 1 the camera light's,
// 2 the one the map draws its own models in.
void MapSetLightZone (unsigned zone);
// paths: the six archive paths of the show's files (four particle textures,
// the sound, the sky texture); kind: 0 or 1, the palette.
void MapEnvFireworksStart (unsigned count, const wchar_t * const paths[], unsigned kind);
void MapEnvFireworksStop ();

// The environment's blended water kind (0 to 3).
unsigned MapGetEnvKind ();
// type 0: the blended light colours, intensities and angle; 1: the global
// environment's own (envapi.h).
struct EnvLightParams;
EnvLightParams MapGetEnvLightParams (unsigned type);
// The z of the water's surface.
float MapGetWaterLevel ();
