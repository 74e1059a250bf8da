// Interface pictures of items and models: the picture a model file carries
// (and its dye mask), tinted by the item's dye; and the tabard pictures the
// interface paints into blit textures of its own.

#include "client/present/cpslocal.h"

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "base/services/riff.h"
#include "client/const/constcolor.h"
#include "client/item/itcli.h"
#include "client/present/cps.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grtex.h"
#include "engine/model/mdldecomp.h"
#include "engine/model/mdlload.h"

namespace {

constexpr uint32_t CPS_UI_TEXTURE_FLAGS  = GR_TEXTURE_ENABLE_MODIFICATION | GR_TEXTURE_SINGLE_LEVEL |
                                          GR_TEXTURE_FULL_DETAIL;
constexpr uint32_t CPS_UI_MASK_FLAGS     = GR_TEXTURE_BLIT_SOURCE;
constexpr uint32_t CPS_UI_MISSING_FILE   = 54560;  // its mask is the next file
constexpr Coord2u  CPS_UI_DYED_DIMS      = { 64, 64 };
constexpr unsigned CPS_UI_PICTURE_HEADER = 16;
// The largest id a file path can name; item data from the server may hold others.
constexpr uint32_t CPS_UI_FILE_ID_MAX    = 0xff00u * 0xff00u;

// The picture chunk of a disk model: a header of four words {version 1, a
// word not read here, 1, the image's offset}, then the image at its offset.
HGrTexture CpsUiDecodePicture (const uint8_t * chunk, unsigned bytes, uint32_t textureFlags) {
    if (bytes < CPS_UI_PICTURE_HEADER)
        return nullptr;
    uint32_t words[4];
    for (unsigned i = 0; i < 4; ++i)
        words[i] = chunk[4 * i] | chunk[4 * i + 1] << 8 | chunk[4 * i + 2] << 16 | (uint32_t) chunk[4 * i + 3] << 24;
    const uint32_t offset = words[3];
    if (words[0] != 1 || words[2] != 1 || offset < CPS_UI_PICTURE_HEADER || offset > bytes)
        return nullptr;
    ImgLevelChain image  = nullptr;
    int           format = 0;
    Coord2u       dims   = {};
    unsigned      levels = 0;
    if (!GrImageDecode(bytes - offset, chunk + offset, &image, nullptr, &format, &dims, &levels) || !image)
        return ModelCreatePlaceholderTexture(GR_TEXTURE_ENABLE_MODIFICATION);
    return GrTextureCreate(image, format, dims, levels, textureFlags | GR_TEXTURE_TRANSFER_OWNERSHIP);
}

HGrTexture CpsUiLoadDiskPicture (const wchar_t path[], uint32_t textureFlags) {
    HFile file = FileOpen(path, FILE_OPEN_READ, nullptr);
    if (!file)
        return nullptr;
    HGrTexture   texture = nullptr;
    unsigned     bytes   = 0;
    const void * data    = FileGetData(file, &bytes);
    const unsigned type  = data ? RiffGetType(bytes, data) : RIFF_TYPE_INVALID;
    if (type == MODEL_RIFF_TYPE || type == MODEL_RIFF_TYPE_UI) {
        if (HRiff riff = RiffOpenMemory(RIFF_CREATE_CALLER_DATA, bytes, data)) {
            unsigned     chunkBytes = 0;
            const void * chunk      = RiffChunkReadLock(riff, MODEL_CHUNK_UI_IMPOSTOR, &chunkBytes);
            if (chunk) {
                texture = CpsUiDecodePicture((const uint8_t *) chunk, chunkBytes, textureFlags);
                RiffChunkReadUnlock(riff, MODEL_CHUNK_UI_IMPOSTOR);
            }
            HandleClose(riff);
        }
    }
    if (data)
        FileReleaseData(file, data);
    HandleClose(file);
    return texture;
}

HGrTexture CpsUiLoadStream (uint32_t fileId, unsigned stream, uint32_t flags) {
    if (!ArchiveFileExists(nullptr, fileId, stream))
        return nullptr;
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveStreamPath(path, fileId, stream);
    return GrTextureLoad(path, flags);
}

HGrTexture CpsUiLoadFile (uint32_t fileId, uint32_t flags) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, fileId);
    return GrTextureLoad(path, flags);
}

// The dyed picture: the tinted clone over the untinted picture where the
// mask says, in a texture of its own.
HGrTexture CpsUiDye (HGrTexture texture, HGrTexture mask, const ColorTint & tint) {
    HGrTexture tinted = GrTextureClone(texture);
    CpsApplyTint(tinted, tint);
    GrTextureBltAll(tinted, { 0, 0 }, mask, CPS_BLT_ALPHA);
    HGrTexture dyed = GrTextureCreateEmpty(GR_FORMAT_DXT3, CPS_UI_DYED_DIMS, 0, CPS_UI_TEXTURE_FLAGS);
    GrTextureBltAll(dyed, { 0, 0 }, texture, 0);
    HandleClose(texture);
    GrTextureBltAll(dyed, { 0, 0 }, tinted, CPS_BLT_BLEND_RGB);
    HandleClose(tinted);
    return dyed;
}

