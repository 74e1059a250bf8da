// The colour endpoint search of a block's colour part.
//
// Colour is measured in a scaled Y'CbCr space (BT.709 weights) with an L1
// distance in which luma counts twice. A first fit runs along the axis of
// largest spread with least-squares lines for the other two axes; the
// quantized endpoints are then improved by coordinate descent, one 5:6:5
// step at a time, each step's direction taken from the residual of its
// channel. Everything but the least-squares sums is integer arithmetic.

#include "engine/gr/img/img.h"
#include "engine/gr/img/imglocal.h"

#include <emmintrin.h>

namespace {

struct Ycc {
    uint32_t y;
    uint32_t cb;
    uint32_t cr;
};

inline Ycc RgbToYcc (uint32_t pixel) {
    uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return {
        13992 * r + 47053 * g + 4748 * b,
        32897 * b - 7540 * r - 25356 * g + 8388480,
        32897 * r - 29881 * g - 3015 * b + 8388480,
    };
}

inline uint32_t Clamp255 (int64_t value) {
    return value < 0 ? 0 : value > 255 ? 255 : static_cast<uint32_t>(value);
}

// Arithmetic shifts of signed values round toward minus infinity.
uint32_t DxtYccToRgb (const Ycc & ycc) {
    int64_t y = ycc.y, cb = ycc.cb, cr = ycc.cr;
    uint32_t r = Clamp255((65536 * y + 103197 * cr - 865677082624LL) >> 32);
    uint32_t g = Clamp255((65536 * y - 30688 * cr - 12272 * cb + 360378793984LL) >> 32);
    uint32_t b = Clamp255((65536 * y + 121613 * cb - 1020160638976LL) >> 32);
    return r << 16 | g << 8 | b;
}

void DxtBuildPalette (const uint32_t endpoints[2], uint32_t palette[4], Ycc paletteYcc[4], bool transparent) {
    if (endpoints[0] != endpoints[1])
        ASSERT((endpoints[0] > endpoints[1]) == (!transparent));
    unsigned channel[2][3];
    for (unsigned e = 0; e < 2; ++e) {
        channel[e][0] = EQ_UP(8, 5, endpoints[e] >> 11);
        channel[e][1] = EQ_UP(8, 6, (endpoints[e] >> 5) & 63);
        channel[e][2] = EQ_UP(8, 5, endpoints[e] & 31);
    }
    unsigned mixed[2][3];
    for (unsigned c = 0; c < 3; ++c) {
        unsigned c0 = channel[0][c], c1 = channel[1][c];
        if (endpoints[0] > endpoints[1]) {
            mixed[0][c] = (2 * c0 + c1 + 1) / 3;
            mixed[1][c] = (c0 + 2 * c1 + 1) / 3;
        }
        else {
            mixed[0][c] = mixed[1][c] = (c0 + c1 + 1) / 2;
        }
    }
    palette[0] = channel[0][0] << 16 | channel[0][1] << 8 | channel[0][2];
    palette[1] = channel[1][0] << 16 | channel[1][1] << 8 | channel[1][2];
    palette[2] = mixed[0][0] << 16 | mixed[0][1] << 8 | mixed[0][2];
    palette[3] = mixed[1][0] << 16 | mixed[1][1] << 8 | mixed[1][2];
    for (unsigned i = 0; i < 4; ++i)
        paletteYcc[i] = RgbToYcc(palette[i]);
}

// The opaque pixels' colours four at a time in SSE2 lanes; lanes of
// transparent pixels are cleared in valid.
struct PixelLanes {
    __m128i y[4];
    __m128i cb[4];
    __m128i cr[4];
    __m128i valid[4];
};

void LoadLanes (PixelLanes * lanes, const Ycc pixelYcc[16], unsigned mask) {
    const __m128i bits = _mm_setr_epi32(1, 2, 4, 8);
    for (unsigned g = 0; g < 4; ++g) {
        const Ycc * p = pixelYcc + 4 * g;
        lanes->y[g]  = _mm_setr_epi32(int(p[0].y), int(p[1].y), int(p[2].y), int(p[3].y));
        lanes->cb[g] = _mm_setr_epi32(int(p[0].cb), int(p[1].cb), int(p[2].cb), int(p[3].cb));
        lanes->cr[g] = _mm_setr_epi32(int(p[0].cr), int(p[1].cr), int(p[2].cr), int(p[3].cr));
        __m128i m = _mm_and_si128(_mm_set1_epi32(int(mask >> (4 * g))), bits);
        lanes->valid[g] = _mm_cmpeq_epi32(m, bits);
    }
}

// Every Y'CbCr value is below 2^24, so differences and distances fit in
// signed 32-bit lanes.
inline __m128i AbsDiffLanes (__m128i a, __m128i b) {
    __m128i d = _mm_sub_epi32(a, b);
    __m128i sign = _mm_srai_epi32(d, 31);
    return _mm_sub_epi32(_mm_xor_si128(d, sign), sign);
}

inline uint32_t SumLanes (__m128i v) {
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return uint32_t(_mm_cvtsi128_si32(v));
}

inline unsigned LaneBits (__m128i v) { return unsigned(_mm_movemask_ps(_mm_castsi128_ps(v))); }

// Bit i to bit 2i.
inline uint32_t SpreadBits (uint32_t x) {
    x = (x | x << 8) & 0x00FF00FF;
    x = (x | x << 4) & 0x0F0F0F0F;
    x = (x | x << 2) & 0x33333333;
    return (x | x << 1) & 0x55555555;
}

inline unsigned CountBits (uint32_t x) {
    x = x - ((x >> 1) & 0x55555555);
    x = (x & 0x33333333) + ((x >> 2) & 0x33333333);
    x = (x + (x >> 4)) & 0x0F0F0F0F;
    return (x * 0x01010101) >> 24;
}

// Which palette entry each opaque pixel takes: bit i of low and high are the
// low and high bits of pixel i's code.
struct Assignment {
    unsigned low;
    unsigned high;
};

// The error of the nearest entries (the first of equals), with the codes in
// *assignment. Every distance is at least 0, so once the sum reaches limit
// the palette cannot win: the partial sum, at least limit, is returned then.
uint32_t DxtAssignIndices (const PixelLanes & lanes, const Ycc paletteYcc[4], unsigned entries, uint32_t limit,
                           Assignment * assignment) {
    __m128i ey[4], ecb[4], ecr[4];
    for (unsigned e = 0; e < entries; ++e) {
        ey[e]  = _mm_set1_epi32(int(paletteYcc[e].y));
        ecb[e] = _mm_set1_epi32(int(paletteYcc[e].cb));
        ecr[e] = _mm_set1_epi32(int(paletteYcc[e].cr));
    }
    __m128i total = _mm_setzero_si128();
    unsigned low = 0, high = 0;
    for (unsigned g = 0; g < 4; ++g) {
        __m128i best = _mm_setzero_si128(), bit0 = _mm_setzero_si128(), bit1 = _mm_setzero_si128();
        for (unsigned e = 0; e < entries; ++e) {
            __m128i dy = AbsDiffLanes(lanes.y[g], ey[e]);
            __m128i distance = _mm_add_epi32(_mm_add_epi32(dy, dy), _mm_add_epi32(AbsDiffLanes(lanes.cb[g], ecb[e]),
                                                                                 AbsDiffLanes(lanes.cr[g], ecr[e])));
            if (!e) {
                best = distance;
                continue;
            }
            __m128i nearer = _mm_cmpgt_epi32(best, distance);
            best = _mm_or_si128(_mm_and_si128(nearer, distance), _mm_andnot_si128(nearer, best));
            bit0 = e & 1 ? _mm_or_si128(bit0, nearer) : _mm_andnot_si128(nearer, bit0);
            bit1 = e & 2 ? _mm_or_si128(bit1, nearer) : _mm_andnot_si128(nearer, bit1);
        }
        total = _mm_add_epi32(total, _mm_and_si128(best, lanes.valid[g]));
        low |= LaneBits(bit0) << (4 * g);
        high |= LaneBits(bit1) << (4 * g);
        if (g < 3) {
            uint32_t partial = SumLanes(total);
            if (partial >= limit)
                return partial;
        }
    }
    assignment->low = low;
    assignment->high = high;
    return SumLanes(total);
}

// The 2-bit codes of an assignment; pixels outside mask take code 3.
inline uint32_t IndexWord (const Assignment & assignment, unsigned mask) {
    return SpreadBits(assignment.low | (~mask & 0xFFFF)) | SpreadBits(assignment.high | (~mask & 0xFFFF)) << 1;
}

// The sums over the pixels of mask of pixel minus palette entry, per channel
// blue, green, red: the pixels' own sums less each entry times its count.
void Residual (const Assignment & assignment, unsigned mask, unsigned count, const int pixelSum[3],
               const uint32_t palette[4], int residual[3]) {
    unsigned low = assignment.low & mask, high = assignment.high & mask;
    unsigned uses[4];
    uses[3] = CountBits(low & high);
    uses[1] = CountBits(low & ~high);
    uses[2] = CountBits(high & ~low);
    uses[0] = count - uses[1] - uses[2] - uses[3];
    for (unsigned c = 0; c < 3; ++c) {
        int sum = pixelSum[c];
        for (unsigned e = 0; e < 4; ++e)
            sum -= int(uses[e]) * int((palette[e] >> (8 * c)) & 0xFF);
        residual[c] = sum;
    }
}

inline double Axis (const Ycc & v, unsigned axis) {
    return axis == 0 ? v.y : axis == 1 ? v.cb : v.cr;
}

inline uint32_t & AxisRef (Ycc & v, unsigned axis) {
    return axis == 0 ? v.y : axis == 1 ? v.cb : v.cr;
}

inline uint32_t ClampTruncate (double value) {
    if (!(value > 0.0))
        return 0;
    if (value >= 4294967295.0)
        return 0xFFFFFFFF;
    return static_cast<uint32_t>(value);
}

// Low point rounded down, high point rounded up, both to 5:6:5.
void DxtFitEndpoints (uint32_t endpoints[2], unsigned mask, unsigned count, const Ycc pixelYcc[16],
                      const Ycc & minimum, const Ycc & maximum) {
    uint32_t rangeY = maximum.y - minimum.y;
    uint32_t rangeCb = maximum.cb - minimum.cb;
    uint32_t rangeCr = maximum.cr - minimum.cr;
    unsigned main;
    if (2ull * rangeY >= rangeCb && 2ull * rangeY >= rangeCr)
        main = 0;
    else if (rangeCb > 2ull * rangeY && rangeCb >= rangeCr)
        main = 1;
    else
        main = 2;

    Ycc low = minimum, high = maximum;
    double n = count;
    double sumA = 0.0;
    for (unsigned i = 0; i < 16; ++i) {
        if (mask & (1u << i))
            sumA += Axis(pixelYcc[i], main);
    }
    double meanA = sumA / n;
    double minA = Axis(minimum, main), maxA = Axis(maximum, main);
    for (unsigned other = 0; other < 3; ++other) {
        if (other == main)
            continue;
        double sumO = 0.0, varA = 0.0, cov = 0.0;
        for (unsigned i = 0; i < 16; ++i) {
            if (!(mask & (1u << i)))
                continue;
            double a = Axis(pixelYcc[i], main) - meanA;
            double o = Axis(pixelYcc[i], other);
            sumO += o;
            varA += a * a;
            cov += a * o;
        }
        double slope = 0.0, intercept = sumO / n;
        if (varA >= 1.0 && cov / varA <= 100.0 && cov / varA >= -100.0) {
            slope = cov / varA;
            intercept = (sumO - slope * sumA) / n;
        }
        AxisRef(low, other) = ClampTruncate(slope * minA + intercept);
        AxisRef(high, other) = ClampTruncate(slope * maxA + intercept);
    }

    uint32_t lowRgb = DxtYccToRgb(low), highRgb = DxtYccToRgb(high);
    unsigned r0 = (lowRgb >> 16) & 0xFF, g0 = (lowRgb >> 8) & 0xFF, b0 = lowRgb & 0xFF;
    unsigned r1 = (highRgb >> 16) & 0xFF, g1 = (highRgb >> 8) & 0xFF, b1 = highRgb & 0xFF;
    uint32_t e0 = (r0 * 31 / 255) << 11 | (g0 * 63 / 255) << 5 | (b0 * 31 / 255);
    uint32_t e1 = ((r1 * 31 + 254) / 255) << 11 | ((g1 * 63 + 254) / 255) << 5 | ((b1 * 31 + 254) / 255);
    if (e0 == e1) {
        if ((e1 & 31) < 31)
            e1 += 1;
        else
            e0 -= 1;
    }
    endpoints[0] = e0;
    endpoints[1] = e1;
}

// Orders a pair for its mode: four-colour blocks need e0 > e1, three-colour e0 < e1.
inline void OrderEndpoints (uint32_t endpoints[2], bool transparent) {
    if ((endpoints[0] < endpoints[1]) != transparent) {
        uint32_t swap = endpoints[0];
        endpoints[0] = endpoints[1];
        endpoints[1] = swap;
    }
}

// One unit up or down in one channel field, wrapping inside the field.
inline uint32_t StepField (uint32_t value, unsigned channel, bool up) {
    static const unsigned s_shift[3] = { 0, 5, 11 };
    static const uint32_t s_mask[3] = { 31, 63, 31 };
    uint32_t field = (value >> s_shift[channel]) & s_mask[channel];
    field = (up ? field + 1 : field - 1) & s_mask[channel];
    return (value & ~(s_mask[channel] << s_shift[channel])) | field << s_shift[channel];
}

// An error this small per opaque pixel is not worth a further step.
constexpr uint32_t GOOD_ENOUGH_PER_PIXEL = 1u << 19;
constexpr unsigned MOVES = 6;

} // namespace

