#include "base/rtl/log.h"
#include "engine/map/services/msprogress.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/trncodecshadow.h"
#include "engine/terrain/trndata.h"
#include "testing/qvtest.h"
#include "trntestenc.h"

#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace {

MapRect RectFor (unsigned chunksX, unsigned chunksY) {
    return { 1000.0f, -2000.0f, 1000.0f + 3072.0f * chunksX, -2000.0f + 3072.0f * chunksY };
}

struct Loaded {
    std::vector<uint8_t> bloated;
    TerrainRecord *      terrain = nullptr;

    ~Loaded () {
        if (terrain)
            TrnDestroy(terrain);
    }
};

bool Bloat (const TrnTestTerrain & t, std::vector<uint8_t> * out, const MapRect * rect = nullptr) {
    std::vector<uint8_t> stripped = TrnTestStrip(t);
    MapProgress          progress(nullptr, 0);
    TArray<uint8_t>      bytes;
    int ok = TrnBloat(rect ? *rect : RectFor(t.chunksX, t.chunksY), (unsigned) stripped.size(), stripped.data(),
                      &progress, &bytes);
    out->assign(bytes.Ptr(), bytes.Ptr() + bytes.Count());
    return ok != 0;
}

TerrainRecord * Import (const std::vector<uint8_t> & bloated, const MapRect & rect, const wchar_t * deps = L"\0",
                        uint32_t flags = 0) {
    MapProgress progress(nullptr, 0);
    return TrnImport(rect, flags, (unsigned) bloated.size(), bloated.data(), deps, &progress);
}

void Load (const TrnTestTerrain & t, Loaded * loaded) {
    ASSERT_TRUE(Bloat(t, &loaded->bloated));
    loaded->terrain = Import(loaded->bloated, RectFor(t.chunksX, t.chunksY));
    ASSERT_TRUE(loaded->terrain);
}

// A shadow set of the given chunks: distinct lengths and contents.
std::vector<uint8_t> ShadowSet (unsigned chunks) {
    std::vector<uint8_t> set;
    for (unsigned c = 0; c < chunks; ++c) {
        const unsigned length = 3 + c * 5;
        for (unsigned i = 0; i < 4; ++i)
            set.push_back((uint8_t) (length >> (8 * i)));
        for (unsigned i = 0; i < length + 128; ++i)
            set.push_back((uint8_t) (c * 31 + i));
    }
    return set;
}

std::wstring LogLines (LogQueueReader * reader) {
    std::wstring text;
    unsigned     severity = 0;
    while (const wchar_t * line = LogQueueRead(reader, &severity))
        text += std::wstring(line) + L"\n";
    return text;
}

} // namespace

TEST(TrnDims, MapRectsGiveVertexDims) {
    struct Case {
        float    width;
        float    height;
        bool     ok;
        TrnCoord dims;
    };
    const Case cases[] = {
        { 96.0f * 1000, 3072, true, { 1024, 32 } },
        { 0, 96.0f * 31.4f, true, { 64, 32 } },
        { 96.0f * 4096, 96.0f * 33, true, { 4096, 64 } },
        { 96.0f * 4097, 3072, false, {} },
        { -1, 3072, false, {} },
        { NAN, 3072, false, {} },
        { 3072, 1e30f, false, {} },
    };
    for (const Case & c : cases) {
        const MapRect rect = { -500, 100, -500 + c.width, 100 + c.height };
        TrnCoord      dims = {};
        MapRect       terrainRect;
        ASSERT_EQ(TrnCalcDims(rect, &dims, &terrainRect), c.ok) << c.width << " x " << c.height;
        if (!c.ok)
            continue;
        EXPECT_EQ(dims.x, c.dims.x);
        EXPECT_EQ(dims.y, c.dims.y);
        EXPECT_EQ(terrainRect.x0, -500.0f);
        EXPECT_EQ(terrainRect.y1, rect.y1);
        EXPECT_EQ(terrainRect.x1, -500.0f + 96.0f * dims.x);
        EXPECT_EQ(terrainRect.y0, rect.y1 - 96.0f * dims.y);
    }
    EXPECT_TRUE(TrnDimsValid(4096, 4096));
    EXPECT_TRUE(TrnDimsValid(32, 32));
    EXPECT_FALSE(TrnDimsValid(4128, 4096));
    EXPECT_FALSE(TrnDimsValid(65536, 65536));
    EXPECT_FALSE(TrnDimsValid(0, 64));
    EXPECT_FALSE(TrnDimsValid(48, 64));
}

