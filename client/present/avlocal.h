#pragma once
// The agent views' per-map context and log lines.

#include <cstdint>
#include <optional>

#include "engine/map/map.h"
#include "engine/text/text.h"

// The map's ground as the footprints read it: its tile-type table, and
// iterators over every vertex of the map, their heights and tile ids. The
// iterators read the map's grids: they last as long as the map.
struct AvMapGround {
    const uint8_t *                          tileTypes     = nullptr;
    unsigned                                 tileTypeCount = 0;
    MapGridRect                              vertexRect    = {};
    std::optional<MapBlockGridIter<uint8_t>> tileIds;
    std::optional<MapBlockGridIter<float>>   heights;
};

// Per map, from AvLevelLoad: the map kind (AV_MAP_*) and the mission's flag
// word and third word, as the mission client gave them at load, and the
// map's ground. Reset at AvDestroyAll: no map, no mission, no ground.
void     AvMapInit ();
void     AvMapContextReset ();
unsigned AvMapGetKind ();
uint32_t AvMapGetMissionFlags ();
uint32_t AvMapGetMissionWord ();
// Null without a map.
const AvMapGround * AvMapGetGround ();

// A log line of at most 256 characters.
void AvLogPrintf (unsigned severity, const char format[], ...);
// The same line inside localized string 1864, with value as its first
// argument; it reaches the log once its strings are decoded.
void AvLogCoded (unsigned severity, CodedText value, const char format[], ...);
