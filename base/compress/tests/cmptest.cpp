#include "base/compress/tests/cmptest.h"

#include <algorithm>
#include <random>

Bytes TestText (size_t bytes, uint32_t seed) {
    static const char * const s_words[] = {
        "the", "archive", "holds", "every", "file", "of", "game", "data", "and", "a", "map",
        "model", "texture", "sound", "is", "read", "through", "decoder", "when", "player", "opens",
        "world", "with", "its", "monsters", "quest", "inventory", "skill", "party", "guild",
    };
    std::mt19937 rng(seed);
    std::geometric_distribution<unsigned> pick(0.15);
    std::string text;
    while (text.size() < bytes) {
        text += s_words[std::min<size_t>(pick(rng), std::size(s_words) - 1)];
        unsigned r = rng() % 20;
        text += r == 0 ? ".\r\n" : r == 1 ? ", " : r == 2 ? " " + std::to_string(rng() % 500) + " " : " ";
    }
    text.resize(bytes);
    return Bytes(text.begin(), text.end());
}

Bytes TestBinary (size_t bytes, uint32_t seed) {
    static const uint8_t s_code[][4] = {
        { 0x8B, 0x45, 0xFC, 0x00 }, { 0x89, 0x4D, 0xF8, 0x00 }, { 0xE8, 0x00, 0x00, 0x00 },
        { 0x55, 0x8B, 0xEC, 0x00 }, { 0xC3, 0x90, 0x90, 0x90 }, { 0x83, 0xC4, 0x08, 0x00 },
    };
    std::mt19937 rng(seed);
    Bytes out;
    uint32_t id = seed;
    while (out.size() < bytes) {
        if (rng() % 3) {
            id += 1 + rng() % 4;
            for (int i = 0; i < 4; ++i)
                out.push_back(uint8_t(id >> (8 * i)));
            uint32_t value = rng() % 7 ? rng() % 64 : rng();
            for (int i = 0; i < 4; ++i)
                out.push_back(uint8_t(value >> (8 * i)));
            out.push_back(uint8_t(rng() % 5));
            out.insert(out.end(), 3, 0);
        }
        else {
            for (unsigned n = rng() % 16; n; --n) {
                const uint8_t * op = s_code[rng() % std::size(s_code)];
                out.insert(out.end(), op, op + 3);
                out.push_back(uint8_t(rng()));
            }
        }
    }
    out.resize(bytes);
    return out;
}

Bytes TestRandom (size_t bytes, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out(bytes);
    for (uint8_t & b : out)
        b = uint8_t(rng());
    return out;
}

Bytes TestSkewed (size_t bytes, uint32_t seed) {
    std::mt19937 rng(seed);
    std::geometric_distribution<unsigned> pick(0.4);
    Bytes out(bytes);
    for (uint8_t & b : out)
        b = uint8_t(std::min(255u, pick(rng)) * 37);
    return out;
}

Bytes TestEdit (const Bytes & old, unsigned edits, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out = old;
    for (unsigned i = 0; i < edits && !out.empty(); ++i) {
        size_t at = rng() % out.size();
        switch (rng() % 3) {
            case 0:
                out[at] ^= uint8_t(1 + rng() % 255);
                break;
            case 1: {
                unsigned length = 1 + rng() % 40;  // drawn first, whichever order a compiler takes arguments in
                Bytes fresh = TestRandom(length, rng());
                out.insert(out.begin() + at, fresh.begin(), fresh.end());
                break;
            }
            default:
                out.erase(out.begin() + at, out.begin() + std::min(out.size(), at + 1 + rng() % 40));
                break;
        }
    }
    return out;
}

Bytes TestCompress (const Bytes & source, const Bytes * old) {
    Bytes stream(source.size());
    unsigned bytes = ~0u;
    CmpCompress(stream.data(), &bytes, source.data(), unsigned(source.size()),
        old ? old->data() : nullptr, old ? unsigned(old->size()) : 0, 0);
    EXPECT_LE(bytes, source.size());
    stream.resize(std::min<size_t>(bytes, source.size()));
    return stream;
}

bool TestDecompress (const Bytes & stream, size_t sourceBytes, Bytes * output, const Bytes * old) {
    output->assign(sourceBytes, 0xCD);
    if (stream.size() > sourceBytes) {
        ADD_FAILURE() << "a stream of " << stream.size() << " bytes for " << sourceBytes << " bytes of output";
        return false;
    }
    return CmpDecompress(output->data(), unsigned(sourceBytes), stream.data(), unsigned(stream.size()),
        old ? old->data() : nullptr, old ? unsigned(old->size()) : 0);
}

unsigned TestMethod (const Bytes & stream) {
    return stream.size() >= 4 ? stream[3] >> 4 : 0;
}

