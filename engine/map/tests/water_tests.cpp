// The water surface's device-free parts: the techniques it asks for and
// gets, the reflection target's size, the fresnel texels, the disc and
// the wave.

#include "testing/qvtest.h"

#include "base/rtl/str.h"
#include "engine/map/tests/maptest.h"
#include "engine/map/tests/watertest.h"
#include "engine/map/water/watercalc.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

EnvWaterInput WaterInput (float perturb, float fresnel, float specular) {
    EnvWaterInput input = {};
    input.floats[WATER_PERTURB_SCALE] = perturb;
    input.floats[WATER_FRESNEL]       = fresnel;
    input.floats[WATER_SPECULAR]      = specular;
    return input;
}

} // namespace

TEST(WaterTechnique, InputAsksForTheRichestItDescribes) {
    EXPECT_EQ(1u, WaterDesiredTechnique(WaterInput(0, 0, 0)));
    EXPECT_EQ(2u, WaterDesiredTechnique(WaterInput(1, 0, 0)));
    EXPECT_EQ(3u, WaterDesiredTechnique(WaterInput(0, 0.5f, 0)));
    EXPECT_EQ(4u, WaterDesiredTechnique(WaterInput(1, 0.5f, 2)));
}

TEST(WaterTechnique, CapabilitiesAndRejectionsNarrowTheChoice) {
    std::vector<unsigned> tried;
    auto accept = [&](unsigned accepted) {
        return [&tried, accepted](unsigned t) {
            tried.push_back(t);
            return t <= accepted;
        };
    };
    // Without 0x80000 nothing but technique 0 is tried.
    int32_t allowed[WATER_TECHNIQUES] = { 1, 1, 1, 1, 1 };
    WaterApplyCaps(0x8000 | 0x800000, allowed);
    EXPECT_EQ(0u, WaterChooseTechnique(4, allowed, accept(4)));
    EXPECT_TRUE(tried.empty());
    // Without the shader bits 3 and 4 are skipped.
    int32_t noShaders[WATER_TECHNIQUES] = { 1, 1, 1, 1, 1 };
    WaterApplyCaps(0x80000, noShaders);
    EXPECT_EQ(2u, WaterChooseTechnique(4, noShaders, accept(4)));
    EXPECT_EQ((std::vector<unsigned>{ 2 }), tried);
    // A rejected technique is never tried again.
    tried.clear();
    int32_t all[WATER_TECHNIQUES] = { 1, 1, 1, 1, 1 };
    WaterApplyCaps(0x80000 | 0x8000 | 0x800000, all);
    EXPECT_EQ(2u, WaterChooseTechnique(4, all, accept(2)));
    EXPECT_EQ((std::vector<unsigned>{ 4, 3, 2 }), tried);
    tried.clear();
    EXPECT_EQ(2u, WaterChooseTechnique(4, all, accept(4)));
    EXPECT_EQ((std::vector<unsigned>{ 2 }), tried);
    tried.clear();
    EXPECT_EQ(0u, WaterChooseTechnique(2, all, accept(0)));
    EXPECT_EQ((std::vector<unsigned>{ 2, 1 }), tried);
}

TEST(WaterTechnique, TableOfUses) {
    EXPECT_FALSE(WaterUsesReflection(0));
    for (unsigned t = 1; t < WATER_TECHNIQUES; ++t)
        EXPECT_TRUE(WaterUsesReflection(t)) << t;
    EXPECT_TRUE(WaterUsesPattern(1));
    EXPECT_FALSE(WaterUsesPattern(2));
    EXPECT_TRUE(WaterUsesAbsorption(2));
    EXPECT_FALSE(WaterUsesAbsorption(3));
    EXPECT_TRUE(WaterUsesPerturbation(3));
    EXPECT_FALSE(WaterUsesSpecular(3));
    EXPECT_TRUE(WaterUsesSpecular(4));
}

TEST(WaterTarget, SizeFollowsTheScreenQualityAndMemory) {
    const struct {
        uint32_t width, height;
        int32_t  quality;
        uint32_t memory;
        uint32_t w, h;
        int32_t  qualityAfter;
    } cases[] = {
        { 1, 768, 0, 0, 0, 0, 0 },
        { 1024, 1, 1, 0x4000000, 0, 0, 1 },
        { 1024, 768, 0, 0, 512, 256, 0 },
        { 1024, 768, 1, 0x4000000, 1024, 512, 1 },
        { 1024, 768, 1, 0x3FFFFFF, 512, 256, 0 },
        // Height at most the width, width at most eight heights.
        { 64, 2048, 0, 0, 32, 32, 0 },
        { 4096, 4, 1, 0x4000000, 32, 4, 1 },
    };
    for (const auto & c : cases) {
        int32_t  quality = c.quality;
        uint32_t w = 99, h = 99;
        WaterTargetSize(c.width, c.height, &quality, c.memory, &w, &h);
        EXPECT_EQ(c.w, w) << c.width << "x" << c.height;
        EXPECT_EQ(c.h, h) << c.width << "x" << c.height;
        EXPECT_EQ(c.qualityAfter, quality) << c.width << "x" << c.height;
    }
}

