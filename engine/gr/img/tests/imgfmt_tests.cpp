#include "testing/qvtest.h"
#include "engine/gr/img/img.h"

#include <string>

namespace {

struct ConvertCase {
    int      dest;
    int      source;
    uint32_t value;
    uint32_t expected;
};

const ConvertCase s_convertCases[] = {
    { GR_FORMAT_RGB_565,   GR_FORMAT_ARGB_8888, 0xFFFFFFFF, 0xFFFF },
    { GR_FORMAT_RGB_565,   GR_FORMAT_ARGB_8888, 0x00000000, 0x0000 },
    // One-bit alpha is bit 7 of the alpha byte.
    { GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_8888, 0x80000000, 0x8000 },
    { GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_8888, 0x7FFFFFFF, 0x7FFF },
    // Grey is the plain average of the colour bytes.
    { GR_FORMAT_L_8,       GR_FORMAT_ARGB_8888, 0xFF102030, 0x20 },
    // Absent channels read as full.
    { GR_FORMAT_ARGB_8888, GR_FORMAT_L_8,       0x40,       0xFF404040 },
    { GR_FORMAT_ARGB_8888, GR_FORMAT_A_8,       0x80,       0x80FFFFFF },
    { GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_565,   0x0000,     0xFF000000 },
    // AL 8's one byte is luminance and alpha.
    { GR_FORMAT_ARGB_8888, GR_FORMAT_AL_8,      0x40,       0x40404040 },
    { GR_FORMAT_AL_8,      GR_FORMAT_ARGB_8888, 0x00303030, 0x30 },
    { GR_FORMAT_A_8,       GR_FORMAT_ARGB_8888, 0x12345678, 0x12 },
    { GR_FORMAT_AL_88,     GR_FORMAT_ARGB_8888, 0x80306090, 0x8060 },
    { GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888, 0x88FF0077, 0x8F07 },
    { GR_FORMAT_RGB_555,   GR_FORMAT_ARGB_8888, 0xFFFFFFFF, 0x7FFF },
    { GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_555,   0x7C00,     0xFFFF0000 },
    { GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_4444, 0x1234,     0x11223344 },
    { GR_FORMAT_RGB_888,   GR_FORMAT_XRGB_8888, 0xAB123456, 0x123456 },
    { GR_FORMAT_ARGB_8888, GR_FORMAT_AL_44,     0x5A,       0x55AAAAAA },
    // RGB 565 endpoints widen through the precision table: 5 bits 3 -> 24.
    { GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_565,   3 << 11,    0xFF180000 },
};

} // namespace

TEST(ImgFmt, ConvertValueCases) {
    for (const ConvertCase & c : s_convertCases) {
        EXPECT_EQ(ImgFmtConvertValue(c.dest, c.source, c.value), c.expected)
            << "from " << c.source << " to " << c.dest << " value 0x" << std::hex << c.value;
    }
}

// Every packed value of the narrow formats survives a trip through ARGB 8888.
TEST(ImgFmt, ConvertValueRoundTripsNarrowFormats) {
    const int formats[] = { GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_1555, GR_FORMAT_RGB_565, GR_FORMAT_RGB_555,
                            GR_FORMAT_AL_88, GR_FORMAT_AL_44, GR_FORMAT_L_8, GR_FORMAT_A_8 };
    for (int format : formats) {
        uint32_t count = 1u << ImgFmtGetBitCount(format);
        if (format == GR_FORMAT_RGB_555)
            count >>= 1;  // bit 15 is always 0
        for (uint32_t value = 0; value < count; ++value) {
            uint32_t wide = ImgFmtConvertValue(GR_FORMAT_ARGB_8888, format, value);
            ASSERT_EQ(ImgFmtConvertValue(format, GR_FORMAT_ARGB_8888, wide), value) << "format " << format;
        }
    }
}

TEST(ImgFmt, FindByMasks) {
    struct Case {
        ImgChannelMasks masks;
        bool            luminance;
        int             expected;
    };
    const Case cases[] = {
        // XRGB 8888 comes before RGB 888, which has the same masks.
        { { { 0xFF, 0xFF00, 0xFF0000, 0 } },             false, GR_FORMAT_XRGB_8888 },
        { { { 0xFF, 0xFF00, 0xFF0000, 0xFF000000 } },    false, GR_FORMAT_ARGB_8888 },
        { { { 0x1F, 0x7E0, 0xF800, 0 } },                false, GR_FORMAT_RGB_565 },
        { { { 0x1F, 0x3E0, 0x7C00, 0x8000 } },           false, GR_FORMAT_ARGB_1555 },
        { { { 0, 0, 0, 0xFF } },                         false, GR_FORMAT_A_8 },
        { { { 0, 0, 0xFF, 0 } },                         true,  GR_FORMAT_L_8 },
        { { { 0, 0, 0xFF, 0xFF } },                      true,  GR_FORMAT_AL_8 },
        { { { 0, 0, 0xFF, 0xFF00 } },                    true,  GR_FORMAT_AL_88 },
        // The packing decides: colour masks are not luminance.
        { { { 0xFF, 0xFF00, 0xFF0000, 0 } },             true,  GR_FORMATS },
        { { { 0, 0, 0xFF, 0 } },                         false, GR_FORMATS },
        { { { 0xF, 0xF0, 0xF00, 0 } },                   false, GR_FORMATS },
        { { { 0, 0, 0, 0 } },                            false, GR_FORMATS },
    };
    for (const Case & c : cases)
        EXPECT_EQ(ImgFmtFindByMasks(c.masks, c.luminance), c.expected) << "expected " << c.expected;
}

