// Bicubic scaling. Both paths accumulate in single-precision floats, rows
// first and columns within a row, and clamp every result to 0..255 so that a
// sharp kernel's negative lobes cannot wrap.

#include "engine/gr/img/imgscale.h"
#include "engine/gr/img/imglocal.h"

#include <cmath>

namespace {

float B0 (float t, float s) { return -s * t * t * t + 2 * s * t * t - s * t; }
float B1 (float t, float s) { return (2 - s) * t * t * t + (s - 3) * t * t + 1; }
float B2 (float t, float s) { return (s - 2) * t * t * t + (3 - 2 * s) * t * t + s * t; }
float B3 (float t, float s) { return s * t * t * t - s * t * t; }

// The halving path's weights are the kernel at t = 0.5. Evaluated in floats
// the mirrored polynomials differ in their last bits for most sharpness
// values, so the symmetry is checked to a tolerance that grows with them.
bool NearlyEqual (float a, float b, float sharpness) {
    return std::fabs(a - b) <= 1e-5f * (1.0f + std::fabs(sharpness));
}

inline float Clamp255 (float v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Nearest integer, halves to even (the default rounding mode).
inline unsigned Round (float v) { return unsigned(std::lrint(v)); }

inline unsigned WrapIndex (int i, unsigned size) {
    int m = i % int(size);
    return unsigned(m < 0 ? m + int(size) : m);
}

struct Accum {
    float a  = 0;
    float c[3] = { 0, 0, 0 };   // sum of weight * channel
    float ac[3] = { 0, 0, 0 };  // sum of weight * alpha * channel

    void Add (float w, uint32_t texel) {
        float alpha = float(texel >> 24);
        a += w * alpha;
        for (unsigned ch = 0; ch < 3; ++ch) {
            float v = float((texel >> (8 * ch)) & 0xFF);
            c[ch] += w * v;
            ac[ch] += w * alpha * v;
        }
    }

    uint32_t Result () const {
        float    alpha   = Clamp255(a);
        unsigned rounded = Round(alpha);
        uint32_t out     = rounded << 24;
        bool     mixed   = rounded != 0 && rounded != 255;
        for (unsigned ch = 0; ch < 3; ++ch) {
            float v = mixed ? ac[ch] / alpha : c[ch];
            out |= Round(Clamp255(v)) << (8 * ch);
        }
        return out;
    }
};

void ScaleHalve (uint32_t * dest, Coord2u destDims, const uint32_t * source, Coord2u sourceDims,
                 float sharpness) {
    float b1 = B1(0.5f, sharpness);
    float b0 = B0(0.5f, sharpness);
    IMG_ASSERT_TEXT(NearlyEqual(b1, B2(0.5f, sharpness), sharpness), "b12 == B2(0.5f, sharpness)");
    IMG_ASSERT_TEXT(NearlyEqual(b0, B3(0.5f, sharpness), sharpness), "b03 == B3(0.5f, sharpness)");
    const float weight[4] = { b0, b1, b1, b0 };

    unsigned maskX = sourceDims.x - 1, maskY = sourceDims.y - 1;
    for (unsigned y = 0; y < destDims.y; ++y) {
        const uint32_t * rows[4];
        for (unsigned m = 0; m < 4; ++m)
            rows[m] = source + ((2 * y + m - 1) & maskY) * sourceDims.x;
        for (unsigned x = 0; x < destDims.x; ++x) {
            Accum sum;
            for (unsigned m = 0; m < 4; ++m) {
                for (unsigned n = 0; n < 4; ++n)
                    sum.Add(weight[m] * weight[n], rows[m][(2 * x + n - 1) & maskX]);
            }
            *dest++ = sum.Result();
        }
    }
}

void ScaleGeneral (uint32_t * dest, Coord2u destDims, const uint32_t * source, Coord2u sourceDims,
                   float sharpness) {
    // Each position is rounded after every factor in turn; folding the two
    // factors into one step would move it by a rounding step.
    float invY = 1.0f / float(destDims.y);
    float invX = 1.0f / float(destDims.x);
    for (unsigned i = 0; i < destDims.y; ++i) {
        float y = (float(i) + 0.5f) * float(sourceDims.y) * invY - 0.5f;
        int   b = int(std::floor(y));
        float rowWeight[4];
        ImgScaleCubicWeights(y - float(b), sharpness, rowWeight);
        for (unsigned j = 0; j < destDims.x; ++j) {
            float x = (float(j) + 0.5f) * float(sourceDims.x) * invX - 0.5f;
            int   c = int(std::floor(x));
            float colWeight[4];
            ImgScaleCubicWeights(x - float(c), sharpness, colWeight);
            Accum sum;
            for (int m = 0; m < 4; ++m) {
                const uint32_t * row = source + WrapIndex(b + m - 1, sourceDims.y) * sourceDims.x;
                for (int n = 0; n < 4; ++n)
                    sum.Add(rowWeight[m] * colWeight[n], row[WrapIndex(c + n - 1, sourceDims.x)]);
            }
            *dest++ = sum.Result();
        }
    }
}

} // namespace

void ImgScaleCubicWeights (float t, float sharpness, float weights[4]) {
    weights[0] = B0(t, sharpness);
    weights[1] = B1(t, sharpness);
    weights[2] = B2(t, sharpness);
    weights[3] = B3(t, sharpness);
}

void ImgScale (uint32_t * dest, Coord2u destDims, const uint32_t * source, Coord2u sourceDims,
               float sharpness) {
    ASSERT(destDims.x && destDims.y && sourceDims.x && sourceDims.y);
    if (ImgIsPow2(destDims.x) && ImgIsPow2(destDims.y) && sourceDims.x == 2 * destDims.x
        && sourceDims.y == 2 * destDims.y)
        ScaleHalve(dest, destDims, source, sourceDims, sharpness);
    else
        ScaleGeneral(dest, destDims, source, sourceDims, sharpness);
}
