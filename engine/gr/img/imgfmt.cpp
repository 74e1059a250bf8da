// Pixel formats: what each of the 23 formats holds, and the conversion of one
// packed value between any two packed formats through an ARGB 8888 value.

#include "engine/gr/img/img.h"
#include "engine/gr/img/imglocal.h"

namespace {

constexpr unsigned FMT_ARGB  = IMG_FMT_COLOR | IMG_FMT_ALPHA | IMG_FMT_ALPHA_MULTIBIT | IMG_FMT_PACKED_COLOR;
constexpr unsigned FMT_RGB   = IMG_FMT_COLOR | IMG_FMT_PACKED_COLOR;
constexpr unsigned FMT_AL    = IMG_FMT_LUMINANCE | IMG_FMT_ALPHA | IMG_FMT_ALPHA_MULTIBIT | IMG_FMT_PACKED_LUMINANCE;
constexpr unsigned FMT_DXT_A = IMG_FMT_COLOR | IMG_FMT_ALPHA | IMG_FMT_ALPHA_MULTIBIT | IMG_FMT_COMPRESSED;

const unsigned s_flags[GR_FORMATS] = {
    FMT_ARGB,                                                                       // ARGB 8888
    FMT_RGB,                                                                        // XRGB 8888
    FMT_ARGB,                                                                       // ARGB 4444
    IMG_FMT_COLOR | IMG_FMT_ALPHA | IMG_FMT_ALPHA_1BIT | IMG_FMT_PACKED_COLOR,      // ARGB 1555
    FMT_RGB,                                                                        // RGB 888
    FMT_RGB,                                                                        // RGB 565
    FMT_RGB,                                                                        // RGB 555
    IMG_FMT_LUMINANCE,                                                              // R 32F
    FMT_AL,                                                                         // AL 88
    FMT_AL,                                                                         // AL 44
    FMT_AL,                                                                         // AL 8
    IMG_FMT_LUMINANCE | IMG_FMT_PACKED_LUMINANCE,                                   // L 8
    IMG_FMT_ALPHA | IMG_FMT_ALPHA_MULTIBIT | IMG_FMT_PACKED_COLOR,                  // A 8
    IMG_FMT_COLOR | IMG_FMT_ALPHA | IMG_FMT_ALPHA_1BIT | IMG_FMT_PALETTED,          // P 8
    IMG_FMT_DUDV,                                                                   // VU 88
    IMG_FMT_COLOR | IMG_FMT_ALPHA | IMG_FMT_ALPHA_1BIT | IMG_FMT_COMPRESSED,        // DXT1
    FMT_DXT_A,                                                                      // DXT2
    FMT_DXT_A,                                                                      // DXT3
    FMT_DXT_A,                                                                      // DXT4
    FMT_DXT_A,                                                                      // DXT5
    IMG_FMT_ALPHA | IMG_FMT_ALPHA_MULTIBIT | IMG_FMT_COMPRESSED,                    // DXTA
    IMG_FMT_COLOR | IMG_FMT_COMPRESSED,                                             // DXTL
    IMG_FMT_NORMALS | IMG_FMT_COMPRESSED,                                           // DXTN
};

// Bits per pixel, alpha bits and luminance bits. The alpha bits are kept as
// the formats were always described, 8 for XRGB 8888 and 1 for P 8 included;
// the luminance bits are informational.
struct FmtBits {
    unsigned bitsPerPixel;
    unsigned alphaBits;
    unsigned luminanceBits;
};

const FmtBits s_bits[GR_FORMATS] = {
    { 32, 8, 0 }, { 32, 8, 0 }, { 16, 4, 0 }, { 16, 1, 0 }, { 24, 0, 0 }, { 16, 0, 0 },
    { 16, 0, 0 }, { 32, 0, 0 }, { 16, 8, 8 }, {  8, 4, 4 }, {  8, 8, 8 }, {  8, 0, 8 },
    {  8, 8, 0 }, {  8, 1, 0 }, { 16, 0, 0 }, {  4, 1, 0 }, {  8, 4, 0 }, {  8, 4, 0 },
    {  8, 4, 0 }, {  8, 4, 0 }, {  4, 4, 0 }, {  8, 0, 0 }, {  8, 0, 0 },
};

// Widths in bits of channels blue, green, red (or luminance) and alpha, one
// byte each from bit 0 up; 0 is an absent channel.
constexpr uint32_t Widths (unsigned b, unsigned g, unsigned r, unsigned a) {
    return b | g << 8 | r << 16 | a << 24;
}

const uint32_t s_widths[GR_FORMATS] = {
    Widths(8, 8, 8, 8),   // ARGB 8888
    Widths(8, 8, 8, 0),   // XRGB 8888
    Widths(4, 4, 4, 4),   // ARGB 4444
    Widths(5, 5, 5, 1),   // ARGB 1555
    Widths(8, 8, 8, 0),   // RGB 888
    Widths(5, 6, 5, 0),   // RGB 565
    Widths(5, 5, 5, 0),   // RGB 555
    Widths(0, 0, 32, 0),  // R 32F
    Widths(0, 0, 8, 8),   // AL 88
    Widths(0, 0, 4, 4),   // AL 44
    Widths(0, 0, 8, 0),   // AL 8: the one byte is luminance and alpha
    Widths(0, 0, 8, 0),   // L 8
    Widths(0, 0, 0, 8),   // A 8
};

const wchar_t * const s_names[GR_FORMATS] = {
    L"ARGB 8888", L"XRGB 8888", L"ARGB 4444", L"ARGB 1555", L"RGB 888", L"RGB 565",
    L"RGB 555",   L"R 32F",     L"AL 88",     L"AL 44",     L"AL 8",    L"L 8",
    L"A 8",       L"P 8",       L"VU 88",     L"DXT1",      L"DXT2",    L"DXT3",
    L"DXT4",      L"DXT5",      L"DXTA",      L"DXTL",      L"DXTN",
};

constexpr unsigned PACKED = IMG_FMT_PACKED_COLOR | IMG_FMT_PACKED_LUMINANCE;

// A negative number would pass a plain signed comparison and index before the tables.
inline void AssertFormat (int format) {
    IMG_ASSERT_TEXT(static_cast<unsigned>(format) < static_cast<unsigned>(GR_FORMATS), "format < GR_FORMATS");
}

inline unsigned Width (int format, unsigned channel) {
    return (s_widths[format] >> (8 * channel)) & 0xFF;
}

} // namespace

