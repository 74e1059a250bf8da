#pragma once
// What the blit routines share: unaligned loads and stores, the bit-depth
// changes, the one-pixel blend, the per-format reading and writing of pixels
// that fixes every conversion through ARGB 8888, and the registration object
// that wraps a routine.

#include "engine/gr/img/imgblt.h"
#include "engine/gr/img/imglocal.h"
#include "engine/gr/img/imgpal.h"

#include <cmath>
#include <cstring>

// ---------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------

using FImgBlt = void (*)(uint8_t * dest, const uint32_t * destPalette, const uint8_t * inverse, unsigned destPitch,
                         const uint8_t * source, const uint32_t * sourcePalette, unsigned sourcePitch,
                         const Coord2u & dims);

// A routine registered under its keys while static objects are constructed.
class ImgBltReg final : public ImgBltConverter {
public:
    ImgBltReg (int destFormat, int sourceFormat, unsigned bltFlags, FImgBlt blt)
    : ImgBltConverter(destFormat, sourceFormat, bltFlags), m_blt(blt) {}

    void Blt (uint8_t * dest, const uint32_t * destPalette, const uint8_t * inverse, unsigned destPitch,
              const uint8_t * source, const uint32_t * sourcePalette, unsigned sourcePitch,
              const Coord2u & dims) const override {
        m_blt(dest, destPalette, inverse, destPitch, source, sourcePalette, sourcePitch, dims);
    }

private:
    FImgBlt m_blt;
};

#define IMG_BLT_ARGS                                                                                      \
    uint8_t * dest, const uint32_t * destPalette, const uint8_t * inverse, unsigned destPitch,              \
    const uint8_t * source, const uint32_t * sourcePalette, unsigned sourcePitch, const Coord2u & dims

// Shorthands of the registration tables.
constexpr int      ARGB       = GR_FORMAT_ARGB_8888;
constexpr unsigned BLEND      = GR_BLT_BLEND;
constexpr unsigned BLEND_KEEP = GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA;

// ---------------------------------------------------------------------------
// Memory and channels
// ---------------------------------------------------------------------------

inline uint32_t ImgLoad16 (const uint8_t * p) { uint16_t v; std::memcpy(&v, p, 2); return v; }
inline uint32_t ImgLoad32 (const uint8_t * p) { uint32_t v; std::memcpy(&v, p, 4); return v; }
inline void     ImgStore16 (uint8_t * p, uint32_t v) { uint16_t w = uint16_t(v); std::memcpy(p, &w, 2); }
inline void     ImgStore32 (uint8_t * p, uint32_t v) { std::memcpy(p, &v, 4); }

inline unsigned ImgAlpha (uint32_t argb) { return argb >> 24; }
inline unsigned ImgRed (uint32_t argb)   { return (argb >> 16) & 0xFF; }
inline unsigned ImgGreen (uint32_t argb) { return (argb >> 8) & 0xFF; }
inline unsigned ImgBlue (uint32_t argb)  { return argb & 0xFF; }
inline uint32_t ImgArgb (unsigned a, unsigned r, unsigned g, unsigned b) { return a << 24 | r << 16 | g << 8 | b; }

// The two 565 endpoints of a DXT colour block.
inline uint32_t ImgEndpoint0 (const uint32_t colour[2]) { return colour[0] & 0xFFFF; }
inline uint32_t ImgEndpoint1 (const uint32_t colour[2]) { return colour[0] >> 16; }

inline unsigned ImgExpand4 (unsigned x) { return EQ_UP(8, 4, x); }
inline unsigned ImgExpand5 (unsigned x) { return EQ_UP(8, 5, x); }
inline unsigned ImgExpand6 (unsigned x) { return EQ_UP(8, 6, x); }
inline unsigned ImgReduce4 (unsigned x) { return EQ_DN(4, 8, x); }
inline unsigned ImgReduce5 (unsigned x) { return EQ_DN(5, 8, x); }
inline unsigned ImgReduce6 (unsigned x) { return EQ_DN(6, 8, x); }

// The grey of a colour; the weights add up to 65793, so a grey stays itself.
inline unsigned ImgLuminance (uint32_t argb) {
    return (14443 * ImgRed(argb) + 46649 * ImgGreen(argb) + 4701 * ImgBlue(argb)) >> 16;
}

