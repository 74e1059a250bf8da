#include "testing/qvtest.h"

#include "base/services/riff.h"

#include <cstring>
#include <vector>

namespace {

void PutU32 (std::vector<uint8_t> * block, uint32_t value) {
    for (unsigned i = 0; i < 4; ++i)
        block->push_back((uint8_t) (value >> (8 * i)));
}

std::vector<uint8_t> Header (uint8_t type) {
    return {'f', 'f', 'm', 'k', type};
}

void PutChunk (std::vector<uint8_t> * block, uint32_t id, const std::vector<uint8_t> & data) {
    PutU32(block, id);
    PutU32(block, (uint32_t) data.size());
    block->insert(block->end(), data.begin(), data.end());
}

std::vector<uint8_t> Read (HRiff riff, uint32_t id) {
    unsigned        bytes;
    const uint8_t * data = (const uint8_t *) RiffChunkReadLock(riff, id, &bytes);
    if (!data)
        return {};
    std::vector<uint8_t> result(data, data + bytes);
    RiffChunkReadUnlock(riff, id);
    return result;
}

std::vector<uint8_t> Save (HRiff riff) {
    TArray<uint8_t> buffer(64);
    RiffSave(riff, &buffer);
    return std::vector<uint8_t>(buffer.Ptr(), buffer.Ptr() + buffer.Count());
}

void Write (HRiff riff, uint32_t id, const std::vector<uint8_t> & data) {
    TArray<uint8_t> * buffer = RiffChunkWriteLock(riff, id);
    ASSERT_NE(buffer, nullptr);
    for (uint8_t byte : data)
        buffer->Add(byte);
    RiffChunkWriteUnlock(riff, id);
}

} // namespace

TEST(Riff, WrittenContainerReadsBack) {
    HRiff riff = RiffCreate(3);
    Write(riff, 0x20, {1, 2, 3});
    Write(riff, 0x10, {9});
    Write(riff, 0x30, {});
    std::vector<uint8_t> saved = Save(riff);
    HandleClose(riff);

    std::vector<uint8_t> expected = Header(3);
    PutChunk(&expected, 0x20, {1, 2, 3});
    PutChunk(&expected, 0x10, {9});
    EXPECT_EQ(saved, expected);

    ASSERT_EQ(RiffGetType((unsigned) saved.size(), saved.data()), 3u);
    HRiff read = RiffOpenMemory(0, (unsigned) saved.size(), saved.data());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Read(read, 0x20), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(Read(read, 0x10), (std::vector<uint8_t>{9}));
    EXPECT_TRUE(Read(read, 0x30).empty());
    EXPECT_EQ(Save(read), saved);
    HandleClose(read);
}

TEST(Riff, HeaderOnlyBlockSavesBackUnchanged) {
    std::vector<uint8_t> block = Header(8);
    HRiff riff = RiffOpenMemory(RIFF_CREATE_CALLER_DATA, (unsigned) block.size(), block.data());
    ASSERT_NE(riff, nullptr);
    EXPECT_EQ(Save(riff), block);
    HandleClose(riff);
}

TEST(Riff, OverrunningChunkAndEverythingAfterItAreIgnored) {
    std::vector<uint8_t> block = Header(1);
    PutChunk(&block, 1, {0xAA, 0xBB});
    PutU32(&block, 2);
    PutU32(&block, 0xFFFFFFF8);  // would wrap a 32-bit end pointer
    PutChunk(&block, 3, {0xCC});
    std::vector<uint8_t> truncated = Header(1);
    PutChunk(&truncated, 1, {0xAA, 0xBB});
    PutU32(&truncated, 4);
    PutU32(&truncated, 3);
    truncated.push_back(1);  // two bytes short
    truncated.push_back(2);

    for (const std::vector<uint8_t> * data : {&block, &truncated}) {
        HRiff riff = RiffOpenMemory(0, (unsigned) data->size(), data->data());
        ASSERT_NE(riff, nullptr);
        EXPECT_EQ(Read(riff, 1), (std::vector<uint8_t>{0xAA, 0xBB}));
        EXPECT_TRUE(Read(riff, 2).empty());
        EXPECT_TRUE(Read(riff, 3).empty());
        EXPECT_TRUE(Read(riff, 4).empty());
        std::vector<uint8_t> expected = Header(1);
        PutChunk(&expected, 1, {0xAA, 0xBB});
        EXPECT_EQ(Save(riff), expected);
        HandleClose(riff);
    }
}

