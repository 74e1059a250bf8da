#include "testing/qvtest.h"
#include "base/rtl/mem.h"

#include <cstring>
#include <filesystem>

TEST(Heap, FreeOfNullDoesNothing) {
    MemFree(nullptr);
}

TEST(Heap, ReallocOfNullWithZeroFlagGivesZeroedBlock) {
    unsigned char * block = (unsigned char *) MemRealloc(nullptr, 4096, MEM_FLAG_ZERO, __FILE__, __LINE__);
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(block[i], 0) << "byte " << i;
    EXPECT_GE(MemSize(block), 4096u);
    MemFree(block);
}

TEST(Heap, AllocZeroFlagClearsAndDupCopies) {
    const char text[] = "heap front";
    char * copy = (char *) MemDup(text, sizeof(text), 0, __FILE__, __LINE__);
    EXPECT_STREQ(copy, text);
    MemFree(copy);
    unsigned * words = (unsigned *) MEM_ALLOC_ZERO(64 * sizeof(unsigned));
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(words[i], 0u);
    MemFree(words);
}

TEST(Heap, InPlaceGrowthThatCannotHappenLeavesTheBlockAlone) {
    // Two neighbouring blocks keep the first from growing by 64 MB in place.
    unsigned char * block = (unsigned char *) MEM_ALLOC(64);
    void * neighbour = MEM_ALLOC(64);
    memset(block, 0x5A, 64);
    void * grown = MemRealloc(block, 64u << 20, MEM_FLAG_IN_PLACE, __FILE__, __LINE__);
    EXPECT_EQ(grown, nullptr);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(block[i], 0x5A);
    // Shrinking in place always succeeds and keeps the block.
    EXPECT_EQ(MemRealloc(block, 32, MEM_FLAG_IN_PLACE, __FILE__, __LINE__), block);
    MemFree(block);
    MemFree(neighbour);
}

TEST(Heap, ReallocKeepsContents) {
    unsigned char * block = (unsigned char *) MEM_ALLOC(16);
    for (int i = 0; i < 16; ++i)
        block[i] = (unsigned char) i;
    block = (unsigned char *) MEM_REALLOC(block, 1 << 20);
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(block[i], i);
    MemFree(block);
}

TEST(Heap, StatusReportsMemory) {
    MemStatus status = {};
    MemStatusGet(&status);
    EXPECT_GT(status.totalPhys, 0u);
    EXPECT_LE(status.availPhys, status.totalPhys);
    EXPECT_LE(status.memoryLoad, 100u);
}

TEST(HeapDeathTest, RequestOfMaxAllocAsserts) {
    EXPECT_ASSERT(MemAlloc(MAX_ALLOC, 0, __FILE__, __LINE__), "bytes < MAX_ALLOC");
    EXPECT_ASSERT(MemRealloc(nullptr, MAX_ALLOC, 0, __FILE__, __LINE__), "bytes < MAX_ALLOC");
}

TEST(HeapDeathTest, OutOfMemoryReportsTheAllocatingSourceAndWritesNoHeapReport) {
    EXPECT_ASSERT(MemOutOfMemory("game/alloc.cpp", 77), "Out of memory");
    std::string log = TestReadCrashLog();
    EXPECT_THAT(log, ::testing::HasSubstr("Assertion: Out of memory\r\ngame/alloc.cpp(77)\r\n"));
    // The release heap client records no blocks, so there is nothing to report.
    EXPECT_FALSE(std::filesystem::exists("MemErr.log"));
    EXPECT_FALSE(std::filesystem::exists("MemLeak.log"));
}