TEST(TrnCreate, EmptyTerrainIsFlatAndLit) {
    TerrainRecord * terrain = TrnCreateEmpty(RectFor(2, 1), 0x20);
    ASSERT_TRUE(terrain);
    EXPECT_EQ(terrain->dims.x, 64u);
    EXPECT_EQ(terrain->chunkDims.y, 1u);
    EXPECT_EQ(terrain->texturing.altMaterials, 1u);
    const TrnMapMgr & map = terrain->mapMgr;
    EXPECT_EQ(map.heights.Cell(63, 31), -100.0f);
    EXPECT_EQ(map.intensity.Cell(0, 0), 255);
    EXPECT_EQ(map.heights.Cell(64, 32), 0.0f);  // the border keeps its zeroed storage
    EXPECT_EQ(map.GetTileCount(), 1u);
    EXPECT_EQ(TrnGetTileFlags(terrain, { 64, 32 }), 0u);
    for (unsigned c = 0; c < 2; ++c) {
        EXPECT_EQ(map.shadows.records.Ptr()[c].bytes, 544u);
        std::vector<uint8_t> image(TRN_SHADOW_BYTES, 0xff);
        ASSERT_TRUE(TrnShadowDecode(map.shadows, { c, 0 }, image.data()));
        EXPECT_EQ(image, std::vector<uint8_t>(TRN_SHADOW_BYTES, 0));
    }
    TrnDestroy(terrain);
    EXPECT_FALSE(TrnCreateEmpty({ 0, 0, 96.0f * 5000, 96 }, 0));
}

TEST(TrnData, RoundTripFillsGridsAndBorders) {
    const unsigned sizes[][2] = { { 2, 2 }, { 3, 2 } };
    for (auto & size : sizes) {
        TrnTestTerrain t = TrnTestTerrainMake(size[0], size[1]);
        for (unsigned c = 0; c < t.chunks.size(); ++c)
            for (unsigned i = 0; i < 64 * 16; ++i)
                t.chunks[c].coefficients[i] = i % 16 ? (int32_t) ((i * 13 + c) % 7) - 3 : (int32_t) (i / 16 * 3 + c);
        t.shiny = { 9, 0, 0, 0x00, 0x40, 0, 0, 0x80, 0x3f, 0, 0, 0x20, 0x41, 0, 0, 0, 0x3f };
        Loaded loaded;
        Load(t, &loaded);
        if (!loaded.terrain)
            return;
        TerrainRecord *   terrain = loaded.terrain;
        const TrnMapMgr & map     = terrain->mapMgr;
        const TrnCoord    d       = terrain->dims;
        ASSERT_EQ(d.x, 32 * size[0]);
        ASSERT_EQ(d.y, 32 * size[1]);
        for (unsigned c = 0; c < t.chunks.size(); ++c) {
            std::vector<float> expect = TrnTestChunkHeights(t.chunks[c]);
            for (unsigned i = 0; i < 1024; ++i) {
                const unsigned x = c % size[0] * 32 + i % 32, y = c / size[0] * 32 + i / 32;
                ASSERT_EQ(map.heights.Cell(x, y), expect[i]) << x << ", " << y;
                ASSERT_EQ(map.tileIds.Cell(x, y), t.tileIds[c * 1024 + i]);
            }
        }
        for (unsigned y = 0; y <= d.y; ++y)
            for (unsigned x = 0; x <= d.x; ++x) {
                if (x < d.x && y < d.y)
                    continue;
                const unsigned nx = x < d.x ? x : d.x - 1, ny = y < d.y ? y : d.y - 1;
                EXPECT_EQ(map.heights.Cell(x, y), map.heights.Cell(nx, ny)) << x << ", " << y;
                EXPECT_EQ(map.tileIds.Cell(x, y), map.tileIds.Cell(nx, ny));
                EXPECT_EQ(map.intensity.Cell(x, y), map.intensity.Cell(nx, ny));
            }
        EXPECT_EQ(std::vector<uint8_t>(map.tileTypes.Ptr(), map.tileTypes.Ptr() + 3), t.tileTypes);
        EXPECT_EQ(std::vector<uint32_t>(map.tileFlags.Ptr(), map.tileFlags.Ptr() + 3),
                  (std::vector<uint32_t>{ 0x04, 0x08, 0x10 }));
        // Variant block (1, 0), row 2, bytes 3 .. 4 of its row.
        const uint8_t * v = map.variants.bytes.Ptr();
        EXPECT_EQ(v[2 * (d.x / 4) + 8 + 3], t.variants[256 + 2 * 8 + 3]);
        EXPECT_EQ(v[(d.y - 1) * (d.x / 4) + d.x / 4 - 1], t.variants.back());
        EXPECT_EQ(map.shadows.records.Ptr()[0].bytes, 0u);
        EXPECT_EQ(terrain->range, 10u);
        EXPECT_EQ(terrain->texturing.sunAngle, TRN_RIGHT_ANGLE);
        EXPECT_EQ(terrain->texturing.lightMapColor, 0xF81FF81Fu);
        EXPECT_FLOAT_EQ(terrain->texturing.ambient, 0.4f);
        EXPECT_FLOAT_EQ(terrain->texturing.diffuse, 0.8f);
        EXPECT_EQ(terrain->texturing.normalScale, 2.0f);
        EXPECT_EQ(terrain->texturing.shinyHeight, 1.0f);
        EXPECT_EQ(terrain->texturing.shinyScale, 10.0f);
        EXPECT_EQ(terrain->texturing.shinyStrength, 0.5f);
        std::vector<uint8_t> again;
        ASSERT_TRUE(Bloat(t, &again));
        EXPECT_EQ(again, loaded.bloated);
    }
}

