// What the terrain's data code calls of its texturing, which needs the
// graphics layer this build leaves out: no texture loads, so there is
// nothing to release, and the import keeps its rule on the texture count.

#include "engine/terrain/terrain.h"

TrnTexturing::TrnTexturing () {}

TrnTexturing::~TrnTexturing () {}

bool TrnSetTileTextures (TerrainRecord *, unsigned count, const wchar_t * const[]) {
    return count <= MAP_TILE_MAX_COUNT;
}

void TrnSetSunAngle (TerrainRecord *, float) {}

void TrnSetShiny (TerrainRecord *, const wchar_t[], float, float, float, float) {}