uint32_t TestRecordCode (unsigned value, unsigned * bits) {
    // Try every code up to 16 bits, followed by a marker that must be what
    // remains once the record is decoded.
    constexpr uint32_t MARKER = 0x5A5A;
    for (unsigned length = 1; length <= 16; ++length) {
        for (uint32_t code = 0; code < (1u << length); ++code) {
            uint8_t word[4];
            CmpStore32(word, code << (32 - length) | MARKER << (16 - length));
            CmpBitReader reader(word, 4);
            reader.Refill();
            if (CmpHuffDecode(CmpHuffRecordDecoder(), &reader) == value && reader.Peek(16) == MARKER) {
                *bits = length;
                return code;
            }
        }
    }
    ADD_FAILURE() << "no record code for " << value;
    *bits = 0;
    return 0;
}

TestStream TestParse (const Bytes & stream, size_t outputBytes) {
    TestStream result{};
    CmpBitReader reader(stream.data(), unsigned(stream.size()));
    result.method = reader.Read(4);
    bool delta = result.method == CMP_METHOD_DELTA;
    unsigned minWindow = reader.Read(4) + 1;
    unsigned minDelta = delta ? reader.Read(4) + 1 : 0;
    CmpHuffDecoder litLen;
    CmpHuffDecoder distWindow;
    CmpHuffDecoder distDelta;
    size_t produced = 0;
    while (produced < outputBytes) {
        TestBlock block{};
        CmpBitReader peek = reader;
        block.litLenCount = peek.Read(16);
        CmpHuffReadTable(&reader, &litLen);
        CmpHuffReadTable(&reader, &distWindow);
        if (delta)
            CmpHuffReadTable(&reader, &distDelta);
        block.totalCode = reader.Read(4);
        for (unsigned n = 0; n < (block.totalCode + 1) * CMP_BLOCK_UNIT && produced < outputBytes; ++n) {
            reader.Refill();
            unsigned symbol = CmpHuffDecode(litLen, &reader);
            if (symbol < CMP_LITERALS) {
                block.symbols.push_back({ TestSymbol::LITERAL, symbol, 0, 0 });
                ++produced;
                continue;
            }
            unsigned k = symbol - CMP_LITERALS;
            bool isDelta = k >= CMP_LENGTH_CODES;
            if (isDelta)
                k -= CMP_LENGTH_CODES;
            if (k >= CMP_LENGTH_CODES) {
                ADD_FAILURE() << "symbol " << symbol << " outside the alphabet";
                return result;
            }
            unsigned length = (isDelta ? minDelta : minWindow) + s_lengthBase[k] + reader.Read(s_extraBitsLength[k]);
            reader.Refill();
            unsigned code = CmpHuffDecode(isDelta ? distDelta : distWindow, &reader);
            if (code >= (isDelta ? CMP_DIST_DELTA_CODES : CMP_DIST_WINDOW_CODES)) {
                ADD_FAILURE() << "distance code " << code << " outside the alphabet";
                return result;
            }
            unsigned magnitudeCode = isDelta ? code / 2 : code;
            int64_t value = s_magnitudeBase[magnitudeCode] + reader.Read(s_extraBitsMagnitude[magnitudeCode]);
            if (isDelta)
                block.symbols.push_back({ TestSymbol::DELTA, length, code & 1 ? -value : value, code });
            else
                block.symbols.push_back({ TestSymbol::WINDOW, length, value + 1, code });
            produced += length;
        }
        result.blocks.push_back(std::move(block));
    }
    return result;
}

TestStreamWriter::TestStreamWriter (unsigned method, unsigned minWindow, unsigned minDelta)
    : m_buffer(1 << 20)
    , m_writer(m_buffer.data(), unsigned(m_buffer.size()))
    , m_method(method)
{
    m_writer.Write(method, 4);
    m_writer.Write(minWindow - 1, 4);
    if (method == CMP_METHOD_DELTA)
        m_writer.Write(minDelta - 1, 4);
}

void TestStreamWriter::Table (const std::vector<unsigned> & symbols, unsigned alphabet, std::vector<CmpHuffCode> * codes) {
    if (symbols.size() == 1) {
        unsigned count = symbols[0] + 1;
        std::vector<unsigned> records;
        for (int c = int(count) - 1; c >= 0; c -= 8)
            records.push_back(unsigned(std::min(c, 7)) * 32);
        RawTable(count, records);
        codes->assign(count, CmpHuffCode{});
        return;
    }
    std::vector<uint32_t> freq(alphabet);
    for (unsigned symbol : symbols)
        freq.at(symbol) = 1;
    codes->assign(alphabet, CmpHuffCode{});
    CmpHuffBuildCodes(freq.data(), alphabet, codes->data(), &m_writer);
}

