#pragma once
// Bit-packed streams. Bits run least significant first: the first bit of a
// stream is bit 0 of its first byte.

#include <cstdint>

#include "base/rtl/array.h"

struct BitReader {
    unsigned        overrun;         // set when a read ran past the block; missing bits read as 0
    unsigned        m_rackBitCount;  // bits held, 0 to 64
    uint64_t        m_rackData;      // unread bits in the low end
    const uint8_t * cursor;
    const uint8_t * start;
    const uint8_t * end;
};

struct BitWriter {
    unsigned         m_rackBitCount;  // 0 to 7 between calls
    uint64_t         m_rackData;
    TArray<uint8_t> * m_targetArray;  // receives whole bytes
};

// The reader reads the block in place; it must outlive the reader.
void     BitReaderInit (BitReader * reader, const void * data, unsigned bytes);
void     BitReaderInitArray (BitReader * reader, const TArray<uint8_t> & array);
// The next bitCount (0 to 32) bits. Decoders test the overrun flag afterwards.
unsigned BitReaderRead (BitReader * reader, unsigned bitCount);
unsigned BitReaderBytesRead (const BitReader * reader);
bool     BitReaderIsAtEnd (const BitReader * reader);
void     BitReaderClear (BitReader * reader);

void BitWriterInit (BitWriter * writer, TArray<uint8_t> * array);
// Appends the low bitCount bits of value; value must have no higher bits set.
void BitWriterWrite (BitWriter * writer, unsigned bitCount, unsigned value);
// Appends the pending bits as one byte (upper bits 0); nothing when none.
void BitWriterFlush (BitWriter * writer);
void BitWriterClear (BitWriter * writer);
