#pragma once
// Private to base/compress: stream constants, the code tables shared by the
// decoder and the compressor, and the internal operations between its files.

#include "base/compress/cmpio.h"
#include <array>
#include <bit>
#include <cstdint>

constexpr unsigned CMP_METHOD_PLAIN = 0;  // literals and window copies
constexpr unsigned CMP_METHOD_DELTA = 1;  // also copies from the old data

constexpr unsigned MIN_LENGTH        = 3;  // shortest window copy the compressor makes
constexpr unsigned MIN_LENGTH_DELTA  = 6;  // shortest delta copy the compressor makes
constexpr unsigned CMP_MAX_LENGTH_INDEX = 255;  // copy length minus its minimum

constexpr unsigned CMP_LENGTH_CODES         = 29;
constexpr unsigned CMP_LITERALS             = 256;
constexpr unsigned CMP_LITLEN_SYMBOLS_PLAIN = CMP_LITERALS + CMP_LENGTH_CODES;      // 285
constexpr unsigned CMP_LITLEN_SYMBOLS_DELTA = CMP_LITERALS + 2 * CMP_LENGTH_CODES;  // 314
constexpr unsigned CMP_DIST_WINDOW_CODES    = 30;   // decodable window-distance codes
constexpr unsigned CMP_DIST_WINDOW_SLOTS    = 32;   // the compressor's counters for them
constexpr unsigned CMP_MAGNITUDE_CODES      = 62;
constexpr unsigned CMP_DIST_DELTA_CODES     = 2 * CMP_MAGNITUDE_CODES;  // 124, sign in bit 0

constexpr unsigned CMP_WINDOW_SIZE       = 0x8000;
constexpr unsigned CMP_BLOCK_UNIT        = 4096;   // totalCode counts blocks in these
constexpr unsigned CMP_MAX_BLOCK_SYMBOLS = 16 * CMP_BLOCK_UNIT;
constexpr unsigned CMP_MAX_CODE_BITS     = 31;
constexpr unsigned CMP_RECORD_VALUES     = 256;    // table length records: run x 32 + length

// Length codes: copy length = minimum + base + extra bits.
inline constexpr uint8_t s_lengthBase[CMP_LENGTH_CODES] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 20, 24, 28,
    32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 255,
};
inline constexpr uint8_t s_extraBitsLength[CMP_LENGTH_CODES] = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2,
    3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0,
};

// Length index (0 to 255) to its length code.
inline constexpr std::array<uint8_t, CMP_MAX_LENGTH_INDEX + 1> s_codeLength = [] {
    std::array<uint8_t, CMP_MAX_LENGTH_INDEX + 1> table{};
    unsigned code = 0;
    for (unsigned index = 0; index <= CMP_MAX_LENGTH_INDEX; ++index) {
        while (code + 1 < CMP_LENGTH_CODES && s_lengthBase[code + 1] <= index)
            ++code;
        table[index] = uint8_t(code);
    }
    return table;
}();

// Magnitude codes of distances: 0 to 3 stand for themselves; code k >= 4 has
// base (2 + (k & 1)) << (k / 2 - 1) and k / 2 - 1 extra bits.
inline constexpr std::array<uint32_t, CMP_MAGNITUDE_CODES> s_magnitudeBase = [] {
    std::array<uint32_t, CMP_MAGNITUDE_CODES> table{};
    for (unsigned k = 0; k < CMP_MAGNITUDE_CODES; ++k)
        table[k] = k < 4 ? k : (2u + (k & 1)) << (k / 2 - 1);
    return table;
}();
inline constexpr std::array<uint8_t, CMP_MAGNITUDE_CODES> s_extraBitsMagnitude = [] {
    std::array<uint8_t, CMP_MAGNITUDE_CODES> table{};
    for (unsigned k = 0; k < CMP_MAGNITUDE_CODES; ++k)
        table[k] = uint8_t(k < 4 ? 0 : k / 2 - 1);
    return table;
}();
inline constexpr std::array<uint8_t, CMP_DIST_WINDOW_CODES> s_extraBitsDistance = [] {
    std::array<uint8_t, CMP_DIST_WINDOW_CODES> table{};
    for (unsigned k = 0; k < CMP_DIST_WINDOW_CODES; ++k)
        table[k] = s_extraBitsMagnitude[k];
    return table;
}();
inline constexpr std::array<uint8_t, CMP_DIST_DELTA_CODES> s_extraBitsDistanceDelta = [] {
    std::array<uint8_t, CMP_DIST_DELTA_CODES> table{};
    for (unsigned code = 0; code < CMP_DIST_DELTA_CODES; ++code)
        table[code] = s_extraBitsMagnitude[code / 2];
    return table;
}();

