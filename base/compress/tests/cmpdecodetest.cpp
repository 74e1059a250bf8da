// The decoder on hand-made streams: edge cases of the format, every kind of
// corrupt data, and mutated or random input.

#include "base/compress/tests/cmptest.h"

#include <numeric>
#include <random>

namespace {

TEST(CmpDecompress, EqualSizesCopyTheInput) {
    Bytes stored = { 0xFF, 0xFF, 0xFF, 0xF0, 1, 2, 3 };  // would read as method 15
    Bytes output;
    EXPECT_TRUE(TestDecompress(stored, stored.size(), &output));
    EXPECT_EQ(output, stored);
    EXPECT_TRUE(TestDecompress({}, 0, &output));
    EXPECT_TRUE(output.empty());
}

TEST(CmpDecompress, HonoursEveryMinimumLength) {
    constexpr unsigned COPIES = 100;
    for (unsigned minimum : { 1u, 16u }) {
        SCOPED_TRACE(minimum);
        TestStreamWriter plain(CMP_METHOD_PLAIN, minimum);
        plain.Block({ 'a', CMP_LITERALS }, { 0 });
        plain.Literal('a');
        for (unsigned i = 0; i < COPIES; ++i)
            plain.WindowRaw(0, 0, 0, 0);  // minimum bytes from distance 1
        Bytes output;
        EXPECT_TRUE(TestDecompress(plain.Finish(), 1 + COPIES * minimum, &output));
        EXPECT_EQ(output, Bytes(1 + COPIES * minimum, 'a'));

        // Each copy starts 3 bytes after the end of the one before.
        Bytes old = TestRandom(2000, 1);
        TestStreamWriter delta(CMP_METHOD_DELTA, MIN_LENGTH, minimum);
        delta.Block({ CMP_LITERALS + CMP_LENGTH_CODES }, {}, { TestDeltaCode(3) });
        Bytes expected;
        for (unsigned i = 0; i < COPIES; ++i) {
            delta.DeltaRaw(0, 0, TestDeltaCode(3), 0);
            size_t source = 3 + i * (minimum + 3);
            expected.insert(expected.end(), old.begin() + source, old.begin() + source + minimum);
        }
        EXPECT_TRUE(TestDecompress(delta.Finish(), expected.size(), &output, &old));
        EXPECT_EQ(output, expected);
    }
}

TEST(CmpDecompress, OverlappingCopyRepeatsRecentBytes) {
    TestStreamWriter writer(CMP_METHOD_PLAIN);
    writer.Block({ 'a', 'b', 'c', TestWindowSymbol(10), TestWindowSymbol(100) }, { TestWindowCode(2), TestWindowCode(3) });
    writer.Literal('a');
    writer.Literal('b');
    writer.Window(10, 2);
    writer.Literal('c');
    writer.Window(100, 3);
    Bytes expected = { 'a', 'b' };
    for (int i = 0; i < 10; ++i)
        expected.push_back(expected[expected.size() - 2]);
    expected.push_back('c');
    for (int i = 0; i < 100; ++i)
        expected.push_back(expected[expected.size() - 3]);
    Bytes output;
    EXPECT_TRUE(TestDecompress(writer.Finish(), expected.size(), &output));
    EXPECT_EQ(output, expected);
}

TEST(CmpDecompress, ShortDistancesRepeatTheirPatternFarFromTheEnds) {
    // Copies while the input and the output are far from their ends take
    // wide steps; those that overlap themselves must still repeat the bytes.
    const unsigned lengths[] = { 3, 7, 8, 9, 15, 16, 17, 40, 258 };
    for (unsigned distance = 1; distance <= 17; ++distance) {
        SCOPED_TRACE(distance);
        std::vector<unsigned> litLen;
        for (unsigned byte = 0; byte < 256; ++byte)
            litLen.push_back(byte);
        for (unsigned length : lengths)
            litLen.push_back(TestWindowSymbol(length));
        TestStreamWriter writer(CMP_METHOD_PLAIN);
        writer.Block(litLen, { TestWindowCode(distance) });
        Bytes expected;
        for (unsigned i = 0; i < distance; ++i) {
            expected.push_back(uint8_t(0x41 + i));
            writer.Literal(expected.back());
        }
        for (unsigned length : lengths) {
            writer.Window(length, distance);
            for (unsigned i = 0; i < length; ++i)
                expected.push_back(expected[expected.size() - distance]);
        }
        for (unsigned i = 0; i < 600; ++i) {
            expected.push_back(uint8_t(i * 7));
            writer.Literal(expected.back());
        }
        Bytes output;
        EXPECT_TRUE(TestDecompress(writer.Finish(), expected.size(), &output));
        EXPECT_EQ(output, expected);
    }
}

TEST(CmpDecompress, CopiesFarFromTheEndsReachTheFirstByteAndNoFurther) {
    // Far from the ends, distances are checked until the output holds the
    // longest of them; just before that, one more than the output is corrupt.
    struct Case {
        unsigned before;    // literals before the copy
        unsigned distance;
        bool     valid;
    };
    const Case cases[] = {
        { 1000, 1000, true }, { 1000, 1001, false },
        { 32767, 32767, true }, { 32767, 32768, false },
        { 40000, 32768, true },
    };
    // Sixteen letters: short codes keep the stream shorter than its output.
    std::vector<unsigned> litLen(16);
    std::iota(litLen.begin(), litLen.end(), unsigned('a'));
    litLen.push_back(TestWindowSymbol(3));
    TestLog log;
    for (const Case & c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " then " << c.distance);
        TestStreamWriter writer(CMP_METHOD_PLAIN);
        writer.Block(litLen, { TestWindowCode(c.distance) }, {}, 15);
        Bytes expected;
        for (unsigned i = 0; i < c.before; ++i) {
            expected.push_back(uint8_t('a' + (i * 7 + i / 16) % 16));
            writer.Literal(expected.back());
        }
        writer.Window(3, c.distance);
        for (unsigned i = 0; i < 3; ++i)
            expected.push_back(c.valid ? expected[expected.size() - c.distance] : 0);
        for (unsigned i = 0; i < 600; ++i) {
            expected.push_back(uint8_t('a' + i % 16));
            writer.Literal(expected.back());
        }
        Bytes output;
        EXPECT_EQ(TestDecompress(writer.Finish(), expected.size(), &output), c.valid);
        if (c.valid)
            EXPECT_EQ(output, expected);
    }
    EXPECT_EQ(log.Lines(), std::vector<std::wstring>(2, TEST_CORRUPT_LINE));
}

