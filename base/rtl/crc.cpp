#include "base/rtl/crc.h"
#include "base/rtl/error.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable () {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (0xEDB88320 ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> CRC_TABLE = MakeCrcTable();

// 256 distinct words: the first four fixed, the rest drawn from a fixed
// mixing sequence.
constexpr std::array<uint32_t, 256> MakeHashTable () {
    std::array<uint32_t, 256> table{ 0x2EB3C21D, 0xA6F1D482, 0xBE24628F, 0x35699E30 };
    uint32_t state = 0x9E3779B9;
    for (unsigned i = 4; i < 256;) {
        state += 0x9E3779B9;
        uint32_t z = state;
        z = (z ^ (z >> 16)) * 0x85EBCA6B;
        z = (z ^ (z >> 13)) * 0xC2B2AE35;
        z ^= z >> 16;
        bool seen = false;
        for (unsigned j = 0; j < i; ++j)
            seen |= table[j] == z;
        if (!seen)
            table[i++] = z;
    }
    return table;
}

// Slice k advances a byte's crc by k further zero bytes, so that eight bytes
// take eight independent lookups instead of a chain of eight.
constexpr std::array<std::array<uint32_t, 256>, 8> MakeCrcSlices () {
    std::array<std::array<uint32_t, 256>, 8> slices{};
    slices[0] = CRC_TABLE;
    for (unsigned k = 1; k < 8; ++k)
        for (unsigned i = 0; i < 256; ++i)
            slices[k][i] = (slices[k - 1][i] >> 8) ^ CRC_TABLE[slices[k - 1][i] & 0xFF];
    return slices;
}

constexpr std::array<std::array<uint32_t, 256>, 8> CRC_SLICES = MakeCrcSlices();

inline uint32_t CrcStep (uint32_t crc, uint8_t byte) {
    return CRC_TABLE[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

inline uint32_t Load32 (const uint8_t * p) {
    return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t) p[3] << 24;
}

} // namespace

constexpr std::array<uint32_t, 256> HASH32_TABLE = MakeHashTable();

uint32_t CrcCompute (uint32_t crc, const void * data, size_t bytes) {
    ASSERT(data || !bytes);
    const uint8_t * p = (const uint8_t *) data;
    crc = ~crc;
    for (; bytes >= 8; bytes -= 8, p += 8) {
        uint32_t low  = crc ^ Load32(p);
        uint32_t high = Load32(p + 4);
        crc = CRC_SLICES[7][low & 0xFF] ^ CRC_SLICES[6][(low >> 8) & 0xFF] ^ CRC_SLICES[5][(low >> 16) & 0xFF]
            ^ CRC_SLICES[4][low >> 24] ^ CRC_SLICES[3][high & 0xFF] ^ CRC_SLICES[2][(high >> 8) & 0xFF]
            ^ CRC_SLICES[1][(high >> 16) & 0xFF] ^ CRC_SLICES[0][high >> 24];
    }
    for (; bytes; --bytes, ++p)
        crc = CrcStep(crc, *p);
    return ~crc;
}

uint32_t Hash32Compute (const void * data, size_t bytes) {
    const uint8_t * p = (const uint8_t *) data;
    uint32_t h = 0x325D1EAE;
    for (; bytes; --bytes, ++p)
        h += HASH32_TABLE[h >> 24] ^ HASH32_TABLE[*p] ^ (h >> 6);
    return h;
}
