#include "base/services/bignum/bignum.h"
#include "testing/qvtest.h"

#include <cstring>
#include <vector>

namespace {

std::vector<uint32_t> Words (const Bignum & bn) {
    return std::vector<uint32_t>(bn.m_data, bn.m_data + bn.Count());
}

void SetWords (Bignum * bn, std::vector<uint32_t> words) {
    BignumSetBytes(bn, (unsigned)words.size() * 4, words.data());
}

// Deterministic operands of n words with a non-zero top word.
void Fill (Bignum * bn, unsigned words, uint32_t seed) {
    std::vector<uint32_t> w(words);
    for (unsigned i = 0; i < words; ++i) {
        seed = seed * 1664525u + 1013904223u;
        w[i] = seed ^ (seed >> 13);
    }
    if (words)
        w[words - 1] |= 1;
    SetWords(bn, w);
}

using W = std::vector<uint32_t>;

} // namespace

TEST(Bignum, BytesBecomeWholeTrimmedWords) {
    Bignum bn;
    const uint8_t five[] = { 1, 2, 3, 4, 5 };
    BignumSetBytes(&bn, 5, five);
    EXPECT_EQ(Words(bn), (W{ 0x04030201, 0x05 }));
    unsigned bytes = 0;
    const uint8_t * out = (const uint8_t *)BignumGetBytes(&bn, &bytes);
    ASSERT_EQ(bytes, 8u);
    EXPECT_EQ(0, memcmp(out, "\x01\x02\x03\x04\x05\0\0\0", 8));

    const uint8_t highZeros[] = { 0xAA, 0, 0, 0, 0, 0, 0 };
    BignumSetBytes(&bn, sizeof(highZeros), highZeros);
    EXPECT_EQ(Words(bn), (W{ 0xAA }));

    const uint8_t zeros[9] = {};
    BignumSetBytes(&bn, sizeof(zeros), zeros);
    BignumGetBytes(&bn, &bytes);
    EXPECT_EQ(bn.Count(), 0u);
    EXPECT_EQ(bytes, 0u);

    BignumSetBytes(&bn, 0, nullptr);
    EXPECT_EQ(bn.Count(), 0u);
}

TEST(Bignum, InitAndValues) {
    Bignum bn;
    BignumInitValue(&bn, 0);
    EXPECT_EQ(bn.Count(), 0u);
    BignumInitValue(&bn, 7);
    EXPECT_EQ(Words(bn), (W{ 7 }));
    BignumFree(&bn);
    const uint8_t bytes[] = { 0, 0, 0, 0, 9 };
    BignumInitBytes(&bn, sizeof(bytes), bytes);
    EXPECT_EQ(Words(bn), (W{ 0, 9 }));

    Bignum copy;
    BignumCopy(&copy, bn);
    EXPECT_EQ(Words(copy), Words(bn));
    BignumCopy(&copy, copy);
    EXPECT_EQ(Words(copy), (W{ 0, 9 }));
}

TEST(Bignum, BorrowedBufferGrowsOntoTheHeap) {
    uint32_t buffer[2] = { 5, 6 };
    Bignum bn;
    BignumUseBuffer(&bn, buffer, 2);
    EXPECT_TRUE(bn.m_borrowed);
    EXPECT_EQ(Words(bn), (W{ 5, 6 }));
    BignumResize(&bn, 100);
    EXPECT_FALSE(bn.m_borrowed);
    EXPECT_NE(bn.m_data, buffer);
    EXPECT_EQ(bn[0], 5u);
    EXPECT_EQ(bn[1], 6u);
    EXPECT_EQ(buffer[0], 5u);
}

TEST(Bignum, CountChanges) {
    Bignum bn;
    SetWords(&bn, { 1, 0, 3 });
    BignumSetCount(&bn, 2);
    EXPECT_EQ(bn.Count(), 2u);
    BignumTrim(&bn, 2);
    EXPECT_EQ(Words(bn), (W{ 1 }));
    EXPECT_ASSERT(BignumSetCount(&bn, 2), "count <= this->m_count");
    EXPECT_ASSERT(BignumTrim(&bn, 2), "count <= Count()");
}

