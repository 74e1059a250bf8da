// Throughput of the hashes and the cipher, and modular exponentiations per
// second at the key sizes the program uses (a full-length exponent, as in
// the key exchange's worst case, and 65537, as in the payment encryption).

#include "base/crypt/crypt.h"
#include "base/services/bignum/bignum.h"

#include <chrono>
#include <cstdio>
#include <vector>

using Clock = std::chrono::steady_clock;

static double Seconds (Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

static void FillPattern (std::vector<uint8_t> * data, uint32_t seed) {
    for (uint8_t & b : *data) {
        seed = seed * 1664525u + 1013904223u;
        b = (uint8_t)(seed >> 24);
    }
}

static void BenchHash (const char * name, unsigned algorithm, const std::vector<uint8_t> & data) {
    uint8_t digest[CRYPT_SHA256_DIGEST_BYTES];
    unsigned rounds = 0;
    Clock::time_point start = Clock::now();
    do {
        CryptHash(algorithm, digest, (unsigned)data.size(), data.data());
        ++rounds;
    } while (Seconds(start) < 1.0);
    double mb = (double)rounds * data.size() / (1024.0 * 1024.0);
    printf("%-8s %8.1f MB/s   (digest byte 0: %02x)\n", name, mb / Seconds(start), digest[0]);
}

static void BenchRc4 (const std::vector<uint8_t> & data) {
    const uint8_t key[16] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
    HCryptKey handle = CryptKeyCreate(CRYPT_ALGORITHM_RC4, sizeof(key), key);
    TArray<uint8_t> out;
    unsigned rounds = 0;
    Clock::time_point start = Clock::now();
    do {
        CryptProcess(handle, &out, (unsigned)data.size(), data.data());
        ++rounds;
    } while (Seconds(start) < 1.0);
    double mb = (double)rounds * data.size() / (1024.0 * 1024.0);
    printf("%-8s %8.1f MB/s   (output byte 0: %02x)\n", "RC4", mb / Seconds(start), out[0]);
    HandleClose(handle);
}

static void BenchModExp (unsigned bits, bool fullExponent) {
    std::vector<uint8_t> bytes(bits / 8);
    Bignum modulus, base, exponent, result;
    FillPattern(&bytes, bits);
    bytes.back() |= 0x80;
    bytes[0] |= 1;
    BignumSetBytes(&modulus, (unsigned)bytes.size(), bytes.data());
    FillPattern(&bytes, bits + 1);
    bytes.back() &= 0x7F;
    BignumSetBytes(&base, (unsigned)bytes.size(), bytes.data());
    if (fullExponent) {
        FillPattern(&bytes, bits + 2);
        BignumSetBytes(&exponent, (unsigned)bytes.size(), bytes.data());
    }
    else {
        BignumSetValue(&exponent, 65537);
    }

    unsigned rounds = 0;
    Clock::time_point start = Clock::now();
    do {
        BignumModExp(&result, base, exponent, modulus);
        ++rounds;
    } while (Seconds(start) < 2.0);
    printf("ModExp %4u bits, exponent %-10s %10.1f per second\n", bits, fullExponent ? "full" : "65537",
           rounds / Seconds(start));
}

int main () {
    std::vector<uint8_t> data(1 << 20);
    FillPattern(&data, 7);
    BenchHash("SHA-1", CRYPT_ALGORITHM_SHA1, data);
    BenchHash("SHA-256", CRYPT_ALGORITHM_SHA256, data);
    BenchRc4(data);
    for (unsigned bits : { 1024u, 2048u }) {
        BenchModExp(bits, true);
        BenchModExp(bits, false);
    }
    return 0;
}
