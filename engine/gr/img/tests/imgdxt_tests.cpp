#include "testing/qvtest.h"
#include "engine/gr/img/img.h"
#include "engine/gr/img/imglocal.h"

#include <cstdlib>
#include <random>

namespace {

struct RefBlock {
    uint32_t words[4];
    uint32_t pixels[16];
};

// Pixels of fixed pseudo-random blocks as an independent decoder (Pillow's
// DDS reader) shows them; printed by dxtref.py beside this file.
const RefBlock s_refDXT1[] = {
    { { 0x1B591D75, 0x9DAA37E5, 0x00000000, 0x00000000 },
      { 0xFF1869CE, 0xFF1869CE, 0xFF1897B8, 0xFF1880C3,
        0xFF1880C3, 0xFF1869CE, 0xFF1880C3, 0xFF18AEAD,
        0xFF1897B8, 0xFF1897B8, 0xFF1897B8, 0xFF1897B8,
        0xFF1869CE, 0xFF1880C3, 0xFF1869CE, 0xFF1897B8 } },
    { { 0xB3DCA50A, 0xC15521B1, 0x00000000, 0x00000000 },
      { 0xFFB579E7, 0xFFA5A252, 0x00000000, 0xFFAD8D9C,
        0xFFB579E7, 0xFFA5A252, 0xFFAD8D9C, 0xFFA5A252,
        0xFFB579E7, 0xFFB579E7, 0xFFB579E7, 0xFFB579E7,
        0xFFB579E7, 0xFFA5A252, 0xFFA5A252, 0x00000000 } },
    { { 0x39C1A6EC, 0x86F0CE2E, 0x00000000, 0x00000000 },
      { 0xFF81A744, 0xFF5D6F26, 0xFF81A744, 0xFFA5DF63,
        0xFF81A744, 0xFF5D6F26, 0xFFA5DF63, 0xFF5D6F26,
        0xFFA5DF63, 0xFFA5DF63, 0xFF5D6F26, 0xFF5D6F26,
        0xFF81A744, 0xFF393808, 0xFFA5DF63, 0xFF81A744 } },
    { { 0xF0BAEF3A, 0x3F372617, 0x00000000, 0x00000000 },
      { 0x00000000, 0xFFF714D6, 0xFFF714D6, 0xFFEFE7D6,
        0xFFF37DD6, 0xFFF714D6, 0xFFF37DD6, 0xFFEFE7D6,
        0x00000000, 0xFFF714D6, 0x00000000, 0xFFEFE7D6,
        0x00000000, 0x00000000, 0x00000000, 0xFFEFE7D6 } },
    { { 0x4567CEB1, 0xBC319994, 0x00000000, 0x00000000 },
      { 0xFFCED78C, 0xFF42AE39, 0xFF42AE39, 0xFF9FC970,
        0xFF42AE39, 0xFF9FC970, 0xFF42AE39, 0xFF9FC970,
        0xFF42AE39, 0xFFCED78C, 0xFF70BB54, 0xFFCED78C,
        0xFFCED78C, 0xFF70BB54, 0xFF70BB54, 0xFF9FC970 } },
    { { 0x8105417A, 0x4A800646, 0x00000000, 0x00000000 },
      { 0xFF63267F, 0xFF842029, 0xFF422CD6, 0xFF842029,
        0xFF63267F, 0xFF842029, 0xFF422CD6, 0xFF422CD6,
        0xFF422CD6, 0xFF422CD6, 0xFF422CD6, 0xFF63267F,
        0xFF63267F, 0xFF63267F, 0xFF422CD6, 0xFF842029 } },
};
const RefBlock s_refDXT3[] = {
    { { 0xBBEB508F, 0x12979BFC, 0x2E32A890, 0x732242FD },
      { 0xFF29C794, 0x88558A8E, 0x00558A8E, 0x55558A8E,
        0xBB814D89, 0xEEAD1084, 0xBBAD1084, 0xBB29C794,
        0xCC814D89, 0xFFAD1084, 0xBB814D89, 0x99AD1084,
        0x77558A8E, 0x99AD1084, 0x22558A8E, 0x1129C794 } },
    { { 0x4D909EB2, 0x77744CCA, 0xAF29E6F8, 0xDF7142DC },
      { 0x22E7DFC6, 0xBBC0E473, 0xEEADE74A, 0x99C0E473,
        0x00D3E19C, 0x99E7DFC6, 0xDDE7DFC6, 0x44ADE74A,
        0xAAADE74A, 0xCCE7DFC6, 0xCCC0E473, 0x44ADE74A,
        0x44C0E473, 0x77C0E473, 0x77ADE74A, 0x77C0E473 } },
    { { 0x658C6762, 0x64D0B50F, 0x53BFC70B, 0xE8AF30F7 },
      { 0x227899C8, 0x665275FF, 0x777899C8, 0x667899C8,
        0xCCC6E35A, 0x88C6E35A, 0x557899C8, 0x66C6E35A,
        0xFF7899C8, 0x007899C8, 0x559FBE91, 0xBB9FBE91,
        0x00C6E35A, 0xDD9FBE91, 0x449FBE91, 0x667899C8 } },
    { { 0x1E4F6F2A, 0x4375D034, 0x3927F7D6, 0xDEEDA8B2 },
      { 0xAAB7B38B, 0x22F7FBB5, 0xFF786B62, 0x66B7B38B,
        0xFFF7FBB5, 0x44B7B38B, 0xEEB7B38B, 0x11B7B38B,
        0x44392439, 0x33786B62, 0x00B7B38B, 0xDD786B62,
        0x55B7B38B, 0x77786B62, 0x33392439, 0x44786B62 } },
    { { 0xE6C648E7, 0x50CEF798, 0x07805BA8, 0xCECF4F4E },
      { 0x773C9F2C, 0xEE1EC916, 0x885A7542, 0x4400F300,
        0x661EC916, 0xCC1EC916, 0x665A7542, 0xEE00F300,
        0x881EC916, 0x991EC916, 0x775A7542, 0xFF1EC916,
        0xEE3C9F2C, 0xCC1EC916, 0x005A7542, 0x551EC916 } },
    { { 0x42A9BA21, 0x5C54E05B, 0x60DBCDE5, 0xA1FA7D4A },
      { 0x11AA8665, 0x22AA8665, 0xAACEBE29, 0xBB6318DE,
        0x996318DE, 0xAA864FA1, 0x22864FA1, 0x446318DE,
        0xBBAA8665, 0x55AA8665, 0x00864FA1, 0xEE864FA1,
        0x446318DE, 0x55CEBE29, 0xCCAA8665, 0x55AA8665 } },
};
const RefBlock s_refDXT5[] = {
    { { 0xA1B407BA, 0x842A2F9D, 0x2652F8FF, 0x293A9ACC },
      { 0x6DFF1CFF, 0x3A6B90B7, 0x3AFF1CFF, 0xBA6B90B7,
        0xA0B556DB, 0x86B556DB, 0x2021CB94, 0x6DB556DB,
        0x20B556DB, 0x53B556DB, 0xBA6B90B7, 0x53FF1CFF,
        0xA021CB94, 0xBAB556DB, 0x07B556DB, 0x6DFF1CFF } },
    { { 0x8D244923, 0xAA59C169, 0xA9FBD797, 0x467C0714 },
      { 0x39D6F3BD, 0x39AD3CDE, 0x39AD3CDE, 0x00D6F3BD,
        0x23BA79D3, 0x32AD3CDE, 0x2AD6F3BD, 0x32D6F3BD,
        0x49D6F3BD, 0x23BA79D3, 0xFFBA79D3, 0x39AD3CDE,
        0x41C8B6C8, 0x39AD3CDE, 0x2AD6F3BD, 0x41AD3CDE } },
    { { 0x2A3A0C78, 0x02B7075D, 0xA6D5B30A, 0x11E760A5 },
      { 0x68A5DBAD, 0x1BA5DBAD, 0x78AF8970, 0x3AAF8970,
        0x68B56152, 0x68B56152, 0x1BAF8970, 0x68A5DBAD,
        0x1BAAB28E, 0x78A5DBAD, 0x49AF8970, 0x59AAB28E,
        0x59A5DBAD, 0x3AB56152, 0x78A5DBAD, 0x78B56152 } },
    { { 0x1F7EA79C, 0x98466A92, 0x5649F8E9, 0x071D1481 },
      { 0x0052CB4A, 0xFFFF1C4A, 0xA4FF1C4A, 0xFFC5564A,
        0xA7FF1C4A, 0xA252CB4A, 0xA252CB4A, 0xA2FF1C4A,
        0x9E52CB4A, 0xA48B904A, 0xA752CB4A, 0xA0FF1C4A,
        0xA28B904A, 0x9C52CB4A, 0x00FF1C4A, 0xA2FF1C4A } },
    { { 0x154D1EB0, 0x46287225, 0x3454FAE4, 0xDAA4ED3C },
      { 0x5CFF5D21, 0x1E757B79, 0x5C757B79, 0x9BFF5D21,
        0x1E318AA5, 0x9B757B79, 0x1EBA6C4D, 0x1E757B79,
        0x9BFF5D21, 0x47318AA5, 0x1EBA6C4D, 0x71BA6C4D,
        0x9BBA6C4D, 0x71BA6C4D, 0x1E318AA5, 0x9B757B79 } },
    { { 0xFA5E632D, 0x61C2DF96, 0x4C026757, 0x95522F9A },
      { 0x005AC883, 0x425AC883, 0x634A8210, 0x585AC883,
        0xFF52A549, 0x5852A549, 0x585AC883, 0x4D63EBBD,
        0xFF5AC883, 0x4263EBBD, 0x424A8210, 0x634A8210,
        0x4D4A8210, 0x424A8210, 0x2D4A8210, 0x425AC883 } },
};

uint32_t Alpha (uint32_t pixel) { return pixel >> 24; }

void Fill (uint32_t pixels[16], const unsigned alphas[4], uint32_t rgb = 0) {
    for (unsigned i = 0; i < 16; ++i)
        pixels[i] = alphas[i % 4] << 24 | rgb;
}

uint32_t Expand565 (uint32_t c) {
    return 0xFF000000u | EQ_UP(8, 5, c >> 11) << 16 | EQ_UP(8, 6, (c >> 5) & 63) << 8 | EQ_UP(8, 5, c & 31);
}

int ChannelDiff (uint32_t a, uint32_t b, unsigned shift) {
    return std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
}

} // namespace

