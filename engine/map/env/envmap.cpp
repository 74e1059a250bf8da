// The environment as a component of the map: its chunk routines and the map
// interface calls that forward to it.

#include "base/rtl/error.h"
#include "engine/gr/gr.h"
#include "engine/map/env/envapi.h"
#include "engine/map/map.h"
#include "engine/map/mapcomponents.h"
#include "engine/map/mapdata.h"

namespace {

// The mission client's six files: the particle textures, the sound and the
// sky texture, in that order.
const unsigned ENV_SHOW_FILES = 6;
const unsigned ENV_SHOW_SOUND = 4;
const unsigned ENV_SHOW_SKY   = 5;

// Fades and shows come from servers' messages, which may arrive between
// maps: without a map there is nothing to change.
Environment * CurrentEnv () {
    Map * map = MapGetCurrent();
    return map ? map->environment : nullptr;
}

}  // namespace

void MapEnvCreate (const MathVec2 &, unsigned, unsigned, MapProgress *, Map * map) {
    if (MapHasDevice())
        map->environment = EnvCreateDefault(MapWorldRect(*map));
}

void MapEnvDestroy (unsigned, Map * map) {
    EnvDestroy(map->environment);
    map->environment = nullptr;
}

int MapEnvLoad (unsigned, const wchar_t[], unsigned, unsigned, unsigned bytes, const void * data,
                const wchar_t dependencies[], MapProgress *, Map * map) {
    if (!MapHasDevice())
        return 1;
    map->environment = EnvLoad(MapWorldRect(*map), bytes, data, dependencies, map->terrain, map->water);
    return map->environment ? 1 : 0;
}

void MapSetLightZone (unsigned zone) {
    if (Environment * env = CurrentEnv())
        EnvSelectLightZone(env, zone);
}

void MapEnvFade (unsigned from, unsigned to, float seconds) {
    if (Environment * env = CurrentEnv())
        EnvFade(env, from, to, seconds);
}

void MapEnvFireworksStart (unsigned count, const wchar_t * const paths[], unsigned kind) {
    ASSERT(count == ENV_SHOW_FILES);
    if (Environment * env = CurrentEnv())
        EnvFireworksStart(env, paths, paths[ENV_SHOW_SOUND], paths[ENV_SHOW_SKY], (int32_t) kind);
}

void MapEnvFireworksStop () {
    if (Environment * env = CurrentEnv())
        EnvFireworksStop(env);
}

// Without an environment (no map, or no device) the answers are the defaults'.
unsigned MapGetEnvKind () {
    const Environment * env = CurrentEnv();
    return env ? EnvGetWaterKind(*env) : g_envDefaultSettings.waterKind;
}

EnvLightParams MapGetEnvLightParams (unsigned type) {
    const Environment * env = CurrentEnv();
    switch (type) {
        case 0: return env ? EnvGetLightParams(*env) : EnvLightParamsOf(g_envDefaultSettings);
        case 1: return env ? EnvGetGlobalLightParams(*env) : EnvLightParamsOf(g_envDefaultSettings);
    }
    ASSERT_SWITCH(type);
}
