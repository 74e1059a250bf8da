// The compressor against the decoder, and the shape of the streams it writes.

#include "base/compress/tests/cmptest.h"

#include <iterator>
#include <numeric>
#include <random>
#include <cstring>
#include <thread>

namespace {

TEST(CmpTables, LengthAndDistanceCodesEqualDeflate) {
    // RFC 1951, section 3.2.5: length codes 257 to 285 and distance codes 0 to 29.
    const unsigned rfcLengthBase[29] = {
        3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31,
        35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258,
    };
    const unsigned rfcLengthExtra[29] = {
        0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0,
    };
    const unsigned rfcDistanceBase[30] = {
        1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769,
        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577,
    };
    const unsigned rfcDistanceExtra[30] = {
        0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13,
    };
    for (unsigned k = 0; k < 29; ++k) {
        EXPECT_EQ(MIN_LENGTH + s_lengthBase[k], rfcLengthBase[k]) << k;
        EXPECT_EQ(s_extraBitsLength[k], rfcLengthExtra[k]) << k;
    }
    for (unsigned k = 0; k < 30; ++k) {
        EXPECT_EQ(s_magnitudeBase[k] + 1, rfcDistanceBase[k]) << k;
        EXPECT_EQ(s_extraBitsDistance[k], rfcDistanceExtra[k]) << k;
    }
    // Every length index maps to the code whose range holds it.
    for (unsigned index = 0; index <= CMP_MAX_LENGTH_INDEX; ++index) {
        unsigned k = s_codeLength[index];
        EXPECT_GE(index, s_lengthBase[k]);
        EXPECT_LT(index - s_lengthBase[k], 1u << s_extraBitsLength[k]);
    }
    // The largest delta magnitude reaches 2^31 - 1.
    EXPECT_EQ(s_magnitudeBase[61] + (1u << s_extraBitsDistanceDelta[123]) - 1, 0x7FFFFFFFu);
    EXPECT_EQ(CmpMagnitudeCode(0x7FFFFFFF), 61u);
}

struct RoundTripCase {
    const char * name;
    Bytes        source;
    bool         withOld;
    Bytes        old;
    bool         stored;
    unsigned     method;  // of a stream that is not stored
};

TEST(CmpRoundTrip, PlainAndDelta) {
    Bytes text = TestText(200000, 1);
    Bytes binary = TestBinary(200000, 2);
    Bytes randomOld = TestRandom(1 << 20, 3);
    std::vector<RoundTripCase> cases = {
        { "empty", {}, false, {}, true, 0 },
        { "empty with old data", {}, true, TestText(100, 4), true, 0 },
        { "1 MB random", TestRandom(1 << 20, 5), false, {}, true, 0 },
        { "1 MB random against other random", TestRandom(1 << 20, 6), true, randomOld, true, 0 },
        { "text", text, false, {}, false, CMP_METHOD_PLAIN },
        { "binary", binary, false, {}, false, CMP_METHOD_PLAIN },
        { "skewed bytes, long codes", TestSkewed(100000, 7), false, {}, false, CMP_METHOD_PLAIN },
        { "edited text against old", TestEdit(text, 300, 8), true, text, false, CMP_METHOD_DELTA },
        { "edited binary against old", TestEdit(binary, 300, 9), true, binary, false, CMP_METHOD_DELTA },
        { "identical text", text, true, text, false, CMP_METHOD_DELTA },
        { "half of old", Bytes(text.begin(), text.begin() + 100000), true, text, false, CMP_METHOD_DELTA },
        { "twice old", [&] { Bytes b = binary; b.insert(b.end(), text.begin(), text.end()); return b; }(),
          true, binary, false, CMP_METHOD_DELTA },
        { "unrelated old", text, true, TestRandom(150000, 10), false, CMP_METHOD_DELTA },
        { "old too small for an index", Bytes(12, 'q'), true, Bytes(6, 'q'), true, 0 },
    };
    for (unsigned size = 1; size <= 7; ++size) {
        cases.push_back({ "short", Bytes(size, 'a'), false, {}, true, 0 });
        cases.push_back({ "short with old", Bytes(size, 'a'), true, Bytes(size, 'a'), true, 0 });
    }

    for (const RoundTripCase & c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.source.size()) + " bytes");
        const Bytes * old = c.withOld ? &c.old : nullptr;
        Bytes stream = TestCompress(c.source, old);
        if (c.stored) {
            EXPECT_EQ(stream, c.source);
        }
        else {
            EXPECT_LE(stream.size() + 4, c.source.size());
            EXPECT_EQ(stream.size() % 4, 0u);
            EXPECT_EQ(TestMethod(stream), c.method);
        }
        Bytes output;
        EXPECT_TRUE(TestDecompress(stream, c.source.size(), &output, old));
        EXPECT_EQ(output, c.source);
    }
}

