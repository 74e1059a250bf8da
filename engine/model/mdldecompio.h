#pragma once
// Little-endian fields of compressed model files, read and written byte by byte.

#include <cstdint>

#include "base/rtl/array.h"

inline uint32_t DecompReadU32 (const uint8_t * p) {
    return (uint32_t) p[0] | (uint32_t) p[1] << 8 | (uint32_t) p[2] << 16 | (uint32_t) p[3] << 24;
}

inline void DecompPutU32 (uint8_t * p, uint32_t value) {
    for (unsigned b = 0; b < 4; ++b)
        p[b] = (uint8_t) (value >> (8 * b));
}

inline void DecompAppend (TArray<uint8_t> * out, const uint8_t * data, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i)
        out->Add(data[i]);
}

inline void DecompAppendU32 (TArray<uint8_t> * out, uint32_t value) {
    uint8_t bytes[4];
    DecompPutU32(bytes, value);
    DecompAppend(out, bytes, 4);
}
