// The spring step: the exact critically damped motion over dt with its
// exponential replaced by a cubic, which stays stable for large steps.

#include "engine/services/mathsmooth.h"

#include <cmath>

namespace {

void SmoothStep (float smoothTime, float dt, float * value, float target, float * velocity) {
    const float omega = 2.0f / smoothTime;
    const float x     = omega * dt;
    const float decay = 1.0f / (1.0f + x + x * x / 2.0f + x * x * x / 6.0f);
    const float d     = *value - target;
    const float t     = dt * (*velocity + omega * d);
    *value    = target + (d + t) * decay;
    *velocity = (*velocity - omega * t) * decay;
}

} // namespace

void SmoothFloat::Update (float dt) {
    SmoothStep(smoothTime, dt, &value, target, &velocity);
}

void SmoothVec2::Update (float dt) {
    SmoothStep(smoothTime, dt, &value.x, target.x, &velocity.x);
    SmoothStep(smoothTime, dt, &value.y, target.y, &velocity.y);
}

void MathSmoothDampVec3 (MathSmoothVec3 * spring, float dt) {
    SmoothStep(spring->smoothTime, dt, &spring->value.x, spring->target.x, &spring->velocity.x);
    SmoothStep(spring->smoothTime, dt, &spring->value.y, spring->target.y, &spring->velocity.y);
    SmoothStep(spring->smoothTime, dt, &spring->value.z, spring->target.z, &spring->velocity.z);
}

void MathVec3Normalize (MathVec3 * out, const MathVec3 & in) {
    const float scale = 1.0f / std::sqrt(in.x * in.x + in.y * in.y + in.z * in.z);
    *out = { in.x * scale, in.y * scale, in.z * scale };
}

void MathVec2Lerp (MathVec2 * out, const MathVec2 & a, const MathVec2 & b, float t) {
    *out = { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t };
}
