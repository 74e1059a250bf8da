// The map preferences: process-wide, they outlive maps. Their values come
// from preference blobs a server keeps, so the ranged ones are clamped.

#include "engine/map/mapdata.h"

#include "base/rtl/error.h"
#include "engine/map/env/envapi.h"
#include "engine/map/props/props.h"
#include "engine/map/zones/zones.h"
#include "engine/model/model.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/trnlod.h"

#include <algorithm>

namespace {

constexpr float MAP_HIGH_DETAIL_LOD_SCALE = 10.0f;
constexpr float MAP_HIGH_DETAIL_FOG_SCALE = 1.55f;

unsigned s_prefs[MAP_PREFS] = { 0, 2, 3, 0 };

// The terrain's range scale joins once it is built.
void ApplyHighDetail (bool on) {
    EnvSetFogScale(on ? MAP_HIGH_DETAIL_FOG_SCALE : 1.0f);
    PropsSetRangeScale(on ? 2 : 1);
    ZonesSetRangeScale(on ? 2 : 1);
    TrnSetLodScale(on ? MAP_HIGH_DETAIL_LOD_SCALE : 1.0f);
    ModelForceFullLod(on);
    ModelDisableImpostors(on);
    TrnSetRangeScale(on ? 2 : 1);
}

} // namespace

unsigned MapPrefGet (unsigned pref) {
    switch (pref) {
        case MAP_PREF_VIS_DEBUG:
        case MAP_PREF_REFLECTIONS:
        case MAP_PREF_TERRAIN_QUALITY:
            return s_prefs[pref];
    }
    ASSERT_SWITCH(pref);
}

void MapPrefSet (unsigned pref, unsigned value) {
    switch (pref) {
        case MAP_PREF_VIS_DEBUG:
            s_prefs[pref] = value;
            break;
        case MAP_PREF_REFLECTIONS:
            s_prefs[pref] = std::min(value, MAP_PREF_REFLECTIONS_TERM - 1);
            TrnPrefSet(pref, s_prefs[pref]);
            break;
        case MAP_PREF_TERRAIN_QUALITY:
            s_prefs[pref] = std::min(value, MAP_PREF_TEX_QUALITY_TERM - 1);
            TrnPrefSet(pref, s_prefs[pref]);
            break;
        case MAP_PREF_HIGH_DETAIL:
            if ((value != 0) != (s_prefs[pref] != 0)) {
                s_prefs[pref] = value != 0;
                ApplyHighDetail(value != 0);
            }
            break;
    }
}

void MapApplyTerrainPrefs () {
    if (Map * map = MapGetCurrent(); map && map->terrain)
        TrnApplyPrefs(map->terrain);
}
