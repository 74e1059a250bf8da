// Placeholder until the world map lands: downloaded map files and terrain
// textures are stored as received.

#include "engine/map/mapbloat.h"

#include "engine/standin/standin.h"

bool MapBloatFile (uint32_t fileId, unsigned bytes, const void *) {
    StandInLog("MapBloatFile(%u, %u)", fileId, bytes);
    return true;
}

bool MapBloatTerrainTexture (unsigned bytes, const void *, TArray<uint8_t> *) {
    StandInLog("MapBloatTerrainTexture(%u)", bytes);
    return true;
}
