// Tile texture records and the loading of terrain texture files.

#include "engine/terrain/trntextile.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/services/riff.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grtex.h"
#include "engine/map/map.h"
#include "engine/terrain/trntexfile.h"
#include "engine/terrain/trntypes.h"

#include <cstring>

namespace {

constexpr Coord2u  FULL_DIMS    = { HTILE_TEXEL_CX, HTILE_TEXEL_CY };
constexpr Coord2u  LO_DIMS      = { LTILE_TEXEL_CX, LTILE_TEXEL_CY };
constexpr unsigned FULL_LEVELS  = 9;
constexpr unsigned TILE_BLOCK_BYTES  = 16;
constexpr uint8_t  SOLID_BLOCK[TILE_BLOCK_BYTES] = { 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                                0xff, 0xff, 0,    0,    0,    0,    0,    0 };

bool HasTrailer (unsigned bytes, const uint8_t * data) {
    return bytes >= TRN_TEX_TRAILER_BYTES && TrnLe32(data + bytes - 4) == TRN_TEX_TRAILER_TAG
        && TrnLe32(data + bytes - 8) == 0;
}

// A decoded image of the format and dims asked for, with at least levels levels.
ImgLevelChain DecodeExact (unsigned bytes, const void * data, Coord2u want, unsigned levels) {
    ImgLevelChain chain  = nullptr;
    int           format = 0;
    Coord2u       dims   = {};
    unsigned      count  = 0;
    if (!bytes || !GrImageDecode(bytes, data, &chain, nullptr, &format, &dims, &count))
        return nullptr;
    if (format != GR_FORMAT_DXT3 || dims.x != want.x || dims.y != want.y || count < levels) {
        GrImageFree(chain);
        return nullptr;
    }
    return chain;
}

// The file's parts behind its trailer; archive data may be damaged, so
// every offset and size is checked.
bool LoadParts (TrnTileTexture * record, unsigned bytes, const uint8_t * data) {
    const unsigned offset = TrnLe32(data + bytes - TRN_TEX_TRAILER_BYTES);
    if (offset > bytes - TRN_TEX_TRAILER_BYTES)
        return false;
    HRiff riff = RiffOpenMemory(RIFF_CREATE_CALLER_DATA, bytes - TRN_TEX_TRAILER_BYTES - offset, data + offset);
    if (!riff)
        return false;
    unsigned     imageBytes = 0, colorBytes = 0;
    const void * image      = RiffChunkReadLock(riff, TRN_TEX_CHUNK_IMAGE, &imageBytes);
    ImgLevelChain loRes     = image ? DecodeExact(imageBytes, image, LO_DIMS, LTILE_LEVELS) : nullptr;
    if (image)
        RiffChunkReadUnlock(riff, TRN_TEX_CHUNK_IMAGE);
    const uint8_t * color = (const uint8_t *) RiffChunkReadLock(riff, TRN_TEX_CHUNK_COLOR, &colorBytes);
    ImgLevelChain   fullRes = nullptr;
    if (color && colorBytes == 2 && loRes)
        fullRes = DecodeExact(offset, data, FULL_DIMS, FULL_LEVELS);
    if (fullRes) {
        record->color   = (uint16_t) TrnLe16(color);
        record->loRes   = loRes;
        record->fullRes = fullRes;
    } else if (loRes) {
        GrImageFree(loRes);
    }
    if (color)
        RiffChunkReadUnlock(riff, TRN_TEX_CHUNK_COLOR);
    HandleClose(riff);
    return fullRes != nullptr;
}

void MakeSolid (TrnTileTexture * record) {
    // Cell order and row order are the same picture for a uniform image.
    record->loRes   = TrnDxt3ChainFill(LO_DIMS, LTILE_LEVELS, SOLID_BLOCK);
    record->fullRes = TrnDxt3ChainFill(FULL_DIMS, FULL_LEVELS, SOLID_BLOCK);
    record->color   = TRN_TILE_SOLID_COLOR;
}

} // namespace

ImgLevelChain TrnDxt3ChainFill (Coord2u dims, unsigned levels, const uint8_t block[16]) {
    ImgLevelChain chain = GrImageAlloc(GR_FORMAT_DXT3, dims, levels, nullptr);
    for (unsigned level = 0; level < levels; ++level) {
        const Coord2u  d      = GrImageLevelDims(dims, level);
        const unsigned blocks = ((d.x + 3) / 4) * ((d.y + 3) / 4);
        for (unsigned i = 0; i < blocks; ++i)
            memcpy(ImgLevels(chain)[level] + i * TILE_BLOCK_BYTES, block, TILE_BLOCK_BYTES);
    }
    return chain;
}

TrnTileTexture::TrnTileTexture (const wchar_t path[]) : THashKeyStrCopyI(path) {}

TrnTileTexture::~TrnTileTexture () {
    if (loRes)
        GrImageFree(loRes);
    if (fullRes)
        GrImageFree(fullRes);
    HandleCloseSafe(fullTexture);
}

bool TrnTexFileLoad (TrnTileTexture * record, HFile file, bool canWrite) {
    ASSERT(record && file);
    unsigned        bytes = 0;
    const uint8_t * data  = (const uint8_t *) FileGetData(file, &bytes);
    if (!data)
        return false;
    if (HasTrailer(bytes, data)) {
        const bool loaded = LoadParts(record, bytes, data);
        FileReleaseData(file, data);
        return loaded;
    }
    wchar_t key[TRN_TILE_KEY_CHARS];
    GrFileKeyInit(key, TRN_TILE_KEY_CHARS, record->GetString());
    LogPrintfW(LOG_INFO, L"Bloating terrain texture: '%s'", key);
    TArray<uint8_t> bloated;
    const bool      converted = MapBloatTerrainTexture(bytes, data, &bloated);
    FileReleaseData(file, data);
    if (!converted)
        return false;
    if (canWrite)
        FileWrite(file, bloated.Ptr(), bloated.Count());
    return LoadParts(record, bloated.Count(), bloated.Ptr());
}

TrnTileTexture * TrnTileTextureCreate (const wchar_t path[], HFile file, bool canWrite) {
    ASSERT(path);
    TrnTileTexture * record = new TrnTileTexture(path);
    if (!file || !TrnTexFileLoad(record, file, canWrite)) {
        wchar_t key[TRN_TILE_KEY_CHARS];
        GrFileKeyInit(key, TRN_TILE_KEY_CHARS, path);
        LogPrintfW(LOG_ERROR, L"Terrain texture '%s' failed to load.Solid texture substituted.", key);
        MakeSolid(record);
    }
    return record;
}

TrnTileTexture * TrnTileTextureCreateSolid () {
    TrnTileTexture * record = new TrnTileTexture(L"SolidWhite");
    MakeSolid(record);
    return record;
}