TEST(CmpCompress, OutputDoesNotDependOnEarlierCalls) {
    // The tables a thread keeps between calls: each source compresses to
    // the same stream on a thread that never compressed before as after a
    // series of larger, smaller and delta calls on this one.
    Bytes text = TestText(300000, 21);
    Bytes edited = TestEdit(text, 50, 22);
    struct Input { Bytes source; const Bytes * old; };
    const Input inputs[] = {
        { edited, &text },
        { Bytes(text.begin(), text.begin() + 4096), nullptr },
        { TestBinary(70000, 23), nullptr },
        { Bytes(edited.begin(), edited.begin() + 9000), &text },
        { TestSkewed(600, 24), nullptr },
        { Bytes(text.begin() + 5, text.begin() + 4101), nullptr },
    };
    for (const Input & input : inputs)
        TestCompress(input.source, input.old);
    for (unsigned i = 0; i < std::size(inputs); ++i) {
        Bytes fresh;
        std::thread([&] { fresh = TestCompress(inputs[i].source, inputs[i].old); }).join();
        EXPECT_EQ(TestCompress(inputs[i].source, inputs[i].old), fresh) << "input " << i;
    }
}

TEST(CmpCompress, SegmentsParsedApartGiveTheOnePassStream) {
    // Sources whose parses meet soon, late (long copies of a run) or on
    // literals only, cut into segments of a few window lengths.
    Bytes mixed = TestText(150000, 31);
    Bytes binary = TestBinary(120000, 32);
    mixed.insert(mixed.end(), binary.begin(), binary.end());
    mixed.insert(mixed.end(), 90000, 'r');
    Bytes random = TestRandom(100000, 33);
    mixed.insert(mixed.end(), random.begin(), random.end());
    // Copies of 600 bytes from earlier text laid across every edge of the
    // cuts below, in sources one byte either side of a multiple of 2, 3 and 7.
    Bytes spanning = TestText(420001, 36);
    for (unsigned count : { 2u, 3u, 7u }) {
        for (unsigned k = 1; k < count; ++k) {
            size_t edge = spanning.size() * k / count;
            std::copy_n(spanning.begin() + (edge - 20000), 600, spanning.begin() + (edge - 300));
        }
    }
    // Whether every cut's parses meet: a run's long copies may keep them
    // apart to the end, and then the source is parsed in one pass.
    const struct {
        Bytes source;
        bool  joins;
    } sources[] = {
        { mixed, false },
        { TestText(400000, 34), true },
        { Bytes(300000, 0), false },
        { TestRandom(250000, 35), true },
        { spanning, true },
        { Bytes(spanning.begin(), spanning.end() - 1), true },
        { Bytes(spanning.begin(), spanning.end() - 2), true },
    };
    auto compress = [] (const Bytes & source, unsigned count, bool * joined) {
        Bytes stream(source.size());
        CmpBitWriter writer(stream.data(), unsigned(stream.size()));
        *joined = CmpCompressPlainSegments(&writer, source.data(), unsigned(source.size()), count);
        writer.Finish();
        stream.resize(writer.Full() ? 0 : writer.Length());
        return stream;
    };
    for (unsigned i = 0; i < std::size(sources); ++i) {
        bool joined = false;
        Bytes onePass = compress(sources[i].source, 1, &joined);
        EXPECT_FALSE(joined);
        for (unsigned count : { 2u, 3u, 7u }) {
            EXPECT_EQ(compress(sources[i].source, count, &joined), onePass) << "source " << i << ", " << count << " segments";
            if (sources[i].joins)
                EXPECT_TRUE(joined) << "source " << i << ", " << count << " segments";
        }
    }
}

