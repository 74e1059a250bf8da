// Height decoder of stripped terrain data.

#include "engine/terrain/trncodecheight.h"

#include "base/rtl/error.h"
#include "engine/terrain/trnhuffman.h"

namespace {

constexpr unsigned BLOCK_SIZE   = 4;
constexpr unsigned CHUNK_BLOCKS = TRN_CHUNK_SIZE / BLOCK_SIZE;

void Inverse4 (int32_t * v, unsigned stride) {
    int32_t a = v[0], b = v[stride], c = v[2 * stride], d = v[3 * stride];
    v[0]          = a - b - c;
    v[stride]     = a - b + c;
    v[2 * stride] = a + b - d;
    v[3 * stride] = a + b + d;
}

int32_t Signed16 (uint32_t bits) {
    return (int32_t) (int16_t) (uint16_t) bits;
}

bool DecodeChunk (TrnBitReader * reader, TrnHuffTable * table, TrnHuffDecoder * decoder, uint8_t * out) {
    const int32_t  dcBase  = Signed16(TrnBitReaderRead(reader, 16));
    const unsigned dcBits  = TrnBitReaderRead(reader, 4) + 1;
    const int32_t  escBase = Signed16(TrnBitReaderRead(reader, 16));
    const unsigned escBits = TrnBitReaderRead(reader, 4) + 1;
    TrnBitReaderAlign(reader);
    if (!TrnHuffTableRead(reader, 8, TRN_HEIGHT_SYMBOLS, TRN_HUFF_MAX_LENGTH, table))
        return false;
    TrnHuffDecoderBuild(decoder, table);
    for (unsigned by = 0; by < CHUNK_BLOCKS; ++by) {
        for (unsigned bx = 0; bx < CHUNK_BLOCKS; ++bx) {
            int32_t block[16];
            if (!reader->windowBits)
                return false;
            block[0] = dcBase + (int32_t) TrnBitReaderRead(reader, dcBits);
            for (unsigned i = 1; i < 16; ++i) {
                if (!reader->windowBits)
                    return false;
                unsigned symbol = TrnHuffDecode(decoder, reader);
                block[i] = symbol == TRN_HEIGHT_ESCAPE ? escBase + (int32_t) TrnBitReaderRead(reader, escBits)
                                                       : (int32_t) symbol - TRN_HEIGHT_SYMBOL_BIAS;
            }
            TrnHeightInverseBlock(block);
            for (unsigned r = 0; r < BLOCK_SIZE; ++r)
                for (unsigned c = 0; c < BLOCK_SIZE; ++c) {
                    unsigned vertex = (by * BLOCK_SIZE + r) * TRN_CHUNK_SIZE + bx * BLOCK_SIZE + c;
                    TrnPutLeF32(out + 4 * vertex, (float) block[r * BLOCK_SIZE + c]);
                }
        }
    }
    TrnBitReaderAlign(reader);
    return true;
}

} // namespace

void TrnHeightInverseBlock (int32_t block[16]) {
    for (unsigned c = 0; c < BLOCK_SIZE; ++c)
        Inverse4(block + c, BLOCK_SIZE);
    for (unsigned r = 0; r < BLOCK_SIZE; ++r)
        Inverse4(block + r * BLOCK_SIZE, 1);
}

bool TrnHeightDecode (TrnCoord dims, const uint8_t ** cursor, const uint8_t * end, TArray<uint8_t> * out) {
    ASSERT(dims.x % TRN_CHUNK_SIZE == 0);
    ASSERT(dims.y % TRN_CHUNK_SIZE == 0);
    ASSERT(cursor && *cursor <= end && out);
    const unsigned chunks = (dims.x / TRN_CHUNK_SIZE) * (dims.y / TRN_CHUNK_SIZE);
    const unsigned start  = out->Count();
    out->SetCount(start + chunks * TRN_CHUNK_CELLS * 4);
    TrnBitReader reader;
    TrnBitReaderInit(&reader, *cursor, (unsigned) (end - *cursor));
    TrnHuffTable *   table   = new TrnHuffTable;
    TrnHuffDecoder * decoder = new TrnHuffDecoder;
    bool ok = true;
    for (unsigned chunk = 0; ok && chunk < chunks; ++chunk)
        ok = DecodeChunk(&reader, table, decoder, out->Ptr() + start + chunk * TRN_CHUNK_CELLS * 4);
    delete decoder;
    delete table;
    if (!ok) {
        out->SetCount(start);
        return false;
    }
    *cursor += TrnBitReaderBytesConsumed(&reader);
    return true;
}
