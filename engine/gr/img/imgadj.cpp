// Colour adjustment: matrix builders, the entry point and the adjusters.
//
// A narrowed channel is widened, transformed and narrowed again through the
// precision tables, so the identity returns every packed texel unchanged.
// DXT1 to DXT5 blocks change only their endpoints; where the new endpoints
// change order the block is kept in its colour mode by swapping them and
// remapping the indices.

#include "engine/gr/img/imgadj.h"
#include "engine/gr/img/imgbltlocal.h"

#include <cmath>

void ImgColorMatrixIdentity (ImgColorMatrix * matrix) {
    ASSERT(matrix);
    for (unsigned r = 0; r < 3; ++r)
        for (unsigned c = 0; c < 4; ++c)
            matrix->m[r][c] = r == c ? 1.0f : 0.0f;
}

void ImgColorMatrixMultiply (const ImgColorMatrix & transform, ImgColorMatrix * matrix) {
    ASSERT(matrix);
    ImgColorMatrix old = *matrix;
    for (unsigned r = 0; r < 3; ++r) {
        for (unsigned j = 0; j < 4; ++j) {
            float sum = j == 3 ? transform.m[r][3] : 0.0f;
            for (unsigned k = 0; k < 3; ++k)
                sum += transform.m[r][k] * old.m[k][j];
            matrix->m[r][j] = sum;
        }
    }
}

void ImgColorMatrixScale (float scaleBlue, float scaleGreen, float scaleRed, ImgColorMatrix * matrix) {
    ImgColorMatrix t = { { { scaleBlue, 0, 0, 0 }, { 0, scaleGreen, 0, 0 }, { 0, 0, scaleRed, 0 } } };
    ImgColorMatrixMultiply(t, matrix);
}

void ImgColorMatrixBrightnessContrastRgb (float brightnessBlue, float brightnessGreen, float brightnessRed,
                                          float contrast, ImgColorMatrix * matrix) {
    auto offset = [contrast](float brightness) { return 128.0f * (2.0f * brightness + 1.0f - contrast); };
    ImgColorMatrix t = { { { contrast, 0, 0, offset(brightnessBlue) },
                           { 0, contrast, 0, offset(brightnessGreen) },
                           { 0, 0, contrast, offset(brightnessRed) } } };
    ImgColorMatrixMultiply(t, matrix);
}

void ImgColorMatrixBrightnessContrast (float brightness, float contrast, ImgColorMatrix * matrix) {
    ImgColorMatrixBrightnessContrastRgb(brightness, brightness, brightness, contrast, matrix);
}

void ImgColorMatrixHue (float angle, float saturation, float value, ImgColorMatrix * matrix) {
    // PRE turns the colour into a frame whose third axis is the grey axis;
    // POST, its transpose, turns it back.
    const ImgColorMatrix pre = { { { 0.707107f, 0, -0.707107f, 0 },
                                   { -0.408248f, 0.816497f, -0.408248f, 0 },
                                   { 0.57735f, 0.57735f, 0.57735f, 0 } } };
    ImgColorMatrix post;
    for (unsigned r = 0; r < 3; ++r) {
        for (unsigned c = 0; c < 3; ++c)
            post.m[r][c] = pre.m[c][r];
        post.m[r][3] = 0;
    }
    float s = saturation * std::sin(angle), c = saturation * std::cos(angle);
    const ImgColorMatrix rotate = { { { c, s, 0, 0 }, { -s, c, 0, 0 }, { 0, 0, value, 0 } } };
    ImgColorMatrixMultiply(pre, matrix);
    ImgColorMatrixMultiply(rotate, matrix);
    ImgColorMatrixMultiply(post, matrix);
}

ImgAdjustConverter::ImgAdjustConverter (int format)
: GrConverterReg(GR_CONVERTER_ADJUST, unsigned(format)) {
}

void ImgAdjust (uint8_t * const levelBits[], int format, Coord2u dims, unsigned levels, const ImgColorMatrix * matrix) {
    IMG_ASSERT_TEXT(ImgFmtClassify(format) & (IMG_FMT_COLOR | IMG_FMT_LUMINANCE),
                    "ImgFmtClassify(format) & (IMG_FMT_COLOR | IMG_FMT_LUMINANCE)");
    IMG_ASSERT_TEXT(!(ImgFmtClassify(format) & IMG_FMT_PALETTED), "!(ImgFmtClassify(format) & IMG_FMT_PALETTED)");
    ASSERT(levels);
    ASSERT(matrix);
    const ImgAdjustConverter * adj =
        static_cast<const ImgAdjustConverter *>(GrConverterFind(GR_CONVERTER_ADJUST, unsigned(format)));
    ASSERT(adj);

    int32_t fixed[12];
    for (unsigned i = 0; i < 12; ++i)
        fixed[i] = static_cast<int32_t>(matrix->m[i / 4][i % 4] * 65536.0f);
    for (unsigned level = 0; level < levels; ++level) {
        adj->Adjust(levelBits[level], dims, fixed);
        dims.x = dims.x / 2 ? dims.x / 2 : 1;
        dims.y = dims.y / 2 ? dims.y / 2 : 1;
    }
}

