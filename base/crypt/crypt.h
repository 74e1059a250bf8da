#pragma once
// Hashes and the stream cipher behind algorithm numbers: SHA-1 and SHA-256
// over one block or a list of blocks, RC4 keys held in the handle table, and
// the derivation of a 20-byte RC4 key from key material.
//
// The SHA-1 digest is delivered as its five result words, each stored
// little-endian: every 4-byte group of the standard digest reversed. Every
// peer of the program shares this order; code that needs the standard byte
// string reverses each group itself.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/handle.h"

enum : unsigned {
    CRYPT_ALGORITHM_SHA1   = 0,  // 20-byte digest
    CRYPT_ALGORITHM_SHA256 = 1,  // 32-byte digest
    CRYPT_ALGORITHM_RC4    = 2,  // stream cipher
};

constexpr unsigned CRYPT_SHA1_DIGEST_BYTES   = 20;
constexpr unsigned CRYPT_SHA256_DIGEST_BYTES = 32;
constexpr unsigned CRYPT_DERIVED_KEY_BYTES   = 20;

// Addends and masks of the key derivation's mixing step. K1, K2, K3, M1 and
// M2 are shared with the message connection's key set-up; every value must
// match every peer that derives the same keys.
constexpr uint32_t CRYPT_MIX_K1 = 0x5A827999;
constexpr uint32_t CRYPT_MIX_K2 = 0x6ED9EBA1;
constexpr uint32_t CRYPT_MIX_K3 = 0x8F1BBCDC;
constexpr uint32_t CRYPT_MIX_K4 = 0xCA62C1D6;
constexpr uint32_t CRYPT_MIX_K5 = 0xC3D2E1F0;
constexpr uint32_t CRYPT_MIX_M1 = 0x98BADCFE;
constexpr uint32_t CRYPT_MIX_M2 = 0xEFCDAB89;
constexpr uint32_t CRYPT_MIX_M3 = 0x10325476;

HANDLE_DECLARE(HCryptKey);

// Any thread; the hash state lives on the caller's stack.
void CryptHash (unsigned algorithm, void * digest, unsigned bytes, const void * data);
// The digest of the concatenation of count blocks.
void CryptHashArray (unsigned algorithm, void * digest, unsigned count, const unsigned sizes[], const void * const pointers[]);

// RC4 only; the key must not be empty. Close with HandleClose.
HCryptKey CryptKeyCreate (unsigned algorithm, unsigned bytes, const void * data);
// output = data XOR the next bytes of the key stream; consecutive calls
// continue one stream. One key must not be used by two threads at once.
void CryptProcess (HCryptKey key, TArray<uint8_t> * output, unsigned bytes, const void * data);
// RC4 only: folds the material into 20 bytes and mixes them once.
void CryptDeriveKey (unsigned algorithm, unsigned unused, unsigned bytes, const void * material, TArray<uint8_t> * output);
