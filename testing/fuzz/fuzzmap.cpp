// What the map and path code call of the map, model and event layers and of
// the path kit's library, which are not in this build: the switch is kept, no
// event stream is played back, the map's id is 0, no kit loads (so no map
// has a kit mesh), the visibility grids take no VisData margin, with no
// graphics device the map goes without its environment, water and shore, as
// it does headless, and without the model layer it goes without props and
// zones, so its bloat builds no sight data.

#include "engine/event/event.h"
#include "engine/gr/gr.h"
#include "engine/gr/grddi.h"
#include "engine/map/map.h"
#include "engine/map/mapcomponents.h"
#include "engine/map/mapvis.h"
#include "engine/map/props/props.h"
#include "engine/map/sight/sight.h"
#include "engine/map/zones/zones.h"
#include "engine/model/model.h"

namespace {

unsigned s_shaderQuality;

} // namespace

void ModelSetShaderQuality (unsigned quality) {
    s_shaderQuality = quality;
}

bool EventContextIsPlayback () {
    return false;
}

unsigned MapGetId () {
    return 0;
}

void MapVisSetMargin (float) {}

unsigned GrDeviceGetDefaultId () {
    return DDI_INVALID_ID;
}

void MapEnvCreate (const MathVec2 &, unsigned, unsigned, MapProgress *, Map *) {}

void MapEnvDestroy (unsigned, Map *) {}

int MapEnvLoad (unsigned, const wchar_t[], unsigned, unsigned, unsigned, const void *, const wchar_t[], MapProgress *,
                Map *) {
    return 1;
}

void MapWaterCreate (const MathVec2 &, unsigned, unsigned, MapProgress *, Map *) {}

void MapWaterDestroy (unsigned, Map *) {}

int MapWaterLoad (unsigned, const wchar_t[], unsigned, unsigned, unsigned, const void *, const wchar_t[],
                  MapProgress *, Map *) {
    return 1;
}

void MapShoreCreate (const MathVec2 &, unsigned, unsigned, MapProgress *, Map *) {}

void MapShoreDestroy (unsigned, Map *) {}

int MapShoreLoad (unsigned, const wchar_t[], unsigned, unsigned, unsigned, const void *, const wchar_t[],
                  MapProgress *, Map *) {
    return 1;
}

// The props need the model layer: the map goes without them here.
void MapPropsCreate (const MathVec2 &, unsigned, unsigned, MapProgress *, Map *) {}

void MapPropsDestroy (unsigned, Map *) {}

int MapPropsLoad (unsigned, const wchar_t[], unsigned, unsigned, unsigned, const void *, const wchar_t[],
                  MapProgress *, Map *) {
    return 1;
}

int MapPropsBloat (unsigned, unsigned, unsigned, const void *, const wchar_t[], MapBloatContext *, MapProgress *,
                   TArray<uint8_t> *) {
    return 1;
}

void PropsDestroy (Props *) {}

// The zones need the model layer and the terrain's queries: the map goes
// without them here.
void MapZonesCreate (const MathVec2 &, unsigned, unsigned, MapProgress *, Map *) {}

void MapZonesDestroy (unsigned, Map *) {}

int MapZonesLoad (unsigned, const wchar_t[], unsigned, unsigned, unsigned, const void *, const wchar_t[],
                  MapProgress *, Map *) {
    return 1;
}

int MapZonesBloat (unsigned, unsigned, unsigned, const void *, const wchar_t[], MapBloatContext *, MapProgress *,
                   TArray<uint8_t> *) {
    return 1;
}

void ZonesSetTerrain (Zones *, TerrainRecord *) {}

void ZonesDestroy (Zones *) {}

// Without props a map never builds its sight data either.
int SightBloat (Props *, Zones *, const MathRect &, unsigned, const void *, TArray<uint8_t> *) {
    return 0;
}

// Without props a map never bloats its path chunk, so the path build is left
// out here.
int PathBloat (unsigned, const MathRect &, uint32_t, unsigned, const void *, TerrainRecord *, const Props *, Zones *,
               const Collision *, MapProgress *, TArray<uint8_t> *) {
    return 0;
}
