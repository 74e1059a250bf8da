#pragma once
// Zones: grass, flowers, stones, bushes and trees that nobody placed by
// hand. A map's Zones block holds zone definitions (model layers, density,
// pattern) and zone polygons; the client places their models itself, cell
// by cell, from random numbers seeded by the cell, so a map always yields
// the same placements. Five levels of cells (96 to 1536 units) keep the
// populated cells in windows around the viewer that slide as it moves.
//
// Level-0 cells hold groundcover, drawn as one combined model (a cluster)
// per 4 × 4 block of cells with every groundcover texture in one atlas.
//
// Zone data come from a download: every count, index and size is checked;
// data that break the definitions' invariants fail the import.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "engine/gr/grmodel.h"

struct Zones;
struct TerrainRecord;

constexpr unsigned ZONE_LEVEL_COUNT = 5;
constexpr unsigned SLOTS_PER_CHUNK  = 5;
constexpr uint32_t ZONES_SIGNATURE  = 0x59220320;
constexpr unsigned ZONES_VERSION    = 10;

// Pass 0 draws the normal view, pass 1 the water's reflection.
constexpr unsigned ZONES_PASS_NORMAL     = 0;
constexpr unsigned ZONES_PASS_REFLECTION = 1;

// One placed model, as the path and line-of-sight builds read it.
struct ZonePlacement {
    const wchar_t * fileName;  // borrowed from the zones
    MathVec3        position;
    MathVec3        forward;
    MathVec3        up;
    float           radius;  // the model's radius times the scale
    float           scale;
};

// Process-wide; a zone map takes it when it is made. 0 stores 1.
void     ZonesSetRangeScale (unsigned scale);
unsigned ZonesGetRangeScale ();

// An empty record for a new map; rect: the map's world rect, whole chunks.
Zones * ZonesCreate (const MathRect & rect, uint32_t mapFlags);
// Null when the full block does not read or breaks the zone data's rules.
// dependencies: the chunk's model names, zero-terminated, ended by an
// empty one (may be null).
Zones * ZonesImport (const MathRect & rect, uint32_t mapFlags, unsigned bytes, const void * data,
                     const wchar_t dependencies[]);
// Appends the full block of a downloaded (stripped) block to out, with the
// coverage of every zone; false when it does not read.
bool    ZonesBloat (const MathRect & rect, uint32_t mapFlags, unsigned bytes, const void * data,
                    TArray<uint8_t> * out);
void    ZonesDestroy (Zones * zones);

// The ground the population stands models on; until it is set no cell
// yields anything. The terrain must outlive the zones or be reset to null.
// The groundcover clusters take its light maps through the map: the zones
// are updated while their map, with that terrain, is the current one.
void ZonesSetTerrain (Zones * zones, TerrainRecord * terrain);

// Once a frame: slides the windows with the eye and rebuilds the visible
// lists from the map's visibility grids.
void ZonesUpdate (Zones * zones, const MathVec3 & eye, const MathVec3 & target);
// Appends the graphics models of a pass; windRate: the environment's wind
// factor; frame: the map's frame counter. Requires an update since the last
// change.
void ZonesDraw (Zones * zones, unsigned pass, float elapsedSeconds, float windRate, uint32_t frame,
                TArray<HGrModel> * models);
// Off in cinematic mode: models that hide the camera's target stay opaque.
void ZonesSetOcclusionFade (Zones * zones, bool on);

// Appends every placement of levels minMipLevel to 4 over the whole map,
// each once; skipZeroRadius leaves out models without a radius. The windows
// are filled again afterwards.
void ZonesGetPlacements (Zones * zones, unsigned minMipLevel, bool skipZeroRadius,
                         TArray<ZonePlacement> * placementArray);
