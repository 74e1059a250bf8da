#include "client/ui/game/map/tests/gmmaptest.h"
#include "client/ui/game/map/tests/gmmaparchive.h"
#include "client/ui/game/map/gmmapexplored.h"
#include "client/ui/game/map/gmmapview_local.h"
#include "client/ui/tests/uiarttest.h"
#include "base/rtl/log.h"
#include "engine/gr/grimage.h"
#include "testing/world/worldpicture.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// World 2: 16 x 12 chunks, 2 x 2 satellite tiles of 512 texels, an
// explored grid of 256 x 192 cells. Its chunk pictures are archive files
// 720001 + y * 16 + x, its satellite tiles 722001 + y * 2 + x.
constexpr unsigned WORLD = 2, CHUNKS_X = 16, CHUNKS_Y = 12, TILE = 512;
constexpr uint32_t CHUNK_FILE_FIRST = 720001, SATELLITE_FILE_FIRST = 722001;

uint32_t ChunkFile (unsigned x, unsigned y) {
    return CHUNK_FILE_FIRST + y * CHUNKS_X + x;
}

HArchive OpenWorldArchive () {
    // The edge texture, the band textures of the frontier, chunk pictures
    // of the first 3 x 2 chunks, one chunk file that is no picture, and
    // every satellite tile.
    std::vector<std::pair<uint32_t, std::string>> files = {
        { 52024, GmMapTestPictureText("argb", 32, 32, 1) },
        { 265588, GmMapTestPictureText("dxt3", 64, 64, 2) },
        { 265590, GmMapTestPictureText("dxt3", 64, 64, 3) },
    };
    for (unsigned y = 0; y < 2; ++y) {
        for (unsigned x = 0; x < 3; ++x)
            files.push_back({ ChunkFile(x, y), GmMapTestPictureText("dxt1", 64, 64, 10 + x + 10 * y) });
    }
    files.push_back({ ChunkFile(3, 0), "raw text=not_a_picture\n" });
    for (unsigned tile = 0; tile < 4; ++tile)
        files.push_back({ SATELLITE_FILE_FIRST + tile, GmMapTestPictureText("dxt3", TILE, TILE, 7 + tile) });
    return GmMapTestOpenArchive("gmmapchunk", files);
}