TEST(TrnData, IntensityOfFlatGround) {
    const MathVec3 forty   = { std::cos(0.6981317f), 0, std::sin(0.6981317f) };
    const MathVec3 highSun = { 0, 0, 1 };
    EXPECT_EQ(TrnVertexIntensity(5, 5, 5, 5, 5, forty), 251u);
    EXPECT_EQ(TrnVertexIntensity(5, 5, 5, 5, 5, highSun), 255u);
    EXPECT_LT(TrnVertexIntensity(5, -400, 5, 400, 5, forty), 251u);  // a slope facing away from the sun
    EXPECT_GT(TrnVertexIntensity(5, 400, 5, -400, 5, forty), 251u);
    TrnTestTerrain t = TrnTestTerrainMake(2, 2);
    Loaded         loaded;
    Load(t, &loaded);
    if (!loaded.terrain)
        return;
    for (unsigned y = 0; y <= 64; y += 7)
        for (unsigned x = 0; x <= 64; x += 5)
            EXPECT_EQ(loaded.terrain->mapMgr.intensity.Cell(x, y), 255) << x << ", " << y;
}

TEST(TrnData, ShadowsAndShinyAreOptional) {
    TrnTestTerrain t = TrnTestTerrainMake(3, 2);
    t.shadows        = ShadowSet(6);
    Loaded loaded;
    Load(t, &loaded);
    if (!loaded.terrain)
        return;
    const TrnShadowSet & set = loaded.terrain->mapMgr.shadows;
    std::vector<uint8_t> carried;
    for (unsigned c = 0; c < 6; ++c) {
        const TrnShadowRecord & r = set.records.Ptr()[c];
        for (unsigned i = 0; i < 4; ++i)
            carried.push_back((uint8_t) (r.bytes >> (8 * i)));
        carried.insert(carried.end(), r.encoded, r.encoded + r.bytes);
        carried.insert(carried.end(), r.cellBits, r.cellBits + 128);
    }
    EXPECT_EQ(carried, t.shadows);
    const TrnTexturing defaults;
    EXPECT_EQ(loaded.terrain->texturing.normalScale, defaults.normalScale);
    EXPECT_EQ(loaded.terrain->texturing.shinyStrength, defaults.shinyStrength);
}

