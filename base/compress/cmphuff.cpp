// Huffman tables: decoding tables built from sent code lengths, and the
// compressor's code construction and table writing.
//
// Codes are canonical as in Deflate with every bit inverted: the first code
// of the shortest length is all ones, each next code of that length one less,
// and the next length starts at twice the next free value plus 1. The codes
// therefore fill the code space from the top down without gaps, which the
// long-code range walk relies on.

#include "base/compress/cmplocal.h"
#include "base/rtl/mem.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t CMP_LENGTH_NONE   = 0xFF;  // symbol without a code
constexpr unsigned MAX_POSSIBLE_BITS = 48;    // deepest leaf before lengths are limited

// Length records of a table (value = run x 32 + length) are sent in this
// fixed complete code; rows by run, columns lengths 0 to 16, longer lengths
// take 16 bits except (run 0, length 17) with 15.
constexpr uint8_t s_recordBitsByRun[8][17] = {
    { 4, 10, 10,  7,  6,  6,  5,  4,  3,  3,  3,  4,  4,  7, 11, 15, 15 },
    { 6, 16, 13,  9,  8,  7,  7,  7,  6,  5,  5,  6,  6, 10, 13, 16, 16 },
    { 6, 16, 16, 10, 10, 10,  9,  8,  7,  7,  6,  8,  8, 11, 14, 16, 16 },
    { 9, 16, 16,  9, 11, 10, 10,  9,  9,  8,  8, 11, 11, 14, 16, 16, 16 },
    {10, 16, 16, 12, 11, 11, 12, 10,  9,  9, 10, 11, 13, 15, 16, 16, 16 },
    { 9, 16, 16, 16, 11, 11, 12, 12, 10, 10, 11, 15, 15, 16, 16, 16, 16 },
    {10, 16, 16, 16, 13, 16, 14, 12, 11, 10, 12, 16, 15, 16, 16, 16, 16 },
    { 5, 16, 16, 16, 13, 11, 13, 12,  9, 10, 15, 16, 14, 16, 16, 16, 16 },
};

constexpr std::array<uint8_t, CMP_RECORD_VALUES> s_recordBits = [] {
    std::array<uint8_t, CMP_RECORD_VALUES> table{};
    for (unsigned run = 0; run < 8; ++run) {
        for (unsigned length = 0; length < 32; ++length) {
            uint8_t bits = 16;
            if (length <= 16)
                bits = s_recordBitsByRun[run][length];
            else if (run == 0 && length == 17)
                bits = 15;
            table[run * 32 + length] = bits;
        }
    }
    return table;
}();

// Complemented canonical codes for count symbols of the given lengths (0 = no code).
constexpr void CmpAssignCodes (const uint8_t bits[], unsigned count, uint32_t codes[]) {
    unsigned groupCount[CMP_MAX_CODE_BITS + 1] = {};
    for (unsigned symbol = 0; symbol < count; ++symbol)
        ++groupCount[bits[symbol]];
    uint32_t next[CMP_MAX_CODE_BITS + 1] = {};
    uint32_t value = 0;
    for (unsigned length = 1; length <= CMP_MAX_CODE_BITS; ++length) {
        value = value * 2 + 1;
        next[length] = value;
        value -= groupCount[length];
    }
    for (unsigned symbol = 0; symbol < count; ++symbol)
        codes[symbol] = bits[symbol] ? next[bits[symbol]]-- : 0;
}

constexpr std::array<uint16_t, CMP_RECORD_VALUES> s_recordCode = [] {
    uint32_t codes[CMP_RECORD_VALUES] = {};
    CmpAssignCodes(s_recordBits.data(), CMP_RECORD_VALUES, codes);
    std::array<uint16_t, CMP_RECORD_VALUES> table{};
    for (unsigned value = 0; value < CMP_RECORD_VALUES; ++value)
        table[value] = uint16_t(codes[value]);
    return table;
}();

constexpr bool CmpRecordCodeIsComplete () {
    uint32_t space = 0;
    for (uint8_t bits : s_recordBits)
        space += 1u << (16 - bits);
    return space == 1u << 16;
}
STATIC_ASSERT(CmpRecordCodeIsComplete());
STATIC_ASSERT(s_recordBits[8] == 3 && s_recordCode[8] == 7);
STATIC_ASSERT(s_recordBits[10] == 3 && s_recordCode[10] == 5);

// A base and its extra bits after a code of bits: see CMP_ENTRY_*. The
// unchecked loop's shift cannot read nothing.
uint32_t CmpHuffBaseEntry (unsigned base, unsigned extraBits, unsigned bits, uint32_t code) {
    unsigned total = bits + extraBits;
    return uint32_t(uint16_t(base - (code << extraBits))) << 16 | total | (total ? 0 : CMP_ENTRY_SLOW);
}

