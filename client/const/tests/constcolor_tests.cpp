#include "client/const/tests/ruletest.h"
#include "client/const/constcolor.h"
#include "client/const/constitem.h"

#include <cmath>
#include <cstdlib>

namespace {

using ConstColorTest      = RuleTest;
using ConstColorDeathTest = RuleTest;

struct RgbCase {
    ColorRecord record;
    uint8_t     bgr[3];
};

struct MixCase {
    unsigned  packed;
    unsigned  material;
    ColorTint tint;
};

#include "colorref_expected.inc"

void ExpectTint (const ColorTint & actual, const ColorTint & expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.offset, expected.offset, tolerance);
    EXPECT_NEAR(actual.scale, expected.scale, tolerance);
    EXPECT_NEAR(actual.hue, expected.hue, tolerance);
    EXPECT_NEAR(actual.saturation, expected.saturation, tolerance);
    EXPECT_NEAR(actual.lightness, expected.lightness, tolerance);
}

TEST_F(ConstColorTest, RecordToRgbMatchesColorsys) {
    for (const RgbCase & test : s_rgbCases) {
        uint8_t bgr[3];
        ConstColorRecordToRgb(test.record, bgr);
        for (unsigned i = 0; i < 3; ++i)
            EXPECT_LE(std::abs(bgr[i] - test.bgr[i]), 1) << (unsigned) test.record.hue << " channel " << i;
    }
}

TEST_F(ConstColorTest, RecordToTint) {
    ColorTint tint;
    ConstColorRecordToTint({ 128, 64, 128, 64, 128 }, &tint);
    ExpectTint(tint, { 0, 1, 3.14159265f, 1, 1 });
    ConstColorRecordToTint({ 255, 0, 0, 255, 0 }, &tint);
    ExpectTint(tint, { 127.0f / 255, 0, 0, 255.0f / 64, 0 });
}

TEST_F(ConstColorTest, DyeMixingMatchesColorsys) {
    // One byte of the mixed record either way: the byte steps of each channel.
    const float pi = 3.14159265f;
    for (const MixCase & test : s_mixCases) {
        ColorTint tint;
        ConstItemColorGetTint(test.packed, ITEM_FLAG_COLOR_MIX, test.material, &tint);
        SCOPED_TRACE(test.packed);
        EXPECT_NEAR(tint.offset, test.tint.offset, 1e-6f);
        EXPECT_NEAR(tint.scale, test.tint.scale, 1e-6f);
        EXPECT_NEAR(tint.hue, test.tint.hue, 2 * pi / 256 + 1e-5f);
        EXPECT_NEAR(tint.saturation, test.tint.saturation, 4.0f / 256 + 1e-6f);
        EXPECT_NEAR(tint.lightness, test.tint.lightness, 2.0f / 256 + 1e-6f);
    }
}

TEST_F(ConstColorTest, MixOfOneColourTwiceRaisesScaleByTen) {
    for (unsigned material : { 0u, 17u, 49u }) {
        const ColorRecord & record = ConstItemGetColorMaterial(4, material);
        ColorTint tint;
        ConstItemColorGetTint(0x44, ITEM_FLAG_COLOR_MIX, material, &tint);
        EXPECT_FLOAT_EQ(tint.offset, ((float) record.base - 128) / 255);
        EXPECT_FLOAT_EQ(tint.scale, 4.0f * (record.scale + 10) / 256);
    }
    // A material past the table is material 1; nibbles 14 and 15 are skipped.
    ColorTint wide, one, skipped, single;
    ConstItemColorGetTint(0x52, ITEM_FLAG_COLOR_MIX, 200, &wide);
    ConstItemColorGetTint(0x52, ITEM_FLAG_COLOR_MIX, 1, &one);
    ExpectTint(wide, one);
    ConstItemColorGetTint(0xe5f2, ITEM_FLAG_COLOR_MIX, 1, &skipped);
    ExpectTint(skipped, one);
    // Only unused indexes: undyed rather than a division by zero.
    ConstItemColorGetTint(0xfe, ITEM_FLAG_COLOR_MIX, 1, &single);
    ExpectTint(single, { 0, 1, 0, 1, 1 });
}

TEST_F(ConstColorTest, QuantizedTint) {
    ColorTint tint;
    ConstItemColorGetTint(57400, 0, 0, &tint);
    ExpectTint(tint, { 0, 1, 0, 14 * 2.214f / 31, 1 });
    ConstItemColorGetTint(0xffff, 0, 0, &tint);
    ExpectTint(tint, { 0, 1.25f, 6.283185f, 2.214f, 1.3f }, 1e-5f);
    ConstItemColorGetTint(0, 0, 0, &tint);
    ExpectTint(tint, { -0.25f, 0.5f, 0, 0, 1 });

    EXPECT_TRUE(ConstItemColorIsIdentity(57400, 0));
    EXPECT_FALSE(ConstItemColorIsIdentity(0, 0));
    EXPECT_TRUE(ConstItemColorIsIdentity(0, ITEM_FLAG_COLOR_MIX));
    EXPECT_FALSE(ConstItemColorIsIdentity(57400, ITEM_FLAG_COLOR_MIX));
}