inline uint32_t ImgTo565 (uint32_t argb) {
    return ImgReduce5(ImgRed(argb)) << 11 | ImgReduce6(ImgGreen(argb)) << 5 | ImgReduce5(ImgBlue(argb));
}

// The 4-bit weight of an 8-bit alpha: 0-8 gives 0, 247-255 gives 15.
inline unsigned ImgBlendWeight (unsigned alpha) { return (alpha * 15 + 128) / 255; }

// The colour of source over dest by weight a: complementary table rows, so
// the sum never exceeds 255 and a = 15 or 0 gives one side exactly.
inline uint32_t ImgBlendColor (unsigned a, uint32_t source, uint32_t dest) {
    const uint32_t * s = g_alphaBlendTable[a];
    const uint32_t * d = g_alphaBlendTable[15 - a];
    return (s[ImgRed(source)] + d[ImgRed(dest)]) << 16 | (s[ImgGreen(source)] + d[ImgGreen(dest)]) << 8
         | (s[ImgBlue(source)] + d[ImgBlue(dest)]);
}

// The blend of one pixel: alpha the larger of the two, or the destination's.
inline uint32_t ImgBlendPixel (uint32_t source, uint32_t dest, bool preserveDestAlpha) {
    unsigned sa = ImgAlpha(source), da = ImgAlpha(dest);
    unsigned alpha = preserveDestAlpha ? da : (sa > da ? sa : da);
    return alpha << 24 | ImgBlendColor(ImgBlendWeight(sa), source, dest);
}

// ---------------------------------------------------------------------------
// Pixels of the formats without blocks, as ARGB 8888
// ---------------------------------------------------------------------------
// Decode reads one pixel (palette: the format's own palette, P 8 only);
// Encode writes one (inverse: the destination's inverse palette, P 8 only).

template <int FORMAT> struct ImgPixel;

template <> struct ImgPixel<GR_FORMAT_ARGB_8888> {
    static constexpr unsigned BYTES = 4;
    static uint32_t Decode (const uint8_t * p, const uint32_t *) { return ImgLoad32(p); }
    static void Encode (uint8_t * p, uint32_t c, const uint8_t *) { ImgStore32(p, c); }
};

// The top byte is kept when written and reads as opaque.
template <> struct ImgPixel<GR_FORMAT_XRGB_8888> {
    static constexpr unsigned BYTES = 4;
    static uint32_t Decode (const uint8_t * p, const uint32_t *) { return ImgLoad32(p) | 0xFF000000; }
    static void Encode (uint8_t * p, uint32_t c, const uint8_t *) { ImgStore32(p, c); }
};

template <> struct ImgPixel<GR_FORMAT_ARGB_4444> {
    static constexpr unsigned BYTES = 2;
    static uint32_t Decode (const uint8_t * p, const uint32_t *) {
        uint32_t v = ImgLoad16(p);
        return ImgArgb(ImgExpand4(v >> 12), ImgExpand4((v >> 8) & 15), ImgExpand4((v >> 4) & 15), ImgExpand4(v & 15));
    }
    static void Encode (uint8_t * p, uint32_t c, const uint8_t *) {
        ImgStore16(p, ImgReduce4(ImgAlpha(c)) << 12 | ImgReduce4(ImgRed(c)) << 8 | ImgReduce4(ImgGreen(c)) << 4
                          | ImgReduce4(ImgBlue(c)));
    }
};

template <> struct ImgPixel<GR_FORMAT_ARGB_1555> {
    static constexpr unsigned BYTES = 2;
    static uint32_t Decode (const uint8_t * p, const uint32_t *) {
        uint32_t v = ImgLoad16(p);
        return ImgArgb(v & 0x8000 ? 255 : 0, ImgExpand5((v >> 10) & 31), ImgExpand5((v >> 5) & 31), ImgExpand5(v & 31));
    }
    static void Encode (uint8_t * p, uint32_t c, const uint8_t *) {
        ImgStore16(p, (ImgAlpha(c) & 0x80) << 8 | ImgReduce5(ImgRed(c)) << 10 | ImgReduce5(ImgGreen(c)) << 5
                          | ImgReduce5(ImgBlue(c)));
    }
};

template <> struct ImgPixel<GR_FORMAT_RGB_888> {
    static constexpr unsigned BYTES = 3;
    static uint32_t Decode (const uint8_t * p, const uint32_t *) { return ImgArgb(255, p[2], p[1], p[0]); }
    static void Encode (uint8_t * p, uint32_t c, const uint8_t *) {
        p[0] = uint8_t(ImgBlue(c));
        p[1] = uint8_t(ImgGreen(c));
        p[2] = uint8_t(ImgRed(c));
    }
};

