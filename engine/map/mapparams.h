#pragma once
// The chunks of the map file itself: the header, the map parameters and the
// dependency lists of the component chunks.

#include <cstdint>

#include "base/rtl/array.h"
#include "engine/map/mapdata.h"

constexpr uint32_t MAP_HEADER_SIGNATURE   = 0x39871124;
constexpr uint32_t MAP_HEADER_VERSION     = 3;
constexpr uint32_t MAP_PARAMS_SIGNATURE   = 0x5943EEEF;
constexpr uint8_t  MAP_PARAMS_VERSION     = 2;
constexpr unsigned MAP_PARAMS_BYTES       = 41;
constexpr uint32_t MAP_DEPS_SIGNATURE     = 0x29939830;
constexpr uint32_t MAP_DEPS_SIGNATURE_OLD = 0x76981124;
constexpr uint8_t  MAP_DEPS_VERSION       = 1;
constexpr unsigned MAP_DEPS_NAME_MAX      = 259;  // units, terminator excluded
// Stands in for a refused name: no file can have it.
constexpr wchar_t  MAP_DEPS_REFUSED[]     = L"?";
// The name whose key a bloat reads the parameters with.
constexpr wchar_t  MAP_PARAMS_BLOAT_NAME[] = L"FILT";

// A dependency list in memory: names one after another, each zero-terminated,
// and a closing zero.
using MapDepList = TArray<wchar_t>;

bool MapHeaderLoad (unsigned bytes, const void * data);
void MapParamsCreate (const MathVec2 & dims, MapParams * params);
// fileName: the key of the stored GUID; the rect must suit the map's grids.
bool MapParamsLoad (const wchar_t fileName[], unsigned bytes, const void * data, MapParams * params);
uint32_t MapParamsNameKey (const wchar_t fileName[]);
unsigned MapParamsShaderLevel (const MapParams & params);

// A name that is not a relative path without a ".." step is logged and
// replaced by MAP_DEPS_REFUSED; a name of a wrong length fails the list.
bool MapDepListRead (unsigned bytes, const void * data, MapDepList * list);
// names: a list as MapDepListRead leaves it.
void MapDepListWrite (const wchar_t names[], TArray<uint8_t> * out);
