// The ground under the radar: which bands an update fills and from where,
// the chunk cache, the fill pattern and the texture's placement.

#include "client/ui/game/compass/tests/compasstest.h"
#include "client/ui/game/gmapi.h"
#include "engine/map/mapdata.h"
#include "testing/agenttest.h"

#include <array>
#include <cstring>

namespace {

constexpr unsigned PLAYER           = 50;
constexpr unsigned PLAYER_AGENT_DEF = 8;  // a definition no module owns here
const std::array<uint8_t, 8> FILL_BLOCK = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };

class CompassMapTest : public CompassTest {
protected:
    void TearDown () override {
        if (m_minimap.bits)
            GrImageFree(m_minimap.bits);
        CompassTest::TearDown();
    }
    // The camera follows the player's agent, standing at the world point.
    void StandAt (float x, float y) {
        if (AgentIsValid(PLAYER))
            AgentTestPlace(PLAYER, { x, y, 0, nullptr }, { 1, 0 });
        else
            AgentTestCreate(PLAYER, PLAYER_AGENT_DEF, 0, 0, { x, y, 0, nullptr });
        AvCreateCharView(PLAYER, 0);
        AvSetControlledAgent(PLAYER);
    }
    CompassMap & Map () { return *CompassGet(m_frame)->map; }
    // The texture's block that holds texel (tx, ty) of the map.
    std::array<uint8_t, 8> Block (int32_t tx, int32_t ty) {
        const int32_t size = (int32_t) Map().size;
        const int32_t x = ((tx % size) + size) % size / 4, y = ((ty % size) + size) % size / 4;
        std::array<uint8_t, 8> block;
        memcpy(block.data(), Map().bits + (y * size / 4 + x) * 8, 8);
        return block;
    }
    // The block of the mission's own minimap for texel (tx, ty).
    std::array<uint8_t, 8> MinimapBlock (int32_t tx, int32_t ty) {
        if (!m_minimap.bits) {
            int format;
            unsigned levels;
            EXPECT_TRUE(GrImageLoad(UiArtName(COMPASS_TEST_MINIMAP_FILE), &m_minimap.bits, nullptr, &format,
                                    &m_minimap.dims, &levels));
            EXPECT_EQ(GR_FORMAT_DXT1, format);
        }
        const int32_t x = tx % (int32_t) m_minimap.dims.x / 4, y = ty % (int32_t) m_minimap.dims.y / 4;
        std::array<uint8_t, 8> block;
        memcpy(block.data(), ImgLevels(m_minimap.bits)[0] + (y * ((int32_t) m_minimap.dims.x / 4) + x) * 8, 8);
        return block;
    }
    // Every block of the filled window: the minimap's on the map's 64 x 64
    // texels, the fill pattern beyond.
    void ExpectWindowFromMinimap () {
        const CompassTexelRect & filled = Map().filled;
        unsigned                 wrong  = 0;
        for (int32_t ty = filled.y0; ty < filled.y1; ty += 4) {
            for (int32_t tx = filled.x0; tx < filled.x1; tx += 4) {
                const bool onMap = tx >= 0 && tx < 64 && ty >= 0 && ty < 64;
                wrong += Block(tx, ty) != (onMap ? MinimapBlock(tx, ty) : FILL_BLOCK);
            }
        }
        EXPECT_EQ(0u, wrong);
    }
    static void ExpectRect (const CompassTexelRect & want, const CompassTexelRect & got) {
        EXPECT_EQ(want.x0, got.x0);
        EXPECT_EQ(want.y0, got.y0);
        EXPECT_EQ(want.x1, got.x1);
        EXPECT_EQ(want.y1, got.y1);
    }

    CompassMapImage m_minimap;
};

TEST_F(CompassMapTest, StandingStillKeepsTheTextureAndABandEastFillsOneBand) {
    SetCurrentMission(COMPASS_TEST_MAP_MINIMAP, MISSION_MAP_GAME);
    StandAt(0, 0);  // the middle of the default map, {-3072, -3072} to {3072, 3072}
    Open();
    EXPECT_EQ(128u, Map().size);
    EXPECT_EQ(8192u, ImgCalcFormatLevelSize(GR_FORMAT_DXT1, { Map().size, Map().size }, 0));
    ExpectRect({ 0, 0, 64, 64 }, Map().gridRect);
    ExpectRect({ -32, -32, 96, 96 }, Map().filled);
    EXPECT_EQ(1u, Map().textureCount);
    ExpectWindowFromMinimap();
    for (int i = 0; i < 5; ++i)
        Step(0.1f);
    EXPECT_EQ(1u, Map().textureCount);

    std::vector<uint8_t> before(Map().bits, Map().bits + 8192);
    StandAt(3072, 0);
    Step(0.1f);
    EXPECT_EQ(2u, Map().textureCount);
    ExpectRect({ 0, -32, 128, 96 }, Map().filled);
    ExpectWindowFromMinimap();
    // Only the new band's blocks, texels 96..127 (stored at 96..127), changed.
    unsigned changedOutside = 0;
    for (unsigned i = 0; i < 8192; i += 8) {
        const unsigned column = (i / 8) % 32;
        changedOutside += column < 24 && memcmp(&before[i], Map().bits + i, 8) != 0;
    }
    EXPECT_EQ(0u, changedOutside);
    // The mission's picture never asks the world map's chunks.
    for (const CompassMapChunk & chunk : Map().chunkCache) {
        EXPECT_EQ(-1, chunk.x);
        EXPECT_EQ(-1, chunk.y);
    }
}

