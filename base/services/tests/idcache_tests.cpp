#include "testing/qvtest.h"

#include "base/services/idcache.h"

TEST(IdCache, ReserveRoundsTwiceTheCountUpToAPowerOfTwo) {
    IdCache cache;
    IdCacheReserve(&cache, 5);
    EXPECT_EQ(cache.slots.Count(), 16u);

    IdCache small;
    IdCacheReserve(&small, 4);
    EXPECT_EQ(small.slots.Count(), 8u);
}

TEST(IdCache, AddsOnceAndFindsWhatWasAdded) {
    IdCache cache;
    EXPECT_FALSE(IdCacheContains(&cache, 7));
    IdCacheReserve(&cache, 8);
    EXPECT_TRUE(IdCacheAdd(&cache, 7));
    EXPECT_FALSE(IdCacheAdd(&cache, 7));

    // Ids that collide in the same start slot probe past each other.
    const uint32_t ids[] = {1, 17, 33, 1};
    IdCacheAddArray(&cache, 4, ids);
    EXPECT_EQ(cache.count, 3u);
    EXPECT_TRUE(IdCacheContains(&cache, 17));
    EXPECT_TRUE(IdCacheContains(&cache, 33));
    EXPECT_FALSE(IdCacheContains(&cache, 49));

    IdCacheClear(&cache);
    EXPECT_EQ(cache.count, 0u);
    EXPECT_FALSE(IdCacheContains(&cache, 1));
}

TEST(IdCache, BulkAddPastTwoThirdsRebuildsExactly) {
    IdCache cache;
    IdCacheReserve(&cache, 4);  // 8 slots
    const uint32_t first[] = {10, 20, 30, 40};
    IdCacheAddArray(&cache, 4, first);
    EXPECT_EQ(cache.slots.Count(), 8u);  // 4 * 3 < 16

    const uint32_t more[] = {20, 50, 60};
    IdCacheAddArray(&cache, 3, more);
    // 7 gathered ids, duplicates included: 16 slots; the count is exact.
    EXPECT_EQ(cache.slots.Count(), 16u);
    EXPECT_EQ(cache.count, 6u);
    for (uint32_t id : {10u, 20u, 30u, 40u, 50u, 60u})
        EXPECT_TRUE(IdCacheContains(&cache, id)) << id;
}
