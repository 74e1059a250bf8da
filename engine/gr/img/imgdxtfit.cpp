// The colour endpoint search of a block's colour part.
//
// Colour is measured in a scaled Y'CbCr space (BT.709 weights) with an L1
// distance in which luma counts twice. A first fit runs along the axis of
// largest spread with least-squares lines for the other two axes; the
// quantized endpoints are then improved by coordinate descent, one 5:6:5
// step at a time, each step's direction taken from the residual of its
// channel. Everything but the least-squares sums is integer arithmetic, so
// the pixels' coordinates and a candidate's distances are taken four pixels
// at a time in SSE2 lanes with the same results as one at a time.

#include "engine/gr/img/img.h"
#include "engine/gr/img/imglocal.h"

#include <emmintrin.h>

namespace {

// Coordinates are Y', Cb, Cr, in that order. Every value lies in 0 .. 2^24.
constexpr unsigned AXES = 3;

// The dot products of four pixels' bytes blue, green, red and the top byte
// with coeffs (the same four 16-bit factors twice).
inline __m128i DotLanes (__m128i pixels, __m128i coeffs) {
    __m128i zero = _mm_setzero_si128();
    __m128  lo   = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpacklo_epi8(pixels, zero), coeffs));
    __m128  hi   = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpackhi_epi8(pixels, zero), coeffs));
    return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0))),
                         _mm_castps_si128(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1))));
}

// The coordinates of four pixels (bits 24-31 ignored):
//   Y' = 13992 r + 47053 g + 4748 b
//   Cb = 32897 b - 7540 r - 25356 g + 8388480
//   Cr = 32897 r - 29881 g - 3015 b + 8388480
// The multiplies take signed 16-bit factors, so the factors above 32767 are
// split in two, the second part applied to a copy of the channel in the top byte.
inline void YccLanes (__m128i pixels, __m128i ycc[AXES]) {
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF), top = _mm_set1_epi32(int(0xFF000000));
    const __m128i offset = _mm_set1_epi32(8388480);
    __m128i base  = _mm_and_si128(pixels, rgb);
    __m128i withG = _mm_or_si128(base, _mm_and_si128(_mm_slli_epi32(pixels, 16), top));
    __m128i withB = _mm_or_si128(base, _mm_slli_epi32(pixels, 24));
    __m128i withR = _mm_or_si128(base, _mm_and_si128(_mm_slli_epi32(pixels, 8), top));
    ycc[0] = DotLanes(withG, _mm_setr_epi16(4748, 32767, 13992, 14286, 4748, 32767, 13992, 14286));
    ycc[1] = _mm_add_epi32(DotLanes(withB, _mm_setr_epi16(32767, -25356, -7540, 130, 32767, -25356, -7540, 130)),
                           offset);
    ycc[2] = _mm_add_epi32(DotLanes(withR, _mm_setr_epi16(-3015, -29881, 32767, 130, -3015, -29881, 32767, 130)),
                           offset);
}

inline uint32_t Clamp255 (int64_t value) {
    return value < 0 ? 0 : value > 255 ? 255 : static_cast<uint32_t>(value);
}

// Arithmetic shifts of signed values round toward minus infinity.
uint32_t DxtYccToRgb (const uint32_t ycc[AXES]) {
    int64_t y = ycc[0], cb = ycc[1], cr = ycc[2];
    uint32_t r = Clamp255((65536 * y + 103197 * cr - 865677082624LL) >> 32);
    uint32_t g = Clamp255((65536 * y - 30688 * cr - 12272 * cb + 360378793984LL) >> 32);
    uint32_t b = Clamp255((65536 * y + 121613 * cb - 1020160638976LL) >> 32);
    return r << 16 | g << 8 | b;
}

// The four colours a decoder shows for a pair, and their coordinates.
struct Palette {
    __m128i rgb;
    __m128i ycc[AXES];
};

inline void DxtBuildPalette (const uint32_t endpoints[2], Palette * palette, bool transparent) {
    if (endpoints[0] != endpoints[1])
        ASSERT((endpoints[0] > endpoints[1]) == (!transparent));
    palette->rgb = DxtColorTable(endpoints[0] | endpoints[1] << 16, 0, 0);
    YccLanes(palette->rgb, palette->ycc);
}

// The opaque pixels' coordinates four at a time in SSE2 lanes; lanes of
// transparent pixels are cleared in valid.
struct PixelLanes {
    __m128i ycc[AXES][4];
    __m128i valid[4];
};

// Differences and distances fit in signed 32-bit lanes.
inline __m128i AbsDiffLanes (__m128i a, __m128i b) {
    __m128i d = _mm_sub_epi32(a, b);
    __m128i sign = _mm_srai_epi32(d, 31);
    return _mm_sub_epi32(_mm_xor_si128(d, sign), sign);
}