HGrTexture CpsLoadUiTexture (uint32_t fileId, uint32_t itemFlags, unsigned dye, unsigned dyeByte) {
    if (itemFlags & ITEM_FLAG_COMPOSITE) {
        const uint32_t compositeId = fileId;
        fileId                     = CpsGetCompositeGeometry(compositeId, CpsControlledPlayerSex());
        if (!fileId) {
            LogPrintf(LOG_ERROR, "LoadUiTexture(): Composite %u does not have geometry.", compositeId);
            return ModelCreatePlaceholderTexture(GR_TEXTURE_ENABLE_MODIFICATION);
        }
    }
    HGrTexture texture = nullptr;
    HGrTexture mask    = nullptr;
    if (fileId && fileId <= CPS_UI_FILE_ID_MAX) {
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, fileId);
        CpsLoadUiTextureFromFile(path, &texture, CPS_UI_TEXTURE_FLAGS, &mask, CPS_UI_MASK_FLAGS);
    }
    ASSERT(texture || !mask);
    if (!texture) {
        texture = CpsUiLoadFile(CPS_UI_MISSING_FILE, CPS_UI_TEXTURE_FLAGS);
        mask    = CpsUiLoadFile(CPS_UI_MISSING_FILE + 1, CPS_UI_TEXTURE_FLAGS);
        LogPrintf(LOG_ERROR, "LoadUiTexture(): Model (fileId = 0x%x) missing ui texture.", fileId);
    }
    if (!mask)
        return texture;
    if (!ConstItemColorIsIdentity(dye, itemFlags)) {
        ColorTint tint;
        ConstItemColorGetTint(dye, itemFlags, dyeByte, &tint);
        texture = CpsUiDye(texture, mask, tint);
    }
    HandleClose(mask);
    return texture;
}

} // namespace

void CpsLoadUiTextureFromFile (const wchar_t path[], HGrTexture * texture, uint32_t textureFlags, HGrTexture * mask,
                               uint32_t maskFlags) {
    ASSERT(texture);
    ASSERT(mask);
    *texture = nullptr;
    *mask    = nullptr;
    if (const uint32_t fileId = ExtractArchiveFileId(path, nullptr)) {
        if (ArchiveFileExists(nullptr, fileId, MODEL_STREAM_UI_IMPOSTOR) || IMdlDecompUnpackUiImpostor(fileId)) {
            *texture = CpsUiLoadStream(fileId, MODEL_STREAM_UI_IMPOSTOR, textureFlags);
            *mask    = CpsUiLoadStream(fileId, MODEL_STREAM_UI_IMPOSTOR_2, maskFlags);
        }
        return;
    }
    *texture = CpsUiLoadDiskPicture(path, textureFlags);
}

HGrTexture CpsLoadItemUiTexture (unsigned itemId) {
    const ItemData & data = ItemCliGetData(itemId);
    return CpsLoadUiTexture(data.fileId, data.flags, data.dye, data.dyeTint);
}

HGrTexture CpsLoadUiTextureFile (uint32_t fileId) {
    ASSERT(fileId);
    return CpsLoadUiTexture(fileId, ITEM_FLAG_DYE_MIX, 0, 0);
}

HGrTexture CpsLoadUiTextureFlags (uint32_t fileId, uint32_t itemFlags) {
    ASSERT(fileId || !(itemFlags & ITEM_FLAG_COMPOSITE));
    return CpsLoadUiTexture(fileId, itemFlags | ITEM_FLAG_DYE_MIX, 0, 0);
}

HGrTexture CpsLoadUiTextureDyed (uint32_t fileId, uint32_t itemFlags, uint32_t dye, uint32_t dyeByte) {
    ASSERT(fileId || !(itemFlags & ITEM_FLAG_COMPOSITE));
    return CpsLoadUiTexture(fileId, itemFlags | ITEM_FLAG_DYE_MIX, dye, dyeByte);
}

HGrTexture CpsCreateBlitTexture (unsigned resolution) {
    return CpsCreateCompositeBlitTexture(CPS_BLIT_TABARD, resolution, GR_TEXTURE_ENABLE_MODIFICATION);
}

void CpsBlitTexture (HGrTexture texture, unsigned resolution, const void * tabard, unsigned teamColorId) {
    ASSERT(texture);
    CpsPaintTabard(texture, resolution, teamColorId, tabard);
}
