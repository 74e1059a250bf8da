// The Sound kind's chunk routines.

#include "engine/map/mapcomponents.h"

#include "engine/map/mapdata.h"
#include "engine/map/sound/mapsound.h"

void MapSoundCreateChunk (const MathVec2 &, unsigned, unsigned, MapProgress *, Map * map) {
    map->sound = MapSoundCreate();
}

void MapSoundDestroyChunk (unsigned, Map * map) {
    MapSoundDestroy(map->sound);
    map->sound = nullptr;
}

int MapSoundLoad (unsigned, const wchar_t[], unsigned, unsigned, unsigned bytes, const void * data,
                  const wchar_t dependencies[], MapProgress *, Map * map) {
    map->sound = MapSoundImport(bytes, data, dependencies);
    return map->sound ? 1 : 0;
}
