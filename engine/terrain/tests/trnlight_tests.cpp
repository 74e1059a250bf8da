#include "base/rtl/log.h"
#include "engine/gr/grimage.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/trntexlight.h"
#include "testing/qvtest.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// A 64 x 32 terrain whose intensities are tl + dx x + dy y of the vertex.
struct LitTerrain {
    TerrainRecord *                terrain;
    std::unique_ptr<TrnLightState> state = std::make_unique<TrnLightState>();

    LitTerrain (int tl, int dx, int dy) {
        terrain = TrnCreateEmpty({ 0, 0, 96.0f * 64, 96.0f * 32 }, 0);
        for (unsigned y = 0; y <= 32; ++y)
            for (unsigned x = 0; x <= 64; ++x)
                terrain->mapMgr.intensity.Cell(x, y) = (uint8_t) (tl + dx * (int) x + dy * (int) y);
        memset(state->shadow, 0, sizeof(state->shadow));
    }
    ~LitTerrain () {
        if (state->m_lightMap)
            GrImageFree(state->m_lightMap);
        TrnDestroy(terrain);
    }
    void Fill (unsigned level, TrnCoord chunk = { 1, 0 }) {
        TrnLightFillCells(terrain, chunk, level, state->shadow, 0, 32, state->work);
    }
    uint8_t Texel (unsigned level, unsigned x, unsigned y) const { return state->work[y * (256 >> level) + x]; }
    void Shade (unsigned px, unsigned py) { state->shadow[py * TRN_SHADOW_STRIDE + px / 8] |= (uint8_t) (0x80 >> px % 8); }
};

} // namespace

TEST(TrnLight, CellsWithoutShadowGetTheirIntensities) {
    // A gradient of 2 a vertex to the east and 3 to the south, which both
    // planes of a cell hold.
    LitTerrain lit(10, 2, 3);
    for (unsigned level = 0; level < TRN_TILE_LEVELS; ++level) {
        lit.Fill(level);
        const unsigned texels = 8 >> level;
        for (unsigned y : { 0u, 17u, 31u })
            for (unsigned x : { 0u, 5u, 31u })
                for (unsigned j = 0; j < texels; ++j)
                    for (unsigned i = 0; i < texels; ++i) {
                        // Vertex (32 + x, y) at the chunk's cell (x, y), rounded to the nearest.
                        const unsigned want = 10 + 2 * (32 + x) + 3 * y + (2 * i + 3 * j + texels / 2) / texels;
                        ASSERT_EQ(lit.Texel(level, x * texels + i, y * texels + j), want)
                            << "level " << level << " cell " << x << ", " << y << " texel " << i << ", " << j;
                    }
    }
}

TEST(TrnLight, ShadowPixelsAndMasksDarken) {
    LitTerrain lit(200, 0, 0);
    // Cell (3, 4): its left half in shadow; cell (6, 6): one pixel.
    for (unsigned v = 0; v < 8; ++v)
        for (unsigned u = 0; u < 4; ++u)
            lit.Shade(8 + 8 * 3 + u, 8 + 8 * 4 + v);
    lit.Shade(8 + 8 * 6 + 3, 8 + 8 * 6 + 3);
    TrnShadowRecord & record = lit.terrain->mapMgr.shadows.records.Ptr()[1];
    memset(record.cellBits, 0, 128);
    record.cellBits[9 * 4 + 1] = 0x80 >> 2;  // cell (10, 9)
    struct Case {
        unsigned level;
        unsigned x, y;  // texel
        uint8_t  want;
    };
    const Case cases[] = {
        { 3, 3, 4, 100 },               // 32 of 64 pixels
        { 3, 6, 6, 196 },               // 200 * 63 / 64
        { 3, 10, 9, 0 },                // masked
        { 2, 6, 8, 0 },                 // cell (3, 4), left texels
        { 2, 7, 9, 200 },               // cell (3, 4), right texels
        { 2, 12, 12, 187 },             // cell (6, 6), top-left texel: 200 * 15 / 16
        { 0, 8 * 6 + 3, 8 * 6 + 3, 150 },  // the pixel itself: weight 4 of 16
        { 0, 8 * 6 + 4, 8 * 6 + 3, 175 },  // beside it: weight 2
        { 0, 8 * 6 + 4, 8 * 6 + 4, 187 },  // diagonal: weight 1
        { 0, 8 * 10 + 7, 8 * 9 + 7, 0 },
        { 1, 4 * 10, 4 * 9, 0 },
    };
    for (const Case & c : cases) {
        lit.Fill(c.level);
        EXPECT_EQ(lit.Texel(c.level, c.x, c.y), c.want) << "level " << c.level << " texel " << c.x << ", " << c.y;
    }
    memset(record.cellBits, 0xff, 128);
    for (unsigned level = 0; level < TRN_TILE_LEVELS; ++level) {
        lit.Fill(level);
        const unsigned side = 256 >> level;
        EXPECT_EQ(std::string((const char *) lit.state->work, side * side), std::string(side * side, '\0')) << level;
        ImgLevelChain chain = TrnLightCompress(level, lit.state->work, 0x1234);
        for (unsigned l = 0; l < GrImageCalcLevelCount({ side, side }); ++l) {
            const uint8_t * block = ImgLevels(chain)[l];
            EXPECT_EQ(block[0], 255);
            EXPECT_EQ(block[1], 255);
            EXPECT_EQ(std::string((const char *) block + 2, 6), std::string(6, '\0'));
        }
        GrImageFree(chain);
    }
}

