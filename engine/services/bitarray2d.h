#pragma once
// A growable two-dimensional array of 32-bit words, kept as a chain of rows
// of equal width. The owner embeds the first row; the rows after it are
// allocated by BitArray2dAddRows and freed with the first row.

#include <cstdint>

#include "base/rtl/array.h"

struct BitArray2d {
    BitArray2d () = default;
    BitArray2d (const BitArray2d &) = delete;
    BitArray2d & operator= (const BitArray2d &) = delete;
    ~BitArray2d ();

    TArray<uint32_t> m_words { 64 };
    BitArray2d *     m_next = nullptr;
};

// The words of the row; the row must exist (BitArray2dAddRows).
uint32_t * BitArray2dGetRow (BitArray2d * first, unsigned row);
// Appends zeroed rows as wide as the first until the row exists.
void       BitArray2dAddRows (BitArray2d * first, unsigned row);
// Widens every row to at least column + 1 words, zeroing the new words.
void       BitArray2dGrow (BitArray2d * first, unsigned column);