TEST_F(CompassMapTest, AChunkOfTheWrongSizeIsLoggedAndFilled) {
    LogQueueReader * log = LogQueueCreate(0);
    StandAt(-3072, 3072);  // the map's corner at texel (0, 0)
    Open();
    ExpectRect({ -64, -64, 64, 64 }, Map().filled);
    // Game rect origin {1000, 1200}: texels 0..23 lie in chunk (1, 2), the rest in (2, 2).
    EXPECT_TRUE(GmMapTestLogged(log, L"chunk 720034 is 256 x 256", LOG_ERROR));
    LogQueueDestroy(log);
    for (int32_t tx : { -64, -4, 0, 20 })
        EXPECT_EQ(FILL_BLOCK, Block(tx, 0)) << tx;
    EXPECT_EQ(FILL_BLOCK, Block(0, -4));
    EXPECT_EQ(FILL_BLOCK, Block(60, 64));
    // Chunk (2, 2) supplies texel (tx, ty) from its own (tx + 1000 - 1024, ty + 1200 - 1024).
    CompassMapImage chunk;
    int             format;
    unsigned        levels;
    ASSERT_TRUE(GrImageLoad(UiArtName(COMPASS_TEST_CHUNK_FILE), &chunk.bits, nullptr, &format, &chunk.dims, &levels));
    unsigned wrong = 0;
    for (int32_t ty = 0; ty < 64; ty += 4) {
        for (int32_t tx = 24; tx < 64; tx += 4) {
            std::array<uint8_t, 8> want;
            memcpy(want.data(), ImgLevels(chunk.bits)[0] + ((ty + 176) / 4 * 128 + (tx - 24) / 4) * 8, 8);
            wrong += Block(tx, ty) != want;
        }
    }
    GrImageFree(chunk.bits);
    EXPECT_EQ(0u, wrong);
    EXPECT_EQ(1, Map().chunkCache[0].x);
    EXPECT_EQ(2, Map().chunkCache[1].x);
}

TEST_F(CompassMapTest, TheFifthChunkReplacesTheOneLoadedFirst) {
    // A map of 4096 x 2048 texels; chunk (cx, 3) is centred on texel x 512 cx - 744, y 592.
    MapGetCurrent()->params.rect = { 0, 0, 4096 * 96, 2048 * 96 };
    AgentSetWorldRect(MapGetCurrent()->params.rect);
    const float y = (2048 - 592) * 96.0f;
    StandAt((512 * 2 - 744) * 96.0f, y);
    Open();
    for (int32_t cx = 3; cx <= 6; ++cx) {
        StandAt((512.0f * (float) cx - 744) * 96, y);
        Step(0.1f);
    }
    const int32_t want[COMPASS_MAP_CHUNKS] = { 6, 3, 4, 5 };
    for (unsigned i = 0; i < COMPASS_MAP_CHUNKS; ++i) {
        EXPECT_EQ(want[i], Map().chunkCache[i].x) << i;
        EXPECT_EQ(3, Map().chunkCache[i].y) << i;
    }
    EXPECT_EQ(5u, Map().chunkCache[0].stamp);
}

TEST_F(CompassMapTest, TheDiscTurnsTheGroundAboutTheCentre) {
    StandAt(1000, -500);
    MathVec3 eye, target;
    GmApiCameraFromMapPoint({ 1000, -500, 0, nullptr }, 0.6435011f, &eye, &target);  // view (0.8, 0.6)
    Compass * compass = Open();
    const float c = compass->direction.x, d = compass->direction.y;
    EXPECT_NEAR(0.8f, c, 0.01f);
    EXPECT_NEAR(0.6f, d, 0.01f);
    unsigned         count    = 0;
    const GrMatrix * matrices = nullptr;
    GrModelGetTextureTransforms(GrModelFromHandle(Map().disc), &count, &matrices);
    ASSERT_GE(count, 1u);
    const float span = 128 * 96, scale = 4500 / span;
    const float want[2][4] = { { d * scale, c * scale, 0, (1000 + 3072) / span },
                               { c * scale, -d * scale, 0, (3072 + 500) / span } };
    for (unsigned row = 0; row < 2; ++row) {
        for (unsigned column = 0; column < 4; ++column)
            EXPECT_NEAR(want[row][column], matrices[0].m[row][column], 1e-5f) << row << "," << column;
    }
    // North up leaves the camera's turn out.
    PrefSetFlag(92, 1);
    Step(0);
    GrModelGetTextureTransforms(GrModelFromHandle(Map().disc), &count, &matrices);
    EXPECT_NEAR(scale, matrices[0].m[0][0], 1e-5f);
    EXPECT_NEAR(0, matrices[0].m[0][1], 1e-5f);
    EXPECT_NEAR(-scale, matrices[0].m[1][1], 1e-5f);
}

} // namespace
