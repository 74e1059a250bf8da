#include "engine/gr/img/tests/imgblttest.h"
#include "engine/gr/img/imgpal.h"

namespace {

// One pixel through the routine registered under the keys; values are the
// pixel's bytes read as a little-endian number.
uint32_t RunPixel (int destFormat, int sourceFormat, unsigned flags, uint32_t source, uint32_t dest = 0,
                   const uint32_t * destPalette = nullptr, const uint8_t * inverse = nullptr,
                   const uint32_t * sourcePalette = nullptr) {
    const ImgBltConverter * blt = ImgBltConverterFind(destFormat, sourceFormat, flags);
    EXPECT_NE(blt, nullptr) << destFormat << " <- " << sourceFormat << ", " << flags;
    if (!blt)
        return 0xBAD;
    uint8_t src[4], dst[8] = {};
    std::memcpy(src, &source, 4);
    std::memcpy(dst, &dest, 4);
    blt->Blt(dst, destPalette, inverse, 4, src, sourcePalette, 4, Coord2u{ 1, 1 });
    unsigned bytes = ImgFmtGetBitCount(destFormat) / 8;
    uint32_t result = 0;
    std::memcpy(&result, dst, bytes);
    for (unsigned i = bytes; i < 8; ++i)
        EXPECT_EQ(dst[i], i < 4 ? uint8_t(dest >> (8 * i)) : 0) << "byte past the pixel";
    return result;
}

uint32_t FloatBits (float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}

struct PixelCase {
    const char * what;
    int          destFormat;
    int          sourceFormat;
    unsigned     flags;
    uint32_t     source;
    uint32_t     dest;
    uint32_t     expected;
};

} // namespace

