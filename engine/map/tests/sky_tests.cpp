// The sky's and the cloud layers' device-free parts: the environments they
// show, their geometry, the cloud mask and the per-frame values.

#include "testing/qvtest.h"

#include "engine/map/sky/skygeom.h"
#include "engine/map/tests/maptest.h"

#include <cmath>
#include <vector>

namespace {

std::vector<EnvSelection> Settle (std::vector<EnvSelection> items, int32_t * signature = nullptr) {
    TArray<EnvSelection> list;
    for (const EnvSelection & item : items)
        list.Add(item);
    int32_t s = SkySelectionSettle(&list);
    if (signature)
        *signature = s;
    return std::vector<EnvSelection>(list.Ptr(), list.Ptr() + list.Count());
}

} // namespace

TEST(SkySelection, HeaviestTwoStayWithWeightsSummingToOne) {
    int32_t signature = 0;
    // Three equal: the first two stay, at 0.5 each.
    auto equal = Settle({ { 3, 1.0f / 3 }, { 5, 1.0f / 3 }, { -1, 1.0f / 3 } }, &signature);
    ASSERT_EQ(2u, equal.size());
    EXPECT_EQ(3, equal[0].index);
    EXPECT_EQ(5, equal[1].index);
    EXPECT_FLOAT_EQ(0.5f, equal[0].weight);
    EXPECT_FLOAT_EQ(0.5f, equal[1].weight);
    EXPECT_EQ(3 << 8 | 5, signature);
    // Sorted greatest first, then trimmed.
    auto sorted = Settle({ { 1, 0.1f }, { 2, 0.3f }, { 4, 0.6f } }, &signature);
    ASSERT_EQ(2u, sorted.size());
    EXPECT_EQ(4, sorted[0].index);
    EXPECT_EQ(2, sorted[1].index);
    EXPECT_FLOAT_EQ(0.6f / 0.9f, sorted[0].weight);
    // Two are kept as they are; one keeps its weight.
    auto two = Settle({ { 1, 0.25f }, { 2, 0.5f } });
    EXPECT_EQ(2, two[0].index);
    EXPECT_FLOAT_EQ(0.5f, two[0].weight);
    auto one = Settle({ { -1, 1 } }, &signature);
    ASSERT_EQ(1u, one.size());
    EXPECT_EQ(-1, signature);
}

TEST(SkyGeometry, DomeHasElevenRingsOfTwentyFourWithGreyByHeight) {
    SkyGeometry dome;
    SkyBuildDome(1000, &dome);
    ASSERT_EQ(11u * 24u, dome.vertices.Count());
    EXPECT_EQ(10u * 23u * 6u, dome.indexes.Count());
    // The horizon: radius R, z 0, v 1, grey at its floor of 1.
    const SkyVertex & first = dome.vertices[0];
    EXPECT_FLOAT_EQ(1000, first.x);
    EXPECT_FLOAT_EQ(0, first.z);
    EXPECT_FLOAT_EQ(1, first.u);
    EXPECT_EQ(0xFF010101u, first.color);
    // The last vertex of a ring repeats the first.
    EXPECT_NEAR(first.x, dome.vertices[23].x, 0.01);
    EXPECT_NEAR(first.y, dome.vertices[23].y, 0.01);
    EXPECT_FLOAT_EQ(0, dome.vertices[23].u);
    // Ring 5 is the wall's top at v 0.25: grey trunc(255 * 0.5625) = 143.
    const SkyVertex & top = dome.vertices[5 * 24];
    EXPECT_FLOAT_EQ(-1000, top.z);
    EXPECT_EQ(0xFF8F8F8Fu, top.color);
    // The roof closes at the centre.
    EXPECT_FLOAT_EQ(0, dome.vertices[10 * 24 + 7].x);
    for (uint16_t index : dome.indexes)
        ASSERT_LT(index, dome.vertices.Count());
}

TEST(CloudLayers, DiscHasSevenRingsFadingToTheRim) {
    SkyGeometry disc;
    CloudBuildDisc(&disc);
    ASSERT_EQ(7u * 24u, disc.vertices.Count());
    EXPECT_EQ(23u * 3u + 5u * 23u * 6u, disc.indexes.Count());
    EXPECT_EQ(0xFFFFFFFFu, disc.vertices[0].color);
    EXPECT_EQ(0x00FFFFFFu, disc.vertices[6 * 24].color);
    EXPECT_FLOAT_EQ(28072, disc.vertices[6 * 24].x);
    EXPECT_FLOAT_EQ(0.5f, disc.vertices[6 * 24].u);
    // Ring 3: alpha round(255 * 0.75) = 191, radius half.
    EXPECT_EQ(191u, disc.vertices[3 * 24].color >> 24);
    EXPECT_FLOAT_EQ(14036, disc.vertices[3 * 24].x);
    for (uint16_t index : disc.indexes)
        ASSERT_LT(index, disc.vertices.Count());
}

TEST(CloudLayers, MaskIsOpaqueBelowTheFadeAndFallsLinearly) {
    // H 1000, depth 0.1: opaque up to 800, gone at 1000.
    const struct {
        float altitude, alpha;
    } cases[] = { { -50, 1 }, { 800, 1 }, { 850, 0.75f }, { 900, 0.5f }, { 1000, 0 }, { 3000, 0 } };
    for (const auto & c : cases)
        EXPECT_NEAR(c.alpha, CloudMaskAlpha(c.altitude, 1000, 0.1f), 1e-5) << c.altitude;
}

TEST(CloudLayers, FiveAlphaHeightsAtMostAndASixthIsLogged) {
    float heights[CLOUD_MAX_ALPHA] = {};
    bool  used[CLOUD_MAX_ALPHA]    = {};
    bool  exists                   = false;
    for (unsigned i = 0; i < CLOUD_MAX_ALPHA; ++i) {
        int slot = CloudAlphaSlot(heights, used, 100.0f * (float) (i + 1), &exists);
        ASSERT_EQ((int) i, slot);
        used[slot] = true;
    }
    EXPECT_EQ(-1, CloudAlphaSlot(heights, used, 300, &exists));
    EXPECT_TRUE(exists);
    MapTestLog log;
    EXPECT_EQ(-1, CloudAlphaSlot(heights, used, 600, &exists));
    EXPECT_FALSE(exists);
    const auto lines = log.Take();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(L"Maps can have a maximum of 5 cloud alpha textures.", lines[0]);
}

TEST(CloudLayers, AlphaVanishesAtTheEyeAltitude) {
    EXPECT_EQ(0u, CloudLayerAlpha(2000, 2000, 1, 1));
    EXPECT_EQ(255u, CloudLayerAlpha(0, 2000, 1, 1));
    // Half way to 500: 0.25, times opacity and weight.
    EXPECT_EQ((unsigned) (0.25f * 0.8f * 0.5f * 255.0f), CloudLayerAlpha(1750, 2000, 0.8f, 0.5f));
}

TEST(SkyHaze, ScaleIsInverseDensitySquaredWithAFloorAtZero) {
    float scale[4];
    SkyHazeScale(0.5f, 300, scale);
    EXPECT_FLOAT_EQ(4, scale[0]);
    EXPECT_FLOAT_EQ(-300, scale[1]);
    EXPECT_FLOAT_EQ(0, scale[2]);
    EXPECT_FLOAT_EQ(0, scale[3]);
    SkyHazeScale(0, 0, scale);
    EXPECT_FLOAT_EQ(1e8f, scale[0]);
}