TEST(ImgDxt, InterpolatedAlphaCases) {
    struct Case {
        unsigned alphas[4];     // repeated over the block
        unsigned a0, a1;
        unsigned decoded[4];
    };
    const Case cases[] = {
        { { 255, 255, 255, 255 }, 254, 255, { 255, 255, 255, 255 } },
        { { 0, 0, 0, 0 },         254, 255, { 0, 0, 0, 0 } },
        { { 128, 128, 128, 128 }, 128, 129, { 128, 128, 128, 128 } },
        { { 0, 100, 200, 255 },   100, 200, { 0, 100, 200, 255 } },
        { { 10, 20, 30, 40 },      40,  10, { 10, 19, 31, 40 } },
        { { 64, 64, 64, 64 },      64,  65, { 64, 64, 64, 64 } },
    };
    for (const Case & c : cases) {
        uint32_t pixels[16];
        Fill(pixels, c.alphas, 0x123456);
        uint32_t part[2];
        DxtEncodeInterpolatedAlpha(part, pixels);
        EXPECT_EQ(part[0] & 0xFF, c.a0) << c.alphas[1];
        EXPECT_EQ((part[0] >> 8) & 0xFF, c.a1) << c.alphas[1];
        DxtDecodeInterpolatedAlpha(pixels, part);
        for (unsigned i = 0; i < 16; ++i) {
            EXPECT_EQ(Alpha(pixels[i]), c.decoded[i % 4]) << c.alphas[1] << " pixel " << i;
            EXPECT_EQ(pixels[i] & 0xFFFFFF, 0x123456u);
        }
    }

    // The codes themselves: 7 for 255 and 6 for 0 in six-value mode, 0 for one value.
    uint32_t pixels[16], part[2];
    const unsigned all255[4] = { 255, 255, 255, 255 }, all0[4] = { 0, 0, 0, 0 }, all128[4] = { 128, 128, 128, 128 };
    Fill(pixels, all255);
    DxtEncodeInterpolatedAlpha(part, pixels);
    EXPECT_EQ(part[0] >> 16, 0xFFFFu);
    EXPECT_EQ(part[1], 0xFFFFFFFFu);
    Fill(pixels, all0);
    DxtEncodeInterpolatedAlpha(part, pixels);
    EXPECT_EQ(part[0] >> 16, 0x6DB6u);  // code 6 = 110 repeated
    EXPECT_EQ(part[1], 0xDB6DB6DBu);
    Fill(pixels, all128);
    DxtEncodeInterpolatedAlpha(part, pixels);
    EXPECT_EQ(part[0] >> 16, 0u);
    EXPECT_EQ(part[1], 0u);
}