TEST(CmpCompress, DeltaPaysOnlyForChanges) {
    Bytes old = TestBinary(300000, 20);
    Bytes edited = TestEdit(old, 50, 21);
    Bytes plain = TestCompress(edited);
    Bytes delta = TestCompress(edited, &old);
    EXPECT_LT(delta.size() * 20, plain.size());
    Bytes output;
    EXPECT_TRUE(TestDecompress(delta, edited.size(), &output, &old));
    EXPECT_EQ(output, edited);
    // Without the old data the delta copies cannot be made.
    TestLog log;
    EXPECT_FALSE(TestDecompress(delta, edited.size(), &output, nullptr));
    EXPECT_THAT(log.Lines(), testing::ElementsAre(TEST_CORRUPT_LINE));
}

TEST(CmpCompress, MethodFollowsSizeRule) {
    Bytes source = TestText(1000, 30);
    const struct {
        size_t   oldBytes;
        unsigned method;
    } cases[] = { { 500, 1 }, { 499, 0 }, { 2000, 1 }, { 2001, 0 }, { 1000, 1 } };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.oldBytes);
        Bytes old = TestText(c.oldBytes, 31);
        Bytes stream = TestCompress(source, &old);
        ASSERT_LT(stream.size(), source.size());
        EXPECT_EQ(TestMethod(stream), c.method);
        Bytes output;
        EXPECT_TRUE(TestDecompress(stream, source.size(), &output, &old));
        EXPECT_EQ(output, source);
    }
}

TEST(CmpCompress, RunOfOneByteIsLiteralThenLongestCopies) {
    Bytes source(1 + 258 * 40 + 50, 'z');
    TestStream stream = TestParse(TestCompress(source), source.size());
    ASSERT_EQ(stream.blocks.size(), 1u);
    const std::vector<TestSymbol> & symbols = stream.blocks[0].symbols;
    ASSERT_EQ(symbols.size(), 42u);
    EXPECT_EQ(symbols[0].kind, TestSymbol::LITERAL);
    EXPECT_EQ(symbols[0].value, unsigned('z'));
    for (size_t i = 1; i < symbols.size(); ++i) {
        EXPECT_EQ(symbols[i].kind, TestSymbol::WINDOW);
        EXPECT_EQ(symbols[i].distance, 1);
        EXPECT_EQ(symbols[i].value, i + 1 < symbols.size() ? 258u : 50u);
    }
}

TEST(CmpCompress, WindowReachesBack32768Bytes) {
    for (size_t period : { size_t(32768), size_t(32769) }) {
        SCOPED_TRACE(period);
        Bytes source = TestRandom(period, 45);
        source.insert(source.end(), source.begin(), source.begin() + 20000);
        Bytes packed = TestCompress(source);
        if (period > CMP_WINDOW_SIZE) {
            EXPECT_EQ(packed, source);  // random data out of reach: stored
            continue;
        }
        TestStream stream = TestParse(packed, source.size());
        size_t copied = 0;
        for (const TestBlock & block : stream.blocks) {
            for (const TestSymbol & symbol : block.symbols) {
                if (symbol.kind == TestSymbol::WINDOW && symbol.distance == 32768)
                    copied += symbol.value;
            }
        }
        EXPECT_EQ(copied, 20000u);
        Bytes output;
        EXPECT_TRUE(TestDecompress(packed, source.size(), &output));
        EXPECT_EQ(output, source);
    }
}

