// Stand-in of the composite item tests, item icons and the tabard blit
// until the presentation module is built.

#include "engine/present/cps.h"

#include "base/rtl/error.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grtex.h"
#include "engine/gr/img/img.h"
#include "engine/standin/standin.h"

#include <cstring>
#include <vector>

namespace {

// Opaque, and different for neighbouring ids.
uint32_t CpsIconColor (uint32_t seed) {
    return 0xff000000 | ((seed * 2654435761u) >> 8);
}

struct CpsStandInItem {
    uint32_t itemId;
    unsigned fileCount;
    uint32_t fileIds[4];
};

std::vector<CpsStandInItem> s_cpsStandInItems;

const CpsStandInItem * CpsStandInFindItem (uint32_t itemId) {
    for (const CpsStandInItem & item : s_cpsStandInItems)
        if (item.itemId == itemId)
            return &item;
    return nullptr;
}

} // namespace

void CpsStandInSetCompositeItem (uint32_t itemId, unsigned fileCount, const uint32_t fileIds[]) {
    CpsStandInItem item = { itemId, fileCount, {} };
    ASSERT(fileCount <= arrsize(item.fileIds));
    memcpy(item.fileIds, fileIds, fileCount * sizeof(uint32_t));
    s_cpsStandInItems.push_back(item);
}

void CpsStandInClearItems () {
    s_cpsStandInItems.clear();
}

void CpsAddManifestFiles (unsigned count, const uint32_t itemIds[], TArray<uint32_t> * fileIds) {
    ASSERT(itemIds || !count);
    StandInLog("CpsAddManifestFiles(%u)", count);
    for (unsigned i = 0; i < count; ++i)
        if (const CpsStandInItem * item = CpsStandInFindItem(itemIds[i]))
            for (unsigned f = 0; f < item->fileCount; ++f)
                fileIds->Add(item->fileIds[f]);
}

uint32_t CpsGetItemGeometry (uint32_t) {
    return 0;
}

bool CpsIsItemComposite (uint32_t itemId) {
    return CpsStandInFindItem(itemId) != nullptr;
}

unsigned CpsGetItemClass (uint32_t) {
    return 0;
}

bool CpsMatchesClass (uint32_t, unsigned, unsigned) {
    return false;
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
