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

inline uint32_t CrcStep (uint32_t crc, uint8_t byte) {
    return CRC_TABLE[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

} // namespace

constexpr std::array<uint32_t, 256> HASH32_TABLE = MakeHashTable();

uint32_t CrcCompute (uint32_t crc, const void * data, size_t bytes) {
    ASSERT(data || !bytes);
    const uint8_t * p = (const uint8_t *) data;
    crc = ~crc;
    for (; bytes >= 8; bytes -= 8, p += 8) {
        crc = CrcStep(crc, p[0]);
        crc = CrcStep(crc, p[1]);
        crc = CrcStep(crc, p[2]);
        crc = CrcStep(crc, p[3]);
        crc = CrcStep(crc, p[4]);
        crc = CrcStep(crc, p[5]);
        crc = CrcStep(crc, p[6]);
        crc = CrcStep(crc, p[7]);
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