TEST(ImgBltRaw, DecoderAndEncoderValues) {
    const PixelCase cases[] = {
        { "4444 decode",            ARGB, GR_FORMAT_ARGB_4444, 0, 0x8F3C, 0, 0x88FF33CC },
        { "1555 decode, no alpha",  ARGB, GR_FORMAT_ARGB_1555, 0, 0x7FFF, 0, 0x00FFFFFF },
        { "565 decode",             ARGB, GR_FORMAT_RGB_565, 0, 0xF81F, 0, 0xFFFF00FF },
        { "555 ignores the top bit", ARGB, GR_FORMAT_RGB_555, 0, 0xFC00, 0, 0xFFFF0000 },
        { "XRGB decode",            ARGB, GR_FORMAT_XRGB_8888, 0, 0x12345678, 0, 0xFF345678 },
        { "888 decode",             ARGB, GR_FORMAT_RGB_888, 0, 0x030201, 0, 0xFF030201 },
        { "VU decode",              ARGB, GR_FORMAT_VU_88, 0, 0xFF00, 0, 0xFF807FFF },
        { "AL 8 decode",            ARGB, GR_FORMAT_AL_8, 0, 0x40, 0, 0x40404040 },
        { "L 8 decode",             ARGB, GR_FORMAT_L_8, 0, 0x40, 0, 0xFF404040 },
        { "A 8 decode",             ARGB, GR_FORMAT_A_8, 0, 0x80, 0, 0x80FFFFFF },
        { "AL 88 decode",           ARGB, GR_FORMAT_AL_88, 0, 0x8040, 0, 0x80404040 },
        { "AL 44 decode",           ARGB, GR_FORMAT_AL_44, 0, 0x8F, 0, 0x88FFFFFF },
        { "R 32F half",             ARGB, GR_FORMAT_R_32F, 0, FloatBits(0.5f), 0, 0xFF7F7F7F },
        { "R 32F one",              ARGB, GR_FORMAT_R_32F, 0, FloatBits(1.0f), 0, 0xFFFFFFFF },
        { "R 32F above one",        ARGB, GR_FORMAT_R_32F, 0, FloatBits(7.5f), 0, 0xFFFFFFFF },
        { "R 32F negative",         ARGB, GR_FORMAT_R_32F, 0, FloatBits(-2.0f), 0, 0xFF000000 },
        { "565 encode grey",        GR_FORMAT_RGB_565, ARGB, 0, 0xFF808080, 0, 16u << 11 | 32u << 5 | 16u },
        { "1555 encode alpha 7F",   GR_FORMAT_ARGB_1555, ARGB, 0, 0x7F102030, 0, 2u << 10 | 4u << 5 | 6u },
        { "1555 encode alpha 80",   GR_FORMAT_ARGB_1555, ARGB, 0, 0x80102030, 0, 0x8000 | 2u << 10 | 4u << 5 | 6u },
        { "4444 encode",            GR_FORMAT_ARGB_4444, ARGB, 0, 0x88FF33CC, 0, 0x8F3C },
        { "4444 reduces 8 to 1",    GR_FORMAT_ARGB_4444, ARGB, 0, 0x08080808, 0, 0x1111 },
        { "XRGB keeps the top byte", GR_FORMAT_XRGB_8888, ARGB, 0, 0x12345678, 0, 0x12345678 },
        { "888 encode",             GR_FORMAT_RGB_888, ARGB, 0, 0x80030201, 0, 0x030201 },
        { "555 encode",             GR_FORMAT_RGB_555, ARGB, 0, 0xFFFFFFFF, 0, 0x7FFF },
        { "VU encode",              GR_FORMAT_VU_88, ARGB, 0, 0xFF010203, 0, 0x8281 },
        { "L 8 of red",             GR_FORMAT_L_8, ARGB, 0, 0xFFFF0000, 0, 56 },
        { "AL 8 of red",            GR_FORMAT_AL_8, ARGB, 0, 0xFFFF0000, 0, 56 },
        { "L 8 of white",           GR_FORMAT_L_8, ARGB, 0, 0xFFFFFFFF, 0, 255 },
        { "AL 88 encode",           GR_FORMAT_AL_88, ARGB, 0, 0x7F0000FF, 0, 0x7F12 },
        { "AL 44 encode",           GR_FORMAT_AL_44, ARGB, 0, 0xFF00FF00, 0, 0xFB },
        { "A 8 encode",             GR_FORMAT_A_8, ARGB, 0, 0x5A000000, 0, 0x5A },
        { "565 from L 8",           GR_FORMAT_RGB_565, GR_FORMAT_L_8, 0, 0x80, 0, 16u << 11 | 32u << 5 | 16u },
        { "4444 from A 8",          GR_FORMAT_ARGB_4444, GR_FORMAT_A_8, 0, 0x88, 0, 0x8FFF },
    };
    for (const PixelCase & c : cases)
        EXPECT_EQ(RunPixel(c.destFormat, c.sourceFormat, c.flags, c.source, c.dest), c.expected) << c.what;
}

