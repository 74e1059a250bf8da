// Bicubic scaling. Both paths accumulate in single-precision floats, rows
// first and columns within a row, and clamp every result to 0..255 so that a
// sharp kernel's negative lobes cannot wrap. The four channels of a texel
// are summed side by side in SSE2 lanes.

#include "engine/gr/img/imgscale.h"
#include "engine/gr/img/imglocal.h"
#include "base/rtl/array.h"

#include <emmintrin.h>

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

inline unsigned WrapIndex (int i, unsigned size) {
    int m = i % int(size);
    return unsigned(m < 0 ? m + int(size) : m);
}

// The sums of one destination texel, channels in the lanes blue, green, red,
// alpha: colour is the sum of weight * texel (alpha in the last lane), and
// premultiplied the sum of (weight * alpha) * channel. Each lane adds its
// products in the same order, with the same roundings, as one float would.
struct Accum {
    __m128 colour = _mm_setzero_ps();
    __m128 premultiplied = _mm_setzero_ps();

    void Add (__m128 weight, uint32_t texel) {
        __m128i zero  = _mm_setzero_si128();
        __m128i bytes = _mm_cvtsi32_si128(int(texel));
        __m128  v     = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
        __m128  wa    = _mm_mul_ps(weight, _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3)));
        colour        = _mm_add_ps(colour, _mm_mul_ps(weight, v));
        premultiplied = _mm_add_ps(premultiplied, _mm_mul_ps(wa, v));
    }

    // Clamped to 0..255 and rounded to nearest, halves to even (the default
    // rounding mode); colour is divided by alpha unless alpha rounds to 0 or 255.
    uint32_t Result () const {
        const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(255.0f);
        __m128   clamped = _mm_min_ps(_mm_max_ps(colour, zero), top);
        __m128   alpha   = _mm_shuffle_ps(clamped, clamped, _MM_SHUFFLE(3, 3, 3, 3));
        unsigned rounded = unsigned(_mm_cvtss_si32(alpha));
        __m128   v       = clamped;
        if (rounded != 0 && rounded != 255) {
            // The alpha lane keeps the clamped alpha.
            __m128 keepAlpha = _mm_castsi128_ps(_mm_set_epi32(-1, 0, 0, 0));
            __m128 divided   = _mm_min_ps(_mm_max_ps(_mm_div_ps(premultiplied, alpha), zero), top);
            v = _mm_or_ps(_mm_and_ps(keepAlpha, clamped), _mm_andnot_ps(keepAlpha, divided));
        }
        __m128i words = _mm_cvtps_epi32(v);
        __m128i packed = _mm_packus_epi16(_mm_packs_epi32(words, words), words);
        return uint32_t(_mm_cvtsi128_si32(packed));
    }
};

// The kernel's weights and wrapped texel indices along one axis, for every
// destination position: position i samples texels index[4i .. 4i + 3].
struct AxisTaps {
    TArray<float>    weight;
    TArray<unsigned> index;

    AxisTaps (unsigned destSize, unsigned sourceSize, float sharpness) {
        weight.SetCount(4 * destSize);
        index.SetCount(4 * destSize);
        // Each position is rounded after every factor in turn; folding the
        // two factors into one step would move it by a rounding step.
        float inv = 1.0f / float(destSize);
        for (unsigned i = 0; i < destSize; ++i) {
            float p = (float(i) + 0.5f) * float(sourceSize) * inv - 0.5f;
            int   b = int(std::floor(p));
            ImgScaleCubicWeights(p - float(b), sharpness, &weight[4 * i]);
            for (int m = 0; m < 4; ++m)
                index[4 * i + unsigned(m)] = WrapIndex(b + m - 1, sourceSize);
        }
    }
};

// The 16 products of rowWeight[m] * colWeight[n], m outer.
inline void AddTaps (Accum & sum, const float rowWeight[4], const float colWeight[4], const uint32_t * const rows[4],
                     const unsigned columns[4]) {
    __m128 col = _mm_loadu_ps(colWeight);
    for (unsigned m = 0; m < 4; ++m) {
        __m128 w = _mm_mul_ps(_mm_set1_ps(rowWeight[m]), col);
        const uint32_t * row = rows[m];
        sum.Add(_mm_shuffle_ps(w, w, _MM_SHUFFLE(0, 0, 0, 0)), row[columns[0]]);
        sum.Add(_mm_shuffle_ps(w, w, _MM_SHUFFLE(1, 1, 1, 1)), row[columns[1]]);
        sum.Add(_mm_shuffle_ps(w, w, _MM_SHUFFLE(2, 2, 2, 2)), row[columns[2]]);
        sum.Add(_mm_shuffle_ps(w, w, _MM_SHUFFLE(3, 3, 3, 3)), row[columns[3]]);
    }
}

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
            unsigned columns[4];
            for (unsigned n = 0; n < 4; ++n)
                columns[n] = (2 * x + n - 1) & maskX;
            Accum sum;
            AddTaps(sum, weight, weight, rows, columns);
            *dest++ = sum.Result();
        }
    }
}

void ScaleGeneral (uint32_t * dest, Coord2u destDims, const uint32_t * source, Coord2u sourceDims,
                   float sharpness) {
    AxisTaps rowTaps(destDims.y, sourceDims.y, sharpness);
    AxisTaps colTaps(destDims.x, sourceDims.x, sharpness);
    for (unsigned i = 0; i < destDims.y; ++i) {
        const uint32_t * rows[4];
        for (unsigned m = 0; m < 4; ++m)
            rows[m] = source + rowTaps.index[4 * i + m] * size_t(sourceDims.x);
        const float * rowWeight = &rowTaps.weight[4 * i];
        for (unsigned j = 0; j < destDims.x; ++j) {
            Accum sum;
            AddTaps(sum, rowWeight, &colTaps.weight[4 * j], rows, &colTaps.index[4 * j]);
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
