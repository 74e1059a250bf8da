#include "net/gamelib/credential.h"

#include "base/crypt/crypt.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

static unsigned PutUnits (uint8_t * dest, const wchar_t text[], unsigned maxUnits, bool lower) {
    unsigned units = 0;
    for (; units < maxUnits && text[units]; ++units) {
        uint16_t unit = (uint16_t)(lower ? CharToLowerAscii(text[units]) : text[units]);
        dest[2 * units]     = (uint8_t)unit;
        dest[2 * units + 1] = (uint8_t)(unit >> 8);
    }
    return units;
}

void CredentialHash (const wchar_t accountName[], const wchar_t password[], uint8_t digest[CREDENTIAL_DIGEST_BYTES]) {
    ASSERT(accountName);
    ASSERT(password);
    uint8_t buffer[2 * (CREDENTIAL_MAX_PASSWORD + CREDENTIAL_MAX_ACCOUNT)];
    unsigned units = PutUnits(buffer, password, CREDENTIAL_MAX_PASSWORD, false);
    units += PutUnits(buffer + 2 * units, accountName, CREDENTIAL_MAX_ACCOUNT, true);
    CryptHash(CRYPT_ALGORITHM_SHA1, digest, 2 * units, buffer);
    MemZeroSecure(buffer, sizeof(buffer));
}

void CredentialProof (uint32_t clientNonce, uint32_t serverNonce, const uint8_t digest[CREDENTIAL_DIGEST_BYTES], uint8_t proof[CREDENTIAL_DIGEST_BYTES]) {
    uint8_t block[8 + CREDENTIAL_DIGEST_BYTES];
    for (unsigned b = 0; b < 4; ++b) {
        block[b]     = (uint8_t)(clientNonce >> (8 * b));
        block[4 + b] = (uint8_t)(serverNonce >> (8 * b));
    }
    for (unsigned k = 0; k < CREDENTIAL_DIGEST_BYTES; ++k)
        block[8 + k] = digest[k];
    CryptHash(CRYPT_ALGORITHM_SHA1, proof, sizeof(block), block);
}

void AccessFlagsAdjust (uint64_t * access, uint64_t * features, unsigned accountType) {
    if (!(*access & (1ull << 62)))
        return;
    if (accountType == 10 || accountType == 12) {
        *access |= 0x2D;
    }
    else {
        *access |= 0x3F;
        *features |= 0x20000 | (1ull << 32);
    }
}
