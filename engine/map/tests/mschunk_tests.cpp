#include "engine/map/services/mschunk.h"

#include "engine/map/mapdata.h"
#include "testing/qvtest.h"

TEST(MapChunk, StrippedHeadersCompareTheTagAloneAndAlwaysMoveOneByte) {
    const uint8_t data[] = { 0x05 };
    for (unsigned tag : { 5u, 6u }) {
        const uint8_t * cursor = data;
        EXPECT_EQ(tag == 5 ? 1 : 0, MapChunkReadExpect(MAP_STAGE_STRIP, &cursor, data + 1, tag, nullptr)) << tag;
        EXPECT_EQ(data + 1, cursor);
    }
    const uint8_t * cursor = data + 1;
    EXPECT_EQ(0, MapChunkReadExpect(MAP_STAGE_STRIP, &cursor, data + 1, 5, nullptr));
}

TEST(MapChunk, FramedBodiesMustFitTheEnd) {
    // {tag 3, length 10} and one byte short of the body.
    uint8_t data[5 + 10] = { 3, 10, 0, 0, 0 };
    const uint8_t * end  = data + 5 + 9;
    unsigned        tag  = 0, bytes = 0;

    const uint8_t * cursor = data;
    EXPECT_EQ(0, MapChunkReadExpect(MAP_STAGE_BLOAT, &cursor, end, 3, &bytes));
    EXPECT_EQ(data + 5, cursor);
    cursor = data;
    EXPECT_EQ(0, MapChunkReadHeader(MAP_STAGE_BLOAT, &cursor, end, &tag, &bytes));
    EXPECT_EQ(data + 5, cursor);
    cursor = data;
    EXPECT_EQ(0, MapChunkSkip(MAP_STAGE_BLOAT, &cursor, end));

    // The whole body: read, and skipped to its end.
    cursor = data;
    EXPECT_EQ(1, MapChunkReadHeader(MAP_STAGE_RAW, &cursor, data + sizeof(data), &tag, &bytes));
    EXPECT_EQ(3u, tag);
    EXPECT_EQ(10u, bytes);
    cursor = data;
    EXPECT_EQ(1, MapChunkSkip(MAP_STAGE_BLOAT, &cursor, data + sizeof(data)));
    EXPECT_EQ(data + sizeof(data), cursor);
    // A length field cut off by the end.
    cursor = data;
    EXPECT_EQ(0, MapChunkReadHeader(MAP_STAGE_BLOAT, &cursor, data + 3, &tag, &bytes));
}

TEST(MapChunk, WrittenLengthsArePatchedAndTheEndHasLengthZero) {
    TArray<uint8_t> out;
    unsigned        lengthPos = ~0u;
    MapChunkWriteHeader(MAP_STAGE_BLOAT, 7, 0, &lengthPos, &out);
    EXPECT_EQ(1u, lengthPos);
    for (uint8_t b = 0; b < 12; ++b)
        out.Add(b);
    MapChunkPatchLength(MAP_STAGE_BLOAT, lengthPos, &out);
    MapChunkWriteHeader(MAP_STAGE_BLOAT, MAP_CHUNK_TAG_END, 0, nullptr, &out);
    ASSERT_EQ(5u + 12u + 5u, out.Count());
    EXPECT_EQ((std::vector<uint8_t>{ 7, 12, 0, 0, 0 }), std::vector<uint8_t>(out.begin(), out.begin() + 5));
    EXPECT_EQ((std::vector<uint8_t>{ 255, 0, 0, 0, 0 }), std::vector<uint8_t>(out.end() - 5, out.end()));

    TArray<uint8_t> stripped;
    MapChunkWriteHeader(MAP_STAGE_STRIP, 9, 100, nullptr, &stripped);
    EXPECT_EQ((std::vector<uint8_t>{ 9 }), std::vector<uint8_t>(stripped.begin(), stripped.end()));
}

TEST(MapChunk, MisuseAsserts) {
    const uint8_t   data[] = { 1, 0, 0, 0, 0 };
    const uint8_t * cursor = data;
    TArray<uint8_t> out;
    out.SetCount(8);
    unsigned bytes = 0;
    EXPECT_ASSERT(MapChunkSkip(MAP_STAGE_STRIP, &cursor, data + 5), "stage != MAP_STAGE_STRIP");
    EXPECT_ASSERT(MapChunkPatchLength(MAP_STAGE_STRIP, 0, &out), "stage != MAP_STAGE_STRIP");
    EXPECT_ASSERT(MapChunkReadExpect(MAP_STAGE_STRIP, &cursor, data + 5, 1, &bytes), "bytes == NULL");
    EXPECT_ASSERT(MapChunkReadExpect(MAP_STAGE_BLOAT, &cursor, data + 5, 256, nullptr), "tag < MAP_CHUNK_TAGS");
}
