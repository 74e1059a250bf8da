// The ground's tile textures of the local world's map.

#include "testing/world/worldground.h"

#include "base/rtl/mem.h"
#include "engine/gr/img/imgktex.h"

namespace {

constexpr unsigned GROUND_SIDE   = 256;
constexpr unsigned GROUND_SQUARE = 32;  // texels
constexpr unsigned GROUND_BLOCKS = GROUND_SIDE / 4;

} // namespace

std::vector<uint8_t> WorldGroundTexture (const uint16_t colors[2]) {
    const Coord2u dims  = { GROUND_SIDE, GROUND_SIDE };
    ImgLevelChain chain = ImgAlloc(GR_FORMAT_DXT3, dims, 1, nullptr);
    uint8_t *     out   = ImgLevels(chain)[0];
    for (unsigned by = 0; by < GROUND_BLOCKS; ++by)
        for (unsigned bx = 0; bx < GROUND_BLOCKS; ++bx, out += 16) {
            // A block lies inside one square: every texel takes colour 0.
            const uint16_t color = colors[(bx * 4 / GROUND_SQUARE + by * 4 / GROUND_SQUARE) & 1];
            for (unsigned i = 0; i < 8; ++i)
                out[i] = 0xFF;
            out[8]  = out[10] = (uint8_t) color;
            out[9]  = out[11] = (uint8_t) (color >> 8);
            out[12] = out[13] = out[14] = out[15] = 0;
        }
    ImgFileData file;
    const bool  saved = KtexSave(chain, nullptr, GR_FORMAT_DXT3, dims, 1, &file, KTTX_TAG);
    MemFree(chain);
    return saved ? std::vector<uint8_t>(file.Ptr(), file.Ptr() + file.Count()) : std::vector<uint8_t>();
}
