#include "testing/qvtest.h"
#include "base/rtl/math.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

TEST(MathRound, SignedFormsRoundHalfToEven) {
    struct Case { float value; int round; int ceil; int floor; };
    const Case cases[] = {
        { 2.5f, 2, 3, 2 },
        { 3.5f, 4, 4, 3 },
        { -2.5f, -2, -2, -3 },
        { -0.5f, 0, 0, -1 },
        { 0.49f, 0, 1, 0 },
        { -1.0f, -1, -1, -1 },
        { 1.999f, 2, 2, 1 },
        { 0.0f, 0, 0, 0 },
        { 0x1FFFFF, 0x1FFFFF, 0x1FFFFF, 0x1FFFFF },
        { -0x1FFFFF, -0x1FFFFF, -0x1FFFFF, -0x1FFFFF },
        { 1000.25f, 1000, 1001, 1000 },
    };
    for (const Case & c : cases) {
        EXPECT_EQ(MathRoundInt(c.value), c.round) << c.value;
        EXPECT_EQ(MathCeilInt(c.value), c.ceil) << c.value;
        EXPECT_EQ(MathFloorInt(c.value), c.floor) << c.value;
        EXPECT_EQ(MathRoundF(c.value), (float) c.round) << c.value;
        EXPECT_EQ(MathCeilF(c.value), (float) c.ceil) << c.value;
        EXPECT_EQ(MathFloorF(c.value), (float) c.floor) << c.value;
    }
}

TEST(MathRound, UnsignedForms) {
    struct Case { float value; unsigned round; unsigned ceil; };
    const Case cases[] = {
        { -0.5f, 0, 0 },
        { 0.2f, 0, 1 },
        { 2.5f, 2, 3 },
        { 3.5f, 4, 4 },
        { 0x3FFFFF, 0x3FFFFF, 0x3FFFFF },
    };
    for (const Case & c : cases) {
        EXPECT_EQ(MathRoundUnsigned(c.value), c.round) << c.value;
        EXPECT_EQ(MathCeilUnsigned(c.value), c.ceil) << c.value;
    }
    EXPECT_EQ(MathFloorUnsigned(3.9f), 3u);
    EXPECT_EQ(MathFloorUnsigned(0.0f), 0u);
    EXPECT_EQ(MathFloorUnsigned(0x3FFFFF), 0x3FFFFFu);
}

TEST(MathRound, OutOfRangeAsserts) {
    EXPECT_ASSERT(MathRoundInt(0x200000), "val <= 0x001FFFFF");
}

TEST(MathBits, HighAndLowBitPositions) {
    struct Case { uint32_t value; unsigned high; unsigned low; unsigned count; };
    const Case cases[] = {
        { 1, 0, 0, 1 }, { 2, 1, 1, 1 }, { 0x80000000, 31, 31, 1 }, { 0xFFFFFFFF, 31, 0, 32 }, { 0x00F0F000, 23, 12, 8 },
    };
    for (const Case & c : cases) {
        EXPECT_EQ(MathHighBitPos(c.value), c.high);
        EXPECT_EQ(MathLowBitPos(c.value), c.low);
        EXPECT_EQ(MathBitCount(c.value), c.count);
    }
    EXPECT_EQ(MathBitCount(0), 0u);
}

// The tables hold one entry per 1/256 (reciprocal) or 1/128 (roots) of the
// mantissa, so every result lies within half a percent of the exact value,
// for odd and even exponents alike.
TEST(MathApprox, TableApproximationsStayClose) {
    for (float x = 1.0e-6f; x < 1.0e6f; x *= 1.0137f) {
        float reciprocal = x, invSqrt = x, sqrt = x;
        MathReciprocal(&reciprocal);
        MathInvSqrt(&invSqrt);
        MathSqrt(&sqrt);
        EXPECT_NEAR(reciprocal * x, 1.0f, 0.005f) << x;
        EXPECT_NEAR(invSqrt * std::sqrt(x), 1.0f, 0.005f) << x;
        EXPECT_NEAR(sqrt / std::sqrt(x), 1.0f, 0.005f) << x;
    }
    float four = 4.0f;
    MathSqrt(&four);
    EXPECT_NEAR(four, 2.0f, 0.01f);
}

