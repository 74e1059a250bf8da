#include "client/present/tests/avtest.h"

#include <cmath>

#include "client/present/avfootprint.h"
#include "client/present/avlocal.h"
#include "engine/map/mapdata.h"
#include "engine/terrain/terrain.h"

#include "engine/map/tests/maptest.h"

#include <filesystem>
#include <fstream>

namespace {

using AvFootprintTest = AvTest;

// A cell well inside the map, its origin on a tile corner.
MathVec2 Origin () {
    MapRect rect;
    MapGetRect(&rect);
    const float cell = FOOTPRINT_CHUNK_SIZE;
    return { ceilf(rect.x0 / cell + 1) * cell, ceilf(rect.y0 / cell + 1) * cell };
}

void Print (float x, float y) {
    AvFootprintAdd({ x, y, 0, nullptr }, { x, y, 0 }, { 0, 1 }, 1, 0);
}

AvFootprintChunkState Chunk (const MathVec2 & at) {
    AvFootprintChunkState state{};
    EXPECT_TRUE(AvFootprintGetChunk((int) floorf(at.x / FOOTPRINT_CHUNK_SIZE), (int) floorf(at.y / FOOTPRINT_CHUNK_SIZE),
                                    &state));
    return state;
}

// Facing +y a print is 7 wide and 14 long: inside one tile it is cut only by
// the tile's diagonal (y - x constant), whole when the diagonal misses it.
// The map context holds the footprints' ground from the map's load until the
// views go: the map's tile types and both iterators over its whole vertex
// grid, from its north-west corner to its south-east one.
TEST_F(AvFootprintTest, TheMapContextHoldsTheWholeGroundUntilTheViewsGo) {
    MapGridRect all;
    MapGetVertexRect(&all);
    ASSERT_GT(all.x1, 32u);
    TerrainRecord * terrain = MapGetCurrent()->terrain;
    terrain->mapMgr.heights.Cell(all.x1 - 1, all.y1 - 1) = -123.0f;
    terrain->mapMgr.tileIds.Cell(all.x1 - 1, all.y1 - 1) = 7;
    AvDestroyAll();
    AvLevelLoad();
    const AvMapGround * ground = AvMapGetGround();
    ASSERT_TRUE(ground);
    unsigned types = 0;
    EXPECT_EQ(MapGetTerrainTileTypes(&types), ground->tileTypes);
    EXPECT_EQ(types, ground->tileTypeCount);
    EXPECT_EQ(0u, ground->vertexRect.x0);
    EXPECT_EQ(0u, ground->vertexRect.y0);
    EXPECT_EQ(all.x1, ground->vertexRect.x1);
    EXPECT_EQ(all.y1, ground->vertexRect.y1);
    unsigned vertices = 0;
    float    height   = 0;
    for (auto it = *ground->heights; !it.Done(); it.Next(), ++vertices)
        height = *it;
    EXPECT_EQ(all.x1 * all.y1, vertices);
    EXPECT_EQ(-123.0f, height);
    uint8_t tileId = 0;
    for (auto it = *ground->tileIds; !it.Done(); it.Next())
        tileId = *it;
    EXPECT_EQ(7u, tileId);

    AvDestroyAll();
    EXPECT_FALSE(AvMapGetGround());
    AvLevelLoad();
}

TEST_F(AvFootprintTest, PrintsInsideATileAreCutOnlyByItsDiagonal) {
    const MathVec2 o = Origin();
    struct Case {
        float    x, y;  // within the tile
        unsigned vertices, indices;
    } cases[] = { { 80, 20, 4, 6 }, { 48, 48, 6, 12 } };
    for (const Case & c : cases) {
        AvFootprintDestroyAll();
        AvFootprintInit();
        Print(o.x + c.x, o.y + c.y);
        const AvFootprintChunkState chunk = Chunk(o);
        EXPECT_EQ(c.vertices, chunk.vertexCount) << c.x;
        EXPECT_EQ(c.indices, chunk.indices->Count()) << c.x;
    }
    // Across a tile line the pieces multiply.
    Print(o.x + 96, o.y + 500);
    EXPECT_GT(Chunk(o).vertexCount, 10u);
}

TEST_F(AvFootprintTest, NoPrintNearTheMapEdgeOrTheLastPrint) {
    MapRect rect;
    MapGetRect(&rect);
    Print(rect.x0 + 6.5f, rect.y0 + 500);
    EXPECT_EQ(0u, AvFootprintChunkCount());
    const MathVec2 o = Origin();
    Print(o.x + 80, o.y + 20);
    Print(o.x + 82, o.y + 21);  // within 3 units
    EXPECT_EQ(1u, Chunk(o).prints);
    Print(o.x + 80, o.y + 24);
    EXPECT_EQ(2u, Chunk(o).prints);
}

// 126 whole prints and one cut: 510 vertices; a 6-vertex print then takes
// the two oldest prints' slots and their indices.
TEST_F(AvFootprintTest, AFullChunkReusesItsOldestPrints) {
    const MathVec2 o = Origin();
    for (unsigned i = 0; i < 126; ++i)
        Print(o.x + 96 * (float) (i % 30) + 80, o.y + 96 * (float) (i / 30) + 20);
    Print(o.x + 96 * 10 + 48, o.y + 96 * 20 + 48);
    ASSERT_EQ(510u, Chunk(o).vertexCount);
    ASSERT_EQ(126u * 6 + 12, Chunk(o).indices->Count());
    Print(o.x + 96 * 11 + 48, o.y + 96 * 20 + 48);
    const AvFootprintChunkState chunk = Chunk(o);
    EXPECT_EQ(510u, chunk.vertexCount);
    EXPECT_EQ(126u, chunk.prints);
    ASSERT_EQ(126u * 6 + 12, chunk.indices->Count());
    // The first old print left is the third (slots 8 to 11); the new print is last, in slots 0 to 5.
    EXPECT_EQ(8u, (*chunk.indices)[0]);
    for (unsigned i = chunk.indices->Count() - 12; i < chunk.indices->Count(); ++i)
        EXPECT_LT((*chunk.indices)[i], 6u);
}

// A chunk that has reused its slots keeps their count: a small print that
// would fit after them still takes the oldest slots.
TEST_F(AvFootprintTest, AReusedChunkNeverGrowsAgain) {
    const MathVec2 o = Origin();
    for (unsigned i = 0; i < 127; ++i)
        Print(o.x + 96 * (float) (i % 30) + 80, o.y + 96 * (float) (i / 30) + 20);
    Print(o.x + 96 * 10 + 48, o.y + 96 * 20 + 48);
    ASSERT_EQ(508u, Chunk(o).vertexCount);
    Print(o.x + 96 * 11 + 80, o.y + 96 * 20 + 20);
    const AvFootprintChunkState chunk = Chunk(o);
    EXPECT_EQ(508u, chunk.vertexCount);
    for (uint16_t index : *chunk.indices)
        ASSERT_LT(index, 508u);
    EXPECT_EQ(4u, (*chunk.indices)[chunk.indices->Count() - 1] - (*chunk.indices)[chunk.indices->Count() - 6] + 1)
        << "the 4-vertex print follows the 6-vertex one in slots 6 to 9";
}

TEST_F(AvFootprintTest, GridMarksStayAFullCellApart) {
    AvFootprintGridInit({ 0, 0, 4 * 1152 - 1, 4 * 1152 - 1 });
    AvFootprintMarkGrid({ 1100, 100, 0 });
    AvFootprintMarkGrid({ 1200, 100, 0 });   // next cell, too close
    AvFootprintMarkGrid({ 2400, 100, 0 });   // far enough
    AvFootprintMarkGrid({ 9000, 100, 0 });   // outside
    unsigned         width, height;
    const uint16_t * cells = AvGetFootprintGrid(&width, &height);
    ASSERT_TRUE(cells);
    ASSERT_EQ(4u, width);
    EXPECT_EQ(0x8000 | (uint16_t) (100.0f / 1152 * 63) << 6 | (uint16_t) (1100.0f / 1152 * 63), cells[0]);
    EXPECT_EQ(0, cells[1]);
    EXPECT_NE(0, cells[2]);
}

// A map of parameters alone, 17 x 16 cells: one print in each of 257 cells.
// The drawn cells round the eye are the newest, so the 257th chunk takes the
// place of the oldest one not drawn since.
TEST_F(AvFootprintTest, The257thChunkEvictsTheLeastRecentlyDrawn) {
    const unsigned columns = 17, rows = 16;
    const Bytes    file    = ClientMap({ 0, 0, columns * FOOTPRINT_CHUNK_SIZE, rows * FOOTPRINT_CHUNK_SIZE });
    const std::filesystem::path path = std::filesystem::path(TestDataDir()) / "footprint-cells.map";
    std::ofstream(path, std::ios::binary).write((const char *) file.data(), (std::streamsize) file.size());
    AvFootprintDestroyAll();
    MapClose();
    ASSERT_EQ(1, MapLoad(path.wstring().c_str(), 0, nullptr, 0));
    AvFootprintInit();
    const auto printInCell = [&](unsigned cell) {
        Print((float) (cell % columns) * FOOTPRINT_CHUNK_SIZE + 1000, (float) (cell / columns) * FOOTPRINT_CHUNK_SIZE + 1000);
    };
    for (unsigned cell = 0; cell < FOOTPRINT_CHUNKS_MAX; ++cell)
        printInCell(cell);
    ASSERT_EQ(FOOTPRINT_CHUNKS_MAX, AvFootprintChunkCount());

    Create();  // the frustum the drawn chunks take
    AvSetCamera({ 100, 100, -1000 }, { 200, 100, -1000 });
    TArray<HGrModel> drawn;
    AvFootprintCollectModels(&drawn);
    EXPECT_EQ(4u, drawn.Count()) << "cells (0, 0), (1, 0), (0, 1) and (1, 1)";

    printInCell(FOOTPRINT_CHUNKS_MAX);
    EXPECT_EQ(FOOTPRINT_CHUNKS_MAX, AvFootprintChunkCount());
    AvFootprintChunkState state;
    EXPECT_TRUE(AvFootprintGetChunk(FOOTPRINT_CHUNKS_MAX % columns, FOOTPRINT_CHUNKS_MAX / columns, &state));
    EXPECT_FALSE(AvFootprintGetChunk(2, 0, &state)) << "the oldest undrawn chunk goes";
    for (const auto & [x, y] : { std::pair{ 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 }, { 3, 0 } })
        EXPECT_TRUE(AvFootprintGetChunk(x, y, &state)) << x << ", " << y;
}

} // namespace