// The entry of symbol, whose code of bits is code. Inline: a table's build
// makes one for each of its short codes.
[[gnu::always_inline]] inline uint32_t CmpHuffEntry (const CmpHuffAlphabet & alphabet, unsigned symbol, unsigned bits, uint32_t code) {
    switch (alphabet.kind) {
        case CMP_TABLE_SYMBOLS:
            break;
        case CMP_TABLE_LITLEN: {
            if (symbol < CMP_LITERALS)
                break;
            unsigned k = symbol - CMP_LITERALS;
            if (k < CMP_LENGTH_CODES)
                return CmpHuffBaseEntry(alphabet.minWindow + s_lengthBase[k], s_extraBitsLength[k], bits, code) | CMP_ENTRY_COPY;
            k -= CMP_LENGTH_CODES;
            if (!alphabet.minDelta || k >= CMP_LENGTH_CODES)
                return CMP_ENTRY_INVALID | CMP_ENTRY_SLOW;
            return CmpHuffBaseEntry(alphabet.minDelta + s_lengthBase[k], s_extraBitsLength[k], bits, code)
                | CMP_ENTRY_COPY | CMP_ENTRY_DELTA | CMP_ENTRY_SLOW;
        }
        case CMP_TABLE_DIST_WINDOW:
            if (symbol >= CMP_DIST_WINDOW_CODES)
                return CMP_ENTRY_INVALID | CMP_ENTRY_SLOW;
            return CmpHuffBaseEntry(s_magnitudeBase[symbol] + 1, s_extraBitsDistance[symbol], bits, code);
    }
    return uint32_t(symbol) << 16 | bits;
}

// The entries of one short code (a power of 2 of them), four to a store: a
// compiler that does not vectorise the plain loop stores them one by one,
// 2048 a table. Up to 8 take two stores at the ends, without a loop whose
// count the branches would have to guess.
[[gnu::always_inline]] inline void CmpHuffFill (uint32_t * first, unsigned count, uint32_t entry) {
    if (count <= 2) {
        first[0] = entry;
        first[count - 1] = entry;
        return;
    }
    const uint32_t quad[4] = { entry, entry, entry, entry };
    memcpy(first, quad, sizeof(quad));
    memcpy(first + count - 4, quad, sizeof(quad));
    for (unsigned i = 4; i < count - 4; i += 4)
        memcpy(first + i, quad, sizeof(quad));
}

// Symbol 0 from no bits everywhere.
void CmpHuffClear (CmpHuffDecoder * decoder) {
    std::fill(decoder->m_direct, decoder->m_direct + (1u << decoder->m_directBits), CmpHuffEntry(decoder->m_alphabet, 0, 0, 0));
    decoder->m_rangeCount = 0;
    decoder->m_listCount = 0;
}

// Symbols first to first + count - 1, all of one code length, as a table's
// records send them.
struct CmpLengthRun {
    uint16_t first;
    uint8_t  count;
    uint8_t  length;  // CMP_LENGTH_NONE: no code
};

// Places each symbol's code of a table whose kind is KIND: its direct
// entries, or its mark and its place in the long codes' list. Codes of a
// length go down from next[length] in symbol order; listAt[length] is where
// that length's long codes begin in the list. A run's symbols take
// neighbouring codes of one length: its checks are made once for all.
template <CmpTableKind KIND>
void CmpHuffPlace (CmpHuffDecoder * decoder, const CmpLengthRun runs[], unsigned runCount, uint32_t next[], unsigned listAt[]) {
    const unsigned directBits = decoder->m_directBits;
    CmpHuffAlphabet alphabet = decoder->m_alphabet;
    alphabet.kind = KIND;
    // The runs go down from the last symbol; codes are given from the first.
    for (const CmpLengthRun * run = runs + runCount; run-- != runs;) {
        unsigned length = run->length;
        if (length == CMP_LENGTH_NONE)
            continue;
        uint32_t code = next[length];
        next[length] -= run->count;
        unsigned symbol = run->first;
        const unsigned end = symbol + run->count;
        if (length <= directBits) {
            const unsigned shift = directBits - length;
            for (; symbol < end; ++symbol, --code)
                CmpHuffFill(decoder->m_direct + (code << shift), 1u << shift, CmpHuffEntry(alphabet, symbol, length, code));
        }
        else {
            for (; symbol < end; ++symbol, --code) {
                decoder->m_direct[code >> (length - directBits)] = CMP_ENTRY_LONG_MARK;
                decoder->m_list[listAt[length]++] = uint16_t(symbol);
            }
        }
    }
}

