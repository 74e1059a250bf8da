#include "base/rtl/array.h"

unsigned ArrayCalcAlloc (unsigned needed, unsigned alloc, unsigned * growth) {
    ASSERT(needed > alloc);
    uint64_t r = needed;
    uint64_t a = alloc;
    uint64_t s = *growth;

    // The first allocation is exact.
    if (!a)
        return needed;
    if (r >= (2 * a > s ? 2 * a : s))
        return needed;
    // Small arrays double.
    if (r < s)
        return (unsigned)(r > 2 * a ? r : 2 * a);
    // Large arrays grow by whole steps; a step that has become small against
    // the array doubles so that growth stays amortized.
    uint64_t result;
    if (r < a + s) {
        if (r >= 16 * s) {
            s *= 2;
            *growth = (unsigned)s;
        }
        result = a + s;
    } else {
        result = (r + s - 1) / s * s;
    }
    return result > UINT32_MAX ? needed : (unsigned)result;
}

void * ArrayReallocData (void * block, size_t bytes) {
    if (!bytes)
        return nullptr;
    if (block) {
        if (void * resized = MemRealloc(block, bytes, MEM_FLAG_IN_PLACE, __FILE__, __LINE__))
            return resized;
    }
    return MemAlloc(bytes, 0, __FILE__, __LINE__);
}

//============================================================================
// BitArray
//============================================================================
static uint32_t BitMask (unsigned count) {
    ASSERT(count <= 8 * sizeof(unsigned));
    return count == 32 ? 0xFFFFFFFFu : (1u << count) - 1;
}

void BitArray::Grow (unsigned words) {
    unsigned count = m_count;
    if (words <= count)
        return;
    SetCount(words);
    ZeroRange(count, words - count);
}

void BitArray::Trim (unsigned words) {
    unsigned count = words;
    while (count && !(*this)[count - 1])
        --count;
    if (count < words)
        ShrinkCount(count);
}

void BitArray::SetBit (unsigned bit) {
    Grow((bit >> 5) + 1);
    m_data[bit >> 5] |= 1u << (bit & 31);
}

void BitArray::ClearBit (unsigned bit) {
    unsigned word = bit >> 5;
    if (word >= m_count)
        return;
    m_data[word] &= ~(1u << (bit & 31));
    if (word == m_count - 1)
        Trim(m_count);
}

void BitArray::SetBytes (const void * data, unsigned bytes) {
    unsigned words = (unsigned)(((uint64_t)bytes * 8 + 31) / 32);
    Grow(words);
    ShrinkCount(words);
    ASSERT(Bytes() >= bytes);
    ZeroRange(0, words);
    if (bytes)
        memcpy(m_data, data, bytes);
    Trim(words);
}

void BitArray::Or (const BitArray & other) {
    Grow(other.m_count);
    for (unsigned i = 0; i < other.m_count; ++i)
        m_data[i] |= other.m_data[i];
    Trim(m_count);
}

int BitArray::FindSet (unsigned position) const {
    unsigned word = position >> 5;
    if (word >= m_count)
        return -1;
    uint32_t bits = m_data[word] & (0xFFFFFFFFu << (position & 31));
    for (;;) {
        if (bits)
            return (int)(word * 32 + __builtin_ctz(bits));
        if (++word >= m_count)
            return -1;
        bits = m_data[word];
    }
}

int BitArray::FindClear (unsigned position) const {
    unsigned word = position >> 5;
    if (word >= m_count)
        return -1;
    uint32_t bits = ~m_data[word] & (0xFFFFFFFFu << (position & 31));
    for (;;) {
        if (bits)
            return (int)(word * 32 + __builtin_ctz(bits));
        if (++word >= m_count)
            return -1;
        bits = ~m_data[word];
    }
}

void BitArray::SetBits (unsigned position, unsigned count, uint32_t value) {
    ASSERT((count == 8 * sizeof(value)) || !(value >> count));
    if (!count)
        return;
    unsigned word  = position >> 5;
    unsigned shift = position & 31;
    unsigned last  = (position + count - 1) >> 5;
    Grow(last + 1);

    unsigned low = count < 32 - shift ? count : 32 - shift;
    uint32_t mask = BitMask(low) << shift;
    m_data[word] = (m_data[word] & ~mask) | ((value << shift) & mask);
    if (last != word) {
        unsigned high = count - low;
        uint32_t highMask = BitMask(high);
        m_data[last] = (m_data[last] & ~highMask) | (value >> low);
    }
    Trim(m_count);
}
