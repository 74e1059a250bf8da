#pragma once
// Private to the crypt module: the hash contexts.

#include <cstdint>

struct ShaInfo {
    uint32_t countLo;   // message length in bits, low word first
    uint32_t countHi;
    uint8_t  data[64];
};

// The running state is the digest's five words.
void ShaInit (ShaInfo * shsInfo, uint32_t digest[5]);
void ShaUpdate (ShaInfo * shsInfo, uint32_t digest[5], const void * buffer, unsigned bytes);
void ShaFinal (ShaInfo * shsInfo, uint32_t digest[5]);

struct Sha256Info {
    uint64_t bitCount;
    unsigned bufferBytes;
    uint32_t state[8];
    uint8_t  buffer[64];
};

void Sha256Init (Sha256Info * info);
void Sha256Update (Sha256Info * info, const void * buffer, unsigned bytes);
// Writes the standard big-endian 32-byte digest.
void Sha256Final (Sha256Info * info, uint8_t digest[32]);
