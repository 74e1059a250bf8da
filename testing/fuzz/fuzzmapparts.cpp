// What the map file's small blocks call beyond the portable modules: without
// the graphics core the map's lights keep their records alone, and without
// the sound layer no sound plays. No map becomes current here.

#include "engine/map/mapdata.h"
#include "engine/map/mission/mapmission.h"
#include "engine/sound/snd.h"

#include <new>

Map * MapGetCurrent () {
    return nullptr;
}

MapLights * MapLightsCreate () {
    return new (MEM_ALLOC(sizeof(MapLights))) MapLights;
}

MapLights * MapLightsImport (unsigned bytes, const void * data) {
    MapLights * lights = MapLightsCreate();
    if (MapLightsRead(bytes, data, &lights->records))
        return lights;
    MapLightsDestroy(lights);
    return nullptr;
}

void MapLightsDestroy (MapLights * lights) {
    if (!lights)
        return;
    lights->~MapLights();
    MemFree(lights);
}

HSound SndPlay (const wchar_t[], unsigned) {
    return nullptr;
}

void SndSetVolume (HSound, float) {}

void SndStop (HSound, unsigned) {}
