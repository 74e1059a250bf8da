// Mip-level generation. A shrinker averages 2x2 or 2x1 source pixels per
// field in the field's own width. Colours are weighted by alpha when the
// alphas differ, so that transparent texels do not bleed into their
// neighbours; one-bit alpha takes the colour of the opaque pixels and stays
// set when at least half of them are opaque.

#include "engine/gr/img/imgmip.h"
#include "engine/gr/img/imgbltlocal.h"

ImgShrinkReg::ImgShrinkReg (int format)
: GrConverterReg(GR_CONVERTER_SHRINK, unsigned(format)) {
}

void ImgMipGenerate (uint8_t * const levels[], int format, Coord2u dims, const unsigned pitches[],
                     unsigned levelsProvided, unsigned levelsRequested) {
    ASSERT(!(ImgFmtClassify(format) & IMG_FMT_PALETTED));
    ASSERT(levelsProvided);
    ASSERT(levelsProvided <= levelsRequested);
    const ImgShrinkReg * shrink = static_cast<const ImgShrinkReg *>(GrConverterFind(GR_CONVERTER_SHRINK, unsigned(format)));
    ASSERT(shrink);

    Coord2u prevDims = { dims.x >> (levelsProvided - 1), dims.y >> (levelsProvided - 1) };
    prevDims.x = prevDims.x ? prevDims.x : 1;
    prevDims.y = prevDims.y ? prevDims.y : 1;
    for (unsigned level = levelsProvided; level < levelsRequested; ++level) {
        ASSERT((prevDims.x == 1) || !(prevDims.x & 1));
        ASSERT((prevDims.y == 1) || !(prevDims.y & 1));
        Coord2u nextDims = { prevDims.x / 2 ? prevDims.x / 2 : 1, prevDims.y / 2 ? prevDims.y / 2 : 1 };
        unsigned destPitch   = pitches ? pitches[level] : 0;
        unsigned sourcePitch = pitches ? pitches[level - 1] : 0;
        if (nextDims.x < prevDims.x) {
            if (nextDims.y < prevDims.y)
                shrink->ShrinkBoth(levels[level], destPitch, nextDims, levels[level - 1], sourcePitch);
            else
                shrink->ShrinkX(levels[level], destPitch, nextDims, levels[level - 1], sourcePitch);
        }
        else {
            ASSERT(prevDims.y > nextDims.y);
            shrink->ShrinkY(levels[level], destPitch, nextDims, levels[level - 1], sourcePitch);
        }
        prevDims = nextDims;
    }
}