template <> struct ImgPixel<GR_FORMAT_RGB_565> {
    static constexpr unsigned BYTES = 2;
    static uint32_t Decode (const uint8_t * p, const uint32_t *) {
        uint32_t v = ImgLoad16(p);
        return ImgArgb(255, ImgExpand5(v >> 11), ImgExpand6((v >> 5) & 63), ImgExpand5(v & 31));
    }
    static void Encode (uint8_t * p, uint32_t c, const uint8_t *) { ImgStore16(p, ImgTo565(c)); }
};

template <> struct ImgPixel<GR_FORMAT_RGB_555> {
    static constexpr unsigned BYTES = 2;
    static uint32_t Decode (const uint8_t * p, const uint32_t *) {
        uint32_t v = ImgLoad16(p);
        return ImgArgb(255, ImgExpand5((v >> 10) & 31), ImgExpand5((v >> 5) & 31), ImgExpand5(v & 31));
    }
    static void Encode (uint8_t * p, uint32_t c, const uint8_t *) {
        ImgStore16(p, ImgReduce5(ImgRed(c)) << 10 | ImgReduce5(ImgGreen(c)) << 5 | ImgReduce5(ImgBlue(c)));
    }
};

// Values outside 0..1 are clamped; NaN reads as 0.
template <> struct ImgPixel<GR_FORMAT_R_32F> {
    static constexpr unsigned BYTES = 4;
    static uint32_t Decode (const uint8_t * p, const uint32_t *) {
        float f;
        std::memcpy(&f, p, 4);
        if (!(f > 0.0f))
            f = 0.0f;
        else if (f > 1.0f)
            f = 1.0f;
        volatile float product = 255.0f * f;  // rounded to a float before the floor
        unsigned v = unsigned(std::floor(product));
        return ImgArgb(255, v, v, v);
    }
};

template <> struct ImgPixel<GR_FORMAT_AL_88> {
    static constexpr unsigned BYTES = 2;
    static uint32_t Decode (const uint8_t * p, const uint32_t *) { return ImgArgb(p[1], p[0], p[0], p[0]); }
    static void Encode (uint8_t * p, uint32_t c, const uint8_t *) {
        p[0] = uint8_t(ImgLuminance(c));
        p[1] = uint8_t(ImgAlpha(c));
    }
};

template <> struct ImgPixel<GR_FORMAT_AL_44> {
    static constexpr unsigned BYTES = 1;
    static uint32_t Decode (const uint8_t * p, const uint32_t *) {
        unsigned l = ImgExpand4(p[0] & 15);
        return ImgArgb(ImgExpand4(p[0] >> 4), l, l, l);
    }
    static void Encode (uint8_t * p, uint32_t c, const uint8_t *) {
        p[0] = uint8_t(ImgReduce4(ImgAlpha(c)) << 4 | ImgReduce4(ImgLuminance(c)));
    }
};

// One byte that is both alpha and grey; written as the grey.
template <> struct ImgPixel<GR_FORMAT_AL_8> {
    static constexpr unsigned BYTES = 1;
    static uint32_t Decode (const uint8_t * p, const uint32_t *) { return p[0] * 0x01010101u; }
    static void Encode (uint8_t * p, uint32_t c, const uint8_t *) { p[0] = uint8_t(ImgLuminance(c)); }
};

template <> struct ImgPixel<GR_FORMAT_L_8> {
    static constexpr unsigned BYTES = 1;
    static uint32_t Decode (const uint8_t * p, const uint32_t *) { return 0xFF000000 | p[0] * 0x010101u; }
    static void Encode (uint8_t * p, uint32_t c, const uint8_t *) { p[0] = uint8_t(ImgLuminance(c)); }
};

template <> struct ImgPixel<GR_FORMAT_A_8> {
    static constexpr unsigned BYTES = 1;
    static uint32_t Decode (const uint8_t * p, const uint32_t *) { return uint32_t(p[0]) << 24 | 0xFFFFFF; }
    static void Encode (uint8_t * p, uint32_t c, const uint8_t *) { p[0] = uint8_t(ImgAlpha(c)); }
};

