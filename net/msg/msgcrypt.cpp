// The session cipher: RC4 keyed by the 20-byte session key after one mixing
// step of the program's own. The step's constants are part of the protocol:
// a peer that keys its cipher differently reads nothing but noise.

#include "net/msg/msglocal.h"

#include "base/crypt/crypt.h"
#include "base/rtl/error.h"

#include <cstring>

namespace {

// The step's own addends and mask; the others are shared with the key
// derivation of the crypt module.
constexpr uint32_t MSG_CRYPT_A1 = 0x67452301;
constexpr uint32_t MSG_CRYPT_A2 = 0xEFCDAB89;
constexpr uint32_t MSG_CRYPT_K4 = 0x359D3E2A;
constexpr uint32_t MSG_CRYPT_K5 = 0x718BCD58;
constexpr uint32_t MSG_CRYPT_M3 = 0x1F83D9AB;

uint32_t Rotl (uint32_t x, unsigned n) {
    return (x << n) | (x >> (32 - n));
}

void Mix (uint8_t block[MSG_SESSION_KEY_BYTES]) {
    uint32_t w[5];
    for (unsigned i = 0; i < 5; ++i)
        w[i] = block[4 * i] | block[4 * i + 1] << 8 | block[4 * i + 2] << 16 | (uint32_t) block[4 * i + 3] << 24;

    uint32_t a  = w[0] + MSG_CRYPT_A1;
    uint32_t b  = w[1] + MSG_CRYPT_A2;
    uint32_t f  = a + CRYPT_MIX_K1;
    uint32_t g  = b + Rotl(f, 5) + CRYPT_MIX_K2;
    uint32_t h  = w[2] + Rotl(g, 5) + (~(f & CRYPT_MIX_M1) & CRYPT_MIX_M2) + CRYPT_MIX_K3;
    uint32_t m  = Rotl(f, 30);
    uint32_t l  = Rotl(g, 30);
    uint32_t g2 = w[3] + Rotl(h, 5) + (m ^ l ^ h) + MSG_CRYPT_K4;
    uint32_t h2 = w[4] + Rotl(g2, 5) + ((h & (g2 | MSG_CRYPT_M3)) | (g2 & MSG_CRYPT_M3)) + MSG_CRYPT_K5;
    uint32_t mixed[5] = {
        w[0] + h2,
        w[1] + g2,
        w[2] + Rotl(h, 30),
        w[3] + l,
        w[4] + m,
    };
    for (unsigned i = 0; i < 5; ++i)
        for (unsigned k = 0; k < 4; ++k)
            block[4 * i + k] = (uint8_t) (mixed[i] >> (8 * k));
}

} // namespace

void MsgCryptInit (MsgCrypt * cipher, unsigned keyBytes, const void * key) {
    ASSERT(cipher);
    ASSERT(key || !keyBytes);
    bool init = keyBytes <= MSG_SESSION_KEY_BYTES;
    ASSERT(init);

    uint8_t block[MSG_SESSION_KEY_BYTES] = {};
    for (unsigned k = 0; k < keyBytes; ++k)
        block[k] ^= ((const uint8_t *) key)[k];
    Mix(block);

    for (unsigned k = 0; k < 256; ++k)
        cipher->s[k] = (uint8_t) k;
    unsigned j = 0;
    for (unsigned k = 0; k < 256; ++k) {
        j = (j + cipher->s[k] + block[k % MSG_SESSION_KEY_BYTES]) & 0xFF;
        uint8_t t    = cipher->s[k];
        cipher->s[k] = cipher->s[j];
        cipher->s[j] = t;
    }
    cipher->i = 0;
    cipher->j = 0;
    memset(block, 0, sizeof(block));
}

void MsgCryptProcess (MsgCrypt * cipher, unsigned bytes, const void * in, void * out) {
    ASSERT(cipher);
    const uint8_t * src = (const uint8_t *) in;
    uint8_t *       dst = (uint8_t *) out;
    uint8_t *       s   = cipher->s;
    unsigned        i   = cipher->i;
    unsigned        j   = cipher->j;
    for (unsigned n = 0; n < bytes; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        uint8_t t = s[i];
        s[i]      = s[j];
        s[j]      = t;
        dst[n]    = src[n] ^ s[(s[i] + s[j]) & 0xFF];
    }
    cipher->i = i;
    cipher->j = j;
}
