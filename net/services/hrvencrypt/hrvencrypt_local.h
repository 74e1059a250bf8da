#pragma once
// Private to the payment-data encryption.

#include "net/services/hrvencrypt/hrvencrypt.h"

#include "base/rtl/array.h"
#include "base/services/bignum/bignum.h"

constexpr unsigned HASH_LEN = 20;

void PaymentDataGetPublicKey (Bignum * modulus);
