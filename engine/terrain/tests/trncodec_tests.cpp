#include "engine/terrain/trnbitstore.h"
#include "engine/terrain/trncodecheight.h"
#include "engine/terrain/trncodecshadow.h"
#include "engine/terrain/trnhuffman.h"
#include "testing/qvtest.h"
#include "trntestenc.h"

#include <algorithm>
#include <cstring>

namespace {

std::vector<float> Floats (const TArray<uint8_t> & bytes) {
    std::vector<float> values(bytes.Count() / 4);
    for (unsigned i = 0; i < values.size(); ++i)
        values[i] = TrnLeF32(bytes.Ptr() + 4 * i);
    return values;
}

bool DecodeOne (const std::vector<uint8_t> & stream, std::vector<float> * heights, unsigned * consumed) {
    TArray<uint8_t> out;
    const uint8_t * cursor = stream.data();
    bool            ok     = TrnHeightDecode({ 32, 32 }, &cursor, stream.data() + stream.size(), &out);
    *heights               = Floats(out);
    *consumed              = (unsigned) (cursor - stream.data());
    return ok;
}

// One chunk with DC 100 in every block and a one-bit table holding only
// symbol 512 (coefficient 0), written out by hand.
std::vector<uint8_t> FlatChunkBytes () {
    std::vector<uint8_t> bytes = {
        0x00, 0x64, 0x00, 0x00, 0x00,  // dcBase 100, dcBits 1, escBase 0, escBits 1
        0x00,                          // count width 1
        0x80, 0x00, 0x20, 0x00,        // length 1: one code; lengths 2 .. 18: none; symbol 512 ...
    };
    bytes.resize(5 + 133, 0);  // 36 table bits and 64 blocks of 16 zero bits, then the partial byte
    return bytes;
}

} // namespace

TEST(TrnBitStore, ShortInputsReadAsZerosPastTheirEnd) {
    const uint8_t data[] = { 0xA5, 0x3C, 0xFF };
    for (unsigned length = 0; length <= 3; ++length) {
        TrnBitReader reader;
        TrnBitReaderInit(&reader, data, length);
        EXPECT_EQ(reader.windowBits, 8 * length);
        uint32_t expect = 0;
        for (unsigned i = 0; i < length; ++i)
            expect |= (uint32_t) data[i] << (24 - 8 * i);
        EXPECT_EQ(TrnBitReaderRead(&reader, 16), expect >> 16);
        EXPECT_EQ(TrnBitReaderRead(&reader, 16), expect & 0xffff);
        EXPECT_EQ(reader.windowBits, 0u);
        EXPECT_EQ(TrnBitReaderBytesConsumed(&reader), length);
    }
}

TEST(TrnBitStore, ReadsAcrossWordsAndCountsPartialBytes) {
    std::vector<uint8_t> data(11);
    for (unsigned i = 0; i < data.size(); ++i)
        data[i] = (uint8_t) (0x11 * i + 3);
    TrnBitReader reader;
    TrnBitReaderInit(&reader, data.data(), (unsigned) data.size());
    unsigned pos = 0;
    for (unsigned bits : { 3u, 7u, 31u, 1u, 13u, 17u, 5u }) {
        uint32_t want = 0;
        for (unsigned i = 0; i < bits; ++i, ++pos)
            want = want << 1 | (data[pos / 8] >> (7 - pos % 8) & 1);
        EXPECT_EQ(TrnBitReaderRead(&reader, bits), want) << bits << " bits at " << pos;
        EXPECT_EQ(reader.windowBits, std::min(32u, 88 - pos));
        EXPECT_EQ(TrnBitReaderBytesConsumed(&reader), (pos + 7) / 8);
    }
    TrnBitReaderAlign(&reader);
    EXPECT_EQ(TrnBitReaderBytesConsumed(&reader), 10u);
    EXPECT_EQ(TrnBitReaderRead(&reader, 8), data[10]);
    EXPECT_EQ(reader.windowBits, 0u);
    EXPECT_EQ(TrnBitReaderBytesConsumed(&reader), 11u);
}

