#include "engine/gr/img/tests/imgblttest.h"

namespace {

// A 2x2 level of one format shrunk to 1x1.
uint32_t Shrink2x2 (int format, const std::vector<uint32_t> & pixels) {
    CTestImage image(format, { 2, 2 }, 2);
    unsigned bytes = ImgFmtGetBitCount(format) / 8;
    for (unsigned i = 0; i < 4; ++i)
        std::memcpy(image.Level(0) + i * bytes, &pixels[i], bytes);
    ImgMipGenerate(image.Bits(), format, { 2, 2 }, nullptr, 1, 2);
    uint32_t result = 0;
    std::memcpy(&result, image.Level(1), bytes);
    return result;
}

std::vector<CSpyShrink::Op> ShrinkOrder (Coord2u dims, unsigned levels) {
    CSpyShrink spy(GR_FORMAT_DXTN);
    CTestImage image(GR_FORMAT_DXTN, dims, levels);
    ImgMipGenerate(image.Bits(), GR_FORMAT_DXTN, dims, nullptr, 1, levels);
    std::vector<CSpyShrink::Op> ops;
    for (const CSpyShrink::Call & call : spy.m_calls)
        ops.push_back(call.op);
    return ops;
}

} // namespace

TEST(ImgMip, TwoByTwoAveragesWithAlpha) {
    struct Case {
        const char *          what;
        int                   format;
        std::vector<uint32_t> pixels;
        uint32_t              expected;
    };
    const Case cases[] = {
        { "transparent blue does not bleed", GR_FORMAT_ARGB_8888,
          { 0xFFFF0000, 0xFFFF0000, 0x000000FF, 0x000000FF }, 0x7FFF0000 },
        { "equal alphas round the mean", GR_FORMAT_ARGB_8888,
          { 0x80010000, 0x80020000, 0x80020000, 0x80020000 }, 0x80020000 },
        { "XRGB top byte as alpha", GR_FORMAT_XRGB_8888,
          { 0xFF0000FF, 0x00FF0000, 0x00FF0000, 0x00FF0000 }, 0x3F0000FF },
        { "4444 weighted", GR_FORMAT_ARGB_4444, { 0xFF00, 0xF000, 0x000F, 0x000F }, 0x7700 },
        { "1555 one opaque pixel", GR_FORMAT_ARGB_1555, { 0x801F, 0x7C00, 0x7C00, 0x7C00 }, 0x001F },
        { "1555 two opaque pixels", GR_FORMAT_ARGB_1555, { 0x801F, 0x8000, 0x7C00, 0x7C00 }, 0x800F },
        { "1555 three opaque pixels", GR_FORMAT_ARGB_1555, { 0x801F, 0x8000, 0x8000, 0x7C00 }, 0x800A },
        { "1555 all equal", GR_FORMAT_ARGB_1555, { 0x0001, 0x0002, 0x0002, 0x0002 }, 0x0002 },
        { "565 per field", GR_FORMAT_RGB_565, { 0xF800, 0x0000, 0x07E0, 0x001F }, 0x4208 },
        { "555 top bit written 0", GR_FORMAT_RGB_555, { 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF }, 0x7FFF },
        { "888 per byte", GR_FORMAT_RGB_888, { 0x010203, 0x010203, 0x020304, 0x020304 }, 0x020304 },
        { "AL 88 weighted", GR_FORMAT_AL_88, { 0xFF10, 0x0090, 0xFF10, 0x0090 }, 0x7F10 },
        { "AL 44 weighted", GR_FORMAT_AL_44, { 0xF1, 0x09, 0xF1, 0x09 }, 0x71 },
        { "L 8 rounded", GR_FORMAT_L_8, { 1, 2, 2, 2 }, 2 },
    };
    for (const Case & c : cases)
        EXPECT_EQ(Shrink2x2(c.format, c.pixels), c.expected) << c.what;
}

