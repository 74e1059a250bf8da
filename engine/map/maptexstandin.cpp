// Stand-in until the terrain texture file writer is built: a downloaded
// terrain texture is stored as received.

#include "engine/map/map.h"

#include "engine/standin/standin.h"

bool MapBloatTerrainTexture (unsigned bytes, const void *, TArray<uint8_t> *) {
    StandInLog("MapBloatTerrainTexture(%u)", bytes);
    return true;
}
