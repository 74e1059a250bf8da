#pragma once
// The signature check of files the program loads or runs after taking them
// from the archive or a download (the login portal library, a self-update):
// such a file ends in an RSA signature (PKCS #1 v1.5 over SHA-256) of all
// the bytes before it, its length (uint32) and "QSIG"; tools/signing/sign.py
// writes it. The public key is a setting whose default is the development
// key of tools/signing.

#include <cstdint>

constexpr unsigned CODESIGN_MODULUS_BYTES = 256;
constexpr unsigned CODESIGN_TRAILER_BYTES = CODESIGN_MODULUS_BYTES + 8;

// True when data ends in a valid signature of the rest under the current key;
// contentBytes (may be null) then receives the length of the signed bytes.
bool CodeSignVerify (const void * data, unsigned bytes, unsigned * contentBytes);

// Replaces the public key: a big-endian modulus of CODESIGN_MODULUS_BYTES and
// the exponent. A null modulus restores the built-in key. Call before any
// thread verifies.
void CodeSignSetPublicKey (const uint8_t modulus[], uint32_t exponent);
