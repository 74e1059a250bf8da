#include "base/services/bignum/bignum_local.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <cstring>

using Val = Bignum::Val;

// The byte form is handed out as the words themselves.
STATIC_ASSERT(std::endian::native == std::endian::little);

Bignum::~Bignum () {
    BignumFree(this);
}

void BignumInitEmpty (Bignum * bn) {
    bn->m_data     = nullptr;
    bn->m_alloc    = 0;
    bn->m_count    = 0;
    bn->m_growSize = 64;
    bn->m_borrowed = false;
}

void BignumInitValue (Bignum * bn, uint32_t value) {
    BignumInitEmpty(bn);
    BignumSetValue(bn, value);
}

void BignumInitBytes (Bignum * bn, unsigned bytes, const void * data) {
    BignumInitEmpty(bn);
    BignumSetBytes(bn, bytes, data);
}

void BignumFree (Bignum * bn) {
    if (!bn->m_borrowed)
        MemFree(bn->m_data);
    bn->m_data     = nullptr;
    bn->m_alloc    = 0;
    bn->m_count    = 0;
    bn->m_borrowed = false;
}

void BignumUseBuffer (Bignum * bn, Val * buffer, unsigned words) {
    BignumFree(bn);
    bn->m_data     = buffer;
    bn->m_alloc    = words;
    bn->m_count    = words;
    bn->m_borrowed = true;
}

void BignumResize (Bignum * bn, unsigned words) {
    if (words > bn->m_alloc) {
        unsigned grow  = bn->m_growSize ? bn->m_growSize : 1;
        unsigned alloc = (words + grow - 1) / grow * grow;
        ASSERT(alloc < MAX_ALLOC / sizeof(Val));
        if (bn->m_borrowed) {
            Val * data = (Val *)MEM_ALLOC(alloc * sizeof(Val));
            memcpy(data, bn->m_data, bn->m_count * sizeof(Val));
            bn->m_data     = data;
            bn->m_borrowed = false;
        }
        else {
            bn->m_data = (Val *)MEM_REALLOC(bn->m_data, alloc * sizeof(Val));
        }
        bn->m_alloc = alloc;
    }
    bn->m_count = words;
}

void BignumSetCount (Bignum * bn, unsigned count) {
    if (count > bn->m_count)
        ErrorAssert("count <= this->m_count", __FILE__, __LINE__);
    bn->m_count = count;
}

void BignumTrim (Bignum * bn, unsigned count) {
    if (count > bn->Count())
        ErrorAssert("count <= Count()", __FILE__, __LINE__);
    while (count && !bn->m_data[count - 1])
        --count;
    bn->m_count = count;
}

void BignumSetBytes (Bignum * bn, unsigned bytes, const void * data) {
    ASSERT(data || !bytes);
    const uint8_t * src = (const uint8_t *)data;
    unsigned words = (bytes + 3) / 4;
    BignumResize(bn, words);
    for (unsigned w = 0; w < words; ++w) {
        Val value = 0;
        for (unsigned b = 0; b < 4 && 4 * w + b < bytes; ++b)
            value |= (Val)src[4 * w + b] << (8 * b);
        bn->m_data[w] = value;
    }
    BignumTrim(bn, words);
}

const void * BignumGetBytes (const Bignum * bn, unsigned * bytes) {
    *bytes = bn->m_count * sizeof(Val);
    return bn->m_data;
}

void BignumSetValue (Bignum * bn, uint32_t value) {
    if (value) {
        BignumResize(bn, 1);
        bn->m_data[0] = value;
    }
    else {
        bn->m_count = 0;
    }
}

void BignumCopy (Bignum * bn, const Bignum & other) {
    if (bn == &other)
        return;
    BignumResize(bn, other.m_count);
    if (other.m_count)
        memcpy(bn->m_data, other.m_data, other.m_count * sizeof(Val));
}

void BignumSetBitRange (Bignum * bn, unsigned firstBit, unsigned bitCount) {
    if (!bitCount) {
        bn->m_count = 0;
        return;
    }
    unsigned endBit = firstBit + bitCount;
    unsigned words  = (endBit + 31) / 32;
    BignumResize(bn, words);
    for (unsigned w = 0; w < words; ++w) {
        unsigned lo = w * 32;
        unsigned from = firstBit > lo ? firstBit - lo : 0;
        unsigned to   = endBit - lo < 32 ? endBit - lo : 32;
        Val value = 0;
        if (from < to) {
            Val high = to == 32 ? ~(Val)0 : ((Val)1 << to) - 1;
            value = high & ~(((Val)1 << from) - 1);
        }
        bn->m_data[w] = value;
    }
}

int BignumCompare (const Bignum & a, const Bignum & b) {
    unsigned thisCount = a.Count();
    unsigned compCount = b.Count();
    if (thisCount && !a[thisCount - 1])
        ErrorAssert("!thisCount || (*this)[thisCount - 1]", __FILE__, __LINE__);
    if (compCount && !b[compCount - 1])
        ErrorAssert("!compCount || a[compCount - 1]", __FILE__, __LINE__);
    if (thisCount != compCount)
        return thisCount > compCount ? 1 : -1;
    for (unsigned i = thisCount; i--; ) {
        if (a[i] != b[i])
            return a[i] > b[i] ? 1 : -1;
    }
    return 0;
}

void BignumShiftLeft (Bignum * result, const Bignum & a, unsigned b) {
    ASSERT(b < 8 * sizeof(Val));
    if (!b) {
        BignumCopy(result, a);
        return;
    }
    unsigned count = a.Count();
    BignumResize(result, count + 1);
    const Val * src = a.m_data;
    Val * dst = result->m_data;
    if (result == &a)
        src = dst;
    dst[count] = count ? src[count - 1] >> (32 - b) : 0;
    for (unsigned i = count; i-- > 1; )
        dst[i] = (src[i] << b) | (src[i - 1] >> (32 - b));
    if (count)
        dst[0] = src[0] << b;
    BignumTrim(result, count + 1);
}

void BignumShiftRight (Bignum * result, const Bignum & a, unsigned b) {
    ASSERT(b < 8 * sizeof(Val));
    if (!b) {
        BignumCopy(result, a);
        return;
    }
    unsigned count = a.Count();
    BignumResize(result, count);
    const Val * src = result == &a ? result->m_data : a.m_data;
    Val * dst = result->m_data;
    for (unsigned i = 0; i + 1 < count; ++i)
        dst[i] = (src[i] >> b) | (src[i + 1] << (32 - b));
    if (count)
        dst[count - 1] = src[count - 1] >> b;
    BignumTrim(result, count);
}
