#pragma once
// Encryption of the store's payment data for the payment back end:
// RSAES-OAEP with SHA-1, MGF1-SHA-1 and an empty label under the back end's
// public key (exponent 65537).

#include <cstdint>

// Sets the back end's RSA modulus (little-endian bytes) in place of the
// built-in one. Call at start-up, before any encryption. False (and the key
// unchanged) when the modulus is too short for the padding.
bool PaymentDataSetPublicKey (unsigned bytes, const uint8_t modulus[]);

// Encrypts the UTF-8 text "first:second" and writes the cipher value
// big-endian into dst, as many bytes as the modulus has (256 with the
// built-in key); returns that count. The text must fit the key (at most 214
// UTF-8 bytes for 2048 bits) and the value must fit dst.
unsigned PaymentDataEncrypt (unsigned dstBytes, uint8_t dst[], const wchar_t first[], const wchar_t second[]);

// XORs MGF1-SHA-1 of the seed into the target.
void Mgf1Xor (const uint8_t seed[], unsigned seedBytes, uint8_t target[], unsigned targetBytes);
