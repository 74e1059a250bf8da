#include "engine/map/services/msprogress.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/trncodecshadow.h"
#include "testing/qvtest.h"
#include "testing/world/worldterrain.h"

#include <cmath>
#include <functional>

namespace {

TerrainRecord * LoadText (const std::string & text, unsigned x, unsigned y) {
    std::vector<uint8_t> stripped;
    std::string          error;
    EXPECT_TRUE(WorldTerrainWrite(text, &stripped, &error)) << error;
    const MapRect   rect = { -300, 700, -300 + 96.0f * x, 700 + 96.0f * y };
    MapProgress     progress(nullptr, 0);
    TArray<uint8_t> bloated;
    if (!TrnBloat(rect, (unsigned) stripped.size(), stripped.data(), &progress, &bloated))
        return nullptr;
    return TrnImport(rect, 0, bloated.Count(), bloated.Ptr(), L"\0", &progress);
}

} // namespace

TEST(TrnContent, TerrainTextsBloatAndImport) {
    struct Case {
        const char *                                   text;
        unsigned                                       x, y;
        float                                          slack;  // of the coefficients' rounding
        std::function<float(unsigned, unsigned)>       height;
        unsigned                                       tiles;
        uint8_t                                        variants;
        bool                                           shadows;
        uint8_t                                        cells;  // the cell masks' bytes
    };
    const Case cases[] = {
        { "size 32 32\nflat -250 # low ground\ntiles 3\n", 32, 32, 0, [](unsigned, unsigned) { return -250.0f; }, 3, 0, false, 0 },
        { "size 64 64\ntilted 10 2 -4\nvariants 2\nsun 254\n", 64, 64, 0,
          [](unsigned x, unsigned y) { return 10.0f + 2.0f * x - 4.0f * y; }, 1, 0xAA, false, 0 },
        { "size 96 64\nspike 0 40 10 -300\nshadows\ntiles 5\n", 96, 64, 4.5f,
          [](unsigned x, unsigned y) { return x == 40 && y == 10 ? -300.0f : 0.0f; }, 5, 0, true, 0x55 },
        { "size 64 32\nshadows clear\n", 64, 32, 0, [](unsigned, unsigned) { return 0.0f; }, 1, 0, true, 0 },
        { "size 64 32\nridge 0 20 -64\nvariants 3\n", 64, 32, 4.5f,
          [](unsigned x, unsigned) { return x >= 13 && x <= 27 ? -64.0f * (8.0f - std::fabs(x - 20.0f)) / 8.0f : 0.0f; },
          1, 0xFF, false, 0 },
        // A bowl on a slope: its depth is added to the shape's height.
        { "size 64 32\ntilted 0 -1 0\npond 30 16 8 128\n", 64, 32, 4.5f,
          [](unsigned x, unsigned y) {
              const float d2 = ((x - 30.0f) * (x - 30.0f) + (y - 16.0f) * (y - 16.0f)) / 64.0f;
              return -1.0f * x + (d2 < 1 ? 128.0f * (1 - d2) : 0.0f);
          },
          1, 0, false, 0 },
    };
    for (const Case & c : cases) {
        TerrainRecord * terrain = LoadText(c.text, c.x, c.y);
        ASSERT_TRUE(terrain) << c.text;
        const TrnMapMgr & map = terrain->mapMgr;
        EXPECT_EQ(terrain->dims.x, c.x);
        EXPECT_EQ(terrain->dims.y, c.y);
        for (unsigned y = 0; y < c.y; ++y)
            for (unsigned x = 0; x < c.x; ++x) {
                ASSERT_NEAR(map.heights.Cell(x, y), c.height(x, y), c.slack) << c.text << x << ", " << y;
                ASSERT_EQ(map.tileIds.Cell(x, y), (x / 8 + y / 8) % c.tiles) << c.text;
            }
        EXPECT_EQ(map.GetTileCount(), c.tiles);
        EXPECT_EQ(map.variants.bytes.Ptr()[map.variants.bytes.Count() - 1], c.variants) << c.text;
        EXPECT_EQ(map.shadows.records.Ptr()[0].bytes, c.shadows ? 544u : 0u) << c.text;
        EXPECT_EQ(map.shadows.records.Ptr()[0].cellBits[5], c.cells) << c.text;
        // The light tasks decode every chunk's shadow; a terrain without a
        // shadow set fails them all.
        for (unsigned y = 0; y < terrain->chunkDims.y; ++y)
            for (unsigned x = 0; x < terrain->chunkDims.x; ++x) {
                uint8_t shadow[TRN_SHADOW_BYTES];
                EXPECT_EQ(TrnShadowDecode(map.shadows, { x, y }, shadow), c.shadows) << c.text << x << ", " << y;
            }
        TrnDestroy(terrain);
    }
    TerrainRecord * noise = LoadText("size 32 32\nnoise 100 40 7\n", 32, 32);
    ASSERT_TRUE(noise);
    float low = 1e9f, high = -1e9f;
    for (unsigned y = 0; y < 32; ++y)
        for (unsigned x = 0; x < 32; ++x) {
            low  = std::fmin(low, noise->mapMgr.heights.Cell(x, y));
            high = std::fmax(high, noise->mapMgr.heights.Cell(x, y));
        }
    EXPECT_GE(low, 100 - 45.0f);
    EXPECT_LE(high, 100 + 45.0f);
    EXPECT_GT(high - low, 40.0f);
    TrnDestroy(noise);
}

TEST(TrnContent, BadTerrainTextsNameTheirLine) {
    const char * texts[] = { "size 33 32\n", "shadows dark\n", "flat 0\nbogus 1\n", "tiles 0\n", "variants 4\n",
                             "size 32 32\nflat 9e9\n", "pond 4 4 0 10\n", "pond 4 4 2\n" };
    for (const char * text : texts) {
        std::vector<uint8_t> data;
        std::string          error;
        EXPECT_FALSE(WorldTerrainWrite(text, &data, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}