TEST(MathVec, NormalizeLeavesZeroAlone) {
    MathVec2 zero2 = { 0.0f, 0.0f };
    MathNormalize2(&zero2);
    EXPECT_EQ(zero2.x, 0.0f);
    EXPECT_EQ(zero2.y, 0.0f);
    MathVec3 zero3 = { 0.0f, 0.0f, 0.0f }, out3;
    MathNormalize3To(&out3, zero3);
    EXPECT_EQ(out3.x, 0.0f);

    MathVec2 v = { 3.0f, 4.0f }, unit;
    MathNormalize2To(&unit, v);
    EXPECT_FLOAT_EQ(unit.x, 0.6f);
    EXPECT_FLOAT_EQ(unit.y, 0.8f);
    MathVec3 w = { 0.0f, -2.0f, 0.0f };
    MathNormalize3(&w);
    EXPECT_FLOAT_EQ(w.y, -1.0f);
}

TEST(MathGeometry, PlaneAndClosestPoint) {
    MathPlane plane = MathPlaneFromPoints({ 0, 0, 2 }, { 1, 0, 2 }, { 0, 1, 2 });
    EXPECT_FLOAT_EQ(plane.z, 1.0f);
    EXPECT_FLOAT_EQ(plane.x, 0.0f);
    EXPECT_FLOAT_EQ(plane.d, -2.0f);

    MathVec3 a = { 0, 0, 0 }, b = { 10, 0, 0 };
    MathVec3 before = MathClosestPointOnSegment3({ -5, 3, 0 }, a, b);
    MathVec3 beyond = MathClosestPointOnSegment3({ 15, 3, 0 }, a, b);
    MathVec3 middle = MathClosestPointOnSegment3({ 4, 3, 1 }, a, b);
    EXPECT_FLOAT_EQ(before.x, 0.0f);
    EXPECT_FLOAT_EQ(beyond.x, 10.0f);
    EXPECT_FLOAT_EQ(middle.x, 4.0f);
    EXPECT_FLOAT_EQ(middle.y, 0.0f);
}

TEST(MathGeometry, DistanceToSegmentClampsItsPosition) {
    float t;
    EXPECT_FLOAT_EQ(MathDistSqPointSegment2T({ 5, 2 }, { 0, 0 }, { 10, 0 }, &t), 4.0f);
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_FLOAT_EQ(MathDistSqPointSegment2T({ -3, 4 }, { 0, 0 }, { 10, 0 }, &t), 25.0f);
    EXPECT_FLOAT_EQ(t, 0.0f);
    EXPECT_FLOAT_EQ(MathDistSqPointSegment2({ 13, 4 }, { 0, 0 }, { 10, 0 }), 25.0f);
    EXPECT_FLOAT_EQ(MathDistSqPointSegment2({ 1, 1 }, { 0, 0 }, { 0, 0 }), 2.0f);
}

TEST(MathGeometry, RayAndSegmentAgainstCircle) {
    MathCircle circle = { 5, 0, 1 };
    float t0, t1;
    ASSERT_TRUE(MathIntersectRayCircle({ 0, 0 }, { 1, 0 }, circle, &t0, &t1));
    EXPECT_FLOAT_EQ(t0, 4.0f);
    EXPECT_FLOAT_EQ(t1, 6.0f);
    EXPECT_FALSE(MathIntersectRayCircle({ 0, 5 }, { 1, 0 }, circle, &t0, &t1));
    EXPECT_FALSE(MathIntersectRayCircle({ 0, 0 }, { 0, 0 }, circle, &t0, &t1));

    // Segment from 0 to 10 crosses; from 0 to 3 falls short; inside the circle.
    EXPECT_TRUE(MathIntersectSegmentCircle({ 0, 0 }, { 10, 0 }, circle, &t0, &t1));
    EXPECT_FLOAT_EQ(t0, 0.4f);
    EXPECT_FALSE(MathIntersectSegmentCircle({ 0, 0 }, { 3, 0 }, circle, &t0, &t1));
    EXPECT_TRUE(MathIntersectSegmentCircle({ 4.8f, 0 }, { 0.4f, 0 }, circle, &t0, &t1));
}

