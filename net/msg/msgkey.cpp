// The client's half of the key exchange. The server's block (generator,
// prime and public value) belongs to the deployment: the built-in one is a
// default that operators replace with MsgConnSetKeyParams at start-up.

#include "net/msg/msglocal.h"

#include "base/rtl/error.h"
#include "base/services/bignum/bignum.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr unsigned KEY_PARAMS_VERSION = 1;
constexpr unsigned KEY_NUMBER_BYTES   = 64;
constexpr unsigned KEY_SECRET_BITS    = 512;

// Version 1, generator 2, a 512-bit safe prime and a server public value.
const uint8_t DEFAULT_KEY_PARAMS[MSG_KEY_PARAMS_BYTES] = {
    0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x83, 0xED, 0x57, 0xF1, 0x82, 0x98, 0x70, 0x5B,
    0x96, 0x2C, 0x70, 0x26, 0x9C, 0x1D, 0x2F, 0xC6, 0xBA, 0x85, 0xDE, 0x7D, 0x67, 0x6D, 0x94, 0x00,
    0x3E, 0x50, 0x66, 0xF2, 0x5D, 0xE3, 0xF8, 0x35, 0x00, 0x16, 0x1D, 0x13, 0x7B, 0xAF, 0x62, 0xFC,
    0xEF, 0x96, 0x46, 0x03, 0x57, 0x36, 0x14, 0xD9, 0xDC, 0x11, 0x00, 0x87, 0xA3, 0xB2, 0xFA, 0x28,
    0x29, 0xD1, 0x4A, 0x6A, 0xF7, 0x3B, 0xAD, 0x97, 0xCA, 0xEE, 0x3C, 0x7C, 0xC0, 0xA6, 0xB1, 0xBC,
    0x14, 0xF8, 0x44, 0xC9, 0xD4, 0x93, 0xC8, 0xE1, 0xBA, 0xFF, 0xCC, 0x28, 0xEF, 0x2E, 0x5A, 0xF9,
    0x33, 0xCF, 0x8B, 0x38, 0x41, 0x96, 0x96, 0x2F, 0x87, 0xB3, 0xFD, 0xB9, 0xDD, 0x4B, 0xAA, 0x77,
    0x45, 0xD9, 0x8F, 0xF9, 0x3A, 0x01, 0xD3, 0xE0, 0xDD, 0xEA, 0x45, 0xC0, 0x89, 0x5A, 0xFF, 0xDF,
    0xDF, 0xE7, 0x45, 0x50, 0xB6, 0x1B, 0xFB, 0x5A,
};

uint8_t s_keyParams[MSG_KEY_PARAMS_BYTES];
bool    s_keyParamsSet;

uint32_t LoadWord (const uint8_t * p) {
    return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t) p[3] << 24;
}

} // namespace

const void * MsgConnGetKeyParams (unsigned * bytes) {
    ASSERT(bytes);
    *bytes = MSG_KEY_PARAMS_BYTES;
    return s_keyParamsSet ? s_keyParams : DEFAULT_KEY_PARAMS;
}

void MsgConnSetKeyParams (unsigned bytes, const void * params) {
    ASSERT(bytes == MSG_KEY_PARAMS_BYTES);
    ASSERT(params);
    memcpy(s_keyParams, params, MSG_KEY_PARAMS_BYTES);
    s_keyParamsSet = true;
}

void MsgConnCalcKeyExchange (unsigned paramBytes, const void * params, unsigned seedBytes, const void * seed,
                             Bignum * shared, Bignum * pub) {
    ASSERT(shared);
    ASSERT(pub);
    BignumSetValue(shared, 0);
    BignumSetValue(pub, 0);
    const uint8_t * block = (const uint8_t *) params;
    if (paramBytes != MSG_KEY_PARAMS_BYTES || !block || LoadWord(block) != KEY_PARAMS_VERSION)
        return;

    Bignum p;
    Bignum s;
    Bignum g;
    BignumSetBytes(&p, KEY_NUMBER_BYTES, block + 8);
    BignumSetBytes(&s, KEY_NUMBER_BYTES, block + 8 + KEY_NUMBER_BYTES);
    BignumSetValue(&g, LoadWord(block + 4));
    if (!p.Count())
        return;

    Bignum seedValue;
    Bignum x;
    BignumSetBytes(&seedValue, seedBytes, seed);
    BignumRandom(&x, KEY_SECRET_BITS, &seedValue);

    BignumModExp(shared, s, x, p);
    BignumModExp(pub, g, x, p);

    for (Bignum * secret : { &x, &seedValue }) {
        unsigned secretBytes;
        void *   secretData = (void *) BignumGetBytes(secret, &secretBytes);
        if (secretBytes)
            memset(secretData, 0, secretBytes);
    }
}
