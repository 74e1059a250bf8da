#pragma once
// Unsigned multi-precision integers for public-key arithmetic (key exchange,
// payment-data encryption). Values are little-endian arrays of 32-bit words,
// always normalized: count is 0 (the value 0) or the top word is not 0.
// The algorithms keep their temporaries in stack buffers, so the only heap
// traffic is growing the result objects.

#include <cstdint>

struct Bignum {
    using Val = uint32_t;

    Val *    m_data     = nullptr;
    unsigned m_alloc    = 0;
    unsigned m_count    = 0;
    unsigned m_growSize = 64;
    // The words live in a buffer the bignum does not own (a caller's or a
    // stack buffer); freeing forgets the buffer instead of freeing it.
    bool     m_borrowed = false;

    Bignum () = default;
    ~Bignum ();
    Bignum (const Bignum &) = delete;
    Bignum & operator= (const Bignum &) = delete;

    unsigned Count () const { return m_count; }
    Val & operator[] (unsigned index) { return m_data[index]; }
    const Val & operator[] (unsigned index) const { return m_data[index]; }
};

void BignumInitEmpty (Bignum * bn);
void BignumInitValue (Bignum * bn, uint32_t value);
void BignumInitBytes (Bignum * bn, unsigned bytes, const void * data);
// Releases the words (unless borrowed) and leaves the value 0.
void BignumFree (Bignum * bn);
// Frees the own words and takes buffer as storage (allocated = count = words).
void BignumUseBuffer (Bignum * bn, Bignum::Val * buffer, unsigned words);
// Ensures room for words and sets the count; new words are not cleared.
void BignumResize (Bignum * bn, unsigned words);
void BignumSetCount (Bignum * bn, unsigned words);
// Sets the count to words less the zero words at its top.
void BignumTrim (Bignum * bn, unsigned words);

// Little-endian bytes, least significant first.
void BignumSetBytes (Bignum * bn, unsigned bytes, const void * data);
// The words as little-endian bytes; bytes = 4 x count.
const void * BignumGetBytes (const Bignum * bn, unsigned * bytes);
void BignumSetValue (Bignum * bn, uint32_t value);
void BignumCopy (Bignum * bn, const Bignum & other);
// The value whose bits first .. first + count - 1 are 1; (s, 1) is 2^s.
void BignumSetBitRange (Bignum * bn, unsigned firstBit, unsigned bitCount);
// 1, 0 or -1.
int  BignumCompare (const Bignum & a, const Bignum & b);

// Arithmetic: the result may be one of the operands unless said.
// Shifts take 0 <= b < 32.
void BignumShiftLeft (Bignum * result, const Bignum & a, unsigned b);
void BignumShiftRight (Bignum * result, const Bignum & a, unsigned b);
void BignumMul (Bignum * result, const Bignum & a, const Bignum & b);
void BignumSquare (Bignum * result, const Bignum & a);
// remainder and quotient may each be null, and must differ; the denominator
// must not be 0.
void BignumDivMod (const Bignum & numer, const Bignum & denom, Bignum * remainder, Bignum * quotient);
void BignumMod (Bignum * result, const Bignum & a, const Bignum & m);
void BignumModExp (Bignum * result, const Bignum & base, const Bignum & exponent, const Bignum & modulus);
// A number of at most bits bits drawn from seed, which is advanced so that
// the next call gives another number.
void BignumRandom (Bignum * result, unsigned bits, Bignum * seed);
