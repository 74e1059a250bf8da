// The block decoders of both methods. Every stream, however corrupt, ends in
// a full output or a false result: each symbol writes at least one byte,
// every copy is checked against the output and the old data before it runs,
// and a block that used bits from past the end of the input fails: zero bits
// decode as empty tables, whose symbol is a literal taken from no bits.

#include "base/compress/cmplocal.h"

#include <cstddef>
#include <cstring>

namespace {

// Length 1 to 271 from distance bytes back; an overlapping copy repeats the
// recent bytes. Wide copies may write up to 7 bytes past the copy, inside
// the output, which the following symbols overwrite.
inline void CmpCopyWindow (uint8_t * dst, unsigned distance, unsigned length, const uint8_t * outputEnd) {
    const uint8_t * src = dst - distance;
    if (distance >= 8 && outputEnd - dst >= ptrdiff_t(length + 7)) {
        uint8_t * stop = dst + length;
        do {
            uint64_t chunk;
            memcpy(&chunk, src, 8);
            memcpy(dst, &chunk, 8);
            src += 8;
            dst += 8;
        } while (dst < stop);
    }
    else if (distance == 1) {
        memset(dst, *src, length);
    }
    else {
        for (unsigned i = 0; i < length; ++i)
            dst[i] = src[i];
    }
}

template <bool DELTA>
bool CmpDecodeBlocks (CmpBitReader * reader, uint8_t * output, unsigned outputBytes, const uint8_t * oldData, unsigned oldBytes) {
    const unsigned minWindow = reader->Read(4) + 1;
    const unsigned minDelta = DELTA ? reader->Read(4) + 1 : 0;
    if (!outputBytes)
        return true;

    constexpr unsigned litLenSymbols = DELTA ? CMP_LITLEN_SYMBOLS_DELTA : CMP_LITLEN_SYMBOLS_PLAIN;
    CmpHuffDecoder litLen;
    CmpHuffDecoder distWindow;
    CmpHuffDecoder distDelta;
    uint8_t * out = output;
    uint8_t * const outEnd = output + outputBytes;
    int64_t deltaPos = 0;    // where in the old data the output is expected to line up
    int64_t lastSource = 0;  // old position of the last delta copy

    while (out < outEnd) {
        CmpHuffReadTable(reader, &litLen);
        CmpHuffReadTable(reader, &distWindow);
        if (DELTA)
            CmpHuffReadTable(reader, &distDelta);
        unsigned budget = (reader->Read(4) + 1) * CMP_BLOCK_UNIT;

        // A local copy of the reader stays in registers.
        CmpBitReader bits = *reader;
        for (; budget && out < outEnd; --budget) {
            bits.Refill();
            unsigned symbol = CmpHuffDecode(litLen, &bits);
            if (symbol < CMP_LITERALS) {
                *out++ = uint8_t(symbol);
                if (DELTA)
                    ++deltaPos;
                continue;
            }
            if (symbol >= litLenSymbols)
                return false;

            unsigned code = symbol - CMP_LITERALS;
            if (!DELTA || code < CMP_LENGTH_CODES) {
                bits.Refill();
                unsigned length = minWindow + s_lengthBase[code] + bits.Take(s_extraBitsLength[code]);
                bits.Refill();
                unsigned distCode = CmpHuffDecode(distWindow, &bits);
                if (distCode >= CMP_DIST_WINDOW_CODES)
                    return false;
                bits.Refill();
                uint32_t back = s_magnitudeBase[distCode] + bits.Take(s_extraBitsDistance[distCode]);
                if (length > unsigned(outEnd - out) || back >= unsigned(out - output))
                    return false;
                CmpCopyWindow(out, back + 1, length, outEnd);
                out += length;
                if (DELTA)
                    deltaPos += length;
                continue;
            }

            code -= CMP_LENGTH_CODES;
            bits.Refill();
            unsigned length = minDelta + s_lengthBase[code] + bits.Take(s_extraBitsLength[code]);
            bits.Refill();
            unsigned distCode = CmpHuffDecode(distDelta, &bits);
            if (distCode >= CMP_DIST_DELTA_CODES)
                return false;
            bits.Refill();
            int64_t offset = s_magnitudeBase[distCode / 2] + bits.Take(s_extraBitsDistanceDelta[distCode]);
            if (distCode & 1)
                offset = -offset;
            int64_t source = deltaPos + offset;
            if (length > unsigned(outEnd - out) || source < 0 || source + length > oldBytes)
                return false;
            memcpy(out, oldData + source, length);
            out += length;
            int64_t jump = source - lastSource;
            if (jump >= -int64_t(minDelta + CMP_MAX_LENGTH_INDEX) && jump <= int64_t(minDelta + CMP_MAX_LENGTH_INDEX))
                deltaPos = source + length;
            else
                deltaPos += length;
            lastSource = source;
        }
        *reader = bits;
        if (reader->Overrun())
            return false;
    }
    return true;
}

} // namespace

bool CmpDecodePlain (CmpBitReader * reader, uint8_t * output, unsigned outputBytes) {
    return CmpDecodeBlocks<false>(reader, output, outputBytes, nullptr, 0);
}

bool CmpDecodeDelta (CmpBitReader * reader, uint8_t * output, unsigned outputBytes, const uint8_t * oldData, unsigned oldBytes) {
    return CmpDecodeBlocks<true>(reader, output, outputBytes, oldData, oldBytes);
}