TEST(WorldPictureWriter, RefusesWhatItCannotWrite) {
    const char * const texts[] = {
        "",
        "picture format=dxt5 size=8,8 seed=1\n",
        "picture format=dxt1 size=6,8 seed=1\n",
        "picture format=dxt1 size=8,8 seed=1 colour=2\n",
        "picture format=dxt1 size=8,8\npicture format=dxt1 size=8,8\n",
        "raw text\n",
        "frame size=8,8\n",
    };
    for (const char * text : texts) {
        std::vector<uint8_t> file;
        std::string          error;
        EXPECT_FALSE(WorldPictureWrite(text, &file, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

class GmMapChunkTest : public GmMapArchiveTest<OpenWorldArchive> {
protected:
    void SetUp () override {
        GmMapArchiveTest::SetUp();
        // An empty explored grid of the world's size.
        ASSERT_TRUE(Receive({ 138, CHUNKS_X * 16, CHUNKS_Y * 16, 0 }));
        m_view.chunkCX = CHUNKS_X, m_view.chunkCY = CHUNKS_Y;
        m_view.satelliteCX = 2, m_view.satelliteCY = 2;
        m_view.satelliteTileSize = TILE;
        m_view.world             = WORLD;
        m_view.firstFill         = 1;
        GmMapChunkCacheInit(&m_view.chunkCache, WORLD);
    }
    void TearDown () override {
        GmMapChunkCacheDestroy(&m_view.chunkCache);
        for (HGrTexture texture : m_view.satelliteTextures)
            HandleClose(texture);
        if (m_view.satelliteModel)
            HandleClose(m_view.satelliteModel);
        GmMapTest::TearDown();
    }
    // Explores the 3 x 3 cells around the cell.
    void Explore (unsigned column, unsigned row) { ASSERT_TRUE(Receive({ 139, column, row })); }
    void View (int32_t x, int32_t y, uint32_t columns, uint32_t rows) {
        m_view.firstVisibleX = x, m_view.firstVisibleY = y;
        m_view.visibleColumns = columns, m_view.visibleRows = rows;
        GmMapViewRequestChunks(&m_view);
    }
    GmMapChunk * Chunk (uint32_t x, uint32_t y) {
        const uint32_t key[2] = { x, y };
        return HashFindKey8(m_view.chunkCache.chunks, key);
    }
    static std::vector<GmMapChunk *> Members (const TList<GmMapChunk> & list) {
        std::vector<GmMapChunk *> members;
        GmMapChunk *              chunk = list.Head();
        while (chunk) {
            members.push_back(chunk);
            chunk = list.Next(chunk);
        }
        return members;
    }
    std::vector<GmMapChunk *> All () {
        std::vector<GmMapChunk *> all;
        GmMapChunk *              chunk = m_view.chunkCache.chunks.Head();
        while (chunk) {
            all.push_back(chunk);
            chunk = m_view.chunkCache.chunks.Next(chunk);
        }
        return all;
    }
    unsigned Count (const TList<GmMapChunk> & list) { return (unsigned) Members(list).size(); }
    unsigned Cached () { return (unsigned) All().size(); }
    // Waits for every pending chunk's file to be read.
    void ReadPending () {
        for (GmMapChunk * chunk : Members(m_view.chunkCache.pending)) {
            unsigned     bytes;
            const void * data = FileGetData(chunk->file, &bytes);
            FileReleaseData(chunk->file, data);
        }
    }

    GmMapView m_view;
};

TEST_F(GmMapChunkTest, CornerCoverageCountsTheExploredCellsThatMeetThere) {
    Explore(10, 10);  // cells 9 .. 11 in both directions
    struct Case {
        int64_t  column, row;
        uint32_t mask;
        float    topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        { 10, 10, 0x1ff, 1, 1, 1, 1 },             // inside explored ground
        { 11, 10, 0x0db, 1, 0.5f, 1, 0.5f },       // two explored and two unexplored cells meet
        { 11, 11, 0x01b, 1, 0.5f, 0.5f, 0.25f },   // the corner of the explored square
        { 13, 10, 0, 0, 0, 0, 0 },                 // nothing explored nearby
        { 12, 12, 0x001, 0.25f, 0, 0, 0 },
        { 255, 191, 0, 0, 0, 0, 0 },               // the grid's last cell; beyond it is unexplored
        { -1, 300, 0, 0, 0, 0, 0 },
    };
    for (const Case & c : cases) {
        const uint32_t mask = GmMapExploredMask(c.column, c.row);
        EXPECT_EQ(c.mask, mask) << c.column << ", " << c.row;
        const GmMapCoverage coverage = GmMapExploredCoverage(mask);
        EXPECT_EQ(c.topLeft, coverage.topLeft) << c.column << ", " << c.row;
        EXPECT_EQ(c.topRight, coverage.topRight) << c.column << ", " << c.row;
        EXPECT_EQ(c.bottomLeft, coverage.bottomLeft) << c.column << ", " << c.row;
        EXPECT_EQ(c.bottomRight, coverage.bottomRight) << c.column << ", " << c.row;
    }
}

TEST_F(GmMapChunkTest, FirstFillShowsAtOnceAndLaterChunksLoadOneAFrameAndFadeIn) {
    // The first fill: every visible chunk with a file loads at once, no fade.
    View(0, 0, 3, 2);
    EXPECT_EQ(6u, Cached());
    EXPECT_EQ(0u, Count(m_view.chunkCache.pending));
    for (unsigned y = 0; y < 2; ++y) {
        for (unsigned x = 0; x < 3; ++x) {
            ASSERT_TRUE(Chunk(x, y)) << x << ", " << y;
            EXPECT_TRUE(Chunk(x, y)->model) << x << ", " << y;
            EXPECT_EQ(0, Chunk(x, y)->fade);
        }
    }
    EXPECT_EQ(0u, m_view.firstFill);
    EXPECT_EQ((uint32_t) GM_MAP_CHUNK_MATERIAL_RENDERED, m_view.chunkCache.m_materialFlags);

    // Afterwards: a chunk that does not decode never loads; one without a
    // file stays without a picture.
    View(2, 0, 3, 1);
    ASSERT_TRUE(Chunk(3, 0) && Chunk(4, 0));
    EXPECT_EQ(nullptr, Chunk(4, 0)->file);
    EXPECT_EQ(1u, Count(m_view.chunkCache.pending));
    ReadPending();
    GmMapChunkCacheStep(&m_view.chunkCache, 0.1f);
    EXPECT_EQ(0u, Count(m_view.chunkCache.pending));
    EXPECT_EQ(nullptr, Chunk(3, 0)->file);
    EXPECT_EQ(nullptr, Chunk(3, 0)->model);
    EXPECT_EQ(0u, Count(m_view.chunkCache.fading));

    // A fresh cache without first fill: one chunk a frame, fading 0.25 s.
    GmMapChunkCacheDestroy(&m_view.chunkCache);
    GmMapChunkCacheInit(&m_view.chunkCache, WORLD);
    View(0, 0, 3, 2);
    EXPECT_EQ(6u, Count(m_view.chunkCache.pending));
    ReadPending();
    for (unsigned frame = 1; frame <= 6; ++frame) {
        GmMapChunkCacheStep(&m_view.chunkCache, 0.1f);
        unsigned loaded = 0;
        for (GmMapChunk * chunk : All())
            loaded += chunk->model != nullptr;
        EXPECT_EQ(frame, loaded);
        EXPECT_EQ(6 - frame, Count(m_view.chunkCache.pending));
        // The newest is 0.1 s into its fade, the one before 0.2 s; 0.3 s is past it.
        EXPECT_EQ(std::min(frame, 2u), Count(m_view.chunkCache.fading)) << frame;
        EXPECT_NEAR(0.15f, m_view.chunkCache.fading.Tail()->fade, 1e-6f);
    }
}

TEST_F(GmMapChunkTest, ChunkGeometryMasksThePictureByCornerCoverage) {
    Explore(17, 1);  // cells 16 .. 18, rows 0 .. 2: the first cells of chunk (1, 0)
    View(1, 0, 1, 1);
    ASSERT_TRUE(Chunk(1, 0) && Chunk(1, 0)->model);
    const GrGeosetData & data = GmMapTestGeoset(Chunk(1, 0)->model, 0);
    EXPECT_EQ(769u, data.fvf);
    struct Vertex {
        float x, y, z, u, v, c0, c1;
    };
    const std::vector<Vertex>   vertices = GmMapTestVertices<Vertex>(data);
    const std::vector<uint16_t> indices  = GmMapTestIndices(data);
    ASSERT_EQ(1024u, vertices.size());
    ASSERT_EQ(1536u, indices.size());
    for (unsigned quad : { 0u, 17u, 255u }) {
        const unsigned column = quad % 16, row = quad / 16;
        const GmMapCoverage c = GmMapExploredCoverage(GmMapExploredMask(16 + column, row));
        const float expected[4][5] = {
            { 512.0f + column * 32, -(float) row * 32, column / 16.0f, row / 16.0f, c.topLeft },
            { 512.0f + column * 32 + 32, -(float) row * 32, (column + 1) / 16.0f, row / 16.0f, c.topRight },
            { 512.0f + column * 32, -(float) row * 32 - 32, column / 16.0f, (row + 1) / 16.0f, c.bottomLeft },
            { 512.0f + column * 32 + 32, -(float) row * 32 - 32, (column + 1) / 16.0f, (row + 1) / 16.0f,
              c.bottomRight },
        };
        for (unsigned k = 0; k < 4; ++k) {
            const Vertex & v = vertices[quad * 4 + k];
            EXPECT_EQ(expected[k][0], v.x) << quad << " " << k;
            EXPECT_EQ(expected[k][1], v.y) << quad << " " << k;
            EXPECT_EQ(0, v.z);
            EXPECT_EQ(expected[k][2], v.u) << quad << " " << k;
            EXPECT_EQ(expected[k][3], v.v) << quad << " " << k;
            EXPECT_EQ(expected[k][4], v.c0) << quad << " " << k;
            EXPECT_EQ(v.c0, v.c1);
        }
        const std::vector<uint16_t> quadIndices(indices.begin() + quad * 6, indices.begin() + quad * 6 + 6);
        const uint16_t              b = (uint16_t) (quad * 4);
        EXPECT_EQ((std::vector<uint16_t>{ b, (uint16_t) (b + 3), (uint16_t) (b + 2), b, (uint16_t) (b + 1),
                                          (uint16_t) (b + 3) }),
                  quadIndices);
    }
    // Cell (16, 0) has one explored cell at its top-left corner, cell
    // (17, 1) explored ground all round, cell (18, 1) half at its right;
    // the last cell sees nothing explored.
    EXPECT_EQ(0.25f, vertices[0].c0);
    EXPECT_EQ(1, vertices[17 * 4].c0);
    EXPECT_EQ(1, vertices[17 * 4 + 3].c0);
    EXPECT_EQ(0.5f, vertices[18 * 4 + 1].c0);
    EXPECT_EQ(0, vertices[255 * 4].c0);

    // More explored ground: the loaded chunk gets new geometry.
    Explore(30, 5);
    GmMapViewExploredChanged(&m_view, { 960, 160, 960, 160 });
    const std::vector<Vertex> again = GmMapTestVertices<Vertex>(GmMapTestGeoset(Chunk(1, 0)->model, 0));
    const unsigned            quad  = 5 * 16 + 14;  // cell (30, 5)
    EXPECT_EQ(1, again[quad * 4].c0);
    EXPECT_EQ(0, vertices[quad * 4].c0);
}

TEST_F(GmMapChunkTest, ChunksOutsideTheGridAreNeverRequestedAndUnusedOnesExpire) {
    View(-1, -1, 3, 3);
    EXPECT_EQ(4u, Cached());
    for (GmMapChunk * chunk : All())
        EXPECT_TRUE(chunk->GetWords()[0] <= 1 && chunk->GetWords()[1] <= 1);
    View(CHUNKS_X - 1, CHUNKS_Y - 1, 3, 3);
    EXPECT_EQ(5u, Cached());
    EXPECT_TRUE(Chunk(CHUNKS_X - 1, CHUNKS_Y - 1));

    // Seen again at 4 s, chunk (1, 1) outlives the others by 4 s.
    m_view.clock = 4;
    View(1, 1, 1, 1);
    GmMapChunkCacheExpire(&m_view.chunkCache, 9.99f);
    EXPECT_EQ(5u, Cached());
    GmMapChunkCacheExpire(&m_view.chunkCache, 10);
    EXPECT_EQ(1u, Cached());
    EXPECT_TRUE(Chunk(1, 1));
    GmMapChunkCacheExpire(&m_view.chunkCache, 14);
    EXPECT_EQ(0u, Cached());
}

TEST_F(GmMapChunkTest, AfterTheDeviceRefusesTheChunkMaterialNoChunkLoads) {
    DdiRecSetResult(DDI_CMD_VALIDATE_SHADER, DDI_ERR_FAILED);
    LogQueueReader * log = LogQueueCreate(0);
    View(0, 0, 2, 1);
    EXPECT_EQ((uint32_t) GM_MAP_CHUNK_MATERIAL_REFUSED, m_view.chunkCache.m_materialFlags);
    EXPECT_EQ(nullptr, Chunk(0, 0)->model);
    EXPECT_EQ(nullptr, Chunk(1, 0)->model);
    EXPECT_TRUE(GmMapTestLogged(log, L"cannot draw the chunk pictures"));
    LogQueueDestroy(log);

    // Even once the device would draw it, later chunks stay without one.
    DdiRecSetResult(DDI_CMD_VALIDATE_SHADER, DDI_OK);
    View(0, 1, 2, 1);
    EXPECT_EQ(2u, Count(m_view.chunkCache.pending));
    ReadPending();
    for (int frame = 0; frame < 3; ++frame)
        GmMapChunkCacheStep(&m_view.chunkCache, 0.1f);
    EXPECT_EQ(2u, Count(m_view.chunkCache.pending));
    EXPECT_EQ(nullptr, Chunk(0, 1)->model);
}

TEST_F(GmMapChunkTest, SatellitePiecesArePowersOfTwoInsideTheTile) {
    struct Case {
        GmMapTexelRect part;
        GmMapTexelRect piece;
    };
    const Case cases[] = {
        { { 0, 0, 1, 1 }, { 0, 0, 4, 4 } },
        { { 8, 12, 13, 16 }, { 8, 12, 16, 16 } },
        { { 100, 200, 200, 204 }, { 100, 200, 228, 204 } },
        { { 0, 0, 512, 300 }, { 0, 0, 512, 512 } },
        { { 500, 504, 512, 512 }, { 496, 504, 512, 512 } },  // moved back inside
        { { 480, 0, 512, 36 }, { 480, 0, 512, 64 } },
    };
    for (const Case & c : cases) {
        const GmMapTexelRect piece = GmMapSatellitePiece(c.part, TILE);
        EXPECT_EQ((std::vector<uint32_t>{ c.piece.x0, c.piece.y0, c.piece.x1, c.piece.y1 }),
                  (std::vector<uint32_t>{ piece.x0, piece.y0, piece.x1, piece.y1 }))
            << c.part.x0 << ", " << c.part.y0 << " - " << c.part.x1 << ", " << c.part.y1;
    }
    EXPECT_ASSERT(GmMapViewUpdateSatelliteAlpha(&m_view, { 2, 0, 8, 8 }), "updateRect.x0 % DXT_BLOCK_SIZE == 0");
    EXPECT_ASSERT(GmMapViewUpdateSatelliteAlpha(&m_view, { 0, 6, 8, 8 }), "updateRect.y0 % DXT_BLOCK_SIZE == 0");
}

// The level-0 DXT3 blocks of a tile, once its load and queued changes ran.
std::vector<uint8_t> TileBlocks (HGrTexture tile) {
    IGrTextureComplete(IGrTextureFromHandle(tile));
    auto * data = static_cast<CIGrTexture2dData *>(IGrTextureGetData(IGrTextureFromHandle(tile)));
    EXPECT_EQ(GR_FORMAT_DXT3, data->m_format);
    EXPECT_FALSE(data->m_modHead);
    EXPECT_TRUE(data->m_ready);
    const uint8_t * blocks = ImgLevels(data->m_bits)[0];
    return std::vector<uint8_t>(blocks, blocks + TILE * TILE);
}

unsigned BlockAlpha (const std::vector<uint8_t> & blocks, unsigned column, unsigned row, unsigned texel) {
    const uint8_t * block = &blocks[(row * (TILE / 4) + column) * 16];
    return block[texel / 2] >> (texel % 2 * 4) & 15;
}

TEST_F(GmMapChunkTest, SatelliteAlphaIsTheExploredMaskInFourBitBlocks) {
    Explore(10, 10);
    Explore(200, 100);  // in tile (1, 0)
    GmMapViewBuildSatellite(&m_view);
    ASSERT_EQ(4u, m_view.satelliteTextures.Count());
    ASSERT_TRUE(m_view.satelliteModel);

    std::vector<uint8_t> tile = TileBlocks(m_view.satelliteTextures[0]);
    for (unsigned texel = 0; texel < 16; ++texel) {
        EXPECT_EQ(15u, BlockAlpha(tile, 10, 10, texel)) << texel;  // inside explored ground
        EXPECT_EQ(0u, BlockAlpha(tile, 13, 10, texel)) << texel;   // nothing explored around it
    }
    // The explored square's right edge: coverage 1 on the left, 0.5 on the
    // right, rows alike: 15, 13, 11, 9 (floor of 15 x 1, 0.875, 0.75, 0.625).
    for (unsigned row = 0; row < 4; ++row) {
        EXPECT_EQ((std::vector<unsigned>{ 15, 13, 11, 9 }),
                  (std::vector<unsigned>{ BlockAlpha(tile, 11, 10, row * 4), BlockAlpha(tile, 11, 10, row * 4 + 1),
                                          BlockAlpha(tile, 11, 10, row * 4 + 2),
                                          BlockAlpha(tile, 11, 10, row * 4 + 3) }))
            << row;
    }
    // The satellite file's colours stay: only alpha was copied.
    const std::vector<uint8_t> file = GmMapTestPicture(GmMapTestPictureText("dxt3", TILE, TILE, 7));
    const size_t               header = file.size() - TILE * TILE;
    for (unsigned block = 0; block < TILE * TILE / 16; block += 97)
        ASSERT_EQ(0, memcmp(&file[header + block * 16 + 8], &tile[block * 16 + 8], 8)) << block;

    // A change rewrites the alpha around it.
    Explore(40, 40);
    GmMapViewExploredChanged(&m_view, { 40 * 32, 40 * 32, 40 * 32 + 32, 40 * 32 + 32 });
    tile = TileBlocks(m_view.satelliteTextures[0]);
    EXPECT_EQ(15u, BlockAlpha(tile, 40, 40, 0));
    EXPECT_EQ(15u, BlockAlpha(tile, 10, 10, 0));

    // For the outside check: each tile's blocks and the explored cells.
    std::filesystem::create_directories(QV_GMMAP_ALPHA_DIR);
    for (unsigned t = 0; t < 4; ++t) {
        const std::vector<uint8_t> blocks = TileBlocks(m_view.satelliteTextures[t]);
        FILE * out = fopen((std::string(QV_GMMAP_ALPHA_DIR) + "/tile" + std::to_string(t) + ".dxt3").c_str(), "wb");
        ASSERT_TRUE(out);
        fwrite(blocks.data(), 1, blocks.size(), out);
        fclose(out);
    }
    FILE * cells = fopen((std::string(QV_GMMAP_ALPHA_DIR) + "/explored.txt").c_str(), "w");
    ASSERT_TRUE(cells);
    fprintf(cells, "%u %u %u\n", CHUNKS_X * 16, CHUNKS_Y * 16, TILE);
    for (unsigned bit = 0; bit < CHUNKS_X * 16 * CHUNKS_Y * 16; ++bit) {
        if (CharCliGetExploredMapBits()->BitTest(bit))
            fprintf(cells, "%u\n", bit);
    }
    fclose(cells);
}

TEST_F(GmMapChunkTest, AnExploredGridOfAnotherWidthLeavesTheAlphaAsItIs) {
    GmMapViewBuildSatellite(&m_view);
    const std::vector<uint8_t> before = TileBlocks(m_view.satelliteTextures[0]);
    ASSERT_TRUE(Receive({ 138, 224, 192, 0 }));
    Explore(10, 10);
    LogQueueReader * log = LogQueueCreate(0);
    GmMapViewExploredChanged(&m_view, { 0, 0, 1000, 1000 });
    EXPECT_EQ(before, TileBlocks(m_view.satelliteTextures[0]));
    EXPECT_TRUE(GmMapTestLogged(log, L"explored grid 224 cells wide"));
    LogQueueDestroy(log);
}

} // namespace
