#include "testing/qvtest.h"
#include "base/rtl/crc.h"

#include <set>
#include <vector>

namespace {

std::vector<uint8_t> MakeBuffer (uint32_t seed, size_t bytes) {
    std::vector<uint8_t> buffer(bytes);
    for (uint8_t & b : buffer) {
        seed = seed * 1664525 + 1013904223;
        b = (uint8_t) (seed >> 24);
    }
    return buffer;
}

TEST(Crc, CheckValueOfTheNineDigits) {
    EXPECT_EQ(CrcCompute(0, "123456789", 9), 0xCBF43926u);
}

TEST(Crc, NothingLeavesTheCrcUnchanged) {
    EXPECT_EQ(CrcCompute(0, nullptr, 0), 0u);
    EXPECT_EQ(CrcCompute(0x12345678, "", 0), 0x12345678u);
}

// Reference values from an independent CRC-32 (zlib's crc32) over the same
// generated buffers; lengths around the eight-byte stride.
TEST(Crc, AgreesWithReferenceOnGeneratedBuffers) {
    struct Case { uint32_t seed; size_t bytes; uint32_t crc; };
    const Case cases[] = {
        { 1, 1, 0xFD6D930A },
        { 2, 7, 0xD29D8114 },
        { 3, 8, 0x0544C5CF },
        { 4, 9, 0xAD2462B2 },
        { 5, 63, 0x33853CFB },
        { 6, 1000, 0x3CD7D49A },
        { 7, 4099, 0x61FFDBF6 },
    };
    for (const Case & c : cases) {
        std::vector<uint8_t> buffer = MakeBuffer(c.seed, c.bytes);
        EXPECT_EQ(CrcCompute(0, buffer.data(), buffer.size()), c.crc) << "seed " << c.seed;
        size_t split = c.bytes / 3;
        uint32_t crc = CrcCompute(0, buffer.data(), split);
        EXPECT_EQ(CrcCompute(crc, buffer.data() + split, c.bytes - split), c.crc) << "seed " << c.seed;
    }
}

TEST(Crc, NullDataWithBytesAsserts) {
    EXPECT_ASSERT(CrcCompute(0, nullptr, 1), "data || !bytes");
}

TEST(Hash32, EmptyInputGivesTheStartValue) {
    EXPECT_EQ(Hash32Compute(nullptr, 0), 0x325D1EAEu);
}

TEST(Hash32, EverySingleByteHashesDifferently) {
    std::set<uint32_t> seen;
    for (unsigned c = 0; c < 256; ++c) {
        uint8_t byte = (uint8_t) c;
        seen.insert(Hash32Compute(&byte, 1));
    }
    EXPECT_EQ(seen.size(), 256u);
}

TEST(Hash32, UsesTheFixedTableEntries) {
    // h = 0x325D1EAE + (T[0x32] ^ T[c] ^ (0x325D1EAE >> 6)); two one-byte
    // inputs differ only by T[c], so T[0] ^ T[1] shows through.
    uint8_t zero = 0, one = 1, two = 2, three = 3;
    uint32_t base = 0x325D1EAE;
    uint32_t d0 = Hash32Compute(&zero, 1) - base;
    uint32_t d1 = Hash32Compute(&one, 1) - base;
    uint32_t d2 = Hash32Compute(&two, 1) - base;
    uint32_t d3 = Hash32Compute(&three, 1) - base;
    EXPECT_EQ(d0 ^ d1, 0x2EB3C21Du ^ 0xA6F1D482u);
    EXPECT_EQ(d0 ^ d2, 0x2EB3C21Du ^ 0xBE24628Fu);
    EXPECT_EQ(d0 ^ d3, 0x2EB3C21Du ^ 0x35699E30u);
}


// The exported table is the one the hash runs on (the compressor's match
// hash adds up its words): one step per byte, from the fixed start value.
TEST(Hash32, TheExportedTableIsTheHashesOwn) {
    EXPECT_EQ(HASH32_TABLE[0], 0x2EB3C21Du);
    EXPECT_EQ(HASH32_TABLE[3], 0x35699E30u);
    std::set<uint32_t> words(HASH32_TABLE.begin(), HASH32_TABLE.end());
    EXPECT_EQ(words.size(), 256u);
    const uint32_t base = 0x325D1EAE;
    for (unsigned c = 0; c < 256; ++c) {
        uint8_t byte = (uint8_t) c;
        EXPECT_EQ(Hash32Compute(&byte, 1), base + (HASH32_TABLE[base >> 24] ^ HASH32_TABLE[c] ^ (base >> 6))) << c;
    }
}

} // namespace
