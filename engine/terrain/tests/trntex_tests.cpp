#include "engine/gr/grtexlocal.h"
#include "engine/terrain/trngeo.h"
#include "engine/terrain/trntex.h"
#include "engine/terrain/trntexlight.h"
#include "trntextest.h"

#include <cstdio>

namespace {

using DxtBlock = std::array<uint8_t, 16>;

// A DXT3 block: one alpha for every texel, two colours, one index for every texel.
DxtBlock Dxt3 (unsigned alpha, uint16_t c0, uint16_t c1, unsigned index = 0) {
    DxtBlock b{};
    for (unsigned i = 0; i < 8; ++i)
        b[i] = (uint8_t) (alpha * 0x11);
    TrnPutLe16(&b[8], c0);
    TrnPutLe16(&b[10], c1);
    TrnPutLe32(&b[12], index * 0x55555555u);
    return b;
}

std::array<uint8_t, 8> Half (const DxtBlock & b) {
    std::array<uint8_t, 8> h;
    memcpy(h.data(), &b[8], 8);
    return h;
}

std::array<uint8_t, 8> Blend (const DxtBlock * l0, const DxtBlock * l1, const DxtBlock * l2) {
    const uint8_t * layers[3] = { l0->data(), l1 ? l1->data() : nullptr, l2 ? l2->data() : nullptr };
    std::array<uint8_t, 8> out;
    TrnBlendLayers(layers, out.data());
    return out;
}

const uint8_t * AtlasBits (const TerrainRecord * terrain) {
    auto * data = static_cast<CIGrTexture2dData *>(IGrTextureGetData(IGrTextureFromHandle(terrain->texturing.tiles.atlas)));
    data->RunQueue(true);
    return data->m_bits ? ImgLevels(data->m_bits)[0] : nullptr;
}

} // namespace

TEST(TrnTexCodes, CornersAreOrderedByType) {
    struct Case {
        uint8_t types[4];
        uint8_t order[4];
    };
    const Case cases[] = {
        { { 1, 1, 0, 1 }, { 2, 1, 0, 3 } },
        { { 0, 0, 0, 0 }, { 0, 1, 2, 3 } },
        { { 3, 2, 1, 0 }, { 3, 2, 1, 0 } },
        { { 2, 0, 2, 1 }, { 1, 3, 2, 0 } },  // equal types keep the network's order
        { { 200, 5, 5, 7 }, { 1, 2, 3, 0 } },
    };
    for (const Case & c : cases) {
        const uint8_t want = (uint8_t) (c.order[0] | c.order[1] << 2 | c.order[2] << 4 | c.order[3] << 6);
        EXPECT_EQ(TrnTileCode(c.types), want) << (int) c.types[0] << (int) c.types[1] << (int) c.types[2]
                                              << (int) c.types[3];
    }
}

TEST(TrnTexCodes, LayersGroupCornersAboveTheLowestType) {
    TrnTexturing tex;
    struct Case {
        const char * name;
        uint8_t      tiles[4];
        uint8_t      types[4];
        unsigned     variant;
        bool         hires;
        std::vector<std::pair<unsigned, unsigned>> layers;  // tile, cell or quadrant code
    };
    const Case cases[] = {
        { "one type, variant 2", { 4, 5, 6, 7 }, { 1, 1, 1, 1 }, 2, false, { { 4, 5 } } },
        { "one type, variant 2, near", { 4, 5, 6, 7 }, { 1, 1, 1, 1 }, 2, true, { { 4, 2 } } },
        { "three corners over one", { 5, 6, 6, 6 }, { 0, 1, 1, 1 }, 1, false, { { 5, 2 }, { 6, 14 } } },
        // Cell 14 is O0 then O1: two entries of the same tile.
        { "three corners over one, near", { 5, 6, 6, 6 }, { 0, 1, 1, 1 }, 3, true, { { 5, 3 }, { 6, 0 }, { 6, 1 } } },
        // Cell 1 is R3 alone: a turned quadrant.
        { "one corner over three, near", { 6, 5, 5, 5 }, { 1, 0, 0, 0 }, 1, true, { { 5, 1 }, { 6, 0x8003 } } },
        { "two groups", { 1, 2, 3, 3 }, { 0, 1, 2, 2 }, 3, false, { { 1, 8 }, { 2, 2 }, { 3, 12 } } },
        // Four types need four layers; a cell keeps its lowest three.
        { "four types", { 1, 2, 3, 4 }, { 0, 1, 2, 3 }, 3, false, { { 1, 8 }, { 2, 2 }, { 3, 4 } } },
    };
    for (const Case & c : cases) {
        RandParkMillerSeed(&tex.rand, 77);
        RandParkMiller expected;
        RandParkMillerSeed(&expected, 77);
        RandParkMillerNext(&expected);
        TrnLayer       layers[TRN_TEX_LAYERS];
        const unsigned count = TrnCellLayers(&tex, c.tiles, c.types, TrnTileCode(c.types), c.variant, c.hires, layers);
        std::vector<std::pair<unsigned, unsigned>> got;
        for (unsigned i = 0; i < count; ++i)
            got.push_back({ layers[i].tile, layers[i].cell });
        EXPECT_EQ(got, c.layers) << c.name;
        EXPECT_EQ(tex.rand.current, expected.current) << c.name << ": the generator moves once a cell";
    }
}

