#include "engine/terrain/tests/trnquerytest.h"
#include "testing/qvtest.h"


namespace {

// Where start + t dir meets the plane.
float TrnPlaneHitT (const TrnPlane & p, const MathVec3 & start, const MathVec3 & dir) {
    return (p(start.x, start.y) - start.z) / (dir.z - p.a * dir.x - p.b * dir.y);
}

}  // namespace

TEST(TrnQueryIntersect, RaysMeetSlopesWhereThePlaneSays) {
    const struct {
        TrnPlane plane;
        MathVec3 start, dir;
    } cases[] = {
        { { 0.2f, -0.1f, 30 }, { 1000, 5000, -2000 }, { 0.3f, -0.2f, 1 } },
        // Across a chunk border and down a steep slope.
        { { -0.9f, 0.4f, 500 }, { 2500, 2900, -3000 }, { 0.35f, 0.3f, 0.6f } },
        { { 0, 0, -12 }, { 3072, 3072, -100 }, { 0, 0, 1 } },  // straight down on a chunk corner
    };
    for (const auto & c : cases) {
        TrnTerrainPtr  terrain = TrnShaped(2, 0, c.plane);
        float       t       = 30000;
        const float want    = TrnPlaneHitT(c.plane, c.start, c.dir);
        ASSERT_EQ(1, TrnQueryIntersect(terrain.get(), c.start, c.dir, &t)) << c.start.x;
        EXPECT_NEAR(t, want, 2e-3f * want) << c.start.x;
    }
}

TEST(TrnQueryIntersect, TheFactorIsCappedAndAMissKeepsT) {
    TrnTerrainPtr terrain = TrnShaped(2, 0, [](float, float) { return 0.0f; });
    // A slow ray down: 100 units above the ground at 0.01 a step.
    float t = 100000;
    EXPECT_EQ(1, TrnQueryIntersect(terrain.get(), { 3000, 3000, -100 }, { 0, 0, 0.01f }, &t));
    EXPECT_NEAR(t, 10000, 1);
    EXPECT_LE(t, 40000);
    // 500 above needs 50000: past the cap, a miss that leaves t alone.
    t = 100000;
    EXPECT_EQ(0, TrnQueryIntersect(terrain.get(), { 3000, 3000, -500 }, { 0, 0, 0.01f }, &t));
    EXPECT_EQ(100000.0f, t);
    // Off the terrain.
    t = 7;
    EXPECT_EQ(0, TrnQueryIntersect(terrain.get(), { -500, 3000, -100 }, { -1, 0, 1 }, &t));
    EXPECT_EQ(7.0f, t);
}

TEST(TrnQueryIntersect, SegmentsEndingOnOrRisingThroughTheGround) {
    TrnTerrainPtr terrain = TrnShaped(2, 0, [](float, float) { return 80.0f; });
    const struct {
        MathVec3 start, end;
        int      result;
        float    t;
    } cases[] = {
        { { 1000, 1000, -20 }, { 1100, 1000, 80 }, 1, 1 },    // ends exactly on the ground
        { { 1000, 1000, 80 }, { 1000, 1000, 300 }, 1, 0 },    // starts on it, going down
        { { 1000, 1000, 200 }, { 1000, 1000, -200 }, 0, 0 },  // rises from below through it
        { { 1000, 1000, -200 }, { 1000, 1000, 360 }, 1, 0.5f },
        { { 1000, 1000, -200 }, { 1000, 1000, 79 }, 0, 0 },   // stops short
    };
    for (const auto & c : cases) {
        float t = -1;
        EXPECT_EQ(c.result, TrnQueryIntersectSimple(terrain.get(), c.start, c.end, &t)) << c.start.z << " " << c.end.z;
        EXPECT_FLOAT_EQ(c.t, t) << c.start.z << " " << c.end.z;
    }
}

TEST(TrnQueryIntersect, TheFloorStopsSegmentsAtZeroInsideTheRect) {
    // Ground at z = 100, below the floor; the segments end above it.
    TrnTerrainPtr  terrain = TrnShaped(2, TRN_FLAG_FLOOR_AT_ZERO, [](float, float) { return 100.0f; });
    const float side    = 2 * TRN_CHUNK_UNITS;
    const struct {
        float x, y;
        int   result;
    } cases[] = { { 3000, 3000, 1 }, { 0, 3000, 1 }, { 3000, 0, 1 }, { side, 3000, 0 }, { 3000, side, 0 } };
    for (const auto & c : cases) {
        float t = -1;
        EXPECT_EQ(c.result, TrnQueryIntersectSimple(terrain.get(), { c.x, c.y, -50 }, { c.x, c.y, 50 }, &t))
            << c.x << ", " << c.y;
        if (c.result)
            EXPECT_FLOAT_EQ(0.5f, t);
    }
    // The floor hit is nearer than the ground's.
    float t = 0;
    EXPECT_EQ(1, TrnQueryIntersectSimple(terrain.get(), { 3000, 3000, -100 }, { 3000, 3000, 300 }, &t));
    EXPECT_FLOAT_EQ(0.25f, t);
}