TEST(TrnBitStore, WriterStopsAtItsLimit) {
    uint8_t      out[6] = { 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE };
    TrnBitWriter writer;
    TrnBitWriterInit(&writer, out, 5);
    TrnBitWriterWrite(&writer, 12, 0xABC);
    TrnBitWriterWrite(&writer, 24, 0xDEF012);
    TrnBitWriterWrite(&writer, 9, 0x1FF);
    TrnBitWriterFlush(&writer);
    const uint8_t expect[6] = { 0xAB, 0xCD, 0xEF, 0x01, 0x2F, 0xEE };
    EXPECT_EQ(0, memcmp(out, expect, 6));
    EXPECT_EQ(writer.cursor - writer.start, 5);
}

TEST(TrnHuffman, CodesOfTheDeflateExampleDecode) {
    // Lengths 3, 3, 3, 3, 3, 2, 4, 4 for A .. H.
    TrnTestBits bits;
    std::vector<uint32_t> codes = TrnTestPutTable(&bits, 2, 4, 3, { 3, 3, 3, 3, 3, 2, 4, 4 });
    EXPECT_EQ(codes, (std::vector<uint32_t>{ 0b010, 0b011, 0b100, 0b101, 0b110, 0b00, 0b1110, 0b1111 }));
    const unsigned message[] = { 0, 5, 7, 6, 4, 1, 2, 3, 5, 6 };
    for (unsigned s : message)
        bits.Put(s == 5 ? 2 : s >= 6 ? 4 : 3, codes[s]);
    TrnBitReader reader;
    TrnBitReaderInit(&reader, bits.bytes.data(), (unsigned) bits.bytes.size());
    TrnHuffTable table;
    ASSERT_TRUE(TrnHuffTableRead(&reader, 8, 8, 4, &table));
    EXPECT_EQ(table.codes, 8u);
    TrnHuffDecoder decoder;
    TrnHuffDecoderBuild(&decoder, &table);
    for (unsigned s : message)
        EXPECT_EQ(TrnHuffDecode(&decoder, &reader), s);
}

TEST(TrnHuffman, LongAndShortCodesDecode) {
    struct Case {
        const char *          name;
        std::vector<unsigned> lengths;
    };
    std::vector<unsigned> ladder(1024, 0);  // symbol 100 + L has length L, two of length 18
    for (unsigned length = 1; length <= 18; ++length)
        ladder[100 + length] = length;
    ladder[1023] = 18;
    std::vector<unsigned> pair(1024, 0);
    pair[7]   = 1;
    pair[900] = 1;
    const Case cases[] = { { "one bit each", pair }, { "1 to 18 bits", ladder } };
    for (const Case & c : cases) {
        TrnTestBits bits;
        std::vector<uint32_t> codes = TrnTestPutTable(&bits, 4, 18, 10, c.lengths);
        std::vector<unsigned> message;
        for (unsigned s = 0; s < 1024; ++s)
            if (c.lengths[s]) {
                message.push_back(s);
                bits.Put(c.lengths[s], codes[s]);
            }
        TrnBitReader reader;
        TrnBitReaderInit(&reader, bits.bytes.data(), (unsigned) bits.bytes.size());
        TrnHuffTable table;
        ASSERT_TRUE(TrnHuffTableRead(&reader, 8, 1024, 18, &table)) << c.name;
        TrnHuffDecoder decoder;
        TrnHuffDecoderBuild(&decoder, &table);
        for (unsigned s : message)
            EXPECT_EQ(TrnHuffDecode(&decoder, &reader), s) << c.name;
        if (c.lengths == pair) {
            EXPECT_EQ(codes[7], 0u);
            EXPECT_EQ(codes[900], 1u);
        }
    }
}

TEST(TrnHuffman, BadTablesFail) {
    struct Case {
        const char * name;
        unsigned     width;
        std::vector<std::pair<unsigned, uint32_t>> counts;  // length, count
        bool         truncate;
    };
    const Case cases[] = {
        { "counts past the alphabet", 10, { { 18, 1025 } }, false },
        { "code space over-filled", 3, { { 1, 3 } }, false },
        { "count width of 32 bits", 31, {}, false },
        { "ends within the counts", 3, { { 1, 2 } }, true },
    };
    for (const Case & c : cases) {
        TrnTestBits bits;
        bits.Put(8, c.width);
        for (unsigned length = 1; length <= 18 && c.width < 31; ++length) {
            uint32_t count = 0;
            for (auto & entry : c.counts)
                if (entry.first == length)
                    count = entry.second;
            bits.Put(c.width + 1, count);
        }
        if (c.truncate)
            bits.bytes.resize(3);
        else
            bits.Put(16, 0x1234);
        TrnBitReader reader;
        TrnBitReaderInit(&reader, bits.bytes.data(), (unsigned) bits.bytes.size());
        TrnHuffTable table;
        EXPECT_FALSE(TrnHuffTableRead(&reader, 8, 1024, 18, &table)) << c.name;
    }
}

