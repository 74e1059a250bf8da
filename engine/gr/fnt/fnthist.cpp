// The coverage histogram of a range's glyphs, from which the graphics core
// derives a font's colour-ramp breakpoints.

#include "engine/gr/fnt/fnt.h"
#include "engine/gr/fnt/fntlocal.h"
#include "base/rtl/mem.h"

bool FntHistBuild (uint32_t histogram[256], const uint8_t * compressed, const uint8_t * compressedTerm) {
    ASSERT(histogram);
    ASSERT(compressed <= compressedTerm);
    MemZero(histogram, 256 * sizeof(uint32_t));
    while (compressed < compressedTerm) {
        FntRleReader reader;
        if (!FntRleInit(&reader, compressed, compressedTerm))
            return false;
        while (reader.m_remaining) {
            unsigned value, count;
            if (!FntRleReadSpan(&reader, &value, &count))
                return false;
            histogram[value] += count;
        }
        if (reader.Failed())
            return false;
        compressed = FntRleEnd(reader);
    }
    return true;
}

unsigned FntHistPeak (const uint32_t histogram[256], unsigned first, unsigned last) {
    ASSERT(first <= last);
    ASSERT(last < 256);
    unsigned peak = first;
    for (unsigned value = first + 1; value <= last; ++value) {
        if (histogram[value] > histogram[peak])
            peak = value;
    }
    return peak;
}

unsigned FntHistFind (const uint32_t histogram[256], unsigned first, unsigned last, unsigned percent) {
    ASSERT(first <= last);
    ASSERT(last < 256);
    uint32_t total = 0;
    for (unsigned value = first; value <= last; ++value)
        total += histogram[value];
    if (!total)
        return first;
    // Large totals divide first so that percent x total stays in 32 bits.
    uint32_t d = total >= 42949672 ? percent * (total / 100) : percent * total / 100;
    for (unsigned value = first; value <= last; ++value) {
        if (d < histogram[value])
            return value;
        d -= histogram[value];
    }
    return last;
}
