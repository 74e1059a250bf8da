#include "testing/qvtest.h"
#include "engine/gr/img/imgscale.h"

#include <vector>

namespace {

uint32_t Argb (unsigned a, unsigned r, unsigned g, unsigned b) { return a << 24 | r << 16 | g << 8 | b; }
unsigned Red (uint32_t c) { return (c >> 16) & 0xFF; }
unsigned Blue (uint32_t c) { return c & 0xFF; }

std::vector<uint32_t> Scale (const std::vector<uint32_t> & source, Coord2u sourceDims, Coord2u destDims,
                             float sharpness) {
    std::vector<uint32_t> dest(destDims.x * destDims.y, 0xDEADBEEF);
    ImgScale(dest.data(), destDims, source.data(), sourceDims, sharpness);
    return dest;
}

} // namespace

TEST(ImgScale, CubicWeightsAtTheMiddle) {
    float w[4];
    ImgScaleCubicWeights(0.5f, 0.5f, w);
    EXPECT_FLOAT_EQ(w[0], -1.0f / 16);
    EXPECT_FLOAT_EQ(w[1], 9.0f / 16);
    EXPECT_FLOAT_EQ(w[2], 9.0f / 16);
    EXPECT_FLOAT_EQ(w[3], -1.0f / 16);
    ImgScaleCubicWeights(0.5f, 0.0f, w);
    EXPECT_FLOAT_EQ(w[0], 0.0f);
    EXPECT_FLOAT_EQ(w[1], 0.5f);
    for (float s : { 0.0f, 0.5f, 1.0f, 2.5f }) {
        for (float t : { 0.0f, 0.1f, 0.37f, 0.5f, 0.99f }) {
            ImgScaleCubicWeights(t, s, w);
            EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0f, 1e-5f) << "s " << s << " t " << t;
        }
    }
}

TEST(ImgScale, ConstantImageStaysConstantOnBothPaths) {
    const uint32_t colours[] = { Argb(255, 10, 200, 77), Argb(100, 10, 200, 77), Argb(0, 1, 2, 3) };
    for (uint32_t colour : colours) {
        std::vector<uint32_t> image(8 * 8, colour);
        for (uint32_t texel : Scale(image, { 8, 8 }, { 4, 4 }, 0.5f))
            EXPECT_EQ(texel, colour);
        std::vector<uint32_t> odd(6 * 5, colour);
        for (uint32_t texel : Scale(odd, { 6, 5 }, { 9, 7 }, 0.5f))
            EXPECT_EQ(texel, colour);
    }
}

// Summed in floats, the kernel's mirrored weights at t = 0.5 differ in their
// last bits for most sharpness values; halving must still work for all.
TEST(ImgScale, HalvingAcceptsEverySharpness) {
    std::vector<uint32_t> image(4 * 4, Argb(255, 90, 90, 90));
    for (float s = 0.0f; s < 3.0f; s += 0.0371f) {
        for (uint32_t texel : Scale(image, { 4, 4 }, { 2, 2 }, s))
            ASSERT_EQ(texel, Argb(255, 90, 90, 90)) << "sharpness " << s;
    }
}

TEST(ImgScale, HalvingWithoutSharpnessAveragesEachBlock) {
    std::vector<uint32_t> image(4 * 4);
    for (unsigned i = 0; i < 16; ++i)
        image[i] = Argb(255, 4 * i, 0, 0);
    auto dest = Scale(image, { 4, 4 }, { 2, 2 }, 0.0f);
    EXPECT_EQ(Red(dest[0]), (0 + 4 + 16 + 20) / 4u);
    EXPECT_EQ(Red(dest[3]), (40 + 44 + 56 + 60) / 4u);
}

TEST(ImgScale, HalvingWrapsTheFirstTexelToTheLastRowAndColumn) {
    // Sharpness 0.5: the inner texels weigh 81/256, the corners 1/256, the
    // edges -9/256. Destination texel (0, 0) reads rows and columns 3, 0, 1, 2.
    std::vector<uint32_t> image(4 * 4, Argb(255, 64, 64, 64));
    image[3 * 4 + 3] = Argb(255, 255, 64, 64);  // corner of texel (0, 0)
    image[1 * 4 + 3] = Argb(255, 64, 64, 255);  // edge of texel (0, 0)
    auto dest = Scale(image, { 4, 4 }, { 2, 2 }, 0.5f);
    EXPECT_EQ(Red(dest[0]), 65u);   // 64 + 191 / 256
    EXPECT_EQ(Blue(dest[0]), 57u);  // 64 - 191 * 9 / 256
}

TEST(ImgScale, TransparentTexelsAddNoColour) {
    std::vector<uint32_t> image(4 * 4, Argb(255, 255, 0, 0));
    image[0] = Argb(0, 0, 0, 255);
    auto dest = Scale(image, { 4, 4 }, { 2, 2 }, 0.0f);
    EXPECT_EQ(dest[0], Argb(191, 255, 0, 0));
    // All alphas 0: the plain weighted colour.
    std::vector<uint32_t> clear(4 * 4, Argb(0, 0, 0, 200));
    EXPECT_EQ(Scale(clear, { 4, 4 }, { 2, 2 }, 0.0f)[0], Argb(0, 0, 0, 200));
}

TEST(ImgScale, NegativeLobesClampInsteadOfWrapping) {
    std::vector<uint32_t> image(4 * 4);
    for (unsigned i = 0; i < 16; ++i)
        image[i] = i % 4 < 2 ? Argb(255, 0, 0, 0) : Argb(255, 255, 255, 255);
    auto dest = Scale(image, { 4, 4 }, { 2, 2 }, 0.5f);
    EXPECT_EQ(dest[0], Argb(255, 0, 0, 0));
    EXPECT_EQ(dest[1], Argb(255, 255, 255, 255));
}

TEST(ImgScale, GeneralPathWrapsRowsAndColumns) {
    // 3x3 to 5x5: destination texel (0, 0) lies 0.8 past source row and
    // column -1, which wrap to 2; sharpness 0 weighs them by about 0.104.
    std::vector<uint32_t> image(3 * 3, Argb(255, 0, 0, 0));
    for (unsigned x = 0; x < 3; ++x)
        image[2 * 3 + x] = Argb(255, 250, 0, 0);
    auto dest = Scale(image, { 3, 3 }, { 5, 5 }, 0.0f);
    EXPECT_NEAR(double(Red(dest[0])), 26.0, 1.0);
    EXPECT_EQ(Red(dest[2 * 5 + 2]), 0u);  // the middle row sits on row 1
}

// The source position is (j + 0.5) x source size, then x 1 / destination size,
// rounded to a float after each step: folding the two factors first moves it
// by a rounding step, and at 12 to 9 texels that changes the last texel.
TEST(ImgScale, SourcePositionIsRoundedInTheOrderOfItsFactors) {
    const unsigned row[12] = { 208, 246, 228, 125, 60, 105, 222, 82, 226, 250, 80, 178 };
    std::vector<uint32_t> source;
    for (unsigned v : row)
        source.push_back(Argb(255, v, v, v));
    std::vector<uint32_t> dest = Scale(source, { 12, 1 }, { 9, 1 }, 0.5f);
    EXPECT_EQ(dest[8], Argb(255, 162, 162, 162));
}
