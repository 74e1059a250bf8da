#include "testing/qvtest.h"

#include "base/services/bitio.h"

TEST(BitIo, WriterPacksLowBitsFirstAndReaderReturnsThem) {
    TArray<uint8_t> bytes(64);
    BitWriter writer;
    BitWriterInit(&writer, &bytes);
    BitWriterWrite(&writer, 3, 5);
    BitWriterWrite(&writer, 5, 1);
    BitWriterFlush(&writer);
    ASSERT_EQ(bytes.Count(), 1u);
    EXPECT_EQ(bytes[0], 0x0D);

    BitReader reader;
    BitReaderInitArray(&reader, bytes);
    EXPECT_EQ(BitReaderRead(&reader, 3), 5u);
    EXPECT_EQ(BitReaderRead(&reader, 5), 1u);
    EXPECT_TRUE(BitReaderIsAtEnd(&reader));
    EXPECT_FALSE(reader.overrun);
}

TEST(BitIo, WideValuesCrossBytesBothWays) {
    TArray<uint8_t> bytes(64);
    BitWriter writer;
    BitWriterInit(&writer, &bytes);
    BitWriterWrite(&writer, 1, 1);
    BitWriterWrite(&writer, 32, 0xDEADBEEF);
    BitWriterWrite(&writer, 7, 0x55);
    BitWriterFlush(&writer);
    EXPECT_EQ(bytes.Count(), 5u);

    BitReader reader;
    BitReaderInit(&reader, bytes.Ptr(), bytes.Count());
    EXPECT_EQ(BitReaderRead(&reader, 1), 1u);
    EXPECT_EQ(BitReaderRead(&reader, 32), 0xDEADBEEFu);
    EXPECT_EQ(BitReaderRead(&reader, 7), 0x55u);
    EXPECT_EQ(BitReaderBytesRead(&reader), 5u);
    EXPECT_FALSE(reader.overrun);
}

TEST(BitIo, ReadingPastTheEndSetsOverrunAndReadsZeros) {
    BitReader reader;
    BitReaderInit(&reader, nullptr, 0);
    EXPECT_EQ(BitReaderRead(&reader, 0), 0u);
    EXPECT_FALSE(reader.overrun);
    EXPECT_EQ(BitReaderRead(&reader, 8), 0u);
    EXPECT_TRUE(reader.overrun);

    const uint8_t one = 0xFF;
    BitReaderInit(&reader, &one, 1);
    EXPECT_EQ(BitReaderRead(&reader, 12), 0xFFu);
    EXPECT_TRUE(reader.overrun);
    EXPECT_TRUE(BitReaderIsAtEnd(&reader));
}

TEST(BitIo, FlushWithoutPendingBitsWritesNothing) {
    TArray<uint8_t> bytes(64);
    BitWriter writer;
    BitWriterInit(&writer, &bytes);
    BitWriterFlush(&writer);
    BitWriterWrite(&writer, 8, 0xAB);
    BitWriterFlush(&writer);
    ASSERT_EQ(bytes.Count(), 1u);
    EXPECT_EQ(bytes[0], 0xAB);
}
