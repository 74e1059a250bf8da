#include "base/crypt/cptsha.h"

#include "base/rtl/error.h"

#include <bit>
#include <cstring>

static inline uint32_t LoadBigEndian (const uint8_t * p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

static inline void StoreBigEndian (uint8_t * p, uint32_t value) {
    p[0] = (uint8_t)(value >> 24);
    p[1] = (uint8_t)(value >> 16);
    p[2] = (uint8_t)(value >> 8);
    p[3] = (uint8_t)value;
}

// SHA-1

// The rounds rotate the roles of the five working words instead of moving
// them, and the message schedule is kept as a ring of 16 words.
#define SHA_W(t) (w[(t) & 15] = std::rotl(w[((t) + 13) & 15] ^ w[((t) + 8) & 15] ^ w[((t) + 2) & 15] ^ w[(t) & 15], 1))
#define SHA_F1(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define SHA_F2(b, c, d) ((b) ^ (c) ^ (d))
#define SHA_F3(b, c, d) (((b) & (c)) | ((d) & ((b) | (c))))
#define SHA_ROUND(a, b, c, d, e, f, k, wt)                      \
    do {                                                        \
        (e) += std::rotl((a), 5) + f((b), (c), (d)) + (k) + (wt);    \
        (b) = std::rotl((b), 30);                                    \
    } while (0)
#define SHA_FIVE(t, f, k, wt)                                   \
    do {                                                        \
        SHA_ROUND(a, b, c, d, e, f, k, wt(t));                  \
        SHA_ROUND(e, a, b, c, d, f, k, wt((t) + 1));            \
        SHA_ROUND(d, e, a, b, c, f, k, wt((t) + 2));            \
        SHA_ROUND(c, d, e, a, b, f, k, wt((t) + 3));            \
        SHA_ROUND(b, c, d, e, a, f, k, wt((t) + 4));            \
    } while (0)
#define SHA_W0(t) (w[t])

static void ShaTransform (uint32_t digest[5], const uint8_t block[64]) {
    uint32_t w[16];
    for (unsigned t = 0; t < 16; ++t)
        w[t] = LoadBigEndian(block + 4 * t);

    uint32_t a = digest[0], b = digest[1], c = digest[2], d = digest[3], e = digest[4];
    SHA_FIVE(0, SHA_F1, 0x5A827999, SHA_W0);
    SHA_FIVE(5, SHA_F1, 0x5A827999, SHA_W0);
    SHA_FIVE(10, SHA_F1, 0x5A827999, SHA_W0);
    SHA_ROUND(a, b, c, d, e, SHA_F1, 0x5A827999, w[15]);
    SHA_ROUND(e, a, b, c, d, SHA_F1, 0x5A827999, SHA_W(16));
    SHA_ROUND(d, e, a, b, c, SHA_F1, 0x5A827999, SHA_W(17));
    SHA_ROUND(c, d, e, a, b, SHA_F1, 0x5A827999, SHA_W(18));
    SHA_ROUND(b, c, d, e, a, SHA_F1, 0x5A827999, SHA_W(19));
    for (unsigned t = 20; t < 40; t += 5)
        SHA_FIVE(t, SHA_F2, 0x6ED9EBA1, SHA_W);
    for (unsigned t = 40; t < 60; t += 5)
        SHA_FIVE(t, SHA_F3, 0x8F1BBCDC, SHA_W);
    for (unsigned t = 60; t < 80; t += 5)
        SHA_FIVE(t, SHA_F2, 0xCA62C1D6, SHA_W);

    digest[0] += a;
    digest[1] += b;
    digest[2] += c;
    digest[3] += d;
    digest[4] += e;
}

void ShaInit (ShaInfo * shsInfo, uint32_t digest[5]) {
    ASSERT(shsInfo);
    ASSERT(digest);
    digest[0] = 0x67452301;
    digest[1] = 0xEFCDAB89;
    digest[2] = 0x98BADCFE;
    digest[3] = 0x10325476;
    digest[4] = 0xC3D2E1F0;
    shsInfo->countLo = 0;
    shsInfo->countHi = 0;
}

void ShaUpdate (ShaInfo * shsInfo, uint32_t digest[5], const void * buffer, unsigned bytes) {
    ASSERT(shsInfo);
    ASSERT(digest);
    ASSERT(buffer || !bytes);
    const uint8_t * src = (const uint8_t *)buffer;
    unsigned used = (shsInfo->countLo >> 3) & 63;
    uint64_t bits = ((uint64_t)shsInfo->countHi << 32 | shsInfo->countLo) + ((uint64_t)bytes << 3);
    shsInfo->countLo = (uint32_t)bits;
    shsInfo->countHi = (uint32_t)(bits >> 32);

    if (used) {
        unsigned take = 64 - used < bytes ? 64 - used : bytes;
        memcpy(shsInfo->data + used, src, take);
        src   += take;
        bytes -= take;
        if (used + take < 64)
            return;
        ShaTransform(digest, shsInfo->data);
    }
    for (; bytes >= 64; bytes -= 64, src += 64)
        ShaTransform(digest, src);
    if (bytes)
        memcpy(shsInfo->data, src, bytes);
}

void ShaFinal (ShaInfo * shsInfo, uint32_t digest[5]) {
    ASSERT(shsInfo);
    ASSERT(digest);
    unsigned used = (shsInfo->countLo >> 3) & 63;
    shsInfo->data[used++] = 0x80;
    if (used > 56) {
        memset(shsInfo->data + used, 0, 64 - used);
        ShaTransform(digest, shsInfo->data);
        used = 0;
    }
    memset(shsInfo->data + used, 0, 56 - used);
    StoreBigEndian(shsInfo->data + 56, shsInfo->countHi);
    StoreBigEndian(shsInfo->data + 60, shsInfo->countLo);
    ShaTransform(digest, shsInfo->data);
}

// SHA-256

static const uint32_t SHA256_K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

static void Sha256Transform (uint32_t state[8], const uint8_t block[64]) {
    uint32_t w[64];
    for (unsigned t = 0; t < 16; ++t)
        w[t] = LoadBigEndian(block + 4 * t);
    for (unsigned t = 16; t < 64; ++t) {
        uint32_t s0 = std::rotr(w[t - 15], 7) ^ std::rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
        uint32_t s1 = std::rotr(w[t - 2], 17) ^ std::rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }

    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (unsigned t = 0; t < 64; ++t) {
        uint32_t s1    = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
        uint32_t ch    = (e & f) ^ (~e & g);
        uint32_t temp1 = h + s1 + ch + SHA256_K[t] + w[t];
        uint32_t s0    = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
        uint32_t maj   = (a & b) ^ (a & c) ^ (b & c);
        uint32_t temp2 = s0 + maj;
        h = g;
        g = f;
        f = e;
        e = d + temp1;
        d = c;
        c = b;
        b = a;
        a = temp1 + temp2;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

void Sha256Init (Sha256Info * info) {
    static const uint32_t initial[8] = {
        0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
    };
    info->bitCount    = 0;
    info->bufferBytes = 0;
    memcpy(info->state, initial, sizeof(initial));
}

void Sha256Update (Sha256Info * info, const void * buffer, unsigned bytes) {
    ASSERT(buffer || !bytes);
    const uint8_t * src = (const uint8_t *)buffer;
    info->bitCount += (uint64_t)bytes << 3;
    if (info->bufferBytes) {
        unsigned take = 64 - info->bufferBytes < bytes ? 64 - info->bufferBytes : bytes;
        memcpy(info->buffer + info->bufferBytes, src, take);
        info->bufferBytes += take;
        src   += take;
        bytes -= take;
        if (info->bufferBytes < 64)
            return;
        Sha256Transform(info->state, info->buffer);
        info->bufferBytes = 0;
    }
    for (; bytes >= 64; bytes -= 64, src += 64)
        Sha256Transform(info->state, src);
    memcpy(info->buffer, src, bytes);
    info->bufferBytes = bytes;
}

void Sha256Final (Sha256Info * info, uint8_t digest[32]) {
    unsigned used = info->bufferBytes;
    info->buffer[used++] = 0x80;
    if (used > 56) {
        memset(info->buffer + used, 0, 64 - used);
        Sha256Transform(info->state, info->buffer);
        used = 0;
    }
    memset(info->buffer + used, 0, 56 - used);
    StoreBigEndian(info->buffer + 56, (uint32_t)(info->bitCount >> 32));
    StoreBigEndian(info->buffer + 60, (uint32_t)info->bitCount);
    Sha256Transform(info->state, info->buffer);
    for (unsigned i = 0; i < 8; ++i)
        StoreBigEndian(digest + 4 * i, info->state[i]);
}
