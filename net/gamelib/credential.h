#pragma once
// Account credentials: the SHA-1 digest that stands for an account's
// password, the per-session proof of knowing it, and the completion of an
// account's access bits. Digests are in the SHA-1 routine's word order (each
// 4-byte group of the standard digest reversed), as the server expects them.

#include <cstdint>

constexpr unsigned CREDENTIAL_DIGEST_BYTES   = 20;
constexpr unsigned CREDENTIAL_MAX_PASSWORD   = 100;
constexpr unsigned CREDENTIAL_MAX_ACCOUNT    = 63;

// SHA-1 over the UTF-16LE units of the password (at most 100) followed by
// the account name (at most 63) with its ASCII letters lower-cased.
void CredentialHash (const wchar_t accountName[], const wchar_t password[], uint8_t digest[CREDENTIAL_DIGEST_BYTES]);
// SHA-1 over {clientNonce, serverNonce, digest}, the nonces little-endian.
void CredentialProof (uint32_t clientNonce, uint32_t serverNonce, const uint8_t digest[CREDENTIAL_DIGEST_BYTES], uint8_t proof[CREDENTIAL_DIGEST_BYTES]);

// Completes the access and feature sets by the account type when the access
// set carries bit 62; otherwise leaves both unchanged.
void AccessFlagsAdjust (uint64_t * access, uint64_t * features, unsigned accountType);
