#pragma once
// Bit streams of terrain data: most significant bit first, bytes loaded as
// big-endian words. Reading past the end yields zeros and lowers windowBits,
// which decoders check to stop on truncated input.

#include <cstdint>

struct TrnBitReader {
    const uint8_t * cursor;
    const uint8_t * start;
    const uint8_t * end;
    unsigned        windowBits;  // real bits left in window
    unsigned        nextBits;
    uint32_t        window;      // top-aligned
    uint32_t        next;        // the bits after window, top-aligned
};

void     TrnBitReaderInit (TrnBitReader * reader, const void * data, unsigned bytes);
// bits < 32.
void     TrnBitReaderSkip (TrnBitReader * reader, unsigned bits);
// 0 < bits < 32.
uint32_t TrnBitReaderRead (TrnBitReader * reader, unsigned bits);
void     TrnBitReaderAlign (TrnBitReader * reader);
// A partly read byte counts as consumed.
unsigned TrnBitReaderBytesConsumed (const TrnBitReader * reader);

struct TrnBitWriter {
    uint8_t * cursor;
    uint8_t * start;
    uint8_t * end;       // bytes at and past it are dropped
    unsigned  freeBits;
    uint32_t  pending;   // fills from the top
};

void TrnBitWriterInit (TrnBitWriter * writer, void * out, unsigned bytes);
// bits < 32 and value < 2^bits.
void TrnBitWriterWrite (TrnBitWriter * writer, unsigned bits, uint32_t value);
// Stores the pending bits, the last byte padded with zeros.
void TrnBitWriterFlush (TrnBitWriter * writer);