// Builds the decoding table from the runs of its symbols' lengths, listed
// from the last symbol down, of which groupCount[n] symbols have length n.
// Codes are laid out from the counts alone, so that one pass over the runs
// places them without sorting.
void CmpHuffBuild (CmpHuffDecoder * decoder, const CmpLengthRun runs[], unsigned runCount, const unsigned groupCount[CMP_MAX_CODE_BITS + 1]) {
    const unsigned directBits = decoder->m_directBits;
    uint32_t next[CMP_MAX_CODE_BITS + 1];
    unsigned listAt[CMP_MAX_CODE_BITS + 1];
    int64_t value = 0;  // the next free code of the length; -1 once the code space is full
    unsigned longCount = 0;
    uint32_t lowest = 0;
    unsigned lowestBits = 0;
    for (unsigned length = 0; length <= CMP_MAX_CODE_BITS; ++length) {
        unsigned n = groupCount[length];
        if (n) {
            // Over-full: a code would fall below zero.
            if (int64_t(n) > value + 1) {
                CmpHuffClear(decoder);
                return;
            }
            next[length] = uint32_t(value);
            listAt[length] = longCount;
            if (length > directBits)
                longCount += n;
            value -= n;
            lowest = uint32_t(value + 1);
            lowestBits = length;
        }
        value = value * 2 + 1;
    }

    if (longCount > decoder->m_listAlloc) {
        if (decoder->m_list != decoder->m_listInline)
            MemFree(decoder->m_list);
        decoder->m_list = (uint16_t *)MEM_ALLOC(longCount * sizeof(uint16_t));
        decoder->m_listAlloc = longCount;
    }
    // A complete code writes every direct entry.
    if (value == -1) {
        decoder->m_rangeCount = 0;
        decoder->m_listCount = 0;
    }
    else {
        CmpHuffClear(decoder);
    }
    for (unsigned length = directBits + 1; length <= CMP_MAX_CODE_BITS; ++length) {
        if (!groupCount[length])
            continue;
        CmpHuffRange & range = decoder->m_range[decoder->m_rangeCount++];
        range.lowest = (next[length] - groupCount[length] + 1) << (32 - length);
        range.position = listAt[length] + groupCount[length] - 1;
        range.bits = length;
    }
    decoder->m_listCount = longCount;

    switch (decoder->m_alphabet.kind) {
        case CMP_TABLE_SYMBOLS:
            CmpHuffPlace<CMP_TABLE_SYMBOLS>(decoder, runs, runCount, next, listAt);
            break;
        case CMP_TABLE_LITLEN:
            CmpHuffPlace<CMP_TABLE_LITLEN>(decoder, runs, runCount, next, listAt);
            break;
        case CMP_TABLE_DIST_WINDOW:
            CmpHuffPlace<CMP_TABLE_DIST_WINDOW>(decoder, runs, runCount, next, listAt);
            break;
    }

    // Below the lowest code nothing is coded. Bit patterns there decode as
    // symbol 0 without input, except inside the 8-bit prefix that begins the
    // lowest code when that code is longer than 8 bits: those are corrupt.
    if (lowestBits > 8) {
        uint32_t left = lowest << (32 - lowestBits);
        unsigned from = (left >> 24) << (directBits - 8);
        unsigned to = left >> (32 - directBits);
        std::fill(decoder->m_direct + from, decoder->m_direct + to, CMP_ENTRY_LONG_MARK);
    }
}

void CmpHuffWriteLengthRecord (CmpBitWriter * writer, unsigned run, unsigned length) {
    unsigned value = run * 32 + length;
    writer->Write(s_recordCode[value], s_recordBits[value]);
}

// From the last symbol down, each record gives one length to up to 8 symbols.
void CmpHuffWriteTable (CmpBitWriter * writer, const uint8_t bits[], unsigned count) {
    writer->Write(count, 16);
    for (int c = int(count) - 1; c >= 0;) {
        unsigned run = 0;
        while (run < 7 && c - int(run) - 1 >= 0 && bits[c - run - 1] == bits[c])
            ++run;
        CmpHuffWriteLengthRecord(writer, run, bits[c]);
        c -= int(run) + 1;
    }
}

