#pragma once
// Takes a fuzz input apart: fixed-size fields from the front, the rest as a
// byte run. Fields past the end read as zeros, so every input is usable.

#include <cstddef>
#include <cstdint>
#include <cstring>

class FuzzInput {
public:
    FuzzInput (const uint8_t * data, size_t bytes) : m_data(data), m_left(bytes) {}

    uint32_t U8 ()  { return Take(1); }
    uint32_t U16 () { return Take(2); }
    uint32_t U32 () { return Take(4); }
    bool     Empty () const { return !m_left; }
    size_t   Left () const { return m_left; }

    // At most bytes bytes; *got tells how many there were.
    const uint8_t * Bytes (size_t bytes, size_t * got) {
        *got = bytes < m_left ? bytes : m_left;
        const uint8_t * p = m_data;
        m_data += *got;
        m_left -= *got;
        return p;
    }
    const uint8_t * Rest (size_t * got) { return Bytes(m_left, got); }

private:
    uint32_t Take (unsigned count) {
        uint32_t value = 0;
        for (unsigned i = 0; i < count && m_left; ++i, --m_left)
            value |= (uint32_t) *m_data++ << (8 * i);
        return value;
    }

    const uint8_t * m_data;
    size_t          m_left;
};

// An exact heap copy of the bytes, so that any read past them leaves the block.
struct FuzzCopy {
    uint8_t * data;
    unsigned  bytes;
    FuzzCopy (const uint8_t * source, size_t count) : bytes((unsigned) count) {
        data = new uint8_t[count ? count : 1];
        if (count)
            memcpy(data, source, count);
    }
    ~FuzzCopy () { delete[] data; }
    FuzzCopy (const FuzzCopy &) = delete;
    FuzzCopy & operator= (const FuzzCopy &) = delete;
};

// Stops the OS stand-in's millisecond clock at ms for good: targets that
// compare two runs need the same times in both.
void FuzzStopClock (unsigned ms);

// A check of the code under test that failed: a finding, like a crash.
#define FUZZ_CHECK(expr) \
    do { if (!(expr)) { fprintf(stderr, "Check failed: %s (%s:%d)\n", #expr, __FILE__, __LINE__); abort(); } } while (0)
