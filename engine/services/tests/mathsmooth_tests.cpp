// The spring step against the exact critically damped motion, and the
// vector helpers.

#include "testing/qvtest.h"
#include "engine/services/mathsmooth.h"

#include <cmath>

namespace {

// Exact motion of x'' = -w^2 (x - target) - 2 w x' after time t.
void MathSmoothExact (float smoothTime, double d0, double v0, double t, double * d, double * v) {
    const double w = 2.0 / smoothTime, e = std::exp(-w * t), c = v0 + w * d0;
    *d = (d0 + c * t) * e;
    *v = (v0 - w * c * t) * e;
}

} // namespace

TEST(MathSmooth, SmallStepsFollowTheExactCriticallyDampedMotion) {
    struct Case {
        float smoothTime, value, target, velocity, dt;
        unsigned steps;
    };
    const Case cases[] = {
        { 1.0f, 0.0f, 1.0f, 0.0f, 0.001f, 2000 },
        { 0.5f, 3.0f, -1.0f, 2.0f, 0.002f, 500 },
        { 2.0f, 1.0f, 1.0f, -4.0f, 0.005f, 400 },
    };
    for (const Case & c : cases) {
        SmoothFloat spring;
        spring.smoothTime = c.smoothTime;
        spring.value      = c.value;
        spring.target     = c.target;
        spring.velocity   = c.velocity;
        for (unsigned i = 0; i < c.steps; ++i)
            spring.Update(c.dt);
        double d, v;
        MathSmoothExact(c.smoothTime, c.value - c.target, c.velocity, double(c.dt) * c.steps, &d, &v);
        EXPECT_NEAR(spring.value, c.target + d, 2e-3) << c.smoothTime;
        EXPECT_NEAR(spring.velocity, v, 2e-3) << c.smoothTime;
    }
}

TEST(MathSmooth, OneLargeStepMatchesTheFormulaAndEveryFormStepsAlike) {
    // w = 2, x = 2: decay = 1 / (1 + 2 + 2 + 4/3); d = -1; t = 1 x (0 + 2 x -1) = -2.
    SmoothFloat one;
    one.target = 1.0f;
    one.Update(1.0f);
    const float decay = 1.0f / (1.0f + 2.0f + 2.0f + 8.0f / 6.0f);
    EXPECT_FLOAT_EQ(one.value, 1.0f + (-1.0f - 2.0f) * decay);
    EXPECT_FLOAT_EQ(one.velocity, (0.0f + 2.0f * 2.0f) * decay);

    SmoothVec2 two;
    two.target = { 1.0f, 1.0f };
    two.Update(1.0f);
    MathSmoothVec3 three;
    three.target = { 1.0f, 1.0f, 1.0f };
    MathSmoothDampVec3(&three, 1.0f);
    for (float value : { two.value.x, two.value.y, three.value.x, three.value.y, three.value.z })
        EXPECT_FLOAT_EQ(value, one.value);
    // At rest on the target the spring stays.
    SmoothFloat rest;
    rest.value = rest.target = 0.25f;
    rest.Update(0.1f);
    EXPECT_EQ(rest.value, 0.25f);
    EXPECT_EQ(rest.velocity, 0.0f);
}

TEST(MathSmooth, NormalizeAndLerp) {
    MathVec3 n;
    MathVec3Normalize(&n, { 3.0f, 0.0f, -4.0f });
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.0f);
    EXPECT_FLOAT_EQ(n.z, -0.8f);
    MathVec2 l;
    MathVec2Lerp(&l, { 1.0f, 2.0f }, { 3.0f, -2.0f }, 0.25f);
    EXPECT_FLOAT_EQ(l.x, 1.5f);
    EXPECT_FLOAT_EQ(l.y, 1.0f);
}