TEST(ImgMip, ShrinkOrderFollowsTheSidesThatHalve) {
    using Op = CSpyShrink::Op;
    EXPECT_EQ(ShrinkOrder({ 8, 1 }, 4), (std::vector<Op>{ CSpyShrink::X, CSpyShrink::X, CSpyShrink::X }));
    EXPECT_EQ(ShrinkOrder({ 1, 8 }, 4), (std::vector<Op>{ CSpyShrink::Y, CSpyShrink::Y, CSpyShrink::Y }));
    EXPECT_EQ(ShrinkOrder({ 4, 2 }, 3), (std::vector<Op>{ CSpyShrink::BOTH, CSpyShrink::X }));
    EXPECT_EQ(ShrinkOrder({ 4, 32 }, 6), (std::vector<Op>{ CSpyShrink::BOTH, CSpyShrink::BOTH, CSpyShrink::Y,
                                                           CSpyShrink::Y, CSpyShrink::Y }));
}

TEST(ImgMip, ProvidedLevelsAreKept) {
    CSpyShrink spy(GR_FORMAT_DXTN);
    CTestImage image(GR_FORMAT_DXTN, { 16, 16 }, 5);
    ImgMipGenerate(image.Bits(), GR_FORMAT_DXTN, { 16, 16 }, nullptr, 3, 5);
    ASSERT_EQ(spy.m_calls.size(), 2u);
    EXPECT_EQ(spy.m_calls[0].source, image.Level(2));
    EXPECT_EQ(spy.m_calls[0].dest, image.Level(3));
    EXPECT_EQ(spy.m_calls[1].nextDims.x, 1u);
    ImgMipGenerate(image.Bits(), GR_FORMAT_DXTN, { 16, 16 }, nullptr, 5, 5);
    EXPECT_EQ(spy.m_calls.size(), 2u);
}

TEST(ImgMip, LevelBeyondOneByOneAsserts) {
    CTestImage image(GR_FORMAT_ARGB_8888, { 2, 2 }, 2);
    uint8_t * const levels[3] = { image.Level(0), image.Level(1), image.Level(1) };
    EXPECT_ASSERT(ImgMipGenerate(levels, GR_FORMAT_ARGB_8888, { 2, 2 }, nullptr, 1, 3), "prevDims.y > nextDims.y");
}

TEST(ImgMip, Dxt1GroupsKeepOneBitAlpha) {
    // Each 2x2 group of the block: one, two, three and four opaque texels.
    std::vector<uint32_t> pixels(16, 0x00000000);
    const unsigned opaque[] = { 0, 2, 3, 8, 9, 12, 10, 11, 14, 15 };
    for (unsigned i : opaque)
        pixels[i] = 0xFFFF0000;
    CTestImage image(GR_FORMAT_DXT1, { 4, 4 }, 2);
    TestEncodeLevel(image.Level(0), GR_FORMAT_DXT1, { 4, 4 }, pixels);
    ImgMipGenerate(image.Bits(), GR_FORMAT_DXT1, { 4, 4 }, nullptr, 1, 2);
    auto shrunk = TestDecodeLevel(image.Level(1), GR_FORMAT_DXT1, { 2, 2 });
    EXPECT_EQ(shrunk[0] >> 24, 0u);     // one opaque texel: transparent
    EXPECT_EQ(shrunk[1], 0xFFFF0000);   // two
    EXPECT_EQ(shrunk[2], 0xFFFF0000);   // three
    EXPECT_EQ(shrunk[3], 0xFFFF0000);   // four
}

