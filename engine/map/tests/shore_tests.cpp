// The Shore block's import from the map writer's block, the strips, the
// wave, the light and the window of cells.

#include "testing/qvtest.h"

#include "engine/map/shore/shrdata.h"
#include "engine/map/tests/maptest.h"
#include "engine/map/tests/watertest.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ShoreImported {
    bool                 ok = false;
    TArray<ShoreChain *> chains;
    ~ShoreImported () {
        for (ShoreChain * chain : chains)
            delete chain;
    }
};

// The records given to the map writer, imported with its names.
void ShoreImportText (const std::vector<std::string> & lines, ShoreImported * out) {
    WorldMapWater writer;
    WaterTestWrite(lines, &writer);
    const std::wstring deps = WaterTestDeps(writer.ShoreNames());
    const std::vector<uint8_t> block = writer.ShoreBlock();
    out->ok = ShoreImportChains((unsigned) block.size(), block.data(), deps.c_str(), &out->chains);
}

std::unique_ptr<ShoreChain> Chain (std::vector<MathVec2> points, bool loop, float opacity = 0.5f) {
    auto chain     = std::make_unique<ShoreChain>();
    chain->loop    = loop;
    chain->level   = 0;
    chain->opacity = opacity;
    for (const MathVec2 & p : points)
        chain->points.Add(p);
    return chain;
}

} // namespace

TEST(ShoreImport, ChainsKeepTheirFieldsBoundsAndTextures) {
    ShoreImported in;
    ShoreImportText({ "shorechain loop=1 level=-40 opacity=0.75 frequency=0.5 points=10,20,-30,40,50,-60 texture=foam",
                      "shorechain level=5 opacity=1 points=0,0,1,1 texture=surf",
                      "shorechain level=6 opacity=0 points=2,2,3,3 texture=foam" }, &in);
    ASSERT_TRUE(in.ok);
    ASSERT_EQ(3u, in.chains.Count());
    const ShoreChain & first = *in.chains[0];
    EXPECT_EQ(1u, first.loop);
    EXPECT_FLOAT_EQ(-40, first.level);
    EXPECT_FLOAT_EQ(0.75f, first.opacity);
    EXPECT_FLOAT_EQ(0.5f, first.waveFrequency);
    EXPECT_EQ(3u, first.points.Count());
    EXPECT_FLOAT_EQ(-30, first.x0);
    EXPECT_FLOAT_EQ(-60, first.y0);
    EXPECT_FLOAT_EQ(50, first.x1);
    EXPECT_FLOAT_EQ(40, first.y1);
    EXPECT_STREQ(L"foam", first.m_texture);
    EXPECT_STREQ(L"surf", in.chains[1]->m_texture);
    EXPECT_STREQ(L"foam", in.chains[2]->m_texture);
}

TEST(ShoreImport, MalformedBlocksFail) {
    const char * chain = "shorechain opacity=0.5 points=0,0,1,1 texture=foam";
    const struct {
        const char *             what;
        std::vector<std::string> lines;
    } cases[] = {
        { "opacity 1.5", { "shorechain opacity=1.5 points=0,0,1,1 texture=foam" } },
        { "negative opacity", { "shorechain opacity=-0.1 points=0,0,1,1 texture=foam" } },
        { "one point", { "shorechain opacity=0.5 points=0,0 texture=foam" } },
        { "texture index beyond the names", { chain, "shorechain opacity=0.5 points=0,0,1,1 index=1" } },
        { "version 2", { "shore version=2", chain } },
        { "signature", { "shore signature=0x53484f53", chain } },
        { "no end chunk", { "shore cut=5", chain } },
        { "chain cut short", { "shore cut=9", chain } },
        { "points cut short", { "shore cut=13", chain } },
    };
    for (const auto & c : cases) {
        MapTestLog    log;
        ShoreImported in;
        ShoreImportText(c.lines, &in);
        EXPECT_FALSE(in.ok) << c.what;
        EXPECT_EQ(1u, log.Take().size()) << c.what;
    }
    EXPECT_FALSE(ShoreImportChains(0, nullptr, nullptr, nullptr));
}

TEST(ShoreStrip, OpenTwoPointChainIsTransparentAtBothEnds) {
    const auto chain = Chain({ { 100, 100 }, { 196, 100 } }, false, 1.0f);
    TArray<ShoreVertex> vertices;
    TArray<uint16_t>    indexes;
    // A 112-texel texture: the strip is 96 units wide and u runs 1 per 96 units.
    ShoreBuildStrip({ 0, 0, 3072, 3072 }, *chain, 112, 112, &vertices, &indexes);
    ASSERT_EQ(4u, vertices.Count());
    ASSERT_EQ(6u, indexes.Count());
    for (const ShoreVertex & v : vertices)
        EXPECT_EQ(0x00FFFFFFu, v.color);
    // Inner vertices at the points, z = level - 1; outer ones 96 along the
    // normal (0, 1) at half that z.
    bool inner = false, outer = false;
    for (const ShoreVertex & v : vertices) {
        if (v.v == 0.0f && v.x == 100 && v.y == 100 && v.z == -1)
            inner = true;
        if (v.v == 1.0f && v.x == 100 && std::fabs(v.y - 196) < 1e-3 && v.z == -0.5f)
            outer = true;
    }
    EXPECT_TRUE(inner);
    EXPECT_TRUE(outer);
    // The length comes from the runtime's quick square root.
    EXPECT_NEAR(1.0f, vertices[3].u, 0.01);
    // A longer chain keeps its middle opaque.
    ShoreBuildStrip({ 0, 0, 3072, 3072 }, *Chain({ { 0, 0 }, { 96, 0 }, { 192, 0 } }, false, 1.0f), 112, 112,
                    &vertices, &indexes);
    unsigned opaque = 0;
    for (const ShoreVertex & v : vertices)
        opaque += v.color == 0xFFFFFFFFu;
    EXPECT_EQ(1u, opaque);
}

