#pragma once
// The payment test key pair of the tests and the local world: the public
// half goes to PaymentDataSetPublicKey, the private half stays here, used
// only by the decoder.

#include <cstdint>
#include <string>

constexpr unsigned PAYMENT_TEST_BYTES = 256;

extern const uint8_t PAYMENT_TEST_MODULUS[PAYMENT_TEST_BYTES];  // little-endian

// The message of a big-endian cipher block under the test key, or an empty
// string with the reason in error (cleared on success).
std::string PaymentTestDecrypt (const uint8_t block[PAYMENT_TEST_BYTES], std::string * error);
