#pragma once
// The chunk routines of the map's visibility, occluder, cube-map and props
// kinds, in the chunk table's shapes.

#include <cstdint>

#include "base/rtl/math.h"

#include "base/rtl/array.h"

struct Map;
struct MapBloatContext;
struct MapProgress;

// The parts that are only drawn (environment, water, shore) go without on a
// map loaded with no device (tools, headless tests).
bool     MapHasDevice ();
// The map's rect as floats.
MathRect MapWorldRect (const Map & map);

void MapCubeMapCreate (const MathVec2 & dims, unsigned type, unsigned stage, MapProgress * progress, Map * map);
void MapCubeMapDestroy (unsigned stage, Map * map);
int  MapCubeMapLoad (unsigned stage, const wchar_t fileName[], unsigned type, unsigned loadFlags, unsigned bytes,
                     const void * data, const wchar_t dependencies[], MapProgress * progress, Map * map);

void MapVisDataCreate (const MathVec2 & dims, unsigned type, unsigned stage, MapProgress * progress, Map * map);
void MapVisDataDestroyChunk (unsigned stage, Map * map);
// A block that does not read leaves the map without VisData; the load goes on.
int  MapVisDataLoad (unsigned stage, const wchar_t fileName[], unsigned type, unsigned loadFlags, unsigned bytes,
                     const void * data, const wchar_t dependencies[], MapProgress * progress, Map * map);

// A map without environment data gets the default environment; a block that
// does not read fails the load.
void MapEnvCreate (const MathVec2 & dims, unsigned type, unsigned stage, MapProgress * progress, Map * map);
void MapEnvDestroy (unsigned stage, Map * map);
int  MapEnvLoad (unsigned stage, const wchar_t fileName[], unsigned type, unsigned loadFlags, unsigned bytes,
                 const void * data, const wchar_t dependencies[], MapProgress * progress, Map * map);

// A map without a Water block gets a water of the creation values; without
// a device there is none.
void MapWaterCreate (const MathVec2 & dims, unsigned type, unsigned stage, MapProgress * progress, Map * map);
void MapWaterDestroy (unsigned stage, Map * map);
int  MapWaterLoad (unsigned stage, const wchar_t fileName[], unsigned type, unsigned loadFlags, unsigned bytes,
                   const void * data, const wchar_t dependencies[], MapProgress * progress, Map * map);

// A map without a Shore block has no shore lines; a block that does not
// read fails the load.
void MapShoreCreate (const MathVec2 & dims, unsigned type, unsigned stage, MapProgress * progress, Map * map);
void MapShoreDestroy (unsigned stage, Map * map);
int  MapShoreLoad (unsigned stage, const wchar_t fileName[], unsigned type, unsigned loadFlags, unsigned bytes,
                   const void * data, const wchar_t dependencies[], MapProgress * progress, Map * map);

void MapOccludersCreate (const MathVec2 & dims, unsigned type, unsigned stage, MapProgress * progress, Map * map);
void MapOccludersDestroy (unsigned stage, Map * map);
int  MapOccludersLoad (unsigned stage, const wchar_t fileName[], unsigned type, unsigned loadFlags, unsigned bytes,
                       const void * data, const wchar_t dependencies[], MapProgress * progress, Map * map);

// Start data, static lights and placed points. A map without a Mission block
// gets the default start data; the others start empty.
void MapMissionCreate (const MathVec2 & dims, unsigned type, unsigned stage, MapProgress * progress, Map * map);
int  MapMissionLoad (unsigned stage, const wchar_t fileName[], unsigned type, unsigned loadFlags, unsigned bytes,
                     const void * data, const wchar_t dependencies[], MapProgress * progress, Map * map);
void MapLightCreate (const MathVec2 & dims, unsigned type, unsigned stage, MapProgress * progress, Map * map);
void MapLightDestroy (unsigned stage, Map * map);
int  MapLightLoad (unsigned stage, const wchar_t fileName[], unsigned type, unsigned loadFlags, unsigned bytes,
                   const void * data, const wchar_t dependencies[], MapProgress * progress, Map * map);
