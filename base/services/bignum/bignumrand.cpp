#include "base/services/bignum/bignum_local.h"

#include "base/rtl/error.h"

#include <algorithm>

using Val = Bignum::Val;

// Whitens a seed word on the first pass of each call, so that a seed of
// small values does not start the generator near 0.
constexpr Val BIGNUM_SEED_MASK = 0x6C078965;

static Val GeneratorStep (Val c) {
    return (c * 48271u + c / 44488u) & 0x7FFFFFFF;
}

void BignumRandom (Bignum * result, unsigned bits, Bignum * seed) {
    ASSERT(seed != result);
    unsigned words = (bits + 31) / 32;
    BignumResize(result, words);
    if (!seed->Count()) {
        BignumResize(seed, 1);
        (*seed)[0] = 0;
    }

    unsigned seedCount = seed->Count();
    unsigned seedIndex = 0;
    for (unsigned w = 0; w < words; ++w) {
        Val c = (*seed)[seedIndex];
        if (seedIndex == w)
            c ^= BIGNUM_SEED_MASK;
        c = GeneratorStep(c);
        Val low = c & 0xFFFF;
        c = GeneratorStep(c);
        (*result)[w] = low | (c & 0xFFFF) << 16;
        (*seed)[seedIndex] = c;
        seedIndex = (seedIndex + 1) % seedCount;
    }
    if (words && (bits % 32))
        (*result)[words - 1] &= ((Val)1 << (bits % 32)) - 1;
    BignumTrim(result, words);

    if (seedIndex)
        std::rotate(seed->m_data, seed->m_data + seedIndex, seed->m_data + seedCount);
}
