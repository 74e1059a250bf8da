// The 4x4 block codec of the S3TC layouts: how alpha and colour are prepared
// before encoding, the alpha parts, the one-colour and one-alpha parts, and
// decoding. The colour endpoint search is in imgdxtfit.cpp.

#include "engine/gr/img/img.h"
#include "engine/gr/img/imglocal.h"

const DxtFormatCodec g_dxtFormatCodec[GR_FORMAT_DXTN - GR_FORMAT_DXT1 + 1] = {
    { DXT_ALPHA_1BIT,         DXT_COLOR_STRAIGHT,       8 },   // DXT1
    { DXT_ALPHA_EXPLICIT,     DXT_COLOR_PREMULTIPLIED, 16 },   // DXT2
    { DXT_ALPHA_EXPLICIT,     DXT_COLOR_STRAIGHT,      16 },   // DXT3
    { DXT_ALPHA_INTERPOLATED, DXT_COLOR_PREMULTIPLIED, 16 },   // DXT4
    { DXT_ALPHA_INTERPOLATED, DXT_COLOR_STRAIGHT,      16 },   // DXT5
    { DXT_ALPHA_INTERPOLATED, DXT_COLOR_NONE,           8 },   // DXTA
    { DXT_ALPHA_INTERPOLATED, DXT_COLOR_SCALED,        16 },   // DXTL
    { DXT_ALPHA_INTERPOLATED, DXT_COLOR_STRAIGHT,      16 },   // DXTN
};

