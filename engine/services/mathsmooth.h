#pragma once
// Critically damped springs and small vector helpers shared by the screen
// effects, the account screens and the store. A spring moves its value toward
// its target without overshoot; the smooth time is roughly the time it takes
// to get there. Time steps are in the caller's unit of the smooth time.

#include "base/rtl/math.h"

struct SmoothFloat {
    float smoothTime = 1.0f;
    float value      = 0.0f;
    float target     = 0.0f;
    float velocity   = 0.0f;

    void Update (float dt);
};

struct SmoothVec2 {
    float    smoothTime = 1.0f;
    MathVec2 value{};
    MathVec2 target{};
    MathVec2 velocity{};

    void Update (float dt);
};

struct MathSmoothVec3 {
    float    smoothTime = 1.0f;
    MathVec3 value{};
    MathVec3 target{};
    MathVec3 velocity{};
};

void MathSmoothDampVec3 (MathSmoothVec3 * spring, float dt);
// Scales by the reciprocal square root of the squared length; a zero vector
// gives a non-finite result, as the division does.
void MathVec3Normalize (MathVec3 * out, const MathVec3 & in);
void MathVec2Lerp (MathVec2 * out, const MathVec2 & a, const MathVec2 & b, float t);
