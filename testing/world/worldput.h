#pragma once
// Little-endian field writers of the content tool's binary formats.

#include <cstdint>
#include <cstring>
#include <vector>

inline void WorldPutU8 (std::vector<uint8_t> * out, uint32_t value) {
    out->push_back((uint8_t) value);
}
inline void WorldPutU16 (std::vector<uint8_t> * out, uint32_t value) {
    WorldPutU8(out, value);
    WorldPutU8(out, value >> 8);
}
inline void WorldPutU32 (std::vector<uint8_t> * out, uint32_t value) {
    WorldPutU16(out, value);
    WorldPutU16(out, value >> 16);
}
inline void WorldPutF32 (std::vector<uint8_t> * out, float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    WorldPutU32(out, bits);
}