namespace {

// Rank of a value between the endpoints (0 = lowest) to its 3-bit code.
const unsigned s_remapEight[8] = { 1, 7, 6, 5, 4, 3, 2, 0 };
const unsigned s_remapSix[8]   = { 0, 2, 3, 4, 5, 1, 6, 7 };

inline unsigned Alpha (uint32_t pixel) { return pixel >> 24; }
inline unsigned Red (uint32_t pixel)   { return (pixel >> 16) & 0xFF; }
inline unsigned Green (uint32_t pixel) { return (pixel >> 8) & 0xFF; }
inline unsigned Blue (uint32_t pixel)  { return pixel & 0xFF; }

inline uint32_t Argb (unsigned a, unsigned r, unsigned g, unsigned b) {
    return a << 24 | r << 16 | g << 8 | b;
}

// c·255 / a rounded, capped at 255.
inline unsigned Unmultiply (unsigned c, unsigned a) {
    unsigned v = (c * 255 + a / 2) / a;
    return v < 255 ? v : 255;
}

inline unsigned Multiply (unsigned c, unsigned a) {
    return (c * a + 128) / 255;
}

// The eight values of an interpolated alpha part.
void AlphaPalette (unsigned a0, unsigned a1, unsigned values[8]) {
    values[0] = a0;
    values[1] = a1;
    if (a0 > a1) {
        for (unsigned i = 1; i < 7; ++i)
            values[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
    }
    else {
        for (unsigned i = 1; i < 5; ++i)
            values[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
        values[6] = 0;
        values[7] = 255;
    }
}

// pixels[i] = colors[code i] for the 2-bit codes of indices, four pixels at a
// time: each code's two bits pick between the entries with masks.
inline void LookUpColors (uint32_t pixels[16], __m128i colors, uint32_t indices) {
    const __m128i bit0 = _mm_setr_epi32(1, 1 << 2, 1 << 4, 1 << 6);
    const __m128i bit1 = _mm_setr_epi32(2, 2 << 2, 2 << 4, 2 << 6);
    __m128i c0  = _mm_shuffle_epi32(colors, _MM_SHUFFLE(0, 0, 0, 0));
    __m128i c2  = _mm_shuffle_epi32(colors, _MM_SHUFFLE(2, 2, 2, 2));
    __m128i x01 = _mm_xor_si128(c0, _mm_shuffle_epi32(colors, _MM_SHUFFLE(1, 1, 1, 1)));
    __m128i x23 = _mm_xor_si128(c2, _mm_shuffle_epi32(colors, _MM_SHUFFLE(3, 3, 3, 3)));
    __m128i codes = _mm_set1_epi32(int(indices));
    for (unsigned group = 0; group < 4; ++group) {
        __m128i odd  = _mm_cmpeq_epi32(_mm_and_si128(codes, bit0), bit0);
        __m128i high = _mm_cmpeq_epi32(_mm_and_si128(codes, bit1), bit1);
        __m128i lo   = _mm_xor_si128(c0, _mm_and_si128(odd, x01));
        __m128i hi   = _mm_xor_si128(c2, _mm_and_si128(odd, x23));
        __m128i v    = _mm_xor_si128(lo, _mm_and_si128(high, _mm_xor_si128(lo, hi)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(pixels + 4 * group), v);
        codes = _mm_srli_epi32(codes, 8);
    }
}

// The eight values of an interpolated alpha part, in the alpha byte.
inline void AlphaTable (uint32_t word0, uint32_t table[8]) {
    unsigned values[8];
    AlphaPalette(word0 & 0xFF, (word0 >> 8) & 0xFF, values);
    for (unsigned i = 0; i < 8; ++i)
        table[i] = values[i] << 24;
}

// The 3-bit codes of pixels 0-7 and 8-15, 24 bits each.
inline uint32_t AlphaCodesLow (const uint32_t alpha[2]) { return alpha[0] >> 16 | (alpha[1] & 0xFF) << 16; }
inline uint32_t AlphaCodesHigh (const uint32_t alpha[2]) { return alpha[1] >> 8; }

} // namespace

void DxtEncodeExplicitAlpha (uint32_t out[2], const uint32_t pixels[16]) {
    out[0] = out[1] = 0;
    for (unsigned i = 0; i < 16; ++i) {
        uint32_t nibble = (Alpha(pixels[i]) * 15 + 128) / 255;
        out[i / 8] |= nibble << (4 * (i % 8));
    }
}

void DxtDecodeExplicitAlpha (uint32_t pixels[16], const uint32_t alpha[2]) {
    for (unsigned i = 0; i < 16; ++i) {
        uint32_t nibble = (alpha[i / 8] >> (4 * (i % 8))) & 0xF;
        pixels[i] = (pixels[i] & 0x00FFFFFF) | (nibble * 17) << 24;
    }
}

void DxtEncodeInterpolatedAlpha (uint32_t out[2], const uint32_t pixels[16]) {
    unsigned minAll = 255, minNonZero = 255, maxNot255 = 0, maxAll = 0;
    for (unsigned i = 0; i < 16; ++i) {
        unsigned a = Alpha(pixels[i]);
        if (a < minAll)
            minAll = a;
        if (a > maxAll)
            maxAll = a;
        if (a && a < minNonZero)
            minNonZero = a;
        if (a != 255 && a > maxNot255)
            maxNot255 = a;
    }

    unsigned a0, a1;
    uint64_t codes = 0;
    // Eight values over the whole range unless six values between the
    // extremes 0 and 255 would step more finely.
    if (minNonZero < maxNot255 && (maxAll - minAll) * 5 <= (maxNot255 - minNonZero) * 7) {
        a0 = maxAll;
        a1 = minAll;
        unsigned range = maxAll - minAll;
        for (unsigned i = 0; i < 16; ++i) {
            unsigned index = ((Alpha(pixels[i]) - minAll + range / 14) * 7) / range;
            IMG_ASSERT_TEXT(index < 8, "index < arrsize(remapTable)");
            codes |= uint64_t(s_remapEight[index]) << (3 * i);
        }
    }
    else {
        unsigned low = minNonZero < 254 ? minNonZero : 254;
        unsigned high = maxNot255 > low + 1 ? maxNot255 : low + 1;
        a0 = low;
        a1 = high;
        unsigned range = high - low;
        for (unsigned i = 0; i < 16; ++i) {
            unsigned a = Alpha(pixels[i]);
            unsigned index;
            if (a == 0)
                index = 6;
            else if (a == 255)
                index = 7;
            else {
                index = ((a - low + range / 10) * 5) / range;
                ASSERT(index <= 5);
            }
            codes |= uint64_t(s_remapSix[index]) << (3 * i);
        }
    }
    out[0] = a0 | a1 << 8 | static_cast<uint32_t>(codes << 16);
    out[1] = static_cast<uint32_t>(codes >> 16);
}

void DxtDecodeInterpolatedAlpha (uint32_t pixels[16], const uint32_t alpha[2]) {
    uint32_t table[8];
    AlphaTable(alpha[0], table);
    uint32_t low = AlphaCodesLow(alpha), high = AlphaCodesHigh(alpha);
    for (unsigned i = 0; i < 8; ++i) {
        pixels[i] = (pixels[i] & 0x00FFFFFF) | table[(low >> (3 * i)) & 7];
        pixels[i + 8] = (pixels[i + 8] & 0x00FFFFFF) | table[(high >> (3 * i)) & 7];
    }
}

void DxtEncodeAlphaConstant (uint32_t out[2], unsigned alpha) {
    ASSERT(alpha <= 0xff);
    out[0] = alpha | alpha << 8;
    out[1] = 0;
}

void DxtEncodeColorConstant (uint32_t out[2], uint32_t color, bool allowThreeColor) {
    // Per channel (blue, green, red): the stored values of endpoints A and B
    // and where the colour lies between the two expansions, in twelfths.
    static const unsigned s_bits[3]  = { 5, 6, 5 };
    static const unsigned s_shift[3] = { 0, 5, 11 };
    uint32_t endpointA = 0, endpointB = 0;
    unsigned positionSum = 0, differing = 0;
    for (unsigned ch = 0; ch < 3; ++ch) {
        unsigned c = (color >> (8 * ch)) & 0xFF;
        unsigned lo, expandLo, expandHi;
        if (s_bits[ch] == 5) {
            lo = (c - c / 32) / 8;
            expandLo = EQ_UP(8, 5, lo);
            expandHi = lo < 31 ? EQ_UP(8, 5, lo + 1) : 256;
        }
        else {
            lo = (c - c / 64) / 4;
            expandLo = EQ_UP(8, 6, lo);
            expandHi = lo < 63 ? EQ_UP(8, 6, lo + 1) : 256;
        }
        unsigned frac = ((c - expandLo) * 12) / (expandHi - expandLo);
        unsigned a = frac < 6 ? lo : lo + 1;
        unsigned b = (frac < 2 || (frac >= 6 && frac < 10)) ? lo : lo + 1;
        endpointA |= a << s_shift[ch];
        endpointB |= b << s_shift[ch];
        if (a != b) {
            positionSum += a == lo ? frac : 12 - frac;
            ++differing;
        }
    }
    unsigned pos = differing ? (positionSum + differing / 2) / differing : 0;
    bool threeColor = allowThreeColor && (pos == 5 || pos == 6 || !differing);
    if (!differing && !threeColor) {
        if (endpointB == 0xFFFF) {
            endpointA -= 1;
            pos = 12;
        }
        else {
            endpointB += 1;
            pos = 0;
        }
    }
    bool wrongOrder = threeColor ? endpointA > endpointB : endpointA <= endpointB;
    if (wrongOrder) {
        uint32_t swap = endpointA;
        endpointA = endpointB;
        endpointB = swap;
        pos = 12 - pos;
    }
    unsigned index;
    if (threeColor)
        index = 2;
    else if (pos < 2)
        index = 0;
    else if (pos < 6)
        index = 2;
    else if (pos < 10)
        index = 3;
    else
        index = 1;
    out[0] = endpointA | endpointB << 16;
    out[1] = index * 0x55555555u;
}

void DxtEncodeBlock (uint32_t out[4], unsigned * outCount, uint32_t pixels[16], unsigned alphaEnc,
                     unsigned colorEnc) {
    *outCount = 0;
    if (colorEnc == DXT_COLOR_SCALED) {
        for (unsigned i = 0; i < 16; ++i) {
            unsigned r = Red(pixels[i]), g = Green(pixels[i]), b = Blue(pixels[i]);
            unsigned largest = r > g ? r : g;
            largest = largest > b ? largest : b;
            pixels[i] = (pixels[i] & 0x00FFFFFF) | largest << 24;
        }
    }

    bool alphaPart = alphaEnc == DXT_ALPHA_EXPLICIT || alphaEnc == DXT_ALPHA_INTERPOLATED;
    if (alphaEnc == DXT_ALPHA_EXPLICIT)
        DxtEncodeExplicitAlpha(out, pixels);
    else if (alphaEnc == DXT_ALPHA_INTERPOLATED)
        DxtEncodeInterpolatedAlpha(out, pixels);
    if (alphaPart)
        *outCount = 2;
    if (colorEnc == DXT_COLOR_NONE)
        return;

    // Colour is prepared against the alpha a decoder will see.
    if ((colorEnc == DXT_COLOR_PREMULTIPLIED || colorEnc == DXT_COLOR_SCALED) && alphaPart) {
        if (alphaEnc == DXT_ALPHA_EXPLICIT)
            DxtDecodeExplicitAlpha(pixels, out);
        else
            DxtDecodeInterpolatedAlpha(pixels, out);
    }
    if (colorEnc == DXT_COLOR_PREMULTIPLIED) {
        for (unsigned i = 0; i < 16; ++i) {
            unsigned a = Alpha(pixels[i]);
            pixels[i] = Argb(a, Multiply(Red(pixels[i]), a), Multiply(Green(pixels[i]), a),
                             Multiply(Blue(pixels[i]), a));
        }
    }
    else if (colorEnc == DXT_COLOR_SCALED) {
        for (unsigned i = 0; i < 16; ++i) {
            unsigned a = Alpha(pixels[i]);
            if (!a)
                pixels[i] = 0;
            else
                pixels[i] = Argb(a, Unmultiply(Red(pixels[i]), a), Unmultiply(Green(pixels[i]), a),
                                 Unmultiply(Blue(pixels[i]), a));
        }
    }

    uint32_t endpoints[2];
    uint32_t * colorPart = out + *outCount;
    DxtEncodeColor(endpoints, &colorPart[1], pixels, alphaEnc == DXT_ALPHA_1BIT ? 128 : 0);
    colorPart[0] = endpoints[0] | endpoints[1] << 16;
    *outCount += 2;
}

// Every pixel is one lookup in a colour table that carries alpha, or one in
// the colour table and one in the alpha part's.
void DxtDecodeBlock (uint32_t pixels[16], const uint32_t * block, unsigned alphaEnc, unsigned colorEnc) {
    const uint32_t * colorPart = alphaEnc == DXT_ALPHA_1BIT ? block : block + 2;
    uint32_t opaque = alphaEnc == DXT_ALPHA_1BIT ? 0xFF000000 : 0;
    __m128i  table = _mm_set1_epi32(int(opaque));
    uint32_t indices = 0;
    if (colorEnc != DXT_COLOR_NONE) {
        table = DxtColorTable(colorPart[0], opaque, 0);
        indices = colorPart[1];
    }
    uint32_t colors[4];
    _mm_storeu_si128(reinterpret_cast<__m128i *>(colors), table);

    switch (alphaEnc) {
        case DXT_ALPHA_1BIT:
            LookUpColors(pixels, table, indices);
            break;

        case DXT_ALPHA_EXPLICIT:
            for (unsigned i = 0; i < 16; ++i) {
                uint32_t nibble = (block[i / 8] >> (4 * (i % 8))) & 0xF;
                pixels[i] = colors[(indices >> (2 * i)) & 3] | (nibble * 17) << 24;
            }
            break;

        case DXT_ALPHA_INTERPOLATED: {
            uint32_t alphas[8];
            AlphaTable(block[0], alphas);
            uint32_t low = AlphaCodesLow(block), high = AlphaCodesHigh(block);
            for (unsigned i = 0; i < 8; ++i) {
                pixels[i] = colors[(indices >> (2 * i)) & 3] | alphas[(low >> (3 * i)) & 7];
                pixels[i + 8] = colors[(indices >> (2 * i + 16)) & 3] | alphas[(high >> (3 * i)) & 7];
            }
            break;
        }

        default:
            ASSERT_SWITCH(alphaEnc);
    }

    if (colorEnc == DXT_COLOR_PREMULTIPLIED) {
        for (unsigned i = 0; i < 16; ++i) {
            unsigned a = Alpha(pixels[i]);
            if (a)
                pixels[i] = Argb(a, Unmultiply(Red(pixels[i]), a), Unmultiply(Green(pixels[i]), a),
                                 Unmultiply(Blue(pixels[i]), a));
        }
    }
    else if (colorEnc == DXT_COLOR_SCALED) {
        for (unsigned i = 0; i < 16; ++i) {
            unsigned a = Alpha(pixels[i]);
            pixels[i] = Argb(255, Multiply(Red(pixels[i]), a), Multiply(Green(pixels[i]), a),
                             Multiply(Blue(pixels[i]), a));
        }
    }
}
