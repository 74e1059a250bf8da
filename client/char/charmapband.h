#pragma once
// The explored-map image the server sends: bands of 16 map rows, each a u16
// little-endian byte length and run codes. Runs alternate between unexplored
// (first) and explored cells; a run's length is the sum of its bytes up to the
// first that is not 255, plus 1 for every run but the band's first.

#include "base/rtl/array.h"

#include <cstdint>

constexpr unsigned CHAR_MAP_BAND_ROWS = 16;

// Replaces bits by width x height cells (width a multiple of 32, bits sized
// to width x height / 32 words) decoded from the bytes; anything the data
// does not reach stays clear. Never reads past bytes.
void CharMapDecodeBands (uint32_t width, uint32_t height, const uint8_t data[], unsigned bytes, BitArray * bits);