TEST(Bignum, SetBitRange) {
    struct Case { unsigned first, count; W words; } cases[] = {
        { 0, 0, {} },
        { 7, 0, {} },
        { 5, 1, { 0x20 } },
        { 0, 32, { 0xFFFFFFFF } },
        { 30, 4, { 0xC0000000, 0x3 } },
        { 64, 1, { 0, 0, 1 } },
        { 4, 60, { 0xFFFFFFF0, 0xFFFFFFFF } },
    };
    Bignum bn;
    for (const Case & c : cases) {
        BignumSetBitRange(&bn, c.first, c.count);
        EXPECT_EQ(Words(bn), c.words) << c.first << ", " << c.count;
    }
}

TEST(Bignum, Compare) {
    struct Case { W a, b; int result; } cases[] = {
        { {}, {}, 0 },
        { {}, { 1 }, -1 },
        { { 0, 1 }, { 0xFFFFFFFF }, 1 },
        { { 5, 7 }, { 6, 7 }, -1 },
        { { 6, 7 }, { 6, 7 }, 0 },
        { { 6, 8 }, { 9, 7 }, 1 },
    };
    Bignum a, b;
    for (const Case & c : cases) {
        SetWords(&a, c.a);
        SetWords(&b, c.b);
        EXPECT_EQ(BignumCompare(a, b), c.result);
        EXPECT_EQ(BignumCompare(b, a), -c.result);
    }
}

TEST(Bignum, Shifts) {
    Bignum a, r;
    SetWords(&a, { 0x80000001, 0x40000000 });
    BignumShiftLeft(&r, a, 1);
    EXPECT_EQ(Words(r), (W{ 0x00000002, 0x80000001 }));
    BignumShiftLeft(&r, a, 2);
    EXPECT_EQ(Words(r), (W{ 0x00000004, 0x00000002, 0x1 }));
    BignumShiftLeft(&r, a, 0);
    EXPECT_EQ(Words(r), Words(a));
    BignumShiftRight(&r, a, 31);
    EXPECT_EQ(Words(r), (W{ 0x80000001 }));
    BignumShiftRight(&r, a, 0);
    EXPECT_EQ(Words(r), Words(a));

    BignumShiftLeft(&a, a, 31);
    EXPECT_EQ(Words(a), (W{ 0x80000000, 0x40000000, 0x20000000 }));
    BignumShiftRight(&a, a, 29);
    EXPECT_EQ(Words(a), (W{ 0x00000004, 0x00000002, 0x1 }));

    BignumSetValue(&a, 0);
    BignumShiftLeft(&r, a, 5);
    EXPECT_EQ(r.Count(), 0u);
    EXPECT_ASSERT(BignumShiftLeft(&r, a, 32), "b < 8 * sizeof(Val)");
}

TEST(Bignum, MulKnownProducts) {
    Bignum a, b, r;
    SetWords(&a, { 0xFFFFFFFF, 0xFFFFFFFF });
    SetWords(&b, { 0xFFFFFFFF, 0xFFFFFFFF });
    BignumMul(&r, a, b);
    // (2^64 - 1)^2 = 2^128 - 2^65 + 1
    EXPECT_EQ(Words(r), (W{ 1, 0, 0xFFFFFFFE, 0xFFFFFFFF }));
    BignumSquare(&r, a);
    EXPECT_EQ(Words(r), (W{ 1, 0, 0xFFFFFFFE, 0xFFFFFFFF }));

    SetWords(&b, { 3 });
    BignumMul(&r, a, b);
    EXPECT_EQ(Words(r), (W{ 0xFFFFFFFD, 0xFFFFFFFF, 2 }));
    BignumSetValue(&b, 0);
    BignumMul(&r, a, b);
    EXPECT_EQ(r.Count(), 0u);
    BignumSquare(&r, b);
    EXPECT_EQ(r.Count(), 0u);
}

