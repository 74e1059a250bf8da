// Placeholder until the world map lands: downloaded map files and terrain
// textures are stored as received.

#include "engine/map/mapbloat.h"

bool MapBloatFile (uint32_t, unsigned, const void *) {
    return true;
}

bool MapBloatTerrainTexture (unsigned, const void *, TArray<uint8_t> *) {
    return true;
}