TEST(TrnTexBlend, OpaqueAndTransparentLayersPassColoursThrough) {
    const DxtBlock base = Dxt3(15, 0xF800, 0x001F, 2), top = Dxt3(15, 0x07E0, 0x0000, 1);
    const DxtBlock clear = Dxt3(0, 0x1234, 0x5678, 3);
    EXPECT_EQ(Blend(&base, &clear, nullptr), Half(base));
    EXPECT_EQ(Blend(&base, nullptr, nullptr), Half(base));
    EXPECT_EQ(Blend(&base, &top, nullptr), Half(top));
    EXPECT_EQ(Blend(&base, &clear, &top), Half(top));
    EXPECT_EQ(Blend(&base, &top, &clear), Half(top));
    // Colour 0 below colour 1 would read as DXT1's transparent mode: the
    // same four colours come with the colours swapped.
    const DxtBlock low = Dxt3(15, 0x001F, 0xF800, 3);
    const std::array<uint8_t, 8> swapped = { 0x00, 0xF8, 0x1F, 0x00, 0xAA, 0xAA, 0xAA, 0xAA };
    EXPECT_EQ(Blend(&low, &clear, nullptr), swapped);
    const DxtBlock flat = Dxt3(15, 0x4321, 0x4321, 3);
    EXPECT_EQ(Blend(&flat, nullptr, nullptr), (std::array<uint8_t, 8>{ 0x21, 0x43, 0x21, 0x43, 0, 0, 0, 0 }));
}

TEST(TrnTexBlend, TranslucentLayersAreComposited) {
    // Pillow decodes each result (terrain_tex_blend_pillow).
    FILE * file = fopen((std::string("Z:") + QV_TRN_TEX_BLEND).c_str(), "w");
    ASSERT_TRUE(file);
    struct Case {
        DxtBlock l0, l1, l2;
    };
    const Case cases[] = {
        { Dxt3(15, 0xF800, 0x001F, 0), Dxt3(8, 0x07E0, 0x07E0), Dxt3(0, 0, 0) },
        { Dxt3(15, 0xFFFF, 0x0000, 1), Dxt3(15, 0x1234, 0x1234), Dxt3(5, 0xF81F, 0xF81F) },
        { Dxt3(15, 0x8410, 0x8410), Dxt3(3, 0xFFE0, 0xFFE0), Dxt3(12, 0x001F, 0x0000, 2) },
        { Dxt3(15, 0x39E7, 0x39E7), Dxt3(0, 0, 0), Dxt3(15, 0x07FF, 0x07FF) },
    };
    for (const Case & c : cases) {
        const uint8_t * layers[3] = { c.l0.data(), c.l1.data(), c.l2.data() };
        uint8_t         out[8];
        TrnBlendLayers(layers, out);
        for (const uint8_t * block : { c.l0.data(), c.l1.data(), c.l2.data() }) {
            for (unsigned i = 0; i < 16; ++i)
                fprintf(file, "%02X", block[i]);
            fprintf(file, " ");
        }
        for (uint8_t b : out)
            fprintf(file, "%02X", b);
        fprintf(file, "\n");
    }
    fclose(file);
}

TEST(TrnTexBlend, ReducingUniformBlocksKeepsTheirColour) {
    for (uint16_t color : { 0x0000, 0x1234, 0xF800, 0xFFFF }) {
        uint8_t block[8] = {};
        TrnPutLe16(block, color);
        TrnPutLe16(block + 2, color);
        const uint8_t * four[4] = { block, block, block, block };
        uint8_t         out[8];
        TrnDxt1Reduce(four, out);
        EXPECT_EQ(TrnLe16(out), color);
        EXPECT_EQ(TrnLe16(out + 2), color);
        EXPECT_EQ(TrnLe32(out + 4), 0u) << std::hex << color;
    }
    // Black and white quarters average to mid grey in every texel.
    uint8_t black[8] = {}, white[8] = { 0xFF, 0xFF, 0xFF, 0xFF };
    const uint8_t * mixed[4] = { black, white, white, black };
    uint8_t         out[8];
    TrnDxt1Reduce(mixed, out);
    EXPECT_EQ(TrnLe16(out + 2), 0u) << "black stays black";
    EXPECT_EQ(TrnLe16(out), 0xFFFFu);
}

