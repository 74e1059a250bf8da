// The shore as a component of the map: its chunk routines.

#include "engine/map/mapcomponents.h"
#include "engine/map/mapdata.h"
#include "engine/map/shore/shore.h"

void MapShoreCreate (const MathVec2 &, unsigned, unsigned, MapProgress *, Map * map) {
    if (MapHasDevice())
        map->shore = ShoreCreate(MapWorldRect(*map));
}

void MapShoreDestroy (unsigned, Map * map) {
    ShoreDestroy(map->shore);
    map->shore = nullptr;
}

int MapShoreLoad (unsigned, const wchar_t[], unsigned, unsigned, unsigned bytes, const void * data,
                  const wchar_t dependencies[], MapProgress *, Map * map) {
    if (!MapHasDevice())
        return 1;
    map->shore = ShoreImport(MapWorldRect(*map), bytes, data, dependencies);
    return map->shore ? 1 : 0;
}
