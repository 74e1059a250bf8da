// Blit routines between two block formats that work block by block without
// going through a whole ARGB 8888 image: blends of DXT2-DXT5 onto their own
// and other block formats, conversions that move or rebuild one half of a
// block, and the routines that keep the destination's colour. Opaque and
// transparent source blocks are recognised from their raw alpha bits and
// copied or skipped; only the others are decoded, blended and encoded again.

#include "engine/gr/img/imgbltlocal.h"

namespace {

constexpr uint64_t CODES_ALL_ONES = 0xFFFFFFFFFFFFull;  // 16 codes of 3 bits
constexpr uint64_t CODES_ALL_1    = 0x249249249249ull;  // every code 1

inline uint64_t AlphaCodes (const uint32_t alpha[2]) { return (alpha[0] >> 16) | uint64_t(alpha[1]) << 16; }

inline bool IsPremultiplied (int format) { return format == GR_FORMAT_DXT2 || format == GR_FORMAT_DXT4; }
inline bool IsExplicit (int format) { return format == GR_FORMAT_DXT2 || format == GR_FORMAT_DXT3; }

// Other encodings of the same alphas are not recognised and take the general path.
bool AlphaOpaque (const uint32_t alpha[2], bool explicitAlpha) {
    if (explicitAlpha)
        return alpha[0] == 0xFFFFFFFF && alpha[1] == 0xFFFFFFFF;
    unsigned a0 = alpha[0] & 0xFF, a1 = (alpha[0] >> 8) & 0xFF;
    uint64_t codes = AlphaCodes(alpha);
    return (a0 == 255 && codes == 0) || (a0 <= a1 && codes == CODES_ALL_ONES);
}

bool AlphaTransparent (const uint32_t alpha[2], bool explicitAlpha) {
    if (explicitAlpha)
        return !alpha[0] && !alpha[1];
    unsigned a0 = alpha[0] & 0xFF, a1 = (alpha[0] >> 8) & 0xFF;
    uint64_t codes = AlphaCodes(alpha);
    return (a1 == 0 && codes == CODES_ALL_1) || (a0 == 0 && codes == 0);
}

// The colour of the 8-bit channels of x + y, each limited to 255: the carries
// out of the plain sum's bytes mark the channels that overflowed.
inline uint32_t AddLimited (uint32_t x, uint32_t y) {
    uint32_t sum   = x + y;
    uint32_t carry = (sum ^ x ^ y) & 0x1010100;
    uint32_t over  = (carry >> 8) * 0xFF;
    return ((sum - carry) | over) & 0xFFFFFF;
}

inline uint32_t ScaleColor (unsigned a, uint32_t c) {
    const uint32_t * row = g_alphaBlendTable[a];
    return row[ImgRed(c)] << 16 | row[ImgGreen(c)] << 8 | row[ImgBlue(c)];
}

// Decoded pixels of a block for blending: stored colours for a source (a
// premultiplied source already holds colour x alpha), straight colours for a
// destination.
void DecodeForBlend (uint32_t pixels[16], const uint32_t * words, int format, bool asDest) {
    const DxtFormatCodec & codec = ImgDxtCodec(format);
    DxtDecodeBlock(pixels, words, codec.alphaEnc, asDest ? codec.colorEnc : DXT_COLOR_STRAIGHT);
}

template <int DEST, int SOURCE, unsigned FLAGS>
void BlendBlock (uint8_t * d, const uint8_t * s) {
    constexpr unsigned DEST_BYTES = DEST == GR_FORMAT_DXT1 ? 8 : 16;
    uint32_t src[4], dst[4];
    ImgLoadBlock(src, s, 16);
    ImgLoadBlock(dst, d, DEST_BYTES);

    bool opaque = AlphaOpaque(src, IsExplicit(SOURCE));
    // Into DXT1 with flags 3 only over a four-colour block, whose texels are
    // all opaque; a three-colour block would lose its transparent texels.
    bool copyColorHalf = DEST == GR_FORMAT_DXT1
                      && (FLAGS == GR_BLT_BLEND || ImgEndpoint0(dst) > ImgEndpoint1(dst));
    if (opaque && (DEST != GR_FORMAT_DXT1 || copyColorHalf)) {
        if (DEST == GR_FORMAT_DXT1)
            ImgStoreBlock(d, src + 2, 8);
        else if (FLAGS == GR_BLT_BLEND)
            ImgStoreBlock(d, src, 16);
        else if (FLAGS == (GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA))
            ImgStoreBlock(d + 8, src + 2, 8);
        else
            ImgStoreBlock(d, src, 8);
        return;
    }
    if (!opaque && AlphaTransparent(src, IsExplicit(SOURCE)))
        return;

    uint32_t sp[16], dp[16];
    DecodeForBlend(sp, src, SOURCE, false);
    DecodeForBlend(dp, dst, DEST, true);
    for (unsigned i = 0; i < 16; ++i) {
        unsigned sa = ImgAlpha(sp[i]), da = ImgAlpha(dp[i]);
        unsigned maxAlpha = sa > da ? sa : da;
        if (FLAGS == (GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_RGB)) {
            dp[i] = maxAlpha << 24 | (dp[i] & 0xFFFFFF);
            continue;
        }
        unsigned a = ImgBlendWeight(sa);
        uint32_t b = ScaleColor(15 - a, dp[i]);
        uint32_t t = IsPremultiplied(SOURCE) ? sp[i] & 0xFFFFFF : ScaleColor(a, sp[i]);
        IMG_ASSERT_TEXT(!(t & ~0xffffffu), "!(a & ~0xffffff)");
        IMG_ASSERT_TEXT(!(b & ~0xffffffu), "!(b & ~0xffffff)");
        unsigned alpha = FLAGS == GR_BLT_BLEND ? maxAlpha : da;
        dp[i] = alpha << 24 | AddLimited(t, b);
    }
    const DxtFormatCodec & codec = ImgDxtCodec(DEST);
    uint32_t words[4];
    unsigned resultCount;
    DxtEncodeBlock(words, &resultCount, dp, codec.alphaEnc, codec.colorEnc);
    if (DEST == GR_FORMAT_DXT1)
        ASSERT(resultCount == 2);
    ImgStoreBlock(d, words, resultCount * 4);
}

// Walks the blocks of two block images, whole blocks regardless of dims.
template <unsigned DEST_BYTES, unsigned SOURCE_BYTES, class Block>
void ForEachBlockPair (uint8_t * dest, unsigned destPitch, const uint8_t * source, unsigned sourcePitch,
                       const Coord2u & dims, Block block) {
    for (unsigned by = 0; 4 * by < dims.y; ++by, dest += destPitch, source += sourcePitch) {
        for (unsigned bx = 0; 4 * bx < dims.x; ++bx)
            block(dest + bx * DEST_BYTES, source + bx * SOURCE_BYTES);
    }
}

template <int DEST, int SOURCE, unsigned FLAGS>
void BltBlendBlocks (IMG_BLT_ARGS) {
    ForEachBlockPair<DEST == GR_FORMAT_DXT1 ? 8 : 16, 16>(dest, destPitch, source, sourcePitch, dims,
                                                            BlendBlock<DEST, SOURCE, FLAGS>);
}

// Opaque four-colour blocks get an opaque alpha part; three-colour blocks
// are transparent exactly at index 3.
template <int DEST>
void BltFromDxt1 (IMG_BLT_ARGS) {
    ForEachBlockPair<16, 8>(dest, destPitch, source, sourcePitch, dims, [](uint8_t * d, const uint8_t * s) {
        uint32_t colour[2], alpha[2];
        ImgLoadBlock(colour, s, 8);
        if (ImgEndpoint1(colour) < ImgEndpoint0(colour))
            alpha[0] = alpha[1] = 0xFFFFFFFF;
        else if (DEST == GR_FORMAT_DXT3) {
            alpha[0] = alpha[1] = 0;
            for (unsigned i = 0; i < 16; ++i) {
                if (((colour[1] >> (2 * i)) & 3) != 3)
                    alpha[i / 8] |= 15u << (4 * (i % 8));
            }
        }
        else {
            uint32_t pixels[16];
            for (unsigned i = 0; i < 16; ++i)
                pixels[i] = ((colour[1] >> (2 * i)) & 3) == 3 ? 0 : 0xFF000000;
            DxtEncodeInterpolatedAlpha(alpha, pixels);
        }
        ImgStoreBlock(d, alpha, 8);
        ImgStoreBlock(d + 8, colour, 8);
    });
}

void BltDxt1FromDxt3 (IMG_BLT_ARGS) {
    ForEachBlockPair<8, 16>(dest, destPitch, source, sourcePitch, dims, [](uint8_t * d, const uint8_t * s) {
        uint32_t src[4];
        ImgLoadBlock(src, s, 16);
        if (AlphaOpaque(src, true)) {
            ImgStoreBlock(d, src + 2, 8);
            return;
        }
        if (AlphaTransparent(src, true)) {
            const uint32_t hole[2] = { ImgEndpoint0(src + 2) * 0x10001u, 0xFFFFFFFF };
            ImgStoreBlock(d, hole, 8);
            return;
        }
        uint32_t pixels[16], words[4];
        unsigned resultCount;
        DxtDecodeBlock(pixels, src, DXT_ALPHA_EXPLICIT, DXT_COLOR_STRAIGHT);
        DxtEncodeBlock(words, &resultCount, pixels, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
        ASSERT(resultCount == 2);
        ImgStoreBlock(d, words, 8);
    });
}

void BltDxt3FromDxt5 (IMG_BLT_ARGS) {
    ForEachBlockPair<16, 16>(dest, destPitch, source, sourcePitch, dims, [](uint8_t * d, const uint8_t * s) {
        uint32_t src[4], pixels[16] = {}, nibbles[2];
        ImgLoadBlock(src, s, 16);
        DxtDecodeInterpolatedAlpha(pixels, src);
        DxtEncodeExplicitAlpha(nibbles, pixels);
        ImgStoreBlock(d, nibbles, 8);
        ImgStoreBlock(d + 8, src + 2, 8);
    });
}

// The scale multiplied into the colour: the result is opaque.
void BltDxt1FromDxtl (IMG_BLT_ARGS) {
    ForEachBlockPair<8, 16>(dest, destPitch, source, sourcePitch, dims, [](uint8_t * d, const uint8_t * s) {
        uint32_t src[4];
        ImgLoadBlock(src, s, 16);
        if (AlphaOpaque(src, false)) {
            ImgStoreBlock(d, src + 2, 8);
            return;
        }
        if (AlphaTransparent(src, false)) {
            static const uint32_t s_black[2] = { 1, 0x55555555 };
            ImgStoreBlock(d, s_black, 8);
            return;
        }
        uint32_t pixels[16], words[4];
        unsigned resultCount;
        DxtDecodeBlock(pixels, src, DXT_ALPHA_INTERPOLATED, DXT_COLOR_STRAIGHT);
        DxtEncodeBlock(words, &resultCount, pixels, DXT_ALPHA_NONE, DXT_COLOR_PREMULTIPLIED);
        ASSERT(resultCount == 2);
        ImgStoreBlock(d, words, 8);
    });
}

// The source's alpha part over the destination's colour part.
void BltKeepColorAlpha (IMG_BLT_ARGS) {
    ForEachBlockPair<16, 16>(dest, destPitch, source, sourcePitch, dims, [](uint8_t * d, const uint8_t * s) {
        std::memcpy(d, s, 8);
    });
}

// The destination keeps its colour and takes the source's holes: the block is
// made three-colour, with index 3 where the source has index 3 and its smaller
// endpoint everywhere else.
void BltDxt1KeepColor (IMG_BLT_ARGS) {
    ForEachBlockPair<8, 8>(dest, destPitch, source, sourcePitch, dims, [](uint8_t * d, const uint8_t * s) {
        uint32_t src[2], dst[2];
        ImgLoadBlock(src, s, 8);
        ImgLoadBlock(dst, d, 8);
        bool bothTransparent = ImgEndpoint0(src) < ImgEndpoint1(src) && src[1] == 0xFFFFFFFF
                            && ImgEndpoint0(dst) < ImgEndpoint1(dst) && dst[1] == 0xFFFFFFFF;
        bool bothFourColor   = ImgEndpoint0(src) > ImgEndpoint1(src) && ImgEndpoint0(dst) > ImgEndpoint1(dst);
        if (bothTransparent || bothFourColor)
            return;
        uint32_t indices = 0;
        for (unsigned i = 0; i < 16; ++i) {
            if (((src[1] >> (2 * i)) & 3) == 3)
                indices |= 3u << (2 * i);
        }
        uint32_t e0 = ImgEndpoint0(dst), e1 = ImgEndpoint1(dst);
        const uint32_t block[2] = { e0 <= e1 ? e0 | e1 << 16 : e1 | e0 << 16, indices };
        ImgStoreBlock(d, block, 8);
    });
}

constexpr unsigned BLEND_RGB = GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_RGB;

ImgBltReg s_blockRegs[] = {
    { GR_FORMAT_DXT2, GR_FORMAT_DXT2, BLEND,      BltBlendBlocks<GR_FORMAT_DXT2, GR_FORMAT_DXT2, BLEND> },
    { GR_FORMAT_DXT2, GR_FORMAT_DXT2, BLEND_KEEP, BltBlendBlocks<GR_FORMAT_DXT2, GR_FORMAT_DXT2, BLEND_KEEP> },
    { GR_FORMAT_DXT3, GR_FORMAT_DXT3, BLEND,      BltBlendBlocks<GR_FORMAT_DXT3, GR_FORMAT_DXT3, BLEND> },
    { GR_FORMAT_DXT3, GR_FORMAT_DXT3, BLEND_KEEP, BltBlendBlocks<GR_FORMAT_DXT3, GR_FORMAT_DXT3, BLEND_KEEP> },
    { GR_FORMAT_DXT4, GR_FORMAT_DXT4, BLEND,      BltBlendBlocks<GR_FORMAT_DXT4, GR_FORMAT_DXT4, BLEND> },
    { GR_FORMAT_DXT4, GR_FORMAT_DXT4, BLEND_KEEP, BltBlendBlocks<GR_FORMAT_DXT4, GR_FORMAT_DXT4, BLEND_KEEP> },
    { GR_FORMAT_DXT5, GR_FORMAT_DXT5, BLEND,      BltBlendBlocks<GR_FORMAT_DXT5, GR_FORMAT_DXT5, BLEND> },
    { GR_FORMAT_DXT5, GR_FORMAT_DXT5, BLEND_KEEP, BltBlendBlocks<GR_FORMAT_DXT5, GR_FORMAT_DXT5, BLEND_KEEP> },
    { GR_FORMAT_DXT5, GR_FORMAT_DXT5, BLEND_RGB,  BltBlendBlocks<GR_FORMAT_DXT5, GR_FORMAT_DXT5, BLEND_RGB> },
    { GR_FORMAT_DXT3, GR_FORMAT_DXT2, BLEND,      BltBlendBlocks<GR_FORMAT_DXT3, GR_FORMAT_DXT2, BLEND> },
    { GR_FORMAT_DXT3, GR_FORMAT_DXT2, BLEND_KEEP, BltBlendBlocks<GR_FORMAT_DXT3, GR_FORMAT_DXT2, BLEND_KEEP> },
    { GR_FORMAT_DXT1, GR_FORMAT_DXT2, BLEND,      BltBlendBlocks<GR_FORMAT_DXT1, GR_FORMAT_DXT2, BLEND> },
    { GR_FORMAT_DXT1, GR_FORMAT_DXT3, BLEND,      BltBlendBlocks<GR_FORMAT_DXT1, GR_FORMAT_DXT3, BLEND> },
    { GR_FORMAT_DXT1, GR_FORMAT_DXT5, BLEND_KEEP, BltBlendBlocks<GR_FORMAT_DXT1, GR_FORMAT_DXT5, BLEND_KEEP> },

    { GR_FORMAT_DXT3, GR_FORMAT_DXT1, 0, BltFromDxt1<GR_FORMAT_DXT3> },
    { GR_FORMAT_DXT5, GR_FORMAT_DXT1, 0, BltFromDxt1<GR_FORMAT_DXT5> },
    { GR_FORMAT_DXT1, GR_FORMAT_DXT3, 0, BltDxt1FromDxt3 },
    { GR_FORMAT_DXT3, GR_FORMAT_DXT5, 0, BltDxt3FromDxt5 },
    { GR_FORMAT_DXT1, GR_FORMAT_DXTL, 0, BltDxt1FromDxtl },

    { GR_FORMAT_DXT3, GR_FORMAT_DXT3, GR_BLT_PRESERVE_DEST_RGB, BltKeepColorAlpha },
    { GR_FORMAT_DXT5, GR_FORMAT_DXT5, GR_BLT_PRESERVE_DEST_RGB, BltKeepColorAlpha },
    { GR_FORMAT_DXT1, GR_FORMAT_DXT1, GR_BLT_PRESERVE_DEST_RGB, BltDxt1KeepColor },
};

} // namespace

GR_CONVERTER_ANCHOR(ImgBltBlock);
