// The shore as a component of the map: its chunk routines.

#include "engine/gr/gr.h"
#include "engine/map/mapcomponents.h"
#include "engine/map/mapdata.h"
#include "engine/map/shore/shore.h"

namespace {

// Shores are only drawn: a map loaded with no device (tools, headless tests)
// goes without.
bool ShoreHasDevice () {
    return GrDeviceGetDefaultId() != DDI_INVALID_ID;
}

MathRect ShoreMapRect (const Map & map) {
    const MapRect & r = map.params.rect;
    return { r.x0, r.y0, r.x1, r.y1 };
}

} // namespace

void MapShoreCreate (const MathVec2 &, unsigned, unsigned, MapProgress *, Map * map) {
    if (ShoreHasDevice())
        map->shore = ShoreCreate(ShoreMapRect(*map));
}

void MapShoreDestroy (unsigned, Map * map) {
    ShoreDestroy(map->shore);
    map->shore = nullptr;
}

int MapShoreLoad (unsigned, const wchar_t[], unsigned, unsigned, unsigned bytes, const void * data,
                  const wchar_t dependencies[], MapProgress *, Map * map) {
    if (!ShoreHasDevice())
        return 1;
    map->shore = ShoreImport(ShoreMapRect(*map), bytes, data, dependencies);
    return map->shore ? 1 : 0;
}
