#pragma once
// Canonical Huffman codes read from a bit stream: code counts per length,
// then the symbols shortest code first.

#include <cstdint>

#include "engine/terrain/trnbitstore.h"

constexpr unsigned TRN_HUFF_MAX_SYMBOLS = 1024;
constexpr unsigned TRN_HUFF_MAX_LENGTH  = 18;
constexpr unsigned TRN_HUFF_FAST_BITS   = 8;

struct TrnHuffTable {
    unsigned alphabet;
    unsigned codes;
    unsigned maxLength;
    uint32_t counts[TRN_HUFF_MAX_LENGTH + 1];  // index 1 .. maxLength
    uint16_t symbols[TRN_HUFF_MAX_SYMBOLS];
};

struct TrnHuffFastEntry {
    uint16_t symbol;
    uint8_t  length;  // 0: no code of 8 bits or less starts here
};

struct TrnHuffDecoder {
    const TrnHuffTable * table;
    TrnHuffFastEntry     fast[1 << TRN_HUFF_FAST_BITS];
    uint32_t             firstIndex[TRN_HUFF_MAX_LENGTH + 1];
    uint32_t             firstCode[TRN_HUFF_MAX_LENGTH + 1];
    int64_t              lastCode[TRN_HUFF_MAX_LENGTH + 1];  // -1: no codes
};

// alphabet <= TRN_HUFF_MAX_SYMBOLS, maxLength <= TRN_HUFF_MAX_LENGTH. Fails
// on a count width of 32 bits or more, counts past the alphabet or the code
// space, symbols outside the alphabet, or data that ends within the counts.
bool     TrnHuffTableRead (TrnBitReader * reader, unsigned widthFieldBits, unsigned alphabet,
                           unsigned maxLength, TrnHuffTable * table);
// The table must outlive the decoder.
void     TrnHuffDecoderBuild (TrnHuffDecoder * decoder, const TrnHuffTable * table);
// Undecodable bits give symbol 0.
unsigned TrnHuffDecode (const TrnHuffDecoder * decoder, TrnBitReader * reader);