TEST(CmpDecompress, LiteralsBeforeACopyOfTheLongestShortCodes) {
    // Literals of 11-bit codes before a copy whose length (an 11-bit code
    // and 5 extra bits) and distance (a 9-bit code and 13) are the longest
    // one lookup each decodes, then another such literal: one literal leaves
    // the copy enough of the step's bits, more must not.
    std::vector<uint32_t> litLen(CMP_LITERALS + CMP_LENGTH_CODES);
    litLen['a'] = 1024;
    litLen[TestWindowSymbol(3)] = 512;
    for (unsigned i = 0; i < 7; ++i)
        litLen['b' + i] = 256 >> i;
    for (unsigned symbol : { unsigned('X'), unsigned('Y'), unsigned('Z'), TestWindowSymbol(162) })
        litLen[symbol] = 1;
    std::vector<uint32_t> distWindow(CMP_DIST_WINDOW_CODES);
    for (unsigned code = 0; code < 9; ++code)
        distWindow[code] = 256 >> code;
    distWindow[29] = 1;
    {
        Bytes scratch(4096);
        CmpBitWriter tables(scratch.data(), unsigned(scratch.size()));
        std::vector<CmpHuffCode> codes(litLen.size());
        std::vector<CmpHuffCode> distances(distWindow.size());
        CmpHuffBuildCodes(litLen.data(), unsigned(litLen.size()), codes.data(), &tables);
        CmpHuffBuildCodes(distWindow.data(), unsigned(distWindow.size()), distances.data(), &tables);
        for (unsigned symbol : { unsigned('X'), unsigned('Z'), TestWindowSymbol(162) })
            ASSERT_EQ(codes[symbol].bits, CMP_DIRECT_BITS);
        ASSERT_EQ(distances[29].bits, CMP_DIRECT_BITS_DIST);
    }

    const Bytes runs[] = { { 'X' }, { 'X', 'Z' }, { 'X', 'Z', 'X' }, { 'X', 'Z', 'X', 'Z' } };
    for (const Bytes & run : runs) {
        SCOPED_TRACE(run.size());
        TestStreamWriter writer(CMP_METHOD_PLAIN);
        writer.BlockByFrequency(litLen, distWindow);
        Bytes expected;
        auto literal = [&](uint8_t byte) {
            expected.push_back(byte);
            writer.Literal(byte);
        };
        auto copy = [&](unsigned length, unsigned distance) {
            writer.Window(length, distance);
            for (unsigned i = 0; i < length; ++i)
                expected.push_back(expected[expected.size() - distance]);
        };
        // Varied bytes where the long copy reaches back to, then the first
        // copy that the output holds the window for.
        for (unsigned i = 0; i < 1000; ++i)
            literal(uint8_t('b' + i * 5 % 7));
        while (expected.size() < 33000)
            literal('a');
        copy(3, 1);  // the literals begin a step
        for (uint8_t byte : run)
            literal(byte);
        copy(162, 32768);
        literal('Y');
        for (unsigned i = 0; i < 400; ++i)
            literal(uint8_t('a' + i % 8));
        Bytes output;
        EXPECT_TRUE(TestDecompress(writer.Finish(), expected.size(), &output));
        EXPECT_EQ(output, expected);
    }
}

