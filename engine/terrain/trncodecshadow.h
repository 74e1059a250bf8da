#pragma once
// One-bit shadow images coded row by row as alternating runs, the first of
// clear pixels. A byte 255 stands for 254 pixels with the run going on; any
// other byte ends its run.

#include <cstdint>

constexpr unsigned TRN_SHADOW_SIDE   = 272;  // 256 pixels of the chunk, 8 of border each side
constexpr unsigned TRN_SHADOW_STRIDE = TRN_SHADOW_SIDE / 8;
constexpr unsigned TRN_SHADOW_BYTES  = TRN_SHADOW_STRIDE * TRN_SHADOW_SIDE;

// Bytes past limit are dropped; *bytes is the count that fit.
void TrnShadowEncode (const uint8_t * image, unsigned widthBits, unsigned stride, unsigned rows, unsigned limit,
                      uint8_t * out, unsigned * bytes);
// Fails when a row's runs do not add up to widthBits or the bytes end early.
bool TrnShadowDecodeRows (unsigned bytes, const uint8_t * encoded, uint8_t * out, unsigned widthBits,
                          unsigned stride, unsigned rows);
