// Blit routines that read or write block formats through ARGB 8888: the
// decoders (which fix what every block pixel means to the rest of the
// system), direct decoders into 16- and 8-bit formats, the DXTA conversions
// that move alpha parts without touching colour, the encoders with and
// without the preserve flags, and the blends of DXT1 onto DXT1.

#include "engine/gr/img/imgbltlocal.h"

void ImgDxtDecodePixels (uint32_t pixels[16], const uint8_t * block, int format) {
    uint32_t words[4];
    const DxtFormatCodec & codec = ImgDxtCodec(format);
    ImgLoadBlock(words, block, codec.blockBytes);
    if (format == GR_FORMAT_DXTA) {
        for (unsigned i = 0; i < 16; ++i)
            pixels[i] = 0x00FFFFFF;
        DxtDecodeInterpolatedAlpha(pixels, words);
        return;
    }
    DxtDecodeBlock(pixels, words, codec.alphaEnc, codec.colorEnc);
    if (format == GR_FORMAT_DXTN) {
        // The alpha part holds red; the colour part's own red is not used.
        for (unsigned i = 0; i < 16; ++i)
            pixels[i] = 0xFF000000 | ImgAlpha(pixels[i]) << 16 | (pixels[i] & 0xFFFF);
    }
}

namespace {

// Only the texels inside dims are written.
template <int DEST, int SOURCE>
void BltDecodeBlocks (IMG_BLT_ARGS) {
    using D = ImgPixel<DEST>;
    unsigned blockBytes = ImgDxtCodec(SOURCE).blockBytes;
    for (unsigned by = 0; 4 * by < dims.y; ++by, source += sourcePitch) {
        unsigned rows = dims.y - 4 * by < 4 ? dims.y - 4 * by : 4;
        for (unsigned bx = 0; 4 * bx < dims.x; ++bx) {
            uint32_t pixels[16];
            ImgDxtDecodePixels(pixels, source + bx * blockBytes, SOURCE);
            unsigned cols = dims.x - 4 * bx < 4 ? dims.x - 4 * bx : 4;
            for (unsigned v = 0; v < rows; ++v) {
                uint8_t * row = dest + size_t(4 * by + v) * destPitch + 4 * bx * D::BYTES;
                if (DEST == GR_FORMAT_ARGB_8888)
                    std::memcpy(row, &pixels[4 * v], 4 * cols);
                else {
                    for (unsigned u = 0; u < cols; ++u)
                        D::Encode(row + u * D::BYTES, pixels[4 * v + u], inverse);
                }
            }
        }
    }
}

template <int DEST>
void BltEncodeBlocks (IMG_BLT_ARGS) {
    const DxtFormatCodec & codec = ImgDxtCodec(DEST);
    for (unsigned by = 0; 4 * by < dims.y; ++by, dest += destPitch) {
        for (unsigned bx = 0; 4 * bx < dims.x; ++bx) {
            uint32_t pixels[16];
            ImgGatherBlock<ARGB>(pixels, source, sourcePitch, nullptr, dims, bx, by);
            if (DEST == GR_FORMAT_DXTN) {
                // Red goes to the alpha part; the colour part sees a constant red.
                for (uint32_t & p : pixels)
                    p = ImgRed(p) << 24 | 0x800000 | (p & 0xFFFF);
            }
            uint32_t words[4];
            unsigned count;
            DxtEncodeBlock(words, &count, pixels, codec.alphaEnc, codec.colorEnc);
            ImgStoreBlock(dest + bx * codec.blockBytes, words, count * 4);
        }
    }
}

// Writes one half of each block, the alpha part (ALPHA_HALF) or the colour
// part; the destination keeps the other.
template <int DEST, bool ALPHA_HALF>
void BltEncodeHalfBlocks (IMG_BLT_ARGS) {
    const DxtFormatCodec & codec = ImgDxtCodec(DEST);
    const unsigned         half  = ALPHA_HALF ? 0 : 2;  // in words
    for (unsigned by = 0; 4 * by < dims.y; ++by, dest += destPitch) {
        for (unsigned bx = 0; 4 * bx < dims.x; ++bx) {
            uint32_t pixels[16];
            ImgGatherBlock<ARGB>(pixels, source, sourcePitch, nullptr, dims, bx, by);
            uint32_t words[4];
            unsigned resultCount;
            DxtEncodeBlock(words, &resultCount, pixels, codec.alphaEnc,
                           ALPHA_HALF ? DXT_COLOR_STRAIGHT : codec.colorEnc);
            ASSERT(resultCount == 4);
            ImgStoreBlock(dest + bx * 16 + 4 * half, words + half, 8);
        }
    }
}

// Each texel takes the source alpha (PRESERVE_RGB) or the source colour
// (otherwise) over the decoded destination texel, and the block is encoded again.
template <bool PRESERVE_RGB>
void BltEncodeMergeDxt1 (IMG_BLT_ARGS) {
    for (unsigned by = 0; 4 * by < dims.y; ++by, dest += destPitch) {
        for (unsigned bx = 0; 4 * bx < dims.x; ++bx) {
            uint8_t * block = dest + bx * 8;
            uint32_t  destPixels[16];
            ImgDxtDecodePixels(destPixels, block, GR_FORMAT_DXT1);
            uint32_t pixels[16];
            ImgGatherBlock<ARGB>(pixels, source, sourcePitch, nullptr, dims, bx, by,
                                 [&destPixels](unsigned i, uint32_t pixel) {
                                     return PRESERVE_RGB ? (pixel & 0xFF000000) | (destPixels[i] & 0xFFFFFF)
                                                         : (destPixels[i] & 0xFF000000) | (pixel & 0xFFFFFF);
                                 });
            uint32_t words[4];
            unsigned resultCount;
            DxtEncodeBlock(words, &resultCount, pixels, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
            ASSERT(resultCount == 2);
            ImgStoreBlock(block, words, 8);
        }
    }
}

// Walks the blocks of two block images, whole blocks regardless of dims.
template <class Block>
void ForEachBlockPair (uint8_t * dest, unsigned destPitch, unsigned destBytes, const uint8_t * source,
                       unsigned sourcePitch, unsigned sourceBytes, const Coord2u & dims, Block block) {
    for (unsigned by = 0; 4 * by < dims.y; ++by, dest += destPitch, source += sourcePitch) {
        for (unsigned bx = 0; 4 * bx < dims.x; ++bx)
            block(dest + bx * destBytes, source + bx * sourceBytes);
    }
}

// A source texel replaces the destination texel unless it is transparent.
void BltBlendDxt1 (IMG_BLT_ARGS) {
    ForEachBlockPair(dest, destPitch, 8, source, sourcePitch, 8, dims, [](uint8_t * d, const uint8_t * s) {
        uint32_t src[2];
        ImgLoadBlock(src, s, 8);
        if (ImgEndpoint0(src) > ImgEndpoint1(src)) {
            ImgStoreBlock(d, src, 8);  // four-colour: nothing transparent
            return;
        }
        if (src[1] == 0xFFFFFFFF)
            return;  // every texel transparent
        uint32_t sp[16], dp[16];
        ImgDxtDecodePixels(sp, s, GR_FORMAT_DXT1);
        ImgDxtDecodePixels(dp, d, GR_FORMAT_DXT1);
        for (unsigned i = 0; i < 16; ++i) {
            if (((src[1] >> (2 * i)) & 3) == 3)
                sp[i] = dp[i];
        }
        uint32_t words[4];
        unsigned count;
        DxtEncodeBlock(words, &count, sp, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
        ImgStoreBlock(d, words, count * 4);
    });
}

void BltBlendDxt1KeepAlpha (IMG_BLT_ARGS) {
    ForEachBlockPair(dest, destPitch, 8, source, sourcePitch, 8, dims, [](uint8_t * d, const uint8_t * s) {
        uint32_t src[2];
        ImgLoadBlock(src, s, 8);
        bool threeColor = ImgEndpoint0(src) <= ImgEndpoint1(src);
        if (threeColor && src[1] == 0xFFFFFFFF)
            return;
        uint32_t sp[16], dp[16];
        ImgDxtDecodePixels(sp, s, GR_FORMAT_DXT1);
        ImgDxtDecodePixels(dp, d, GR_FORMAT_DXT1);
        for (unsigned i = 0; i < 16; ++i) {
            bool transparent = threeColor && ((src[1] >> (2 * i)) & 3) == 3;
            sp[i] = transparent ? dp[i] : (dp[i] & 0xFF000000) | (sp[i] & 0xFFFFFF);
        }
        uint32_t words[4];
        unsigned count;
        DxtEncodeBlock(words, &count, sp, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
        ImgStoreBlock(d, words, count * 4);
    });
}

// The DXTA alpha part as explicit nibbles; the colour part is kept.
void BltDxt3FromDxtaAlpha (IMG_BLT_ARGS) {
    ForEachBlockPair(dest, destPitch, 16, source, sourcePitch, 8, dims, [](uint8_t * d, const uint8_t * s) {
        uint32_t alpha[2], pixels[16] = {}, nibbles[2];
        ImgLoadBlock(alpha, s, 8);
        DxtDecodeInterpolatedAlpha(pixels, alpha);
        DxtEncodeExplicitAlpha(nibbles, pixels);
        ImgStoreBlock(d, nibbles, 8);
    });
}

void BltDxt5FromDxtaAlpha (IMG_BLT_ARGS) {
    ForEachBlockPair(dest, destPitch, 16, source, sourcePitch, 8, dims, [](uint8_t * d, const uint8_t * s) {
        std::memcpy(d, s, 8);
    });
}

// The alpha part with a white colour part.
void BltDxt5FromDxta (IMG_BLT_ARGS) {
    ForEachBlockPair(dest, destPitch, 16, source, sourcePitch, 8, dims, [](uint8_t * d, const uint8_t * s) {
        static const uint32_t s_white[2] = { 0xFFFF | 0xFFFEu << 16, 0 };
        std::memcpy(d, s, 8);
        ImgStoreBlock(d + 8, s_white, 8);
    });
}

ImgBltReg s_dxtRegs[] = {
    { ARGB, GR_FORMAT_DXT1, 0, BltDecodeBlocks<ARGB, GR_FORMAT_DXT1> },
    { ARGB, GR_FORMAT_DXT2, 0, BltDecodeBlocks<ARGB, GR_FORMAT_DXT2> },
    { ARGB, GR_FORMAT_DXT3, 0, BltDecodeBlocks<ARGB, GR_FORMAT_DXT3> },
    { ARGB, GR_FORMAT_DXT4, 0, BltDecodeBlocks<ARGB, GR_FORMAT_DXT4> },
    { ARGB, GR_FORMAT_DXT5, 0, BltDecodeBlocks<ARGB, GR_FORMAT_DXT5> },
    { ARGB, GR_FORMAT_DXTA, 0, BltDecodeBlocks<ARGB, GR_FORMAT_DXTA> },
    { ARGB, GR_FORMAT_DXTL, 0, BltDecodeBlocks<ARGB, GR_FORMAT_DXTL> },
    { ARGB, GR_FORMAT_DXTN, 0, BltDecodeBlocks<ARGB, GR_FORMAT_DXTN> },

    { GR_FORMAT_RGB_565,   GR_FORMAT_DXT1, 0, BltDecodeBlocks<GR_FORMAT_RGB_565, GR_FORMAT_DXT1> },
    { GR_FORMAT_L_8,       GR_FORMAT_DXT1, 0, BltDecodeBlocks<GR_FORMAT_L_8, GR_FORMAT_DXT1> },
    { GR_FORMAT_A_8,       GR_FORMAT_DXT1, 0, BltDecodeBlocks<GR_FORMAT_A_8, GR_FORMAT_DXT1> },
    { GR_FORMAT_ARGB_1555, GR_FORMAT_DXT1, 0, BltDecodeBlocks<GR_FORMAT_ARGB_1555, GR_FORMAT_DXT1> },
    { GR_FORMAT_ARGB_4444, GR_FORMAT_DXT2, 0, BltDecodeBlocks<GR_FORMAT_ARGB_4444, GR_FORMAT_DXT2> },
    { GR_FORMAT_ARGB_4444, GR_FORMAT_DXT3, 0, BltDecodeBlocks<GR_FORMAT_ARGB_4444, GR_FORMAT_DXT3> },
    { GR_FORMAT_ARGB_4444, GR_FORMAT_DXT4, 0, BltDecodeBlocks<GR_FORMAT_ARGB_4444, GR_FORMAT_DXT4> },
    { GR_FORMAT_ARGB_4444, GR_FORMAT_DXT5, 0, BltDecodeBlocks<GR_FORMAT_ARGB_4444, GR_FORMAT_DXT5> },
    { GR_FORMAT_ARGB_4444, GR_FORMAT_DXTA, 0, BltDecodeBlocks<GR_FORMAT_ARGB_4444, GR_FORMAT_DXTA> },
    { GR_FORMAT_RGB_565,   GR_FORMAT_DXTL, 0, BltDecodeBlocks<GR_FORMAT_RGB_565, GR_FORMAT_DXTL> },

    { GR_FORMAT_DXT3, GR_FORMAT_DXTA, GR_BLT_PRESERVE_DEST_RGB, BltDxt3FromDxtaAlpha },
    { GR_FORMAT_DXT5, GR_FORMAT_DXTA, GR_BLT_PRESERVE_DEST_RGB, BltDxt5FromDxtaAlpha },
    { GR_FORMAT_DXT5, GR_FORMAT_DXTA, 0, BltDxt5FromDxta },

    { GR_FORMAT_DXT1, ARGB, 0, BltEncodeBlocks<GR_FORMAT_DXT1> },
    { GR_FORMAT_DXT2, ARGB, 0, BltEncodeBlocks<GR_FORMAT_DXT2> },
    { GR_FORMAT_DXT3, ARGB, 0, BltEncodeBlocks<GR_FORMAT_DXT3> },
    { GR_FORMAT_DXT4, ARGB, 0, BltEncodeBlocks<GR_FORMAT_DXT4> },
    { GR_FORMAT_DXT5, ARGB, 0, BltEncodeBlocks<GR_FORMAT_DXT5> },
    { GR_FORMAT_DXTA, ARGB, 0, BltEncodeBlocks<GR_FORMAT_DXTA> },
    { GR_FORMAT_DXTL, ARGB, 0, BltEncodeBlocks<GR_FORMAT_DXTL> },
    { GR_FORMAT_DXTN, ARGB, 0, BltEncodeBlocks<GR_FORMAT_DXTN> },

    { GR_FORMAT_DXT3, ARGB, GR_BLT_PRESERVE_DEST_RGB, BltEncodeHalfBlocks<GR_FORMAT_DXT3, true> },
    { GR_FORMAT_DXT5, ARGB, GR_BLT_PRESERVE_DEST_RGB, BltEncodeHalfBlocks<GR_FORMAT_DXT5, true> },
    { GR_FORMAT_DXT3, ARGB, GR_BLT_PRESERVE_DEST_ALPHA, BltEncodeHalfBlocks<GR_FORMAT_DXT3, false> },
    { GR_FORMAT_DXT5, ARGB, GR_BLT_PRESERVE_DEST_ALPHA, BltEncodeHalfBlocks<GR_FORMAT_DXT5, false> },
    { GR_FORMAT_DXT1, ARGB, GR_BLT_PRESERVE_DEST_RGB, BltEncodeMergeDxt1<true> },
    { GR_FORMAT_DXT1, ARGB, GR_BLT_PRESERVE_DEST_ALPHA, BltEncodeMergeDxt1<false> },

    { GR_FORMAT_DXT1, GR_FORMAT_DXT1, GR_BLT_BLEND, BltBlendDxt1 },
    { GR_FORMAT_DXT1, GR_FORMAT_DXT1, GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA, BltBlendDxt1KeepAlpha },
};

} // namespace

GR_CONVERTER_ANCHOR(ImgBltDxt);
