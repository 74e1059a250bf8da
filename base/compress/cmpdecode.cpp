// The block decoders of both methods. Every stream, however corrupt, ends in
// a full output or a false result: each symbol writes at least one byte,
// every copy is checked against the output and the old data before it runs,
// and a block that used bits from past the end of the input fails: zero bits
// decode as empty tables, whose symbol is a literal taken from no bits.
//
// Most symbols take an unchecked loop over a byte-swapped copy of the input,
// padded with zero bits past the stream's end, while the output has room for
// a step (copies unchecked far from the output's end, checked near it); the
// block's last symbols and the output's last bytes take a loop that checks
// every read and copy.

#include "base/compress/cmplocal.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

constexpr unsigned CMP_MAX_COPY = 16 + CMP_MAX_LENGTH_INDEX;  // largest minimum plus index
// Bytes a wide copy may write past its end: three chunks are copied
// unconditionally, so that most copies run without a loop.
constexpr unsigned CMP_COPY_OVERRUN = 23;

// Input the unchecked loop keeps: a step refills at most six times (a delta
// copy on the general path), each moving up to 7 bytes and loading 8.
constexpr unsigned CMP_INPUT_MARGIN = 6 * 7 + 8;
// Literals a step of the unchecked loop decodes at most, and its symbols:
// those literals and a copy.
constexpr unsigned CMP_STEP_LITERALS = 4;
constexpr unsigned CMP_STEP_SYMBOLS  = CMP_STEP_LITERALS + 1;
// Room the unchecked loop keeps: a step's literals, its copy and the bytes a
// wide copy may write past it.
constexpr unsigned CMP_OUTPUT_MARGIN = CMP_STEP_LITERALS + CMP_MAX_COPY + CMP_COPY_OVERRUN + 1;
// The longest window distance: the largest magnitude code's base and extra
// bits, plus 1.
constexpr unsigned CMP_MAX_DISTANCE = s_magnitudeBase[CMP_DIST_WINDOW_CODES - 1] + (1u << s_extraBitsDistance[CMP_DIST_WINDOW_CODES - 1]);
STATIC_ASSERT(CMP_MAX_DISTANCE == CMP_WINDOW_SIZE);
// Input copied for the unchecked loop at a time, in words.
constexpr size_t CMP_SCRATCH_WORDS = 1024;

// Copy loops kept as written: Clang's vector forms of them are long and take
// registers that the decoding loop around them then spills.
#if defined(__clang__)
#define CMP_PLAIN_LOOP _Pragma("clang loop vectorize(disable) unroll(disable)")
#else
#define CMP_PLAIN_LOOP
#endif

inline void CmpCopy8 (uint8_t * dst, const uint8_t * src) {
    uint64_t chunk;
    memcpy(&chunk, src, 8);
    memcpy(dst, &chunk, 8);
}

// The first multiple of each distance below 8 that is 8 or more (a table:
// a division is slow).
constexpr uint8_t s_copyStride[8] = { 0, 8, 8, 9, 8, 10, 12, 14 };

// Length 1 to 271 from distance bytes back; an overlapping copy repeats the
// recent bytes. Wide copies may write up to CMP_COPY_OVERRUN bytes past the
// copy, inside the output, which the following symbols overwrite; ROOM says
// the output has that room.
template <bool ROOM>
[[gnu::always_inline]] inline void CmpCopyWindow (uint8_t * dst, unsigned distance, unsigned length, const uint8_t * outputEnd) {
    const uint8_t * src = dst - distance;
    if (!ROOM && outputEnd - dst < ptrdiff_t(length + CMP_COPY_OVERRUN)) {
        for (unsigned i = 0; i < length; ++i)
            dst[i] = src[i];
        return;
    }
    if (distance < 8) [[unlikely]] {
        if (distance == 1) {
            uint64_t run = *src * 0x0101010101010101ull;
            CMP_PLAIN_LOOP
            for (unsigned i = 0; i < length; i += 8)
                memcpy(dst + i, &run, 8);
            return;
        }
        // Any multiple of the distance repeats the same bytes: once the
        // first bytes are copied one by one, 8-byte chunks come from the
        // first multiple of 8 or more back, which starts at the source.
        unsigned stride = s_copyStride[distance];
        unsigned head = stride - distance;
        CMP_PLAIN_LOOP
        for (unsigned i = 0; i < head; ++i)
            dst[i] = src[i];
        if (length <= head)
            return;
        src = dst + head - stride;
        dst += head;
        length -= head;
    }
    // Most copies are short: three chunks without a loop. A fourth cost
    // more in stores than it saved in loops.
    CmpCopy8(dst, src);
    CmpCopy8(dst + 8, src + 8);
    CmpCopy8(dst + 16, src + 16);
    CMP_PLAIN_LOOP
    for (unsigned i = 24; i < length; i += 8)
        CmpCopy8(dst + i, src + i);
}