TEST(CmpDecompress, CodesLongerThanTheDirectTableFarFromTheEnds) {
    // Skewed frequencies give most literals and distance codes more bits
    // than one lookup covers, next to short ones: the unchecked loop must
    // take both kinds, also a short length before a long distance.
    std::vector<uint32_t> litLen(CMP_LITERALS + CMP_LENGTH_CODES);
    for (unsigned symbol = 0; symbol < CMP_LITERALS; ++symbol)
        litLen[symbol] = symbol < 16 ? 1u << 16 : 1;
    litLen[TestWindowSymbol(3)] = 1u << 20;
    litLen[TestWindowSymbol(40)] = 1;
    std::vector<uint32_t> distWindow(CMP_DIST_WINDOW_CODES);
    for (unsigned code = 0; code < CMP_DIST_WINDOW_CODES; ++code)
        distWindow[code] = 1u << (CMP_DIST_WINDOW_CODES - code);
    std::vector<CmpHuffCode> litLenCodes(litLen.size());
    std::vector<CmpHuffCode> distCodes(distWindow.size());
    uint8_t tables[1024];
    CmpBitWriter tableWriter(tables, sizeof(tables));
    CmpHuffBuildCodes(litLen.data(), unsigned(litLen.size()), litLenCodes.data(), &tableWriter);
    CmpHuffBuildCodes(distWindow.data(), unsigned(distWindow.size()), distCodes.data(), &tableWriter);
    EXPECT_LE(litLenCodes[TestWindowSymbol(3)].bits, CMP_DIRECT_BITS);
    EXPECT_GT(litLenCodes[TestWindowSymbol(40)].bits, CMP_DIRECT_BITS);
    EXPECT_GT(litLenCodes[255].bits, CMP_DIRECT_BITS);
    EXPECT_GT(distCodes[CMP_DIST_WINDOW_CODES - 1].bits, CMP_DIRECT_BITS);
    // Distances have the smaller table: codes just past it take the long walk.
    EXPECT_TRUE(std::any_of(distCodes.begin(), distCodes.end(),
        [](const CmpHuffCode & code) { return code.bits == CMP_DIRECT_BITS_DIST + 1; }));

    TestStreamWriter writer(CMP_METHOD_PLAIN);
    writer.BlockByFrequency(litLen, distWindow);

    Bytes expected;
    // Short literals, with a long one now and then, so that the stream stays
    // shorter than the output.
    for (unsigned i = 0; i < 33000; ++i) {
        expected.push_back(uint8_t(i % 64 == 63 ? 200 + i % 50 : i * 7 % 16));
        writer.Literal(expected.back());
    }
    for (unsigned code = 0; code < CMP_DIST_WINDOW_CODES; ++code) {
        unsigned distance = s_magnitudeBase[code] + 1;
        for (unsigned length : { 3u, 40u }) {
            writer.Window(length, distance);
            for (unsigned i = 0; i < length; ++i)
                expected.push_back(expected[expected.size() - distance]);
            writer.Literal(uint8_t(code));
            expected.push_back(uint8_t(code));
        }
    }
    for (unsigned i = 0; i < 600; ++i) {
        expected.push_back(uint8_t(i));
        writer.Literal(expected.back());
    }
    Bytes output;
    EXPECT_TRUE(TestDecompress(writer.Finish(), expected.size(), &output));
    EXPECT_EQ(output, expected);
}