// Most frequent first, ties by smaller symbol; returns the count of used symbols.
unsigned CmpHuffSortByFrequency (const uint32_t freq[], unsigned count, uint16_t sorted[]) {
    unsigned n = 0;
    for (unsigned symbol = 0; symbol < count; ++symbol) {
        if (freq[symbol])
            sorted[n++] = uint16_t(symbol);
    }
    std::sort(sorted, sorted + n, [freq](unsigned a, unsigned b) {
        return freq[a] != freq[b] ? freq[a] > freq[b] : a < b;
    });
    return n;
}

} // namespace


CmpHuffDecoder::~CmpHuffDecoder () {
    if (m_list != m_listInline)
        MemFree(m_list);
}

const CmpHuffDecoder & CmpHuffRecordDecoder () {
    struct CmpRecordDecoder : CmpHuffDecoder {
        CmpRecordDecoder () {
            unsigned groupCount[CMP_MAX_CODE_BITS + 1] = {};
            CmpLengthRun runs[CMP_RECORD_VALUES];
            for (unsigned value = 0; value < CMP_RECORD_VALUES; ++value) {
                unsigned symbol = CMP_RECORD_VALUES - 1 - value;
                runs[value] = { uint16_t(symbol), 1, s_recordBits[symbol] };
                ++groupCount[s_recordBits[symbol]];
            }
            CmpHuffBuild(this, runs, CMP_RECORD_VALUES, groupCount);
        }
    };
    static const CmpRecordDecoder s_decoder;
    return s_decoder;
}

uint32_t CmpHuffDecodeLong (const CmpHuffDecoder & decoder, uint32_t peek) {
    for (unsigned i = 0; i < decoder.m_rangeCount; ++i) {
        const CmpHuffRange & range = decoder.m_range[i];
        if (peek < range.lowest)
            continue;
        uint32_t index = range.position - ((peek - range.lowest) >> (32 - range.bits));
        if (index >= decoder.m_listCount)
            break;
        return CmpHuffEntry(decoder.m_alphabet, decoder.m_list[index], range.bits, peek >> (32 - range.bits));
    }
    return CMP_ENTRY_INVALID | CMP_ENTRY_SLOW;
}

void CmpHuffReadTable (CmpBitReader * reader, CmpHuffDecoder * decoder, CmpHuffAlphabet alphabet) {
    decoder->m_alphabet = alphabet;
    decoder->m_directBits = alphabet.kind == CMP_TABLE_DIST_WINDOW ? CMP_DIRECT_BITS_DIST : CMP_DIRECT_BITS;
    unsigned count = reader->Read(16);
    // A record sends a run of at least one symbol.
    CmpLengthRun runsInline[CMP_LIST_INLINE];
    CmpLengthRun * runs = count <= CMP_LIST_INLINE ? runsInline : (CmpLengthRun *)MEM_ALLOC(count * sizeof(CmpLengthRun));
    unsigned runCount = 0;

    // Records run downward from the last symbol; length 0 means no code,
    // except in a table of one symbol.
    const CmpHuffDecoder & records = CmpHuffRecordDecoder();
    bool valid = true;
    unsigned groupCount[CMP_MAX_CODE_BITS + 1] = {};
    unsigned symbolCount = 0;
    // A record takes at most 16 bits: a refill's 64 hold four, the last
    // looked up from the 16 left, which are all a long code's lookup reads
    // of its 32. The reader is copied so that it stays in registers: the
    // stores of runs may alias anything in memory.
    CmpBitReader bits = *reader;
    for (int c = int(count) - 1, n = 0; c >= 0; ++n) {
        if (!(n & 3))
            bits.Refill();
        // The record table's lookup width is the default, a constant here.
        uint32_t entry = records.m_direct[bits.Window() >> (64 - CMP_DIRECT_BITS)];
        if (entry & CMP_ENTRY_LONG) [[unlikely]]
            entry = CmpHuffDecodeLong(records, uint32_t(bits.Window() >> 32));
        unsigned value = entry & CMP_ENTRY_INVALID ? CMP_SYMBOL_INVALID : CmpEntrySymbol(entry);
        bits.Consume(CmpEntryBits(entry));
        unsigned run = value >> 5;
        if (value >= CMP_RECORD_VALUES || int(run) > c) {
            valid = false;
            break;
        }
        // Without a branch: records with and without codes alternate at random.
        unsigned codeBits = value & 31;
        bool coded = codeBits || count < 2;
        unsigned symbols = coded ? run + 1 : 0;
        groupCount[codeBits] += symbols;
        symbolCount += symbols;
        runs[runCount++] = { uint16_t(c - int(run)), uint8_t(run + 1), coded ? uint8_t(codeBits) : CMP_LENGTH_NONE };
        c -= int(run) + 1;
    }
    *reader = bits;

    if (!valid) {
        CmpHuffClear(decoder);
    }
    else {
        // A table without codes names its last symbol, decoded from no bits.
        if (count && !symbolCount) {
            runs[0] = { uint16_t(count - 1), 1, 0 };
            runCount = 1;
            groupCount[0] = 1;
        }
        CmpHuffBuild(decoder, runs, runCount, groupCount);
    }
    if (runs != runsInline)
        MemFree(runs);
}

