// Modular exponentiation with a left-to-right fixed window of two bits. The
// working value is kept shifted left by the modulus' normalization shift, so
// every reduction divides by a normalized modulus and skips the shifting the
// general division would do on each step.

#include "base/services/bignum/bignum_local.h"

#include "base/rtl/error.h"

using Val = Bignum::Val;

void BignumModExp (Bignum * result, const Bignum & base, const Bignum & exponent, const Bignum & modulus) {
    // The result is written only at the end, so it may be any operand.
    ASSERT(modulus.Count());
    unsigned modCount = modulus.Count();

    CBignumStack t1(modCount + 1);
    CBignumStack t2(modCount + 1);
    CBignumStack t3(modCount + 1);
    CBignumStack product(2 * modCount + 3);
    BignumMod(t1.Get(), base, modulus);
    BignumSquare(product.Get(), *t1);
    BignumMod(t2.Get(), *product, modulus);
    BignumMul(product.Get(), *t1, *t2);
    BignumMod(t3.Get(), *product, modulus);
    const Bignum * table[4] = { nullptr, t1.Get(), t2.Get(), t3.Get() };

    unsigned shift = 8 * sizeof(Val) - 1 - BignumHighBitPos(modulus[modCount - 1]);
    CBignumStack shiftedMod(modCount + 1);
    BignumShiftLeft(shiftedMod.Get(), modulus, shift);

    CBignumStack r(2 * modCount + 4);
    BignumSetBitRange(r.Get(), shift, 1);
    // Only a modulus of 1 makes 2^shift reach the shifted modulus.
    BignumMod(r.Get(), *r, *shiftedMod);

    bool started = false;
    for (unsigned w = exponent.Count(); w--; ) {
        Val word = exponent[w];
        for (unsigned bit = 8 * sizeof(Val); bit; ) {
            bit -= 2;
            unsigned digit = (word >> bit) & 3;
            if (started) {
                for (int i = 0; i < 2; ++i) {
                    BignumSquare(product.Get(), *r);
                    BignumShiftRight(product.Get(), *product, shift);
                    BignumMod(r.Get(), *product, *shiftedMod);
                }
            }
            if (digit) {
                BignumMul(product.Get(), *r, *table[digit]);
                BignumMod(r.Get(), *product, *shiftedMod);
                started = true;
            }
        }
    }
    BignumShiftRight(result, *r, shift);
}