#if defined(__x86_64__) || defined(__i386__)
// The processor's extensions the decoder has paths for, asked once.
struct CmpCpu {
    bool bmi2;
    bool avx2;
};

const CmpCpu & CmpCpuFeatures () {
    static const CmpCpu s_cpu = [] {
        __builtin_cpu_init();
        return CmpCpu{ __builtin_cpu_supports("bmi2") != 0, __builtin_cpu_supports("avx2") != 0 };
    }();
    return s_cpu;
}

// Eight words a step; returns the words swapped.
[[gnu::target("avx2")]] size_t CmpSwapWordsAvx2 (uint8_t * target, const uint8_t * source, size_t words) {
    const __m256i reverse = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12,
                                             3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    size_t i = 0;
    for (; i + 8 <= words; i += 8) {
        __m256i chunk = _mm256_loadu_si256((const __m256i *)(source + 4 * i));
        _mm256_storeu_si256((__m256i *)(target + 4 * i), _mm256_shuffle_epi8(chunk, reverse));
    }
    return i;
}
#endif

template <bool DELTA>
class CmpBlockDecoder {
public:
    CmpBlockDecoder (uint8_t * output, unsigned outputBytes, const uint8_t * oldData, unsigned oldBytes)
        : m_output(output), m_outEnd(output + outputBytes), m_old(oldData), m_oldBytes(oldBytes) { m_cursor.out = output; }

    bool Run (CmpBitReader * reader) {
        CmpHuffAlphabet litLen{ CMP_TABLE_LITLEN };
        litLen.minWindow = uint8_t(reader->Read(4) + 1);
        litLen.minDelta = DELTA ? uint8_t(reader->Read(4) + 1) : 0;
        m_minDelta = litLen.minDelta;
        while (m_cursor.out < m_outEnd) {
            CmpHuffReadTable(reader, &m_litLen, litLen);
            CmpHuffReadTable(reader, &m_distWindow, { CMP_TABLE_DIST_WINDOW });
            if (DELTA)
                CmpHuffReadTable(reader, &m_distDelta, { CMP_TABLE_SYMBOLS });
            unsigned budget = (reader->Read(4) + 1) * CMP_BLOCK_UNIT;

            // Local copies stay in registers: the output's bytes may alias
            // anything the decoder keeps in memory.
            CmpBitReader bits = *reader;
            Cursor cursor = m_cursor;
            while (budget && cursor.out < m_outEnd) {
                ptrdiff_t room = m_outEnd - cursor.out;
                if (budget > CMP_STEP_SYMBOLS && bits.WordsLeft(1) && room > ptrdiff_t(CMP_STEP_LITERALS)) {
                    bool valid = room < ptrdiff_t(CMP_OUTPUT_MARGIN) ? FastSymbols<false, false>(&bits, &cursor, &budget)
                        : cursor.out - m_output < ptrdiff_t(CMP_MAX_DISTANCE) ? FastSymbols<true, false>(&bits, &cursor, &budget)
                        : FastSymbols<true, true>(&bits, &cursor, &budget);
                    if (!valid)
                        return false;
                    continue;
                }
                if (!Symbol<false>(&bits, &cursor))
                    return false;
                --budget;
            }
            m_cursor = cursor;
            *reader = bits;
            if (reader->Overrun())
                return false;
        }
        return true;
    }

private:
    struct Cursor {
        uint8_t * out;
        int64_t   deltaPos = 0;    // where in the old data the output is expected to line up
        int64_t   lastSource = 0;  // old position of the last delta copy
    };

