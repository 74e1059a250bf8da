// Division and modular exponentiation on thousands of random 512- to
// 2048-bit operands against results computed with Python's integers
// (bignum_vectors.py). Both sides draw the operands from the same generator.

#include "base/services/bignum/bignum.h"
#include "testing/qvtest.h"

#include <vector>

#include "bignum_vectors.inc"

namespace {

class CGen {
public:
    explicit CGen (uint64_t seed) : m_state(seed) {}

    uint64_t Next () {
        m_state += 0x9E3779B97F4A7C15ull;
        uint64_t z = m_state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    unsigned Below (unsigned n) { return (unsigned)(Next() % n); }

    void Number (Bignum * bn, unsigned bits) {
        if (!bits) {
            BignumSetValue(bn, 0);
            return;
        }
        unsigned words = (bits + 31) / 32;
        std::vector<uint32_t> value(words);
        for (unsigned i = 0; i < words; ++i) {
            uint64_t r = Next();
            unsigned sel = (unsigned)(r & 7);
            uint32_t w = sel == 0 ? 0 : sel == 1 ? 0xFFFFFFFF : (uint32_t)(r >> 32);
            if (i == words - 1) {
                if (bits % 32)
                    w &= (1u << (bits % 32)) - 1;
                w |= 1u << ((bits - 1) % 32);
            }
            value[i] = w;
        }
        BignumSetBytes(bn, words * 4, value.data());
    }

private:
    uint64_t m_state;
};

// value + add, or value - sub, on whole words (the bignum has no addition).
void AddSmall (Bignum * bn, uint32_t add) {
    std::vector<uint32_t> words(bn->Count() + 1);
    for (unsigned i = 0; i < bn->Count(); ++i)
        words[i] = (*bn)[i];
    uint64_t carry = add;
    for (unsigned i = 0; carry; ++i) {
        uint64_t sum = (uint64_t)words[i] + carry;
        words[i] = (uint32_t)sum;
        carry = sum >> 32;
    }
    BignumSetBytes(bn, (unsigned)words.size() * 4, words.data());
}

void SubOne (Bignum * bn) {
    std::vector<uint32_t> words(bn->m_data, bn->m_data + bn->Count());
    for (unsigned i = 0; words[i]-- == 0; ++i) {}
    BignumSetBytes(bn, (unsigned)words.size() * 4, words.data());
}

class CFnv {
public:
    void Add (const Bignum & bn) {
        AddWord(bn.Count());
        for (unsigned i = 0; i < bn.Count(); ++i)
            AddWord(bn[i]);
    }
    uint64_t Value () const { return m_hash; }
private:
    void AddWord (uint32_t w) {
        for (int b = 0; b < 4; ++b) {
            m_hash ^= (w >> (8 * b)) & 0xFF;
            m_hash *= 0x100000001B3ull;
        }
    }
    uint64_t m_hash = 0xCBF29CE484222325ull;
};

} // namespace

TEST(BignumVectors, DivModMatchesReference) {
    CGen gen(0x51A7D1F0);
    Bignum n, d, q, r, factor;
    unsigned failures = 0;
    for (unsigned i = 0; i < BIGNUM_DIV_CASES; ++i) {
        unsigned dBits = gen.Below(4) == 0 ? 1 + gen.Below(96) : 512 + gen.Below(1537);
        gen.Number(&d, dBits);
        if (gen.Below(8) == 0) {
            gen.Number(&factor, 1 + gen.Below(1600));
            BignumMul(&n, d, factor);
            AddSmall(&n, gen.Below(3));
        }
        else {
            gen.Number(&n, 1 + gen.Below(2 * dBits + 64));
        }
        BignumDivMod(n, d, &r, &q);
        CFnv fnv;
        fnv.Add(q);
        fnv.Add(r);
        if (fnv.Value() != s_divExpected[i] && ++failures <= 5)
            ADD_FAILURE() << "case " << i << ": " << n.Count() << " / " << d.Count() << " words";
    }
    EXPECT_EQ(failures, 0u);
}

TEST(BignumVectors, ModExpMatchesReference) {
    CGen gen(0xE4B0C0DE);
    Bignum m, b, e, result;
    unsigned failures = 0;
    for (unsigned i = 0; i < BIGNUM_EXP_CASES; ++i) {
        unsigned mBits = 512 + gen.Below(1537);
        gen.Number(&m, mBits);
        switch (gen.Below(8)) {
            case 0: BignumSetValue(&b, 0); break;
            case 1: BignumCopy(&b, m); SubOne(&b); break;
            case 2: BignumCopy(&b, m); break;
            case 3: gen.Number(&b, mBits + 1 + gen.Below(200)); break;
            default: gen.Number(&b, 1 + gen.Below(mBits)); break;
        }
        switch (gen.Below(16)) {
            case 0: BignumSetValue(&e, 0); break;
            case 1: BignumSetValue(&e, 65537); break;
            case 2: gen.Number(&e, mBits); break;
            default: gen.Number(&e, 1 + gen.Below(40)); break;
        }
        BignumModExp(&result, b, e, m);
        CFnv fnv;
        fnv.Add(result);
        if (fnv.Value() != s_expExpected[i] && ++failures <= 5)
            ADD_FAILURE() << "case " << i << ": modulus " << mBits << " bits, exponent " << e.Count() << " words";
    }
    EXPECT_EQ(failures, 0u);
}