namespace {

// ---------------------------------------------------------------------------
// Averages of packed fields
// ---------------------------------------------------------------------------

enum class MipAlpha {
    NONE,      // every field a rounded average
    WEIGHTED,  // colour weighted by alpha where the alphas differ
    ONE_BIT,   // colour of the opaque pixels, alpha set when at least half are
};

// A packed pixel: up to four averaged fields {shift, width} and one alpha field.
struct MipLayout {
    MipAlpha mode;
    unsigned colorCount;
    unsigned colorShift[4];
    unsigned colorWidth[4];
    unsigned alphaShift;
    unsigned alphaWidth;
};

inline unsigned Field (uint32_t pixel, unsigned shift, unsigned width) {
    return (pixel >> shift) & ((1u << width) - 1);
}

template <const MipLayout & L, unsigned N>
uint32_t MipAverage (const uint32_t p[N]) {
    unsigned alpha[N];
    bool     alphasEqual = true;
    for (unsigned i = 0; i < N; ++i) {
        alpha[i] = L.mode == MipAlpha::NONE ? 0 : Field(p[i], L.alphaShift, L.alphaWidth);
        alphasEqual = alphasEqual && alpha[i] == alpha[0];
    }

    uint32_t out = 0;
    if (alphasEqual) {
        for (unsigned f = 0; f < L.colorCount; ++f) {
            unsigned sum = 0;
            for (unsigned i = 0; i < N; ++i)
                sum += Field(p[i], L.colorShift[f], L.colorWidth[f]);
            out |= ((sum + N / 2) / N) << L.colorShift[f];
        }
        if (L.mode == MipAlpha::NONE)
            return out;
        return out | alpha[0] << L.alphaShift;
    }

    if (L.mode == MipAlpha::WEIGHTED) {
        unsigned alphaSum = 0;
        for (unsigned i = 0; i < N; ++i)
            alphaSum += alpha[i];
        IMG_ASSERT_TEXT(alphaSum, "a");
        for (unsigned f = 0; f < L.colorCount; ++f) {
            unsigned sum = 0;
            for (unsigned i = 0; i < N; ++i)
                sum += Field(p[i], L.colorShift[f], L.colorWidth[f]) * alpha[i];
            out |= (sum / alphaSum) << L.colorShift[f];
        }
        return out | (alphaSum / N) << L.alphaShift;
    }

    // One-bit alpha, the bits differing.
    if (N == 2)
        return alpha[0] ? p[0] : p[1];
    unsigned opaque = 0;
    for (unsigned i = 0; i < N; ++i)
        opaque += alpha[i] ? 1 : 0;
    for (unsigned f = 0; f < L.colorCount; ++f) {
        unsigned sum = 0;
        for (unsigned i = 0; i < N; ++i)
            sum += alpha[i] ? Field(p[i], L.colorShift[f], L.colorWidth[f]) : 0;
        out |= (sum / opaque) << L.colorShift[f];
    }
    unsigned alphaMax = (1u << L.alphaWidth) - 1;
    return out | (opaque >= 2 ? alphaMax : 0) << L.alphaShift;
}

constexpr MipLayout LAYOUT_ARGB_8888 = { MipAlpha::WEIGHTED, 3, { 0, 8, 16 }, { 8, 8, 8 }, 24, 8 };
constexpr MipLayout LAYOUT_ARGB_4444 = { MipAlpha::WEIGHTED, 3, { 0, 4, 8 }, { 4, 4, 4 }, 12, 4 };
constexpr MipLayout LAYOUT_ARGB_1555 = { MipAlpha::ONE_BIT, 3, { 0, 5, 10 }, { 5, 5, 5 }, 15, 1 };
constexpr MipLayout LAYOUT_RGB_888   = { MipAlpha::NONE, 3, { 0, 8, 16 }, { 8, 8, 8 }, 0, 0 };
constexpr MipLayout LAYOUT_RGB_565   = { MipAlpha::NONE, 3, { 0, 5, 11 }, { 5, 6, 5 }, 0, 0 };
constexpr MipLayout LAYOUT_RGB_555   = { MipAlpha::NONE, 3, { 0, 5, 10 }, { 5, 5, 5 }, 0, 0 };
constexpr MipLayout LAYOUT_AL_88     = { MipAlpha::WEIGHTED, 1, { 0 }, { 8 }, 8, 8 };
constexpr MipLayout LAYOUT_AL_44     = { MipAlpha::WEIGHTED, 1, { 0 }, { 4 }, 4, 4 };
constexpr MipLayout LAYOUT_8         = { MipAlpha::NONE, 1, { 0 }, { 8 }, 0, 0 };
// ARGB 8888 pixels of blocks: DXTL averages its scale like a colour.
constexpr MipLayout LAYOUT_ARGB_ALL  = { MipAlpha::NONE, 4, { 0, 8, 16, 24 }, { 8, 8, 8, 8 }, 0, 0 };
constexpr MipLayout LAYOUT_ARGB_1BIT = { MipAlpha::ONE_BIT, 3, { 0, 8, 16 }, { 8, 8, 8 }, 24, 8 };
constexpr MipLayout LAYOUT_ALPHA     = { MipAlpha::NONE, 1, { 24 }, { 8 }, 0, 0 };

// ---------------------------------------------------------------------------
// Formats without blocks
// ---------------------------------------------------------------------------

inline uint32_t LoadPixel (const uint8_t * p, unsigned bytes) {
    uint32_t v = 0;
    std::memcpy(&v, p, bytes);
    return v;
}

inline void StorePixel (uint8_t * p, uint32_t v, unsigned bytes) { std::memcpy(p, &v, bytes); }

template <const MipLayout & L, unsigned BYTES>
class ShrinkPixels final : public ImgShrinkReg {
public:
    explicit ShrinkPixels (int format) : ImgShrinkReg(format) {}

