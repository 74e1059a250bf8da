#include "testing/qvtest.h"
#include "base/rtl/pool.h"

#include <cstring>
#include <set>
#include <vector>

namespace {

TEST(Pool, BlocksDoubleUpToTheCap) {
    ObjectPool pool;
    PoolInit(&pool);
    std::vector<unsigned> blocks;
    for (int block = 0; block < 11; ++block) {
        // Take everything the newest block holds; the next call opens a block.
        PoolAlloc(&pool, 24, "PoolTest");
        blocks.push_back(pool.m_lastCount);
        for (unsigned i = 1; i < pool.m_lastCount; ++i)
            PoolAlloc(&pool, 24, "PoolTest");
    }
    EXPECT_EQ(blocks, (std::vector<unsigned>{10, 20, 40, 80, 160, 320, 640, 1280, 1365, 1365, 1365}));
    PoolDestroy(&pool);
}

TEST(Pool, ElementsAreDistinctAndFreedOnesAreReused) {
    ObjectPool pool;
    PoolInit(&pool);
    std::vector<uint8_t *> elements;
    for (int i = 0; i < 100; ++i) {
        auto * element = (uint8_t *)PoolAlloc(&pool, 40, "PoolTest");
        memset(element, i, 40);
        elements.push_back(element);
    }
    for (int i = 0; i < 100; ++i) {
        for (int b = 0; b < 40; ++b)
            ASSERT_EQ(elements[i][b], i) << "element " << i << " overwritten";
    }
    EXPECT_EQ(std::set<uint8_t *>(elements.begin(), elements.end()).size(), 100u);

    unsigned lastCount = pool.m_lastCount;
    PoolFree(&pool, elements[10]);
    PoolFree(&pool, elements[20]);
    EXPECT_EQ(PoolAlloc(&pool, 40, "PoolTest"), elements[20]);
    EXPECT_EQ(PoolAlloc(&pool, 40, "PoolTest"), elements[10]);
    EXPECT_EQ(pool.m_lastCount, lastCount);
    PoolDestroy(&pool);
}

TEST(Pool, DestroyedPoolIsReusable) {
    ObjectPool pool;
    PoolInit(&pool);
    PoolAlloc(&pool, 24, "PoolTest");
    PoolAlloc(&pool, 24, "PoolTest");
    PoolDestroy(&pool);
    EXPECT_EQ(pool.m_blocks, nullptr);
    EXPECT_EQ(pool.m_freeList, nullptr);
    EXPECT_EQ(pool.m_lastCount, 0u);
    EXPECT_NE(PoolAlloc(&pool, 24, "PoolTest"), nullptr);
    EXPECT_EQ(pool.m_lastCount, 10u);
    PoolDestroy(&pool);
}

TEST(Pool, LargeElementsGetAtLeastOnePerBlock) {
    ObjectPool pool;
    PoolInit(&pool);
    void * a = PoolAlloc(&pool, 4096, "PoolTest");
    EXPECT_EQ(pool.m_lastCount, 1u);
    void * b = PoolAlloc(&pool, 4096, "PoolTest");
    EXPECT_EQ(pool.m_lastCount, 2u);
    EXPECT_NE(a, b);
    PoolDestroy(&pool);
}

}  // namespace