TEST_F(ConstColorTest, GuildColours) {
    EXPECT_EQ(ConstColorGuildPack({ 3, 15 }), 63u);
    ColorGuild back = ConstColorGuildUnpack(63);
    EXPECT_EQ(back.colorId, 3u);
    EXPECT_EQ(back.brightness, 15u);

    const float ranges[16][2] = {
        { -0.4f, 0.4f }, { -0.1f, 0.3f }, { -0.15f, 0.3f }, { -0.1f, 0.7f }, { -1.0f, 0.1f }, { -0.1f, 0.3f },
        { 0.1f, 0.5f },  { -0.1f, 0.35f }, { -0.3f, 0.3f }, { -0.5f, 0.0f }, { -0.1f, 0.6f }, { -0.3f, 0.3f },
        { -0.1f, 0.5f }, { -0.4f, 0.7f },  { -0.05f, 0.5f }, { -0.2f, 0.6f },
    };
    const float hues[16] = { 0, 0.6f, 0.73f, 0.96f, 1.41f, 1.8f, 0.9f, 2.78f, 4.16f, 3.84f, 3.42f, 5.32f, 4.83f,
                             5.55f, 5.9f, 0 };
    for (unsigned id = 0; id < COLOR_COUNT_GUILD; ++id) {
        ColorTint darkest, brightest, middle;
        ConstColorGuildGetTint({ id, 0 }, &darkest);
        ConstColorGuildPackedGetTint(ConstColorGuildPack({ id, 15 }), &brightest);
        ConstColorGuildGetTint({ id, 5 }, &middle);
        EXPECT_EQ(darkest.offset, ranges[id][0]) << id;
        EXPECT_EQ(brightest.offset, ranges[id][1]) << id;
        EXPECT_NEAR(middle.offset, ranges[id][0] + (ranges[id][1] - ranges[id][0]) / 3, 1e-6f) << id;
        EXPECT_EQ(darkest.hue, hues[id]) << id;
        EXPECT_EQ(darkest.scale, 1.0f) << id;
    }
}

TEST_F(ConstColorTest, TeamColours) {
    EXPECT_EQ(ConstColorGetTeamColor(1), 0xff0000ffu);
    EXPECT_EQ(ConstColorGetTeamTextColor(3), 0xffffff99u);
    EXPECT_EQ(ConstColorGetTeamNameTextId(6), 2179u);
    ExpectTint(ConstColorGetTeamTint(5), { 0, 1, 4.68f, 0.66f, 1.09f });
    for (unsigned id : { 7u, 8u, 1000u }) {
        EXPECT_EQ(ConstColorGetTeamNameTextId(id), 2180u) << id;
        EXPECT_EQ(ConstColorGetTeamColor(id), 0xff606060u) << id;
        EXPECT_EQ(ConstColorGetTeamTextColor(id), 0xffccccccu) << id;
    }
}

TEST_F(ConstColorTest, HairAndSkinSets) {
    unsigned count = 0;
    const uint32_t * first = ConstColorHairGet(1, 0, 4, &count);
    EXPECT_EQ(count, 11u);
    const uint32_t * base = ConstColorHairGet(0, 0, 1, &count);
    EXPECT_EQ(first - base, 70);
    EXPECT_NE(ConstColorHairGet(2, 1, 10, &count), ConstColorHairGet(2, 0, 10, &count));
    EXPECT_EQ(count, 16u);
    ConstColorHairGet(3, 0, 2, &count);
    EXPECT_EQ(count, 0u);
    ConstColorSkinGet(3, 1, 1, &count);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(ConstColorSkinGet(2, 0, 9, &count) - ConstColorSkinGet(0, 0, 1, &count), 143);
    // Bit 0 marks the first colour of each set.
    EXPECT_EQ(ConstColorHairGetFlags(70) & COLOR_FLAG_SET_FIRST, COLOR_FLAG_SET_FIRST);
    EXPECT_EQ(ConstColorHairGetFlags(71) & COLOR_FLAG_SET_FIRST, 0u);
    EXPECT_EQ(ConstColorSkinGetFlags(159) & COLOR_FLAG_SET_FIRST, COLOR_FLAG_SET_FIRST);
}

TEST_F(ConstColorDeathTest, BoundsAreTheCallersContract) {
    ColorTint tint;
    unsigned  count;
    EXPECT_ASSERT(ConstItemColorGetTint(ITEM_COLOR_IDENTITY, ITEM_FLAG_COLOR_MIX, 0, &tint),
                  "packed != ITEM_COLOR_IDENTITY");
    EXPECT_ASSERT(ConstColorHairGet(4, 0, 0, &count), "race < arrsize(s_colorInfo)");
    EXPECT_ASSERT(ConstColorSkinGet(0, 0, 11, &count), "profession < arrsize(s_colorInfo[0])");
    EXPECT_ASSERT(ConstColorHairGetFlags(COLOR_HAIR_ENTRIES), "index < arrsize(s_hairFlags)");
    EXPECT_ASSERT(ConstColorGuildUnpack(256), "packed < COLOR_COUNT_GUILD * COLOR_COUNT_GUILD_BRIGHTNESS");
}

} // namespace