    void ShrinkBoth (uint8_t * dest, unsigned destPitch, const Coord2u & nextDims, const uint8_t * source,
                     unsigned sourcePitch) const override {
        destPitch   = destPitch ? destPitch : nextDims.x * BYTES;
        sourcePitch = sourcePitch ? sourcePitch : 2 * nextDims.x * BYTES;
        for (unsigned y = 0; y < nextDims.y; ++y, dest += destPitch, source += 2 * size_t(sourcePitch)) {
            const uint8_t * s0 = source;
            const uint8_t * s1 = source + sourcePitch;
            for (unsigned x = 0; x < nextDims.x; ++x) {
                const uint32_t p[4] = { LoadPixel(s0 + 2 * x * BYTES, BYTES), LoadPixel(s0 + (2 * x + 1) * BYTES, BYTES),
                                        LoadPixel(s1 + 2 * x * BYTES, BYTES), LoadPixel(s1 + (2 * x + 1) * BYTES, BYTES) };
                StorePixel(dest + x * BYTES, MipAverage<L, 4>(p), BYTES);
            }
        }
    }

    void ShrinkX (uint8_t * dest, unsigned destPitch, const Coord2u & nextDims, const uint8_t * source,
                  unsigned sourcePitch) const override {
        destPitch   = destPitch ? destPitch : nextDims.x * BYTES;
        sourcePitch = sourcePitch ? sourcePitch : 2 * nextDims.x * BYTES;
        for (unsigned y = 0; y < nextDims.y; ++y, dest += destPitch, source += sourcePitch) {
            for (unsigned x = 0; x < nextDims.x; ++x) {
                const uint32_t p[2] = { LoadPixel(source + 2 * x * BYTES, BYTES),
                                        LoadPixel(source + (2 * x + 1) * BYTES, BYTES) };
                StorePixel(dest + x * BYTES, MipAverage<L, 2>(p), BYTES);
            }
        }
    }

    void ShrinkY (uint8_t * dest, unsigned destPitch, const Coord2u & nextDims, const uint8_t * source,
                  unsigned sourcePitch) const override {
        destPitch   = destPitch ? destPitch : nextDims.x * BYTES;
        sourcePitch = sourcePitch ? sourcePitch : nextDims.x * BYTES;
        for (unsigned y = 0; y < nextDims.y; ++y, dest += destPitch, source += 2 * size_t(sourcePitch)) {
            for (unsigned x = 0; x < nextDims.x; ++x) {
                const uint32_t p[2] = { LoadPixel(source + x * BYTES, BYTES),
                                        LoadPixel(source + sourcePitch + x * BYTES, BYTES) };
                StorePixel(dest + x * BYTES, MipAverage<L, 2>(p), BYTES);
            }
        }
    }
};

// ---------------------------------------------------------------------------
// Block formats
// ---------------------------------------------------------------------------

// Straight colour from a premultiplied pixel.
uint32_t MipUnpremultiply (uint32_t pixel) {
    unsigned a = ImgAlpha(pixel);
    if (!a)
        return pixel;
    auto channel = [a](unsigned c) {
        unsigned v = c * 255 / a;
        return v < 255 ? v : 255;
    };
    return ImgArgb(a, channel(ImgRed(pixel)), channel(ImgGreen(pixel)), channel(ImgBlue(pixel)));
}

uint32_t MipAverage4 (const uint32_t p[4]) { return MipAverage<LAYOUT_ARGB_8888, 4>(p); }
uint32_t MipAverage2 (const uint32_t p[2]) { return MipAverage<LAYOUT_ARGB_8888, 2>(p); }

// Each destination block is gathered from quadrants (both sides halve) or
// halves (one side), each made from one source block. A source block is
// decoded only when its part holds a pixel of the new level; otherwise the
// part repeats the block decoded last, so nothing outside the level is read.
template <int FORMAT>
class ShrinkBlocks final : public ImgShrinkReg {
public:
    ShrinkBlocks () : ImgShrinkReg(FORMAT) {}

