// The map's static point lights: one graphics light per record.

#include "engine/map/mission/mapmission.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <new>

MapLights * MapLightsCreate () {
    return new (MEM_ALLOC(sizeof(MapLights))) MapLights;
}

MapLights * MapLightsImport (unsigned bytes, const void * data) {
    MapLights * lights = MapLightsCreate();
    if (!MapLightsRead(bytes, data, &lights->records)) {
        MapLightsDestroy(lights);
        return nullptr;
    }
    for (const MapLight & record : lights->records) {
        HGrLight light = GrLightCreate(GR_LIGHT_OMNI, record.color, record.intensity);
        GrLightSetPosition(light, record.position, false);
        GrLightSetRange(light, record.nearDist, record.farDist);
        lights->lights.Add(light);
    }
    return lights;
}

void MapLightsDestroy (MapLights * lights) {
    if (!lights)
        return;
    for (HGrLight light : lights->lights)
        HandleClose(light);
    lights->~MapLights();
    MemFree(lights);
}