TEST(TrnQueryBasic, VertexCoordsReachHalfACellPastTheGrid) {
    TrnTerrainPtr  terrain = TrnShaped(2, 0, [](float, float) { return 0.0f; });
    const float side    = 2 * TRN_CHUNK_UNITS;
    const struct {
        MathVec2 point;
        int      result;
        TrnCoord coord;
    } cases[] = {
        { { -48, side }, 1, { 0, 0 } },        { { 0, side + 48 }, 1, { 0, 0 } },
        { { -48.1f, side }, 0, {} },           { { 0, side + 48.1f }, 0, {} },
        { { side + 48, 0 }, 0, {} },           { { side, -48 }, 0, {} },
        { { side + 47.5f, -47.5f }, 1, { 64, 64 } }, { { 96 * 5 + 40, side - 96 * 9 - 50 }, 1, { 5, 10 } },
    };
    for (const auto & c : cases) {
        TrnCoord coord = { 999, 999 };
        EXPECT_EQ(c.result, TrnGetVertexCoord(terrain.get(), c.point, &coord)) << c.point.x << ", " << c.point.y;
        const TrnCoord want = c.result ? c.coord : TrnCoord{ 999, 999 };
        EXPECT_EQ(want.x, coord.x) << c.point.x << ", " << c.point.y;
        EXPECT_EQ(want.y, coord.y) << c.point.x << ", " << c.point.y;
    }
}

TEST(TrnQueryBasic, VertexRectsSnapClipAndAlign) {
    TrnTerrainPtr  terrain = TrnShaped(4, 0, [](float, float) { return 0.0f; });
    const float side    = 4 * TRN_CHUNK_UNITS;
    const struct {
        MapRect     world;
        unsigned    alignment;
        int         result;
        MapGridRect rect;
        TrnCoord    centre, size;
    } cases[] = {
        // 10 cells wide around vertex (20, 30), moved 30 units off it.
        { { 96 * 15 + 30, side - 96 * 35 + 30, 96 * 25 + 30, side - 96 * 25 + 30 }, 1, 1, { 15, 25, 26, 36 }, { 20, 30 }, { 11, 11 } },
        { { 96 * 15 + 30, side - 96 * 35 + 30, 96 * 25 + 30, side - 96 * 25 + 30 }, 32, 1, { 0, 0, 32, 64 }, { 20, 30 }, { 11, 11 } },
        // Over the south-east corner: clipped, then aligned within dims.
        { { side - 500, -500, side + 500, 500 }, 32, 1, { 96, 96, 128, 128 }, { 128, 128 }, { 11, 11 } },
        { { side - 500, -500, side + 500, 500 }, 1, 1, { 123, 123, 129, 129 }, { 128, 128 }, { 11, 11 } },
        { { -5000, 100, -3000, 200 }, 1, 0, { 0, 0, 0, 0 }, { 0, 126 }, { 21, 3 } },
    };
    for (const auto & c : cases) {
        MapGridRect rect;
        TrnCoord    centre, size;
        EXPECT_EQ(c.result, TrnQueryVertexRect(terrain.get(), c.world, c.alignment, &rect, &centre, &size))
            << c.world.x0 << " " << c.alignment;
        EXPECT_EQ(c.rect.x0, rect.x0) << c.world.x0 << " " << c.alignment;
        EXPECT_EQ(c.rect.y0, rect.y0) << c.world.x0 << " " << c.alignment;
        EXPECT_EQ(c.rect.x1, rect.x1) << c.world.x0 << " " << c.alignment;
        EXPECT_EQ(c.rect.y1, rect.y1) << c.world.x0 << " " << c.alignment;
        EXPECT_EQ(c.centre.x, centre.x) << c.world.x0;
        EXPECT_EQ(c.centre.y, centre.y) << c.world.x0;
        EXPECT_EQ(c.size.x, size.x) << c.world.x0;
        EXPECT_EQ(c.size.y, size.y) << c.world.x0;
    }
    MapGridRect rect;
    EXPECT_ASSERT(TrnQueryVertexRect(terrain.get(), { 0, 0, 10, 10 }, 3, &rect, nullptr, nullptr),
                  "MathBitCount(alignment) == 1");
    EXPECT_ASSERT(TrnQueryVertexRect(terrain.get(), { 10, 0, 0, 10 }, 1, &rect, nullptr, nullptr),
                  "worldRect.x1 >= worldRect.x0");
}

TEST(TrnQueryBasic, ElementDimsAndTheEastEdgeIsNeverLit) {
    MathVec2 size;
    TrnGetElementDims(&size, 0);
    EXPECT_EQ(3072.0f, size.x);
    EXPECT_EQ(3072.0f, size.y);
    TrnGetElementDims(&size, 1);
    EXPECT_EQ(96.0f, size.x);
    EXPECT_EQ(96.0f, size.y);
    EXPECT_ASSERT(TrnGetElementDims(&size, 2), "No valid case for switch variable 'element'");
    TrnTerrainPtr terrain = TrnShaped(1, 0, [](float, float) { return 0.0f; });
    EXPECT_FALSE(TrnIsPointFullyLit(terrain.get(), { TRN_CHUNK_UNITS, 100 }));
    EXPECT_FALSE(TrnIsPointFullyLit(terrain.get(), { 100, 100 })) << "no light map yet";
}