namespace {

// One output channel: the fraction dropped, sums outside 0..255 clamped.
// 64-bit sums keep large factors from wrapping.
inline unsigned AdjustChannel (const int32_t * row, unsigned b, unsigned g, unsigned r) {
    int64_t sum = int64_t(row[0]) * b + int64_t(row[1]) * g + int64_t(row[2]) * r + row[3];
    if (sum < 0)
        return 0;
    if (sum > 0xFFFFFF)
        return 255;
    return unsigned(sum >> 16);
}

// The colour of an ARGB 8888 value transformed; alpha kept.
inline uint32_t AdjustColor (uint32_t argb, const int32_t f[12]) {
    unsigned b = ImgBlue(argb), g = ImgGreen(argb), r = ImgRed(argb);
    return (argb & 0xFF000000) | AdjustChannel(f + 8, b, g, r) << 16 | AdjustChannel(f + 4, b, g, r) << 8
         | AdjustChannel(f, b, g, r);
}

inline unsigned AdjustLuminance (unsigned l, const int32_t f[12]) {
    uint32_t c = AdjustColor(l * 0x010101u, f);
    return (4701 * ImgBlue(c) + 46649 * ImgGreen(c) + 14443 * ImgRed(c)) >> 16;
}

// Texels as pixel values of BYTES bytes; the adjuster maps one value.
template <unsigned BYTES, uint32_t (*MAP)(uint32_t, const int32_t *)>
class AdjustTexels final : public ImgAdjustConverter {
public:
    explicit AdjustTexels (int format) : ImgAdjustConverter(format) {}
    void Adjust (uint8_t * bits, const Coord2u & dims, const int32_t fixed[12]) const override {
        size_t count = size_t(dims.x) * dims.y;
        for (size_t i = 0; i < count; ++i, bits += BYTES) {
            uint32_t v = 0;
            std::memcpy(&v, bits, BYTES);
            v = MAP(v, fixed);
            std::memcpy(bits, &v, BYTES);
        }
    }
};

uint32_t MapArgb8888 (uint32_t v, const int32_t * f) { return AdjustColor(v, f); }
uint32_t MapRgb888 (uint32_t v, const int32_t * f) { return AdjustColor(v, f) & 0xFFFFFF; }

uint32_t MapArgb4444 (uint32_t v, const int32_t * f) {
    uint32_t c = ImgArgb(0, ImgExpand4((v >> 8) & 15), ImgExpand4((v >> 4) & 15), ImgExpand4(v & 15));
    c = AdjustColor(c, f);
    return (v & 0xF000) | ImgReduce4(ImgRed(c)) << 8 | ImgReduce4(ImgGreen(c)) << 4 | ImgReduce4(ImgBlue(c));
}

uint32_t MapArgb1555 (uint32_t v, const int32_t * f) {
    uint32_t c = ImgArgb(0, ImgExpand5((v >> 10) & 31), ImgExpand5((v >> 5) & 31), ImgExpand5(v & 31));
    c = AdjustColor(c, f);
    return (v & 0x8000) | ImgReduce5(ImgRed(c)) << 10 | ImgReduce5(ImgGreen(c)) << 5 | ImgReduce5(ImgBlue(c));
}

uint32_t MapRgb565 (uint32_t v, const int32_t * f) {
    uint32_t c = ImgArgb(0, ImgExpand5(v >> 11), ImgExpand6((v >> 5) & 63), ImgExpand5(v & 31));
    c = AdjustColor(c, f);
    return ImgReduce5(ImgRed(c)) << 11 | ImgReduce6(ImgGreen(c)) << 5 | ImgReduce5(ImgBlue(c));
}

uint32_t MapRgb555 (uint32_t v, const int32_t * f) {
    uint32_t c = ImgArgb(0, ImgExpand5((v >> 10) & 31), ImgExpand5((v >> 5) & 31), ImgExpand5(v & 31));
    c = AdjustColor(c, f);
    return ImgReduce5(ImgRed(c)) << 10 | ImgReduce5(ImgGreen(c)) << 5 | ImgReduce5(ImgBlue(c));
}

uint32_t MapAl88 (uint32_t v, const int32_t * f) { return (v & 0xFF00) | AdjustLuminance(v & 0xFF, f); }

uint32_t MapAl44 (uint32_t v, const int32_t * f) {
    return (v & 0xF0) | ImgReduce4(AdjustLuminance(ImgExpand4(v & 15), f));
}

uint32_t MapL8 (uint32_t v, const int32_t * f) { return AdjustLuminance(v, f); }

// Indices 0 and 1 trade places, 2 and 3 stay.
inline uint32_t SwapLowIndices (uint32_t indices) {
    return indices ^ (~(indices >> 1) & 0x55555555);
}

class AdjustDxt1 final : public ImgAdjustConverter {
public:
    AdjustDxt1 () : ImgAdjustConverter(GR_FORMAT_DXT1) {}
    void Adjust (uint8_t * bits, const Coord2u & dims, const int32_t fixed[12]) const override {
        size_t count = size_t(ImgBlocksAcross(dims.x)) * ImgBlocksAcross(dims.y);
        for (size_t i = 0; i < count; ++i, bits += 8) {
            uint32_t colors = ImgLoad32(bits), indices = ImgLoad32(bits + 4);
            uint32_t c0 = colors & 0xFFFF, c1 = colors >> 16;
            bool threeColor = c1 >= c0;
            uint32_t e0 = MapRgb565(c0, fixed), e1 = MapRgb565(c1, fixed);
            bool swap = (e0 < e1) != threeColor;
            if (swap) {
                uint32_t t = e0;
                e0 = e1;
                e1 = t;
            }
            if (e0 != e1 || threeColor) {
                if (swap)
                    indices = threeColor ? SwapLowIndices(indices) : indices ^ 0x55555555;
            }
            else
                indices = 0;
            ImgStore32(bits, e0 | e1 << 16);
            ImgStore32(bits + 4, indices);
        }
    }
};

// The colour halves of DXT2 to DXT5 always decode with four colours.
class AdjustDxtAlpha final : public ImgAdjustConverter {
public:
    explicit AdjustDxtAlpha (int format) : ImgAdjustConverter(format) {}
    void Adjust (uint8_t * bits, const Coord2u & dims, const int32_t fixed[12]) const override {
        size_t count = size_t(ImgBlocksAcross(dims.x)) * ImgBlocksAcross(dims.y);
        for (size_t i = 0; i < count; ++i, bits += 16) {
            uint32_t colors = ImgLoad32(bits + 8), indices = ImgLoad32(bits + 12);
            uint32_t e0 = MapRgb565(colors & 0xFFFF, fixed), e1 = MapRgb565(colors >> 16, fixed);
            if (e0 < e1) {
                ImgStore32(bits + 8, e1 | e0 << 16);
                indices ^= 0x55555555;
            }
            else {
                ImgStore32(bits + 8, e0 | e1 << 16);
                if (e0 == e1)
                    indices = 0;
            }
            ImgStore32(bits + 12, indices);
        }
    }
};

class AdjustDxtl final : public ImgAdjustConverter {
public:
    AdjustDxtl () : ImgAdjustConverter(GR_FORMAT_DXTL) {}
    void Adjust (uint8_t * bits, const Coord2u & dims, const int32_t fixed[12]) const override {
        size_t count = size_t(ImgBlocksAcross(dims.x)) * ImgBlocksAcross(dims.y);
        for (size_t i = 0; i < count; ++i) {
            uint32_t words[4], pixels[16];
            ImgLoadBlock(words, bits, 16);
            DxtDecodeBlock(pixels, words, DXT_ALPHA_INTERPOLATED, DXT_COLOR_SCALED);
            for (uint32_t & p : pixels)
                p = AdjustColor(p, fixed);
            unsigned written;
            DxtEncodeBlock(words, &written, pixels, DXT_ALPHA_INTERPOLATED, DXT_COLOR_SCALED);
            ImgStoreBlock(bits, words, written * 4);
            bits += written * 4;
        }
    }
};

AdjustTexels<4, MapArgb8888> s_adjustArgb8888(GR_FORMAT_ARGB_8888);
AdjustTexels<4, MapArgb8888> s_adjustXrgb8888(GR_FORMAT_XRGB_8888);
AdjustTexels<2, MapArgb4444> s_adjustArgb4444(GR_FORMAT_ARGB_4444);
AdjustTexels<2, MapArgb1555> s_adjustArgb1555(GR_FORMAT_ARGB_1555);
AdjustTexels<3, MapRgb888>   s_adjustRgb888(GR_FORMAT_RGB_888);
AdjustTexels<2, MapRgb565>   s_adjustRgb565(GR_FORMAT_RGB_565);
AdjustTexels<2, MapRgb555>   s_adjustRgb555(GR_FORMAT_RGB_555);
AdjustTexels<2, MapAl88>     s_adjustAl88(GR_FORMAT_AL_88);
AdjustTexels<1, MapAl44>     s_adjustAl44(GR_FORMAT_AL_44);
AdjustTexels<1, MapL8>       s_adjustAl8(GR_FORMAT_AL_8);
AdjustTexels<1, MapL8>       s_adjustL8(GR_FORMAT_L_8);
AdjustDxt1                   s_adjustDxt1;
AdjustDxtAlpha               s_adjustDxt2(GR_FORMAT_DXT2);
AdjustDxtAlpha               s_adjustDxt3(GR_FORMAT_DXT3);
AdjustDxtAlpha               s_adjustDxt4(GR_FORMAT_DXT4);
AdjustDxtAlpha               s_adjustDxt5(GR_FORMAT_DXT5);
AdjustDxtl                   s_adjustDxtl;

} // namespace

GR_CONVERTER_ANCHOR(ImgAdj);