// A decoding table built from code lengths. Codes up to m_directBits long
// (CMP_DIRECT_BITS, or CMP_DIRECT_BITS_DIST for window distances) take one
// lookup; longer ones walk the range records. An entry holds what
// the decoder needs without further tables:
//   bits 0-5    bits to consume: the code and the extra bits after it
//   bits 6-10   flags below
//   bits 16-31  a literal's byte or a plain symbol; for a copy length or
//               distance (the decoded value plus 1), its base less the code
//               shifted over the extra bits (modulo 2^16), so that the code
//               and its extra bits, read as one number, add up to the base
//               plus the extra bits
constexpr unsigned CMP_DIRECT_BITS      = 11;
// Window distances have few symbols, and every block fills their table:
// a smaller one costs less to build and rarely misses.
constexpr unsigned CMP_DIRECT_BITS_DIST = 9;
constexpr uint32_t CMP_ENTRY_SLOW       = 0x40;   // not a literal or a short code of at least one bit
constexpr uint32_t CMP_ENTRY_COPY       = 0x80;   // a window or delta length
constexpr uint32_t CMP_ENTRY_LONG       = 0x100;  // begins a longer code: CmpHuffDecodeLong
constexpr uint32_t CMP_ENTRY_INVALID    = 0x200;  // no symbol of the alphabet
constexpr uint32_t CMP_ENTRY_DELTA      = 0x400;  // a delta length
constexpr uint32_t CMP_ENTRY_LONG_MARK  = CMP_ENTRY_LONG | CMP_ENTRY_SLOW;
constexpr unsigned CMP_SYMBOL_INVALID   = 0xFFFF; // no code matches; above every alphabet
constexpr unsigned CMP_LIST_INLINE      = CMP_LITLEN_SYMBOLS_DELTA;

inline unsigned CmpEntryBits (uint32_t entry) { return entry & 63; }
inline unsigned CmpEntrySymbol (uint32_t entry) { return entry >> 16; }
// The base plus extra bits of a length or window distance whose entry was
// looked up from window (64 bits, of which the entry's are the first).
inline unsigned CmpEntryValue (uint32_t entry, uint64_t window) {
    return uint16_t((entry >> 16) + uint32_t((window >> 1) >> (63 - CmpEntryBits(entry))));
}
// The same for an entry without CMP_ENTRY_SLOW, which takes at least one bit.
inline unsigned CmpEntryValueFast (uint32_t entry, uint64_t window) {
    return uint16_t((entry >> 16) + uint32_t(window >> ((0 - entry) & 63)));
}

// What the symbols of a table stand for.
enum CmpTableKind : uint8_t {
    CMP_TABLE_SYMBOLS,      // plain symbols, extra bits read apart
    CMP_TABLE_LITLEN,       // literals and window lengths (and delta lengths if minDelta)
    CMP_TABLE_DIST_WINDOW,  // window distances
};
struct CmpHuffAlphabet {
    CmpTableKind kind = CMP_TABLE_SYMBOLS;
    uint8_t      minWindow = 0;  // shortest window copy
    uint8_t      minDelta = 0;   // shortest delta copy; 0 in a plain stream
};

struct CmpHuffRange {
    uint32_t lowest;    // lowest code of this length, left-aligned to 32 bits
    uint32_t position;  // list index of the symbol holding that code
    uint32_t bits;
};

struct CmpHuffDecoder {
    CmpHuffDecoder () = default;
    CmpHuffDecoder (const CmpHuffDecoder &) = delete;
    CmpHuffDecoder & operator= (const CmpHuffDecoder &) = delete;
    ~CmpHuffDecoder ();

