#pragma once
// What only the font library's own files use.

#include "engine/gr/fnt/fnt.h"
#include "base/rtl/error.h"

// An assertion whose report names a condition other than the code's own text.
#define FNT_ASSERT_TEXT(expr, text) ((expr) ? (void)0 : ErrorAssert((text), __FILE__, __LINE__))

// The smallest power of two >= value (value 1 to 2^31).
inline unsigned FntRoundUpPow2 (unsigned value) {
    unsigned pow2 = 1;
    while (pow2 < value)
        pow2 <<= 1;
    return pow2;
}

// Coverage of the value nibbles of run-length glyphs.
extern const uint8_t g_fntRleValues[16];

// Opens the glyph of record in a range's data; false (logged) when its
// offset lies outside the data or its header is malformed.
bool FntGlyphOpen (FntRleReader * reader, const FntGlyph & record, const uint8_t * data, unsigned bytes);

// Builds the colour-ramp cache; the converter registrations call it first.
void FntColorRampsStartup ();