TEST_F(TrnTexTest, AtlasSlotsAndTheBlankTile) {
    GrTextureSetModifyLimit(false);
    const uint32_t red = 0xffff0000;
    Put(0x3001, UniformDds(red));
    const std::wstring path = PathOf(0x3001);
    const wchar_t *    paths[4] = { path.c_str(), path.c_str(), path.c_str(), path.c_str() };
    TerrainRecord *    terrain  = Terrain();
    ASSERT_TRUE(TrnSetTileTextures(terrain, 4, paths));
    const TrnTileAtlas & atlas = terrain->texturing.tiles;
    EXPECT_EQ(atlas.m_tileDims.x, 4u);
    EXPECT_EQ(atlas.m_tileDims.y, 2u);
    const uint8_t * bits = AtlasBits(terrain);
    ASSERT_TRUE(bits);
    // The blank slot's blocks: clear, both colours 0x8410.
    const DxtBlock blank = Dxt3(0, 0x8410, 0x8410);
    const unsigned rowBlocks = 4 * 256 / 4;
    for (unsigned at : { 0u, 63u, 63 * rowBlocks + 63 })
        EXPECT_EQ(0, memcmp(bits + at * 16, blank.data(), 16)) << at;
    // Tile 1 (slot 1, to the right) is the opaque red texture.
    EXPECT_EQ(0, memcmp(bits + 64 * 16, "\xff\xff\xff\xff\xff\xff\xff\xff", 8));
    // The one record of the four paths remembers its last slot, the first of row 1.
    EXPECT_EQ(TrnTileAt(terrain->texturing, 0)->atlasU, 0.0f);
    EXPECT_EQ(TrnTileAt(terrain->texturing, 0)->atlasV, 0.5f);
    GrTextureSetModifyLimit(true);
}

TEST_F(TrnTexTest, NearCellsTakeAtlasCoordinates) {
    Put(0x3001, UniformDds(0xff00ff00));
    Put(0x3002, UniformDds(0xff0000ff));
    const std::wstring a = PathOf(0x3001), b = PathOf(0x3002);
    const wchar_t *    paths[2] = { a.c_str(), b.c_str() };
    TerrainRecord *    terrain  = Terrain();
    const uint8_t      types[2] = { 0, 1 };
    TrnSetTileTypes(terrain, 2, types);
    ASSERT_TRUE(TrnSetTileTextures(terrain, 2, paths));
    const TrnTileAtlas & atlas = terrain->texturing.tiles;  // 2 x 2 slots
    ASSERT_EQ(atlas.m_tileDims.x, 2u);
    // Corner 0 of tile 1 over tile 0: cell 1, quadrant R3, turned.
    const uint8_t tiles[4] = { 1, 0, 0, 0 };
    TrnHiVert     verts[4];
    TrnBlendHiCell(terrain, tiles, TrnTileCode(std::array<uint8_t, 4>{ 1, 0, 0, 0 }.data()), 1, verts);
    const float texel = 1.0f / 512, u1 = TrnTileAt(terrain->texturing, 1)->atlasU;
    const float u0 = u1 + (8.5f + 128) * texel, extent = 0.25f - 17 * texel;
    EXPECT_FLOAT_EQ(verts[0].blend[1][0], u0 + extent);
    EXPECT_FLOAT_EQ(verts[3].blend[1][0], u0);
    EXPECT_FLOAT_EQ(verts[1].blend[1][0], u0);
    EXPECT_FLOAT_EQ(verts[2].blend[1][0], u0 + extent);
    EXPECT_FLOAT_EQ(verts[0].blend[1][1], TrnTileAt(terrain->texturing, 1)->atlasV + (8.5f + 128) * texel + extent);
    // Layer 0 is tile 0's plain variant 1 (O1), unturned; layer 2 is empty.
    const float t0 = TrnTileAt(terrain->texturing, 0)->atlasU;
    EXPECT_FLOAT_EQ(verts[0].blend[0][0], t0 + (8.5f + 128) * texel);
    EXPECT_FLOAT_EQ(verts[3].blend[0][0], t0 + (8.5f + 128) * texel + extent);
    for (unsigned k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(verts[k].blend[2][0], 0.25f + texel);
        EXPECT_FLOAT_EQ(verts[k].blend[2][1], 0.25f + texel);
    }
}

