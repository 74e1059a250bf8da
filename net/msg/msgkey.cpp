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

// Version 1, generator 2, a 512-bit safe prime p = 2q + 1 with p = 7 mod 8
// (so 2 generates the subgroup of prime order q and a public value gives
// away no bit of the secret) and a server public value; made by
// tests/keyparams_prime.py.
const uint8_t DEFAULT_KEY_PARAMS[MSG_KEY_PARAMS_BYTES] = {
    0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x47, 0x9D, 0x3F, 0x9B, 0x27, 0x2E, 0xB9, 0x47,
    0x0E, 0x73, 0x9A, 0xB7, 0x09, 0xC2, 0x2F, 0x88, 0x14, 0x0D, 0xB3, 0x30, 0xAC, 0xB6, 0xCD, 0x13,
    0x54, 0x2C, 0x42, 0x50, 0x2D, 0x7E, 0x34, 0xA8, 0x5E, 0x3D, 0x65, 0xDA, 0xB8, 0xCD, 0x7E, 0xF8,
    0xE6, 0x0D, 0x9F, 0x0C, 0xF5, 0xC6, 0xF1, 0x5D, 0x67, 0x96, 0xE6, 0x9A, 0xDC, 0xD8, 0x47, 0x7D,
    0x83, 0xE8, 0xFF, 0xA7, 0x6E, 0xA0, 0xEA, 0xE2, 0x53, 0x2C, 0x4D, 0xCF, 0xF6, 0x1E, 0xC5, 0xCE,
    0xAA, 0x1E, 0x64, 0x45, 0x11, 0xC4, 0x0C, 0xCE, 0x8E, 0xD5, 0xEE, 0x41, 0x9C, 0x5E, 0x55, 0x5A,
    0x44, 0x73, 0xF1, 0x82, 0x47, 0xEA, 0xDE, 0x45, 0x43, 0xF9, 0x61, 0xAE, 0x5F, 0x13, 0x01, 0x03,
    0x92, 0x66, 0x2E, 0xF8, 0x70, 0x59, 0x66, 0x2E, 0xA1, 0xEB, 0x59, 0xBA, 0x6C, 0xAE, 0xD0, 0xF4,
    0x6B, 0x7F, 0x2C, 0x78, 0x85, 0xFE, 0x65, 0x06,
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
