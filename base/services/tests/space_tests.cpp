#include "testing/qvtest.h"

#include "base/services/space.h"
#include "base/services/space_local.h"

#include <cstring>

TEST(Space, FreedBuffersAreReusedLargestFirst) {
    CSpacePool pool;
    void * a = pool.Alloc(100, false);
    void * b = pool.Alloc(200, false);
    pool.Free(a);
    pool.Free(b);
    EXPECT_EQ(pool.FreeCount(), 2u);

    void * c = pool.Alloc(150, false);
    EXPECT_EQ(c, b);
    void * d = pool.Alloc(50, false);
    EXPECT_EQ(d, a);
    EXPECT_EQ(pool.LiveCount(), 2u);
    pool.Free(c);
    pool.Free(d);
}

TEST(Space, LargeRequestsAreNeverPooled) {
    CSpacePool pool;
    void * big = pool.Alloc(70000, false);
    EXPECT_EQ(pool.LiveCount(), 1u);
    pool.Free(big);
    EXPECT_EQ(pool.LiveCount(), 0u);
    EXPECT_EQ(pool.FreeCount(), 0u);

    // A free small buffer does not serve a request above 64 KB.
    void * small = pool.Alloc(100, false);
    pool.Free(small);
    void * large = pool.Alloc(65537, false);
    EXPECT_EQ(pool.FreeCount(), 1u);
    EXPECT_EQ(pool.LiveCount(), 2u);
    pool.Free(large);
}

TEST(Space, TooSmallFreeBufferGrowsInItsRecord) {
    CSpacePool pool;
    uint8_t * a = (uint8_t *) pool.Alloc(100, false);
    memset(a, 0xAB, 100);
    pool.Free(a);

    uint8_t * b = (uint8_t *) pool.Alloc(300, true);
    EXPECT_EQ(pool.LiveCount(), 1u);
    EXPECT_EQ(pool.FreeCount(), 0u);
    for (unsigned i = 0; i < 300; ++i)
        ASSERT_EQ(b[i], 0) << i;
    pool.Free(b);

    // The record now holds the grown buffer: freeing and taking it again
    // serves 300 bytes without a new record.
    EXPECT_EQ(pool.Alloc(300, false), b);
    EXPECT_EQ(pool.LiveCount(), 1u);
    pool.Free(b);
}

TEST(Space, GlobalPoolLendsAndTakesBack) {
    void * buffer = SpaceAlloc(64, true);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(((uint8_t *) buffer)[63], 0);
    SpaceFree(buffer);
}

TEST(Space, ForeignAddressAsserts) {
    int local = 0;
    EXPECT_ASSERT(SpaceFree(&local), "space");
}

TEST(Space, BufferLentOutAtShutdownAsserts) {
    EXPECT_ASSERT(
        {
            CSpacePool pool;
            pool.Alloc(10, false);
        },
        "spaceReleased");
}
