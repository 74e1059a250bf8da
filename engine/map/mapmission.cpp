// The map's start data, static lights and placed points: their chunk
// routines and the start queries of the map interface.

#include "engine/map/mapcomponents.h"

#include "base/rtl/error.h"
#include "engine/map/mapdata.h"

namespace {

Map * MissionMap () {
    Map * map = MapGetCurrent();
    if (!map)
        ErrorAssert("map", __FILE__, __LINE__);
    return map;
}

}  // namespace

void MapMissionCreate (const MathVec2 &, unsigned, unsigned, MapProgress *, Map * map) {
    MapMissionSetDefault(&map->mission);
}

int MapMissionLoad (unsigned, const wchar_t[], unsigned, unsigned, unsigned bytes, const void * data,
                    const wchar_t[], MapProgress *, Map * map) {
    return MapMissionRead(bytes, data, &map->mission) ? 1 : 0;
}

void MapLightCreate (const MathVec2 &, unsigned, unsigned, MapProgress *, Map * map) {
    map->light = MapLightsCreate();
}

void MapLightDestroy (unsigned, Map * map) {
    MapLightsDestroy(map->light);
    map->light = nullptr;
}

int MapLightLoad (unsigned, const wchar_t[], unsigned, unsigned, unsigned bytes, const void * data, const wchar_t[],
                  MapProgress *, Map * map) {
    map->light = MapLightsImport(bytes, data);
    return map->light ? 1 : 0;
}

void MapLocationsCreateChunk (const MathVec2 &, unsigned, unsigned, MapProgress *, Map * map) {
    map->locations = MapLocationsCreate();
}

void MapLocationsDestroyChunk (unsigned, Map * map) {
    MapLocationsDestroy(map->locations);
    map->locations = nullptr;
}

int MapLocationsLoad (unsigned, const wchar_t[], unsigned, unsigned, unsigned bytes, const void * data,
                      const wchar_t[], MapProgress *, Map * map) {
    map->locations = MapLocationsImport(bytes, data);
    return map->locations ? 1 : 0;
}

int MapLocationsBloatChunk (unsigned, unsigned type, unsigned bytes, const void * data, const wchar_t[],
                            MapBloatContext *, MapProgress *, TArray<uint8_t> * out) {
    ASSERT(type != MAP_TYPE_SERVER);
    return MapLocationsBloat(bytes, data, out) ? 1 : 0;
}

void MapGetStartCamera (MathVec3 * eye, MathVec3 * target) {
    ASSERT(eye && target);
    const Map * map = MissionMap();
    *eye            = map->mission.eye;
    *target         = map->mission.target;
}

const MapStartPoint * MapGetStartPoint (unsigned type, unsigned index) {
    ASSERT(type < MAP_MISSION_START_TYPES);
    const TArray<MapStartPoint> & list = MissionMap()->mission.starts[type];
    return index < list.Count() ? &list[index] : nullptr;
}

unsigned MapGetStartPointCount (unsigned type) {
    ASSERT(type < MAP_MISSION_START_TYPES);
    return MissionMap()->mission.starts[type].Count();
}
