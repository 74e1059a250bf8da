#include "testing/qvtest.h"
#include "engine/gr/fnt/fnt.h"

#include <set>

namespace {

unsigned s_conversions = 0;

uint32_t CountingConvert (int destFormat, uint32_t argb) {
    ++s_conversions;
    return ImgFmtConvertValue(destFormat, GR_FORMAT_ARGB_8888, argb);
}

// Every test starts with an empty cache and the counting callback.
class FntColor : public ::testing::Test {
protected:
    void SetUp () override {
        FntCacheTrim(true);
        FntSetCallback(CountingConvert);
        s_conversions = 0;
    }
    void TearDown () override { FntCacheTrim(true); }
};

inline unsigned Alpha (uint32_t argb) { return argb >> 24; }
inline unsigned Red (uint32_t argb) { return (argb >> 16) & 0xFF; }
inline unsigned Green (uint32_t argb) { return (argb >> 8) & 0xFF; }
inline unsigned Blue (uint32_t argb) { return argb & 0xFF; }

} // namespace

TEST_F(FntColor, AlphaRisesBetweenItsBreakpoints) {
    const uint32_t * ramp = FntColorRampFind(GR_FORMAT_ARGB_8888, 0xFF102030, { 0, 64, 200, 255 });
    EXPECT_EQ(Alpha(ramp[0]), 0u);
    EXPECT_EQ(Alpha(ramp[1]), 3u);  // 255 x 1 / 64
    EXPECT_EQ(Alpha(ramp[32]), 127u);
    for (unsigned v = 64; v < 256; ++v)
        ASSERT_EQ(Alpha(ramp[v]), 255u) << v;
    // Level 1 lies over black of opacity 0: the plain level again.
    for (unsigned v = 0; v < 256; ++v)
        ASSERT_EQ(ramp[FONT_RAMP_BLENDED_BLACK + v], ramp[FONT_RAMP_NORMAL + v]) << v;
    EXPECT_EQ(s_conversions, FONT_RAMP_LEVELS * 256);
}

TEST_F(FntColor, ColourRunsFromDarkThroughBaseToHighlight) {
    // Base blue 100, green 50, red 200: highlight blue (500 + 200) / 3 = 233,
    // green (250 + 200) / 3 = 150, red 255 (capped). Dark = base x 50 / 100.
    const uint32_t * ramp = FntColorRampFind(GR_FORMAT_ARGB_8888, 0xFFC83264, { 10, 50, 100, 200 });
    struct Case {
        unsigned coverage;
        unsigned blue, green, red;
    };
    const Case cases[] = {
        { 0, 50, 25, 100 },     // dark up to a1
        { 50, 50, 25, 100 },
        { 75, 75, 37, 150 },    // halfway from dark to base
        { 100, 100, 50, 200 },  // base at c0
        { 150, 166, 100, 227 }, // halfway to the highlight
        { 200, 233, 150, 255 },
        { 255, 233, 150, 255 },
    };
    for (const Case & c : cases) {
        uint32_t pixel = ramp[c.coverage];
        EXPECT_EQ(Blue(pixel), c.blue) << c.coverage;
        EXPECT_EQ(Green(pixel), c.green) << c.coverage;
        EXPECT_EQ(Red(pixel), c.red) << c.coverage;
    }
    // Level 16 lies over black of full opacity: opaque, the colour scaled by alpha.
    uint32_t over = ramp[16 * 256 + 30];  // alpha (30 - 10) x 255 / 40 = 127
    EXPECT_EQ(Alpha(over), 255u);
    EXPECT_EQ(Blue(over), 50u * 127 / 255);
    EXPECT_EQ(Red(over), 100u * 127 / 255);
    // Level 5 over black of alpha(64) = 255: coverage 0 is black, opaque.
    EXPECT_EQ(ramp[5 * 256], 0xFF000000u);
    // Level 2 over black of alpha(16) = 38: coverage 0 is that black.
    EXPECT_EQ(ramp[2 * 256], 38u << 24);
}

