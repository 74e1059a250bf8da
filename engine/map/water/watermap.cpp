// The water as a component of the map: its chunk routines and the surface
// height the map interface answers.

#include "engine/map/env/envapi.h"
#include "engine/map/map.h"
#include "engine/map/mapcomponents.h"
#include "engine/map/mapdata.h"
#include "engine/map/water/water.h"

void MapWaterCreate (const MathVec2 &, unsigned, unsigned, MapProgress *, Map * map) {
    if (MapHasDevice())
        map->water = WaterCreate();
}

void MapWaterDestroy (unsigned, Map * map) {
    WaterDestroy(map->water);
    map->water = nullptr;
}

int MapWaterLoad (unsigned, const wchar_t[], unsigned, unsigned, unsigned bytes, const void * data,
                  const wchar_t dependencies[], MapProgress *, Map * map) {
    if (MapHasDevice())
        map->water = WaterLoad(bytes, data, dependencies);
    return 1;
}

// With the water, its waving surface; else the environment's altitude.
float MapGetWaterLevel () {
    const Map *         map = MapGetCurrent();
    const Environment * env = map ? map->environment : nullptr;
    if (env && env->water)
        return env->water->surfaceHeight;
    return -(env ? EnvGetWaterAltitude(*env) : g_envDefaultSettings.waterAltitude);
}
