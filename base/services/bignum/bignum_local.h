#pragma once
// Private to the bignum module: temporaries on the stack.

#include "base/services/bignum/bignum.h"

#include <bit>

// Enough for the product of two 4096-bit values with room for a shift; larger
// operands fall back to the heap.
constexpr unsigned BIGNUM_STACK_WORDS = 260;

// A temporary whose words live in a stack buffer while they fit.
class CBignumStack {
public:
    explicit CBignumStack (unsigned words) {
        if (words <= BIGNUM_STACK_WORDS)
            BignumUseBuffer(&m_bn, m_buffer, words);
        else
            BignumResize(&m_bn, words);
    }
    Bignum & operator* () { return m_bn; }
    Bignum * operator-> () { return &m_bn; }
    Bignum * Get () { return &m_bn; }
private:
    Bignum::Val m_buffer[BIGNUM_STACK_WORDS];
    Bignum      m_bn;
};

// Position of the highest set bit; value must not be 0.
inline unsigned BignumHighBitPos (Bignum::Val value) {
    return (unsigned)std::bit_width(value) - 1;
}
