#pragma once
// Bit input and output of compressed streams: a sequence of 32-bit
// little-endian words, each consumed from its most significant bit. Fields
// and codes are sent most significant bit first.

#include "base/rtl/error.h"
#include <cstddef>
#include <cstdint>

inline uint32_t CmpLoad32 (const uint8_t * p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void CmpStore32 (uint8_t * p, uint32_t value) {
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value >> 16);
    p[3] = uint8_t(value >> 24);
}

// Reads whole words only (1 to 3 trailing bytes are ignored); past the end
// the stream reads as zero bits, and Overrun tells that some were taken.
class CmpBitReader {
public:
    CmpBitReader (const uint8_t * data, unsigned bytes)
        : m_next(data), m_end(data + (bytes & ~3u)) {}

    // Afterwards at least 33 bits can be looked at (Window).
    void Refill () {
        if (m_count <= 32) {
            uint32_t word = 0;
            if (m_next < m_end) {
                word = CmpLoad32(m_next);
                m_next += 4;
            }
            else {
                ++m_padWords;
            }
            m_rack |= uint64_t(word) << (32 - m_count);
            m_count += 32;
        }
    }
    // Refill without branches, while InputLeft is at least 4.
    void RefillUnchecked () {
        bool low = m_count <= 32;
        uint64_t word = CmpLoad32(m_next);
        m_rack |= low ? word << (32 - m_count) : 0;
        m_next += low ? 4 : 0;
        m_count += low ? 32 : 0;
    }
    size_t InputLeft () const { return size_t(m_end - m_next); }

    // The next bits, left-aligned; as many as the last Refill made valid.
    uint64_t Window () const { return m_rack; }
    // The next bits (1 to 32) without consuming them.
    uint32_t Peek (unsigned bits) const { return uint32_t(m_rack >> (64 - bits)); }
    void Consume (unsigned bits) { m_rack <<= bits; m_count -= bits; }
    // 0 to 31 bits; needs a Refill since the last 33 bits were consumed.
    uint32_t Take (unsigned bits) {
        uint32_t value = uint32_t((m_rack >> 1) >> (63 - bits));
        Consume(bits);
        return value;
    }
    uint32_t Read (unsigned bits) {
        Refill();
        return Take(bits);
    }
    // True once a bit from past the end was consumed: the rack then holds
    // fewer bits than the zero words loaded.
    bool Overrun () const { return uint64_t(m_padWords) * 32 > m_count; }

private:
    uint64_t        m_rack = 0;   // the next bits, left-aligned
    unsigned        m_count = 0;  // valid bits in the rack
    unsigned        m_padWords = 0;  // zero words loaded past the end
    const uint8_t * m_next;
    const uint8_t * m_end;
};

// Writes whole words into a buffer of the source's size rounded down to a
// multiple of 4; a word that does not fit is dropped and marks the writer full.
class CmpBitWriter {
public:
    CmpBitWriter (uint8_t * output, unsigned bytes)
        : m_start(output), m_cursor(output), m_end(output + (bytes & ~3u)) {}

    void Write (uint32_t value, unsigned bits) {
        ASSERT(bits <= 31 && !(value >> bits));
        m_acc |= (uint64_t(value) << 32 << (32 - bits)) >> m_used;
        m_used += bits;
        if (m_used >= 32) {
            Store(uint32_t(m_acc >> 32));
            m_acc <<= 32;
            m_used -= 32;
        }
    }

    // Stores the partly filled last word whole.
    void Finish () {
        if (m_used)
            Store(uint32_t(m_acc >> 32));
        m_acc = 0;
        m_used = 0;
    }

    bool Full () const { return m_full; }
    unsigned Length () const { return unsigned(m_cursor - m_start); }

private:
    void Store (uint32_t word) {
        if (m_cursor < m_end) {
            CmpStore32(m_cursor, word);
            m_cursor += 4;
        }
        else {
            m_full = true;
        }
    }

    uint8_t * m_start;
    uint8_t * m_cursor;
    uint8_t * m_end;
    uint64_t  m_acc = 0;   // pending bits, left-aligned
    unsigned  m_used = 0;  // pending bit count, below 32 between writes
    bool      m_full = false;
};