TEST(ImgDxt, AlphaPartsStayWithinTheirSteps) {
    std::mt19937 rng(14);
    for (unsigned t = 0; t < 2000; ++t) {
        uint32_t pixels[16], interpolated[16], explicitAlpha[16];
        unsigned low = rng() % 256, span = rng() % 64;
        for (unsigned i = 0; i < 16; ++i) {
            unsigned a = low + rng() % (span + 1);
            pixels[i] = (a > 255 ? 255 : a) << 24 | (rng() & 0xFFFFFF);
            interpolated[i] = explicitAlpha[i] = pixels[i];
        }
        uint32_t part[2];
        DxtEncodeInterpolatedAlpha(part, pixels);
        DxtDecodeInterpolatedAlpha(interpolated, part);
        DxtEncodeExplicitAlpha(part, pixels);
        DxtDecodeExplicitAlpha(explicitAlpha, part);
        for (unsigned i = 0; i < 16; ++i) {
            // Eight values over a span of at most 63, or six between its ends.
            ASSERT_LE(ChannelDiff(interpolated[i], pixels[i], 24), 7) << t;
            ASSERT_LE(ChannelDiff(explicitAlpha[i], pixels[i], 24), 8) << t;
            ASSERT_EQ(interpolated[i] & 0xFFFFFF, pixels[i] & 0xFFFFFF);
            ASSERT_EQ(explicitAlpha[i] & 0xFFFFFF, pixels[i] & 0xFFFFFF);
        }
    }
}