    // Symbols while the input and the output are far from their ends and
    // the block from its last symbols, over a byte-swapped copy of the next
    // stretch of input. A refill gives 56 bits: up to four short literals,
    // or a window copy of short codes after at most one of them, and the
    // entry of the symbol after them. Each entry is looked up before the refill, which does not depend
    // on it; other symbols take the general path. ROOM: the output keeps
    // CMP_OUTPUT_MARGIN, so that copies need no check; else each copy is
    // checked and the loop runs to the last literals' room. WHOLE: the
    // output already holds CMP_MAX_DISTANCE bytes, which every window
    // distance the loop decodes stays within.
    template <bool ROOM, bool WHOLE>
    bool FastSymbols (CmpBitReader * reader, Cursor * cursor, unsigned * budget) {
#if defined(__x86_64__) || defined(__i386__)
        if (CmpCpuFeatures().bmi2)
            return FastSymbolsBmi2<ROOM, WHOLE>(reader, cursor, budget);
#endif
        return FastSymbolsBody<ROOM, WHOLE>(reader, cursor, budget);
    }

#if defined(__x86_64__) || defined(__i386__)
    // Shifts by a register without tying up one register.
    template <bool ROOM, bool WHOLE>
    [[gnu::noinline, gnu::target("bmi2")]] bool FastSymbolsBmi2 (CmpBitReader * reader, Cursor * cursor, unsigned * budget) {
        return FastSymbolsBody<ROOM, WHOLE>(reader, cursor, budget);
    }
#endif

    template <bool ROOM, bool WHOLE>
    [[gnu::always_inline]] bool FastSymbolsBody (CmpBitReader * reader, Cursor * cursor, unsigned * budget) {
        CmpFastBits bits;
        const uint8_t * const inLimit = bits.Start(reader, m_scratch, CMP_SCRATCH_WORDS, CMP_INPUT_MARGIN);
        // Locals stay in registers: the output's bytes may alias members.
        uint8_t * out = cursor->out;
        const uint8_t * const output = m_output;
        uint8_t * const outEnd = m_outEnd;
        const uint8_t * const outLimit = outEnd - (ROOM ? CMP_OUTPUT_MARGIN : CMP_STEP_LITERALS);
        unsigned symbols = *budget;
        auto lookup = [&bits](const CmpHuffDecoder & table) { return table.m_direct[bits.Window() >> (64 - CMP_DIRECT_BITS)]; };
        auto lookupDist = [&bits, this] { return m_distWindow.m_direct[bits.Window() >> (64 - CMP_DIRECT_BITS_DIST)]; };
        auto plainCopy = [](uint32_t entry) { return (entry & (CMP_ENTRY_COPY | CMP_ENTRY_SLOW)) == CMP_ENTRY_COPY; };
        uint32_t entry = lookup(m_litLen);
        do {
            bits.Refill();
            if (!(entry & (CMP_ENTRY_COPY | CMP_ENTRY_SLOW))) {
                // Four literals of up to 11 bits and the next entry: 55 bits.
                unsigned n = 0;
                do {
                    bits.Consume(entry);
                    *out++ = uint8_t(CmpEntrySymbol(entry));
                    entry = lookup(m_litLen);
                } while (++n < CMP_STEP_LITERALS && !(entry & (CMP_ENTRY_COPY | CMP_ENTRY_SLOW)));
                symbols -= n;
                if (DELTA)
                    cursor->deltaPos += n;
                // Without the room, the copy waits for the loop's check.
                if (!ROOM || !plainCopy(entry))
                    continue;
                // One literal leaves the copy's 51 bits of the refill's 64
                // (and 45 of its 56 to consume); more literals need another.
                if (n > 1)
                    bits.Refill();
            }
            if (entry & CMP_ENTRY_SLOW) {
                cursor->out = out;
                if (!Symbol<ROOM>(&bits, cursor))
                    return false;
                out = cursor->out;
                --symbols;
                bits.Refill();
                entry = lookup(m_litLen);
                continue;
            }
            // A length of up to 16 bits and a short distance of up to 24:
            // 40 bits, 51 with the next entry.
            uint64_t window = bits.Window();
            bits.Consume(entry);
            unsigned length = CmpEntryValueFast(entry, window);
            uint32_t dist = lookupDist();
            unsigned distance;
            if (!(dist & CMP_ENTRY_SLOW)) [[likely]] {
                window = bits.Window();
                bits.Consume(dist);
                distance = CmpEntryValueFast(dist, window);
            }
            else {
                bits.Refill();
                window = bits.Window();
                dist = CmpHuffLookup(m_distWindow, window);
                if (dist & CMP_ENTRY_INVALID)
                    return false;
                bits.Consume(dist);
                distance = CmpEntryValue(dist, window);
            }
            if ((!WHOLE && distance > unsigned(out - output)) || (!ROOM && length > unsigned(outEnd - out)))
                return false;
            entry = lookup(m_litLen);
            uint8_t * const dst = out;
            out += length;
            --symbols;
            CmpCopyWindow<ROOM>(dst, distance, length, outEnd);
            if (DELTA)
                cursor->deltaPos += length;
        } while (symbols > CMP_STEP_SYMBOLS && bits.Input() <= inLimit && out <= outLimit);
        cursor->out = out;
        *budget = symbols;
        bits.Finish(reader, m_scratch);
        return true;
    }

