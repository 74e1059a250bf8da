// What the terrain's data code calls of its texturing, its task scheduler
// and its queries, which need the graphics layer this build leaves out: no
// texture loads, no task runs and no query fills scratch, so there is
// nothing to release, and the import keeps its rule on the texture count.

#include "engine/terrain/terrain.h"
#include "engine/terrain/trnquery.h"
#include "engine/terrain/trntask.h"
#include "engine/terrain/trnupdate.h"

TrnTexturing::TrnTexturing () {}

TrnTexturing::~TrnTexturing () {}

bool TrnSetTileTextures (TerrainRecord *, unsigned count, const wchar_t * const[]) {
    return count <= MAP_TILE_MAX_COUNT;
}

void TrnSetSunAngle (TerrainRecord *, float) {}

void TrnSetShiny (TerrainRecord *, const wchar_t[], float, float, float, float) {}

void TrnTaskMgrInit (TrnTaskMgr *) {}

void TrnTaskMgrFree (TrnTaskMgr *) {}

TrnUpdateState::~TrnUpdateState () {
    MemFree(hiStaging);
}

void TrnApplyPrefs (TerrainRecord *) {}

void TrnFlushTasks (TerrainRecord *) {}

void TrnGeoFreeScratch () {}

void TrnLineFreeScratch () {}