TEST(WaterTextures, FresnelTexelFallsWithTheEighthPower) {
    for (unsigned width : { 256u, 4u, 1u })
        for (unsigned i = 0; i < width; ++i)
            EXPECT_EQ((unsigned) std::floor(255.0 / std::pow(1.0 + (double) i / width, 8)),
                      WaterFresnelTexel(i, width)) << i << "/" << width;
    EXPECT_EQ(255u, WaterFresnelTexel(0, 256));
    // Half way: 255 / 1.5^8 = 9.95.
    EXPECT_EQ(9u, WaterFresnelTexel(128, 256));
}

TEST(WaterGeometry, DiscHas385VerticesCrowdingToTheCentre) {
    TArray<WaterVertex> vertices;
    TArray<uint16_t>    indexes;
    WaterBuildDisc(28072, &vertices, &indexes);
    ASSERT_EQ(385u, vertices.Count());
    EXPECT_EQ(23u * 3u + 15u * 23u * 6u, indexes.Count());
    // Ring r at (r / 15)^2 of the radius; the normal points up.
    EXPECT_FLOAT_EQ(28072, vertices[1 + 15 * 24].x);
    EXPECT_NEAR(28072.0f / 9, vertices[1 + 5 * 24].x, 0.01);
    EXPECT_FLOAT_EQ(-1, vertices[200].nz);
    for (uint16_t index : indexes)
        ASSERT_LT(index, vertices.Count());
}

TEST(WaterWave, SurfaceRisesByTwiceWaveTimesAmplitude) {
    float phases[3] = {};
    EXPECT_FLOAT_EQ(0, WaterAdvanceWave(phases, 0));
    float wave = WaterAdvanceWave(phases, 1);
    EXPECT_NEAR(0.75 * std::sin(0.28611958) + 0.5 * std::sin(0.93360853) + 0.25 * std::sin(2.3271058), wave, 1e-5);
    EXPECT_FLOAT_EQ(2 * wave * 10 - 300, WaterSurfaceHeight(wave, 10, 300));
    // Phases stay below 2 pi.
    WaterAdvanceWave(phases, 1000);
    for (float phase : phases) {
        EXPECT_GE(phase, 0);
        EXPECT_LT(phase, 6.2831855f);
    }
}

TEST(WaterColours, AlphasDecideVisibleAndReflective) {
    EXPECT_FALSE(WaterIsVisible(0x00FFFFFF, 0x00FFFFFF));
    EXPECT_FALSE(WaterIsReflective(4, 0x00FFFFFF, 0x00FFFFFF));
    EXPECT_TRUE(WaterIsVisible(0x80FFFFFF, 0xFF000000));
    EXPECT_FALSE(WaterIsReflective(4, 0x80FFFFFF, 0xFF000000));
    EXPECT_TRUE(WaterIsReflective(1, 0x80FFFFFF, 0x80000000));
    EXPECT_FALSE(WaterIsReflective(0, 0x80FFFFFF, 0x80000000));
}

TEST(WaterData, QualityAndPatternNamesFromTheMapWriter) {
    auto load = [](std::vector<std::string> lines, int32_t * quality, unsigned * nameCount) {
        WorldMapWater writer;
        WaterTestWrite(lines, &writer);
        const std::wstring deps = WaterTestDeps(writer.WaterNames());
        const std::vector<uint8_t> block = writer.WaterBlock();
        TArray<wchar_t>            names;
        WaterLoadData((unsigned) block.size(), block.data(), deps.c_str(), quality, &names);
        *nameCount = 0;
        for (unsigned at = 0; at < names.Count(); at += StrLen(names.Ptr() + at) + 1)
            ++*nameCount;
    };
    std::string patterns = "patterns=";
    for (unsigned i = 0; i < 32; ++i)
        patterns += (i ? ",frame" : "frame") + std::to_string(i);
    int32_t  quality = -1;
    unsigned count   = 0;
    load({ "water quality=0 " + patterns }, &quality, &count);
    EXPECT_EQ(0, quality);
    EXPECT_EQ(32u, count);
    load({ "water quality=7 " + patterns }, &quality, &count);
    EXPECT_EQ(1, quality);
    load({ "water version=2 " + patterns }, &quality, &count);
    EXPECT_EQ(0, quality);
    // Fewer than 32 names, or none: no pattern names, one log line.
    for (const char * few : { "water patterns=a,b,c", "water" }) {
        MapTestLog log;
        load({ few }, &quality, &count);
        EXPECT_EQ(0u, count) << few;
        EXPECT_EQ(1u, log.Take().size()) << few;
    }
    // No block at all: quality 1.
    TArray<wchar_t> names;
    WaterLoadData(0, nullptr, nullptr, &quality, &names);
    EXPECT_EQ(1, quality);
}