TEST(TrnLight, BlocksAreReadBackByPillow) {
    struct Case {
        uint16_t colour;
        uint8_t  values[16];
    };
    const Case cases[] = {
        { 0x0000, { 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77 } },
        { 0xF800, { 0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255 } },
        { 0x07E0, { 100, 101, 102, 103, 100, 101, 102, 103, 110, 110, 110, 110, 99, 99, 99, 120 } },
        { 0x841F, { 255, 0, 255, 0, 0, 255, 0, 255, 128, 128, 128, 128, 1, 2, 3, 4 } },
    };
    FILE * file = fopen((std::string("Z:") + QV_TRN_LIGHT_BLOCKS).c_str(), "w");
    ASSERT_TRUE(file);
    for (const Case & c : cases) {
        uint8_t block[16];
        TrnLightBlockEncode(c.values, c.colour * 0x10001u, block);
        fprintf(file, "%04X ", c.colour);
        for (uint8_t v : c.values)
            fprintf(file, "%02X", v);
        fprintf(file, " ");
        for (uint8_t b : block)
            fprintf(file, "%02X", b);
        fprintf(file, "\n");
        EXPECT_EQ(block[8] | block[9] << 8, c.colour);
        EXPECT_EQ(block[10] | block[11] << 8, c.colour);
    }
    fclose(file);
    uint8_t block[16];
    TrnLightBlockEncode(cases[0].values, 0, block);
    const uint8_t equal[8] = { 255 - 77, 255 - 77, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(0, memcmp(block, equal, 8));
}

TEST(TrnLight, StepsRunWithinTheBudgetAndSurviveABadShadow) {
    LitTerrain lit(90, 0, 0);
    TrnShadowRecord & record = lit.terrain->mapMgr.shadows.records.Ptr()[0];
    static const uint8_t overshoot[] = { 255, 20 };
    record.bytes   = sizeof(overshoot);
    record.encoded = overshoot;
    memset(lit.state->shadow, 0xff, sizeof(lit.state->shadow));
    LogQueueReader * reader = LogQueueCreate(0);
    TrnLightTask     task   = { { 0, 0 }, 0, false, 1, 0 };
    unsigned         budget = 299;
    EXPECT_FALSE(TrnShadowStep(lit.terrain, lit.state.get(), &task, &budget));
    EXPECT_EQ(budget, 299u);
    budget = 2500;
    ASSERT_TRUE(TrnShadowStep(lit.terrain, lit.state.get(), &task, &budget));
    EXPECT_EQ(task.phase, 2u);
    EXPECT_EQ(budget, 2200u);
    std::wstring log;
    unsigned     severity = 0;
    while (const wchar_t * line = LogQueueRead(reader, &severity))
        log += line;
    LogQueueDestroy(reader);
    EXPECT_NE(log.find(L"Shadow decompression failure"), std::wstring::npos);
    EXPECT_EQ(std::string((const char *) lit.state->shadow, TRN_SHADOW_BYTES), std::string(TRN_SHADOW_BYTES, '\0'));
    // Two fill passes of 1000 units, then the compression of 1000.
    ASSERT_TRUE(TrnLightStep(lit.terrain, lit.state.get(), &task, &budget));
    EXPECT_EQ(task.step, 1u);
    ASSERT_TRUE(TrnLightStep(lit.terrain, lit.state.get(), &task, &budget));
    EXPECT_EQ(task.step, TRN_LIGHT_STEP_COMPRESS);
    EXPECT_FALSE(TrnLightStep(lit.terrain, lit.state.get(), &task, &budget));
    EXPECT_EQ(budget, 200u);
    budget = 1000;
    ASSERT_TRUE(TrnLightStep(lit.terrain, lit.state.get(), &task, &budget));
    EXPECT_EQ(task.phase, 3u);
    ASSERT_TRUE(lit.state->m_lightMap);
    const uint8_t * top = ImgLevels(lit.state->m_lightMap)[0];
    EXPECT_EQ(top[0], 255 - 90);
    EXPECT_EQ(top[1], 255 - 90);
    task.step = 7;
    EXPECT_ASSERT(TrnLightStep(lit.terrain, lit.state.get(), &task, &budget),
                  "No valid case for switch variable 'task->step'");
    task.step = TRN_LIGHT_STEP_COMPRESS;
    budget    = 1000;
    EXPECT_ASSERT(TrnLightStep(lit.terrain, lit.state.get(), &task, &budget), "!state->m_lightMap");
}
