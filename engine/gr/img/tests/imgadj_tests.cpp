#include "engine/gr/img/tests/imgblttest.h"
#include "engine/gr/img/imgadj.h"

#include <cstring>
#include <random>

namespace {

ImgColorMatrix Identity () {
    ImgColorMatrix m;
    ImgColorMatrixIdentity(&m);
    return m;
}

uint32_t Le32 (const uint8_t * p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void Store (uint8_t * p, std::initializer_list<uint32_t> words) { std::memcpy(p, words.begin(), words.size() * 4); }

// One RGB 888 pixel (blue, green, red bytes) after the matrix.
uint32_t AdjustRgb (uint32_t rgb, const ImgColorMatrix & m) {
    CTestImage image(GR_FORMAT_RGB_888, { 1, 1 });
    std::memcpy(image.Level(0), &rgb, 3);
    ImgAdjust(image.Bits(), GR_FORMAT_RGB_888, { 1, 1 }, 1, &m);
    uint32_t out = 0;
    std::memcpy(&out, image.Level(0), 3);
    return out;
}

const int s_adjustable[] = {
    GR_FORMAT_ARGB_8888, GR_FORMAT_XRGB_8888, GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_1555, GR_FORMAT_RGB_888,
    GR_FORMAT_RGB_565,   GR_FORMAT_RGB_555,   GR_FORMAT_AL_88,     GR_FORMAT_AL_44,     GR_FORMAT_AL_8,
    GR_FORMAT_L_8,       GR_FORMAT_DXT1,      GR_FORMAT_DXT2,      GR_FORMAT_DXT3,      GR_FORMAT_DXT4,
    GR_FORMAT_DXT5,      GR_FORMAT_DXTL,
};

} // namespace

TEST(ImgAdjust, IdentityLeavesEveryFormatUnchanged) {
    std::mt19937 random(1);
    for (int format : s_adjustable) {
        CTestImage image(format, { 16, 8 }, ImgCalcLevelCount(Coord2u{ 16, 8 }));
        for (unsigned level = 0; level < image.Levels(); ++level) {
            if (format != GR_FORMAT_DXT1 && (ImgFmtClassify(format) & IMG_FMT_COMPRESSED)) {
                // Blocks as the encoder writes them, endpoint 0 above endpoint 1: decoders
                // disagree on the other order of these formats.
                std::vector<uint32_t> pixels(image.Dims(level).x * image.Dims(level).y);
                for (uint32_t & p : pixels)
                    p = random() | 0xFF000000;
                TestEncodeLevel(image.Level(level), format, image.Dims(level), pixels);
            }
            else
                image.Fill(level, random);
        }
        if (format == GR_FORMAT_RGB_555) {
            for (unsigned level = 0; level < image.Levels(); ++level)
                for (unsigned i = 1; i < image.Bytes(level); i += 2)
                    image.Level(level)[i] &= 0x7F;
        }
        std::vector<std::vector<uint8_t>> before;
        for (unsigned level = 0; level < image.Levels(); ++level)
            before.push_back(image.Copy(level));
        ImgColorMatrix m = Identity();
        ImgAdjust(image.Bits(), format, { 16, 8 }, image.Levels(), &m);
        for (unsigned level = 0; level < image.Levels(); ++level) {
            if (format == GR_FORMAT_DXTL)
                continue;  // encoded again, which is lossy: below
            if (ImgFmtClassify(format) & IMG_FMT_COMPRESSED) {
                // Endpoints may trade places; the texels stay.
                EXPECT_EQ(TestDecodeLevel(image.Level(level), format, image.Dims(level)),
                          TestDecodeLevel(before[level].data(), format, image.Dims(level)))
                    << ImgFmtGetName(format) << " level " << level;
            }
            else
                EXPECT_EQ(image.Copy(level), before[level]) << ImgFmtGetName(format) << " level " << level;
        }
    }
}

TEST(ImgAdjust, BrightnessAndContrast) {
    struct Case {
        float    brightness;
        float    contrast;
        unsigned in;
        unsigned out;
    };
    const Case cases[] = {
        { 0.5f, 1, 0, 128 }, { 0.5f, 1, 100, 228 }, { 0.5f, 1, 255, 255 },
        { 0, 0, 0, 128 },    { 0, 0, 255, 128 },
        { -1, 1, 200, 0 },   // negative sums give 0
        { 0, 2, 64, 0 },     { 0, 2, 192, 255 }, { 0, 2, 130, 132 },
    };
    for (const Case & c : cases) {
        ImgColorMatrix m = Identity();
        ImgColorMatrixBrightnessContrast(c.brightness, c.contrast, &m);
        EXPECT_EQ(AdjustRgb(c.in * 0x010101u, m), c.out * 0x010101u) << c.brightness << " " << c.contrast << " " << c.in;
    }
    // One brightness per channel: blue, green, red.
    ImgColorMatrix m = Identity();
    ImgColorMatrixBrightnessContrastRgb(0.25f, 0, -0.25f, 1, &m);
    EXPECT_EQ(AdjustRgb(0x646464, m), 0x2464A4u);
}

TEST(ImgAdjust, BuildersComposeInOrder) {
    // Scale first, then brightness: red 80 * 2 + 32, green 96 + 32, blue 128 / 2 + 32
    // (the other order would give 224, 128, 80).
    ImgColorMatrix m = Identity();
    ImgColorMatrixScale(0.5f, 1, 2, &m);
    ImgColorMatrixBrightnessContrast(0.125f, 1, &m);
    EXPECT_EQ(AdjustRgb(0x506080, m), 0xC08060u);
    // A hue turn of a third makes red green; value scales the grey axis.
    ImgColorMatrix hue = Identity();
    ImgColorMatrixHue(2.0943951f, 1, 1, &hue);
    uint32_t turned = AdjustRgb(0xFF0000, hue);
    EXPECT_GE((turned >> 8) & 0xFF, 253u);
    EXPECT_LE(turned >> 16, 1u);
    EXPECT_LE(turned & 0xFF, 1u);
    ImgColorMatrix dark = Identity();
    ImgColorMatrixHue(0, 1, 0.5f, &dark);
    uint32_t grey = AdjustRgb(0x808080, dark);
    EXPECT_NEAR(double(grey & 0xFF), 64.0, 1.0);
}

TEST(ImgAdjust, DxtlBlocksAreEncodedAgain) {
    CTestImage image(GR_FORMAT_DXTL, { 16, 16 });
    std::vector<uint32_t> pixels(256);
    for (unsigned i = 0; i < 256; ++i)
        pixels[i] = 0xFF000000 | (40 + i % 50) << 16 | (60 + i / 16) << 8 | 30;
    TestEncodeLevel(image.Level(0), GR_FORMAT_DXTL, { 16, 16 }, pixels);
    auto means = [](const std::vector<uint32_t> & texels) {
        double sum[3] = {};
        for (uint32_t t : texels)
            for (unsigned c = 0; c < 3; ++c)
                sum[c] += (t >> (8 * c)) & 255;
        return std::vector<double>{ sum[0] / texels.size(), sum[1] / texels.size(), sum[2] / texels.size() };
    };
    std::vector<double> before = means(TestDecodeLevel(image.Level(0), GR_FORMAT_DXTL, { 16, 16 }));
    ImgColorMatrix m = Identity();
    ImgColorMatrixBrightnessContrast(0.25f, 1, &m);
    ImgAdjust(image.Bits(), GR_FORMAT_DXTL, { 16, 16 }, 1, &m);
    std::vector<double> after = means(TestDecodeLevel(image.Level(0), GR_FORMAT_DXTL, { 16, 16 }));
    for (unsigned c = 0; c < 3; ++c)
        EXPECT_NEAR(after[c] - before[c], 64.0, 4.0) << c;
}

TEST(ImgAdjust, Dxt1BlocksKeepTheirMode) {
    // Swapping red and blue turns a four-colour block's endpoints around.
    ImgColorMatrix swap = { { { 0, 0, 1, 0 }, { 0, 1, 0, 0 }, { 1, 0, 0, 0 } } };
    CTestImage four(GR_FORMAT_DXT1, { 4, 4 });
    Store(four.Level(0), { 0xF800 | 0x001Fu << 16, 0xE4E4E4E4 });
    std::vector<uint32_t> before = TestDecodeLevel(four.Level(0), GR_FORMAT_DXT1, { 4, 4 });
    ImgAdjust(four.Bits(), GR_FORMAT_DXT1, { 4, 4 }, 1, &swap);
    EXPECT_EQ(Le32(four.Level(0)), 0xF800 | 0x001Fu << 16);
    EXPECT_EQ(Le32(four.Level(0) + 4), 0xE4E4E4E4 ^ 0x55555555);
    std::vector<uint32_t> after = TestDecodeLevel(four.Level(0), GR_FORMAT_DXT1, { 4, 4 });
    for (unsigned i = 0; i < 16; ++i) {
        uint32_t p = before[i];
        EXPECT_EQ(after[i], (p & 0xFF00FF00) | (p & 0xFF) << 16 | ((p >> 16) & 0xFF)) << i;
    }

    // Endpoints that become equal in a four-colour block: every index 0.
    ImgColorMatrix black = { { { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } } };
    Store(four.Level(0), { 0xF800 | 0x001Fu << 16, 0xE4E4E4E4 });
    ImgAdjust(four.Bits(), GR_FORMAT_DXT1, { 4, 4 }, 1, &black);
    EXPECT_EQ(Le32(four.Level(0)), 0u);
    EXPECT_EQ(Le32(four.Level(0) + 4), 0u);

    // A three-colour block keeps its transparent texels through any change.
    CTestImage three(GR_FORMAT_DXT1, { 4, 4 });
    Store(three.Level(0), { 0x001F | 0xF800u << 16, 0xFF1B00E4 });
    for (const ImgColorMatrix & m : { swap, black }) {
        Store(three.Level(0), { 0x001F | 0xF800u << 16, 0xFF1B00E4 });
        std::vector<uint32_t> was = TestDecodeLevel(three.Level(0), GR_FORMAT_DXT1, { 4, 4 });
        ImgAdjust(three.Bits(), GR_FORMAT_DXT1, { 4, 4 }, 1, &m);
        std::vector<uint32_t> now = TestDecodeLevel(three.Level(0), GR_FORMAT_DXT1, { 4, 4 });
        for (unsigned i = 0; i < 16; ++i)
            EXPECT_EQ(now[i] >> 24, was[i] >> 24) << i;
    }
}

TEST(ImgAdjust, Dxt5EndpointsSwapAndAlphaStays) {
    ImgColorMatrix swap = { { { 0, 0, 1, 0 }, { 0, 1, 0, 0 }, { 1, 0, 0, 0 } } };
    CTestImage image(GR_FORMAT_DXT5, { 4, 4 });
    Store(image.Level(0), { 0x1234C864, 0x89ABCDEF, 0xF800 | 0x001Fu << 16, 0x1B1B4E4E });
    ImgAdjust(image.Bits(), GR_FORMAT_DXT5, { 4, 4 }, 1, &swap);
    EXPECT_EQ(Le32(image.Level(0)), 0x1234C864u);
    EXPECT_EQ(Le32(image.Level(0) + 4), 0x89ABCDEFu);
    EXPECT_EQ(Le32(image.Level(0) + 8), 0xF800 | 0x001Fu << 16);
    EXPECT_EQ(Le32(image.Level(0) + 12), 0x1B1B4E4Eu ^ 0x55555555);
}

TEST(ImgAdjust, DimsStopAtOne) {
    // A 4x1 chain: levels 2x1 and 1x1; every texel of each level changes.
    CTestImage image(GR_FORMAT_L_8, { 4, 1 }, ImgCalcLevelCount(Coord2u{ 4, 1 }));
    ASSERT_EQ(image.Levels(), 3u);
    for (unsigned level = 0; level < 3; ++level)
        std::memset(image.Level(level), 10, image.Bytes(level));
    ImgColorMatrix m = Identity();
    ImgColorMatrixBrightnessContrast(0.25f, 1, &m);
    ImgAdjust(image.Bits(), GR_FORMAT_L_8, { 4, 1 }, 3, &m);
    for (unsigned level = 0; level < 3; ++level)
        EXPECT_EQ(image.Copy(level), std::vector<uint8_t>(image.Bytes(level), 74)) << level;
}

TEST(ImgAdjust, FormatsWithoutAdjusterAssert) {
    ImgColorMatrix m = Identity();
    CTestImage image(GR_FORMAT_R_32F, { 4, 4 });
    EXPECT_ASSERT(ImgAdjust(image.Bits(), GR_FORMAT_R_32F, { 4, 4 }, 1, &m), "adj");
    EXPECT_ASSERT(ImgAdjust(image.Bits(), GR_FORMAT_P_8, { 4, 4 }, 1, &m),
                  "!(ImgFmtClassify(format) & IMG_FMT_PALETTED)");
}

// ---------------------------------------------------------------------------
// Alpha sampling and unpacking
// ---------------------------------------------------------------------------

namespace {

// A DXT5 level whose block b has alpha0 = b, alpha1 = 255 - b and texel t
// code t % 8.
std::vector<uint8_t> SampleLevel (unsigned blocks) {
    std::vector<uint8_t> level(16 * blocks, 0);
    uint64_t codes = 0;
    for (unsigned t = 0; t < 16; ++t)
        codes |= uint64_t(t % 8) << (3 * t);
    for (unsigned b = 0; b < blocks; ++b) {
        level[16 * b] = uint8_t(b);
        level[16 * b + 1] = uint8_t(255 - b);
        for (unsigned i = 0; i < 6; ++i)
            level[16 * b + 2 + i] = uint8_t(codes >> (8 * i));
    }
    return level;
}

} // namespace

TEST(ImgSample, TexelAndBlockOfACoordinate) {
    struct Case {
        Coord2u  dims;
        ImgUv    uv;
        unsigned block;
        unsigned texel;
    };
    const Case cases[] = {
        { { 64, 64 }, { 0, 0 }, 0, 0 },
        { { 64, 64 }, { 1, 1 }, 255, 15 },
        { { 6, 8 }, { 1, 1 }, 3, 13 },
        { { 1, 1 }, { 1, 1 }, 0, 0 },
        { { 2, 2 }, { 1, 1 }, 0, 5 },
        { { 64, 64 }, { 0.5f, 0.25f }, 3 * 16 + 7, 15 },
    };
    for (const Case & c : cases) {
        std::vector<uint8_t> level = SampleLevel(((c.dims.x + 3) / 4) * ((c.dims.y + 3) / 4));
        // Codes 0 and 1 give the endpoints, so the block and texel show in the result.
        unsigned code = c.texel % 8;
        unsigned a0 = c.block & 255, a1 = 255 - a0;
        unsigned alpha = ImgSampleUv(level.data(), GR_FORMAT_DXT5, c.dims, c.uv);
        if (code == 0)
            EXPECT_EQ(alpha, a0) << c.dims.x << "x" << c.dims.y;
        else if (code == 1)
            EXPECT_EQ(alpha, a1) << c.dims.x << "x" << c.dims.y;
        else
            EXPECT_EQ(alpha, a0 > a1 ? ((8 - code) * a0 + (code - 1) * a1 + 3) / 7
                             : code == 6 ? 0u : code == 7 ? 255u : ((6 - code) * a0 + (code - 1) * a1 + 2) / 5)
                << c.dims.x << "x" << c.dims.y;
    }
}

TEST(ImgSample, InterpolatedAlphaValues) {
    struct Case {
        unsigned a0, a1, code, alpha;
    };
    const Case cases[] = {
        { 200, 100, 2, 186 }, { 100, 200, 2, 120 }, { 100, 200, 6, 0 }, { 100, 200, 7, 255 },
        { 200, 100, 0, 200 }, { 200, 100, 1, 100 }, { 200, 100, 7, 114 },
    };
    for (const Case & c : cases) {
        uint8_t block[16] = { uint8_t(c.a0), uint8_t(c.a1), uint8_t(c.code) };
        EXPECT_EQ(ImgSampleUv(block, GR_FORMAT_DXT5, { 4, 4 }, { 0, 0 }), c.alpha) << c.a0 << " " << c.code;
    }
}

TEST(ImgUnpack, ArgbAlphaHalves) {
    struct Case {
        uint8_t alpha, lower, upper;
    };
    const Case cases[] = { { 0x40, 0x80, 0 }, { 0xC0, 0xFF, 0x80 }, { 0x80, 0xFF, 0 }, { 0, 0, 0 }, { 0xFF, 0xFF, 0xFE } };
    for (const Case & c : cases) {
        for (unsigned mode : { IMG_UNPACK_LOWER, IMG_UNPACK_UPPER }) {
            CTestImage image(GR_FORMAT_ARGB_8888, { 1, 1 });
            uint32_t pixel = uint32_t(c.alpha) << 24 | 0x123456;
            std::memcpy(image.Level(0), &pixel, 4);
            ImgUnpack(image.Bits(), GR_FORMAT_ARGB_8888, { 1, 1 }, 1, mode);
            EXPECT_EQ(Le32(image.Level(0)), uint32_t(mode == IMG_UNPACK_LOWER ? c.lower : c.upper) << 24 | 0x123456)
                << int(c.alpha) << " mode " << mode;
        }
    }
}

TEST(ImgUnpack, Dxt5BlocksKeepTheirColourHalf) {
    CTestImage image(GR_FORMAT_DXT5, { 8, 4 }, ImgCalcLevelCount(Coord2u{ 8, 4 }));
    // Block 0: alpha0 0, left alone. Block 1: one alpha of 0x40.
    Store(image.Level(0), { 0x00FF0000, 0x12345678, 0xAAAA5555, 0x1B1B1B1B });
    uint32_t constant[2];
    DxtEncodeAlphaConstant(constant, 0x40);
    Store(image.Level(0) + 16, { constant[0], constant[1], 0xF0F00F0F, 0xE4E4E4E4 });
    std::vector<uint8_t> before = image.Copy(0);
    ImgUnpack(image.Bits(), GR_FORMAT_DXT5, { 8, 4 }, image.Levels(), IMG_UNPACK_LOWER);
    std::vector<uint8_t> after = image.Copy(0);
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + 16, before.begin()));
    EXPECT_TRUE(std::equal(after.begin() + 24, after.begin() + 32, before.begin() + 24));
    std::vector<uint32_t> pixels = TestDecodeLevel(image.Level(0), GR_FORMAT_DXT5, { 8, 4 });
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 4; x < 8; ++x)
            EXPECT_EQ(pixels[y * 8 + x] >> 24, 0x80u);
}

TEST(ImgUnpack, ModeWithoutUnpackerAsserts) {
    CTestImage image(GR_FORMAT_ARGB_8888, { 1, 1 });
    EXPECT_ASSERT(ImgUnpack(image.Bits(), GR_FORMAT_ARGB_8888, { 1, 1 }, 1, 2), "unpack");
}
