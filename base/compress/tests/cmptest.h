#pragma once
// Helpers of the compression tests: sample data, a symbol-level reader of
// streams, a writer of hand-made streams, and a view of the log.

#include "testing/qvtest.h"
#include "base/compress/cmp.h"
#include "base/compress/cmplocal.h"
#include "base/rtl/log.h"

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// ---- Sample data, deterministic per seed ----
Bytes TestText (size_t bytes, uint32_t seed);
Bytes TestBinary (size_t bytes, uint32_t seed);   // records, numbers and code-like bytes
Bytes TestRandom (size_t bytes, uint32_t seed);
Bytes TestSkewed (size_t bytes, uint32_t seed);   // geometric byte values: long codes
// A new version of old: changed, inserted and deleted spans.
Bytes TestEdit (const Bytes & old, unsigned edits, uint32_t seed);

Bytes TestCompress (const Bytes & source, const Bytes * old = nullptr);
// Decompresses to sourceBytes bytes; false for corrupt data.
bool TestDecompress (const Bytes & stream, size_t sourceBytes, Bytes * output, const Bytes * old = nullptr);

// ---- Reading a stream symbol by symbol ----
struct TestSymbol {
    enum Kind { LITERAL, WINDOW, DELTA } kind;
    unsigned value;     // byte of a literal, length of a copy
    int64_t  distance;  // window: distance back (1 = last byte); delta: signed offset
    unsigned code;      // distance code as sent
};
struct TestBlock {
    unsigned totalCode;
    unsigned litLenCount;  // N of the literal/length table
    std::vector<TestSymbol> symbols;
};
struct TestStream {
    unsigned method;
    std::vector<TestBlock> blocks;
};
// The code of a length record (run x 32 + length) of tables, and its bit count.
uint32_t TestRecordCode (unsigned value, unsigned * bits);
// Parses a (non-stored) stream of a source of outputBytes bytes.
TestStream TestParse (const Bytes & stream, size_t outputBytes);
unsigned TestMethod (const Bytes & stream);

// ---- Writing streams by hand ----
class TestStreamWriter {
public:
    TestStreamWriter (unsigned method, unsigned minWindow = MIN_LENGTH, unsigned minDelta = MIN_LENGTH_DELTA);

    // Tables coding the given symbols. A table of one symbol may name any
    // symbol, also one outside the alphabet; it is decoded from no bits.
    void Block (const std::vector<unsigned> & litLen, const std::vector<unsigned> & distWindow,
                const std::vector<unsigned> & distDelta = {}, unsigned totalCode = 0);
    // Plain-method tables built from frequencies by symbol, and a budget of
    // 65536 symbols.
    void BlockByFrequency (const std::vector<uint32_t> & litLen, const std::vector<uint32_t> & distWindow);
    // A table sent as the given record values (run x 32 + length).
    void RawTable (unsigned count, const std::vector<unsigned> & records);
    void RawTotalCode (unsigned totalCode) { m_writer.Write(totalCode, 4); }

    void Literal (uint8_t byte) { LitLen(byte); }
    void LitLen (unsigned symbol);
    // Copies by length code k and its extra bits, and distance code and its extra bits.
    void WindowRaw (unsigned k, unsigned lengthExtra, unsigned distCode, unsigned distExtra);
    void DeltaRaw (unsigned k, unsigned lengthExtra, unsigned distCode, unsigned distExtra);
    // Copies by length and distance, with the compressor's minimums.
    void Window (unsigned length, unsigned distance);
    void Delta (unsigned length, int64_t offset);
    Bytes Finish ();

private:
    void Table (const std::vector<unsigned> & symbols, unsigned alphabet, std::vector<CmpHuffCode> * codes);
    void Code (const std::vector<CmpHuffCode> & codes, unsigned symbol);

    Bytes        m_buffer;
    CmpBitWriter m_writer;
    unsigned     m_method;
    std::vector<CmpHuffCode> m_litLen;
    std::vector<CmpHuffCode> m_distWindow;
    std::vector<CmpHuffCode> m_distDelta;
};

// Codes of the length symbol and distances used by TestStreamWriter::Window and Delta.
unsigned TestWindowSymbol (unsigned length);
unsigned TestDeltaSymbol (unsigned length);
unsigned TestWindowCode (unsigned distance);
unsigned TestDeltaCode (int64_t offset);

// ---- The log ----
class TestLog {
public:
    TestLog () : m_reader(LogQueueCreate(0)) {}
    ~TestLog () { LogQueueDestroy(m_reader); }
    TestLog (const TestLog &) = delete;
    TestLog & operator= (const TestLog &) = delete;

    // The lines written since the last call, each as "<severity>:<text>".
    std::vector<std::wstring> Lines ();

private:
    LogQueueReader * m_reader;
};

constexpr const wchar_t * TEST_CORRUPT_LINE = L"2:CmpDecompress(): corrupt data";