TEST(TrnData, DependenciesNameShinyAndTileTextures) {
    TrnTestTerrain t = TrnTestTerrainMake(2, 2);  // tile ids 0 to 2
    std::vector<uint8_t> bloated;
    ASSERT_TRUE(Bloat(t, &bloated));
    // Disk names: each tile is the solid one, logged.
    const wchar_t deps[] = L"shiny.dds\0tile0.kttx\0tile1.kttx\0tile2.kttx\0";
    for (uint32_t flags : { 0u, 8u }) {
        TerrainRecord * terrain = Import(bloated, RectFor(2, 2), deps, flags);
        ASSERT_TRUE(terrain);
        unsigned count = 0;
        TrnGetTileColors(terrain, &count);
        EXPECT_EQ(count, flags ? 3u : 4u);
        TrnDestroy(terrain);
    }
    // Two textures for three tile ids, or more than 63, fail the import.
    EXPECT_FALSE(Import(bloated, RectFor(2, 2), L"tile0.kttx\0tile1.kttx\0"));
    std::wstring many;
    for (unsigned i = 0; i < 64; ++i)
        many += L"t" + std::to_wstring(i) + L'\0';
    EXPECT_FALSE(Import(bloated, RectFor(2, 2), many.c_str()));
}

TEST(TrnData, BadStrippedDataFailsTheBloat) {
    struct Case {
        const char * name;
        void (*change)(TrnTestTerrain *);
    };
    const Case cases[] = {
        { "header marker", [](TrnTestTerrain * t) { t->wordFlips = 0x40; } },
        { "vertex distance", [](TrnTestTerrain * t) { t->wordFlips = 0x100; } },
        { "dims unlike the map", [](TrnTestTerrain * t) { t->wordFlips = 1 << 24; } },
        { "empty tile types", [](TrnTestTerrain * t) { t->tileTypes.clear(); } },
        { "empty tile flags", [](TrnTestTerrain * t) { t->tileFlags.clear(); } },
        { "list width 0", [](TrnTestTerrain * t) { t->listWidth = 0; } },
        { "shadow length past the data", [](TrnTestTerrain * t) { t->shadows = { 0xff, 0xff, 0xff, 0x7f, 1, 2 }; } },
        { "short shiny chunk", [](TrnTestTerrain * t) { t->shiny = { 1, 2, 3 }; } },
    };
    for (const Case & c : cases) {
        TrnTestTerrain t = TrnTestTerrainMake(2, 2);
        c.change(&t);
        std::vector<uint8_t> out;
        EXPECT_FALSE(Bloat(t, &out)) << c.name;
    }
    // A stream cut anywhere fails, the heights and what follows them alike.
    TrnTestTerrain       t        = TrnTestTerrainMake(2, 2);
    std::vector<uint8_t> stripped = TrnTestStrip(t);
    for (size_t length : { (size_t) 5, (size_t) 20, stripped.size() / 3, stripped.size() - 1 }) {
        MapProgress     progress(nullptr, 0);
        TArray<uint8_t> out;
        EXPECT_FALSE(TrnBloat(RectFor(2, 2), (unsigned) length, stripped.data(), &progress, &out)) << length;
    }
    MapRect other = RectFor(2, 3);
    std::vector<uint8_t> out;
    EXPECT_FALSE(Bloat(t, &out, &other));
}

