// Blending an ARGB 8888 source over destinations of other formats, and the
// two routines that write DXT5 from ARGB 4444. A destination pixel is read as
// ARGB 8888 the way its format's decoder reads it, the source is composed over
// it (ImgBlendPixel) and the result written the way the encoder writes it.
// Every touched block is decoded and encoded whole, also where the area
// covers only part of it.

#include "engine/gr/img/imgbltlocal.h"

namespace {

template <int DEST>
void BltBlendFromArgb (IMG_BLT_ARGS) {
    using D = ImgPixel<DEST>;
    for (unsigned y = 0; y < dims.y; ++y, dest += destPitch, source += sourcePitch) {
        for (unsigned x = 0; x < dims.x; ++x) {
            uint8_t * d = dest + x * D::BYTES;
            D::Encode(d, ImgBlendPixel(ImgLoad32(source + 4 * x), D::Decode(d, destPalette), false), inverse);
        }
    }
}

// Pixels outside dims keep their decoded value.
template <int DEST, int SOURCE, bool PRESERVE_ALPHA>
void BltBlendArgbOntoBlocks (IMG_BLT_ARGS) {
    using S = ImgPixel<SOURCE>;
    const DxtFormatCodec & codec = ImgDxtCodec(DEST);
    for (unsigned by = 0; 4 * by < dims.y; ++by, dest += destPitch) {
        unsigned rows = dims.y - 4 * by < 4 ? dims.y - 4 * by : 4;
        for (unsigned bx = 0; 4 * bx < dims.x; ++bx) {
            uint8_t * block = dest + bx * codec.blockBytes;
            uint32_t  words[4];
            ImgLoadBlock(words, block, codec.blockBytes);
            uint32_t pixels[16];
            DxtDecodeBlock(pixels, words, codec.alphaEnc, codec.colorEnc);
            unsigned cols = dims.x - 4 * bx < 4 ? dims.x - 4 * bx : 4;
            for (unsigned v = 0; v < rows; ++v) {
                const uint8_t * row = source + size_t(4 * by + v) * sourcePitch + 4 * bx * S::BYTES;
                for (unsigned u = 0; u < cols; ++u) {
                    uint32_t & p = pixels[4 * v + u];
                    p = ImgBlendPixel(S::Decode(row + u * S::BYTES, nullptr), p, PRESERVE_ALPHA);
                }
            }
            unsigned count;
            DxtEncodeBlock(words, &count, pixels, codec.alphaEnc, codec.colorEnc);
            ImgStoreBlock(block, words, count * 4);
        }
    }
}

void BltDxt5FromArgb4444 (IMG_BLT_ARGS) {
    for (unsigned by = 0; 4 * by < dims.y; ++by, dest += destPitch) {
        for (unsigned bx = 0; 4 * bx < dims.x; ++bx) {
            uint32_t pixels[16];
            ImgGatherBlock<GR_FORMAT_ARGB_4444>(pixels, source, sourcePitch, nullptr, dims, bx, by);
            uint32_t words[4];
            unsigned count;
            DxtEncodeBlock(words, &count, pixels, DXT_ALPHA_INTERPOLATED, DXT_COLOR_STRAIGHT);
            ImgStoreBlock(dest + bx * 16, words, count * 4);
        }
    }
}

ImgBltReg s_blendRegs[] = {
    // The top byte of XRGB 8888 is blended as alpha: the ARGB 8888 routine.
    { GR_FORMAT_XRGB_8888, ARGB, BLEND, BltBlendFromArgb<GR_FORMAT_ARGB_8888> },
    { GR_FORMAT_ARGB_4444, ARGB, BLEND, BltBlendFromArgb<GR_FORMAT_ARGB_4444> },
    { GR_FORMAT_ARGB_1555, ARGB, BLEND, BltBlendFromArgb<GR_FORMAT_ARGB_1555> },
    { GR_FORMAT_RGB_888,   ARGB, BLEND, BltBlendFromArgb<GR_FORMAT_RGB_888> },
    { GR_FORMAT_RGB_565,   ARGB, BLEND, BltBlendFromArgb<GR_FORMAT_RGB_565> },
    { GR_FORMAT_RGB_555,   ARGB, BLEND, BltBlendFromArgb<GR_FORMAT_RGB_555> },
    { GR_FORMAT_AL_88,     ARGB, BLEND, BltBlendFromArgb<GR_FORMAT_AL_88> },
    { GR_FORMAT_AL_44,     ARGB, BLEND, BltBlendFromArgb<GR_FORMAT_AL_44> },
    { GR_FORMAT_AL_8,      ARGB, BLEND, BltBlendFromArgb<GR_FORMAT_AL_8> },
    { GR_FORMAT_L_8,       ARGB, BLEND, BltBlendFromArgb<GR_FORMAT_L_8> },
    { GR_FORMAT_A_8,       ARGB, BLEND, BltBlendFromArgb<GR_FORMAT_A_8> },
    { GR_FORMAT_P_8,       ARGB, BLEND, BltBlendFromArgb<GR_FORMAT_P_8> },

    { GR_FORMAT_DXT1, ARGB, BLEND, BltBlendArgbOntoBlocks<GR_FORMAT_DXT1, ARGB, false> },
    { GR_FORMAT_DXT2, ARGB, BLEND, BltBlendArgbOntoBlocks<GR_FORMAT_DXT2, ARGB, false> },
    { GR_FORMAT_DXT3, ARGB, BLEND, BltBlendArgbOntoBlocks<GR_FORMAT_DXT3, ARGB, false> },
    { GR_FORMAT_DXT4, ARGB, BLEND, BltBlendArgbOntoBlocks<GR_FORMAT_DXT4, ARGB, false> },
    { GR_FORMAT_DXT5, ARGB, BLEND, BltBlendArgbOntoBlocks<GR_FORMAT_DXT5, ARGB, false> },
    { GR_FORMAT_DXTA, ARGB, BLEND, BltBlendArgbOntoBlocks<GR_FORMAT_DXTA, ARGB, false> },
    { GR_FORMAT_DXTL, ARGB, BLEND, BltBlendArgbOntoBlocks<GR_FORMAT_DXTL, ARGB, false> },

    { GR_FORMAT_DXT1, ARGB, BLEND_KEEP, BltBlendArgbOntoBlocks<GR_FORMAT_DXT1, ARGB, true> },
    { GR_FORMAT_DXT2, ARGB, BLEND_KEEP, BltBlendArgbOntoBlocks<GR_FORMAT_DXT2, ARGB, true> },
    { GR_FORMAT_DXT3, ARGB, BLEND_KEEP, BltBlendArgbOntoBlocks<GR_FORMAT_DXT3, ARGB, true> },
    { GR_FORMAT_DXT4, ARGB, BLEND_KEEP, BltBlendArgbOntoBlocks<GR_FORMAT_DXT4, ARGB, true> },
    { GR_FORMAT_DXT5, ARGB, BLEND_KEEP, BltBlendArgbOntoBlocks<GR_FORMAT_DXT5, ARGB, true> },
    { GR_FORMAT_DXTA, ARGB, BLEND_KEEP, BltBlendArgbOntoBlocks<GR_FORMAT_DXTA, ARGB, true> },
    { GR_FORMAT_DXTL, ARGB, BLEND_KEEP, BltBlendArgbOntoBlocks<GR_FORMAT_DXTL, ARGB, true> },

    { GR_FORMAT_DXT5, GR_FORMAT_ARGB_4444, 0, BltDxt5FromArgb4444 },
    { GR_FORMAT_DXT5, GR_FORMAT_ARGB_4444, BLEND, BltBlendArgbOntoBlocks<GR_FORMAT_DXT5, GR_FORMAT_ARGB_4444, false> },
};

} // namespace

GR_CONVERTER_ANCHOR(ImgBltBlend);