TEST(TrnHeightCodec, HandMadeStreams) {
    std::vector<float> heights;
    unsigned           consumed = 0;
    std::vector<uint8_t> flat = FlatChunkBytes();
    ASSERT_TRUE(DecodeOne(flat, &heights, &consumed));
    EXPECT_EQ(heights, std::vector<float>(1024, 100.0f));
    EXPECT_EQ(consumed, flat.size());  // the last byte holds only 4 bits of the stream

    flat.push_back(0x77);  // what follows the stream stays unread
    ASSERT_TRUE(DecodeOne(flat, &heights, &consumed));
    EXPECT_EQ(consumed, flat.size() - 1);

    for (unsigned length : { 120u, 9u, 4u, 0u }) {
        std::vector<uint8_t> cut = FlatChunkBytes();
        cut.resize(length);
        EXPECT_FALSE(DecodeOne(cut, &heights, &consumed)) << length;
        EXPECT_EQ(consumed, 0u);
        EXPECT_TRUE(heights.empty());
    }
}

TEST(TrnHeightCodec, CoefficientsGiveTheirBasisPatterns) {
    struct Case {
        const char *         name;
        unsigned             index;  // coefficient within block 9
        int32_t              value;
        std::vector<int32_t> block;  // expected 4 x 4, row-major, before C0
    };
    const Case cases[] = {
        { "C0 alone", 0, 0, std::vector<int32_t>(16, 0) },
        { "C4", 4, 1, { -1, -1, -1, -1, -1, -1, -1, -1, 1, 1, 1, 1, 1, 1, 1, 1 } },
        { "C1", 1, 1, { -1, -1, 1, 1, -1, -1, 1, 1, -1, -1, 1, 1, -1, -1, 1, 1 } },
    };
    for (const Case & c : cases) {
        TrnTestChunk chunk;
        chunk.dcBase = -20;
        chunk.dcBits = 6;
        for (unsigned b = 0; b < 64; ++b)
            chunk.coefficients[b * 16] = -20 + (int32_t) b % 40;
        if (c.index)
            chunk.coefficients[9 * 16 + c.index] = c.value;
        TrnTestBits bits;
        TrnTestPutChunk(&bits, chunk);
        std::vector<float> heights;
        unsigned           consumed = 0;
        ASSERT_TRUE(DecodeOne(bits.bytes, &heights, &consumed)) << c.name;
        EXPECT_EQ(consumed, bits.bytes.size());
        for (unsigned r = 0; r < 4; ++r)
            for (unsigned k = 0; k < 4; ++k)  // block 9: second block row, second column
                EXPECT_EQ(heights[(4 + r) * 32 + 4 + k], (float) (-11 + c.block[r * 4 + k])) << c.name;
        EXPECT_EQ(heights[0], -20.0f);
        EXPECT_EQ(heights[31 * 32 + 31], (float) (-20 + 63 % 40));
    }
}

TEST(TrnHeightCodec, EscapesAndManyChunksMatchTheTransform) {
    const int32_t escBases[] = { -3000, 700 };
    for (int32_t escBase : escBases) {
        std::vector<TrnTestChunk> chunks(6);  // 96 x 64
        TrnTestBits bits;
        std::vector<float> expect;
        for (unsigned n = 0; n < chunks.size(); ++n) {
            TrnTestChunk & chunk = chunks[n];
            chunk.dcBase  = -30000;
            chunk.escBase = escBase;
            chunk.escBits = 12;
            for (unsigned i = 0; i < chunk.coefficients.size(); ++i)
                chunk.coefficients[i] = i % 16 ? (int32_t) ((i * 37 + n * 11) % 1000) - 500 : (int32_t) (i * 7 + n);
            chunk.coefficients[5 * 16 + 3] = escBase + 5;
            chunk.coefficients[6 * 16 + 15] = escBase + 4095;
            if (escBase <= 511)
                chunk.coefficients[7 * 16 + 2] = 511;  // one past the last plain symbol
            TrnTestPutChunk(&bits, chunk);
            std::vector<float> h = TrnTestChunkHeights(chunk);
            expect.insert(expect.end(), h.begin(), h.end());
        }
        TArray<uint8_t> out;
        const uint8_t * cursor = bits.bytes.data();
        ASSERT_TRUE(TrnHeightDecode({ 96, 64 }, &cursor, bits.bytes.data() + bits.bytes.size(), &out));
        EXPECT_EQ(cursor, bits.bytes.data() + bits.bytes.size());
        EXPECT_EQ(Floats(out), expect) << escBase;
    }
}

