#include "engine/terrain/terrain.h"
#include "testing/qvtest.h"

#include <cmath>

TEST(TrnGrid, EveryCellHasItsOwnStorage) {
    // 40 block rows share the border-column blocks across two storage blocks.
    const TrnCoord dims[] = { { 32, 32 }, { 96, 64 }, { 64, 1280 }, { 1280, 32 } };
    for (TrnCoord d : dims) {
        MapBlockGrid<uint32_t> grid(d);
        for (unsigned y = 0; y <= d.y; ++y)
            for (unsigned x = 0; x <= d.x; ++x)
                grid.Cell(x, y) = x + 10000 * y + 1;
        unsigned wrong = 0;
        for (unsigned y = 0; y <= d.y; ++y)
            for (unsigned x = 0; x <= d.x; ++x)
                wrong += grid.Cell(x, y) != x + 10000 * y + 1;
        EXPECT_EQ(wrong, 0u) << d.x << " x " << d.y;
    }
}

TEST(TrnGrid, IteratorsWalkRectsRowByRow) {
    TerrainRecord * terrain = TrnCreateEmpty({ 0, 0, 96.0f * 96, 96.0f * 64 }, 0);
    ASSERT_TRUE(terrain);
    for (unsigned y = 0; y <= 64; ++y)
        for (unsigned x = 0; x <= 96; ++x) {
            terrain->mapMgr.heights.Cell(x, y) = (float) (x + 1000 * y);
            terrain->mapMgr.tileIds.Cell(x, y) = (uint8_t) (x * 7 + y);
        }
    const MapGridRect rects[] = { { 30, 31, 97, 65 }, { 0, 0, 96, 64 }, { 33, 2, 34, 3 }, { 5, 5, 5, 9 } };
    for (const MapGridRect & r : rects) {
        unsigned x = r.x0, y = r.y0, seen = 0;
        MapBlockGridIter<uint8_t> ids = TrnTileIdIterInit(terrain, r);
        for (MapBlockGridIter<float> it = TrnHeightIterInit(terrain, r); !it.Done(); it.Next(), ids.Next(), ++seen) {
            ASSERT_EQ(*it, (float) (x + 1000 * y)) << x << ", " << y;
            ASSERT_EQ(*ids, (uint8_t) (x * 7 + y));
            if (++x == r.x1) {
                x = r.x0;
                ++y;
            }
        }
        EXPECT_TRUE(ids.Done());
        EXPECT_EQ(seen, (r.x1 - r.x0) * (r.y1 - r.y0));
    }
    TrnComputeHeightRanges(terrain, { 0, 0, 3, 2 });
    TrnChunkBox box;
    TrnGetChunkBox(terrain, { 2, 1 }, &box);
    EXPECT_EQ(box.x0, 3072.0f * 2);
    EXPECT_EQ(box.x1, 3072.0f * 3);
    EXPECT_EQ(box.y1, 96.0f * 64 - 3072.0f);
    EXPECT_EQ(box.y0, 0.0f);
    EXPECT_EQ(box.zmin, 64.0f + 32000);
    EXPECT_EQ(box.zmax, 96.0f + 64000);
    terrain->mapMgr.tileIds.Cell(3, 4) = 0;
    terrain->mapMgr.tileIds.Cell(4, 4) = 1;  // the tile count
    EXPECT_EQ(TrnGetTileFlags(terrain, { 3, 4 }), 0u);
    EXPECT_ASSERT(TrnGetTileFlags(terrain, { 4, 4 }), "tileId < terrain->mapMgr.GetTileCount()");
    TrnCoord      dims;
    TArray<float> field;
    TrnCopyHeightField(terrain, &dims, &field);
    ASSERT_EQ(field.Count(), 96u * 64);
    EXPECT_EQ(field.Ptr()[63 * 96 + 95], 95.0f + 63000);
    EXPECT_ASSERT(TrnHeightIterInit(terrain, { 0, 0, 98, 1 }), "rect.x1 <= terrain->dims.x + 1");
    EXPECT_ASSERT(TrnTileIdIterInit(terrain, { 3, 0, 2, 1 }), "rect.x0 <= rect.x1");
    TrnDestroy(terrain);
}

TEST(TrnGrid, RectUpdatesLightFromTheGridInsideTheRect) {
    TerrainRecord * terrain = TrnCreateEmpty({ 0, 0, 96.0f * 64, 96.0f * 32 }, 0);
    ASSERT_TRUE(terrain);
    for (unsigned y = 0; y <= 32; ++y)
        for (unsigned x = 0; x <= 64; ++x)
            terrain->mapMgr.heights.Cell(x, y) = x == 33 || (x == 10 && y == 10) ? -500.0f : 0.0f;
    TrnIntensityUpdateRect(terrain, { 0, 0, 33, 33 });
    const TrnMapMgr & map = terrain->mapMgr;
    EXPECT_EQ(map.intensity.Cell(5, 5), 251);
    EXPECT_EQ(map.intensity.Cell(32, 5), 251);  // its right neighbour lies beyond the rect
    EXPECT_NE(map.intensity.Cell(9, 10), 251);
    EXPECT_NE(map.intensity.Cell(11, 10), map.intensity.Cell(9, 10));  // the slopes face opposite ways
    TrnIntensityUpdateRect(terrain, { 34, 0, 65, 33 });
    EXPECT_NE(map.intensity.Cell(34, 5), 251);  // its left neighbour is read from the grid
    EXPECT_EQ(map.intensity.Cell(64, 32), 251);
    TrnDestroy(terrain);
}