TEST(Bignum, ResultMayBeAnOperand) {
    Bignum a, b, expected, r;
    for (unsigned aWords : { 1u, 3u, 17u, 64u }) {
        for (unsigned bWords : { 1u, 2u, 33u, 64u }) {
            Fill(&a, aWords, aWords * 31 + bWords);
            Fill(&b, bWords, aWords + bWords * 77);
            BignumMul(&expected, a, b);

            BignumCopy(&r, a);
            BignumMul(&r, r, b);
            EXPECT_EQ(Words(r), Words(expected)) << aWords << " x " << bWords;
            BignumCopy(&r, b);
            BignumMul(&r, a, r);
            EXPECT_EQ(Words(r), Words(expected)) << aWords << " x " << bWords;

            BignumMul(&expected, a, a);
            BignumSquare(&r, a);
            EXPECT_EQ(Words(r), Words(expected));
            BignumCopy(&r, a);
            BignumSquare(&r, r);
            EXPECT_EQ(Words(r), Words(expected));
            BignumCopy(&r, a);
            BignumMul(&r, r, r);
            EXPECT_EQ(Words(r), Words(expected));
        }
    }
}

TEST(Bignum, DivModSmallCases) {
    struct Case { W n, d, q, r; } cases[] = {
        { { 5 }, { 7 }, {}, { 5 } },
        { {}, { 7 }, {}, {} },
        { { 0, 1 }, { 0xFFFFFFFF, 1 }, {}, { 0, 1 } },
        { { 100 }, { 7 }, { 14 }, { 2 } },
        { { 0, 0, 1 }, { 0xFFFFFFFF }, { 1, 1 }, { 1 } },
        { { 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF }, { 0xFFFFFFFF, 0xFFFFFFFF }, { 0, 1 }, { 0xFFFFFFFF } },
        { { 1, 0, 0, 0x80000000 }, { 0, 0x80000000 }, { 0, 0, 1 }, { 1 } },
    };
    Bignum n, d, q, r;
    for (const Case & c : cases) {
        SetWords(&n, c.n);
        SetWords(&d, c.d);
        BignumDivMod(n, d, &r, &q);
        EXPECT_EQ(Words(q), c.q);
        EXPECT_EQ(Words(r), c.r);
    }
    BignumSetValue(&d, 0);
    EXPECT_ASSERT(BignumDivMod(n, d, &r, &q), "b.Count() && b[b.Count() - 1]");
    BignumSetValue(&d, 7);
    EXPECT_ASSERT(BignumDivMod(n, d, &r, &r), "instance != remainder");
}

TEST(Bignum, DivModOutputsMayBeOperands) {
    Bignum n, d, q, r, out, other;
    for (unsigned shiftBits : { 0u, 13u }) {
        Fill(&n, 40, 11 + shiftBits);
        Fill(&d, 9, 12 + shiftBits);
        if (shiftBits)
            BignumShiftRight(&d, d, shiftBits);
        else
            d[d.Count() - 1] |= 0x80000000;
        BignumDivMod(n, d, &r, &q);
        ASSERT_GT(q.Count(), 0u);

        BignumCopy(&out, n);
        BignumDivMod(out, d, &out, &other);
        EXPECT_EQ(Words(out), Words(r));
        EXPECT_EQ(Words(other), Words(q));

        BignumCopy(&out, n);
        BignumDivMod(out, d, &other, &out);
        EXPECT_EQ(Words(out), Words(q));
        EXPECT_EQ(Words(other), Words(r));

        BignumCopy(&out, d);
        BignumDivMod(n, out, &out, nullptr);
        EXPECT_EQ(Words(out), Words(r));

        BignumCopy(&out, d);
        BignumDivMod(n, out, nullptr, &out);
        EXPECT_EQ(Words(out), Words(q));

        BignumCopy(&out, n);
        BignumMod(&out, out, d);
        EXPECT_EQ(Words(out), Words(r));
    }
}