// Every packed format is found by its own masks, except the later twin RGB 888.
TEST(ImgFmt, EveryPackedFormatIsFoundByItsMasks) {
    for (int format = 0; format < GR_FORMATS; ++format) {
        unsigned flags = ImgFmtClassify(format);
        if (!(flags & (IMG_FMT_PACKED_COLOR | IMG_FMT_PACKED_LUMINANCE)))
            continue;
        ImgChannelMasks masks;
        ImgFmtGetMasks(&masks, format);
        int expected = format == GR_FORMAT_RGB_888 ? GR_FORMAT_XRGB_8888 : format;
        EXPECT_EQ(ImgFmtFindByMasks(masks, (flags & IMG_FMT_PACKED_LUMINANCE) != 0), expected);
    }
}

TEST(ImgFmt, MasksOfSpecialFormats) {
    ImgChannelMasks masks;
    ImgFmtGetMasks(&masks, GR_FORMAT_VU_88);
    EXPECT_THAT(masks.mask, ::testing::ElementsAre(0u, 0xFF00u, 0xFFu, 0u));
    ImgFmtGetMasks(&masks, GR_FORMAT_R_32F);
    EXPECT_THAT(masks.mask, ::testing::ElementsAre(0u, 0u, 0xFFFFFFFFu, 0u));
    ImgFmtGetMasks(&masks, GR_FORMAT_P_8);
    EXPECT_THAT(masks.mask, ::testing::ElementsAre(0u, 0u, 0u, 0u));
    ImgFmtGetMasks(&masks, GR_FORMAT_DXT5);
    EXPECT_THAT(masks.mask, ::testing::ElementsAre(0u, 0u, 0u, 0u));
    ImgFmtGetMasks(&masks, GR_FORMAT_ARGB_4444);
    EXPECT_THAT(masks.mask, ::testing::ElementsAre(0xFu, 0xF0u, 0xF00u, 0xF000u));
}

TEST(ImgFmt, ClassifyNamesBitsAndBlocks) {
    EXPECT_EQ(ImgFmtClassify(GR_FORMAT_ARGB_8888), 0xB2u);
    EXPECT_EQ(ImgFmtClassify(GR_FORMAT_AL_8), 0x1A4u);
    EXPECT_EQ(ImgFmtClassify(GR_FORMAT_P_8), 0x78u);
    EXPECT_EQ(ImgFmtClassify(GR_FORMAT_DXT1), 0x71u);
    EXPECT_EQ(ImgFmtClassify(GR_FORMAT_DXTN), 0x201u);
    EXPECT_EQ(ImgFmtClassify(GR_FORMAT_VU_88), 0x400u);
    EXPECT_EQ(ImgFmtGetBitCount(GR_FORMAT_RGB_888), 24u);
    EXPECT_EQ(ImgFmtGetBitCount(GR_FORMAT_DXT1), 4u);
    EXPECT_EQ(ImgFmtGetAlphaBits(GR_FORMAT_XRGB_8888), 8u);
    EXPECT_EQ(ImgFmtGetAlphaBits(GR_FORMAT_P_8), 1u);
    EXPECT_EQ(std::wstring(ImgFmtGetName(GR_FORMAT_ARGB_1555)), L"ARGB 1555");
    EXPECT_EQ(std::wstring(ImgFmtGetName(GR_FORMAT_DXTN)), L"DXTN");

    Coord2u dims;
    const Coord2u & result = ImgFmtGetBlockDims(&dims, GR_FORMAT_DXT1);
    EXPECT_EQ(&result, &dims);
    EXPECT_EQ(dims.x, 4u);
    EXPECT_EQ(dims.y, 4u);
    ImgFmtGetBlockDims(&dims, GR_FORMAT_P_8);
    EXPECT_EQ(dims.x, 1u);
    EXPECT_EQ(dims.y, 1u);
    for (int format = 0; format < GR_FORMATS; ++format) {
        ImgFmtGetBlockDims(&dims, format);
        EXPECT_EQ(dims.x == 4, (ImgFmtClassify(format) & IMG_FMT_COMPRESSED) != 0) << format;
    }
}

TEST(ImgFmt, BadFormatsAssert) {
    // A negative number must not pass as below GR_FORMATS.
    EXPECT_ASSERT(ImgFmtGetName(-1), "format < GR_FORMATS");
    EXPECT_ASSERT(ImgFmtConvertValue(GR_FORMAT_ARGB_8888, GR_FORMAT_R_32F, 0),
                  "s_flags[sourceFormat] & (IMG_FMT_PACKED_COLOR | IMG_FMT_PACKED_LUMINANCE)");
}