TEST(Riff, DuplicateIdKeepsFirstPositionAndSecondData) {
    std::vector<uint8_t> block = Header(2);
    PutChunk(&block, 7, {1});
    PutChunk(&block, 8, {2});
    PutChunk(&block, 7, {3, 4});
    PutChunk(&block, 9, {});  // dropped
    HRiff riff = RiffOpenMemory(0, (unsigned) block.size(), block.data());
    EXPECT_EQ(Read(riff, 7), (std::vector<uint8_t>{3, 4}));

    std::vector<uint8_t> expected = Header(2);
    PutChunk(&expected, 7, {3, 4});
    PutChunk(&expected, 8, {2});
    EXPECT_EQ(Save(riff), expected);
    HandleClose(riff);
}

TEST(Riff, RewrittenChunkReplacesItsData) {
    std::vector<uint8_t> block = Header(2);
    PutChunk(&block, 1, {1, 1});
    PutChunk(&block, 2, {2});
    HRiff riff = RiffOpenMemory(RIFF_CREATE_WRITE, (unsigned) block.size(), block.data());
    Write(riff, 1, {5, 5, 5});
    Write(riff, 2, {});

    std::vector<uint8_t> expected = Header(2);
    PutChunk(&expected, 1, {5, 5, 5});
    EXPECT_EQ(Save(riff), expected);
    HandleClose(riff);
}

TEST(Riff, BadHeadersAreRejected) {
    std::vector<uint8_t> good = Header(8);
    EXPECT_EQ(RiffGetType(4, good.data()), RIFF_TYPE_INVALID);
    std::vector<uint8_t> signature = {'f', 'f', 'm', 'x', 1};
    EXPECT_EQ(RiffGetType(5, signature.data()), RIFF_TYPE_INVALID);
    std::vector<uint8_t> type9 = Header(9);
    EXPECT_EQ(RiffGetType(5, type9.data()), RIFF_TYPE_INVALID);

    EXPECT_EQ(RiffOpenMemory(0, 5, type9.data()), nullptr);
    EXPECT_EQ(RiffOpenMemory(0, 4, good.data()), nullptr);
    EXPECT_EQ(RiffOpenMemory(0, 5, signature.data()), nullptr);
}

TEST(Riff, AppendModeAddsButDoesNotRewrite) {
    std::vector<uint8_t> block = Header(4);
    PutChunk(&block, 1, {1});
    HRiff riff = RiffOpenMemory(RIFF_CREATE_APPEND, (unsigned) block.size(), block.data());
    Write(riff, 2, {2});
    std::vector<uint8_t> expected = block;
    PutChunk(&expected, 2, {2});
    EXPECT_EQ(Save(riff), expected);
    EXPECT_ASSERT(RiffChunkWriteLock(riff, 1), "!(riff->flags & RIFF_CREATE_APPEND)");
    HandleClose(riff);
}

TEST(Riff, ReadLockedChunkCannotBeRewritten) {
    HRiff riff = RiffCreate(1);
    Write(riff, 1, {1});
    unsigned bytes;
    ASSERT_NE(RiffChunkReadLock(riff, 1, &bytes), nullptr);
    EXPECT_ASSERT(RiffChunkWriteLock(riff, 1), "!chunk->readLock");
    RiffChunkReadUnlock(riff, 1);
    HandleClose(riff);
}
