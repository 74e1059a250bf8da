#include "testing/qvtest.h"
#include "engine/gr/img/img.h"

TEST(ImgPrec, WidensAndNarrowsAtTheLimits) {
    EXPECT_EQ(EQ_UP(8, 5, 3), 24u);
    EXPECT_EQ(EQ_UP(8, 5, 31), 255u);
    EXPECT_EQ(EQ_UP(8, 6, 63), 255u);
    EXPECT_EQ(EQ_UP(8, 4, 15), 255u);
    EXPECT_EQ(EQ_DN(5, 8, 255), 31u);
    EXPECT_EQ(EQ_DN(5, 8, 4), 1u);
    EXPECT_EQ(EQ_DN(5, 8, 3), 0u);
    EXPECT_EQ(EQ_DN(6, 8, 255), 63u);
    EXPECT_EQ(EQ_DN(4, 8, 7), 0u);
    EXPECT_EQ(EQ_DN(4, 8, 8), 1u);
}

// Every narrow width widened to every wider width and narrowed back.
TEST(ImgPrec, NarrowingEveryWidenedValueGivesItBack) {
    struct Pair { unsigned narrow, wide; };
    const Pair pairs[] = { { 4, 5 }, { 4, 6 }, { 4, 8 }, { 5, 6 }, { 5, 8 }, { 6, 8 } };
    for (const Pair & p : pairs) {
        for (unsigned a = 0; a < (1u << p.narrow); ++a) {
            unsigned wide = g_imgPrecTable[ImgPrecOffset(p.wide, p.narrow) + a];
            ASSERT_LT(wide, 1u << p.wide);
            // The widening repeats the high bits below the value.
            EXPECT_EQ(wide, (a << (p.wide - p.narrow)) | (a >> (2 * p.narrow - p.wide)));
            EXPECT_EQ(g_imgPrecTable[ImgPrecOffset(p.narrow, p.wide) + wide], a)
                << p.narrow << " -> " << p.wide << " bits, value " << a;
        }
    }
}

TEST(ImgPrec, AlphaTables) {
    EXPECT_EQ(g_alphaBlendTable[7][255], 119u);
    EXPECT_EQ(g_alphaBlendTable[8][255], 136u);
    EXPECT_EQ(g_alphaBlendTable[8][1], 0u);
    EXPECT_EQ(g_alphaExpandTable[15], 0xFF000000u);
    for (unsigned alpha = 0; alpha < 16; ++alpha) {
        for (unsigned value = 0; value < 256; ++value)
            ASSERT_EQ(g_alphaBlendTable[alpha][value] + g_alphaBlendTable[15 - alpha][value], value);
    }
    for (unsigned value = 0; value < 256; ++value) {
        EXPECT_EQ(g_alphaBlendTable[0][value], 0u);
        EXPECT_EQ(g_alphaBlendTable[15][value], value);
    }
}
