// Downloaded terrain textures become terrain texture files.

#include "engine/map/map.h"

#include "base/rtl/error.h"
#include "engine/gr/grimage.h"
#include "engine/terrain/trntexfile.h"

#include <cstring>

namespace {

void AppendU32 (uint32_t value, TArray<uint8_t> * out) {
    for (unsigned b = 0; b < 4; ++b)
        out->Add((uint8_t) (value >> (8 * b)));
}

} // namespace

bool MapBloatTerrainTexture (unsigned bytes, const void * data, TArray<uint8_t> * out) {
    ASSERT(out);
    out->SetCount(0);
    ImgLevelChain decoded = nullptr;
    int           format  = 0;
    Coord2u       dims    = {};
    unsigned      levels  = 0;
    if (!data || !GrImageDecode(bytes, data, &decoded, nullptr, &format, &dims, &levels))
        return false;
    const Coord2u full = { HTILE_TEXEL_CX, HTILE_TEXEL_CY };
    if (format != GR_FORMAT_DXT3 || dims.x != full.x || dims.y != full.y) {
        GrImageFree(decoded);
        return false;
    }
    const unsigned allLevels = GrImageCalcLevelCount(full);
    ImgLevelChain  chain     = GrImageAlloc(GR_FORMAT_DXT3, full, allLevels, nullptr);
    memcpy(ImgLevels(chain)[0], ImgLevels(decoded)[0], (full.x / 4) * (full.y / 4) * 16);
    GrImageFree(decoded);
    GrImageBuildMips(chain, nullptr, GR_FORMAT_DXT3, full, 1, allLevels, 0.0f);

    bool written = GrImageEncode(out, L"kttx", chain, nullptr, GR_FORMAT_DXT3, full, allLevels);
    if (written) {
        const unsigned textureBytes = out->Count();
        HRiff          riff         = RiffCreate(TRN_TEX_RIFF_TYPE);
        TrnTexFileWriteImage(riff, chain);
        TrnTexFileWriteColor(riff, chain);
        RiffSave(riff, out);
        HandleClose(riff);
        AppendU32(textureBytes, out);
        AppendU32(0, out);
        AppendU32(TRN_TEX_TRAILER_TAG, out);
    } else {
        out->SetCount(0);
    }
    GrImageFree(chain);
    return written;
}