TEST(TrnShadowCodec, RunsEncodeAndDecode) {
    struct Case {
        const char *         name;
        unsigned             width;
        std::vector<std::pair<unsigned, unsigned>> set;  // first, count of set pixels
        std::vector<uint8_t> encoded;
    };
    const Case cases[] = {
        { "all clear", 272, {}, { 255, 18 } },
        { "300 set", 300, { { 0, 300 } }, { 0, 255, 46 } },
        { "runs of 254 and 508", 1016, { { 254, 508 } }, { 254, 255, 254, 254 } },
        { "single pixels", 16, { { 0, 1 }, { 2, 1 }, { 15, 1 } }, { 0, 1, 1, 1, 12, 1 } },
    };
    for (const Case & c : cases) {
        const unsigned stride = (c.width + 7) / 8 + 2;
        std::vector<uint8_t> image(stride * 2, 0);
        for (unsigned row = 0; row < 2; ++row)
            for (auto & run : c.set)
                for (unsigned x = run.first; x < run.first + run.second; ++x)
                    image[row * stride + x / 8] |= (uint8_t) (0x80 >> x % 8);
        std::vector<uint8_t> encoded(64);
        unsigned             bytes = 0;
        TrnShadowEncode(image.data(), c.width, stride, 2, (unsigned) encoded.size(), encoded.data(), &bytes);
        encoded.resize(bytes);
        std::vector<uint8_t> twice = c.encoded;
        twice.insert(twice.end(), c.encoded.begin(), c.encoded.end());
        EXPECT_EQ(encoded, twice) << c.name;
        std::vector<uint8_t> decoded(stride * 2, 0xCD);
        ASSERT_TRUE(TrnShadowDecodeRows(bytes, encoded.data(), decoded.data(), c.width, stride, 2)) << c.name;
        for (unsigned row = 0; row < 2; ++row)
            for (unsigned i = 0; i < (c.width + 7) / 8; ++i)
                EXPECT_EQ(decoded[row * stride + i], image[row * stride + i]) << c.name;
        EXPECT_EQ(decoded[stride - 1], 0xCD) << c.name;  // the stride's padding is left alone
    }
}

TEST(TrnShadowCodec, FullImageAndItsLimit) {
    std::vector<uint8_t> image(TRN_SHADOW_BYTES, 0);
    std::vector<uint8_t> encoded(600, 0);
    unsigned             bytes = 0;
    TrnShadowEncode(image.data(), TRN_SHADOW_SIDE, TRN_SHADOW_STRIDE, TRN_SHADOW_SIDE, 600, encoded.data(), &bytes);
    EXPECT_EQ(bytes, 544u);
    encoded.assign(600, 0);
    TrnShadowEncode(image.data(), TRN_SHADOW_SIDE, TRN_SHADOW_STRIDE, TRN_SHADOW_SIDE, 100, encoded.data(), &bytes);
    EXPECT_EQ(bytes, 100u);
    EXPECT_EQ(encoded[100], 0);
}

TEST(TrnShadowCodec, BadRowsFail) {
    struct Case {
        const char *         name;
        std::vector<uint8_t> encoded;
    };
    const Case cases[] = {
        { "overshoots", { 255, 20 } },
        { "ends early", { 255 } },
        { "second row missing", { 255, 18 } },
        { "nothing", {} },
    };
    for (const Case & c : cases) {
        std::vector<uint8_t> out(2 * TRN_SHADOW_STRIDE, 0);
        EXPECT_FALSE(TrnShadowDecodeRows((unsigned) c.encoded.size(), c.encoded.data(), out.data(), TRN_SHADOW_SIDE,
                                         TRN_SHADOW_STRIDE, 2))
            << c.name;
    }
}