TEST(CmpCompress, ShortCopyIsTheNearestOfTheLongestTheWalkReaches) {
    // The target "abcdefgQ" and, before it, a copy source far back, then
    // maybe 300 blockers sharing only 3 bytes with the target and with the
    // target less its first byte (a walk of the chain stops after 255
    // positions), then copy sources near. No match of 8 anywhere.
    constexpr int FAR = -1;
    constexpr int LAST_BLOCKER = -2;
    const struct {
        const char *              name;
        const char *              far;
        bool                      blocked;
        std::vector<const char *> nears;
        unsigned                  length;
        int                       from;  // FAR, LAST_BLOCKER or a near's index
    } cases[] = {
        { "7 far, reached", "abcdefgP", false, {}, 7, FAR },
        { "7 far, blocked; 5 near", "abcdefgP", true, { "abcdeR" }, 5, 0 },
        { "two 5s near: the nearer", "abcdefgP", true, { "abcdeR", "abcdeS" }, 5, 1 },
        { "6 far, blocked; 4 and 5 near", "abcdefP", true, { "abcdeR", "abcdS" }, 5, 0 },
        { "5 far, blocked; only 3s near", "abcdeP", true, {}, 3, LAST_BLOCKER },
    };
    // Runs of high bytes, which compress and hold nothing the target could
    // copy; each copy source and the target follow a byte of their own, so
    // that no copy reaches into them from before.
    auto filler = [] (Bytes * source, size_t bytes) {
        for (size_t i = 0; i < bytes; ++i)
            source->push_back(uint8_t(0x80 + i % 16));
    };
    uint8_t separator = 0;
    auto put = [&] (Bytes * source, const char * text, bool alone = true) {
        if (alone)
            source->push_back(++separator);
        size_t at = source->size();
        source->insert(source->end(), text, text + strlen(text));
        return at;
    };
    for (const auto & c : cases) {
        // A small source's walk and the chains of larger ones, from their
        // least size up, name the same copy.
        for (size_t lead : { size_t(100), size_t(10000), size_t(40000) }) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(lead) + " bytes first");
            Bytes source;
            separator = 0;
            filler(&source, lead);
            std::vector<size_t> from = { put(&source, c.far) };
            filler(&source, 10);
            for (unsigned k = 0; c.blocked && k < 300; ++k) {
                from.resize(1);
                from.push_back(put(&source, "abcZbcdY", false));
                filler(&source, 2);
            }
            size_t lastBlocker = from.back();
            from.resize(1);
            for (const char * near : c.nears) {
                from.push_back(put(&source, near));
                filler(&source, 20);
            }
            size_t target = put(&source, "abcdefgQ");
            filler(&source, 100);
            size_t expected = c.from == FAR ? from[0] : c.from == LAST_BLOCKER ? lastBlocker : from[1 + c.from];

            Bytes packed = TestCompress(source);
            const TestSymbol * atTarget = nullptr;
            size_t pos = 0;
            TestStream stream = TestParse(packed, source.size());
            for (const TestBlock & block : stream.blocks) {
                for (const TestSymbol & symbol : block.symbols) {
                    if (pos == target)
                        atTarget = &symbol;
                    pos += symbol.kind == TestSymbol::LITERAL ? 1 : symbol.value;
                }
            }
            ASSERT_NE(atTarget, nullptr);
            EXPECT_EQ(atTarget->kind, TestSymbol::WINDOW);
            EXPECT_EQ(atTarget->value, c.length);
            EXPECT_EQ(atTarget->distance, int64_t(target - expected));
        }
    }
}

TEST(CmpCompress, IdenticalOldDataIsLongestDeltaCopiesAtOffsetZero) {
    // Random data has no repeated 6-byte strings. After the full copies, 7
    // or more bytes left make one shorter copy; fewer end as literals, since
    // the last 6 old positions are not indexed.
    const struct {
        size_t   bytes;
        unsigned lastCopy;
        unsigned literals;
    } cases[] = { { 261 * 383 + 37, 37, 0 }, { 261 * 383 + 6, 0, 6 }, { 261 * 20, 0, 0 } };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.bytes);
        Bytes source = TestRandom(c.bytes, 40);
        Bytes packed = TestCompress(source, &source);
        TestStream stream = TestParse(packed, source.size());
        ASSERT_EQ(stream.method, CMP_METHOD_DELTA);
        std::vector<TestSymbol> symbols;
        for (const TestBlock & block : stream.blocks)
            symbols.insert(symbols.end(), block.symbols.begin(), block.symbols.end());

        size_t fullCopies = c.bytes / 261;
        size_t copies = fullCopies + (c.lastCopy ? 1 : 0);
        ASSERT_EQ(symbols.size(), copies + c.literals);
        size_t position = 0;
        for (size_t i = 0; i < copies; ++i) {
            EXPECT_EQ(symbols[i].kind, TestSymbol::DELTA);
            EXPECT_EQ(symbols[i].value, i < fullCopies ? 261u : c.lastCopy);
            EXPECT_EQ(symbols[i].distance, 0);
            EXPECT_EQ(symbols[i].code, 1u);  // zero is sent as minus zero
            position += symbols[i].value;
        }
        for (size_t i = copies; i < symbols.size(); ++i) {
            EXPECT_EQ(symbols[i].kind, TestSymbol::LITERAL);
            EXPECT_EQ(symbols[i].value, source[position++]);
        }
        EXPECT_EQ(position, source.size());
        Bytes output;
        EXPECT_TRUE(TestDecompress(packed, source.size(), &output, &source));
        EXPECT_EQ(output, source);
    }
}