    void ShrinkBoth (uint8_t * dest, unsigned destPitch, const Coord2u & nextDims, const uint8_t * source,
                     unsigned sourcePitch) const override {
        Shrink(dest, destPitch, nextDims, source, sourcePitch, 2 * nextDims.x, 2, 2);
    }
    void ShrinkX (uint8_t * dest, unsigned destPitch, const Coord2u & nextDims, const uint8_t * source,
                  unsigned sourcePitch) const override {
        Shrink(dest, destPitch, nextDims, source, sourcePitch, 2 * nextDims.x, 2, 1);
    }
    void ShrinkY (uint8_t * dest, unsigned destPitch, const Coord2u & nextDims, const uint8_t * source,
                  unsigned sourcePitch) const override {
        Shrink(dest, destPitch, nextDims, source, sourcePitch, nextDims.x, 1, 2);
    }

private:
    static constexpr unsigned BYTES = FORMAT == GR_FORMAT_DXT1 || FORMAT == GR_FORMAT_DXTA ? 8 : 16;

    static void Decode (uint32_t pixels[16], const uint8_t * block) {
        const DxtFormatCodec & codec = ImgDxtCodec(FORMAT);
        uint32_t words[4];
        ImgLoadBlock(words, block, BYTES);
        DxtDecodeBlock(pixels, words, codec.alphaEnc, FORMAT == GR_FORMAT_DXTA ? DXT_COLOR_NONE : DXT_COLOR_STRAIGHT);
        if (FORMAT == GR_FORMAT_DXT2 || FORMAT == GR_FORMAT_DXT4) {
            for (unsigned i = 0; i < 16; ++i)
                pixels[i] = MipUnpremultiply(pixels[i]);
        }
    }

    template <unsigned N>
    static uint32_t Average (const uint32_t p[N]) {
        switch (FORMAT) {
            case GR_FORMAT_DXT1: return MipAverage<LAYOUT_ARGB_1BIT, N>(p);
            case GR_FORMAT_DXTA: return MipAverage<LAYOUT_ALPHA, N>(p);
            case GR_FORMAT_DXTL: return MipAverage<LAYOUT_ARGB_ALL, N>(p);
            default:             return N == 4 ? MipAverage4(p) : MipAverage2(p);
        }
    }

    // The 2x2 (stepX = stepY = 2) or 2x1 group of source texels (2u, 2v)
    // onward that makes destination texel (u, v) of a part.
    static uint32_t Group (const uint32_t src[16], unsigned u, unsigned v, unsigned stepX, unsigned stepY) {
        unsigned x = u * stepX, y = v * stepY;
        if (stepX == 2 && stepY == 2) {
            const uint32_t p[4] = { src[4 * y + x], src[4 * y + x + 1], src[4 * y + 4 + x], src[4 * y + 4 + x + 1] };
            return Average<4>(p);
        }
        const uint32_t p[2] = { src[4 * y + x], stepX == 2 ? src[4 * y + x + 1] : src[4 * y + 4 + x] };
        return Average<2>(p);
    }

