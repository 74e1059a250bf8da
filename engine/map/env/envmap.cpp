// The environment as a component of the map: its chunk routines and the map
// interface calls that forward to it.

#include "engine/gr/gr.h"
#include "engine/map/env/envapi.h"
#include "engine/map/map.h"
#include "engine/map/mapcomponents.h"
#include "engine/map/mapdata.h"

namespace {

// The environment only changes what is drawn: a map loaded with no device to
// draw on (tools, headless tests) goes without.
bool EnvHasDevice () {
    return GrDeviceGetDefaultId() != DDI_INVALID_ID;
}

MathRect EnvWorldRect (const Map & map) {
    const MapRect & r = map.params.rect;
    return { r.x0, r.y0, r.x1, r.y1 };
}

}  // namespace

void MapEnvCreate (const MathVec2 &, unsigned, unsigned, MapProgress *, Map * map) {
    if (EnvHasDevice())
        map->environment = EnvCreateDefault(EnvWorldRect(*map));
}

void MapEnvDestroy (unsigned, Map * map) {
    EnvDestroy(map->environment);
    map->environment = nullptr;
}

int MapEnvLoad (unsigned, const wchar_t[], unsigned, unsigned, unsigned bytes, const void * data,
                const wchar_t dependencies[], MapProgress *, Map * map) {
    if (!EnvHasDevice())
        return 1;
    map->environment = EnvLoad(EnvWorldRect(*map), bytes, data, dependencies);
    return map->environment ? 1 : 0;
}

void MapSetLightZone (unsigned zone) {
    if (Map * map = MapGetCurrent(); map && map->environment)
        EnvSelectLightZone(map->environment, zone);
}

void MapEnvFade (unsigned from, unsigned to, float seconds) {
    if (Map * map = MapGetCurrent(); map && map->environment)
        EnvFade(map->environment, from, to, seconds);
}