TEST_F(TrnTexTest, FarBlendStepsThroughTheLevels) {
    TerrainRecord * terrain = Terrain();
    TrnLightTask    task    = { { 1, 0 }, 3, false, 3, 0 };
    unsigned        budget  = 999;
    EXPECT_FALSE(TrnBlendLoStep(terrain, &task, &budget)) << "a step costs 1000";
    budget = 2500;
    ASSERT_TRUE(TrnBlendLoStep(terrain, &task, &budget));
    EXPECT_EQ(budget, 1500u);
    EXPECT_EQ(task.phase, 4u);
    RandParkMiller seeded;
    RandParkMillerSeed(&seeded, 1 << 16);
    EXPECT_EQ(terrain->texturing.rand.current, seeded.current) << "reseeded after the level";
    // The solid white tile everywhere: every block opaque white.
    const uint8_t * level0 = ImgLevels(terrain->texturing.m_loResBuffer)[0];
    EXPECT_EQ(TrnLe16(level0), 0xFFFFu);
    EXPECT_EQ(TrnLe16(level0 + 31 * 32 * 8 + 31 * 8), 0xFFFFu);
    EXPECT_TRUE(TrnBlendLoMips(terrain, &task, &budget));
    EXPECT_EQ(budget, 1500u - 265);
    EXPECT_EQ(task.phase, 5u);
    const uint8_t * last = ImgLevels(terrain->texturing.m_loResBuffer)[7];
    EXPECT_EQ(TrnLe16(last), 0xFFFFu);

    // Class 1: levels 1 to 3 in steps of 4, 16 and 32 rows.
    TrnTexturingReleaseWork(terrain, nullptr);
    task = { { 0, 1 }, 1, false, 3, 0 };
    unsigned steps = 0;
    for (budget = 1000; task.phase == 3; budget = 1000, ++steps)
        ASSERT_TRUE(TrnBlendLoStep(terrain, &task, &budget));
    EXPECT_EQ(steps, 8u + 2 + 1);
    TrnTexturingReleaseWork(terrain, nullptr);
    EXPECT_FALSE(terrain->texturing.m_loResBuffer);
}

TEST_F(TrnTexTest, SettingsRefreshOnlyOnChange) {
    TerrainRecord *  terrain    = Terrain();
    TrnTaskMgr &     tasks      = terrain->taskMgr;
    const uint32_t & generation = terrain->update.generation;
    const uint32_t   start      = generation;
    TrnSetTexDisplayMode(terrain, 0);
    TrnSetAltMaterials(&terrain->texturing, terrain, 0);
    EXPECT_EQ(generation, start) << "the same mode again";
    TrnSetTexDisplayMode(terrain, 1);
    EXPECT_EQ(generation, start + 1) << "one refresh";
    EXPECT_EQ(terrain->texturing.m_displayMode, 1u);
    // A built chunk is relit and retextured; one that is not built is left alone.
    TrnChunkGetOrCreate(&terrain->chunkMgr, { 1, 0 })->flags |= CHUNK_FLAG_BUILT;
    TrnChunkGetOrCreate(&terrain->chunkMgr, { 0, 1 });
    TrnSetAmbient(terrain, 0.3f);
    EXPECT_EQ(tasks.m_queue[TASK_LIGHT].count, 1u);
    EXPECT_EQ(tasks.m_queue[TASK_TEXTURE].count, 1u);
    TrnSetLightMapColor(terrain, 255, 0, 0);  // scaled to 0.15: blue 38
    EXPECT_EQ(tasks.m_queue[TASK_LIGHT].count, 2u) << "refresh lights are not marked";
    EXPECT_EQ(tasks.m_queue[TASK_TEXTURE].count, 1u) << "one texture task a chunk";
    TrnTaskFreeAll(&tasks);
    EXPECT_EQ(terrain->texturing.lightMapColor, 0x00050005u);
    TrnSetLightMapColor(terrain, 20, 30, 10);
    EXPECT_EQ(terrain->texturing.lightMapColor, ((10 * 31 + 128) / 255 << 11 | (30 * 63 + 128) / 255 << 5 | (20 * 31 + 128) / 255) * 0x10001u);
    TrnToggleDebug(terrain);
    EXPECT_EQ(terrain->mapMgr.debugDisplay, 1u);
}
