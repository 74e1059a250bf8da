#include "base/rtl/math.h"
#include "base/rtl/error.h"

#include <array>
#include <bit>

namespace {

// Adding 1.75 * 2^23 leaves the value, rounded by the processor (ties to
// even), in the low 22 bits of the sum offset by 0x200000; 1.5 * 2^23 leaves
// an unsigned value there without offset.
constexpr float ROUND_SIGNED_BIAS   = 14680064.0f;
constexpr float ROUND_UNSIGNED_BIAS = 12582912.0f;

inline int RoundBits (float val) {
    return (int) (std::bit_cast<uint32_t>(val + ROUND_SIGNED_BIAS) & 0x3FFFFF) - 0x200000;
}

inline unsigned RoundBitsUnsigned (float val) {
    return std::bit_cast<uint32_t>(val + ROUND_UNSIGNED_BIAS) & 0x3FFFFF;
}

constexpr double ConstSqrt (double x) {
    double r = x > 1 ? x : 1;
    for (int i = 0; i < 64; ++i)
        r = 0.5 * (r + x / r);
    return r;
}

// The 23-bit mantissa of x in [1, 2) as a real number of mantissa units;
// x in [2, 4) gives one exponent step (2^23) more.
constexpr double MantissaUnits (double x) {
    return x >= 2 ? 8388608.0 + (x / 2 - 1) * 8388608.0 : (x - 1) * 8388608.0;
}

// Reciprocal: 1 / (1 + (i + 0.5) / 256) at the middle of each bucket of the
// top 8 mantissa bits, as the mantissa of a value in [0.5, 1).
constexpr std::array<uint32_t, 256> MakeReciprocalTable () {
    std::array<uint32_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i)
        table[i] = (uint32_t) (MantissaUnits(2.0 / (1.0 + (i + 0.5) / 256.0)) + 0.5);
    return table;
}

// Roots: indexed by the exponent's lowest bit and the top 7 mantissa bits,
// taken at the top end of each bucket; the caller halves the exponent. An
// odd exponent stands for a value in [1, 2), an even one for [2, 4).
constexpr double RootTableInput (unsigned i) {
    return (1.0 + ((i & 0x7F) + 1) / 128.0) * ((i & 0x80) ? 1.0 : 2.0);
}

constexpr std::array<uint32_t, 256> MakeInvSqrtTable () {
    std::array<uint32_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        double root = 1.0 / ConstSqrt(RootTableInput(i));
        table[i] = (uint32_t) (MantissaUnits(root * ((i & 0x80) ? 2.0 : 4.0)) + 1.5);
    }
    return table;
}

constexpr std::array<uint32_t, 256> MakeSqrtTable () {
    std::array<uint32_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        double root = ConstSqrt(RootTableInput(i));
        table[i] = (uint32_t) MantissaUnits(root * ((i & 0x80) ? 2.0 : 1.0));
    }
    return table;
}

constexpr std::array<uint32_t, 256> RECIPROCAL_TABLE = MakeReciprocalTable();
constexpr std::array<uint32_t, 256> INV_SQRT_TABLE   = MakeInvSqrtTable();
constexpr std::array<uint32_t, 256> SQRT_TABLE       = MakeSqrtTable();

STATIC_ASSERT(RECIPROCAL_TABLE[0] == 0x7F8040);
STATIC_ASSERT(INV_SQRT_TABLE[0] == 0xB450FD && INV_SQRT_TABLE[128] == 0x7F017F);
STATIC_ASSERT(SQRT_TABLE[0] == 0x35B99D && SQRT_TABLE[128] == 0x807FC0);

} // namespace

int MathRoundInt (float val) {
    ASSERT(val >= -0x001FFFFF);
    ASSERT(val <= 0x001FFFFF);
    return RoundBits(val);
}

int MathCeilInt (float val) {
    ASSERT(val >= -0x001FFFFF);
    ASSERT(val <= 0x001FFFFF);
    int result = RoundBits(val);
    return (float) result < val ? result + 1 : result;
}

int MathFloorInt (float val) {
    ASSERT(val >= -0x001FFFFF);
    ASSERT(val <= 0x001FFFFF);
    int result = RoundBits(val);
    return (float) result > val ? result - 1 : result;
}

float MathRoundF (float val) {
    return (float) MathRoundInt(val);
}

float MathCeilF (float val) {
    return (float) MathCeilInt(val);
}

float MathFloorF (float val) {
    return (float) MathFloorInt(val);
}

unsigned MathRoundUnsigned (float val) {
    ASSERT(val >= -0.5f);
    ASSERT(val <= 0x003FFFFF);
    return RoundBitsUnsigned(val);
}

unsigned MathCeilUnsigned (float val) {
    ASSERT(val >= -0.5f);
    ASSERT(val <= 0x003FFFFF);
    unsigned result = RoundBitsUnsigned(val);
    return (float) result < val ? result + 1 : result;
}

unsigned MathFloorUnsigned (float val) {
    ASSERT(val >= 0);
    ASSERT(val <= 0x003FFFFF);
    unsigned result = RoundBitsUnsigned(val);
    return (float) result > val ? result - 1 : result;
}

unsigned MathHighBitPos (uint32_t value) {
    ASSERT(value);
    return 31 - (unsigned) std::countl_zero(value);
}

unsigned MathLowBitPos (uint32_t value) {
    ASSERT(value);
    return (unsigned) std::countr_zero(value);
}

void MathReciprocal (float * val) {
    uint32_t b = std::bit_cast<uint32_t>(*val);
    *val = std::bit_cast<float>(RECIPROCAL_TABLE[(b & 0x7FFFFF) >> 15] - (b & 0xFF800000) + 0x7E800001);
}

void MathInvSqrt (float * val) {
    uint32_t b = std::bit_cast<uint32_t>(*val);
    *val = std::bit_cast<float>(INV_SQRT_TABLE[(b >> 16) & 0xFF] - ((b >> 24) << 23) + 0x5E800000);
}

void MathSqrt (float * val) {
    uint32_t b = std::bit_cast<uint32_t>(*val);
    *val = std::bit_cast<float>(SQRT_TABLE[(b >> 16) & 0xFF] + (((b >> 24) + 63) << 23));
}