TEST(ShoreStrip, LoopNormalsSpanOneSegmentEachWayBelowEightPoints) {
    TArray<ShoreVertex> vertices;
    TArray<uint16_t>    indexes;
    // The outer vertex of (0, 0) lies 96 units (a 112-texel texture) along its
    // normal. Five points, h = 1: the segments from (0, 200) and to (100, 0)
    // give (200, 100); h = 2 would add (0, -200) and (0, 100).
    auto outerAtOrigin = [&](std::vector<MathVec2> points) {
        ShoreBuildStrip({ -1, -1, 3072, 3072 }, *Chain(points, true), 112, 112, &vertices, &indexes);
        for (const ShoreVertex & v : vertices)
            if (v.v == 1.0f && std::fabs(v.x) < 96 && std::fabs(v.y) < 96)
                return MathVec2{ v.x / 96, v.y / 96 };
        return MathVec2{ 99, 99 };
    };
    const MathVec2 five = outerAtOrigin({ { 0, 0 }, { 100, 0 }, { 200, 0 }, { 200, 200 }, { 0, 200 } });
    EXPECT_NEAR(200 / std::sqrt(50000.0), five.x, 1e-4);
    EXPECT_NEAR(100 / std::sqrt(50000.0), five.y, 1e-4);
    const MathVec2 eight = outerAtOrigin({ { 0, 0 }, { 100, 0 }, { 200, 0 }, { 300, 0 }, { 300, 300 }, { 200, 300 },
                                           { 100, 300 }, { 0, 300 } });
    // Eight points, h = 2: segments 6 and 7 give (0, -100) and (300, 0),
    // segments 0 and 1 (0, 100) each: (300, 100).
    EXPECT_NEAR(300 / std::sqrt(100000.0), eight.x, 1e-4);
    EXPECT_NEAR(100 / std::sqrt(100000.0), eight.y, 1e-4);
}

TEST(ShoreWave, FrequencyZeroHoldsBothCopiesAtHalfPhase) {
    float model = 0, clone = 0;
    ShorePhases(12.3f, 0, &model, &clone);
    EXPECT_FLOAT_EQ(0.5f, model);
    EXPECT_FLOAT_EQ(0.5f, clone);
    unsigned alpha  = 0;
    float    offset = 0;
    ShoreWave(0.5f, &alpha, &offset);
    EXPECT_EQ(229u, alpha);
    EXPECT_FLOAT_EQ(0.0625f, offset);
    // Half a period apart.
    ShorePhases(1.0f, 4, &model, &clone);
    EXPECT_FLOAT_EQ(0.25f, model);
    EXPECT_FLOAT_EQ(0.75f, clone);
    // The rising half: 0.4 * (2p)^8 + 0.5.
    ShoreWave(0.25f, &alpha, &offset);
    EXPECT_EQ((unsigned) ((0.4f * std::pow(0.5f, 8.0f) + 0.5f) * 255), alpha);
    EXPECT_NEAR(1.0625 * std::sin(0.25 * 3.1415927) - 1, offset, 1e-6);
}

TEST(ShoreLight, DirectionWeighsColourOneAndSumsBelowZeroClampToBlack) {
    const uint8_t c1[3] = { 200, 100, 0 }, c2[3] = { 10, 20, 255 };
    uint8_t       out[3];
    ShoreLightColor({ 0, 0, 0.5f }, c1, 1, c2, 1, out);
    EXPECT_EQ(110, out[0]);
    EXPECT_EQ(70, out[1]);
    EXPECT_EQ(255, out[2]);
    ShoreLightColor({ 0, 0, -1 }, c1, 1, c2, 0.5f, out);
    EXPECT_EQ(0, out[0]);
    EXPECT_EQ(0, out[1]);
    EXPECT_EQ(127, out[2]);
}

TEST(ShoreWindow, ViewerIsClampedAndTheRectStaysInTheMap) {
    const MathRect map = { -3072, -3072, 3072 * 19, 3072 * 9 };
    const MathVec2 eye = ShoreClampEye(map, { -99999, 99999 });
    EXPECT_FLOAT_EQ(-3072, eye.x);
    EXPECT_FLOAT_EQ(3072 * 9, eye.y);
    int32_t cx = 0, cy = 0;
    ShoreViewerCell(map, eye, &cx, &cy);
    EXPECT_EQ(0, cx);
    EXPECT_EQ(10, cy);
    EXPECT_EQ((ShoreCellRect{ 0, 5, 5, 10 }), ShoreActiveRect(cx, cy, 20, 10));
    EXPECT_EQ((ShoreCellRect{ 3, 0, 13, 7 }), ShoreActiveRect(8, 2, 20, 10));
    // One cell east: one column leaves, one joins.
    EXPECT_EQ((ShoreCellRect{ 4, 0, 14, 7 }), ShoreActiveRect(9, 2, 20, 10));
}
