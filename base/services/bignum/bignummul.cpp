// Products are built column by column from the most significant column down:
// each column's low halves are summed into its word and the high halves,
// with the carry of that sum, are added into the words above, which are
// already final. Writing from the top down leaves every operand word a lower
// column still needs untouched, so the result may be one of the operands.

#include "base/services/bignum/bignum_local.h"

#include "base/rtl/error.h"

using Val = Bignum::Val;

static void AddCarry (Val * words, unsigned index, unsigned count, uint64_t carry) {
    while (carry) {
        ASSERT(index < count);
        uint64_t sum = (uint64_t)words[index] + (Val)carry;
        words[index] = (Val)sum;
        carry = (carry >> 32) + (sum >> 32);
        ++index;
    }
}

void BignumMul (Bignum * result, const Bignum & a, const Bignum & b) {
    unsigned aCount = a.Count();
    unsigned bCount = b.Count();
    if (!aCount || !bCount) {
        result->m_count = 0;
        return;
    }
    unsigned count = aCount + bCount;
    BignumResize(result, count);
    Val * r = result->m_data;
    const Val * pa = &a == result ? r : a.m_data;
    const Val * pb = &b == result ? r : b.m_data;

    r[count - 1] = 0;
    for (unsigned col = count - 1; col-- > 0; ) {
        unsigned first = col >= bCount ? col - bCount + 1 : 0;
        unsigned last  = col < aCount ? col : aCount - 1;
        uint64_t low  = 0;
        uint64_t high = 0;
        for (unsigned i = first; i <= last; ++i) {
            uint64_t p = (uint64_t)pa[i] * pb[col - i];
            low  += (Val)p;
            high += p >> 32;
        }
        r[col] = (Val)low;
        AddCarry(r, col + 1, count, (low >> 32) + high);
    }
    BignumTrim(result, count);
}

void BignumSquare (Bignum * result, const Bignum & a) {
    unsigned aCount = a.Count();
    if (!aCount) {
        result->m_count = 0;
        return;
    }
    unsigned count = 2 * aCount;
    BignumResize(result, count);
    Val * r = result->m_data;
    const Val * pa = &a == result ? r : a.m_data;

    r[count - 1] = 0;
    for (unsigned col = count - 1; col-- > 0; ) {
        unsigned first = col >= aCount ? col - aCount + 1 : 0;
        uint64_t low  = 0;
        uint64_t high = 0;
        for (unsigned i = first; 2 * i < col; ++i) {
            uint64_t p = (uint64_t)pa[i] * pa[col - i];
            low  += (Val)p;
            high += p >> 32;
        }
        low  *= 2;
        high *= 2;
        if (!(col & 1)) {
            uint64_t p = (uint64_t)pa[col / 2] * pa[col / 2];
            low  += (Val)p;
            high += p >> 32;
        }
        r[col] = (Val)low;
        AddCarry(r, col + 1, count, (low >> 32) + high);
    }
    BignumTrim(result, count);
}
