// Long division on a normalized denominator (top bit set): each quotient
// word is first estimated from the remainder's top two words divided by the
// denominator's top word plus one, which never exceeds the true digit, and is
// then corrected upward by at most a few extra subtractions.

#include "base/services/bignum/bignum_local.h"

#include "base/rtl/error.h"

using Val = Bignum::Val;

// Compares the n + 1 words of r at window with the n words of d.
static bool WindowNotBelow (const Val * window, const Val * d, unsigned n) {
    if (window[n])
        return true;
    for (unsigned k = n; k--; ) {
        if (window[k] != d[k])
            return window[k] > d[k];
    }
    return true;
}

static void DivModNormalized (const Bignum & a, const Bignum & b, Bignum * remainder, Bignum * quotient) {
    ASSERT(BignumHighBitPos(b[b.Count() - 1]) == 8 * sizeof(Val) - 1);
    unsigned denomCount = b.Count();
    if (a.Count() < denomCount || BignumCompare(a, b) < 0) {
        if (remainder)
            BignumCopy(remainder, a);
        if (quotient)
            quotient->m_count = 0;
        return;
    }

    CBignumStack denomCopy(0);
    const Bignum * denom = &b;
    if (&b == remainder || &b == quotient) {
        BignumCopy(denomCopy.Get(), b);
        denom = denomCopy.Get();
    }

    CBignumStack numerTemp(0);
    Bignum * numer = remainder ? remainder : numerTemp.Get();
    unsigned numerCount = a.Count();
    BignumCopy(numer, a);
    // One zero word on top keeps every window inside the buffer.
    BignumResize(numer, numerCount + 1);
    (*numer)[numerCount] = 0;

    unsigned quotientCount = numerCount - denomCount + 1;
    if (quotient)
        BignumResize(quotient, quotientCount);

    Val * r = numer->m_data;
    const Val * d = denom->m_data;
    const uint64_t t = (uint64_t)d[denomCount - 1] + 1;
    for (unsigned quotientIndex = quotientCount; quotientIndex--; ) {
        Val * window = r + quotientIndex;
        uint64_t high = window[denomCount];
        ASSERT(high < t);
        uint64_t q = ((high << 32) | window[denomCount - 1]) / t;

        if (q) {
            uint64_t carry = 0;
            uint64_t borrow = 0;
            for (unsigned k = 0; k < denomCount; ++k) {
                uint64_t p = q * d[k] + carry;
                carry = p >> 32;
                uint64_t diff = (uint64_t)window[k] - (Val)p - borrow;
                window[k] = (Val)diff;
                borrow = diff >> 63;
            }
            uint64_t diff = (uint64_t)window[denomCount] - carry - borrow;
            window[denomCount] = (Val)diff;
            borrow = diff >> 63;
            ASSERT(!borrow);
        }

        while (WindowNotBelow(window, d, denomCount)) {
            ++q;
            uint64_t borrow = 0;
            for (unsigned k = 0; k < denomCount; ++k) {
                uint64_t diff = (uint64_t)window[k] - d[k] - borrow;
                window[k] = (Val)diff;
                borrow = diff >> 63;
            }
            uint64_t diff = (uint64_t)window[denomCount] - borrow;
            window[denomCount] = (Val)diff;
            borrow = diff >> 63;
            ASSERT(!borrow);
        }

        ASSERT(!window[denomCount]);
        if (quotient)
            (*quotient)[quotientIndex] = (Val)q;
    }

    BignumTrim(numer, denomCount);
    if (quotient)
        BignumTrim(quotient, quotientCount);
}

void BignumDivMod (const Bignum & numer, const Bignum & denom, Bignum * remainder, Bignum * quotient) {
    if (remainder && remainder == quotient)
        ErrorAssert("instance != remainder", __FILE__, __LINE__);
    const Bignum & b = denom;
    ASSERT(b.Count() && b[b.Count() - 1]);

    unsigned shift = 8 * sizeof(Val) - 1 - BignumHighBitPos(b[b.Count() - 1]);
    if (!shift) {
        DivModNormalized(numer, denom, remainder, quotient);
        return;
    }

    CBignumStack shiftedNumer(numer.Count() + 1);
    CBignumStack shiftedDenom(denom.Count() + 1);
    BignumShiftLeft(shiftedNumer.Get(), numer, shift);
    BignumShiftLeft(shiftedDenom.Get(), denom, shift);
    DivModNormalized(*shiftedNumer, *shiftedDenom, remainder, quotient);
    if (remainder)
        BignumShiftRight(remainder, *remainder, shift);
}

void BignumMod (Bignum * result, const Bignum & a, const Bignum & m) {
    BignumDivMod(a, m, result, nullptr);
}