TEST(ImgBltRaw, BlendValues) {
    const PixelCase cases[] = {
        { "half red over blue",        ARGB, ARGB, GR_BLT_BLEND, 0x80FF0000, 0xFF0000FF, 0xFF880077 },
        { "weight 0 keeps colour",     ARGB, ARGB, GR_BLT_BLEND, 0x07FFFFFF, 0x20000000, 0x20000000 },
        { "weight 15 replaces colour", ARGB, ARGB, GR_BLT_BLEND, 0xF7123456, 0x00ABCDEF, 0xF7123456 },
        { "XRGB top byte as alpha",    GR_FORMAT_XRGB_8888, GR_FORMAT_XRGB_8888, GR_BLT_BLEND, 0x80FF0000, 0x000000FF,
          0x80880077 },
        { "into RGB 888",              GR_FORMAT_RGB_888, ARGB, GR_BLT_BLEND, 0x80FF0000, 0x0000FF, 0x880077 },
        { "1555 source alpha set",     GR_FORMAT_ARGB_1555, ARGB, GR_BLT_BLEND, 0x80000000, 0x7FFF, 0xBDEF },
        { "1555 dest alpha set",       GR_FORMAT_ARGB_1555, ARGB, GR_BLT_BLEND, 0x10000000, 0x8000, 0x8000 },
        { "1555 both clear",           GR_FORMAT_ARGB_1555, ARGB, GR_BLT_BLEND, 0x7F000000, 0x0000, 0x0000 },
        { "A 8 under 0x30",            GR_FORMAT_A_8, ARGB, GR_BLT_BLEND, 0x30FFFFFF, 0x40, 0x40 },
        { "A 8 under 0x90",            GR_FORMAT_A_8, ARGB, GR_BLT_BLEND, 0x90FFFFFF, 0x40, 0x90 },
        { "A 8 onto itself",           GR_FORMAT_A_8, GR_FORMAT_A_8, GR_BLT_BLEND, 0x30, 0x90, 0x90 },
        { "AL 8 onto itself",          GR_FORMAT_AL_8, GR_FORMAT_AL_8, GR_BLT_BLEND, 0x80, 0x00, 0x44 },
        { "4444 onto itself",          GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_4444, GR_BLT_BLEND, 0x8F00, 0xF00F,
          0xF807 },
        { "1555 source bit replaces",  GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_1555, GR_BLT_BLEND, 0x801F, 0x7C00, 0x801F },
        { "1555 clear source keeps",   GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_1555, GR_BLT_BLEND, 0x001F, 0x7C00, 0x7C00 },
        { "AL 88 onto itself",         GR_FORMAT_AL_88, GR_FORMAT_AL_88, GR_BLT_BLEND, 0x80FF, 0x2000, 0x8088 },
        { "RGB 565 blend is a copy",   GR_FORMAT_RGB_565, GR_FORMAT_RGB_565, GR_BLT_BLEND, 0x1234, 0xFFFF, 0x1234 },
    };
    for (const PixelCase & c : cases)
        EXPECT_EQ(RunPixel(c.destFormat, c.sourceFormat, c.flags, c.source, c.dest), c.expected) << c.what;
}

TEST(ImgBltRaw, PalettedPixelsGoThroughTheInversePalette) {
    // Distinct colours that RGB 565 holds exactly, so each is found again.
    uint32_t palette[256];
    for (unsigned i = 0; i < 256; ++i) {
        uint32_t c = i * 0x0101;
        palette[i] = 0xFF000000 | EQ_UP(8, 5, c >> 11) << 16 | EQ_UP(8, 6, (c >> 5) & 63) << 8 | EQ_UP(8, 5, c & 31);
    }
    palette[3] &= 0x00FFFFFF;  // the transparent entry
    uint8_t * inverse = ImgPaletteBuildInverse(palette);
    EXPECT_EQ(RunPixel(GR_FORMAT_P_8, ARGB, 0, 0x7F000000 | (palette[0x42] & 0xFFFFFF), 0, palette, inverse), 3u);
    EXPECT_EQ(RunPixel(GR_FORMAT_P_8, ARGB, 0, 0x80000000 | (palette[0x42] & 0xFFFFFF), 0, palette, inverse), 0x42u);
    // Blending: both alphas below 128 give the transparent entry.
    EXPECT_EQ(RunPixel(GR_FORMAT_P_8, ARGB, GR_BLT_BLEND, 0x10FFFFFF, 3, palette, inverse), 3u);
    // Same-format blend: an opaque source entry replaces, otherwise the
    // destination entry is matched again.
    EXPECT_EQ(RunPixel(GR_FORMAT_P_8, GR_FORMAT_P_8, GR_BLT_BLEND, 0x20, 0x30, palette, inverse, palette), 0x20u);
    EXPECT_EQ(RunPixel(GR_FORMAT_P_8, GR_FORMAT_P_8, GR_BLT_BLEND, 3, 0x30, palette, inverse, palette), 0x30u);
    EXPECT_EQ(RunPixel(ARGB, GR_FORMAT_P_8, 0, 0x42, 0, nullptr, nullptr, palette), palette[0x42]);
    EXPECT_EQ(RunPixel(GR_FORMAT_RGB_888, GR_FORMAT_P_8, 0, 3, 0, nullptr, nullptr, palette), palette[3]);
    ImgPaletteFreeInverse(inverse);
}

