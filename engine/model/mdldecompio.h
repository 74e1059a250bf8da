#pragma once
// Little-endian fields of compressed model files, read and written byte by byte.

#include <cstdint>

#include "base/rtl/array.h"

enum : uint32_t {
    DECOMP_CHUNK_GEOMETRY   = 3000,
    DECOMP_CHUNK_SKELETON   = 3001,
    DECOMP_CHUNK_ANIM_FILES = 3005,
};

constexpr unsigned DECOMP_GEOMETRY_CLASS_FLAGS = 36;
constexpr unsigned DECOMP_SKELETON_CLASS_FLAGS = 28;
constexpr unsigned DECOMP_SEQ_BYTES            = 23;
constexpr unsigned DECOMP_MAX_SOURCES          = 256;  // a source's index is a bank byte
constexpr unsigned DECOMP_CYLINDER_BYTES       = 16;
constexpr unsigned DECOMP_ATTACH_BYTES         = 24;
constexpr unsigned DECOMP_SOLID_HEADER_BYTES   = 8;   // a collision solid: kind byte, n at 4, then n planes
constexpr unsigned DECOMP_PLANE_BYTES          = 16;

inline uint32_t DecompReadU32 (const uint8_t * p) {
    return (uint32_t) p[0] | (uint32_t) p[1] << 8 | (uint32_t) p[2] << 16 | (uint32_t) p[3] << 24;
}

inline void DecompPutU32 (uint8_t * p, uint32_t value) {
    for (unsigned b = 0; b < 4; ++b)
        p[b] = (uint8_t) (value >> (8 * b));
}

inline void DecompPutU16 (uint8_t * p, uint32_t value) {
    p[0] = (uint8_t) value;
    p[1] = (uint8_t) (value >> 8);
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