TEST(ImgMip, Dxt5ChainOfA4x32Image) {
    // One exact colour; the alpha of each pair of block rows tells where a
    // row of a smaller level came from. Every level holds few enough alphas
    // for its blocks to keep them exactly.
    const unsigned alphas[8] = { 255, 255, 128, 128, 64, 64, 0, 0 };
    std::vector<uint32_t> pixels(4 * 32);
    for (unsigned y = 0; y < 32; ++y) {
        for (unsigned x = 0; x < 4; ++x)
            pixels[4 * y + x] = alphas[y / 4] << 24 | 0xFF0000;
    }
    CTestImage image(GR_FORMAT_DXT5, { 4, 32 }, 6);
    ASSERT_EQ(image.Levels(), 6u);
    TestEncodeLevel(image.Level(0), GR_FORMAT_DXT5, { 4, 32 }, pixels);
    ImgMipGenerate(image.Bits(), GR_FORMAT_DXT5, { 4, 32 }, nullptr, 1, 6);

    // Level 1 row r comes from source block row r / 2, level 2 row r from
    // level 1 rows 2r and 2r + 1, and so on down the single column.
    const std::vector<unsigned> expected[6] = {
        {},
        { 255, 255, 255, 255, 128, 128, 128, 128, 64, 64, 64, 64, 0, 0, 0, 0 },
        { 255, 255, 128, 128, 64, 64, 0, 0 },
        { 255, 128, 64, 0 },
        { 191, 32 },  // alpha-weighted: (255 + 128) / 2 and (64 + 0) / 2
        { 111 },
    };
    for (unsigned level = 1; level < 6; ++level) {
        Coord2u dims  = image.Dims(level);
        auto    decoded = TestDecodeLevel(image.Level(level), GR_FORMAT_DXT5, dims);
        for (unsigned y = 0; y < dims.y; ++y) {
            for (unsigned x = 0; x < dims.x; ++x)
                EXPECT_EQ(decoded[dims.x * y + x], expected[level][y] << 24 | 0xFF0000) << "level " << level << " row " << y;
        }
    }
}

TEST(ImgMip, PremultipliedAndScaledBlocksAverageTheirStoredMeaning) {
    // DXT4 texels of one straight colour at two alphas stay that colour.
    std::vector<uint32_t> pixels(64);
    for (unsigned i = 0; i < 64; ++i)
        pixels[i] = (i % 2 ? 0x40000000u : 0xFF000000u) | 0xFF8000;
    CTestImage dxt4(GR_FORMAT_DXT4, { 8, 8 }, 2);
    TestEncodeLevel(dxt4.Level(0), GR_FORMAT_DXT4, { 8, 8 }, pixels);
    ImgMipGenerate(dxt4.Bits(), GR_FORMAT_DXT4, { 8, 8 }, nullptr, 1, 2);
    for (uint32_t p : TestDecodeLevel(dxt4.Level(1), GR_FORMAT_DXT4, { 4, 4 })) {
        EXPECT_NEAR(double(p >> 24), (255 + 64) / 2.0, 2.0);
        // Colour stored multiplied by a low alpha comes back coarse.
        EXPECT_NEAR(double((p >> 16) & 0xFF), 255.0, 16.0);
        EXPECT_NEAR(double((p >> 8) & 0xFF), 128.0, 16.0);
    }
    // DXTA averages alpha alone.
    CTestImage dxta(GR_FORMAT_DXTA, { 8, 8 }, 2);
    TestEncodeLevel(dxta.Level(0), GR_FORMAT_DXTA, { 8, 8 }, pixels);
    ImgMipGenerate(dxta.Bits(), GR_FORMAT_DXTA, { 8, 8 }, nullptr, 1, 2);
    for (uint32_t p : TestDecodeLevel(dxta.Level(1), GR_FORMAT_DXTA, { 4, 4 }))
        EXPECT_NEAR(double(p >> 24), (255 + 64) / 2.0, 2.0);
    // DXTL averages its scale and scaled colour as stored.
    std::vector<uint32_t> brown(64, 0xFF804020);
    CTestImage dxtl(GR_FORMAT_DXTL, { 8, 8 }, 2);
    TestEncodeLevel(dxtl.Level(0), GR_FORMAT_DXTL, { 8, 8 }, brown);
    auto before = TestDecodeLevel(dxtl.Level(0), GR_FORMAT_DXTL, { 8, 8 });
    ImgMipGenerate(dxtl.Bits(), GR_FORMAT_DXTL, { 8, 8 }, nullptr, 1, 2);
    for (uint32_t p : TestDecodeLevel(dxtl.Level(1), GR_FORMAT_DXTL, { 4, 4 }))
        EXPECT_EQ(p, before[0]);
}

TEST(ImgMip, UnshrinkableFormatAsserts) {
    CTestImage image(GR_FORMAT_VU_88, { 2, 2 }, 2);
    EXPECT_ASSERT(ImgMipGenerate(image.Bits(), GR_FORMAT_VU_88, { 2, 2 }, nullptr, 1, 2), "shrink");
}
