// The mip-level view: a model texture whose levels after the first are
// painted one colour each (red, green, then blue), to show which level a
// surface samples.

#include "engine/model/mdlintern.h"

#include "base/os/ospath.h"
#include "base/rtl/log.h"
#include "base/rtl/path.h"
#include "base/rtl/str.h"
#include "engine/gr/grimage.h"

#include <cstring>

namespace {

// The colour pair of a level: the larger colour first.
void LevelPair (unsigned level, uint16_t pair[2]) {
    static const uint16_t s_pairs[3][2] = { { 0xF800, 0xF000 }, { 0x07E0, 0x07D0 }, { 0x001F, 0x001E } };
    const unsigned        index        = level >= 3 ? 2 : level - 1;
    pair[0]                            = s_pairs[index][0];
    pair[1]                            = s_pairs[index][1];
}

bool IsPowerOfTwo (unsigned value) {
    return value && !(value & (value - 1));
}

} // namespace

unsigned ModelMipPaint (int format, Coord2u dims, unsigned levels, ImgLevelChain bits) {
    const unsigned blockBytes = format == GR_FORMAT_DXT1 ? 8 : 16;
    const unsigned colourAt   = format == GR_FORMAT_DXT1 ? 0 : 8;
    unsigned       level      = 1;
    for (; level < levels && (dims.x >> level) && (dims.y >> level); ++level) {
        const unsigned w      = dims.x >> level;
        const unsigned h      = dims.y >> level;
        const unsigned blocks = ((w + 3) / 4) * ((h + 3) / 4);
        uint16_t       pair[2];
        LevelPair(level, pair);
        uint8_t * data = ImgLevels(bits)[level];
        for (unsigned b = 0; b < blocks; ++b) {
            uint8_t * block = data + (size_t) blockBytes * b + colourAt;
            uint16_t  old[2];
            memcpy(old, block, 4);
            // A DXT1 block keeps its mode: opaque when its first colour is larger.
            const bool largerFirst = format != GR_FORMAT_DXT1 || old[0] > old[1];
            const uint16_t colours[2] = { largerFirst ? pair[0] : pair[1], largerFirst ? pair[1] : pair[0] };
            memcpy(block, colours, 4);
        }
    }
    return level;
}

HGrTexture MdlTex (const wchar_t modelPath[], const wchar_t texPath[]) {
    wchar_t path[OS_MAX_PATH];
    ModelResolvePath(modelPath, texPath, path, OS_MAX_PATH);
    ImgLevelChain bits   = nullptr;
    int           format = GR_FORMATS;
    Coord2u       dims   = {};
    unsigned      levels = 0;
    if (!GrImageLoad(path, &bits, nullptr, &format, &dims, &levels)) {
        LogPrintf(LOG_ERROR, "MdlTex: can't load texture '%S'", path);
        return ModelWhiteTexture();
    }
    if (!IsPowerOfTwo(dims.x) || !IsPowerOfTwo(dims.y)) {
        LogPrintf(LOG_ERROR, "MdlTex: Invalid texture dimensions for '%S'", path);
        GrImageFree(bits);
        return ModelWhiteTexture();
    }
    if (format != GR_FORMAT_DXT1 && format != GR_FORMAT_DXT3 && format != GR_FORMAT_DXT5) {
        GrImageFree(bits);
        return ModelWhiteTexture();
    }
    const unsigned kept = ModelMipPaint(format, dims, levels, bits);
    return GrTextureCreate(bits, format, dims, kept, GR_TEXTURE_TRANSFER_OWNERSHIP | GR_TEXTURE_FORCE_MIP_LEVELS);
}