void MapLocationsCreateChunk (const MathVec2 & dims, unsigned type, unsigned stage, MapProgress * progress, Map * map);
void MapLocationsDestroyChunk (unsigned stage, Map * map);
int  MapLocationsLoad (unsigned stage, const wchar_t fileName[], unsigned type, unsigned loadFlags, unsigned bytes,
                       const void * data, const wchar_t dependencies[], MapProgress * progress, Map * map);
int  MapLocationsBloatChunk (unsigned stage, unsigned type, unsigned bytes, const void * data,
                             const wchar_t dependencies[], MapBloatContext * context, MapProgress * progress,
                             TArray<uint8_t> * out);

// A loaded map keeps an empty collision record; a bloat reads the block it
// copies into the context, for the path build.
void MapCollisionCreate (const MathVec2 & dims, unsigned type, unsigned stage, MapProgress * progress, Map * map);
void MapCollisionDestroy (unsigned stage, Map * map);
int  MapCollisionLoad (unsigned stage, const wchar_t fileName[], unsigned type, unsigned loadFlags, unsigned bytes,
                       const void * data, const wchar_t dependencies[], MapProgress * progress, Map * map);
int  MapCollisionBloat (unsigned stage, unsigned type, unsigned bytes, const void * data,
                        const wchar_t dependencies[], MapBloatContext * context, MapProgress * progress,
                        TArray<uint8_t> * out);

// Ambient sound and music sources; a map without them plays nothing.
void MapSoundCreateChunk (const MathVec2 & dims, unsigned type, unsigned stage, MapProgress * progress, Map * map);
void MapSoundDestroyChunk (unsigned stage, Map * map);
int  MapSoundLoad (unsigned stage, const wchar_t fileName[], unsigned type, unsigned loadFlags, unsigned bytes,
                   const void * data, const wchar_t dependencies[], MapProgress * progress, Map * map);

// A client map imports its props; other types leave them out. A bloat keeps
// the store it imports from its own output in the context.
void MapPropsCreate (const MathVec2 & dims, unsigned type, unsigned stage, MapProgress * progress, Map * map);
void MapPropsDestroy (unsigned stage, Map * map);
int  MapPropsLoad (unsigned stage, const wchar_t fileName[], unsigned type, unsigned loadFlags, unsigned bytes,
                   const void * data, const wchar_t dependencies[], MapProgress * progress, Map * map);
int  MapPropsBloat (unsigned stage, unsigned type, unsigned bytes, const void * data, const wchar_t dependencies[],
                    MapBloatContext * context, MapProgress * progress, TArray<uint8_t> * out);

// A client map imports its zones; other types leave them out. A bloat keeps
// the zones it imports from its own output, and the terrain once it exists,
// for the path and sight builds.
void MapZonesCreate (const MathVec2 & dims, unsigned type, unsigned stage, MapProgress * progress, Map * map);
void MapZonesDestroy (unsigned stage, Map * map);
int  MapZonesLoad (unsigned stage, const wchar_t fileName[], unsigned type, unsigned loadFlags, unsigned bytes,
                   const void * data, const wchar_t dependencies[], MapProgress * progress, Map * map);
int  MapZonesBloat (unsigned stage, unsigned type, unsigned bytes, const void * data, const wchar_t dependencies[],
                    MapBloatContext * context, MapProgress * progress, TArray<uint8_t> * out);

// Line of sight. A map without a Sight block answers no query; a bloat
// builds the block from the props and zones it keeps, and fails without
// props.
void MapSightCreate (const MathVec2 & dims, unsigned type, unsigned stage, MapProgress * progress, Map * map);
void MapSightDestroy (unsigned stage, Map * map);
int  MapSightLoad (unsigned stage, const wchar_t fileName[], unsigned type, unsigned loadFlags, unsigned bytes,
                   const void * data, const wchar_t dependencies[], MapProgress * progress, Map * map);
int  MapSightBloat (unsigned stage, unsigned type, unsigned bytes, const void * data, const wchar_t dependencies[],
                    MapBloatContext * context, MapProgress * progress, TArray<uint8_t> * out);