TEST(CmpDecompress, InputUsedUpBeforeTheOutputIsFullFails) {
    // One block of 4096 symbols from no bits. Past the end the input reads
    // as zero bits, whose tables are empty and decode literal 0 from no
    // bits: a stream that needs them is cut short, not a stream of zeros.
    TestStreamWriter writer(CMP_METHOD_PLAIN);
    writer.Block({ 'A' }, {}, {}, 0);
    Bytes stream = writer.Finish();
    ASSERT_LE(stream.size(), 400u);
    Bytes output;
    EXPECT_TRUE(TestDecompress(stream, 4096, &output));
    EXPECT_EQ(output, Bytes(4096, 'A'));
    TestLog log;
    EXPECT_FALSE(TestDecompress(stream, 10000, &output));
    EXPECT_EQ(log.Lines(), std::vector<std::wstring>{ TEST_CORRUPT_LINE });

    // Sixteen zero bytes: blocks of empty tables until the input runs out.
    EXPECT_FALSE(TestDecompress(Bytes(16, 0), 1 << 20, &output));
    // A real stream asked for more than it holds.
    Bytes text = TestText(5000, 3);
    Bytes compressed = TestCompress(text);
    ASSERT_LT(compressed.size(), text.size());
    EXPECT_FALSE(TestDecompress(compressed, text.size() + 1, &output));
}

TEST(CmpDecompress, MaxDecompressedBytesBoundsEveryStream) {
    EXPECT_LT(CmpMaxDecompressedBytes(16), uint64_t(1) << 31);
    EXPECT_EQ(CmpMaxDecompressedBytes(3), 3u) << "a stored stream of 3 bytes";
    // The most compressible data stays within the bound of its stream.
    Bytes flat(4 << 20, 'x');
    Bytes stream = TestCompress(flat);
    ASSERT_LT(stream.size(), flat.size());
    EXPECT_GE(CmpMaxDecompressedBytes(unsigned(stream.size())), flat.size());
}

TEST(CmpDecompress, OverfullTableDecodesAsSymbolZero) {
    unsigned lengthOne = 0 * 32 + 1;
    TestStreamWriter writer(CMP_METHOD_PLAIN);
    writer.RawTable(3, { lengthOne, lengthOne, lengthOne });  // three 1-bit codes
    writer.RawTable(0, {});
    writer.RawTotalCode(0);
    writer.Block({ 'B' }, {}, {}, 0);
    Bytes output;
    EXPECT_TRUE(TestDecompress(writer.Finish(), 5000, &output));
    Bytes expected(5000, 'B');
    std::fill_n(expected.begin(), 4096, 0);
    EXPECT_EQ(output, expected);
}

TEST(CmpDecompress, DeltaPositionFollowsNearSourcesOnly) {
    Bytes old = TestRandom(2000, 2);
    const unsigned k = TestDeltaSymbol(6);
    TestStreamWriter writer(CMP_METHOD_DELTA);
    writer.Block({ 'x', k }, {}, { TestDeltaCode(100), TestDeltaCode(0), TestDeltaCode(1000) });
    writer.Delta(6, 100);   // source 100, near the last source 0: position 106
    writer.Delta(6, 0);     // source 106
    writer.Literal('x');    // position 113
    writer.Delta(6, 1000);  // source 1113, far from 106: position 113 + 6
    writer.Delta(6, 0);     // source 119
    for (int i = 0; i < 100; ++i)
        writer.Literal('x');  // the output has to outgrow the stream
    Bytes expected;
    for (size_t at : { 100, 106 })
        expected.insert(expected.end(), old.begin() + at, old.begin() + at + 6);
    expected.push_back('x');
    for (size_t at : { 1113, 119 })
        expected.insert(expected.end(), old.begin() + at, old.begin() + at + 6);
    expected.insert(expected.end(), 100, 'x');
    Bytes output;
    EXPECT_TRUE(TestDecompress(writer.Finish(), expected.size(), &output, &old));
    EXPECT_EQ(output, expected);
}

struct StreamCase {
    const char * name;
    Bytes        stream;
    size_t       outputBytes;
    Bytes        old;
    bool         valid;
};

Bytes MethodOnly (unsigned method) {
    Bytes stream(8);
    stream[3] = uint8_t(method << 4);
    return stream;
}

