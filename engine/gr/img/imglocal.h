#pragma once
// What only the image library's own files use.

#include "engine/gr/img/img.h"
#include "base/rtl/error.h"

#include <emmintrin.h>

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

// The four colours a decoder shows for the colour part word0 (endpoint 0 in
// the low half), each with alpha: the fourth of a three-colour block (a copy
// of the third) with transparent. Channels are widened by repeating their
// high bits, and mixed with rounding, in 16-bit lanes blue, green, red, 0 of
// each endpoint.
inline __m128i DxtColorTable (uint32_t word0, uint32_t alpha, uint32_t transparent) {
    __m128i words = _mm_cvtsi32_si128(int(word0));
    __m128i both  = _mm_unpacklo_epi64(_mm_shufflelo_epi16(words, _MM_SHUFFLE(0, 0, 0, 0)),
                                       _mm_shufflelo_epi16(words, _MM_SHUFFLE(1, 1, 1, 1)));
    // Each channel to the top of its lane, then x * 33 >> 2 (5 bits) or
    // x * 65 >> 4 (6 bits) by a high multiply.
    __m128i top = _mm_and_si128(_mm_mullo_epi16(both, _mm_setr_epi16(2048, 32, 1, 0, 2048, 32, 1, 0)),
                                _mm_setr_epi16(-2048, -1024, -2048, 0, -2048, -1024, -2048, 0));
    __m128i ends    = _mm_mulhi_epu16(top, _mm_setr_epi16(264, 260, 264, 0, 264, 260, 264, 0));
    __m128i swapped = _mm_shuffle_epi32(ends, _MM_SHUFFLE(1, 0, 3, 2));
    __m128i one     = _mm_set1_epi16(1);
    __m128i mixed;
    uint32_t fourthAlpha = alpha;
    if ((word0 & 0xFFFF) > word0 >> 16) {
        // (2 * near + far + 1) / 3 as x * 0xAAAB >> 17.
        __m128i sum = _mm_add_epi16(_mm_add_epi16(ends, ends), _mm_add_epi16(swapped, one));
        mixed = _mm_srli_epi16(_mm_mulhi_epu16(sum, _mm_set1_epi16(int16_t(0xAAAB))), 1);
    }
    else {
        mixed = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(ends, swapped), one), 1);
        fourthAlpha = transparent;
    }
    return _mm_or_si128(_mm_packus_epi16(ends, mixed),
                        _mm_setr_epi32(int(alpha), int(alpha), int(alpha), int(fourthAlpha)));
}