TEST(CmpCompress, BlockClosesAt65536SymbolsWithNewTables) {
    // Bytes of 200 values: about 7.6 bits each and hardly any matches.
    std::mt19937 rng(50);
    Bytes source(70000);
    for (uint8_t & b : source)
        b = uint8_t(rng() % 200);
    Bytes packed = TestCompress(source);
    ASSERT_LT(packed.size(), source.size());
    TestStream stream = TestParse(packed, source.size());
    ASSERT_EQ(stream.blocks.size(), 2u);
    EXPECT_EQ(stream.blocks[0].symbols.size(), 65536u);
    EXPECT_EQ(stream.blocks[0].totalCode, 15u);
    EXPECT_GT(stream.blocks[1].litLenCount, 0u);
    EXPECT_EQ(stream.blocks[1].totalCode, (stream.blocks[1].symbols.size() + 4095) / 4096 - 1);
    Bytes output;
    EXPECT_TRUE(TestDecompress(packed, source.size(), &output));
    EXPECT_EQ(output, source);
}

TEST(CmpCompress, ManyCopiesCloseBlocksEarly) {
    // Text is mostly copies: blocks close at a 4096-symbol mark.
    Bytes source = TestText(400000, 60);
    Bytes packed = TestCompress(source);
    TestStream stream = TestParse(packed, source.size());
    ASSERT_GT(stream.blocks.size(), 1u);
    for (size_t i = 0; i + 1 < stream.blocks.size(); ++i) {
        EXPECT_EQ(stream.blocks[i].symbols.size() % 4096, 0u);
        EXPECT_LT(stream.blocks[i].symbols.size(), 65536u);
    }
}

// Records of a table as written by CmpHuffBuildCodes: {run, length} pairs.
std::vector<std::pair<unsigned, unsigned>> ReadRecords (const Bytes & bits, unsigned * count) {
    CmpBitReader reader(bits.data(), unsigned(bits.size()));
    *count = reader.Read(16);
    std::vector<std::pair<unsigned, unsigned>> records;
    for (int c = int(*count) - 1; c >= 0;) {
        reader.Refill();
        unsigned value = CmpHuffDecode(CmpHuffRecordDecoder(), &reader);
        records.push_back({ value >> 5, value & 31 });
        c -= int(value >> 5) + 1;
    }
    return records;
}

Bytes WriteTable (const std::vector<uint32_t> & freq, std::vector<CmpHuffCode> * codes) {
    Bytes buffer(4096);
    CmpBitWriter writer(buffer.data(), unsigned(buffer.size()));
    codes->assign(freq.size(), CmpHuffCode{});
    CmpHuffBuildCodes(freq.data(), unsigned(freq.size()), codes->data(), &writer);
    writer.Finish();
    buffer.resize(writer.Length());
    return buffer;
}

