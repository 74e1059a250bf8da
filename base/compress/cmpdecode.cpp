// The block decoders of both methods. Every stream, however corrupt, ends in
// a full output or a false result: each symbol writes at least one byte,
// every copy is checked against the output and the old data before it runs,
// and a block that used bits from past the end of the input fails: zero bits
// decode as empty tables, whose symbol is a literal taken from no bits.
//
// Symbols are decoded in two loops of one body: while the input and the
// output are far from their ends, reads skip the end check and copies the
// room check; near the ends every read and copy is checked.

#include "base/compress/cmplocal.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

constexpr unsigned CMP_MAX_COPY = 16 + CMP_MAX_LENGTH_INDEX;  // largest minimum plus index
// Bytes a wide copy may write past its end: four chunks are copied
// unconditionally, so that most copies run without a loop.
constexpr unsigned CMP_COPY_OVERRUN = 31;
// Room the unchecked loop keeps: a copy and the bytes a wide copy may write past it.
constexpr unsigned CMP_OUTPUT_MARGIN = CMP_MAX_COPY + CMP_COPY_OVERRUN + 1;
// Input bytes a step of the loop consumes at most: a symbol with its length
// and distance and their extra bits, or up to four short literals.
constexpr unsigned CMP_STEP_INPUT = (2 * (CMP_MAX_CODE_BITS + 31) + 7) / 8;
// Input the unchecked loop keeps: a refill reads 12 bytes from the word
// holding the next bit, which lies up to 4 bytes before the step's end.
constexpr unsigned CMP_INPUT_MARGIN = CMP_STEP_INPUT + 16;
STATIC_ASSERT(CMP_INPUT_MARGIN % 4 == 0);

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
    if (distance == 1) [[unlikely]] {
        uint64_t run = *src * 0x0101010101010101ull;
        for (unsigned i = 0; i < length; i += 8)
            memcpy(dst + i, &run, 8);
        return;
    }
    if (distance < 8) [[unlikely]] {
        // Any multiple of the distance repeats the same bytes: once the
        // first bytes are copied one by one, 8-byte chunks come from the
        // first multiple of 8 or more back, which starts at the source.
        unsigned stride = s_copyStride[distance];
        unsigned head = stride - distance;
        for (unsigned i = 0; i < head; ++i)
            dst[i] = src[i];
        if (length <= head)
            return;
        src = dst + head - stride;
        dst += head;
        length -= head;
    }
    // Most copies are short: four chunks without a loop.
    CmpCopy8(dst, src);
    CmpCopy8(dst + 8, src + 8);
    CmpCopy8(dst + 16, src + 16);
    CmpCopy8(dst + 24, src + 24);
    for (unsigned i = 32; i < length; i += 8)
        CmpCopy8(dst + i, src + i);
}

template <bool DELTA>
class CmpBlockDecoder {
public:
    CmpBlockDecoder (uint8_t * output, unsigned outputBytes, const uint8_t * oldData, unsigned oldBytes)
        : m_output(output), m_outEnd(output + outputBytes), m_old(oldData), m_oldBytes(oldBytes) { m_cursor.out = output; }

