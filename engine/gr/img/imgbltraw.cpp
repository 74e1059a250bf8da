// Blit routines of the formats without blocks: same-format copies (block
// formats included), decoders into ARGB 8888, encoders from it, three direct
// conversions and same-format blends. Every conversion between two of these
// formats is a decoder followed by an encoder, so ImgPixel fixes the result
// of all of them; the direct routines are the same two steps fused.

#include "engine/gr/img/imgbltlocal.h"
#include "base/rtl/mem.h"

namespace {

template <unsigned ROW_BYTES_PER_UNIT>
void CopyRows (uint8_t * dest, unsigned destPitch, const uint8_t * source, unsigned sourcePitch, unsigned units,
               unsigned rows) {
    size_t row = size_t(units) * ROW_BYTES_PER_UNIT;
    if (destPitch == row && sourcePitch == row) {
        MemCopy(dest, source, row * rows);
        return;
    }
    for (unsigned y = 0; y < rows; ++y, dest += destPitch, source += sourcePitch)
        MemCopy(dest, source, row);
}

template <unsigned BYTES>
void BltCopy (IMG_BLT_ARGS) {
    CopyRows<BYTES>(dest, destPitch, source, sourcePitch, dims.x, dims.y);
}

// A level smaller than a block still copies its one block whole.
template <unsigned BLOCK_BYTES>
void BltCopyBlocks (IMG_BLT_ARGS) {
    CopyRows<BLOCK_BYTES>(dest, destPitch, source, sourcePitch, ImgBlocksAcross(dims.x), ImgBlocksAcross(dims.y));
}

template <int DEST, int SOURCE>
void BltConvert (IMG_BLT_ARGS) {
    using D = ImgPixel<DEST>;
    using S = ImgPixel<SOURCE>;
    for (unsigned y = 0; y < dims.y; ++y, dest += destPitch, source += sourcePitch) {
        for (unsigned x = 0; x < dims.x; ++x)
            D::Encode(dest + x * D::BYTES, S::Decode(source + x * S::BYTES, sourcePalette), inverse);
    }
}

// Both pixels decoded, the source composed over the destination, the result
// encoded: the blend of every format with alpha but P 8.
template <int FORMAT>
void BltBlend (IMG_BLT_ARGS) {
    using P = ImgPixel<FORMAT>;
    for (unsigned y = 0; y < dims.y; ++y, dest += destPitch, source += sourcePitch) {
        for (unsigned x = 0; x < dims.x; ++x) {
            uint8_t * d = dest + x * P::BYTES;
            uint32_t  s = P::Decode(source + x * P::BYTES, sourcePalette);
            P::Encode(d, ImgBlendPixel(s, P::Decode(d, destPalette), false), inverse);
        }
    }
}

// A palette entry is either opaque enough to replace the pixel or not used;
// even a kept pixel is matched to the palette again.
void BltBlendP8 (IMG_BLT_ARGS) {
    for (unsigned y = 0; y < dims.y; ++y, dest += destPitch, source += sourcePitch) {
        for (unsigned x = 0; x < dims.x; ++x) {
            uint32_t s = sourcePalette[source[x]];
            uint32_t c = ImgAlpha(s) >= 128 ? s : destPalette[dest[x]];
            ImgPixel<GR_FORMAT_P_8>::Encode(dest + x, c, inverse);
        }
    }
}

ImgBltReg s_rawRegs[] = {
    // Same-format copies.
    { GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_8888, 0, BltCopy<4> },
    { GR_FORMAT_XRGB_8888, GR_FORMAT_XRGB_8888, 0, BltCopy<4> },
    { GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_4444, 0, BltCopy<2> },
    { GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_1555, 0, BltCopy<2> },
    { GR_FORMAT_RGB_888,   GR_FORMAT_RGB_888,   0, BltCopy<3> },
    { GR_FORMAT_RGB_565,   GR_FORMAT_RGB_565,   0, BltCopy<2> },
    { GR_FORMAT_RGB_555,   GR_FORMAT_RGB_555,   0, BltCopy<2> },
    { GR_FORMAT_R_32F,     GR_FORMAT_R_32F,     0, BltCopy<4> },
    { GR_FORMAT_AL_88,     GR_FORMAT_AL_88,     0, BltCopy<2> },
    { GR_FORMAT_AL_44,     GR_FORMAT_AL_44,     0, BltCopy<1> },
    { GR_FORMAT_AL_8,      GR_FORMAT_AL_8,      0, BltCopy<1> },
    { GR_FORMAT_L_8,       GR_FORMAT_L_8,       0, BltCopy<1> },
    { GR_FORMAT_A_8,       GR_FORMAT_A_8,       0, BltCopy<1> },
    { GR_FORMAT_P_8,       GR_FORMAT_P_8,       0, BltCopy<1> },
    { GR_FORMAT_VU_88,     GR_FORMAT_VU_88,     0, BltCopy<2> },
    { GR_FORMAT_DXT1,      GR_FORMAT_DXT1,      0, BltCopyBlocks<8> },
    { GR_FORMAT_DXT2,      GR_FORMAT_DXT2,      0, BltCopyBlocks<16> },
    { GR_FORMAT_DXT3,      GR_FORMAT_DXT3,      0, BltCopyBlocks<16> },
    { GR_FORMAT_DXT4,      GR_FORMAT_DXT4,      0, BltCopyBlocks<16> },
    { GR_FORMAT_DXT5,      GR_FORMAT_DXT5,      0, BltCopyBlocks<16> },
    { GR_FORMAT_DXTA,      GR_FORMAT_DXTA,      0, BltCopyBlocks<8> },
    { GR_FORMAT_DXTL,      GR_FORMAT_DXTL,      0, BltCopyBlocks<16> },
    { GR_FORMAT_DXTN,      GR_FORMAT_DXTN,      0, BltCopyBlocks<16> },

    // Formats whose pixels are opaque blend by replacing; DXTA blocks are
    // copied whole, so its destination alpha takes no part.
    { GR_FORMAT_RGB_888,   GR_FORMAT_RGB_888,   GR_BLT_BLEND, BltCopy<3> },
    { GR_FORMAT_RGB_565,   GR_FORMAT_RGB_565,   GR_BLT_BLEND, BltCopy<2> },
    { GR_FORMAT_RGB_555,   GR_FORMAT_RGB_555,   GR_BLT_BLEND, BltCopy<2> },
    { GR_FORMAT_L_8,       GR_FORMAT_L_8,       GR_BLT_BLEND, BltCopy<1> },
    { GR_FORMAT_VU_88,     GR_FORMAT_VU_88,     GR_BLT_BLEND, BltCopy<2> },
    { GR_FORMAT_DXTA,      GR_FORMAT_DXTA,      GR_BLT_BLEND, BltCopyBlocks<8> },
    { GR_FORMAT_DXTL,      GR_FORMAT_DXTL,      GR_BLT_BLEND, BltCopyBlocks<16> },

    // Decoders.
    { ARGB, GR_FORMAT_XRGB_8888, 0, BltConvert<ARGB, GR_FORMAT_XRGB_8888> },
    { ARGB, GR_FORMAT_ARGB_4444, 0, BltConvert<ARGB, GR_FORMAT_ARGB_4444> },
    { ARGB, GR_FORMAT_ARGB_1555, 0, BltConvert<ARGB, GR_FORMAT_ARGB_1555> },
    { ARGB, GR_FORMAT_RGB_888,   0, BltConvert<ARGB, GR_FORMAT_RGB_888> },
    { ARGB, GR_FORMAT_RGB_565,   0, BltConvert<ARGB, GR_FORMAT_RGB_565> },
    { ARGB, GR_FORMAT_RGB_555,   0, BltConvert<ARGB, GR_FORMAT_RGB_555> },
    { ARGB, GR_FORMAT_R_32F,     0, BltConvert<ARGB, GR_FORMAT_R_32F> },
    { ARGB, GR_FORMAT_AL_88,     0, BltConvert<ARGB, GR_FORMAT_AL_88> },
    { ARGB, GR_FORMAT_AL_44,     0, BltConvert<ARGB, GR_FORMAT_AL_44> },
    { ARGB, GR_FORMAT_AL_8,      0, BltConvert<ARGB, GR_FORMAT_AL_8> },
    { ARGB, GR_FORMAT_L_8,       0, BltConvert<ARGB, GR_FORMAT_L_8> },
    { ARGB, GR_FORMAT_A_8,       0, BltConvert<ARGB, GR_FORMAT_A_8> },
    { ARGB, GR_FORMAT_P_8,       0, BltConvert<ARGB, GR_FORMAT_P_8> },
    { ARGB, GR_FORMAT_VU_88,     0, BltConvert<ARGB, GR_FORMAT_VU_88> },

    // Encoders; AL 8 and L 8 both keep the luminance.
    { GR_FORMAT_XRGB_8888, ARGB, 0, BltConvert<GR_FORMAT_XRGB_8888, ARGB> },
    { GR_FORMAT_ARGB_4444, ARGB, 0, BltConvert<GR_FORMAT_ARGB_4444, ARGB> },
    { GR_FORMAT_ARGB_1555, ARGB, 0, BltConvert<GR_FORMAT_ARGB_1555, ARGB> },
    { GR_FORMAT_RGB_888,   ARGB, 0, BltConvert<GR_FORMAT_RGB_888, ARGB> },
    { GR_FORMAT_RGB_565,   ARGB, 0, BltConvert<GR_FORMAT_RGB_565, ARGB> },
    { GR_FORMAT_RGB_555,   ARGB, 0, BltConvert<GR_FORMAT_RGB_555, ARGB> },
    { GR_FORMAT_AL_88,     ARGB, 0, BltConvert<GR_FORMAT_AL_88, ARGB> },
    { GR_FORMAT_AL_44,     ARGB, 0, BltConvert<GR_FORMAT_AL_44, ARGB> },
    { GR_FORMAT_AL_8,      ARGB, 0, BltConvert<GR_FORMAT_L_8, ARGB> },
    { GR_FORMAT_L_8,       ARGB, 0, BltConvert<GR_FORMAT_L_8, ARGB> },
    { GR_FORMAT_A_8,       ARGB, 0, BltConvert<GR_FORMAT_A_8, ARGB> },
    { GR_FORMAT_P_8,       ARGB, 0, BltConvert<GR_FORMAT_P_8, ARGB> },
    { GR_FORMAT_VU_88,     ARGB, 0, BltConvert<GR_FORMAT_VU_88, ARGB> },

    // Direct conversions without a scratch buffer.
    { GR_FORMAT_RGB_888,   GR_FORMAT_P_8, 0, BltConvert<GR_FORMAT_RGB_888, GR_FORMAT_P_8> },
    { GR_FORMAT_RGB_565,   GR_FORMAT_L_8, 0, BltConvert<GR_FORMAT_RGB_565, GR_FORMAT_L_8> },
    { GR_FORMAT_ARGB_4444, GR_FORMAT_A_8, 0, BltConvert<GR_FORMAT_ARGB_4444, GR_FORMAT_A_8> },

    // Same-format blends; XRGB 8888 takes its top byte as alpha.
    { GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_8888, GR_BLT_BLEND, BltBlend<GR_FORMAT_ARGB_8888> },
    { GR_FORMAT_XRGB_8888, GR_FORMAT_XRGB_8888, GR_BLT_BLEND, BltBlend<GR_FORMAT_ARGB_8888> },
    { GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_4444, GR_BLT_BLEND, BltBlend<GR_FORMAT_ARGB_4444> },
    { GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_1555, GR_BLT_BLEND, BltBlend<GR_FORMAT_ARGB_1555> },
    { GR_FORMAT_AL_88,     GR_FORMAT_AL_88,     GR_BLT_BLEND, BltBlend<GR_FORMAT_AL_88> },
    { GR_FORMAT_AL_44,     GR_FORMAT_AL_44,     GR_BLT_BLEND, BltBlend<GR_FORMAT_AL_44> },
    { GR_FORMAT_AL_8,      GR_FORMAT_AL_8,      GR_BLT_BLEND, BltBlend<GR_FORMAT_AL_8> },
    { GR_FORMAT_A_8,       GR_FORMAT_A_8,       GR_BLT_BLEND, BltBlend<GR_FORMAT_A_8> },
    { GR_FORMAT_P_8,       GR_FORMAT_P_8,       GR_BLT_BLEND, BltBlendP8 },
};

} // namespace

GR_CONVERTER_ANCHOR(ImgBltRaw);