// Each direct routine gives what its two passes through ARGB 8888 give.
TEST(ImgBltRaw, DirectConversionsEqualTheirTwoPasses) {
    struct Direct {
        int dest;
        int source;
    };
    const Direct directs[] = {
        { GR_FORMAT_RGB_888, GR_FORMAT_P_8 },    { GR_FORMAT_RGB_565, GR_FORMAT_L_8 },
        { GR_FORMAT_ARGB_4444, GR_FORMAT_A_8 },  { GR_FORMAT_RGB_565, GR_FORMAT_DXT1 },
        { GR_FORMAT_L_8, GR_FORMAT_DXT1 },       { GR_FORMAT_A_8, GR_FORMAT_DXT1 },
        { GR_FORMAT_ARGB_1555, GR_FORMAT_DXT1 }, { GR_FORMAT_ARGB_4444, GR_FORMAT_DXT2 },
        { GR_FORMAT_ARGB_4444, GR_FORMAT_DXT3 }, { GR_FORMAT_ARGB_4444, GR_FORMAT_DXT4 },
        { GR_FORMAT_ARGB_4444, GR_FORMAT_DXT5 }, { GR_FORMAT_ARGB_4444, GR_FORMAT_DXTA },
        { GR_FORMAT_RGB_565, GR_FORMAT_DXTL },
    };
    std::mt19937 random(3);
    uint32_t     palette[256];
    for (uint32_t & entry : palette)
        entry = random();
    for (const Direct & d : directs) {
        const Coord2u dims = { 16, 8 };
        CTestImage    source(d.source, dims), direct(d.dest, dims), twoPass(d.dest, dims);
        source.Fill(0, random);
        const uint32_t * sourcePalette = d.source == GR_FORMAT_P_8 ? palette : nullptr;
        unsigned passes = 0;
        ImgBltLevels(direct.Bits(), nullptr, d.dest, nullptr, source.Bits(), sourcePalette, d.source, nullptr, dims, 1,
                     0, &passes);
        EXPECT_EQ(passes, 1u);
        TestEncodeLevel(twoPass.Level(0), d.dest, dims, TestDecodeLevel(source.Level(0), d.source, dims, sourcePalette));
        EXPECT_EQ(direct.Copy(0), twoPass.Copy(0)) << d.dest << " <- " << d.source;
    }
}

TEST(ImgBltRaw, CopiesMoveWholeBlocksAndOnlyTheirRows) {
    // A 1x1 level of a block format is one whole block.
    uint8_t block[16], copy[17];
    for (unsigned i = 0; i < 16; ++i)
        block[i] = uint8_t(i + 1);
    std::memset(copy, 0xEE, sizeof(copy));
    ImgBltConverterFind(GR_FORMAT_DXT5, GR_FORMAT_DXT5, 0)->Blt(copy, nullptr, nullptr, 0, block, nullptr, 0,
                                                                Coord2u{ 1, 1 });
    EXPECT_EQ(std::memcmp(copy, block, 16), 0);
    EXPECT_EQ(copy[16], 0xEE);

    // Rows of 3 pixels of 4 bytes: 12 bytes of each 20-byte source row.
    uint8_t source[3 * 20], dest[3 * 12 + 1];
    for (unsigned i = 0; i < sizeof(source); ++i)
        source[i] = uint8_t(i);
    std::memset(dest, 0xEE, sizeof(dest));
    ImgBltConverterFind(ARGB, ARGB, 0)->Blt(dest, nullptr, nullptr, 12, source, nullptr, 20, Coord2u{ 3, 3 });
    for (unsigned y = 0; y < 3; ++y)
        EXPECT_EQ(std::memcmp(dest + 12 * y, source + 20 * y, 12), 0) << "row " << y;
    EXPECT_EQ(dest[36], 0xEE);
}

