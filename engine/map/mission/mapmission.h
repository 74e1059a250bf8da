#pragma once
// The map's start data (the Mission block: start points by type and the
// loading picture's camera), its static point lights (the Light block) and
// its two lists of placed points (the Locations block). The blocks come in
// downloaded files: every reader checks each count against the bytes it has.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "engine/gr/grlight.h"

constexpr unsigned MAP_MISSION_START_TYPES = 3;

struct MapStartPoint {
    float    x;
    float    y;
    float    angle;  // radians
    uint32_t value;
};

struct MapMission {
    TArray<MapStartPoint> starts[MAP_MISSION_START_TYPES] = { TArray<MapStartPoint>(16), TArray<MapStartPoint>(16),
                                                              TArray<MapStartPoint>(16) };
    MathVec3              eye;
    MathVec3              target;
};

// A map without start data: one zero start point of each type, the camera
// looking from (0, 0, -7000) to (0, 1, 0).
void MapMissionSetDefault (MapMission * mission);
// False when the block does not read; the lists may then hold part of it.
bool MapMissionRead (unsigned bytes, const void * data, MapMission * mission);

struct MapLight {
    MathVec3 position;
    uint8_t  color[4];  // R, G, B, spare
    float    intensity;
    float    nearDist;
    float    farDist;
};
static_assert(sizeof(MapLight) == 28);

// One graphics light per record, in the same order.
struct MapLights {
    TArray<MapLight> records{ 9 };
    TArray<HGrLight> lights{ 64 };
};

MapLights * MapLightsCreate ();
// Appends the block's records; false when it does not read.
bool        MapLightsRead (unsigned bytes, const void * data, TArray<MapLight> * records);
// The records with their graphics lights; null when the block does not read.
MapLights * MapLightsImport (unsigned bytes, const void * data);
// Releases the graphics lights; null is ignored.
void        MapLightsDestroy (MapLights * lights);

struct MapLocation {
    float x;
    float y;
    float angle;  // radians
    float value;
};
static_assert(sizeof(MapLocation) == 16);

constexpr unsigned MAP_LOCATION_LISTS = 2;

struct MapLocations {
    TArray<MapLocation> lists[MAP_LOCATION_LISTS] = { TArray<MapLocation>(16), TArray<MapLocation>(16) };
};

MapLocations * MapLocationsCreate ();
// Reads a bloated block; null when it does not read.
MapLocations * MapLocationsImport (unsigned bytes, const void * data);
// Appends the bloated form of a stripped block to out; false when it does
// not read.
bool           MapLocationsBloat (unsigned bytes, const void * data, TArray<uint8_t> * out);
void           MapLocationsDestroy (MapLocations * locations);
