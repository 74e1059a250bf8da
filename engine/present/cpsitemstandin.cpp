// Stand-in of the item geometry of the controlled player, item icons and
// the tabard blit until the composites are built.

#include "engine/present/cps.h"

#include "base/rtl/error.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grtex.h"
#include "engine/gr/img/img.h"
#include "engine/standin/standin.h"

namespace {

// Opaque, and different for neighbouring ids.
uint32_t CpsIconColor (uint32_t seed) {
    return 0xff000000 | ((seed * 2654435761u) >> 8);
}

} // namespace

uint32_t CpsGetItemGeometry (uint32_t) {
    return 0;
}

HGrTexture CpsLoadItemUiTexture (unsigned itemId) {
    ASSERT(itemId);
    StandInLog("CpsLoadItemUiTexture(%u)", itemId);
    return GrTextureCreateSolid(CpsIconColor(itemId));
}

HGrTexture CpsLoadUiTextureFlags (uint32_t iconFileId, uint32_t itemFlags) {
    StandInLog("CpsLoadUiTextureFlags(%u, 0x%x)", iconFileId, itemFlags);
    return GrTextureCreateSolid(CpsIconColor(iconFileId));
}

HGrTexture CpsLoadUiTextureDyed (uint32_t iconFileId, uint32_t itemFlags, uint32_t dye0, uint32_t dye1) {
    StandInLog("CpsLoadUiTextureDyed(%u, 0x%x, %u, %u)", iconFileId, itemFlags, dye0, dye1);
    return GrTextureCreateSolid(CpsIconColor(iconFileId ^ (dye0 << 8) ^ (dye1 << 16)));
}

HGrTexture CpsCreateBlitTexture (unsigned resolution) {
    ASSERT(resolution <= 1);
    StandInLog("CpsCreateBlitTexture(%u)", resolution);
    // Modifiable and with a full alpha byte, as the blitter's target is: its
    // callers unpack one of the masks packed in the alpha.
    constexpr Coord2u  dims   = { 4, 4 };
    constexpr unsigned levels = 3;
    ImgLevelChain      bits   = ImgAlloc(GR_FORMAT_ARGB_8888, dims, levels, nullptr);
    for (unsigned level = 0; level < levels; ++level)
        memset(ImgLevels(bits)[level], 0xff, 4 * 4 * 4);
    return GrTextureCreate(bits, GR_FORMAT_ARGB_8888, dims, levels,
                           GR_TEXTURE_ENABLE_MODIFICATION | GR_TEXTURE_TRANSFER_OWNERSHIP);
}

void CpsBlitTexture (HGrTexture texture, unsigned resolution, const void * tabard, unsigned teamColorId) {
    ASSERT(texture);
    ASSERT(teamColorId || tabard);
    StandInLog("CpsBlitTexture(%u, %d, %u)", resolution, tabard ? 1 : 0, teamColorId);
}