TEST(Bignum, ModExpEdgeCases) {
    struct Case { W base, exponent, modulus, result; } cases[] = {
        { { 4 }, { 13 }, { 497 }, { 445 } },
        { { 12345 }, {}, { 497 }, { 1 } },
        { {}, {}, { 497 }, { 1 } },
        { {}, { 5 }, { 497 }, {} },
        { { 12345 }, { 7 }, { 1 }, {} },
        { { 12345 }, {}, { 1 }, {} },
        { { 2 }, { 64 }, { 0, 0, 1 }, { 0, 0 } },
        { { 0xFFFFFFFF, 0xFFFFFFFF, 7 }, { 2 }, { 0xFFFFFFFF }, { 49 } },
    };
    Bignum b, e, m, r;
    for (const Case & c : cases) {
        SetWords(&b, c.base);
        SetWords(&e, c.exponent);
        SetWords(&m, c.modulus);
        BignumModExp(&r, b, e, m);
        W expected = c.result;
        while (!expected.empty() && !expected.back())
            expected.pop_back();
        EXPECT_EQ(Words(r), expected);
    }
    // 3^200 mod 2^224: checked with the identity 3^200 = (3^100)^2.
    SetWords(&b, { 3 });
    SetWords(&e, { 100 });
    BignumSetBitRange(&m, 224, 1);
    BignumModExp(&r, b, e, m);
    Bignum squared;
    BignumSquare(&squared, r);
    BignumMod(&squared, squared, m);
    SetWords(&e, { 200 });
    BignumModExp(&r, b, e, m);
    EXPECT_EQ(Words(r), Words(squared));
    EXPECT_GT(r.Count(), 0u);
}

TEST(Bignum, ModExpResultMayBeAnOperand) {
    Bignum b, e, m, expected, out;
    Fill(&b, 20, 1);
    Fill(&e, 3, 2);
    Fill(&m, 16, 3);
    BignumModExp(&expected, b, e, m);
    BignumCopy(&out, b);
    BignumModExp(&out, out, e, m);
    EXPECT_EQ(Words(out), Words(expected));
    BignumCopy(&out, e);
    BignumModExp(&out, b, out, m);
    EXPECT_EQ(Words(out), Words(expected));
    BignumCopy(&out, m);
    BignumModExp(&out, b, e, out);
    EXPECT_EQ(Words(out), Words(expected));
}

TEST(Bignum, RandomAdvancesTheSeed) {
    Bignum seed1, seed2, r1, r2;
    SetWords(&seed1, { 1, 2, 3 });
    SetWords(&seed2, { 1, 2, 3 });
    BignumRandom(&r1, 256, &seed1);
    BignumRandom(&r2, 256, &seed2);
    EXPECT_EQ(Words(r1), Words(r2));
    EXPECT_EQ(Words(seed1), Words(seed2));
    EXPECT_NE(Words(seed1), (W{ 1, 2, 3 }));

    BignumRandom(&r2, 256, &seed1);
    EXPECT_NE(Words(r1), Words(r2));

    for (int i = 0; i < 50; ++i) {
        BignumRandom(&r1, 1, &seed1);
        EXPECT_LE(r1.Count(), 1u);
        if (r1.Count()) {
            EXPECT_EQ(r1[0], 1u);
        }
        BignumRandom(&r1, 37, &seed1);
        EXPECT_LE(r1.Count(), 2u);
        if (r1.Count() == 2) {
            EXPECT_LT(r1[1], 32u);
        }
    }

    Bignum empty;
    BignumRandom(&r1, 64, &empty);
    EXPECT_EQ(empty.Count(), 1u);
    EXPECT_GT(r1.Count(), 0u);
}

TEST(Bignum, RandomRotatesTheSeed) {
    // Three words drawn from a five-word seed leave the walk at word 3,
    // which becomes word 0; the untouched words 3 and 4 lead.
    Bignum seed, r;
    SetWords(&seed, { 10, 20, 30, 40, 50 });
    BignumRandom(&r, 96, &seed);
    ASSERT_EQ(seed.Count(), 5u);
    EXPECT_EQ(seed[0], 40u);
    EXPECT_EQ(seed[1], 50u);
    EXPECT_NE(seed[2], 10u);
}