TEST(ImgBltEntry, FindConverterPassCounts) {
    struct Case {
        int      dest;
        int      source;
        unsigned flags;
        bool     palettesEqual;
        bool     twoPasses;
    };
    const Case cases[] = {
        { GR_FORMAT_P_8, GR_FORMAT_P_8, 0, false, true },
        { GR_FORMAT_P_8, GR_FORMAT_P_8, 0, true, false },
        { GR_FORMAT_P_8, GR_FORMAT_P_8, GR_BLT_BLEND, false, false },
        { GR_FORMAT_DXT1, GR_FORMAT_RGB_565, 0, true, true },
        { GR_FORMAT_RGB_565, GR_FORMAT_DXT1, 0, true, false },
        { GR_FORMAT_DXT5, GR_FORMAT_DXT3, GR_BLT_BLEND, true, true },
        { GR_FORMAT_RGB_565, GR_FORMAT_RGB_565, 0, true, false },
    };
    for (const Case & c : cases) {
        const ImgBltConverter * one;
        const ImgBltConverter * two;
        ImgBltFindConverter(c.dest, c.source, c.flags, c.palettesEqual, &one, &two);
        ASSERT_NE(one, nullptr);
        EXPECT_EQ(two != nullptr, c.twoPasses) << c.dest << " <- " << c.source;
        if (c.twoPasses) {
            EXPECT_EQ(one->DestFormat(), unsigned(ARGB));
            EXPECT_EQ(one->BltFlags(), 0u);
            EXPECT_EQ(two->SourceFormat(), unsigned(ARGB));
            EXPECT_EQ(two->BltFlags(), c.flags);
        }
    }
}

TEST(ImgBltEntry, TwoPalettedImagesWithDifferentPalettesConvertThroughColours) {
    CTestImage source(GR_FORMAT_P_8, { 4, 4 }), dest(GR_FORMAT_P_8, { 4, 4 });
    for (unsigned i = 0; i < 256; ++i) {
        source.Palette()[i] = 0xFF000000 | i;             // shades of blue
        dest.Palette()[i]   = 0xFF000000 | (255 - i);     // the same, reversed
    }
    for (unsigned i = 0; i < 16; ++i)
        source.Level(0)[i] = uint8_t(i * 16);
    unsigned passes = 0;
    ImgBltLevels(dest.Bits(), dest.Palette(), GR_FORMAT_P_8, nullptr, source.Bits(), source.Palette(), GR_FORMAT_P_8,
                 nullptr, { 4, 4 }, 1, 0, &passes);
    EXPECT_EQ(passes, 2u);
    for (unsigned i = 0; i < 16; ++i) {
        unsigned blue = EQ_UP(8, 5, EQ_DN(5, 8, i * 16));
        EXPECT_EQ(dest.Palette()[dest.Level(0)[i]] & 0xFF, blue) << i;
    }
    ImgBltLevels(dest.Bits(), dest.Palette(), GR_FORMAT_P_8, nullptr, source.Bits(), dest.Palette(), GR_FORMAT_P_8,
                 nullptr, { 4, 4 }, 1, 0, &passes);
    EXPECT_EQ(passes, 1u);
    EXPECT_EQ(dest.Copy(0), source.Copy(0));
}