inline __m128i SelectLanes (__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

inline uint32_t SumLanes (__m128i v) {
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return uint32_t(_mm_cvtsi128_si32(v));
}

inline uint32_t MinLanes (__m128i v) {
    v = SelectLanes(_mm_cmpgt_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2))),
                    _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)), v);
    v = SelectLanes(_mm_cmpgt_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1))),
                    _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)), v);
    return uint32_t(_mm_cvtsi128_si32(v));
}

inline uint32_t MaxLanes (__m128i v) {
    v = SelectLanes(_mm_cmpgt_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2))), v,
                    _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = SelectLanes(_mm_cmpgt_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1))), v,
                    _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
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

// The error of the nearest entries (the first of equals; distances are L1
// with luma twice), with the codes in *assignment. Every distance is at
// least 0, so once the sum reaches limit the palette cannot win: the partial
// sum, at least limit, is returned then.
uint32_t DxtAssignIndices (const PixelLanes & lanes, const Palette & palette, unsigned entries, uint32_t limit,
                           Assignment * assignment) {
    __m128i entry[4][AXES];
    for (unsigned axis = 0; axis < AXES; ++axis) {
        __m128i v = palette.ycc[axis];
        entry[0][axis] = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 0, 0, 0));
        entry[1][axis] = _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 1, 1, 1));
        entry[2][axis] = _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 2, 2));
        entry[3][axis] = _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 3));
    }
    __m128i total = _mm_setzero_si128();
    unsigned low = 0, high = 0;
    for (unsigned g = 0; g < 4; ++g) {
        __m128i best = _mm_setzero_si128(), bit0 = _mm_setzero_si128(), bit1 = _mm_setzero_si128();
        for (unsigned e = 0; e < entries; ++e) {
            __m128i dy = AbsDiffLanes(lanes.ycc[0][g], entry[e][0]);
            __m128i distance = _mm_add_epi32(_mm_add_epi32(dy, dy),
                                             _mm_add_epi32(AbsDiffLanes(lanes.ycc[1][g], entry[e][1]),
                                                           AbsDiffLanes(lanes.ycc[2][g], entry[e][2])));
            if (!e) {
                best = distance;
                continue;
            }
            __m128i nearer = _mm_cmpgt_epi32(best, distance);
            best = SelectLanes(nearer, distance, best);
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
               const Palette & palette, int residual[3]) {
    uint32_t colors[4];
    _mm_storeu_si128(reinterpret_cast<__m128i *>(colors), palette.rgb);
    unsigned low = assignment.low & mask, high = assignment.high & mask;
    unsigned uses[4];
    uses[3] = CountBits(low & high);
    uses[1] = CountBits(low & ~high);
    uses[2] = CountBits(high & ~low);
    uses[0] = count - uses[1] - uses[2] - uses[3];
    for (unsigned c = 0; c < 3; ++c) {
        int sum = pixelSum[c];
        for (unsigned e = 0; e < 4; ++e)
            sum -= int(uses[e]) * int((colors[e] >> (8 * c)) & 0xFF);
        residual[c] = sum;
    }
}

inline uint32_t ClampTruncate (double value) {
    if (!(value > 0.0))
        return 0;
    if (value >= 4294967295.0)
        return 0xFFFFFFFF;
    return static_cast<uint32_t>(value);
}

// The opaque pixels' coordinates in pixel order, and their ranges.
struct OpaqueYcc {
    uint32_t axis[AXES][16];
    unsigned count;
    uint32_t minimum[AXES];
    uint32_t maximum[AXES];
};

// Low point rounded down, high point rounded up, both to 5:6:5. The sums run
// in pixel order, both other axes in one pass.
void DxtFitEndpoints (uint32_t endpoints[2], const OpaqueYcc & ycc) {
    const uint32_t * minimum = ycc.minimum;
    const uint32_t * maximum = ycc.maximum;
    uint32_t rangeY = maximum[0] - minimum[0];
    uint32_t rangeCb = maximum[1] - minimum[1];
    uint32_t rangeCr = maximum[2] - minimum[2];
    unsigned main;
    if (2ull * rangeY >= rangeCb && 2ull * rangeY >= rangeCr)
        main = 0;
    else if (rangeCb > 2ull * rangeY && rangeCb >= rangeCr)
        main = 1;
    else
        main = 2;
    unsigned others[2] = { main == 0 ? 1u : 0u, main == 2 ? 1u : 2u };

    const uint32_t * a = ycc.axis[main];
    const uint32_t * o0 = ycc.axis[others[0]];
    const uint32_t * o1 = ycc.axis[others[1]];
    unsigned count = ycc.count;
    double n = count;
    double sumA = 0.0;
    for (unsigned i = 0; i < count; ++i)
        sumA += double(a[i]);
    double meanA = sumA / n;
    double sumO[2] = { 0.0, 0.0 }, cov[2] = { 0.0, 0.0 }, varA = 0.0;
    for (unsigned i = 0; i < count; ++i) {
        double d = double(a[i]) - meanA;
        varA += d * d;
        sumO[0] += double(o0[i]);
        cov[0] += d * double(o0[i]);
        sumO[1] += double(o1[i]);
        cov[1] += d * double(o1[i]);
    }

    uint32_t low[AXES], high[AXES];
    low[main] = minimum[main];
    high[main] = maximum[main];
    double minA = minimum[main], maxA = maximum[main];
    for (unsigned k = 0; k < 2; ++k) {
        double slope = 0.0, intercept = sumO[k] / n;
        if (varA >= 1.0 && cov[k] / varA <= 100.0 && cov[k] / varA >= -100.0) {
            slope = cov[k] / varA;
            intercept = (sumO[k] - slope * sumA) / n;
        }
        low[others[k]] = ClampTruncate(slope * minA + intercept);
        high[others[k]] = ClampTruncate(slope * maxA + intercept);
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
    // A pixel is opaque when it is at least threshold << 24, compared as
    // signed with the sign bits flipped.
    const __m128i flip  = _mm_set1_epi32(int(0x80000000));
    const __m128i least = _mm_set1_epi32(int((threshold << 24) ^ 0x80000000));
    PixelLanes lanes;
    __m128i    opaque[4];
    unsigned   mask = 0;
    for (unsigned g = 0; g < 4; ++g) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + 4 * g));
        lanes.valid[g] = _mm_cmpeq_epi32(_mm_cmpgt_epi32(least, _mm_xor_si128(p, flip)), _mm_setzero_si128());
        mask |= LaneBits(lanes.valid[g]) << (4 * g);
        opaque[g] = _mm_and_si128(p, lanes.valid[g]);
    }
    unsigned count = CountBits(mask);
    bool transparent = count < 16;

    if (!count) {
        uint32_t p = pixels[0];
        uint32_t c = EQ_DN(5, 8, (p >> 16) & 0xFF) << 11 | EQ_DN(6, 8, (p >> 8) & 0xFF) << 5 | EQ_DN(5, 8, p & 0xFF);
        endpoints[0] = c ? c - 1 : 0;
        endpoints[1] = c ? c : 1;
        *indices = 0xFFFFFFFF;
        return;
    }

    // The opaque pixels' coordinates, their ranges and their channel sums
    // (16-bit lanes blue, green, red, alpha of two pixels).
    OpaqueYcc ycc;
    __m128i   lowest[AXES], highest[AXES];
    __m128i   channelSums = _mm_setzero_si128();
    for (unsigned axis = 0; axis < AXES; ++axis) {
        lowest[axis] = _mm_set1_epi32(0x7FFFFFFF);
        highest[axis] = _mm_setzero_si128();
    }
    for (unsigned g = 0; g < 4; ++g) {
        __m128i coords[AXES];
        YccLanes(opaque[g], coords);
        for (unsigned axis = 0; axis < AXES; ++axis) {
            __m128i v = _mm_and_si128(coords[axis], lanes.valid[g]);
            __m128i forLowest = SelectLanes(lanes.valid[g], v, _mm_set1_epi32(0x7FFFFFFF));
            lanes.ycc[axis][g] = v;
            lowest[axis] = SelectLanes(_mm_cmpgt_epi32(lowest[axis], forLowest), forLowest, lowest[axis]);
            highest[axis] = SelectLanes(_mm_cmpgt_epi32(v, highest[axis]), v, highest[axis]);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(ycc.axis[axis] + 4 * g), v);
        }
        __m128i zero = _mm_setzero_si128();
        channelSums = _mm_add_epi16(channelSums, _mm_add_epi16(_mm_unpacklo_epi8(opaque[g], zero),
                                                               _mm_unpackhi_epi8(opaque[g], zero)));
    }
    channelSums = _mm_add_epi16(channelSums, _mm_srli_si128(channelSums, 8));
    int pixelSum[3] = { _mm_extract_epi16(channelSums, 0), _mm_extract_epi16(channelSums, 1),
                        _mm_extract_epi16(channelSums, 2) };
    for (unsigned axis = 0; axis < AXES; ++axis) {
        ycc.minimum[axis] = MinLanes(lowest[axis]);
        ycc.maximum[axis] = MaxLanes(highest[axis]);
    }
    ycc.count = count;
    if (transparent) {
        unsigned k = 0;
        for (unsigned i = 0; i < 16; ++i) {
            if (mask & (1u << i)) {
                for (unsigned axis = 0; axis < AXES; ++axis)
                    ycc.axis[axis][k] = ycc.axis[axis][i];
                ++k;
            }
        }
    }

    uint32_t trial[2];
    DxtFitEndpoints(trial, ycc);
    OrderEndpoints(trial, transparent);

    unsigned entries = transparent ? 3 : 4;
    uint32_t best[2] = { trial[0], trial[1] };
    Assignment bestAssignment = { 0, 0 };
    uint32_t bestError = 0xFFFFFFFF;
    int bestResidual[3] = { 0, 0, 0 };
    for (unsigned move = 0;; ++move) {
        Palette palette;
        DxtBuildPalette(trial, &palette, transparent);
        Assignment assignment;
        uint32_t error = DxtAssignIndices(lanes, palette, entries, bestError, &assignment);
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
