// What the Zones block's import and bloat call beyond the zones' data: the
// zones target reads blocks whose definitions name no model and draws
// nothing, so the model files, the groundcover clusters, the population of
// cells and the visibility bits are stand-ins that hold nothing.

#include "engine/map/mapvis.h"
#include "engine/map/zones/zonelocal.h"
#include "engine/model/mdlcollide.h"

HFile ModelOpenCollision (const wchar_t[], unsigned * error) {
    if (error)
        *error = 1;
    return nullptr;
}

void ModelReadInfo (HFile, uint32_t * skeletonWord, uint32_t * geometryWord, TArray<ModelRecord16> *,
                    TArray<ModelRecord16> *) {
    *skeletonWord = 0;
    *geometryWord = 0;
}

const uint32_t * MapVisGetLevel (unsigned, unsigned, const uint32_t ** end) {
    static const uint32_t s_none[1] = {};
    *end = s_none + 1;
    return s_none;
}

bool ZoneGroundcoverNamesKnown (Zones *) {
    return true;
}

void ZoneClusterInit (Zones *) {}

void ZoneClustersRelease (ZoneMap *) {}

ZoneCluster * ZoneClusterAt (ZoneMap *, int32_t, int32_t) {
    return nullptr;
}

void ZoneClustersRefresh (Zones *, const ZoneCellRect &, const ZoneCellRect &) {}

void ZonePopulateCell (Zones *, unsigned, int32_t, int32_t) {}

void ZonePlacementCollector (Zones *, TArray<ZonePlacement> *, bool) {}
