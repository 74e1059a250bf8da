#include "base/services/bitio.h"

#include "base/rtl/error.h"
#include "base/rtl/math.h"

void BitReaderInit (BitReader * reader, const void * data, unsigned bytes) {
    BitReaderClear(reader);
    reader->start  = (const uint8_t *) data;
    reader->cursor = reader->start;
    reader->end    = reader->start + bytes;
}

void BitReaderInitArray (BitReader * reader, const TArray<uint8_t> & array) {
    BitReaderInit(reader, array.Ptr(), array.Count());
}

unsigned BitReaderRead (BitReader * reader, unsigned bitCount) {
    ASSERT(bitCount <= 32);
    while (reader->m_rackBitCount < bitCount) {
        if (reader->cursor >= reader->end) {
            reader->overrun = 1;
            break;
        }
        reader->m_rackData |= (uint64_t) *reader->cursor++ << reader->m_rackBitCount;
        reader->m_rackBitCount += 8;
    }
    unsigned value = (unsigned) (reader->m_rackData & MathBitMaskCreate(bitCount));
    if (reader->m_rackBitCount >= bitCount) {
        reader->m_rackData >>= bitCount;
        reader->m_rackBitCount -= bitCount;
    } else {
        reader->m_rackData     = 0;
        reader->m_rackBitCount = 0;
    }
    return value;
}

unsigned BitReaderBytesRead (const BitReader * reader) {
    return (unsigned) (reader->cursor - reader->start);
}

bool BitReaderIsAtEnd (const BitReader * reader) {
    return !reader->m_rackBitCount && reader->cursor == reader->end;
}

void BitReaderClear (BitReader * reader) {
    *reader = {};
}

void BitWriterInit (BitWriter * writer, TArray<uint8_t> * array) {
    BitWriterClear(writer);
    writer->m_targetArray = array;
}

void BitWriterWrite (BitWriter * writer, unsigned bitCount, unsigned value) {
    ASSERT(!(value & ~MathBitMaskCreate(bitCount)));
    auto & m_targetArray  = writer->m_targetArray;
    auto & m_rackBitCount = writer->m_rackBitCount;
    auto & m_rackData     = writer->m_rackData;
    ASSERT(m_targetArray);
    ASSERT(m_rackBitCount + bitCount <= 8 * sizeof(m_rackData));
    m_rackData |= (uint64_t) value << m_rackBitCount;
    m_rackBitCount += bitCount;
    while (m_rackBitCount >= 8) {
        m_targetArray->Add((uint8_t) m_rackData);
        m_rackData >>= 8;
        m_rackBitCount -= 8;
    }
}

void BitWriterFlush (BitWriter * writer) {
    auto & m_targetArray  = writer->m_targetArray;
    auto & m_rackBitCount = writer->m_rackBitCount;
    ASSERT(m_targetArray);
    ASSERT(m_rackBitCount < 8);
    if (m_rackBitCount)
        m_targetArray->Add((uint8_t) writer->m_rackData);
    writer->m_rackData = 0;
    m_rackBitCount     = 0;
}

void BitWriterClear (BitWriter * writer) {
    *writer = {};
}