    // One symbol of any kind. ROOM: the output holds CMP_OUTPUT_MARGIN.
    template <bool ROOM, typename Bits>
    [[gnu::always_inline]] bool Symbol (Bits * bits, Cursor * cursor) {
        uint8_t *& out = cursor->out;
        bits->Refill();
        uint64_t window = bits->Window();
        uint32_t entry = CmpHuffLookup(m_litLen, window);
        if (entry & CMP_ENTRY_INVALID)
            return false;
        bits->Consume(CmpEntryBits(entry));
        if (!(entry & CMP_ENTRY_COPY)) {
            *out++ = uint8_t(CmpEntrySymbol(entry));
            if (DELTA)
                ++cursor->deltaPos;
            return true;
        }
        unsigned length = CmpEntryValue(entry, window);

        bits->Refill();
        if (!DELTA || !(entry & CMP_ENTRY_DELTA)) {
            window = bits->Window();
            uint32_t dist = CmpHuffLookup(m_distWindow, window);
            if (dist & CMP_ENTRY_INVALID)
                return false;
            bits->Consume(CmpEntryBits(dist));
            unsigned distance = CmpEntryValue(dist, window);
            if ((!ROOM && length > unsigned(m_outEnd - out)) || distance > unsigned(out - m_output))
                return false;
            CmpCopyWindow<ROOM>(out, distance, length, m_outEnd);
            out += length;
            if (DELTA)
                cursor->deltaPos += length;
            return true;
        }

        unsigned distCode = CmpHuffDecode(m_distDelta, bits);
        if (distCode >= CMP_DIST_DELTA_CODES)
            return false;
        bits->Refill();
        int64_t offset = s_magnitudeBase[distCode / 2] + int64_t(bits->Take(s_extraBitsDistanceDelta[distCode]));
        if (distCode & 1)
            offset = -offset;
        int64_t source = cursor->deltaPos + offset;
        if (length > unsigned(m_outEnd - out) || source < 0 || source + length > m_oldBytes)
            return false;
        memcpy(out, m_old + source, length);
        out += length;
        int64_t jump = source - cursor->lastSource;
        if (jump >= -int64_t(m_minDelta + CMP_MAX_LENGTH_INDEX) && jump <= int64_t(m_minDelta + CMP_MAX_LENGTH_INDEX))
            cursor->deltaPos = source + length;
        else
            cursor->deltaPos += length;
        cursor->lastSource = source;
        return true;
    }

    CmpHuffDecoder  m_litLen;
    CmpHuffDecoder  m_distWindow;
    CmpHuffDecoder  m_distDelta;
    uint8_t * const m_output;
    uint8_t * const m_outEnd;
    Cursor          m_cursor;
    const uint8_t * m_old;
    unsigned        m_oldBytes;
    unsigned        m_minDelta = 0;
    uint8_t         m_scratch[4 * CMP_SCRATCH_WORDS + CMP_INPUT_MARGIN];
};

} // namespace

// The unchecked loop's copy of the input is a pass over all of it: wide
// steps where the processor has them.
void CmpSwapWords (uint8_t * target, const uint8_t * source, size_t words) {
    size_t i = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (CmpCpuFeatures().avx2)
        i = CmpSwapWordsAvx2(target, source, words);
#endif
    // Two words at a time: swapping 8 bytes also swaps the words.
    for (; i + 2 <= words; i += 2) {
        uint64_t pair;
        memcpy(&pair, source + 4 * i, 8);
        pair = std::rotl(__builtin_bswap64(pair), 32);
        memcpy(target + 4 * i, &pair, 8);
    }
    if (i < words) {
        uint32_t word;
        memcpy(&word, source + 4 * i, 4);
        word = __builtin_bswap32(word);
        memcpy(target + 4 * i, &word, 4);
    }
}

bool CmpDecodePlain (CmpBitReader * reader, uint8_t * output, unsigned outputBytes) {
    return CmpBlockDecoder<false>(output, outputBytes, nullptr, 0).Run(reader);
}

bool CmpDecodeDelta (CmpBitReader * reader, uint8_t * output, unsigned outputBytes, const uint8_t * oldData, unsigned oldBytes) {
    return CmpBlockDecoder<true>(output, outputBytes, oldData, oldBytes).Run(reader);
}
