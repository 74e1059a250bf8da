#pragma once
// What only the image library's own files use.

#include "engine/gr/img/img.h"
#include "base/rtl/error.h"

// An assertion whose report names a condition other than the code's own text.
#define IMG_ASSERT_TEXT(expr, text) ((expr) ? (void)0 : ErrorAssert((text), __FILE__, __LINE__))

// The start-up self-checks of the constant tables.
void ImgPrecCheckTable ();
void ImgAlphaCheckTables ();

inline bool ImgIsPow2 (unsigned value) { return value && !(value & (value - 1)); }

// Index of the highest set bit of value | 1.
inline unsigned ImgHighBitPos (uint32_t value) {
    value |= 1;
    unsigned pos = 0;
    while (value >>= 1)
        ++pos;
    return pos;
}

// ---------------------------------------------------------------------------
// Block codec internals
// ---------------------------------------------------------------------------

void DxtEncodeExplicitAlpha (uint32_t out[2], const uint32_t pixels[16]);
void DxtDecodeExplicitAlpha (uint32_t pixels[16], const uint32_t alpha[2]);

// The colour part of 16 pixels: pixels with alpha below threshold (0 or 128)
// are transparent and force the three-colour mode.
void DxtEncodeColor (uint32_t endpoints[2], uint32_t * indices, const uint32_t pixels[16], unsigned threshold);