TEST(MathGeometry, LinesAndSegments) {
    float tA, tB;
    ASSERT_TRUE(MathIntersectLines2({ 0, 0 }, { 2, 0 }, { 1, -1 }, { 0, 4 }, &tA, &tB));
    EXPECT_FLOAT_EQ(tA, 0.5f);
    EXPECT_FLOAT_EQ(tB, 0.25f);
    EXPECT_FALSE(MathIntersectLines2({ 0, 0 }, { 1, 1 }, { 0, 1 }, { 2, 2 }, &tA, &tB));

    EXPECT_TRUE(MathSegmentsIntersect2({ 0, 0 }, { 2, 0 }, { 1, -1 }, { 0, 2 }));
    // Touching at an end counts.
    EXPECT_TRUE(MathSegmentsIntersect2({ 0, 0 }, { 2, 0 }, { 2, 0 }, { 0, 2 }));
    EXPECT_FALSE(MathSegmentsIntersect2({ 0, 0 }, { 2, 0 }, { 1, 1 }, { 0, 2 }));
    EXPECT_FALSE(MathSegmentsIntersect2({ 0, 0 }, { 2, 0 }, { 0, 0 }, { 4, 0 }));
}

TEST(MathVec, RotateAxisLerpAndMin) {
    MathVec3 v;
    // A quarter turn about z is clockwise seen from +z: x goes to -y.
    MathVec3RotateAxis(&v, { 1, 0, 0 }, { 0, 0, 1 }, 1.5707963f);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, -1.0f, 1e-6f);
    EXPECT_NEAR(v.z, 0.0f, 1e-6f);
    // Angle 0, and a vector along the axis at any angle, stay put.
    const struct {
        MathVec3 vec, axis;
        float    angle;
    } fixed[] = {
        { { 0.3f, -2, 5 }, { 0, 1, 0 }, 0 },
        { { 0, 0, 3 }, { 0, 0, 1 }, 0.7f },
        { { -0.6f, 0, 0.8f }, { -0.6f, 0, 0.8f }, -2.5f },
    };
    for (const auto & c : fixed) {
        MathVec3RotateAxis(&v, c.vec, c.axis, c.angle);
        EXPECT_NEAR(v.x, c.vec.x, 1e-6f);
        EXPECT_NEAR(v.y, c.vec.y, 1e-6f);
        EXPECT_NEAR(v.z, c.vec.z, 1e-6f);
    }
    // A half turn about x flips y and z, in place.
    v = { 1, 2, 3 };
    MathVec3RotateAxis(&v, v, { 1, 0, 0 }, 3.14159265f);
    EXPECT_NEAR(v.x, 1.0f, 1e-5f);
    EXPECT_NEAR(v.y, -2.0f, 1e-5f);
    EXPECT_NEAR(v.z, -3.0f, 1e-5f);

    MathVec3Lerp(&v, { 0, 10, -4 }, { 4, 20, 4 }, 0.0f);
    EXPECT_EQ(v.y, 10.0f);
    MathVec3Lerp(&v, { 0, 10, -4 }, { 4, 20, 4 }, 1.0f);
    EXPECT_EQ(v.z, 4.0f);
    MathVec3Lerp(&v, { 0, 10, -4 }, { 4, 20, 4 }, 0.25f);
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    EXPECT_FLOAT_EQ(v.y, 12.5f);
    EXPECT_FLOAT_EQ(v.z, -2.0f);

    const float a = -1.5f, b = 2.0f;
    EXPECT_EQ(MathMinFloat(&a, &b), -1.5f);
    EXPECT_EQ(MathMinFloat(&b, &a), -1.5f);
}

// Random axes, vectors and angles against SciPy's rotations.
TEST(MathVec, RotateAxisMatchesScipy) {
    FILE * file = fopen((std::string("Z:") + QV_MATHROT_SCIPY).c_str(), "rb");
    ASSERT_TRUE(file) << QV_MATHROT_SCIPY;
    uint32_t cases = 0;
    ASSERT_EQ(1u, fread(&cases, 4, 1, file));
    EXPECT_GE(cases, 100u);
    for (uint32_t i = 0; i < cases; ++i) {
        struct {
            MathVec3 axis, vec;
            float    angle;
            MathVec3 rotated;
        } c;
        ASSERT_EQ(1u, fread(&c, sizeof(c), 1, file));
        MathVec3 v;
        MathVec3RotateAxis(&v, c.vec, c.axis, c.angle);
        EXPECT_NEAR(v.x, c.rotated.x, 1e-5f) << i;
        EXPECT_NEAR(v.y, c.rotated.y, 1e-5f) << i;
        EXPECT_NEAR(v.z, c.rotated.z, 1e-5f) << i;
    }
    fclose(file);
}

} // namespace
