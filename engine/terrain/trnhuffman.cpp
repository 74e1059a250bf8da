// Canonical Huffman tables and their decoder.

#include "engine/terrain/trnhuffman.h"

#include "base/rtl/error.h"

namespace {

unsigned SymbolBits (unsigned alphabet) {
    unsigned bits = 1;
    while (bits < 31 && (alphabet - 1) >> bits)
        ++bits;
    return bits;
}

} // namespace

bool TrnHuffTableRead (TrnBitReader * reader, unsigned widthFieldBits, unsigned alphabet, unsigned maxLength,
                       TrnHuffTable * table) {
    ASSERT(alphabet >= 2 && alphabet <= TRN_HUFF_MAX_SYMBOLS);
    ASSERT(maxLength && maxLength <= TRN_HUFF_MAX_LENGTH);
    table->alphabet  = alphabet;
    table->maxLength = maxLength;
    table->codes     = 0;
    const unsigned countBits = TrnBitReaderRead(reader, widthFieldBits) + 1;
    if (countBits >= 32)
        return false;
    uint64_t total = 0;
    uint64_t code  = 0;
    for (unsigned length = 1; length <= maxLength; ++length) {
        uint32_t count         = TrnBitReaderRead(reader, countBits);
        table->counts[length]  = count;
        total                 += count;
        if (total > alphabet || code + count > (uint64_t) 1 << length)
            return false;
        code = (code + count) * 2;
    }
    if (!reader->windowBits)
        return false;
    table->codes = (unsigned) total;
    const unsigned symbolBits = SymbolBits(alphabet);
    for (unsigned i = 0; i < table->codes; ++i) {
        uint32_t symbol = TrnBitReaderRead(reader, symbolBits);
        if (symbol >= alphabet)
            return false;
        table->symbols[i] = (uint16_t) symbol;
    }
    return true;
}

void TrnHuffDecoderBuild (TrnHuffDecoder * decoder, const TrnHuffTable * table) {
    decoder->table = table;
    for (TrnHuffFastEntry & entry : decoder->fast)
        entry = { 0, 0 };
    uint32_t code  = 0;
    uint32_t index = 0;
    for (unsigned length = 1; length <= table->maxLength; ++length) {
        const uint32_t count       = table->counts[length];
        decoder->firstIndex[length] = index;
        decoder->firstCode[length]  = code;
        decoder->lastCode[length]   = count ? (int64_t) code + count - 1 : -1;
        for (uint32_t i = 0; i < count && length <= TRN_HUFF_FAST_BITS; ++i) {
            const unsigned spread = 1u << (TRN_HUFF_FAST_BITS - length);
            for (unsigned k = 0; k < spread; ++k)
                decoder->fast[(code + i) * spread + k] = { table->symbols[index + i], (uint8_t) length };
        }
        index += count;
        code   = (code + count) * 2;
    }
}

unsigned TrnHuffDecode (const TrnHuffDecoder * decoder, TrnBitReader * reader) {
    const uint32_t           prefix = reader->window >> (32 - TRN_HUFF_FAST_BITS);
    const TrnHuffFastEntry & entry  = decoder->fast[prefix];
    if (entry.length) {
        TrnBitReaderSkip(reader, entry.length);
        return entry.symbol;
    }
    TrnBitReaderSkip(reader, TRN_HUFF_FAST_BITS);
    const TrnHuffTable * table = decoder->table;
    uint32_t             code  = prefix;
    for (unsigned length = TRN_HUFF_FAST_BITS + 1; length <= table->maxLength; ++length) {
        code = code * 2 + TrnBitReaderRead(reader, 1);
        if (decoder->lastCode[length] >= 0 && code <= decoder->lastCode[length] && code >= decoder->firstCode[length])
            return table->symbols[decoder->firstIndex[length] + code - decoder->firstCode[length]];
    }
    return 0;
}
