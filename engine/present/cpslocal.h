#pragma once
// What the composite files share inside the module.

#include "engine/gr/gr.h"

#include <cstdint>

// CpsCacheLoadTexture flags.
constexpr unsigned CPS_CACHE_HALF_RES         = 0x1;
constexpr unsigned CPS_CACHE_ALLOW_SUBSTITUTE = 0x2;

// A new handle to the cached texture of a composite texture file. With
// CPS_CACHE_ALLOW_SUBSTITUTE a file not downloaded yet is stood in for by its
// half-resolution companion (file id + 1) scaled up to full size; substitute
// then receives true, and a later call once the file is there replaces it.
HGrTexture CpsCacheLoadTexture (uint32_t fileId, unsigned flags, bool * substitute);
// Closes every cached texture.
void       CpsCacheClear ();
