// Bit reader and writer of terrain data.

#include "engine/terrain/trnbitstore.h"

#include "base/rtl/error.h"

namespace {

// Up to four bytes, top-aligned; the bit count they give.
unsigned LoadWord (const uint8_t ** cursor, const uint8_t * end, uint32_t * word) {
    unsigned bytes = (unsigned) (end - *cursor);
    if (bytes > 4)
        bytes = 4;
    uint32_t w = 0;
    for (unsigned i = 0; i < bytes; ++i)
        w |= (uint32_t) (*cursor)[i] << (24 - 8 * i);
    *cursor += bytes;
    *word = w;
    return 8 * bytes;
}

void StoreWord (TrnBitWriter * writer, unsigned bytes) {
    for (unsigned i = 0; i < bytes && writer->cursor < writer->end; ++i)
        *writer->cursor++ = (uint8_t) (writer->pending >> (24 - 8 * i));
}

} // namespace

void TrnBitReaderInit (TrnBitReader * reader, const void * data, unsigned bytes) {
    ASSERT(reader && (data || !bytes));
    reader->start      = (const uint8_t *) data;
    reader->cursor     = reader->start;
    reader->end        = reader->start + bytes;
    reader->windowBits = LoadWord(&reader->cursor, reader->end, &reader->window);
    reader->next       = 0;
    reader->nextBits   = 0;
}

void TrnBitReaderSkip (TrnBitReader * reader, unsigned bits) {
    ASSERT(bits < 32);
    if (!bits)
        return;
    // Only a full window has bits waiting in next.
    unsigned take   = bits < reader->nextBits ? bits : reader->nextBits;
    reader->window  = reader->window << bits | reader->next >> (32 - bits);
    reader->next    = reader->next << bits;
    reader->nextBits -= take;
    reader->windowBits = (reader->windowBits > bits ? reader->windowBits - bits : 0) + take;
    unsigned rest = bits - take;
    if (!rest)
        return;
    reader->nextBits = LoadWord(&reader->cursor, reader->end, &reader->next);
    reader->window |= reader->next >> (32 - rest);
    unsigned got = rest < reader->nextBits ? rest : reader->nextBits;
    reader->next = reader->next << rest;
    reader->nextBits -= got;
    reader->windowBits += got;
}

uint32_t TrnBitReaderRead (TrnBitReader * reader, unsigned bits) {
    ASSERT(bits && bits < 32);
    uint32_t value = reader->window >> (32 - bits);
    TrnBitReaderSkip(reader, bits);
    return value;
}

void TrnBitReaderAlign (TrnBitReader * reader) {
    if (reader->windowBits)
        TrnBitReaderSkip(reader, (reader->windowBits + reader->nextBits) % 8);
}

unsigned TrnBitReaderBytesConsumed (const TrnBitReader * reader) {
    uint64_t loaded = (uint64_t) (reader->cursor - reader->start) * 8;
    return (unsigned) ((loaded - reader->nextBits - reader->windowBits + 7) / 8);
}

void TrnBitWriterInit (TrnBitWriter * writer, void * out, unsigned bytes) {
    ASSERT(writer && (out || !bytes));
    writer->start    = (uint8_t *) out;
    writer->cursor   = writer->start;
    writer->end      = writer->start + bytes;
    writer->freeBits = 32;
    writer->pending  = 0;
}

void TrnBitWriterWrite (TrnBitWriter * writer, unsigned bits, uint32_t value) {
    ASSERT(bits < 32);
    ASSERT(!(value & ~((1u << bits) - 1)));
    if (bits < writer->freeBits) {
        writer->pending |= value << (writer->freeBits - bits);
        writer->freeBits -= bits;
        return;
    }
    unsigned rest = bits - writer->freeBits;
    writer->pending |= value >> rest;
    StoreWord(writer, 4);
    writer->pending  = rest ? value << (32 - rest) : 0;
    writer->freeBits = 32 - rest;
}

void TrnBitWriterFlush (TrnBitWriter * writer) {
    StoreWord(writer, (32 - writer->freeBits + 7) / 8);
    writer->pending  = 0;
    writer->freeBits = 32;
}
