// Two-dimensional word arrays.

#include "engine/services/bitarray2d.h"

namespace {

void BitArray2dWiden (BitArray2d * row, unsigned words) {
    unsigned count = row->m_words.Count();
    if (count >= words)
        return;
    row->m_words.SetCount(words);
    row->m_words.ZeroRange(count, words - count);
}

} // namespace

// Rows are freed one by one: a long chain would overflow the stack through
// nested destructors.
BitArray2d::~BitArray2d () {
    while (BitArray2d * row = m_next) {
        m_next      = row->m_next;
        row->m_next = nullptr;
        delete row;
    }
}

uint32_t * BitArray2dGetRow (BitArray2d * first, unsigned row) {
    BitArray2d * array = first;
    for (; row && array; --row)
        array = array->m_next;
    ASSERT(array);
    return array->m_words.Ptr();
}

void BitArray2dAddRows (BitArray2d * first, unsigned row) {
    BitArray2d * last = first;
    for (; row && last->m_next; --row)
        last = last->m_next;
    const unsigned width = first->m_words.Count();
    for (; row; --row) {
        last->m_next = new BitArray2d;
        last         = last->m_next;
        BitArray2dWiden(last, width);
    }
}

void BitArray2dGrow (BitArray2d * first, unsigned column) {
    for (BitArray2d * row = first; row; row = row->m_next)
        BitArray2dWiden(row, column + 1);
}