void TestStreamWriter::BlockByFrequency (const std::vector<uint32_t> & litLen, const std::vector<uint32_t> & distWindow) {
    EXPECT_EQ(m_method, CMP_METHOD_PLAIN);
    m_litLen.assign(litLen.size(), CmpHuffCode{});
    CmpHuffBuildCodes(litLen.data(), unsigned(litLen.size()), m_litLen.data(), &m_writer);
    m_distWindow.assign(distWindow.size(), CmpHuffCode{});
    CmpHuffBuildCodes(distWindow.data(), unsigned(distWindow.size()), m_distWindow.data(), &m_writer);
    m_writer.Write(15, 4);
}

void TestStreamWriter::Block (const std::vector<unsigned> & litLen, const std::vector<unsigned> & distWindow,
                              const std::vector<unsigned> & distDelta, unsigned totalCode) {
    Table(litLen, CMP_LITLEN_SYMBOLS_DELTA, &m_litLen);
    Table(distWindow, CMP_DIST_WINDOW_SLOTS, &m_distWindow);
    if (m_method == CMP_METHOD_DELTA)
        Table(distDelta, CMP_DIST_DELTA_CODES, &m_distDelta);
    m_writer.Write(totalCode, 4);
}

void TestStreamWriter::RawTable (unsigned count, const std::vector<unsigned> & records) {
    m_writer.Write(count, 16);
    for (unsigned value : records) {
        unsigned bits;
        uint32_t code = TestRecordCode(value, &bits);
        m_writer.Write(code, bits);
    }
}

void TestStreamWriter::Code (const std::vector<CmpHuffCode> & codes, unsigned symbol) {
    m_writer.Write(codes.at(symbol).code, codes.at(symbol).bits);
}

void TestStreamWriter::LitLen (unsigned symbol) {
    Code(m_litLen, symbol);
}

void TestStreamWriter::WindowRaw (unsigned k, unsigned lengthExtra, unsigned distCode, unsigned distExtra) {
    Code(m_litLen, CMP_LITERALS + k);
    m_writer.Write(lengthExtra, s_extraBitsLength[k]);
    Code(m_distWindow, distCode);
    m_writer.Write(distExtra, s_extraBitsMagnitude[distCode]);
}

void TestStreamWriter::DeltaRaw (unsigned k, unsigned lengthExtra, unsigned distCode, unsigned distExtra) {
    Code(m_litLen, CMP_LITERALS + CMP_LENGTH_CODES + k);
    m_writer.Write(lengthExtra, s_extraBitsLength[k]);
    Code(m_distDelta, distCode);
    m_writer.Write(distExtra, s_extraBitsDistanceDelta[distCode]);
}

void TestStreamWriter::Window (unsigned length, unsigned distance) {
    unsigned index = length - MIN_LENGTH;
    unsigned k = s_codeLength.at(index);
    unsigned code = TestWindowCode(distance);
    WindowRaw(k, index - s_lengthBase[k], code, distance - 1 - s_magnitudeBase[code]);
}

void TestStreamWriter::Delta (unsigned length, int64_t offset) {
    unsigned index = length - MIN_LENGTH_DELTA;
    unsigned k = s_codeLength.at(index);
    unsigned code = TestDeltaCode(offset);
    uint32_t magnitude = uint32_t(offset < 0 ? -offset : offset);
    DeltaRaw(k, index - s_lengthBase[k], code, magnitude - s_magnitudeBase[code / 2]);
}

unsigned TestWindowSymbol (unsigned length) {
    return CMP_LITERALS + s_codeLength.at(length - MIN_LENGTH);
}

unsigned TestDeltaSymbol (unsigned length) {
    return CMP_LITERALS + CMP_LENGTH_CODES + s_codeLength.at(length - MIN_LENGTH_DELTA);
}

unsigned TestWindowCode (unsigned distance) {
    return CmpMagnitudeCode(distance - 1);
}

unsigned TestDeltaCode (int64_t offset) {
    return 2 * CmpMagnitudeCode(uint32_t(offset < 0 ? -offset : offset)) + (offset <= 0 ? 1 : 0);
}

Bytes TestStreamWriter::Finish () {
    m_writer.Finish();
    return Bytes(m_buffer.begin(), m_buffer.begin() + m_writer.Length());
}

std::vector<std::wstring> TestLog::Lines () {
    std::vector<std::wstring> lines;
    unsigned severity;
    while (const wchar_t * text = LogQueueRead(m_reader, &severity))
        lines.push_back(std::to_wstring(severity) + L":" + text);
    return lines;
}
