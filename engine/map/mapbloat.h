#pragma once
// Expanding downloaded map files and terrain textures into their stored form.

#include <cstdint>

#include "base/rtl/array.h"

// Stores what it makes of the map file itself; true on success.
bool MapBloatFile (uint32_t fileId, unsigned bytes, const void * data);
// newData receives the stored form, or stays empty when the data are stored
// as received.
bool MapBloatTerrainTexture (unsigned bytes, const void * data, TArray<uint8_t> * newData);