    bool Run (CmpBitReader * reader) {
        m_minWindow = reader->Read(4) + 1;
        m_minDelta = DELTA ? reader->Read(4) + 1 : 0;
        while (m_cursor.out < m_outEnd) {
            CmpHuffReadTable(reader, &m_litLen, s_extraBitsLitLen.data(), DELTA ? CMP_LITLEN_SYMBOLS_DELTA : CMP_LITLEN_SYMBOLS_PLAIN);
            CmpHuffReadTable(reader, &m_distWindow, s_extraBitsDistance.data(), CMP_DIST_WINDOW_CODES);
            if (DELTA)
                CmpHuffReadTable(reader, &m_distDelta, s_extraBitsDistanceDelta.data(), CMP_DIST_DELTA_CODES);
            unsigned budget = (reader->Read(4) + 1) * CMP_BLOCK_UNIT;

            // Local copies stay in registers: the output's bytes may alias
            // anything the decoder keeps in memory.
            CmpBitReader bits = *reader;
            Cursor cursor = m_cursor;
            if (!FastSymbols(&bits, &cursor, &budget))
                return false;
            for (; budget && cursor.out < m_outEnd; --budget) {
                if (!Symbol<false>(&bits, &cursor))
                    return false;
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

    struct Decoded {
        uint32_t entry;
        uint32_t extra;  // the value of its extra bits
    };

    // The next symbol of table. A refilled rack holds 64 bits: a short code
    // and its extra bits come from one refill; a long code takes another.
    template <bool FAST>
    [[gnu::always_inline]] static Decoded Decode (const CmpHuffDecoder & table, CmpBitReader * bits) {
        if (FAST)
            bits->RefillUnchecked();
        else
            bits->Refill();
        uint64_t window = bits->Window();
        uint32_t entry = table.m_direct[window >> (64 - CMP_DIRECT_BITS)];
        if (entry & CMP_ENTRY_LONG_BIT) [[unlikely]] {
            // A copy, so that the caller's reader never leaves registers.
            CmpBitReader slow = *bits;
            Decoded decoded = DecodeSlow(table, &slow);
            *bits = slow;
            return decoded;
        }
        unsigned codeBits = CmpEntryBits(entry);
        unsigned extraBits = CmpEntryExtraBits(entry);
        bits->Consume(codeBits + extraBits);
        return { entry, ExtraValue(window, codeBits, extraBits) };
    }

    // The extra bits that follow a code of codeBits at the top of window.
    static uint32_t ExtraValue (uint64_t window, unsigned codeBits, unsigned extraBits) {
        return uint32_t(((window << codeBits) >> 1) >> (63 - extraBits));
    }

    [[gnu::noinline]] static Decoded DecodeSlow (const CmpHuffDecoder & table, CmpBitReader * bits) {
        uint32_t entry = CmpHuffLookup(table, bits->Window());
        bits->Consume(CmpEntryBits(entry));
        return { entry, bits->Read(CmpEntryExtraBits(entry)) };
    }

    // Whether a step of the loop (a symbol, or up to four short literals)
    // fits unchecked: it takes at most CMP_STEP_INPUT bytes of input and
    // CMP_MAX_COPY + 1 of output.
    static bool Far (const CmpBitReader & bits, const uint8_t * out, const uint8_t * outEnd) {
        return bits.WordsLeft(CMP_INPUT_MARGIN / 4) && outEnd - out >= ptrdiff_t(CMP_OUTPUT_MARGIN);
    }

    // Symbols while the input and the output are far from their ends. A
    // refill gives 64 bits: up to four short literals, or a window copy with
    // short codes, and the entry of the symbol after them. Each entry is
    // looked up before the refill, which does not depend on it; other
    // symbols take the general path.
    bool FastSymbols (CmpBitReader * reader, Cursor * cursor, unsigned * budget) {
        // Locals stay in registers: the output's bytes may alias members.
        CmpBitReader bits = *reader;
        uint8_t * out = cursor->out;
        const uint8_t * const output = m_output;
        uint8_t * const outEnd = m_outEnd;
        const unsigned minWindow = m_minWindow;
        const uint32_t * const litLen = m_litLen.m_direct;
        const uint32_t * const distWindow = m_distWindow.m_direct;
        unsigned symbols = *budget;
        auto lookup = [&bits](const uint32_t * table) { return table[bits.Window() >> (64 - CMP_DIRECT_BITS)]; };
        if (!symbols || !Far(bits, out, outEnd))
            return true;
        bits.RefillUnchecked();
        uint32_t entry = lookup(litLen);
        do {
            bits.RefillUnchecked();
            unsigned symbol = CmpEntrySymbol(entry);
            if (symbol < CMP_LITERALS) {
                // Four codes of up to 11 bits and the next entry: 55 bits.
                for (unsigned n = 1;; ++n) {
                    bits.Consume(CmpEntryBits(entry));
                    *out++ = uint8_t(symbol);
                    --symbols;
                    if (DELTA)
                        ++cursor->deltaPos;
                    entry = lookup(litLen);
                    symbol = CmpEntrySymbol(entry);
                    if (n == 4 || symbol >= CMP_LITERALS || !symbols)
                        break;
                }
                continue;
            }
            if (symbol >= CMP_LITERALS + CMP_LENGTH_CODES) {
                cursor->out = out;
                if (!Symbol<true>(&bits, cursor))
                    return false;
                out = cursor->out;
                --symbols;
                bits.RefillUnchecked();
                entry = lookup(litLen);
                continue;
            }
            // A short code with up to 5 extra bits, a distance code of up
            // to 11 bits with up to 13: 40 bits, 51 with the next entry.
            uint64_t window = bits.Window();
            unsigned codeBits = CmpEntryBits(entry);
            unsigned extraBits = CmpEntryExtraBits(entry);
            bits.Consume(codeBits + extraBits);
            unsigned length = minWindow + s_lengthBase[symbol - CMP_LITERALS] + ExtraValue(window, codeBits, extraBits);
            Decoded dist;
            window = bits.Window();
            dist.entry = lookup(distWindow);
            if (dist.entry & CMP_ENTRY_LONG_BIT) [[unlikely]] {
                dist = Decode<true>(m_distWindow, &bits);
            }
            else {
                codeBits = CmpEntryBits(dist.entry);
                extraBits = CmpEntryExtraBits(dist.entry);
                bits.Consume(codeBits + extraBits);
                dist.extra = ExtraValue(window, codeBits, extraBits);
            }
            unsigned distCode = CmpEntrySymbol(dist.entry);
            if (distCode >= CMP_DIST_WINDOW_CODES)
                return false;
            uint32_t back = s_magnitudeBase[distCode] + dist.extra;
            if (back >= unsigned(out - output))
                return false;
            entry = lookup(litLen);
            CmpCopyWindow<true>(out, back + 1, length, outEnd);
            out += length;
            --symbols;
            if (DELTA)
                cursor->deltaPos += length;
        } while (symbols && Far(bits, out, outEnd));
        cursor->out = out;
        *reader = bits;
        *budget = symbols;
        return true;
    }

    // FAST: the input holds a whole symbol and the output CMP_OUTPUT_MARGIN.
    template <bool FAST>
    [[gnu::always_inline]] bool Symbol (CmpBitReader * bits, Cursor * cursor) {
        uint8_t *& out = cursor->out;
        auto [entry, extra] = Decode<FAST>(m_litLen, bits);
        unsigned symbol = CmpEntrySymbol(entry);
        if (symbol < CMP_LITERALS) {
            *out++ = uint8_t(symbol);
            if (DELTA)
                ++cursor->deltaPos;
            return true;
        }
        constexpr unsigned litLenSymbols = DELTA ? CMP_LITLEN_SYMBOLS_DELTA : CMP_LITLEN_SYMBOLS_PLAIN;
        if (symbol >= litLenSymbols)
            return false;

        unsigned code = symbol - CMP_LITERALS;
        if (!DELTA || code < CMP_LENGTH_CODES) {
            unsigned length = m_minWindow + s_lengthBase[code] + extra;
            auto [distEntry, distExtra] = Decode<FAST>(m_distWindow, bits);
            unsigned distCode = CmpEntrySymbol(distEntry);
            if (distCode >= CMP_DIST_WINDOW_CODES)
                return false;
            uint32_t back = s_magnitudeBase[distCode] + distExtra;
            if ((!FAST && length > unsigned(m_outEnd - out)) || back >= unsigned(out - m_output))
                return false;
            CmpCopyWindow<FAST>(out, back + 1, length, m_outEnd);
            out += length;
            if (DELTA)
                cursor->deltaPos += length;
            return true;
        }

        code -= CMP_LENGTH_CODES;
        unsigned length = m_minDelta + s_lengthBase[code] + extra;
        auto [distEntry, distExtra] = Decode<FAST>(m_distDelta, bits);
        unsigned distCode = CmpEntrySymbol(distEntry);
        if (distCode >= CMP_DIST_DELTA_CODES)
            return false;
        int64_t offset = s_magnitudeBase[distCode / 2] + int64_t(distExtra);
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
    unsigned        m_minWindow = 0;
    unsigned        m_minDelta = 0;
};

} // namespace

bool CmpDecodePlain (CmpBitReader * reader, uint8_t * output, unsigned outputBytes) {
    return CmpBlockDecoder<false>(output, outputBytes, nullptr, 0).Run(reader);
}

bool CmpDecodeDelta (CmpBitReader * reader, uint8_t * output, unsigned outputBytes, const uint8_t * oldData, unsigned oldBytes) {
    return CmpBlockDecoder<true>(output, outputBytes, oldData, oldBytes).Run(reader);
}