unsigned ImgFmtClassify (int format) {
    AssertFormat(format);
    return s_flags[format];
}

unsigned ImgFmtGetBitCount (int format) {
    AssertFormat(format);
    return s_bits[format].bitsPerPixel;
}

unsigned ImgFmtGetAlphaBits (int format) {
    AssertFormat(format);
    return s_bits[format].alphaBits;
}

const Coord2u & ImgFmtGetBlockDims (Coord2u * dims, int format) {
    AssertFormat(format);
    if (s_flags[format] & IMG_FMT_COMPRESSED)
        *dims = { DXT_BLOCK_CX, DXT_BLOCK_CY };
    else
        *dims = { 1, 1 };
    return *dims;
}

const wchar_t * ImgFmtGetName (int format) {
    AssertFormat(format);
    return s_names[format];
}

const ImgChannelMasks & ImgFmtGetMasks (ImgChannelMasks * masks, int format) {
    AssertFormat(format);
    if (format == GR_FORMAT_AL_8) {
        *masks = { { 0, 0, 0xFF, 0xFF } };
        return *masks;
    }
    if (format == GR_FORMAT_VU_88) {
        *masks = { { 0, 0xFF00, 0xFF, 0 } };
        return *masks;
    }
    unsigned offset = 0;
    for (unsigned channel = 0; channel < 4; ++channel) {
        unsigned width = Width(format, channel);
        uint32_t ones = width >= 32 ? 0xFFFFFFFF : (1u << width) - 1;
        masks->mask[channel] = width ? ones << offset : 0;
        offset += width;
    }
    return *masks;
}

