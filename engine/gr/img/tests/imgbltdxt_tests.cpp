#include "engine/gr/img/tests/imgblttest.h"

namespace {

// One block (or a row of blocks) through the routine under the keys.
void RunBlock (int destFormat, int sourceFormat, unsigned flags, void * dest, const void * source,
               Coord2u dims = { 4, 4 }, unsigned sourcePitch = 0, unsigned destPitch = 0) {
    const ImgBltConverter * blt = ImgBltConverterFind(destFormat, sourceFormat, flags);
    ASSERT_NE(blt, nullptr) << destFormat << " <- " << sourceFormat << ", " << flags;
    blt->Blt(static_cast<uint8_t *>(dest), nullptr, nullptr, destPitch, static_cast<const uint8_t *>(source), nullptr,
             sourcePitch, dims);
}

std::vector<uint32_t> DecodeBlock (int format, const void * block) {
    std::vector<uint32_t> pixels(16);
    RunBlock(ARGB, format, 0, pixels.data(), block, { 4, 4 }, 0, 16);
    return pixels;
}

// An interpolated alpha part of 16 alphas.
void AlphaPart (uint32_t out[2], const unsigned alphas[16]) {
    uint32_t pixels[16];
    for (unsigned i = 0; i < 16; ++i)
        pixels[i] = alphas[i] << 24;
    DxtEncodeInterpolatedAlpha(out, pixels);
}

std::vector<uint32_t> Encode1Bit (std::vector<uint32_t> pixels) {
    uint32_t words[4];
    unsigned count;
    DxtEncodeBlock(words, &count, pixels.data(), DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
    return { words[0], words[1] };
}

std::vector<uint32_t> Words (const void * p, unsigned count) {
    std::vector<uint32_t> words(count);
    std::memcpy(words.data(), p, 4 * count);
    return words;
}

} // namespace

TEST(ImgBltDxt, DecodersFixWhatBlockPixelsMean) {
    // DXT1 with equal endpoints: one colour, transparent at index 3.
    const uint32_t dxt1[2] = { 0xF800F800, 0x0000C0C0 };
    auto pixels = DecodeBlock(GR_FORMAT_DXT1, dxt1);
    EXPECT_EQ(pixels[0], 0xFFFF0000);
    EXPECT_EQ(pixels[3], 0x00FF0000);

    // DXT3 with ascending endpoints: index 3 is the midpoint with its own alpha.
    const uint32_t dxt3[4] = { 0x0000000F, 0, 0xF8000000, 0x000000C0 };
    pixels = DecodeBlock(GR_FORMAT_DXT3, dxt3);
    EXPECT_EQ(pixels[0], 0xFF000000);
    EXPECT_EQ(pixels[3], 0x00800000);

    // DXT2: a texel of alpha 0 keeps its stored colour. DXT4: alpha 1 and a
    // stored green of 2 (midpoint of 0 and 4) divide back to 255.
    const uint32_t dxt2[4] = { 0xFFFFFFF0, 0xFFFFFFFF, 0x0000F800, 0 };
    EXPECT_EQ(DecodeBlock(GR_FORMAT_DXT2, dxt2)[0], 0x00FF0000);
    const uint32_t dxt4[4] = { 0x0101, 0, 0x00200000, 0xAAAAAAAA };
    EXPECT_EQ(DecodeBlock(GR_FORMAT_DXT4, dxt4)[0], 0x0100FF00);

    // DXTA is white with its alpha; DXTL is the colour scaled, opaque.
    const unsigned alphas[16] = { 0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255 };
    uint32_t dxta[2];
    AlphaPart(dxta, alphas);
    pixels = DecodeBlock(GR_FORMAT_DXTA, dxta);
    uint32_t expectedAlpha[16] = {};
    DxtDecodeInterpolatedAlpha(expectedAlpha, dxta);
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(pixels[i], (expectedAlpha[i] & 0xFF000000) | 0xFFFFFF);
    const uint32_t dxtl[4] = { 0x8080, 0, 0x0000FFFF, 0 };
    EXPECT_EQ(DecodeBlock(GR_FORMAT_DXTL, dxtl)[0], 0xFF808080);
}

TEST(ImgBltDxt, DxtaIntoDxt5AndDxt3) {
    const unsigned alphas[16] = { 8, 136, 8, 136, 136, 8, 136, 8, 8, 8, 136, 136, 136, 136, 8, 8 };
    uint32_t dxta[2];
    AlphaPart(dxta, alphas);

    uint32_t dxt5[4];
    RunBlock(GR_FORMAT_DXT5, GR_FORMAT_DXTA, 0, dxt5, dxta);
    auto pixels = DecodeBlock(GR_FORMAT_DXT5, dxt5);
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(pixels[i], alphas[i] << 24 | 0xFFFFFF);

    // The nibble is (a * 15 + 128) / 255: 8 gives 0, 136 gives 8.
    uint32_t dxt3[4] = { 0x12345678, 0x12345678, 0xCAFEF00D, 0xDEADBEEF };
    RunBlock(GR_FORMAT_DXT3, GR_FORMAT_DXTA, GR_BLT_PRESERVE_DEST_RGB, dxt3, dxta);
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ((dxt3[i / 8] >> (4 * (i % 8))) & 15, alphas[i] == 8 ? 0u : 8u) << i;
    EXPECT_EQ(dxt3[2], 0xCAFEF00D);
    EXPECT_EQ(dxt3[3], 0xDEADBEEF);

    uint32_t keep[4] = { 0, 0, 0xCAFEF00D, 0xDEADBEEF };
    RunBlock(GR_FORMAT_DXT5, GR_FORMAT_DXTA, GR_BLT_PRESERVE_DEST_RGB, keep, dxta);
    EXPECT_EQ(Words(keep, 4), (std::vector<uint32_t>{ dxta[0], dxta[1], 0xCAFEF00D, 0xDEADBEEF }));
}

TEST(ImgBltDxt, EncodersRepeatTheLastTexelOutsideTheArea) {
    const uint32_t source[2] = { 0xFFFF0000, 0xFF0000FF };
    uint32_t       block[2];
    RunBlock(GR_FORMAT_DXT1, ARGB, 0, block, source, { 2, 1 }, 8);
    std::vector<uint32_t> gathered(16, source[1]);
    gathered[0] = source[0];
    EXPECT_EQ(Words(block, 2), Encode1Bit(gathered));

    // DXT5 from ARGB 4444: the same gathering, nibbles widened.
    const uint16_t argb4444[2] = { 0xF00F, 0x80F0 };
    uint32_t       dxt5[4], expected[4], pixels[16];
    RunBlock(GR_FORMAT_DXT5, GR_FORMAT_ARGB_4444, 0, dxt5, argb4444, { 2, 1 }, 4);
    for (unsigned i = 0; i < 16; ++i)
        pixels[i] = i ? 0x8800FF00 : 0xFF0000FF;
    unsigned count;
    DxtEncodeBlock(expected, &count, pixels, DXT_ALPHA_INTERPOLATED, DXT_COLOR_STRAIGHT);
    EXPECT_EQ(Words(dxt5, 4), Words(expected, 4));

    // Blended instead, the pixels outside the area keep the destination's.
    uint32_t blended[4] = { 0xFFFF, 0, 0x0000FFFF, 0 };  // opaque white
    RunBlock(GR_FORMAT_DXT5, GR_FORMAT_ARGB_4444, GR_BLT_BLEND, blended, argb4444, { 2, 1 }, 4);
    auto decoded = DecodeBlock(GR_FORMAT_DXT5, blended);
    EXPECT_EQ(decoded[2], 0xFFFFFFFF);
    EXPECT_EQ(decoded[15], 0xFFFFFFFF);
    EXPECT_EQ(decoded[0] >> 24, 0xFFu);
    EXPECT_GT(decoded[0] & 0xFF, 200u);  // blue, after a lossy encoding of the mixed block
}

TEST(ImgBltDxt, DxtnKeepsRedInTheAlphaPart) {
    std::vector<uint32_t> source(16, 0xFFC86432);  // red 200, green 100, blue 50
    uint32_t block[4];
    RunBlock(GR_FORMAT_DXTN, ARGB, 0, block, source.data(), { 4, 4 }, 16);
    auto pixels = DecodeBlock(GR_FORMAT_DXTN, block);
    EXPECT_EQ(pixels[0] >> 16, 0xFFC8u);
    EXPECT_NEAR(double((pixels[0] >> 8) & 0xFF), 100.0, 2.0);
    EXPECT_NEAR(double(pixels[0] & 0xFF), 50.0, 4.0);
}

TEST(ImgBltDxt, AlphaOnlyAndMergingEncodersKeepTheOtherHalf) {
    std::vector<uint32_t> source(16, 0x40FF0000);
    uint32_t dxt5[4] = { 0, 0, 0x1234ABCD, 0x55AA55AA };
    RunBlock(GR_FORMAT_DXT5, ARGB, GR_BLT_PRESERVE_DEST_RGB, dxt5, source.data(), { 4, 4 }, 16);
    EXPECT_EQ(dxt5[0] & 0xFFFF, 0x4140u);  // six-value mode around 64
    EXPECT_EQ(dxt5[2], 0x1234ABCDu);
    EXPECT_EQ(dxt5[3], 0x55AA55AAu);

    // Colour only into DXT3 and DXT5: the alpha half stays, the colour is the source's.
    for (int format : { GR_FORMAT_DXT3, GR_FORMAT_DXT5 }) {
        uint32_t block[4] = { 0x89ABCDEF, 0x01234567, 0, 0 };
        RunBlock(format, ARGB, GR_BLT_PRESERVE_DEST_ALPHA, block, source.data(), { 4, 4 }, 16);
        EXPECT_EQ(block[0], 0x89ABCDEFu) << format;
        EXPECT_EQ(block[1], 0x01234567u) << format;
        EXPECT_EQ(DecodeBlock(format, block)[3] & 0xFFFFFF, 0xFF0000u) << format;
    }

    // Merging into DXT1: the destination's colour with the source's alpha.
    uint32_t dxt1[2] = { 0x001FF800, 0 };  // red and blue endpoints, all red
    source.assign(16, 0xFF00FF00);
    source[5] = 0x0000FF00;
    RunBlock(GR_FORMAT_DXT1, ARGB, GR_BLT_PRESERVE_DEST_RGB, dxt1, source.data(), { 4, 4 }, 16);
    std::vector<uint32_t> expected(16, 0xFFFF0000);
    expected[5] = 0x00FF0000;
    EXPECT_EQ(Words(dxt1, 2), Encode1Bit(expected));
}

TEST(ImgBltDxt, Dxt1BlendReplacesOpaqueTexelsOnly) {
    const uint32_t original[2] = { 0x001FF800, 0x55555555 };  // four-colour, all blue
    const uint32_t fourColour[2] = { 0x07E0FFFF, 0x0 };
    uint32_t dest[2] = { original[0], original[1] };
    RunBlock(GR_FORMAT_DXT1, GR_FORMAT_DXT1, GR_BLT_BLEND, dest, fourColour);
    EXPECT_EQ(Words(dest, 2), Words(fourColour, 2));

    const uint32_t clear[2] = { 0xFFFF0000, 0xFFFFFFFF };
    std::memcpy(dest, original, 8);
    RunBlock(GR_FORMAT_DXT1, GR_FORMAT_DXT1, GR_BLT_BLEND, dest, clear);
    EXPECT_EQ(Words(dest, 2), Words(original, 2));

    // Mixed: holes at index 3 show the destination.
    const uint32_t holes[2] = { 0xF800F800, 0x000000FF };  // red, texels 0-3 transparent
    RunBlock(GR_FORMAT_DXT1, GR_FORMAT_DXT1, GR_BLT_BLEND, dest, holes);
    std::vector<uint32_t> expected(16, 0xFFFF0000);
    for (unsigned i = 0; i < 4; ++i)
        expected[i] = 0xFF0000FF;
    EXPECT_EQ(Words(dest, 2), Encode1Bit(expected));

    // Keeping the destination alpha: every texel of a four-colour source
    // takes its colour over the destination's alpha, index 3 included.
    const uint32_t threeColourDest[2] = { 0xF800001F, 0xFFFF0000 };  // blue, lower half transparent
    std::memcpy(dest, threeColourDest, 8);
    const uint32_t greenFour[2] = { 0x000007E0, 0xFFFFFFFF };        // index 3 opaque here
    RunBlock(GR_FORMAT_DXT1, GR_FORMAT_DXT1, GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA, dest, greenFour);
    auto sourcePixels = DecodeBlock(GR_FORMAT_DXT1, greenFour);
    for (unsigned i = 0; i < 16; ++i)
        expected[i] = (i < 8 ? 0xFF000000 : 0) | (sourcePixels[i] & 0xFFFFFF);
    EXPECT_EQ(Words(dest, 2), Encode1Bit(expected));
}

TEST(ImgBltDxt, OpaqueAndTransparentSourceBlocksAreCopiedOrSkipped) {
    const uint32_t opaque[4] = { 0xFFFFFFFF, 0xFFFFFFFF, 0x07E0F800, 0x12345678 };
    const uint32_t clear[4]  = { 0, 0, 0x07E0F800, 0x12345678 };
    const uint32_t dest0[4]  = { 0x11111111, 0x22222222, 0x001F07E0, 0x87654321 };
    uint32_t       dest[4];

    std::memcpy(dest, dest0, 16);
    RunBlock(GR_FORMAT_DXT3, GR_FORMAT_DXT3, GR_BLT_BLEND, dest, opaque);
    EXPECT_EQ(Words(dest, 4), Words(opaque, 4));
    std::memcpy(dest, dest0, 16);
    RunBlock(GR_FORMAT_DXT3, GR_FORMAT_DXT3, GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA, dest, opaque);
    EXPECT_EQ(Words(dest, 4), (std::vector<uint32_t>{ dest0[0], dest0[1], opaque[2], opaque[3] }));
    for (unsigned flags : std::initializer_list<unsigned>{ GR_BLT_BLEND, GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA }) {
        std::memcpy(dest, dest0, 16);
        RunBlock(GR_FORMAT_DXT3, GR_FORMAT_DXT3, flags, dest, clear);
        EXPECT_EQ(Words(dest, 4), Words(dest0, 4));
    }

    // DXT5, flags 5: only the alpha half of an opaque source.
    const uint32_t opaque5[4] = { 0x000000FF, 0, 0x07E0F800, 0x12345678 };
    std::memcpy(dest, dest0, 16);
    RunBlock(GR_FORMAT_DXT5, GR_FORMAT_DXT5, GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_RGB, dest, opaque5);
    EXPECT_EQ(Words(dest, 4), (std::vector<uint32_t>{ opaque5[0], opaque5[1], dest0[2], dest0[3] }));

    // An opaque source with ascending endpoints keeps them in DXT1, so its
    // index-3 texels become transparent there.
    const uint32_t ascending[4] = { 0xFFFFFFFF, 0xFFFFFFFF, 0xF800001F, 0xFFFFFFFF };
    uint32_t dxt1[2] = { 0x12345678, 0x9ABCDEF0 };
    RunBlock(GR_FORMAT_DXT1, GR_FORMAT_DXT3, GR_BLT_BLEND, dxt1, ascending);
    EXPECT_EQ(Words(dxt1, 2), Words(ascending + 2, 2));
    RunBlock(GR_FORMAT_DXT1, GR_FORMAT_DXT3, 0, dxt1, opaque);
    EXPECT_EQ(Words(dxt1, 2), Words(opaque + 2, 2));
}

TEST(ImgBltDxt, UnrecognisedTransparentAlphaTakesTheGeneralPath) {
    // a0 <= a1 with every code 6: alpha 0 everywhere, but not in a raw form
    // the fast path knows. Blending leaves the colours and re-encodes.
    const uint32_t src[4] = { 0x10 | 0x14 << 8 | 0x6DB6u << 16, 0xDB6DB6DB, 0x07E0F800, 0 };
    const uint32_t dest0[4] = { 0xFFFF, 0, 0x001F07E0, 0x55555555 };
    uint32_t       dest[4];
    std::memcpy(dest, dest0, 16);
    RunBlock(GR_FORMAT_DXT5, GR_FORMAT_DXT5, GR_BLT_BLEND, dest, src);
    EXPECT_NE(Words(dest, 4), Words(dest0, 4));
    EXPECT_EQ(DecodeBlock(GR_FORMAT_DXT5, dest), DecodeBlock(GR_FORMAT_DXT5, dest0));
}

TEST(ImgBltDxt, Dxt1FromDxt5KeepsTheTransparentTexelsOfThreeColourBlocks) {
    const uint32_t opaque5[4] = { 0x000000FF, 0, 0x07E0F800, 0x12345678 };
    uint32_t four[2] = { 0x001FF800, 0x0 };
    RunBlock(GR_FORMAT_DXT1, GR_FORMAT_DXT5, GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA, four, opaque5);
    EXPECT_EQ(Words(four, 2), Words(opaque5 + 2, 2));

    uint32_t three[2] = { 0xF800001F, 0xFFFF0000 };  // lower half transparent
    const uint32_t red5[4] = { 0x000000FF, 0, 0xF800F800, 0 };
    RunBlock(GR_FORMAT_DXT1, GR_FORMAT_DXT5, GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA, three, red5);
    auto pixels = DecodeBlock(GR_FORMAT_DXT1, three);
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(pixels[i] >> 24, i < 8 ? 255u : 0u) << i;
    EXPECT_EQ(pixels[0], 0xFFFF0000);
}

TEST(ImgBltDxt, ConversionsBetweenBlockFormats) {
    // DXT1 <- DXT3 of a transparent block: the source's c0 twice, all index 3.
    const uint32_t clear3[4] = { 0, 0, 0x1234ABCD, 0 };
    uint32_t dxt1[2];
    RunBlock(GR_FORMAT_DXT1, GR_FORMAT_DXT3, 0, dxt1, clear3);
    EXPECT_EQ(Words(dxt1, 2), (std::vector<uint32_t>{ 0xABCDABCD, 0xFFFFFFFF }));

    // DXT1 <- DXTL: scale 0 is opaque black, scale 255 the colour half.
    const uint32_t dark[4] = { 0x0000, 0, 0x1234ABCD, 0x5555 };
    RunBlock(GR_FORMAT_DXT1, GR_FORMAT_DXTL, 0, dxt1, dark);
    const uint8_t black[8] = { 1, 0, 0, 0, 0x55, 0x55, 0x55, 0x55 };
    EXPECT_EQ(std::memcmp(dxt1, black, 8), 0);
    const uint32_t bright[4] = { 0x00FF, 0, 0x1234ABCD, 0x5555 };
    RunBlock(GR_FORMAT_DXT1, GR_FORMAT_DXTL, 0, dxt1, bright);
    EXPECT_EQ(Words(dxt1, 2), Words(bright + 2, 2));
    // A scale in between is multiplied into an opaque colour.
    const uint32_t half[4] = { 0x8080, 0, 0x0000FFFF, 0 };
    RunBlock(GR_FORMAT_DXT1, GR_FORMAT_DXTL, 0, dxt1, half);
    auto pixels = DecodeBlock(GR_FORMAT_DXT1, dxt1);
    EXPECT_EQ(pixels[0] >> 24, 255u);
    EXPECT_NEAR(double((pixels[0] >> 8) & 0xFF), 128.0, 3.0);

    // DXT3 and DXT5 <- DXT1: alpha from the colour mode and index 3.
    const uint32_t holes[2] = { 0xF800F800, 0x000000C3 };  // texels 0 and 3 transparent
    uint32_t dxt3[4], dxt5[4];
    RunBlock(GR_FORMAT_DXT3, GR_FORMAT_DXT1, 0, dxt3, holes);
    EXPECT_EQ(Words(dxt3, 4), (std::vector<uint32_t>{ 0xFFFF0FF0, 0xFFFFFFFF, holes[0], holes[1] }));
    RunBlock(GR_FORMAT_DXT5, GR_FORMAT_DXT1, 0, dxt5, holes);
    pixels = DecodeBlock(GR_FORMAT_DXT5, dxt5);
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(pixels[i] >> 24, i == 0 || i == 3 ? 0u : 255u) << i;
    const uint32_t four[2] = { 0x0000F800, 0xFFFFFFFF };
    RunBlock(GR_FORMAT_DXT5, GR_FORMAT_DXT1, 0, dxt5, four);
    EXPECT_EQ(Words(dxt5, 4), (std::vector<uint32_t>{ 0xFFFFFFFF, 0xFFFFFFFF, four[0], four[1] }));

    // DXT3 <- DXT5: nibbles of the interpolated alphas, colour unchanged.
    const unsigned alphas[16] = { 0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255 };
    uint32_t src5[4] = { 0, 0, 0x1234ABCD, 0x0F0F0F0F };
    AlphaPart(src5, alphas);
    RunBlock(GR_FORMAT_DXT3, GR_FORMAT_DXT5, 0, dxt3, src5);
    uint32_t decodedAlpha[16] = {};
    DxtDecodeInterpolatedAlpha(decodedAlpha, src5);
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ((dxt3[i / 8] >> (4 * (i % 8))) & 15, ((decodedAlpha[i] >> 24) * 15 + 128) / 255) << i;
    EXPECT_EQ(dxt3[2], 0x1234ABCDu);
    EXPECT_EQ(dxt3[3], 0x0F0F0F0Fu);
}

TEST(ImgBltDxt, KeepingTheDestinationColour) {
    // DXT1: a four-colour source over a three-colour destination leaves the
    // smaller endpoint everywhere and holes where the source has index 3.
    const uint32_t source[2] = { 0x0000FFFF, 0xC000000F };  // texels 0, 1 and 15 index 3
    uint32_t dest[2] = { 0xF800001F, 0x12345678 };
    RunBlock(GR_FORMAT_DXT1, GR_FORMAT_DXT1, GR_BLT_PRESERVE_DEST_RGB, dest, source);
    EXPECT_EQ(Words(dest, 2), (std::vector<uint32_t>{ 0xF800001F, 0xC000000F }));
    // Both four-colour: unchanged.
    uint32_t four[2] = { 0x001FF800, 0x12345678 };
    RunBlock(GR_FORMAT_DXT1, GR_FORMAT_DXT1, GR_BLT_PRESERVE_DEST_RGB, four, source);
    EXPECT_EQ(Words(four, 2), (std::vector<uint32_t>{ 0x001FF800, 0x12345678 }));

    // DXT3 and DXT5: the source's alpha half over the destination's colour half.
    const uint32_t src[4] = { 1, 2, 3, 4 };
    uint32_t d3[4] = { 5, 6, 7, 8 };
    RunBlock(GR_FORMAT_DXT3, GR_FORMAT_DXT3, GR_BLT_PRESERVE_DEST_RGB, d3, src);
    EXPECT_EQ(Words(d3, 4), (std::vector<uint32_t>{ 1, 2, 7, 8 }));
}

TEST(ImgBltDxt, SameFormatCopyOfDxt3) {
    std::mt19937 random(9);
    CTestImage   source(GR_FORMAT_DXT3, { 16, 8 }, 0), dest(GR_FORMAT_DXT3, { 16, 8 }, 0);
    for (unsigned level = 0; level < source.Levels(); ++level)
        source.Fill(level, random);
    unsigned passes = 0;
    ImgBltLevels(dest.Bits(), nullptr, GR_FORMAT_DXT3, nullptr, source.Bits(), nullptr, GR_FORMAT_DXT3, nullptr,
                 { 16, 8 }, source.Levels(), 0, &passes);
    EXPECT_EQ(passes, 1u);
    for (unsigned level = 0; level < source.Levels(); ++level)
        EXPECT_EQ(dest.Copy(level), source.Copy(level)) << level;
}
