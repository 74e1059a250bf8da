#include "base/crypt/crypt.h"
#include "base/crypt/cptrc4.h"
#include "base/crypt/cptsha.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <bit>

void CryptHash (unsigned algorithm, void * digest, unsigned bytes, const void * data) {
    CryptHashArray(algorithm, digest, 1, &bytes, &data);
}

void CryptHashArray (unsigned algorithm, void * digest, unsigned count, const unsigned sizes[], const void * const pointers[]) {
    ASSERT(digest);
    uint8_t * out = (uint8_t *)digest;
    switch (algorithm) {
        case CRYPT_ALGORITHM_SHA1: {
            ShaInfo  info;
            uint32_t words[5];
            ShaInit(&info, words);
            for (unsigned i = 0; i < count; ++i)
                ShaUpdate(&info, words, pointers[i], sizes[i]);
            ShaFinal(&info, words);
            for (unsigned w = 0; w < 5; ++w) {
                for (unsigned b = 0; b < 4; ++b)
                    out[4 * w + b] = (uint8_t)(words[w] >> (8 * b));
            }
            MemZeroSecure(&info, sizeof(info));
            break;
        }
        case CRYPT_ALGORITHM_SHA256: {
            Sha256Info info;
            Sha256Init(&info);
            for (unsigned i = 0; i < count; ++i)
                Sha256Update(&info, pointers[i], sizes[i]);
            Sha256Final(&info, out);
            MemZeroSecure(&info, sizeof(info));
            break;
        }
        default:
            ASSERT_SWITCH(algorithm);
    }
}

HCryptKey CryptKeyCreate (unsigned algorithm, unsigned bytes, const void * data) {
    if (algorithm != CRYPT_ALGORITHM_RC4)
        ASSERT_SWITCH(algorithm);
    ASSERT(bytes);
    ASSERT(data);
    CCryptKey * key = new CRc4Key(bytes, (const uint8_t *)data);
    return (HCryptKey)HandleCreate(key, "HCryptKey", HandleKey("cryp"), nullptr, nullptr);
}

void CryptProcess (HCryptKey key, TArray<uint8_t> * output, unsigned bytes, const void * data) {
    CCryptKey * object = static_cast<CCryptKey *>(HandleGet(key, HandleKey("cryp")));
    ASSERT(object);
    ASSERT(data || !bytes);
    object->Process(output, bytes, (const uint8_t *)data);
}

void CryptDeriveKey (unsigned algorithm, unsigned, unsigned bytes, const void * material, TArray<uint8_t> * output) {
    if (algorithm != CRYPT_ALGORITHM_RC4)
        ASSERT_SWITCH(algorithm);
    ASSERT(bytes);
    ASSERT(material);
    const uint8_t * src = (const uint8_t *)material;

    uint8_t folded[CRYPT_DERIVED_KEY_BYTES];
    for (unsigned k = 0; k < CRYPT_DERIVED_KEY_BYTES; ++k)
        folded[k] = src[k % bytes];
    for (unsigned k = CRYPT_DERIVED_KEY_BYTES; k < bytes; ++k)
        folded[k % CRYPT_DERIVED_KEY_BYTES] ^= src[k];

    uint32_t w[5];
    for (unsigned i = 0; i < 5; ++i)
        w[i] = (uint32_t)folded[4 * i] | (uint32_t)folded[4 * i + 1] << 8 | (uint32_t)folded[4 * i + 2] << 16 | (uint32_t)folded[4 * i + 3] << 24;

    uint32_t f  = w[0] + CRYPT_MIX_K1;
    uint32_t g  = w[1] + std::rotl(f, 5) + CRYPT_MIX_K2;
    uint32_t h  = w[2] + std::rotl(g, 5) + (~(f & CRYPT_MIX_M1) & CRYPT_MIX_M2) + CRYPT_MIX_K3;
    uint32_t m  = std::rotl(f, 30);
    uint32_t l  = std::rotl(g, 30);
    uint32_t g2 = w[3] + std::rotl(h, 5) + ((g & (m ^ CRYPT_MIX_M3)) ^ CRYPT_MIX_M3) + CRYPT_MIX_K4;
    uint32_t mixed[5] = {
        w[0] + w[4] + ((h & (m ^ l)) ^ m) + std::rotl(g2, 5) + CRYPT_MIX_K5,
        w[1] + g2,
        w[2] + std::rotl(h, 30),
        w[3] + l,
        w[4] + m,
    };

    output->SetCount(CRYPT_DERIVED_KEY_BYTES);
    for (unsigned i = 0; i < 5; ++i) {
        for (unsigned b = 0; b < 4; ++b)
            (*output)[4 * i + b] = (uint8_t)(mixed[i] >> (8 * b));
    }
}