int ImgFmtFindByMasks (const ImgChannelMasks & masks, bool luminance) {
    unsigned packing = luminance ? IMG_FMT_PACKED_LUMINANCE : IMG_FMT_PACKED_COLOR;
    for (int format = 0; format < GR_FORMATS; ++format) {
        if (!(s_flags[format] & packing))
            continue;
        ImgChannelMasks candidate;
        ImgFmtGetMasks(&candidate, format);
        bool equal = true;
        for (unsigned channel = 0; channel < 4; ++channel)
            equal = equal && candidate.mask[channel] == masks.mask[channel];
        if (equal)
            return format;
    }
    return GR_FORMATS;
}

uint32_t ImgFmtConvertValue (int destFormat, int sourceFormat, uint32_t value) {
    IMG_ASSERT_TEXT(static_cast<unsigned>(destFormat) < static_cast<unsigned>(GR_FORMATS), "destFormat < GR_FORMATS");
    IMG_ASSERT_TEXT(static_cast<unsigned>(sourceFormat) < static_cast<unsigned>(GR_FORMATS), "sourceFormat < GR_FORMATS");
    ASSERT(s_flags[destFormat] & (IMG_FMT_PACKED_COLOR | IMG_FMT_PACKED_LUMINANCE));
    ASSERT(s_flags[sourceFormat] & (IMG_FMT_PACKED_COLOR | IMG_FMT_PACKED_LUMINANCE));

    // Lanes of the intermediate: blue, green, red, alpha; channel k maps to lane k.
    unsigned lane[4];
    unsigned offset = 0;
    for (unsigned k = 0; k < 4; ++k) {
        unsigned width = Width(sourceFormat, k);
        unsigned bits = width ? (value >> offset) & ((1u << width) - 1) : 0;
        switch (width) {
            case 0: lane[k] = 255; break;
            case 1: lane[k] = bits ? 255 : 0; break;
            case 4: lane[k] = EQ_UP(8, 4, bits); break;
            case 5: lane[k] = EQ_UP(8, 5, bits); break;
            case 6: lane[k] = EQ_UP(8, 6, bits); break;
            case 8: lane[k] = bits; break;
            default: ASSERT_SWITCH(width);
        }
        offset += width;
    }
    if (sourceFormat == GR_FORMAT_AL_8)
        lane[3] = lane[2];

    bool destLuminance = (s_flags[destFormat] & IMG_FMT_PACKED_LUMINANCE) != 0;
    bool sourceLuminance = (s_flags[sourceFormat] & IMG_FMT_PACKED_LUMINANCE) != 0;
    if (destLuminance && !sourceLuminance) {
        unsigned grey = (lane[0] + lane[1] + lane[2]) / 3;
        lane[0] = lane[1] = lane[2] = grey;
    }
    else if (sourceLuminance && !destLuminance) {
        lane[0] = lane[1] = lane[2];
    }

    uint32_t result = 0;
    offset = 0;
    for (unsigned k = 0; k < 4; ++k) {
        unsigned width = Width(destFormat, k);
        uint32_t bits = 0;
        switch (width) {
            case 0: break;
            case 1: bits = lane[k] >> 7; break;
            case 4: bits = EQ_DN(4, 8, lane[k]); break;
            case 5: bits = EQ_DN(5, 8, lane[k]); break;
            case 6: bits = EQ_DN(6, 8, lane[k]); break;
            case 8: bits = lane[k]; break;
            default: ASSERT_SWITCH(width);
        }
        result |= bits << offset;
        offset += width;
    }
    return result;
}
