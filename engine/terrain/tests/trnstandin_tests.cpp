#include "engine/terrain/terrain.h"

#include "testing/qvtest.h"

TEST(TrnStandIn, TheGridAnswersAltitudesAndTileFlags) {
    // Two tiles by one over x 0..192, y 0..96: row 0 at y 96.
    TrnTerrain *   terrain   = TrnCreateEmpty({ 0, 0, 192, 96 }, 0);
    float          altitude  = 0;
    MathVec3       normal    = {};
    TrnVertexCoord coord     = {};
    EXPECT_EQ(0, TrnQueryAltitude(terrain, { 10, 10, 1 }, &altitude, nullptr));  // empty
    EXPECT_EQ(0, TrnGetVertexCoord(terrain, { 10, 10 }, &coord));

    // z falls by 96 from column 0 to 1 (the ground rises to the east), then stays.
    const float    heights[]  = { 0, -96, -96, 0, -96, -96 };
    const uint8_t  tileIds[]  = { 1, 7 };
    const uint32_t flags[]    = { 0x2, 0x40 };
    TrnStandInSetGrid(terrain, 2, 1, heights, tileIds, 2, flags);

    ASSERT_EQ(1, TrnQueryAltitude(terrain, { 48, 20, 5 }, &altitude, &normal));
    EXPECT_FLOAT_EQ(48, altitude);
    EXPECT_NEAR(-0.7071068f, normal.x, 1e-6f);  // tilted west, away from the rise
    EXPECT_NEAR(0, normal.y, 1e-6f);
    EXPECT_NEAR(-0.7071068f, normal.z, 1e-6f);
    ASSERT_EQ(1, TrnQueryAltitude(terrain, { 150, 96, 5 }, &altitude, &normal));
    EXPECT_FLOAT_EQ(96, altitude);
    EXPECT_FLOAT_EQ(-1, normal.z);
    EXPECT_EQ(0, TrnQueryAltitude(terrain, { 193, 50, 5 }, &altitude, nullptr));
    EXPECT_EQ(0, TrnQueryAltitude(terrain, { 50, -1, 5 }, &altitude, nullptr));

    ASSERT_EQ(1, TrnGetVertexCoord(terrain, { 100, 90 }, &coord));
    EXPECT_EQ(1u, coord.column);
    EXPECT_EQ(0u, coord.row);
    EXPECT_EQ(0x40u, TrnGetTileFlags(terrain, { 0, 0 }));
    EXPECT_EQ(0u, TrnGetTileFlags(terrain, coord));          // id 7 lies beyond the table
    EXPECT_EQ(0u, TrnGetTileFlags(terrain, { 2, 0 }));       // off the grid
    MapRect rect;
    TrnGetVertexRect(&rect, terrain);
    EXPECT_EQ(3, rect.x1);
    EXPECT_EQ(2, rect.y1);
    TrnDestroy(terrain);
}