TEST_F(FntColor, DegenerateBreakpointsGiveDefinedRamps) {
    // Blue 100, green 50, red 200; the highlight is 0xFF96E9.
    const uint32_t color = 0xFFC83264;
    struct Case {
        const char * name;
        FntRampRange range;
        unsigned     coverage;
        uint32_t     argb;
    };
    const Case cases[] = {
        { "c0 = 0: dark is the base colour", { 0, 10, 0, 100 }, 5, 0x7FC83264 },
        { "c0 = 0: then straight to the highlight", { 0, 10, 0, 100 }, 50, 0xFFE364A6 },
        { "c0 = a1", { 0, 100, 100, 200 }, 100, 0xFFC83264 },
        { "c1 = c0: highlight right after c0", { 0, 10, 100, 100 }, 101, 0xFFFF96E9 },
        // Dark = base x 40 / 100; alpha jumps from 0 to full.
        { "a1 = a0: transparent up to a0", { 40, 40, 100, 200 }, 40, 0x00501428 },
        { "a1 = a0: opaque right above", { 40, 40, 100, 200 }, 41, 0xFF521429 },
        { "all 0", { 0, 0, 0, 0 }, 1, 0xFFFF96E9 },
        { "all 255", { 255, 255, 255, 255 }, 255, 0x00C83264 },
    };
    for (const Case & c : cases) {
        const uint32_t * ramp = FntColorRampFind(GR_FORMAT_ARGB_8888, color, c.range);
        EXPECT_EQ(ramp[c.coverage], c.argb) << c.name;
    }
}

TEST_F(FntColor, EveryKeyByteSelectsItsOwnRamp) {
    const FntRampRange range = { 1, 2, 3, 4 };
    const uint32_t *   first = FntColorRampFind(GR_FORMAT_ARGB_8888, 0x11223344, range);
    EXPECT_EQ(FntColorRampFind(GR_FORMAT_ARGB_8888, 0x11223344, range), first);
    unsigned built = s_conversions;

    std::set<const uint32_t *> ramps = { first };
    for (unsigned byte = 0; byte < 4; ++byte)
        ramps.insert(FntColorRampFind(GR_FORMAT_ARGB_8888, 0x11223344 ^ (1u << (8 * byte)), range));
    ramps.insert(FntColorRampFind(GR_FORMAT_ARGB_8888, 0x11223344, { 0, 2, 3, 4 }));
    ramps.insert(FntColorRampFind(GR_FORMAT_ARGB_8888, 0x11223344, { 1, 3, 3, 4 }));
    ramps.insert(FntColorRampFind(GR_FORMAT_ARGB_8888, 0x11223344, { 1, 2, 2, 4 }));
    ramps.insert(FntColorRampFind(GR_FORMAT_ARGB_8888, 0x11223344, { 1, 2, 3, 5 }));
    // Same hash value (format + key bytes), other key.
    ramps.insert(FntColorRampFind(GR_FORMAT_ARGB_8888, 0x11223344, { 2, 1, 3, 4 }));
    const uint32_t * rgb565 = FntColorRampFind(GR_FORMAT_RGB_565, 0x11223344, range);
    ramps.insert(rgb565);
    EXPECT_EQ(ramps.size(), 11u);
    EXPECT_EQ(s_conversions, built * 11);
    EXPECT_EQ(rgb565[200], ImgFmtConvertValue(GR_FORMAT_RGB_565, GR_FORMAT_ARGB_8888, first[200]));
    // Still cached: no further builds.
    EXPECT_EQ(FntColorRampFind(GR_FORMAT_ARGB_8888, 0x11223344, { 2, 1, 3, 4 }),
              FntColorRampFind(GR_FORMAT_ARGB_8888, 0x11223344, { 2, 1, 3, 4 }));
    EXPECT_EQ(s_conversions, built * 11);
}

TEST_F(FntColor, TrimFreesRampsUnusedFor6000Frames) {
    const FntRampRange range = { 0, 64, 128, 255 };
    FntColorRampFind(GR_FORMAT_ARGB_4444, 0xFF808080, range);
    FntColorRampFind(GR_FORMAT_ARGB_4444, 0xFF404040, range);
    unsigned built = s_conversions;
    for (unsigned frame = 0; frame < 6000; ++frame) {
        FntCacheTrim(false);
        if (frame == 2999)
            FntColorRampFind(GR_FORMAT_ARGB_4444, 0xFF404040, range);  // used again: age 0
    }
    FntColorRampFind(GR_FORMAT_ARGB_4444, 0xFF808080, range);  // survived 6,000 trims
    EXPECT_EQ(s_conversions, built);
    for (unsigned frame = 0; frame < 6001; ++frame)
        FntCacheTrim(false);
    FntColorRampFind(GR_FORMAT_ARGB_4444, 0xFF808080, range);  // freed at the 6,001st
    EXPECT_EQ(s_conversions, built * 3 / 2);

    // Trimming everything rebuilds both.
    FntCacheTrim(true);
    FntColorRampFind(GR_FORMAT_ARGB_4444, 0xFF808080, range);
    FntColorRampFind(GR_FORMAT_ARGB_4444, 0xFF404040, range);
    EXPECT_EQ(s_conversions, built * 5 / 2);
}