    uint32_t        m_direct[1u << CMP_DIRECT_BITS];  // entries, or CMP_ENTRY_LONG_MARK
    unsigned        m_directBits = CMP_DIRECT_BITS;   // entries used: 1 << m_directBits
    CmpHuffRange    m_range[CMP_MAX_CODE_BITS - CMP_DIRECT_BITS_DIST];
    unsigned        m_rangeCount = 0;
    uint16_t *      m_list = m_listInline;            // symbols of the long codes, decreasing code
    unsigned        m_listCount = 0;
    unsigned        m_listAlloc = CMP_LIST_INLINE;
    CmpHuffAlphabet m_alphabet;
    uint16_t        m_listInline[CMP_LIST_INLINE];
};

// Reads one sent table of alphabet (plain symbols by default) into decoder. An invalid table becomes
// the empty one.
void CmpHuffReadTable (CmpBitReader * reader, CmpHuffDecoder * decoder, CmpHuffAlphabet alphabet = {});
// The decoder of the fixed record code, built once.
const CmpHuffDecoder & CmpHuffRecordDecoder ();
// Slow path of a lookup, from the next 32 input bits: the entry of a code
// longer than the decoder's m_directBits, or CMP_ENTRY_INVALID with no bits.
uint32_t CmpHuffDecodeLong (const CmpHuffDecoder & decoder, uint32_t peek);

// The entry of the next symbol from a window of the input (Window).
inline uint32_t CmpHuffLookup (const CmpHuffDecoder & decoder, uint64_t window) {
    uint32_t entry = decoder.m_direct[window >> (64 - decoder.m_directBits)];
    if (entry & CMP_ENTRY_LONG) [[unlikely]]
        entry = CmpHuffDecodeLong(decoder, uint32_t(window >> 32));
    return entry;
}

// One symbol of a CMP_TABLE_SYMBOLS table, or CMP_SYMBOL_INVALID with
// nothing consumed. Needs a Refill since the last 33 bits were consumed.
template <typename Bits>
inline unsigned CmpHuffDecode (const CmpHuffDecoder & decoder, Bits * bits) {
    uint32_t entry = CmpHuffLookup(decoder, bits->Window());
    if (entry & CMP_ENTRY_INVALID)
        return CMP_SYMBOL_INVALID;
    bits->Consume(CmpEntryBits(entry));
    return CmpEntrySymbol(entry);
}

struct CmpHuffCode {
    uint32_t code;
    uint32_t bits;
};

// Builds the codes of one alphabet from its frequencies, writes its table and
// fills codes[0..N-1]; returns N (highest used symbol plus 1).
unsigned CmpHuffBuildCodes (const uint32_t freq[], unsigned alphabet, CmpHuffCode codes[], CmpBitWriter * writer);
// Counts of codes per length for n symbols ordered by decreasing frequency.
void CmpHuffBuildLengths (const uint32_t sortedFreq[], unsigned n, unsigned groupCount[CMP_MAX_CODE_BITS + 1]);

bool CmpDecodePlain (CmpBitReader * reader, uint8_t * output, unsigned outputBytes);
bool CmpDecodeDelta (CmpBitReader * reader, uint8_t * output, unsigned outputBytes, const uint8_t * oldData, unsigned oldBytes);

void CmpCompressPlain (CmpBitWriter * writer, const uint8_t * source, unsigned sourceBytes);
// The same stream from count segments of the source parsed on threads of
// their own (large sources take as many as the machine has processors);
// false when it was parsed in one pass, the segments' parses having not met.
bool CmpCompressPlainSegments (CmpBitWriter * writer, const uint8_t * source, unsigned sourceBytes, unsigned count);
void CmpCompressDelta (CmpBitWriter * writer, const uint8_t * source, unsigned sourceBytes, const uint8_t * oldData, unsigned oldBytes);

// Magnitude code of v (0 to 0x7FFFFFFF).
inline unsigned CmpMagnitudeCode (uint32_t v) {
    if (v < 4)
        return v;
    unsigned high = unsigned(std::bit_width(v)) - 1;
    return 2 * high + ((v >> (high - 1)) & 1);
}
