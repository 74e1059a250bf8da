#include "base/crypt/crypt.h"
#include "testing/qvtest.h"

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> FromHex (const std::string & hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back((uint8_t)std::stoul(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

std::vector<uint8_t> Bytes (const TArray<uint8_t> & array) {
    return std::vector<uint8_t>(array.begin(), array.end());
}

std::vector<uint8_t> KeyStream (const std::vector<uint8_t> & key, unsigned bytes) {
    HCryptKey handle = CryptKeyCreate(CRYPT_ALGORITHM_RC4, (unsigned)key.size(), key.data());
    std::vector<uint8_t> zeros(bytes);
    TArray<uint8_t> out;
    CryptProcess(handle, &out, bytes, zeros.data());
    HandleClose(handle);
    return Bytes(out);
}

} // namespace

// RFC 6229 key streams at selected offsets.
TEST(CryptRc4, Rfc6229) {
    struct Case { const char * key; unsigned offset; const char * stream; } cases[] = {
        { "0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8" },
        { "0102030405", 16, "6982944f18fc82d589c403a47a0d0919" },
        { "0102030405", 240, "28cb1132c96ce286421dcaadb8b69eae" },
        { "0102030405", 1008, "45129048e6a0ed0b56b490338f078da5" },
        { "0102030405", 4096, "ff25b58995996707e51fbdf08b34d875" },
        { "0102030405060708", 0, "97ab8a1bf0afb96132f2f67258da15a8" },
        { "0102030405060708", 3072, "bc7683205d4f443dc1f29dda3315c87b" },
        { "0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97" },
        { "0102030405060708090a0b0c0d0e0f10", 1536, "ffa0b514647ec04f6306b892ae661181" },
        { "0102030405060708090a0b0c0d0e0f10", 4096, "a36a4c301ae8ac13610ccbc12256cacc" },
        { "0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 0, "eaa6bd25880bf93d3f5d1e4ca2611d91" },
        { "0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 2048, "18b62503bfbc077fbabb98f20d98ab34" },
        { "833222772a", 0, "80ad97bdc973df8a2e879e92a497efda" },
        { "833222772a", 4080, "6349d126a37afcba89794f9804914fdc" },
    };
    for (const Case & c : cases) {
        std::vector<uint8_t> stream = KeyStream(FromHex(c.key), c.offset + 16);
        std::vector<uint8_t> part(stream.begin() + c.offset, stream.end());
        EXPECT_EQ(part, FromHex(c.stream)) << c.key << " at " << c.offset;
    }
}

TEST(CryptRc4, ConsecutiveCallsContinueOneStream) {
    const uint8_t key[] = { 0x83, 0x32, 0x22, 0x77, 0x2a };
    uint8_t plain[16];
    for (unsigned i = 0; i < 16; ++i)
        plain[i] = (uint8_t)(i * 13);

    HCryptKey whole = CryptKeyCreate(CRYPT_ALGORITHM_RC4, sizeof(key), key);
    TArray<uint8_t> out;
    CryptProcess(whole, &out, 16, plain);
    std::vector<uint8_t> expected = Bytes(out);

    HCryptKey split = CryptKeyCreate(CRYPT_ALGORITHM_RC4, sizeof(key), key);
    CryptProcess(split, &out, 10, plain);
    std::vector<uint8_t> joined = Bytes(out);
    CryptProcess(split, &out, 6, plain + 10);
    joined.insert(joined.end(), out.begin(), out.end());
    EXPECT_EQ(joined, expected);

    // A fresh key with the same bytes deciphers.
    HCryptKey decipher = CryptKeyCreate(CRYPT_ALGORITHM_RC4, sizeof(key), key);
    CryptProcess(decipher, &out, 16, expected.data());
    EXPECT_EQ(Bytes(out), std::vector<uint8_t>(plain, plain + 16));

    CryptProcess(decipher, &out, 0, nullptr);
    EXPECT_EQ(out.Count(), 0u);

    HandleClose(whole);
    HandleClose(split);
    HandleClose(decipher);
}

TEST(CryptRc4, OneByteKeyRepeatsInTheSchedule) {
    const uint8_t one[] = { 0x5A };
    const uint8_t repeated[] = { 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A };
    EXPECT_EQ(KeyStream(std::vector<uint8_t>(one, one + 1), 64),
              KeyStream(std::vector<uint8_t>(repeated, repeated + 7), 64));
}

TEST(CryptRc4, KeyContract) {
    const uint8_t key[] = { 1, 2, 3 };
    EXPECT_ASSERT(CryptKeyCreate(CRYPT_ALGORITHM_SHA1, 3, key), "No valid case for switch variable 'algorithm'");

    // A handle of another kind is refused by its access key.
    struct COther : RefObject {};
    HandleRec * other = HandleCreate(new COther, "HOther", HandleKey("othr"), nullptr, nullptr);
    TArray<uint8_t> out;
    size_t logBefore = TestReadCrashLog().size();
    EXPECT_CHILD_EXIT(CryptProcess((HCryptKey)other, &out, 3, key), ::testing::ExitedWithCode(1));
    EXPECT_THAT(TestReadCrashLog().substr(logBefore),
                ::testing::HasSubstr("Assertion: accessKey (0x63727970) != rec->accessKey (0x6f746872)"));
    HandleClose(other);
}

// The derivation folds the material into 20 bytes and then mixes them; the
// fold is checked through material that folds to the same 20 bytes.
TEST(CryptDeriveKey, FoldsAsDescribed) {
    auto derive = [](const std::vector<uint8_t> & material) {
        TArray<uint8_t> out;
        CryptDeriveKey(CRYPT_ALGORITHM_RC4, 0, (unsigned)material.size(), material.data(), &out);
        EXPECT_EQ(out.Count(), CRYPT_DERIVED_KEY_BYTES);
        return Bytes(out);
    };

    std::vector<uint8_t> five = { 1, 2, 3, 4, 5 };
    std::vector<uint8_t> fourTimes;
    for (int i = 0; i < 4; ++i)
        fourTimes.insert(fourTimes.end(), five.begin(), five.end());
    EXPECT_EQ(derive(five), derive(fourTimes));

    std::vector<uint8_t> twentyFive(25);
    for (unsigned i = 0; i < 25; ++i)
        twentyFive[i] = (uint8_t)(i * 37 + 1);
    std::vector<uint8_t> folded(twentyFive.begin(), twentyFive.begin() + 20);
    for (unsigned i = 20; i < 25; ++i)
        folded[i - 20] ^= twentyFive[i];
    EXPECT_EQ(derive(twentyFive), derive(folded));

    // Material of 40 bytes whose halves are equal folds to zero.
    std::vector<uint8_t> doubled(folded);
    doubled.insert(doubled.end(), folded.begin(), folded.end());
    EXPECT_EQ(derive(doubled), derive(std::vector<uint8_t>(20, 0)));

    EXPECT_NE(derive(five), derive(folded));
    EXPECT_ASSERT(derive(std::vector<uint8_t>()), "bytes");
}

// The mixing step over the folded words, written out from its definition.
TEST(CryptDeriveKey, MixingStep) {
    auto rotl = [](uint32_t x, unsigned n) { return (x << n) | (x >> (32 - n)); };
    uint8_t material[20];
    for (unsigned i = 0; i < 20; ++i)
        material[i] = (uint8_t)(0xF0 - 7 * i);
    uint32_t w[5];
    memcpy(w, material, 20);

    uint32_t f  = w[0] + CRYPT_MIX_K1;
    uint32_t g  = w[1] + rotl(f, 5) + CRYPT_MIX_K2;
    uint32_t h  = w[2] + rotl(g, 5) + (~(f & CRYPT_MIX_M1) & CRYPT_MIX_M2) + CRYPT_MIX_K3;
    uint32_t m  = rotl(f, 30);
    uint32_t l  = rotl(g, 30);
    uint32_t g2 = w[3] + rotl(h, 5) + ((g & (m ^ CRYPT_MIX_M3)) ^ CRYPT_MIX_M3) + CRYPT_MIX_K4;
    uint32_t expected[5] = {
        w[0] + w[4] + ((h & (m ^ l)) ^ m) + rotl(g2, 5) + CRYPT_MIX_K5,
        w[1] + g2, w[2] + rotl(h, 30), w[3] + l, w[4] + m,
    };

    TArray<uint8_t> out;
    CryptDeriveKey(CRYPT_ALGORITHM_RC4, 0, sizeof(material), material, &out);
    ASSERT_EQ(out.Count(), 20u);
    EXPECT_EQ(0, memcmp(out.Ptr(), expected, 20));
}