TEST(CmpHuffTables, SingleSymbolIsSentWithoutLengthsAndTakesNoBits) {
    std::vector<uint32_t> freq(CMP_LITLEN_SYMBOLS_PLAIN);
    freq[65] = 1000;
    std::vector<CmpHuffCode> codes;
    Bytes table = WriteTable(freq, &codes);
    EXPECT_EQ(codes[65].bits, 0u);

    unsigned count;
    std::vector<std::pair<unsigned, unsigned>> records = ReadRecords(table, &count);
    EXPECT_EQ(count, 66u);
    std::vector<std::pair<unsigned, unsigned>> expected(8, { 7, 0 });
    expected.push_back({ 1, 0 });
    EXPECT_EQ(records, expected);

    // The decoder yields the symbol from no input.
    CmpBitReader reader(table.data(), unsigned(table.size()));
    CmpHuffDecoder decoder;
    CmpHuffReadTable(&reader, &decoder);
    CmpBitReader ones((const uint8_t *)"\xFF\xFF\xFF\xFF", 4);
    ones.Refill();
    EXPECT_EQ(CmpHuffDecode(decoder, &ones), 65u);
    EXPECT_EQ(ones.Peek(32), 0xFFFFFFFFu);

    // A whole stream of that one literal.
    TestStreamWriter writer(CMP_METHOD_PLAIN);
    writer.Block({ 65 }, {}, {}, 15);
    Bytes output;
    EXPECT_TRUE(TestDecompress(writer.Finish(), 5000, &output));
    EXPECT_EQ(output, Bytes(5000, 65));
}

TEST(CmpHuffTables, RunsOfEqualLengthsShareRecords) {
    // Symbols 2 to 10 are unused: nine equal lengths (0) from symbol 10 down.
    std::vector<uint32_t> freq(12);
    freq[0] = 1;
    freq[1] = 1;
    freq[11] = 2;
    std::vector<CmpHuffCode> codes;
    unsigned count;
    std::vector<std::pair<unsigned, unsigned>> records = ReadRecords(WriteTable(freq, &codes), &count);
    EXPECT_EQ(count, 12u);
    std::vector<std::pair<unsigned, unsigned>> expected = { { 0, 1 }, { 7, 0 }, { 0, 0 }, { 1, 2 } };
    EXPECT_EQ(records, expected);
}

TEST(CmpHuffTables, FixedRecordCodeIsComplementedCanonical) {
    // The three 3-bit codes 111, 110 and 101 are (run 0, length 8), (0, 9), (0, 10).
    for (unsigned value = 8; value <= 10; ++value) {
        unsigned bits;
        EXPECT_EQ(TestRecordCode(value, &bits), 7 - (value - 8));
        EXPECT_EQ(bits, 3u);
    }
}

TEST(CmpHuffTables, CodesDecodeToTheirSymbols) {
    // Fibonacci frequencies give codes of up to 29 bits, far past the
    // decoder's direct table.
    std::vector<uint32_t> freq(CMP_LITLEN_SYMBOLS_DELTA);
    uint32_t a = 1;
    uint32_t b = 1;
    for (unsigned i = 0; i < 30; ++i) {
        freq[i * 10 + 3] = a;
        uint32_t next = a + b;
        a = b;
        b = next;
    }
    std::vector<CmpHuffCode> codes;
    Bytes table = WriteTable(freq, &codes);
    unsigned longest = 0;
    Bytes buffer(1 << 16);
    CmpBitWriter writer(buffer.data(), unsigned(buffer.size()));
    for (unsigned symbol = 0; symbol < freq.size(); ++symbol) {
        if (freq[symbol])
            writer.Write(codes[symbol].code, codes[symbol].bits);
        longest = std::max(longest, codes[symbol].bits);
    }
    writer.Finish();
    EXPECT_EQ(longest, 29u);

    CmpBitReader tableReader(table.data(), unsigned(table.size()));
    CmpHuffDecoder decoder;
    CmpHuffReadTable(&tableReader, &decoder);
    CmpBitReader reader(buffer.data(), writer.Length());
    for (unsigned symbol = 0; symbol < freq.size(); ++symbol) {
        if (!freq[symbol])
            continue;
        reader.Refill();
        ASSERT_EQ(CmpHuffDecode(decoder, &reader), symbol);
    }
}