TEST(TrnData, AngleCodesAndTileIdsGateTheImport) {
    struct Case {
        const char * name;
        unsigned     angleCode;
        uint8_t      tileId;
        unsigned     tileFlags;
        bool         imports;
    };
    const Case cases[] = {
        { "right angle", 254, 2, 3, true },
        { "past a right angle", 255, 2, 3, false },
        { "tile id at the tile count", 0, 3, 3, false },
        { "fewer tile flags than tile types", 0, 2, 1, true },
    };
    for (const Case & c : cases) {
        TrnTestTerrain t = TrnTestTerrainMake(2, 2);
        t.angleCode      = c.angleCode;
        t.tileIds[77]    = c.tileId;
        t.tileFlags.resize(c.tileFlags);
        std::vector<uint8_t> bloated;
        ASSERT_TRUE(Bloat(t, &bloated)) << c.name;
        TerrainRecord * terrain = Import(bloated, RectFor(2, 2));
        EXPECT_EQ(terrain != nullptr, c.imports) << c.name;
        if (terrain)
            TrnDestroy(terrain);
    }
}

TEST(TrnData, DamagedBloatedDataNeverImports) {
    TrnTestTerrain t = TrnTestTerrainMake(2, 2);
    t.shadows        = ShadowSet(4);
    t.shiny          = std::vector<uint8_t>(17, 0);
    std::vector<uint8_t> bloated;
    ASSERT_TRUE(Bloat(t, &bloated));
    LogQueueReader * reader = LogQueueCreate(0);
    std::mt19937     random(124);
    unsigned         failed = 0;
    for (unsigned round = 0; round < 400; ++round) {
        std::vector<uint8_t> damaged = bloated;
        if (round % 4 == 0) {
            damaged.resize(random() % damaged.size() + 1);
        } else {
            for (unsigned k = 0; k <= round % 3; ++k) {
                // Aim at the framing: headers and lengths are the first 40 bytes of most chunks.
                size_t at = random() % 2 ? random() % 64 : random() % damaged.size();
                damaged[at] ^= (uint8_t) (1 + random() % 255);
            }
        }
        TerrainRecord * terrain = Import(damaged, RectFor(2, 2));
        if (terrain)
            TrnDestroy(terrain);
        else
            ++failed;
    }
    EXPECT_GT(failed, 100u);
    std::wstring log = LogLines(reader);
    EXPECT_NE(log.find(L"Terrain: Failed to import data."), std::wstring::npos);
    LogQueueDestroy(reader);
}

TEST(TrnMap, BoxErrorsMeasureTheDistanceToTheBoxPlanes) {
    struct Case {
        const char * name;
        float        raise;   // of vertex (1, 1), in box 85 (size 2 at the chunk's corner)
        float        tiltX;
        float        tiltY;
        uint8_t      error;
    };
    const Case cases[] = {
        { "flat", 0, 0, 0, 0 },
        { "tilted", 0, 7.5f, -3.25f, 0 },
        { "raised by 9", -9, 0, 0, 4 },
        { "raised by 100", -100, 0, 0, 44 },
        { "raised by 1000", -1000, 0, 0, 255 },
    };
    for (const Case & c : cases) {
        TerrainRecord * terrain = TrnCreateEmpty(RectFor(1, 1), 0);
        ASSERT_TRUE(terrain);
        for (unsigned y = 0; y <= 32; ++y)
            for (unsigned x = 0; x <= 32; ++x)
                terrain->mapMgr.heights.Cell(x, y) = 40.0f + c.tiltX * x + c.tiltY * y;
        terrain->mapMgr.heights.Cell(1, 1) += c.raise;
        TrnComputeHeightRanges(terrain, { 0, 0, 1, 1 });
        uint8_t errors[TRN_SPLIT_BOXES];
        TrnChunkComputeNodeErrors(terrain, { 0, 0 }, errors);
        EXPECT_EQ(errors[85], c.error) << c.name;
        if (c.raise == 0)
            EXPECT_EQ(std::vector<uint8_t>(errors, errors + TRN_SPLIT_BOXES), std::vector<uint8_t>(TRN_SPLIT_BOXES, 0))
                << c.name;
        else
            EXPECT_EQ(errors[86], 0) << c.name;  // its neighbour to the east
        if (c.tiltX == 0 && c.raise == 0) {
            EXPECT_EQ(terrain->mapMgr.heightRanges.Ptr()[0].min, 40.0f);
            EXPECT_EQ(terrain->mapMgr.heightRanges.Ptr()[0].max, 40.0f);
        }
        TrnDestroy(terrain);
    }
}
