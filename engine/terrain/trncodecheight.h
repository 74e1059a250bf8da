#pragma once
// Heights of stripped terrain data: per chunk a DC and an escape range, a
// Huffman table, then 64 blocks of 4 x 4 transform coefficients.

#include "base/rtl/array.h"
#include "engine/terrain/trntypes.h"

constexpr unsigned TRN_HEIGHT_SYMBOLS    = 1024;
constexpr unsigned TRN_HEIGHT_ESCAPE     = 1023;
constexpr int      TRN_HEIGHT_SYMBOL_BIAS = 512;

// The inverse transform of one block, in place, row-major.
void TrnHeightInverseBlock (int32_t block[16]);
// Appends dims.x * dims.y little-endian floats in chunk order and moves the
// cursor past the stream; fails when the stream ends before a coefficient
// or carries a bad table.
bool TrnHeightDecode (TrnCoord dims, const uint8_t ** cursor, const uint8_t * end, TArray<uint8_t> * out);
