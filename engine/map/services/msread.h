#pragma once
// Little-endian fields of map data blocks; callers check the bytes fit.

#include <cstdint>
#include <cstring>

inline uint32_t MapReadU32 (const uint8_t * p) {
    return (uint32_t) p[0] | (uint32_t) p[1] << 8 | (uint32_t) p[2] << 16 | (uint32_t) p[3] << 24;
}

inline uint16_t MapReadU16 (const uint8_t * p) {
    return (uint16_t) (p[0] | p[1] << 8);
}

inline float MapReadF32 (const uint8_t * p) {
    const uint32_t bits = MapReadU32(p);
    float          value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}