template <> struct ImgPixel<GR_FORMAT_P_8> {
    static constexpr unsigned BYTES = 1;
    static uint32_t Decode (const uint8_t * p, const uint32_t * palette) { return palette[p[0]]; }
    static void Encode (uint8_t * p, uint32_t c, const uint8_t * inverse) {
        p[0] = ImgAlpha(c) < 128 ? inverse[IMG_INVERSE_TRANSPARENT] : inverse[ImgTo565(c)];
    }
};

// Signed U and V moved to 0..255 as red and green: the top bit inverted.
template <> struct ImgPixel<GR_FORMAT_VU_88> {
    static constexpr unsigned BYTES = 2;
    static uint32_t Decode (const uint8_t * p, const uint32_t *) {
        return ImgArgb(255, p[0] ^ 0x80u, p[1] ^ 0x80u, 255);
    }
    static void Encode (uint8_t * p, uint32_t c, const uint8_t *) {
        p[0] = uint8_t(ImgRed(c) ^ 0x80);
        p[1] = uint8_t(ImgGreen(c) ^ 0x80);
    }
};

// ---------------------------------------------------------------------------
// Blocks
// ---------------------------------------------------------------------------

inline const DxtFormatCodec & ImgDxtCodec (int format) {
    ASSERT(format >= GR_FORMAT_DXT1 && format <= GR_FORMAT_DXTN);
    return g_dxtFormatCodec[format - GR_FORMAT_DXT1];
}

inline unsigned ImgBlocksAcross (unsigned pixels) { return (pixels + 3) / 4; }

// A block as little-endian words.
inline void ImgLoadBlock (uint32_t words[4], const uint8_t * p, unsigned bytes) { std::memcpy(words, p, bytes); }
inline void ImgStoreBlock (uint8_t * p, const uint32_t words[4], unsigned bytes) { std::memcpy(p, words, bytes); }

// The 16 ARGB 8888 pixels of a block of a block format, as every decoder of
// the library reads it: the codec's pixels, except that DXTA is white with its
// alpha and DXTN takes red from its alpha part.
void ImgDxtDecodePixels (uint32_t pixels[16], const uint8_t * block, int format);

// The 16 pixels of block (bx, by) of a SOURCE image in texel order for an
// encoder: texels outside dims repeat the texel gathered before them, so a
// short row is filled with its last pixel and missing rows with the last
// pixel of the block. merge(i, pixel) may combine each texel with a second
// one at the same place before it is repeated.
template <int SOURCE, class Merge>
void ImgGatherBlock (uint32_t pixels[16], const uint8_t * source, unsigned sourcePitch,
                     const uint32_t * sourcePalette, const Coord2u & dims, unsigned bx, unsigned by,
                     Merge merge) {
    using S = ImgPixel<SOURCE>;
    if (4 * bx + 4 <= dims.x && 4 * by + 4 <= dims.y) {
        for (unsigned v = 0; v < 4; ++v) {
            const uint8_t * row = source + size_t(4 * by + v) * sourcePitch + 4 * bx * S::BYTES;
            for (unsigned u = 0; u < 4; ++u)
                pixels[4 * v + u] = merge(4 * v + u, S::Decode(row + u * S::BYTES, sourcePalette));
        }
        return;
    }
    uint32_t last = 0;
    for (unsigned i = 0; i < 16; ++i) {
        unsigned x = 4 * bx + i % 4, y = 4 * by + i / 4;
        if (x < dims.x && y < dims.y)
            last = merge(i, S::Decode(source + size_t(y) * sourcePitch + x * S::BYTES, sourcePalette));
        pixels[i] = last;
    }
}

template <int SOURCE>
void ImgGatherBlock (uint32_t pixels[16], const uint8_t * source, unsigned sourcePitch,
                     const uint32_t * sourcePalette, const Coord2u & dims, unsigned bx, unsigned by) {
    ImgGatherBlock<SOURCE>(pixels, source, sourcePitch, sourcePalette, dims, bx, by,
                           [](unsigned, uint32_t pixel) { return pixel; });
}

// ---------------------------------------------------------------------------
// Entry points
// ---------------------------------------------------------------------------

// Recomputes the blocks of rect (in blocks of level, level >= 1) of the
// destination chain from its level - 1 with the format's mip shrinker,
// destination pixels outside the converted area included.
void ImgBltGenerateRect (uint8_t * const destBits[], int destFormat, Coord2u destDims, const unsigned destPitches[],
                         Coord2u destBlockDims, unsigned destBlockBytes, const ImgRect & rect, unsigned level);
