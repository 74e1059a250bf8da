#include "net/gamelib/randompool.h"
#include "net/gamelib/randompool_local.h"

#include "base/crypt/crypt.h"
#include "base/os/osrandom.h"
#include "testing/qvtest.h"

#include <set>
#include <thread>
#include <vector>

namespace {

RandomPoolInputs NoInputs () {
    RandomPoolInputs inputs = {};
    return inputs;
}

void Sha1 (const uint8_t pool[20], uint8_t digest[20]) {
    CryptHash(CRYPT_ALGORITHM_SHA1, digest, 20, pool);
}

uint32_t Rotl1 (uint32_t x) {
    return (x << 1) | (x >> 31);
}

} // namespace

TEST(RandomPoolMix, ThirtyTwoBytesRunThirtyTwoSteps) {
    uint8_t pool[20] = {};
    uint8_t data[32];
    for (unsigned i = 0; i < 32; ++i)
        data[i] = (uint8_t)(i * 11 + 5);
    uint8_t original[32];
    memcpy(original, data, 32);

    uint8_t mixed[20] = {};
    for (unsigned s = 0; s < 32; ++s)
        mixed[s % 20] ^= original[s];
    uint8_t digest[20];
    Sha1(mixed, digest);

    RandomPoolMix(pool, NoInputs(), 32, data);
    for (unsigned s = 0; s < 32; ++s)
        EXPECT_EQ(data[s], original[s] ^ digest[s % 20]) << s;
    for (unsigned k = 0; k < 20; ++k)
        EXPECT_EQ(pool[k], mixed[k] ^ digest[k]) << k;
}

TEST(RandomPoolMix, FourBytesMixFiveTimesOver) {
    uint8_t pool[20];
    for (unsigned k = 0; k < 20; ++k)
        pool[k] = (uint8_t)(200 - k);
    uint8_t data[4] = { 0x11, 0x22, 0x33, 0x44 };

    uint8_t mixed[20];
    for (unsigned k = 0; k < 20; ++k)
        mixed[k] = pool[k] ^ data[k % 4];
    uint8_t digest[20];
    Sha1(mixed, digest);

    uint8_t out[4];
    memcpy(out, data, 4);
    RandomPoolMix(pool, NoInputs(), 4, out);
    for (unsigned j = 0; j < 4; ++j)
        EXPECT_EQ(out[j], data[j] ^ digest[j] ^ digest[j + 4] ^ digest[j + 8] ^ digest[j + 12] ^ digest[j + 16]);
}

// The clocks and counters go into the words as P0 ^= t ^ c5,
// P1 ^= rotl(t, 1) ^ rotl(t ^ c5, 1), P2 ^= f ^ c4, P3 as P1: the same as
// XORing those words in through the system generator's bytes.
TEST(RandomPoolMix, ClockAndCounterWords) {
    RandomPoolInputs clocks = NoInputs();
    clocks.timeMs      = 0x80001234;
    clocks.fileTimeLow = 0x0BADF00D;
    clocks.ioCounter5  = 0x00000041;
    clocks.ioCounter4  = 0x00000007;

    uint32_t t = clocks.timeMs;
    uint32_t c5 = clocks.ioCounter5;
    uint32_t words[5] = {
        t ^ c5,
        Rotl1(t) ^ Rotl1(t ^ c5),
        clocks.fileTimeLow ^ clocks.ioCounter4,
        Rotl1(t) ^ Rotl1(t ^ c5),
        0,
    };
    RandomPoolInputs osBytes = NoInputs();
    memcpy(osBytes.osRandom, words, 20);

    uint8_t pool1[20] = { 1, 2, 3 };
    uint8_t pool2[20] = { 1, 2, 3 };
    uint8_t data1[8] = {};
    uint8_t data2[8] = {};
    RandomPoolMix(pool1, clocks, 8, data1);
    RandomPoolMix(pool2, osBytes, 8, data2);
    EXPECT_EQ(0, memcmp(pool1, pool2, 20));
    EXPECT_EQ(0, memcmp(data1, data2, 8));
}

TEST(RandomPoolMix, PoolCarriesThePreviousDigest) {
    uint8_t pool[20] = {};
    uint8_t first[8] = {};
    uint8_t second[8] = {};
    RandomPoolMix(pool, NoInputs(), 8, first);
    RandomPoolMix(pool, NoInputs(), 8, second);
    EXPECT_NE(0, memcmp(first, second, 8));
}

TEST(RandomPool, SystemGeneratorAnswers) {
    uint8_t a[32] = {};
    uint8_t b[32] = {};
    ASSERT_TRUE(OsRandomGet(sizeof(a), a));
    ASSERT_TRUE(OsRandomGet(sizeof(b), b));
    EXPECT_NE(0, memcmp(a, b, sizeof(a)));
}

TEST(RandomPool, FillsDifferOnEveryCall) {
    std::set<std::vector<uint8_t>> seen;
    for (int i = 0; i < 200; ++i) {
        std::vector<uint8_t> data(32, 0);
        RandomPoolFill((unsigned)data.size(), data.data());
        EXPECT_TRUE(seen.insert(data).second);
        // Bytes past the pool's 20 are filled too.
        EXPECT_NE(std::vector<uint8_t>(data.begin() + 20, data.end()), std::vector<uint8_t>(12, 0));
    }
    std::set<uint32_t> values;
    for (int i = 0; i < 200; ++i) {
        uint32_t value = 0;
        RandomPoolFill4(&value);
        values.insert(value);
    }
    EXPECT_GE(values.size(), 199u);
}

TEST(RandomPool, TwoThreadsAtOnce) {
    const int FILLS = 2000;
    std::vector<uint64_t> results[2];
    auto draw = [&](int index) {
        for (int i = 0; i < FILLS; ++i) {
            uint64_t value = 0;
            RandomPoolFill(sizeof(value), &value);
            results[index].push_back(value);
        }
    };
    std::thread a(draw, 0);
    std::thread b(draw, 1);
    a.join();
    b.join();
    std::set<uint64_t> all(results[0].begin(), results[0].end());
    all.insert(results[1].begin(), results[1].end());
    EXPECT_EQ(all.size(), 2u * FILLS);
}