TEST(ImgDxt, OneAlphaParts) {
    for (unsigned alpha : { 0u, 1u, 128u, 254u, 255u }) {
        uint32_t part[2], pixels[16] = {};
        DxtEncodeAlphaConstant(part, alpha);
        EXPECT_EQ(part[0], alpha | alpha << 8);
        EXPECT_EQ(part[1], 0u);
        DxtDecodeInterpolatedAlpha(pixels, part);
        for (uint32_t pixel : pixels)
            EXPECT_EQ(Alpha(pixel), alpha);
    }
    uint32_t part[2];
    EXPECT_ASSERT(DxtEncodeAlphaConstant(part, 256), "alpha <= 0xff");
}

TEST(ImgDxt, OneColourParts) {
    struct Case {
        uint32_t color;
        bool     threeColor;
        uint32_t endpoints;
        uint32_t indices;
    };
    const Case cases[] = {
        { 0xFFFFFF, false, 0xFFFEFFFF, 0x00000000 },
        { 0xFFFFFF, true,  0xFFFFFFFF, 0xAAAAAAAA },
        { 0x000000, false, 0x00000001, 0x55555555 },
        { 0x000000, true,  0x00000000, 0xAAAAAAAA },
        // Grey 0x80 lies between 565 values (16, 32, 16) and (15, 31, 15).
        { 0x808080, false, 0x7BEF8410, 0xFFFFFFFF },
        { 0x808080, true,  0x84107BEF, 0xAAAAAAAA },
        // Alpha bits are ignored.
        { 0xAB808080, false, 0x7BEF8410, 0xFFFFFFFF },
    };
    for (const Case & c : cases) {
        uint32_t part[2];
        DxtEncodeColorConstant(part, c.color, c.threeColor);
        EXPECT_EQ(part[0], c.endpoints) << std::hex << c.color << " " << c.threeColor;
        EXPECT_EQ(part[1], c.indices) << std::hex << c.color << " " << c.threeColor;
    }

    // Any colour: one decoded colour for the block, opaque, near the request.
    std::mt19937 rng(3);
    for (unsigned t = 0; t < 20000; ++t) {
        uint32_t color = rng() & 0xFFFFFF;
        for (bool threeColor : { false, true }) {
            uint32_t part[2], pixels[16];
            DxtEncodeColorConstant(part, color, threeColor);
            DxtDecodeBlock(pixels, part, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
            for (unsigned i = 0; i < 16; ++i)
                ASSERT_EQ(pixels[i], pixels[0]);
            ASSERT_EQ(Alpha(pixels[0]), 255u) << std::hex << color;
            for (unsigned shift : { 0u, 8u, 16u })
                ASSERT_LE(ChannelDiff(pixels[0], color, shift), threeColor ? 3 : 2) << std::hex << color;
        }
    }
}

TEST(ImgDxt, ColourPartEdgeCases) {
    uint32_t pixels[16], endpoints[2], indices;

    // No opaque pixel: pixel 0's colour, index 3 everywhere.
    for (uint32_t & p : pixels)
        p = 0x7F808080;
    DxtEncodeColor(endpoints, &indices, pixels, 128);
    EXPECT_EQ(endpoints[0], 0x8410u - 1);
    EXPECT_EQ(endpoints[1], 0x8410u);
    EXPECT_EQ(indices, 0xFFFFFFFFu);
    for (uint32_t & p : pixels)
        p = 0x00000000;
    DxtEncodeColor(endpoints, &indices, pixels, 128);
    EXPECT_EQ(endpoints[0], 0u);
    EXPECT_EQ(endpoints[1], 1u);
    EXPECT_EQ(indices, 0xFFFFFFFFu);

    for (uint32_t & p : pixels)
        p = 0xFFFFFFFF;
    DxtEncodeColor(endpoints, &indices, pixels, 0);
    EXPECT_EQ(endpoints[0], 0xFFFFu);
    EXPECT_EQ(endpoints[1], 0xFFFEu);
    EXPECT_EQ(indices, 0u);

    for (uint32_t & p : pixels)
        p = 0xFF000000;
    DxtEncodeColor(endpoints, &indices, pixels, 0);
    EXPECT_EQ(endpoints[0], 1u);
    EXPECT_EQ(endpoints[1], 0u);
    EXPECT_EQ(indices, 0x55555555u);
}

// One-bit alpha: three-colour order, index 3 exactly on the transparent pixels.
TEST(ImgDxt, OneBitAlphaMarksTransparentPixels) {
    std::mt19937 rng(21);
    for (unsigned t = 0; t < 500; ++t) {
        uint32_t pixels[16], original[16], block[4];
        unsigned transparentMask = rng() & 0xFFFF;
        if (!transparentMask)
            transparentMask = 1;
        for (unsigned i = 0; i < 16; ++i) {
            uint32_t alpha = (transparentMask >> i) & 1 ? rng() % 128 : 128 + rng() % 128;
            pixels[i] = original[i] = alpha << 24 | (rng() & 0xFFFFFF);
        }
        unsigned count;
        DxtEncodeBlock(block, &count, pixels, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
        ASSERT_EQ(count, 2u);
        ASSERT_LE(block[0] & 0xFFFF, block[0] >> 16);
        for (unsigned i = 0; i < 16; ++i) {
            unsigned index = (block[1] >> (2 * i)) & 3;
            ASSERT_EQ(index == 3, Alpha(original[i]) < 128) << t << " pixel " << i;
        }
        uint32_t decoded[16];
        DxtDecodeBlock(decoded, block, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
        for (unsigned i = 0; i < 16; ++i)
            ASSERT_EQ(Alpha(decoded[i]), Alpha(original[i]) < 128 ? 0u : 255u);
    }
}

TEST(ImgDxt, OpaqueBlocksUseFourColourOrder) {
    std::mt19937 rng(8);
    for (unsigned t = 0; t < 2000; ++t) {
        uint32_t pixels[16], block[4];
        for (uint32_t & p : pixels)
            p = 0xFF000000 | (rng() & 0xFFFFFF);
        unsigned count;
        DxtEncodeBlock(block, &count, pixels, DXT_ALPHA_NONE, DXT_COLOR_STRAIGHT);
        ASSERT_EQ(count, 2u);
        uint32_t c0 = block[0] & 0xFFFF, c1 = block[0] >> 16;
        ASSERT_TRUE(c0 > c1 || (c0 == c1 && block[1] == 0)) << t;
    }
}

TEST(ImgDxt, ThreeColourDecodeKeepsTheMidpointColour) {
    // Endpoints ascending: index 2 and 3 are both the midpoint, 3 transparent.
    const uint32_t block[2] = { 0xF800u << 16 | 0x001F, 0xE4 };  // pixels 0-3: 0, 1, 2, 3
    uint32_t pixels[16];
    DxtDecodeBlock(pixels, block, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
    EXPECT_EQ(pixels[0], 0xFF0000FFu);
    EXPECT_EQ(pixels[1], 0xFFFF0000u);
    EXPECT_EQ(pixels[2], 0xFF800080u);
    EXPECT_EQ(pixels[3], 0x00800080u);
    const uint32_t equal[2] = { 0x001F001F, 0xFF };
    DxtDecodeBlock(pixels, equal, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
    EXPECT_EQ(pixels[3], 0x000000FFu);
}

TEST(ImgDxt, WordCounts) {
    struct Case { unsigned alphaEnc, colorEnc, count; };
    const Case cases[] = {
        { DXT_ALPHA_NONE, DXT_COLOR_STRAIGHT, 2 },     { DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT, 2 },
        { DXT_ALPHA_EXPLICIT, DXT_COLOR_STRAIGHT, 4 }, { DXT_ALPHA_INTERPOLATED, DXT_COLOR_SCALED, 4 },
        { DXT_ALPHA_NONE, DXT_COLOR_NONE, 0 },         { DXT_ALPHA_1BIT, DXT_COLOR_NONE, 0 },
        { DXT_ALPHA_EXPLICIT, DXT_COLOR_NONE, 2 },     { DXT_ALPHA_INTERPOLATED, DXT_COLOR_NONE, 2 },
    };
    for (const Case & c : cases) {
        uint32_t pixels[16], block[4];
        for (unsigned i = 0; i < 16; ++i)
            pixels[i] = 0x80402010 * (i + 1);
        unsigned count = 99;
        DxtEncodeBlock(block, &count, pixels, c.alphaEnc, c.colorEnc);
        EXPECT_EQ(count, c.count) << c.alphaEnc << ", " << c.colorEnc;
    }
    for (unsigned f = 0; f <= GR_FORMAT_DXTN - GR_FORMAT_DXT1; ++f) {
        const DxtFormatCodec & codec = g_dxtFormatCodec[f];
        uint32_t pixels[16] = {}, block[4];
        unsigned count;
        DxtEncodeBlock(block, &count, pixels, codec.alphaEnc, codec.colorEnc);
        EXPECT_EQ(count * 4, codec.blockBytes) << f;
        EXPECT_EQ(codec.blockBytes, 2 * ImgFmtGetBitCount(GR_FORMAT_DXT1 + f));
    }
}

TEST(ImgDxt, ScaledColour) {
    // A black pixel becomes the all-zero pixel before the colour is encoded.
    uint32_t pixels[16], block[4];
    unsigned count;
    for (uint32_t & p : pixels)
        p = 0xFF000000;
    DxtEncodeBlock(block, &count, pixels, DXT_ALPHA_INTERPOLATED, DXT_COLOR_SCALED);
    for (uint32_t p : pixels)
        EXPECT_EQ(p, 0u);

    // Alpha carries the largest channel, colour is divided by it.
    for (uint32_t & p : pixels)
        p = 0xFF402010;
    DxtEncodeBlock(block, &count, pixels, DXT_ALPHA_INTERPOLATED, DXT_COLOR_SCALED);
    EXPECT_EQ(block[0] & 0xFFFF, 64u | 65u << 8);
    for (uint32_t p : pixels)
        EXPECT_EQ(p, 0x40FF8040u);
    uint32_t decoded[16];
    DxtDecodeBlock(decoded, block, DXT_ALPHA_INTERPOLATED, DXT_COLOR_SCALED);
    for (uint32_t p : decoded) {
        EXPECT_EQ(Alpha(p), 255u);
        EXPECT_LE(ChannelDiff(p, 0x402010, 16), 1);
        EXPECT_LE(ChannelDiff(p, 0x402010, 8), 1);
        EXPECT_LE(ChannelDiff(p, 0x402010, 0), 1);
    }
}

TEST(ImgDxt, PremultipliedColourRestoresStraightColour) {
    for (int format : { GR_FORMAT_DXT2, GR_FORMAT_DXT4 }) {
        const DxtFormatCodec & codec = g_dxtFormatCodec[format - GR_FORMAT_DXT1];
        uint32_t pixels[16], block[4], decoded[16];
        unsigned count;
        for (uint32_t & p : pixels)
            p = 0xCC6699FF;
        DxtEncodeBlock(block, &count, pixels, codec.alphaEnc, codec.colorEnc);
        // The work buffer holds the premultiplied colour.
        EXPECT_EQ(pixels[0], 0xCC527ACCu);
        DxtDecodeBlock(decoded, block, codec.alphaEnc, codec.colorEnc);
        for (uint32_t p : decoded) {
            EXPECT_EQ(Alpha(p), 0xCCu);
            EXPECT_LE(ChannelDiff(p, 0x6699FF, 16), 4) << std::hex << p;
            EXPECT_LE(ChannelDiff(p, 0x6699FF, 8), 4) << std::hex << p;
            EXPECT_LE(ChannelDiff(p, 0x6699FF, 0), 4) << std::hex << p;
        }
    }
}

// Blocks of two exact 565 colours, and smooth blocks, come back close.
TEST(ImgDxt, EncodeDecodeRoundTrip) {
    std::mt19937 rng(99);
    for (unsigned t = 0; t < 3000; ++t) {
        uint32_t a = Expand565(rng() & 0xFFFF), b = Expand565(rng() & 0xFFFF);
        uint32_t pixels[16], original[16], block[4], decoded[16];
        for (unsigned i = 0; i < 16; ++i)
            pixels[i] = original[i] = (i & 1) ? a : b;
        unsigned count;
        DxtEncodeBlock(block, &count, pixels, DXT_ALPHA_INTERPOLATED, DXT_COLOR_STRAIGHT);
        DxtDecodeBlock(decoded, block, DXT_ALPHA_INTERPOLATED, DXT_COLOR_STRAIGHT);
        int error = 0;
        for (unsigned i = 0; i < 16; ++i) {
            ASSERT_EQ(Alpha(decoded[i]), 255u);
            for (unsigned shift : { 0u, 8u, 16u })
                error += ChannelDiff(decoded[i], original[i], shift);
        }
        // The search stops once the error is small: about 4 levels per pixel.
        ASSERT_LE(error, 16 * 3 * 8) << t;
    }
}

TEST(ImgDxt, DecodingAgreesWithAnIndependentDecoder) {
    struct Set {
        int              format;
        const RefBlock * blocks;
        size_t           count;
    };
    const Set sets[] = {
        { GR_FORMAT_DXT1, s_refDXT1, std::size(s_refDXT1) },
        { GR_FORMAT_DXT3, s_refDXT3, std::size(s_refDXT3) },
        { GR_FORMAT_DXT5, s_refDXT5, std::size(s_refDXT5) },
    };
    for (const Set & set : sets) {
        const DxtFormatCodec & codec = g_dxtFormatCodec[set.format - GR_FORMAT_DXT1];
        for (size_t b = 0; b < set.count; ++b) {
            uint32_t pixels[16];
            DxtDecodeBlock(pixels, set.blocks[b].words, codec.alphaEnc, codec.colorEnc);
            for (unsigned i = 0; i < 16; ++i) {
                uint32_t ours = pixels[i], theirs = set.blocks[b].pixels[i];
                EXPECT_LE(ChannelDiff(ours, theirs, 24), 1) << set.format << " block " << b << " pixel " << i;
                if (!Alpha(ours) && !Alpha(theirs))
                    continue;
                for (unsigned shift : { 0u, 8u, 16u })
                    EXPECT_LE(ChannelDiff(ours, theirs, shift), 1)
                        << set.format << " block " << b << " pixel " << i << std::hex << " 0x" << ours << " 0x" << theirs;
            }
        }
    }
}

TEST(ImgDxt, DecodeWithoutAlphaModeAsserts) {
    uint32_t pixels[16];
    const uint32_t block[4] = {};
    EXPECT_ASSERT(DxtDecodeBlock(pixels, block, DXT_ALPHA_NONE, DXT_COLOR_STRAIGHT),
                  "No valid case for switch variable 'alphaEnc'");
}
