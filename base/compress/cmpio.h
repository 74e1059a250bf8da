#pragma once
// Bit input and output of compressed streams: a sequence of 32-bit
// little-endian words, each consumed from its most significant bit. Fields
// and codes are sent most significant bit first.

#include "base/rtl/error.h"
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

inline uint32_t CmpLoad32 (const uint8_t * p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void CmpStore32 (uint8_t * p, uint32_t value) {
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value >> 16);
    p[3] = uint8_t(value >> 24);
}

inline uint64_t CmpLoad64 (const uint8_t * p) {
    return uint64_t(CmpLoad32(p)) | uint64_t(CmpLoad32(p + 4)) << 32;
}

// Reads whole words only (1 to 3 trailing bytes are ignored); past the end
// the stream reads as zero bits, and Overrun tells that some were taken.
// A refill rebuilds the rack from the bit position, three words at a time,
// so that 64 bits can be looked at and decoded before the next one.
class CmpBitReader {
public:
    CmpBitReader (const uint8_t * data, unsigned bytes)
        : m_data(data), m_words(bytes / 4) {}

    // Afterwards 64 bits can be looked at (Window).
    void Refill () {
        Advance();
        if (m_word + 3 <= m_words) [[likely]]
            m_rack = Fill(m_data + 4 * m_word, m_used);
        else
            m_rack = FillTail(m_data, m_words, m_word, m_used);
    }
    // Whether the word holding the next bit lies at least words before the end.
    bool WordsLeft (size_t words) const { return m_word + (m_used >> 5) + words <= m_words; }
    // The next bits, left-aligned; as many as the last Refill made valid.
    uint64_t Window () const { return m_rack; }
    // The next bits (1 to 32) without consuming them.
    uint32_t Peek (unsigned bits) const { return uint32_t(m_rack >> (64 - bits)); }
    void Consume (unsigned bits) { m_rack <<= bits; m_used += bits; }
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
    // True once a bit from past the end was consumed.
    bool Overrun () const { return uint64_t(m_word) * 32 + m_used > uint64_t(m_words) * 32; }
    // The words from the one holding the next bit to the end, and the bits
    // of that word already consumed.
    const uint8_t * Ahead (size_t * words, unsigned * used) {
        Advance();
        *words = m_word < m_words ? m_words - m_word : 0;
        *used = m_used;
        return m_data + 4 * m_word;
    }
    // Moves to bits past the start of the word that Ahead returned, consumed
    // through another reader; the next Refill reads from there.
    void Seek (unsigned bits) {
        m_used = bits;
        Advance();
    }

private:
    // Static, so that a reader kept in registers stays there.
    [[gnu::noinline]] static uint64_t FillTail (const uint8_t * data, size_t words, size_t word, unsigned used) {
        uint8_t tail[12] = {};
        for (size_t k = 0; k < 3; ++k) {
            if (word + k < words)
                memcpy(tail + 4 * k, data + 4 * (word + k), 4);
        }
        return Fill(tail, used);
    }
    void Advance () {
        m_word += m_used >> 5;
        m_used &= 31;
    }
    // The 64 bits from the position out of the three words at p: the first
    // two make the high bits of a little-endian load once its halves swap.
    static uint64_t Fill (const uint8_t * p, unsigned used) {
        uint64_t pair = std::rotl(CmpLoad64(p), 32);
        return pair << used | uint64_t(CmpLoad32(p + 8)) >> (32 - used);
    }

    uint64_t        m_rack = 0;   // the next bits, left-aligned
    const uint8_t * m_data;
    size_t          m_words;      // whole words of input
    size_t          m_word = 0;   // the word holding the rack's first bit...
    unsigned        m_used = 0;   // ...and the bits of it (and beyond) consumed
};

// Copies words 32-bit words from source to target, the bytes of each reversed.
void CmpSwapWords (uint8_t * target, const uint8_t * source, size_t words);

// Unchecked input from a copy of part of a stream whose words were
// byte-swapped, so that its bits run in byte order: a refill loads 8 bytes at
// any byte and leaves at least 56 bits to consume and all 64 to look at. The
// caller keeps every refill at least 8 bytes before the copy's end.
class CmpFastBits {
public:
    // Copies up to scratchWords words from reader's next bit into scratch,
    // which holds margin bytes more. Returns the last input position from
    // which a step that loads at most margin bytes may start: one that keeps
    // margin bytes before the copy's end, or, when the copy reaches the end
    // of the stream, that end, zero bits following as past the end of any
    // stream.
    const uint8_t * Start (CmpBitReader * reader, uint8_t * scratch, size_t scratchWords, size_t margin) {
        size_t words;
        unsigned used;
        const uint8_t * source = reader->Ahead(&words, &used);
        bool last = words <= scratchWords;
        words = last ? words : scratchWords;
        CmpSwapWords(scratch, source, words);
        if (last)
            memset(scratch + 4 * words, 0, margin);
        m_in = scratch;
        m_buf = 0;
        m_count = 0;
        Refill();
        Consume(used);
        return scratch + 4 * words - (last ? 0 : margin);
    }
    // Hands the bits consumed back to reader, which Start copied into
    // scratch; neither has changed since. The loop needs no record of them.
    void Finish (CmpBitReader * reader, const uint8_t * scratch) const { reader->Seek(unsigned(m_in - scratch) * 8 - (m_count & 63)); }

    const uint8_t * Input () const { return m_in; }
    void Refill () {
        uint64_t next;
        memcpy(&next, m_in, 8);
        m_buf |= __builtin_bswap64(next) >> (m_count & 63);
        m_in += 7 - ((m_count >> 3) & 7);
        m_count |= 56;
    }
    uint64_t Window () const { return m_buf; }
    // Only the low 6 bits of a count or an entry (CMP_ENTRY_*) are bits: the
    // rest may be anything.
    void Consume (unsigned bits) {
        m_buf <<= bits & 63;
        m_count -= bits;
    }
    // 0 to 56 bits after a Refill.
    uint32_t Take (unsigned bits) {
        uint32_t value = uint32_t((m_buf >> 1) >> (63 - bits));
        Consume(bits);
        return value;
    }

private:
    uint64_t        m_buf;      // the next bits, left-aligned
    unsigned        m_count;    // bits of m_buf that come from before m_in, in the low 6 bits
    const uint8_t * m_in;       // next byte to load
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