TEST(CmpHuffTables, TableLongerThanAnyAlphabetKeepsItsLengths) {
    // Only a hand-made stream sends more symbols than an alphabet has: 112
    // codes of 8 bits and 288 of 9 (a complete code), in runs of eight.
    constexpr unsigned COUNT = 400;
    constexpr unsigned SHORT = 112;
    Bytes buffer(256);
    CmpBitWriter writer(buffer.data(), unsigned(buffer.size()));
    writer.Write(COUNT, 16);
    for (unsigned symbol = COUNT; symbol > 0; symbol -= 8) {
        unsigned bits;
        uint32_t code = TestRecordCode(7 * 32 + (symbol > SHORT ? 9 : 8), &bits);
        writer.Write(code, bits);
    }
    writer.Finish();
    CmpBitReader reader(buffer.data(), writer.Length());
    CmpHuffDecoder decoder;
    CmpHuffReadTable(&reader, &decoder);

    // Every 9-bit pattern decodes; an 8-bit code owns two of them.
    std::vector<unsigned> patterns(COUNT);
    for (uint64_t pattern = 0; pattern < 512; ++pattern) {
        uint32_t entry = CmpHuffLookup(decoder, pattern << 55);
        ASSERT_FALSE(entry & CMP_ENTRY_INVALID);
        unsigned symbol = CmpEntrySymbol(entry);
        ASSERT_LT(symbol, COUNT);
        EXPECT_EQ(CmpEntryBits(entry), symbol < SHORT ? 8u : 9u);
        ++patterns[symbol];
    }
    for (unsigned symbol = 0; symbol < COUNT; ++symbol)
        EXPECT_EQ(patterns[symbol], symbol < SHORT ? 2u : 1u) << symbol;
}

TEST(CmpHuffTables, RecordsOfTheLongestCodeReadInARow) {
    // Nine records of 16 bits, each two symbols of 16-bit codes: a refill
    // holds four of them, the fourth looked up from its last 16 bits.
    constexpr unsigned RECORDS = 9;
    constexpr unsigned VALUE = 1 * 32 + 16;  // run of two, length 16
    constexpr uint32_t AFTER = 0x5A5A;
    Bytes buffer(64);
    CmpBitWriter writer(buffer.data(), unsigned(buffer.size()));
    writer.Write(2 * RECORDS, 16);
    for (unsigned i = 0; i < RECORDS; ++i) {
        unsigned bits;
        uint32_t code = TestRecordCode(VALUE, &bits);
        ASSERT_EQ(bits, 16u);
        writer.Write(code, bits);
    }
    writer.Write(AFTER, 16);
    writer.Finish();

    CmpBitReader reader(buffer.data(), writer.Length());
    CmpHuffDecoder decoder;
    CmpHuffReadTable(&reader, &decoder);
    EXPECT_EQ(reader.Read(16), AFTER);
    EXPECT_FALSE(reader.Overrun());
    // Codes of one length go down from all ones in symbol order.
    for (unsigned symbol = 0; symbol < 2 * RECORDS; ++symbol) {
        uint32_t entry = CmpHuffLookup(decoder, uint64_t(0xFFFF - symbol) << 48);
        EXPECT_EQ(CmpEntrySymbol(entry), symbol);
        EXPECT_EQ(CmpEntryBits(entry), 16u);
    }
}

TEST(CmpHuffTables, LengthsAreLimitedTo31Bits) {
    // Fibonacci weights over 40 symbols would need 39-bit codes.
    uint32_t sorted[40];
    uint32_t a = 1;
    uint32_t b = 1;
    for (int i = 39; i >= 0; --i) {
        sorted[i] = a;
        uint32_t next = a + b;
        a = b;
        b = next;
    }
    unsigned groupCount[CMP_MAX_CODE_BITS + 1];
    CmpHuffBuildLengths(sorted, 40, groupCount);
    EXPECT_EQ(groupCount[0], 0u);
    EXPECT_GT(groupCount[31], 0u);
    EXPECT_EQ(std::accumulate(groupCount, groupCount + 32, 0u), 40u);
    uint64_t space = 0;
    for (unsigned length = 1; length <= 31; ++length)
        space += uint64_t(groupCount[length]) << (31 - length);
    EXPECT_EQ(space, uint64_t(1) << 31);  // still a complete code

    unsigned two[CMP_MAX_CODE_BITS + 1];
    const uint32_t pair[2] = { 5, 5 };
    CmpHuffBuildLengths(pair, 2, two);
    EXPECT_EQ(two[1], 2u);
}

TEST(CmpCompress, NonzeroFlagsAssert) {
    Bytes source = TestText(100, 70);
    Bytes output(100);
    unsigned bytes;
    EXPECT_ASSERT(CmpCompress(output.data(), &bytes, source.data(), 100, nullptr, 0, 1), "!flags");
}

} // namespace
