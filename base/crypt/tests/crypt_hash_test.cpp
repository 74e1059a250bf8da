// Expected digests come from the FIPS 180-4 examples and, for the pattern
// inputs, from Python's hashlib (standard byte order; the SHA-1 ones are
// turned into the program's word order here).

#include "base/crypt/crypt.h"
#include "testing/qvtest.h"

#include <string>
#include <vector>

namespace {

std::string Hex (const uint8_t * bytes, unsigned count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// The standard SHA-1 digest with every 4-byte group reversed.
std::string WordOrder (const std::string & standard) {
    std::string out;
    for (size_t group = 0; group < standard.size(); group += 8) {
        for (size_t b = 8; b; b -= 2)
            out += standard.substr(group + b - 2, 2);
    }
    return out;
}

std::string Sha1 (const void * data, unsigned bytes) {
    uint8_t digest[CRYPT_SHA1_DIGEST_BYTES];
    CryptHash(CRYPT_ALGORITHM_SHA1, digest, bytes, data);
    return Hex(digest, sizeof(digest));
}

std::string Sha256 (const void * data, unsigned bytes) {
    uint8_t digest[CRYPT_SHA256_DIGEST_BYTES];
    CryptHash(CRYPT_ALGORITHM_SHA256, digest, bytes, data);
    return Hex(digest, sizeof(digest));
}

std::vector<uint8_t> Pattern (unsigned bytes) {
    std::vector<uint8_t> data(bytes);
    for (unsigned i = 0; i < bytes; ++i)
        data[i] = (uint8_t)(i * 7 + 3);
    return data;
}

} // namespace

TEST(CryptHash, Sha1OfAbcInWordOrder) {
    uint8_t digest[CRYPT_SHA1_DIGEST_BYTES];
    CryptHash(CRYPT_ALGORITHM_SHA1, digest, 3, "abc");
    const uint8_t expected[] = {
        0x36, 0x3e, 0x99, 0xa9, 0x6a, 0x81, 0x06, 0x47, 0x71, 0x25,
        0x3e, 0xba, 0x6c, 0xc2, 0x50, 0x78, 0x9d, 0xd8, 0xd0, 0x9c,
    };
    EXPECT_EQ(0, memcmp(digest, expected, sizeof(expected)));
}

TEST(CryptHash, FipsExamples) {
    std::string million(1000000, 'a');
    struct Case { std::string message, sha1, sha256; } cases[] = {
        { "abc", "a9993e364706816aba3e25717850c26c9cd0d89d",
          "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
          "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
        { "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
          "a49b2446a02c645bf419f995b67091253a04a259",
          "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1" },
        { million, "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
          "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0" },
    };
    for (const Case & c : cases) {
        EXPECT_EQ(Sha1(c.message.data(), (unsigned)c.message.size()), WordOrder(c.sha1)) << c.message.size();
        EXPECT_EQ(Sha256(c.message.data(), (unsigned)c.message.size()), c.sha256) << c.message.size();
    }
}

TEST(CryptHash, PaddingAcrossBlockBoundaries) {
    struct Case { unsigned bytes; const char * sha1; const char * sha256; } cases[] = {
        { 0, "da39a3ee5e6b4b0d3255bfef95601890afd80709",
          "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { 55, "ddf57317ef34bfee3b6df83d359098930eb278bc",
          "e7313d333c272e639f790978283f9eb392e843d0f29b7016828bb1daa4aac70b" },
        { 56, "a0d492bb0fc889d0eca3bc137066ab6f4f74f369",
          "4324d65f3c103567f5589c710bc08f8523f929a9272e3af36fc968e52abc6c27" },
        { 63, "c55856749bef509bdfe6bfebfc7bf4e793e82132",
          "81c80242132f230c3bd41b3e63bbcff16107339549214a99614ff26664625055" },
        { 64, "bede92be29c3874e1b54ddc77988d606fc857a8e",
          "39e3d7b6b5d075d37d053ad89b24b41bef4f3c29760c84447cab3f3be1882241" },
        { 65, "b05a80522b053d6dc7e0a517d0e70212c7dad11f",
          "aacca6ff74fdbb296d165a45cecfa04e5127bc008770fbbdd48006f2d2fae95e" },
        { 1000000, "7fda63b11f96ee5ed7d49943c7146b22ee404ea3",
          "1dc6622e2b0d38fe9e646130ff9014746cfa84d65e17c919e2834277d318c78a" },
    };
    for (const Case & c : cases) {
        std::vector<uint8_t> data = Pattern(c.bytes);
        EXPECT_EQ(Sha1(data.data(), c.bytes), WordOrder(c.sha1)) << c.bytes;
        EXPECT_EQ(Sha256(data.data(), c.bytes), c.sha256) << c.bytes;
    }
}

TEST(CryptHash, BlockListEqualsConcatenation) {
    const void * pointers[] = { "ab", "c" };
    const unsigned sizes[] = { 2, 1 };
    uint8_t digest[CRYPT_SHA256_DIGEST_BYTES];
    CryptHashArray(CRYPT_ALGORITHM_SHA1, digest, 2, sizes, pointers);
    EXPECT_EQ(Hex(digest, CRYPT_SHA1_DIGEST_BYTES), Sha1("abc", 3));
    CryptHashArray(CRYPT_ALGORITHM_SHA256, digest, 2, sizes, pointers);
    EXPECT_EQ(Hex(digest, CRYPT_SHA256_DIGEST_BYTES), Sha256("abc", 3));

    // Splits around every block and padding boundary of a 200-byte message.
    std::vector<uint8_t> data = Pattern(200);
    for (unsigned algorithm : { CRYPT_ALGORITHM_SHA1, CRYPT_ALGORITHM_SHA256 }) {
        // SHA-1 writes 20 of the 32 bytes: both start zeroed so the rest compares equal.
        uint8_t whole[CRYPT_SHA256_DIGEST_BYTES] = {};
        CryptHash(algorithm, whole, 200, data.data());
        for (unsigned first = 0; first <= 130; first += 5) {
            for (unsigned second : { 0u, 1u, 55u, 64u }) {
                const void * parts[] = { data.data(), data.data() + first, data.data() + first + second };
                const unsigned partSizes[] = { first, second, 200 - first - second };
                uint8_t split[CRYPT_SHA256_DIGEST_BYTES] = {};
                CryptHashArray(algorithm, split, 3, partSizes, parts);
                EXPECT_EQ(0, memcmp(split, whole, sizeof(whole))) << algorithm << ": " << first << "+" << second;
            }
        }
    }
}

TEST(CryptHash, OtherAlgorithmsAssert) {
    uint8_t digest[CRYPT_SHA256_DIGEST_BYTES];
    EXPECT_ASSERT(CryptHash(CRYPT_ALGORITHM_RC4, digest, 3, "abc"), "No valid case for switch variable 'algorithm'");
}
