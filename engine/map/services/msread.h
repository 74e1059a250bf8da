#pragma once
// Little-endian fields of map data blocks, read (callers check the bytes
// fit) and appended.

#include <cstdint>
#include <cstring>

#include "base/rtl/array.h"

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

// Nothing is appended for no bytes, whose source may be the null pointer of
// an empty array (a Zones block that covers no cell).
inline void MapAppendBytes (TArray<uint8_t> * out, const void * data, unsigned bytes) {
    if (!bytes)
        return;
    const unsigned at = out->Count();
    out->SetCount(at + bytes);
    memcpy(out->Ptr() + at, data, bytes);
}

inline void MapAppendU16 (TArray<uint8_t> * out, uint16_t value) {
    const uint8_t b[2] = { (uint8_t) value, (uint8_t) (value >> 8) };
    MapAppendBytes(out, b, sizeof(b));
}

inline void MapAppendU32 (TArray<uint8_t> * out, uint32_t value) {
    const uint8_t b[4] = { (uint8_t) value, (uint8_t) (value >> 8), (uint8_t) (value >> 16), (uint8_t) (value >> 24) };
    MapAppendBytes(out, b, sizeof(b));
}

inline void MapAppendF32 (TArray<uint8_t> * out, float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    MapAppendU32(out, bits);
}