TEST(ImgBltEntry, BltLevelsCallsTheRoutineWithEachLevelsDims) {
    CSpyBlt    spy(GR_FORMAT_DXTN, GR_FORMAT_R_32F, 0);
    CTestImage dest(GR_FORMAT_DXTN, { 4, 4 }, 3), source(GR_FORMAT_R_32F, { 4, 4 }, 3);
    unsigned   passes = 0;
    ImgBltLevels(dest.Bits(), nullptr, GR_FORMAT_DXTN, nullptr, source.Bits(), nullptr, GR_FORMAT_R_32F, nullptr,
                 { 4, 4 }, 3, 0, &passes);
    EXPECT_EQ(passes, 1u);
    ASSERT_EQ(spy.m_calls.size(), 3u);
    const Coord2u  dims[3]          = { { 4, 4 }, { 2, 2 }, { 1, 1 } };
    const unsigned sourcePitches[3] = { 16, 8, 4 };
    for (unsigned level = 0; level < 3; ++level) {
        const CSpyBlt::Call & call = spy.m_calls[level];
        EXPECT_EQ(call.dims.x, dims[level].x);
        EXPECT_EQ(call.dims.y, dims[level].y);
        EXPECT_EQ(call.dest, dest.Level(level));
        EXPECT_EQ(call.source, source.Level(level));
        EXPECT_EQ(call.destPitch, 16u);  // one block per row at every level
        EXPECT_EQ(call.sourcePitch, sourcePitches[level]);
    }
}

TEST(ImgBltEntry, RectangleIsClippedAtTheDestinationEdge) {
    CTestImage source(ARGB, { 8, 8 }), dest(ARGB, { 8, 8 });
    auto * s = reinterpret_cast<uint32_t *>(source.Level(0));
    auto * d = reinterpret_cast<uint32_t *>(dest.Level(0));
    for (unsigned i = 0; i < 64; ++i) {
        s[i] = 0xFF000000 | i;
        d[i] = 0xEEEEEEEE;
    }
    // Six columns from source x 1 into the three columns left of the edge.
    ImgBlt(dest.Bits(), nullptr, ARGB, { 5, 2 }, { 8, 8 }, nullptr, source.Bits(), nullptr, ARGB, { 1, 0, 7, 4 },
           { 8, 8 }, nullptr, 1, 0, nullptr);
    for (unsigned y = 0; y < 8; ++y) {
        for (unsigned x = 0; x < 8; ++x) {
            bool inside = x >= 5 && y >= 2 && y < 6;
            EXPECT_EQ(d[8 * y + x], inside ? s[8 * (y - 2) + x - 4] : 0xEEEEEEEE) << x << ", " << y;
        }
    }
}

TEST(ImgBltEntry, BlendOfBlocksKeepsPixelsOutsideTheArea) {
    // A 2x2 source blended into a 2x2 DXT1 level: the four pixels change and
    // the block is encoded again whole; the other twelve keep their values.
    CTestImage dest(GR_FORMAT_DXT1, { 2, 2 });
    const uint32_t original[2] = { 0x0000FFFF, 0xAAAA5500 };  // four-colour, white and black rows
    std::memcpy(dest.Level(0), original, 8);
    uint32_t decoded[16];
    DxtDecodeBlock(decoded, original, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
    const uint32_t source[4] = { 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000 };
    const uint8_t * const sourceBits[1] = { reinterpret_cast<const uint8_t *>(source) };
    ImgBltLevels(dest.Bits(), nullptr, GR_FORMAT_DXT1, nullptr, sourceBits, nullptr, ARGB, nullptr, { 2, 2 }, 1,
                 GR_BLT_BLEND, nullptr);
    uint32_t expected[16], words[4];
    std::memcpy(expected, decoded, sizeof(expected));
    expected[0] = expected[1] = expected[4] = expected[5] = 0xFFFF0000;
    unsigned count;
    DxtEncodeBlock(words, &count, expected, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
    EXPECT_EQ(std::memcmp(dest.Level(0), words, 8), 0);
}

TEST(ImgBltEntry, MissingSecondPassAsserts) {
    CTestImage dest(GR_FORMAT_R_32F, { 4, 4 }), source(GR_FORMAT_L_8, { 4, 4 });
    EXPECT_ASSERT(ImgBltLevels(dest.Bits(), nullptr, GR_FORMAT_R_32F, nullptr, source.Bits(), nullptr, GR_FORMAT_L_8,
                               nullptr, { 4, 4 }, 1, 0, nullptr),
                  "*passTwo");
}
