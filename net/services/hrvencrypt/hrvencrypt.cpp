#include "net/services/hrvencrypt/hrvencrypt_local.h"

#include "base/crypt/crypt.h"
#include "base/rtl/error.h"
#include "base/rtl/str.h"
#include "net/gamelib/randompool.h"

#include <algorithm>
#include <cstring>

// SHA-1 of the empty label, standard byte order.
static const uint8_t LABEL_HASH[HASH_LEN] = {
    0xDA, 0x39, 0xA3, 0xEE, 0x5E, 0x6B, 0x4B, 0x0D, 0x32, 0x55,
    0xBF, 0xEF, 0x95, 0x60, 0x18, 0x90, 0xAF, 0xD8, 0x07, 0x09,
};

static const uint8_t PUBLIC_EXPONENT[] = { 0x01, 0x00, 0x01 };

void Mgf1Xor (const uint8_t seed[], unsigned seedBytes, uint8_t target[], unsigned targetBytes) {
    for (uint32_t counter = 0; targetBytes; ++counter) {
        const uint8_t counterBytes[4] = {
            (uint8_t)(counter >> 24), (uint8_t)(counter >> 16), (uint8_t)(counter >> 8), (uint8_t)counter,
        };
        const void * const pointers[] = { seed, counterBytes };
        const unsigned sizes[] = { seedBytes, sizeof(counterBytes) };
        uint8_t words[HASH_LEN];
        CryptHashArray(CRYPT_ALGORITHM_SHA1, words, 2, sizes, pointers);

        // The SHA-1 routine stores its words little-endian.
        uint8_t digest[HASH_LEN];
        for (unsigned k = 0; k < HASH_LEN; ++k)
            digest[k] = words[(k & ~3u) + 3 - (k & 3)];

        unsigned take = std::min(targetBytes, HASH_LEN);
        for (unsigned k = 0; k < take; ++k)
            target[k] ^= digest[k];
        target      += take;
        targetBytes -= take;
    }
}

unsigned PaymentDataEncrypt (unsigned dstBytes, uint8_t dst[], const wchar_t first[], const wchar_t second[]) {
    TArray<wchar_t> text;
    StrPrintfArray(&text, L"%s:%s", first, second);
    TArray<char> utf8;
    utf8.SetCount(StrUtf8Bytes(text.Ptr()));
    unsigned srcBytes = StrToUtf8(utf8.Ptr(), text.Ptr(), utf8.Count());

    Bignum n;
    Bignum e;
    PaymentDataGetPublicKey(&n);
    BignumSetBytes(&e, sizeof(PUBLIC_EXPONENT), PUBLIC_EXPONENT);
    unsigned destBytes = 0;
    BignumGetBytes(&n, &destBytes);
    while (destBytes && !((const uint8_t *)n.m_data)[destBytes - 1])
        --destBytes;
    ASSERT(srcBytes <= destBytes - 2 * HASH_LEN - 2);

    // EM = 0 | seed | label hash | zeros | 1 | message
    TArray<uint8_t> em;
    em.SetCount(destBytes);
    em.ZeroRange(0, destBytes);
    uint8_t * block = em.Ptr();
    memcpy(block + 1 + HASH_LEN, LABEL_HASH, HASH_LEN);
    block[destBytes - srcBytes - 1] = 0x01;
    memcpy(block + destBytes - srcBytes, utf8.Ptr(), srcBytes);
    RandomPoolFill(HASH_LEN, block + 1);
    Mgf1Xor(block + 1, HASH_LEN, block + 1 + HASH_LEN, destBytes - 1 - HASH_LEN);
    Mgf1Xor(block + 1 + HASH_LEN, destBytes - 1 - HASH_LEN, block + 1, HASH_LEN);

    std::reverse(block, block + destBytes);
    Bignum m;
    Bignum c;
    BignumSetBytes(&m, destBytes, block);
    BignumModExp(&c, m, e, n);

    // The cipher value as exactly as many bytes as the modulus, big-endian,
    // so that a value with leading zero bytes keeps its place.
    unsigned outBytes = destBytes;
    ASSERT(dstBytes >= outBytes);
    unsigned cBytes = 0;
    const uint8_t * cData = (const uint8_t *)BignumGetBytes(&c, &cBytes);
    for (unsigned k = 0; k < outBytes; ++k)
        dst[outBytes - 1 - k] = k < cBytes ? cData[k] : 0;
    return outBytes;
}
