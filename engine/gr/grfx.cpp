// What the effects share: their generator, ranges, random vectors and
// sampled ramps.

#include "engine/gr/grfxlocal.h"
#include "base/rtl/random.h"

#include <cmath>

namespace {

// One sequence for every effect, so that a seed replays a whole scene.
RandParkMiller s_fxRand = { RAND_PARK_MILLER_DEFAULT_SEED, RAND_PARK_MILLER_DEFAULT_SEED };

// The interval of keys around the age and the weight of its upper key; the
// first interval starts at age 0.
void FxRampWeight (unsigned keyCount, const float keyTimes[], float age, unsigned * lower, float * weight) {
    unsigned prev = 0;
    while (prev + 2 < keyCount && keyTimes[prev + 1] < age)
        ++prev;
    float prevTime = prev ? keyTimes[prev] : 0.0f;
    float nextTime = keyTimes[prev + 1];
    *lower         = prev;
    if (nextTime <= prevTime)
        *weight = 0;
    else if (age > nextTime)
        *weight = 1;
    else
        *weight = (age - prevTime) / (nextTime - prevTime);
}

} // namespace

void GrFxRandSeed (uint32_t seed) {
    RandParkMillerSeed(&s_fxRand, seed);
}

unsigned GrFxRand () {
    return RandParkMillerNext(&s_fxRand) & GR_FX_RAND_MAX;
}

void FxBoxEmpty (MathVec3 * min, MathVec3 * max) {
    *min = { HUGE_VALF, HUGE_VALF, HUGE_VALF };
    *max = { -HUGE_VALF, -HUGE_VALF, -HUGE_VALF };
}

void FxBoxAdd (MathVec3 * min, MathVec3 * max, const MathVec3 & point) {
    min->x = std::min(min->x, point.x);
    min->y = std::min(min->y, point.y);
    min->z = std::min(min->z, point.z);
    max->x = std::max(max->x, point.x);
    max->y = std::max(max->y, point.y);
    max->z = std::max(max->z, point.z);
}

GrFxRange GrFxRangeMake (const GrRange & range) {
    GR_FX_ASSERT(range.min <= range.max, "range.min <= range.max");
    return { range.min, range.max - range.min };
}

float GrFxRangeValue (const GrFxRange & range) {
    if (range.span == 0)
        return range.min;
    return range.min + (float) GrFxRand() * range.span / (float) GR_FX_RAND_MAX;
}

bool GrFxRangeIsZero (const GrFxRange & range) {
    return range.min == 0 && range.span == 0;
}

MathVec3 GrFxRandomVector (const GrFxRange & range) {
    if (range.min == 0) {
        if (range.span == 0)
            return { 0, 0, 0 };
        float    span = range.span;
        MathVec3 point;
        do {
            point.x = (float) GrFxRand() * 2 * span / (float) GR_FX_RAND_MAX - span;
            point.y = (float) GrFxRand() * 2 * span / (float) GR_FX_RAND_MAX - span;
            point.z = (float) GrFxRand() * 2 * span / (float) GR_FX_RAND_MAX - span;
        } while (FxDot(point, point) > span * span);
        return point;
    }
    MathVec3 dir;
    float    lengthSq;
    do {
        dir.x    = (float) GrFxRand() * 2 / (float) GR_FX_RAND_MAX - 1;
        dir.y    = (float) GrFxRand() * 2 / (float) GR_FX_RAND_MAX - 1;
        dir.z    = (float) GrFxRand() * 2 / (float) GR_FX_RAND_MAX - 1;
        lengthSq = FxDot(dir, dir);
    } while (lengthSq == 0 || lengthSq > 1);
    float length = lengthSq;
    MathSqrt(&length);
    return FxScale(dir, GrFxRangeValue(range) / length);
}

MathVec3 GrFxTurnTo (const MathVec3 & vector, const MathVec3 & normal) {
    return FxDot(vector, normal) < 0 ? FxScale(vector, -1) : vector;
}

void GrFxSampleColors (TArray<uint32_t> * table, unsigned count, float rate, unsigned keyCount,
                       const float keyTimes[], const uint32_t keyColors[]) {
    table->SetCount(count);
    for (unsigned j = 0; j < count; ++j) {
        if (keyCount < 2) {
            (*table)[j] = keyColors[0];
            continue;
        }
        unsigned lower;
        float    w;
        FxRampWeight(keyCount, keyTimes, (float) j / rate, &lower, &w);
        uint32_t color = 0;
        for (unsigned shift = 0; shift < 32; shift += 8) {
            float a = (float) (keyColors[lower] >> shift & 0xFF);
            float b = (float) (keyColors[lower + 1] >> shift & 0xFF);
            color |= (uint32_t) MathRoundInt((1 - w) * a + w * b) << shift;
        }
        (*table)[j] = color;
    }
}

void GrFxSampleScales (TArray<float> * table, unsigned count, float rate, unsigned keyCount, const float keyTimes[],
                       const float keyScales[]) {
    table->SetCount(count);
    for (unsigned j = 0; j < count; ++j) {
        unsigned lower;
        float    w;
        FxRampWeight(keyCount, keyTimes, (float) j / rate, &lower, &w);
        (*table)[j] = (1 - w) * keyScales[lower] + w * keyScales[lower + 1];
    }
}

GrGeometry * GrFxFromHandle (const void * handle) {
    auto * ptr = GrIdDerefHandleAs<GrGeometry>(handle, GR_GEOMETRY_KEY, DDI_ID_GEOMETRY);
    ASSERT(ptr);
    return ptr;
}