    // The destination texels of a part: 2 columns for a halved width, else 4;
    // likewise rows.
    static void Shrink (uint8_t * dest, unsigned destPitch, const Coord2u & nextDims, const uint8_t * source,
                        unsigned sourcePitch, unsigned sourceWidth, unsigned stepX, unsigned stepY) {
        const DxtFormatCodec & codec = ImgDxtCodec(FORMAT);
        destPitch   = destPitch ? destPitch : ImgBlocksAcross(nextDims.x) * BYTES;
        sourcePitch = sourcePitch ? sourcePitch : ImgBlocksAcross(sourceWidth) * BYTES;
        unsigned partsX = stepX, partsY = stepY;
        unsigned partW = 4 / partsX, partH = 4 / partsY;
        for (unsigned by = 0; 4 * by < nextDims.y; ++by, dest += destPitch) {
            for (unsigned bx = 0; 4 * bx < nextDims.x; ++bx) {
                uint32_t src[16] = {};
                uint32_t out[16];
                for (unsigned j = 0; j < partsY; ++j) {
                    for (unsigned k = 0; k < partsX; ++k) {
                        if (4 * bx + partW * k < nextDims.x && 4 * by + partH * j < nextDims.y) {
                            const uint8_t * block = source + size_t(partsY * by + j) * sourcePitch
                                                  + size_t(partsX * bx + k) * BYTES;
                            Decode(src, block);
                        }
                        for (unsigned v = 0; v < partH; ++v) {
                            for (unsigned u = 0; u < partW; ++u)
                                out[4 * (partH * j + v) + partW * k + u] = Group(src, u, v, stepX, stepY);
                        }
                    }
                }
                uint32_t words[4];
                unsigned count;
                DxtEncodeBlock(words, &count, out, codec.alphaEnc,
                               FORMAT == GR_FORMAT_DXTL ? DXT_COLOR_STRAIGHT : codec.colorEnc);
                ImgStoreBlock(dest + bx * BYTES, words, count * 4);
            }
        }
    }
};

ShrinkPixels<LAYOUT_ARGB_8888, 4> s_shrinkArgb8888(GR_FORMAT_ARGB_8888);
ShrinkPixels<LAYOUT_ARGB_8888, 4> s_shrinkXrgb8888(GR_FORMAT_XRGB_8888);
ShrinkPixels<LAYOUT_ARGB_4444, 2> s_shrinkArgb4444(GR_FORMAT_ARGB_4444);
ShrinkPixels<LAYOUT_ARGB_1555, 2> s_shrinkArgb1555(GR_FORMAT_ARGB_1555);
ShrinkPixels<LAYOUT_RGB_888, 3>   s_shrinkRgb888(GR_FORMAT_RGB_888);
ShrinkPixels<LAYOUT_RGB_565, 2>   s_shrinkRgb565(GR_FORMAT_RGB_565);
ShrinkPixels<LAYOUT_RGB_555, 2>   s_shrinkRgb555(GR_FORMAT_RGB_555);
ShrinkPixels<LAYOUT_AL_88, 2>     s_shrinkAl88(GR_FORMAT_AL_88);
ShrinkPixels<LAYOUT_AL_44, 1>     s_shrinkAl44(GR_FORMAT_AL_44);
ShrinkPixels<LAYOUT_8, 1>         s_shrinkAl8(GR_FORMAT_AL_8);
ShrinkPixels<LAYOUT_8, 1>         s_shrinkL8(GR_FORMAT_L_8);
ShrinkPixels<LAYOUT_8, 1>         s_shrinkA8(GR_FORMAT_A_8);
ShrinkBlocks<GR_FORMAT_DXT1>      s_shrinkDxt1;
ShrinkBlocks<GR_FORMAT_DXT2>      s_shrinkDxt2;
ShrinkBlocks<GR_FORMAT_DXT3>      s_shrinkDxt3;
ShrinkBlocks<GR_FORMAT_DXT4>      s_shrinkDxt4;
ShrinkBlocks<GR_FORMAT_DXT5>      s_shrinkDxt5;
ShrinkBlocks<GR_FORMAT_DXTA>      s_shrinkDxta;
ShrinkBlocks<GR_FORMAT_DXTL>      s_shrinkDxtl;

} // namespace

GR_CONVERTER_ANCHOR(ImgMip);
