#pragma once
// Checksums and the table hash.

#include <array>
#include <cstddef>
#include <cstdint>

// CRC-32 of IEEE 802.3 (reflected, register inverted before and after),
// continuing from crc; pass 0 to start.
uint32_t CrcCompute (uint32_t crc, const void * data, size_t bytes);

// The 32-bit hash of the hash tables and the compressor. Its values live
// only inside the running program: they are never stored or sent.
uint32_t Hash32Compute (const void * data, size_t bytes);

// The 256 distinct words of Hash32Compute; the compressor's running-sum
// match hash adds up the same words.
extern const std::array<uint32_t, 256> HASH32_TABLE;