void CmpHuffBuildLengths (const uint32_t sortedFreq[], unsigned n, unsigned groupCount[CMP_MAX_CODE_BITS + 1]) {
    std::fill_n(groupCount, CMP_MAX_CODE_BITS + 1, 0u);
    if (n < 2) {
        groupCount[0] = n;
        return;
    }
    ASSERT(n <= CMP_LIST_INLINE);

    // The tree is built in one array from the least frequent symbol up:
    // each entry is either the next leaf or the sum of the next two entries
    // not yet merged, whichever is smaller; the last entry is the root.
    uint32_t weight[2 * CMP_LIST_INLINE];
    uint16_t parent[2 * CMP_LIST_INLINE];
    bool     leaf[2 * CMP_LIST_INLINE];
    unsigned nodes = 2 * n - 1;
    weight[0] = sortedFreq[n - 1];
    weight[1] = sortedFreq[n - 2];
    leaf[0] = leaf[1] = true;
    int nextLeaf = int(n) - 3;
    unsigned merged = 0;
    for (unsigned i = 2; i < nodes; ++i) {
        bool pair = merged + 1 < i;
        if (pair && (nextLeaf < 0 || weight[merged] + weight[merged + 1] < sortedFreq[nextLeaf])) {
            weight[i] = weight[merged] + weight[merged + 1];
            parent[merged] = parent[merged + 1] = uint16_t(i);
            merged += 2;
            leaf[i] = false;
        }
        else {
            ASSERT(nextLeaf >= 0);
            weight[i] = sortedFreq[nextLeaf--];
            leaf[i] = true;
        }
    }

    unsigned counts[MAX_POSSIBLE_BITS + 1] = {};
    uint8_t depth[2 * CMP_LIST_INLINE];
    depth[nodes - 1] = 0;
    for (int i = int(nodes) - 2; i >= 0; --i) {
        depth[i] = uint8_t(depth[parent[i]] + 1);
        if (leaf[i]) {
            ASSERT(depth[i] <= MAX_POSSIBLE_BITS);
            ++counts[depth[i]];
        }
    }

    // Lengths above 31 bits: move pairs of the deepest leaves up, each time
    // splitting the deepest shorter leaf.
    for (unsigned j = MAX_POSSIBLE_BITS; j > CMP_MAX_CODE_BITS; --j) {
        while (counts[j]) {
            unsigned i = j - 2;
            while (!counts[i])
                --i;
            ASSERT(i > 0);
            counts[j] -= 2;
            counts[j - 1] += 1;
            counts[i + 1] += 2;
            counts[i] -= 1;
        }
    }
    ASSERT(!counts[0]);
    std::copy_n(counts, CMP_MAX_CODE_BITS + 1, groupCount);
}

unsigned CmpHuffBuildCodes (const uint32_t freq[], unsigned alphabet, CmpHuffCode codes[], CmpBitWriter * writer) {
    ASSERT(alphabet <= CMP_LIST_INLINE);
    unsigned count = alphabet;
    while (count && !freq[count - 1])
        --count;
    uint16_t sorted[CMP_LIST_INLINE];
    unsigned n = CmpHuffSortByFrequency(freq, count, sorted);

    uint32_t sortedFreq[CMP_LIST_INLINE];
    for (unsigned i = 0; i < n; ++i)
        sortedFreq[i] = freq[sorted[i]];
    unsigned groupCount[CMP_MAX_CODE_BITS + 1];
    CmpHuffBuildLengths(sortedFreq, n, groupCount);

    // The most frequent symbols take the shortest lengths; a lone symbol
    // takes no bits at all.
    uint8_t bits[CMP_LIST_INLINE] = {};
    for (unsigned length = 1, i = 0; length <= CMP_MAX_CODE_BITS; ++length) {
        for (unsigned k = 0; k < groupCount[length]; ++k)
            bits[sorted[i++]] = uint8_t(length);
    }

    CmpHuffWriteTable(writer, bits, count);

    uint32_t code[CMP_LIST_INLINE];
    CmpAssignCodes(bits, count, code);
    for (unsigned symbol = 0; symbol < count; ++symbol) {
        codes[symbol].code = code[symbol];
        codes[symbol].bits = bits[symbol];
    }
    return count;
}