void DxtEncodeColor (uint32_t endpoints[2], uint32_t * indices, const uint32_t pixels[16], unsigned threshold) {
    unsigned mask = 0, count = 0;
    for (unsigned i = 0; i < 16; ++i) {
        if (pixels[i] >= threshold << 24) {
            mask |= 1u << i;
            ++count;
        }
    }
    bool transparent = count < 16;

    if (!count) {
        uint32_t p = pixels[0];
        uint32_t c = EQ_DN(5, 8, (p >> 16) & 0xFF) << 11 | EQ_DN(6, 8, (p >> 8) & 0xFF) << 5 | EQ_DN(5, 8, p & 0xFF);
        endpoints[0] = c ? c - 1 : 0;
        endpoints[1] = c ? c : 1;
        *indices = 0xFFFFFFFF;
        return;
    }

    Ycc pixelYcc[16] = {};
    Ycc minimum = { 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF };
    Ycc maximum = { 0, 0, 0 };
    for (unsigned i = 0; i < 16; ++i) {
        if (!(mask & (1u << i)))
            continue;
        pixelYcc[i] = RgbToYcc(pixels[i]);
        for (unsigned axis = 0; axis < 3; ++axis) {
            uint32_t v = AxisRef(pixelYcc[i], axis);
            if (v < AxisRef(minimum, axis))
                AxisRef(minimum, axis) = v;
            if (v > AxisRef(maximum, axis))
                AxisRef(maximum, axis) = v;
        }
    }

    uint32_t trial[2];
    DxtFitEndpoints(trial, mask, count, pixelYcc, minimum, maximum);
    OrderEndpoints(trial, transparent);

    PixelLanes lanes;
    LoadLanes(&lanes, pixelYcc, mask);
    int pixelSum[3] = { 0, 0, 0 };
    for (unsigned i = 0; i < 16; ++i) {
        if (mask & (1u << i)) {
            for (unsigned c = 0; c < 3; ++c)
                pixelSum[c] += int((pixels[i] >> (8 * c)) & 0xFF);
        }
    }
    unsigned entries = transparent ? 3 : 4;

    uint32_t best[2] = { trial[0], trial[1] };
    Assignment bestAssignment = { 0, 0 };
    uint32_t bestError = 0xFFFFFFFF;
    int bestResidual[3] = { 0, 0, 0 };
    for (unsigned move = 0;; ++move) {
        uint32_t palette[4];
        Ycc paletteYcc[4];
        DxtBuildPalette(trial, palette, paletteYcc, transparent);
        Assignment assignment;
        uint32_t error = DxtAssignIndices(lanes, paletteYcc, entries, bestError, &assignment);
        if (error < bestError) {
            best[0] = trial[0];
            best[1] = trial[1];
            bestAssignment = assignment;
            bestError = error;
            Residual(assignment, mask, count, pixelSum, palette, bestResidual);
            if (error < count * GOOD_ENOUGH_PER_PIXEL)
                break;
            // An improving move is tried again from the new best.
            if (move)
                --move;
        }
        if (move == MOVES)
            break;
        unsigned channel = move / 2, endpoint = move % 2;
        trial[endpoint] = StepField(best[endpoint], channel, bestResidual[channel] > 0);
        trial[1 - endpoint] = best[1 - endpoint];
        OrderEndpoints(trial, transparent);
    }
    endpoints[0] = best[0];
    endpoints[1] = best[1];
    *indices = IndexWord(bestAssignment, mask);
}
