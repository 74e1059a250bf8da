// The compressor's output bytes, pinned: peers and stored files rely on
// them, so a faster match finder must write exactly what the first one did.
// The digests were taken from the compressor before its finder was reworked.

#include "base/compress/tests/cmptest.h"
#include "base/rtl/crc.h"

#include <cstring>
#include <functional>
#include <random>

namespace {

// Text from a few short words: every 3-byte hash chain is long, as in the
// archive's downloads.
Bytes FewWords (size_t bytes, uint32_t seed) {
    static const char * const s_words[] = { "stone", "river", "guard", "ember", "north", "quest", "lantern", "moss",
                                            "shield", "harbor", "copper", "gale", "thistle", "vault", "ash", "drum" };
    std::mt19937 rng(seed);
    Bytes out;
    while (out.size() < bytes) {
        const char * word = s_words[rng() % 16];
        out.insert(out.end(), word, word + strlen(word));
        out.push_back(rng() % 7 ? ' ' : uint8_t('0' + rng() % 10));
    }
    out.resize(bytes);
    return out;
}

// Random bytes over a small alphabet: short matches, so the chain walks run
// to their limit; with three letters most chain entries are hash collisions.
Bytes SmallAlphabet (size_t bytes, unsigned letters, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out(bytes);
    for (uint8_t & b : out)
        b = uint8_t('a' + rng() % letters);
    return out;
}

// Runs with periods 1 to 40, then random blocks repeated near the window's reach.
Bytes Periodic (uint32_t seed) {
    Bytes out;
    for (unsigned period = 1; period <= 40; ++period) {
        Bytes unit = TestRandom(period, seed + period);
        for (unsigned i = 0; i < 3000; ++i)
            out.push_back(unit[i % period]);
    }
    Bytes block = TestRandom(5000, seed);
    for (unsigned gap : { 32768u - 5000u, 32769u - 5000u, 32767u - 5000u }) {
        Bytes filler = TestRandom(gap, seed + gap);
        out.insert(out.end(), block.begin(), block.end());
        out.insert(out.end(), filler.begin(), filler.end());
    }
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

Bytes Concat (std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes & part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

struct PinnedCase {
    const char *         name;
    std::function<Bytes()> source;
    std::function<Bytes()> old;  // empty: plain method
    uint32_t             bytes;
    uint32_t             crc;
};

TEST(CmpCompress, OutputBytesArePinned) {
    const PinnedCase cases[] = {
        { "few words, 3 MiB", [] { return FewWords(3 << 20, 1); }, {}, 574028, 0x492C0A5E },
        { "few words, 4 KiB", [] { return FewWords(4096, 2); }, {}, 984, 0x98339325 },
        { "text", [] { return TestText(400000, 3); }, {}, 85160, 0xE028B90F },
        { "binary", [] { return TestBinary(400000, 4); }, {}, 190400, 0x29A01CA2 },
        { "skewed bytes", [] { return TestSkewed(200000, 5); }, {}, 76812, 0x0D0335C9 },
        { "three letters", [] { return SmallAlphabet(300000, 3, 6); }, {}, 74896, 0xEBE01951 },
        { "four letters", [] { return SmallAlphabet(300000, 4, 7); }, {}, 91820, 0xEA32C908 },
        { "periods and the window's reach", [] { return Periodic(8); }, {}, 95388, 0xA8611FCB },
        { "zeros, then text", [] { return Concat({ Bytes(100000, 0), TestText(20000, 9) }); }, {}, 4956, 0xFD974358 },
        { "mixed", [] { return Concat({ TestBinary(70000, 10), FewWords(50000, 11), TestRandom(9000, 12),
                                        SmallAlphabet(40000, 5, 13), TestText(60000, 14) }); }, {}, 82576, 0x8388CFB4 },
        { "matches reaching the end", [] { return Concat({ FewWords(61, 15), FewWords(61, 15) }); }, {}, 80, 0x4DFD16EE },
        { "few words edited, delta", [] { return TestEdit(FewWords(300000, 16), 400, 17); },
          [] { return FewWords(300000, 16); }, 11240, 0xBB07DAAC },
        { "four letters edited, delta", [] { return TestEdit(SmallAlphabet(200000, 4, 18), 200, 19); },
          [] { return SmallAlphabet(200000, 4, 18); }, 29012, 0xF6194A18 },
        { "binary against text, delta", [] { return TestBinary(100000, 20); }, [] { return TestText(150000, 21); },
          47900, 0x466D2AE3 },
    };
    for (const PinnedCase & c : cases) {
        Bytes source = c.source();
        Bytes old = c.old ? c.old() : Bytes();
        Bytes stream = TestCompress(source, c.old ? &old : nullptr);
        EXPECT_EQ(stream.size(), c.bytes) << c.name;
        EXPECT_EQ(CrcCompute(0, stream.data(), stream.size()), c.crc) << c.name;
        Bytes output;
        EXPECT_TRUE(TestDecompress(stream, source.size(), &output, c.old ? &old : nullptr)) << c.name;
        EXPECT_EQ(output, source) << c.name;
    }
}

} // namespace
