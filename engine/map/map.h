#pragma once
// The world map: the calling thread's current map, its rectangle, ground and
// path queries. Queries and drawing are still stand-ins: their answers are
// the ones a test set with MapStandInSet*, and their calls are recorded in
// the stand-in call log.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "engine/map/services/msprogress.h"
#include "engine/path/path.h"


struct MapRect {
    float x0;
    float y0;
    float x1;
    float y1;
};

// The current map's world rect.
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

// ---------------------------------------------------------------------------
// The current map of the calling thread. It is drawn as a flat ground over
// its rectangle until its components are built.
// ---------------------------------------------------------------------------

// Map preferences.
enum : unsigned {
    MAP_PREF_REFLECTIONS     = 1,  // 0 to 3
    MAP_PREF_TERRAIN_QUALITY = 2,  // 1 to 3
    MAP_PREF_HIGH_DETAIL     = 3,  // 0 or 1: no level-of-detail reduction
    MAP_PREFS
};

// Makes the map of fileName (an archive file id's path or a disk path; "(null)"
// for none) the calling thread's current map, replacing the previous one. A
// file that does not load gives the default empty map, so it returns 1.
// callback (may be null) hears of the progress.
int       MapLoad (const wchar_t fileName[], unsigned flags, FMapProgress callback, uintptr_t userData);
void      MapClose ();
// 1 when the calling thread has a current map.
int       MapIsCreated ();
unsigned  MapGetId ();
void      MapSetId (unsigned mapId);
void      MapGetStartCamera (MathVec3 * eye, MathVec3 * target);
void      MapUpdate (float elapsedSeconds);
// Draw with the device's current transforms.
void      MapDraw ();
void      MapDrawReflection ();
// Renders the whole map once from the view; no models may be queued.
void      MapRenderView (const MathVec3 & eye, const MathVec3 & target, const MathVec3 & up, unsigned flags);
// Values are clamped to the preference's range.
unsigned  MapPrefGet (unsigned pref);
void      MapPrefSet (unsigned pref, unsigned value);
void      MapApplyTerrainPrefs ();

// Visibility debug display: reset when a map loads, released when it closes.
void MapVisDebugReset ();
void MapVisDebugRelease ();

// Expands a downloaded map file (stream 0 of fileId) into stream 1; out (may
// be null) receives the stored form. False when a chunk fails or the stream
// cannot be written.
bool MapBloatFile (uint32_t fileId, unsigned bytes, const void * data, TArray<uint8_t> * out,
                   FMapProgress callback, uintptr_t userData);
// A downloaded 256 x 256 DXT3 image becomes a terrain texture file in out.
bool MapBloatTerrainTexture (unsigned bytes, const void * data, TArray<uint8_t> * out);

// Stand-in controls. A reset answers no path map, altitude 0 and no path
// points.
void MapStandInReset ();
void MapStandInSetPathMap (bool onPathMap, float altitude);
// The points that both path queries answer, at most 16.
void MapStandInSetPath (unsigned count, const MapPoint points[]);

// Map state and environment effects the mission client drives.
int  MapIsPathingValid ();
void MapEnvFade (unsigned from, unsigned to, float seconds);
// paths: the archive paths of the effect's files; kind: the server's value.
void MapEnvFireworksStart (unsigned count, const wchar_t * const paths[], unsigned kind);
void MapEnvFireworksStop ();
// Stand-in control of the above; starts at 1.
void MapStandInSetPathingValid (bool valid);