TEST(CmpDecompress, CorruptDataFailsWithLogLine) {
    // Streams start with P literals so that the output is longer than the
    // stream; each case then faults, or just stays inside, a limit.
    constexpr unsigned P = 200;
    const Bytes old = TestRandom(P + 10, 3);
    const unsigned w3 = TestWindowSymbol(3);
    const unsigned w5 = TestWindowSymbol(5);
    const unsigned d6 = TestDeltaSymbol(6);
    auto plain = [](auto build) {
        TestStreamWriter writer(CMP_METHOD_PLAIN);
        build(writer);
        return writer.Finish();
    };
    auto delta = [](auto build) {
        TestStreamWriter writer(CMP_METHOD_DELTA);
        build(writer);
        return writer.Finish();
    };
    auto prefix = [](TestStreamWriter & w) {
        for (unsigned i = 0; i < P; ++i)
            w.Literal('a');
    };

    std::vector<StreamCase> cases = {
        { "method 2", MethodOnly(2), 100, {}, false },
        { "method 15", MethodOnly(15), 100, {}, false },
        { "window copy before the output start", plain([&](TestStreamWriter & w) {
              w.Block({ 'a', w3 }, { TestWindowCode(P + 1) });
              prefix(w);
              w.Window(3, P + 1);
          }), P + 10, {}, false },
        { "window copy from the first byte", plain([&](TestStreamWriter & w) {
              w.Block({ 'a', w3 }, { TestWindowCode(P) });
              prefix(w);
              w.Window(3, P);
          }), P + 3, {}, true },
        { "window copy as first symbol", plain([&](TestStreamWriter & w) {
              w.Block({ 'a', w3 }, { 0 });
              w.Window(3, 1);
              prefix(w);
          }), P + 10, {}, false },
        { "window copy past the output end", plain([&](TestStreamWriter & w) {
              w.Block({ 'a', w5 }, { 0 });
              prefix(w);
              w.Window(5, 1);
          }), P + 4, {}, false },
        { "window copy up to the output end", plain([&](TestStreamWriter & w) {
              w.Block({ 'a', w5 }, { 0 });
              prefix(w);
              w.Window(5, 1);
          }), P + 5, {}, true },
        { "window distance code 30", plain([&](TestStreamWriter & w) {
              w.Block({ 'a', w3 }, { 30 });
              prefix(w);
              w.WindowRaw(0, 0, 30, 0);
          }), P + 10, {}, false },
        { "delta length symbol in a plain stream", plain([&](TestStreamWriter & w) {
              w.Block({ CMP_LITLEN_SYMBOLS_PLAIN }, {});
          }), P, {}, false },
        { "literal/length symbol 314 in a delta stream", delta([&](TestStreamWriter & w) {
              w.Block({ CMP_LITLEN_SYMBOLS_DELTA }, {}, {});
          }), P, old, false },
        { "delta distance code 124", delta([&](TestStreamWriter & w) {
              w.Block({ d6 }, {}, { CMP_DIST_DELTA_CODES });  // both decoded from no bits
          }), P, old, false },
        { "delta source before the old data", delta([&](TestStreamWriter & w) {
              w.Block({ 'a', d6 }, {}, { TestDeltaCode(-int64_t(P) - 1) });
              prefix(w);
              w.Delta(6, -int64_t(P) - 1);
          }), P + 10, old, false },
        { "delta source at the old data start", delta([&](TestStreamWriter & w) {
              w.Block({ 'a', d6 }, {}, { TestDeltaCode(-int64_t(P)) });
              prefix(w);
              w.Delta(6, -int64_t(P));
          }), P + 6, old, true },
        { "delta source past the old data", delta([&](TestStreamWriter & w) {
              w.Block({ 'a', d6 }, {}, { TestDeltaCode(5) });
              prefix(w);
              w.Delta(6, 5);
          }), P + 10, old, false },
        { "delta source up to the old data end", delta([&](TestStreamWriter & w) {
              w.Block({ 'a', d6 }, {}, { TestDeltaCode(4) });
              prefix(w);
              w.Delta(6, 4);
          }), P + 6, old, true },
        { "delta copy without old data", delta([&](TestStreamWriter & w) {
              w.Block({ 'a', d6 }, {}, { TestDeltaCode(-int64_t(P)) });
              prefix(w);
              w.Delta(6, -int64_t(P));
          }), P + 10, {}, false },
        { "delta copy past the output end", delta([&](TestStreamWriter & w) {
              w.Block({ 'a', d6 }, {}, { TestDeltaCode(0) });
              prefix(w);
              w.Delta(6, 0);
          }), P + 5, old, false },
    };

    TestLog log;
    for (const StreamCase & c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.stream.size(), c.outputBytes);
        Bytes output;
        EXPECT_EQ(TestDecompress(c.stream, c.outputBytes, &output, c.old.empty() ? nullptr : &c.old), c.valid);
        if (c.valid)
            EXPECT_THAT(log.Lines(), testing::IsEmpty());
        else
            EXPECT_THAT(log.Lines(), testing::ElementsAre(TEST_CORRUPT_LINE));
    }
}

