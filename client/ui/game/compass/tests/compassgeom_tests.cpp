// The radar geometry the compass's layers share, in single precision.

#include "client/ui/game/compass/compass_local.h"

#include <gtest/gtest.h>

namespace {

TEST(CompassGeometry, RadarRectTakesTheSquareBeyondTheRingStrip) {
    struct Case {
        MathVec2 frame;
        MathRect rect;
    };
    const Case cases[] = {
        { { 100, 110 }, { 0, 10, 100, 110 } },    // 100 x 1.1 rounds to 110 in float
        { { 256, 281.6f }, { 0, 25.6f, 256, 281.6f } },
        { { 200, 110 }, { 0, 10, 100, 110 } },    // too wide: the height decides
        { { 100, 220 }, { 0, 120, 200, 220 } },   // too tall: the side is the width
    };
    for (const Case & c : cases) {
        const MathRect rect = CompassRadarRect(c.frame.x, c.frame.y);
        EXPECT_FLOAT_EQ(c.rect.x0, rect.x0) << c.frame.x << " x " << c.frame.y;
        EXPECT_FLOAT_EQ(c.rect.y0, rect.y0) << c.frame.x << " x " << c.frame.y;
        EXPECT_FLOAT_EQ(c.rect.x1, rect.x1) << c.frame.x << " x " << c.frame.y;
        EXPECT_FLOAT_EQ(c.rect.y1, rect.y1) << c.frame.x << " x " << c.frame.y;
    }
    // The 100 x 110 frame keeps x1 exactly at its width.
    EXPECT_EQ(100.0f, CompassRadarRect(100, 110).x1);
}

TEST(CompassGeometry, TheRimLiesAtTheDiscRadiusAnd4500UnitsOut) {
    const MathRect rect = CompassRadarRect(100, 110);
    const MathVec2 centre = { 1000, -2000 };
    const MathVec2 middle = CompassWorldToRadar(rect, centre, { 0, 1 }, centre);
    EXPECT_FLOAT_EQ(50, middle.x);
    EXPECT_FLOAT_EQ(60, middle.y);
    const MathVec2 east = CompassWorldToRadar(rect, centre, { 0, 1 }, { centre.x + 4500, centre.y });
    EXPECT_NEAR(50 + 40.625f, east.x, 1e-3f);
    EXPECT_NEAR(60, east.y, 1e-3f);
}

TEST(CompassGeometry, MeasureKeepsWidthToHeightOneToOnePointOne) {
    struct Case {
        MathVec2 offered;
        MathVec2 kept;
    };
    const Case cases[] = {
        { { 100, 110 }, { 100, 110 } },
        { { 200, 110 }, { 100, 110 } },
        { { 100, 300 }, { 100, 110 } },
    };
    for (const Case & c : cases) {
        const MathVec2 kept = CompassMeasure(c.offered);
        EXPECT_FLOAT_EQ(c.kept.x, kept.x) << c.offered.x << " x " << c.offered.y;
        EXPECT_FLOAT_EQ(c.kept.y, kept.y) << c.offered.x << " x " << c.offered.y;
    }
}

TEST(CompassGeometry, WorldToRadarAndBackReturnsThePoint) {
    const MathRect rect   = CompassRadarRect(256, 281.6f);
    const MathVec2 centre = { -3000, 1500 };
    const MathVec2 rotations[] = { { 0, 1 }, { 0.6f, 0.8f }, { -1, 0 }, { -0.28f, -0.96f } };
    const MathVec2 points[]    = { { -3000, 1500 }, { 0, 0 }, { -7000, 1600 }, { -2500, -2000 } };
    for (const MathVec2 & rotation : rotations) {
        for (const MathVec2 & point : points) {
            const MathVec2 radar = CompassWorldToRadar(rect, centre, rotation, point);
            const MathVec2 back  = CompassRadarToWorld(rect, centre, rotation, radar);
            EXPECT_NEAR(point.x, back.x, 1e-3f) << rotation.x << "," << rotation.y;
            EXPECT_NEAR(point.y, back.y, 1e-3f) << rotation.x << "," << rotation.y;
        }
    }
}

TEST(CompassGeometry, NorthUpMapsAPointAboveTheCentreToALargerWorldY) {
    const MathRect rect   = CompassRadarRect(100, 110);
    const MathVec2 centre = { 50, 50 };
    const MathVec2 world  = CompassRadarToWorld(rect, centre, { 0, 1 }, { 50, 80 });
    EXPECT_FLOAT_EQ(50, world.x);
    EXPECT_GT(world.y, centre.y);
    // Turned a quarter, the same frame offset lies along x.
    const MathVec2 turned = CompassRadarToWorld(rect, centre, { 1, 0 }, { 50, 80 });
    EXPECT_GT(turned.x, centre.x);
    EXPECT_NEAR(centre.y, turned.y, 1e-3f);
}

TEST(CompassGeometry, ACameraLookingStraightDownKeepsTheLastDirection) {
    MathVec2 direction = { 0, 1 };
    EXPECT_TRUE(CompassUpdateDirection(&direction, { 30, 40, -100 }));
    EXPECT_NEAR(0.6f, direction.x, 0.01f);
    EXPECT_NEAR(0.8f, direction.y, 0.01f);
    const MathVec2 kept = direction;
    for (const MathVec3 & down : { MathVec3{ 0, 0, -1 }, MathVec3{ 0.02f, 0.02f, -1 }, MathVec3{ 0.03f, 0, -1 } }) {
        EXPECT_FALSE(CompassUpdateDirection(&direction, down)) << down.x << "," << down.y;
        EXPECT_EQ(kept.x, direction.x);
        EXPECT_EQ(kept.y, direction.y);
    }
    EXPECT_TRUE(CompassUpdateDirection(&direction, { -0.04f, 0, -1 }));  // length² 0.0016
    EXPECT_NEAR(-1, direction.x, 0.01f);
    EXPECT_NEAR(0, direction.y, 0.01f);
}

} // namespace
