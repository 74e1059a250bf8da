#pragma once
// Sizes and little-endian fields shared by the terrain's data code.

#include <cstdint>
#include <cstring>

constexpr unsigned TRN_CHUNK_SIZE      = 32;
constexpr unsigned TRN_CHUNK_SIZE_LOG2 = 5;
constexpr unsigned TRN_CHUNK_CELLS     = TRN_CHUNK_SIZE * TRN_CHUNK_SIZE;
constexpr float    TRN_XY_DIST         = 96.0f;
constexpr unsigned TRN_MAX_DIMS        = 4096;
constexpr float    TRN_CHUNK_UNITS     = TRN_XY_DIST * TRN_CHUNK_SIZE;

struct TrnCoord {
    uint32_t x;
    uint32_t y;
};

inline uint32_t TrnLe16 (const uint8_t * p) { return (uint32_t) p[0] | (uint32_t) p[1] << 8; }
inline uint32_t TrnLe32 (const uint8_t * p) { return TrnLe16(p) | TrnLe16(p + 2) << 16; }
inline float    TrnLeF32 (const uint8_t * p) {
    uint32_t bits = TrnLe32(p);
    float    value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}
inline void TrnPutLe16 (uint8_t * p, uint32_t v) {
    p[0] = (uint8_t) v;
    p[1] = (uint8_t) (v >> 8);
}
inline void TrnPutLe32 (uint8_t * p, uint32_t v) {
    TrnPutLe16(p, v);
    TrnPutLe16(p + 2, v >> 16);
}
inline void TrnPutLeF32 (uint8_t * p, float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    TrnPutLe32(p, bits);
}