TEST(CmpDecompress, MutatedAndRandomStreamsFailCleanly) {
    struct Sample {
        Bytes source;
        Bytes old;
        Bytes stream;
    };
    std::vector<Sample> samples(4);
    samples[0].source = TestText(20000, 4);
    samples[1].source = TestBinary(20000, 5);
    samples[2].source = TestSkewed(8000, 6);
    samples[3].old = TestText(20000, 7);
    samples[3].source = TestEdit(samples[3].old, 40, 8);
    for (Sample & s : samples) {
        s.stream = TestCompress(s.source, s.old.empty() ? nullptr : &s.old);
        ASSERT_LT(s.stream.size(), s.source.size());
    }

    constexpr size_t GUARD = 64;
    TestLog log;
    unsigned failures = 0;
    unsigned successes = 0;
    auto decode = [&](const Bytes & stream, size_t outputBytes, const Bytes * old) {
        Bytes buffer(outputBytes + 2 * GUARD, 0xA5);
        bool result = CmpDecompress(buffer.data() + GUARD, unsigned(outputBytes), stream.data(), unsigned(stream.size()),
            old ? old->data() : nullptr, old ? unsigned(old->size()) : 0);
        for (size_t i = 0; i < GUARD; ++i) {
            if (buffer[i] != 0xA5 || buffer[GUARD + outputBytes + i] != 0xA5) {
                ADD_FAILURE() << "write outside the output";
                break;
            }
        }
        std::vector<std::wstring> lines = log.Lines();
        if (result)
            EXPECT_TRUE(lines.empty());
        else
            EXPECT_EQ(lines, std::vector<std::wstring>{ TEST_CORRUPT_LINE });
        (result ? successes : failures) += 1;
        return Bytes(buffer.begin() + GUARD, buffer.begin() + GUARD + outputBytes);
    };

    std::mt19937 rng(9);
    for (const Sample & s : samples)
        EXPECT_EQ(decode(s.stream, s.source.size(), s.old.empty() ? nullptr : &s.old), s.source);
    for (unsigned round = 0; round < 3000; ++round) {
        const Sample & s = samples[round % samples.size()];
        Bytes stream = s.stream;
        switch (rng() % 4) {
            case 0:
                for (unsigned n = 1 + rng() % 3; n; --n)
                    stream[rng() % stream.size()] ^= uint8_t(1 << (rng() % 8));
                break;
            case 1:
                stream[rng() % stream.size()] = uint8_t(rng());
                break;
            case 2:
                stream.resize(rng() % stream.size());
                break;
            default: {
                // Early bytes hold the tables: hit them more often.
                size_t at = rng() % std::min<size_t>(stream.size(), 64);
                stream[at] = uint8_t(rng());
                break;
            }
        }
        decode(stream, s.source.size(), s.old.empty() ? nullptr : &s.old);
    }
    for (unsigned round = 0; round < 2000; ++round) {
        Bytes stream = TestRandom(rng() % 600, rng());
        if (stream.size() >= 4 && round % 2)
            stream[3] = uint8_t((stream[3] & 0x0F) | (rng() % 2) << 4);  // method 0 or 1
        const Bytes * old = round % 3 ? &samples[3].old : nullptr;
        decode(stream, stream.size() + 1 + rng() % 5000, old);
    }
    EXPECT_GT(failures, 1000u);
    EXPECT_GT(successes, 4u);
}

TEST(CmpDecompress, LongerStreamThanOutputAsserts) {
    Bytes input(16);
    Bytes output(8);
    EXPECT_ASSERT(CmpDecompress(output.data(), 8, input.data(), 16, nullptr, 0), "compressedBytes <= outputBytes");
}

} // namespace
