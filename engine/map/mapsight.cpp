// The Sight chunk's routines and the key states the game sets.

#include "engine/map/mapcomponents.h"

#include "base/rtl/error.h"
#include "engine/map/mapdata.h"
#include "engine/map/sight/sight.h"

namespace {

MathRect BloatRect (const MapParams & params) {
    return { params.rect.x0, params.rect.y0, params.rect.x1, params.rect.y1 };
}

} // namespace

void MapSightCreate (const MathVec2 &, unsigned, unsigned, MapProgress *, Map * map) {
    map->sight = SightCreate(MapWorldRect(*map), MapWorldRect(*map));
}

void MapSightDestroy (unsigned, Map * map) {
    SightDestroy(map->sight);
    map->sight = nullptr;
}

int MapSightLoad (unsigned, const wchar_t[], unsigned, unsigned, unsigned bytes, const void * data, const wchar_t[],
                  MapProgress *, Map * map) {
    map->sight = SightImport(MapWorldRect(*map), MapWorldRect(*map), bytes, data);
    return map->sight ? 1 : 0;
}

// The build reads the props store the Props chunk's bloat kept.
int MapSightBloat (unsigned, unsigned, unsigned bytes, const void * data, const wchar_t[], MapBloatContext * context,
                   MapProgress *, TArray<uint8_t> * out) {
    if (!context->props)
        return 0;
    return SightBloat(context->props, context->zones, BloatRect(context->params), bytes, data, out);
}

// The server sets key states by key, and may do so while no map is loaded.
void MapSightSetKeyState (int32_t key, uint32_t state) {
    Map * map = MapGetCurrent();
    if (map && map->sight)
        SightSetKeyState(map->sight, key, state);
}
