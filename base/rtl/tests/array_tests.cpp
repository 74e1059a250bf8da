#include "testing/qvtest.h"
#include "base/rtl/array.h"

#include <vector>

namespace {

TEST(ArrayCalcAlloc, GrowthPolicyCases) {
    struct Case { unsigned alloc, step, needed, expected, expectedStep; };
    const Case cases[] = {
        {0,    64, 11,   11,   64},   // first allocation is exact
        {0,    64, 5000, 5000, 64},
        {10,   64, 11,   20,   64},   // small arrays double
        {10,   64, 30,   30,   64},   // unless more is needed at once
        {10,   4,  25,   25,   4},    // needed beyond both doubling and step
        {100,  64, 101,  164,  64},   // one step
        {1000, 64, 1100, 1152, 64},   // rounded up to the step
        {1100, 64, 1101, 1228, 128},  // step doubles once 16 steps are needed
        {1000, 64, 1001, 1064, 64},   // below 16 steps
        {1023, 64, 1024, 1151, 128},  // exactly 16 steps
    };
    for (const Case & c : cases) {
        unsigned step = c.step;
        EXPECT_EQ(ArrayCalcAlloc(c.needed, c.alloc, &step), c.expected)
            << "alloc " << c.alloc << " step " << c.step << " needed " << c.needed;
        EXPECT_EQ(step, c.expectedStep) << "alloc " << c.alloc << " needed " << c.needed;
    }
}

TEST(Array, AddGrowsByThePolicyAndKeepsElements) {
    TArray<unsigned> array(4);
    std::vector<unsigned> allocs;
    for (unsigned i = 0; i < 20; ++i) {
        EXPECT_EQ(array.Add(i * 3), i);
        if (allocs.empty() || allocs.back() != array.Alloc())
            allocs.push_back(array.Alloc());
    }
    EXPECT_EQ(allocs, (std::vector<unsigned>{1, 2, 4, 8, 12, 16, 20}));
    for (unsigned i = 0; i < 20; ++i)
        EXPECT_EQ(array[i], i * 3);
    EXPECT_EQ(*array.Top(), 57u);
    EXPECT_EQ(array.Bytes(), 20 * sizeof(unsigned));
}

TEST(Array, AddOfOwnElementSurvivesTheBlockMoving) {
    TArray<uint64_t> array(1);
    array.Add(0x1122334455667788ull);
    for (unsigned i = 0; i < 40; ++i)
        array.Add(array[0]);
    for (uint64_t value : array)
        EXPECT_EQ(value, 0x1122334455667788ull);
}

TEST(Array, SetAllocationZeroFreesTheBlock) {
    TArray<int> array;
    array.SetCount(10);
    ASSERT_NE(array.Ptr(), nullptr);
    array.SetAlloc(0, 0);
    EXPECT_EQ(array.Ptr(), nullptr);
    EXPECT_EQ(array.Alloc(), 0u);
    EXPECT_EQ(array.Count(), 0u);
}

TEST(Array, SetCountAllocatesExactlyFirstThenByPolicy) {
    TArray<int> array(64);
    array.SetCount(11);
    EXPECT_EQ(array.Alloc(), 11u);
    array.SetCount(12);
    EXPECT_EQ(array.Alloc(), 22u);
    array.SetCount(3, 100);
    EXPECT_EQ(array.Count(), 3u);
    EXPECT_GE(array.Alloc(), 100u);
}

TEST(Array, InsertAndDeleteKeepOrder) {
    TArray<int> array;
    for (int i = 0; i < 5; ++i)
        array.Add(i);
    array.Insert(0, 10);
    array.Insert(3, 11);
    array.Insert(array.Count(), 12);
    EXPECT_EQ(std::vector<int>(array.begin(), array.end()), (std::vector<int>{10, 0, 1, 11, 2, 3, 4, 12}));

    array.DeleteOrdered(0);
    array.DeleteOrdered(2);
    EXPECT_EQ(std::vector<int>(array.begin(), array.end()), (std::vector<int>{0, 1, 2, 3, 4, 12}));
    array.DeleteUnordered(1);
    EXPECT_EQ(std::vector<int>(array.begin(), array.end()), (std::vector<int>{0, 12, 2, 3, 4}));
    array.DeleteUnordered(4);
    EXPECT_EQ(array.Pop(), 3);
    EXPECT_EQ(std::vector<int>(array.begin(), array.end()), (std::vector<int>{0, 12, 2}));

    array.ZeroRange(1, 2);
    EXPECT_EQ(std::vector<int>(array.begin(), array.end()), (std::vector<int>{0, 0, 0}));
    array.ShrinkCount(1);
    EXPECT_EQ(array.Count(), 1u);
}

// Counts live instances so that every construction is matched by one
// destruction through growth, moves, deletion and destruction.
struct Counted {
    static int s_live;
    int        value;
    Counted () : value(-1) { ++s_live; }
    Counted (int v) : value(v) { ++s_live; }
    Counted (const Counted & other) : value(other.value) { ++s_live; }
    Counted & operator= (const Counted &) = default;
    ~Counted () { --s_live; }
};
int Counted::s_live = 0;

TEST(Array, ElementsWithConstructorsAreBalanced) {
    {
        TArray<Counted> array(2);
        for (int i = 0; i < 50; ++i)
            array.Add(Counted(i));
        EXPECT_EQ(Counted::s_live, 50);
        array.Insert(10, Counted(100));
        array.DeleteOrdered(0);
        array.DeleteUnordered(5);
        EXPECT_EQ(Counted::s_live, 49);
        EXPECT_EQ(array[9].value, 100);

        array.SetAlloc(20, 10);
        EXPECT_EQ(Counted::s_live, 10);
        array.SetAlloc(30, 30);
        EXPECT_EQ(Counted::s_live, 30);
        EXPECT_EQ(array[29].value, -1);
        EXPECT_EQ(array[9].value, 100);
        array.Pop();
        EXPECT_EQ(Counted::s_live, 29);
    }
    EXPECT_EQ(Counted::s_live, 0);
}

TEST(Array, AttachTakesTheBlockAndDetachHandsItBack) {
    auto * block = (uint32_t *)MEM_ALLOC(40 * sizeof(uint32_t));
    for (uint32_t i = 0; i < 5; ++i)
        block[i] = i + 1;
    TArray<uint32_t> array;
    array.Attach(block, 5);
    EXPECT_EQ(array.Count(), 5u);
    EXPECT_GE(array.Alloc(), 40u);
    EXPECT_EQ(array[4], 5u);

    uint32_t * detached = array.Detach();
    EXPECT_EQ(detached, block);
    EXPECT_EQ(array.Count(), 0u);
    EXPECT_EQ(array.Ptr(), nullptr);
    MemFree(detached);
}

TEST(ArrayDeathTest, OutOfRangeAccessAsserts) {
    TArray<int> array;
    array.Add(1);
    EXPECT_ASSERT(array[1], "index < m_count");
    EXPECT_ASSERT(array.DeleteOrdered(1), "index < this->m_count");
}

//============================================================================
// BitArray
//============================================================================
TEST(BitArray, UnstoredBitsReadClearAndFindsFail) {
    BitArray bits;
    EXPECT_FALSE(bits.BitTest(0));
    EXPECT_FALSE(bits.BitTest(100000));
    EXPECT_EQ(bits.FindSet(0), -1);
    EXPECT_EQ(bits.FindClear(0), -1);
}

TEST(BitArray, SetAndClearTrimTrailingWords) {
    BitArray bits;
    bits.SetBit(70);
    EXPECT_EQ(bits.Count(), 3u);
    EXPECT_TRUE(bits.BitTest(70));
    EXPECT_FALSE(bits.BitTest(69));
    bits.SetBit(3);
    bits.ClearBit(70);
    EXPECT_EQ(bits.Count(), 1u);
    EXPECT_TRUE(bits.BitTest(3));
    bits.ClearBit(500);
    bits.ClearBit(3);
    EXPECT_EQ(bits.Count(), 0u);
}

TEST(BitArray, SetBitsCrossesAWordBoundary) {
    BitArray bits;
    bits.SetBits(30, 4, 0xF);
    ASSERT_EQ(bits.Count(), 2u);
    EXPECT_EQ(bits[0], 0xC0000000u);
    EXPECT_EQ(bits[1], 0x3u);

    bits.SetBits(31, 2, 0x1);
    EXPECT_EQ(bits[0], 0xC0000000u);
    EXPECT_EQ(bits[1], 0x2u);
    bits.SetBits(32, 32, 0);
    EXPECT_EQ(bits.Count(), 1u);
    bits.SetBits(0, 32, 0xFFFFFFFF);
    EXPECT_EQ(bits[0], 0xFFFFFFFFu);
}

TEST(BitArray, FindSetAndFindClear) {
    BitArray bits;
    bits.SetBit(5);
    bits.SetBit(40);
    bits.SetBit(95);
    EXPECT_EQ(bits.FindSet(0), 5);
    EXPECT_EQ(bits.FindSet(5), 5);
    EXPECT_EQ(bits.FindSet(6), 40);
    EXPECT_EQ(bits.FindSet(41), 95);
    EXPECT_EQ(bits.FindSet(96), -1);
    EXPECT_EQ(bits.FindClear(5), 6);

    BitArray full;
    full.SetBits(0, 32, 0xFFFFFFFF);
    full.SetBits(32, 32, 0xFFFFFFFF);
    EXPECT_EQ(full.FindClear(0), -1);
    full.ClearBit(45);
    EXPECT_EQ(full.FindClear(3), 45);
}

TEST(BitArray, SetBytesReplacesContents) {
    BitArray bits;
    bits.SetBit(200);
    const uint8_t bytes[] = {0x01, 0x00, 0x00, 0x00, 0x80, 0xFF};
    bits.SetBytes(bytes, sizeof(bytes));
    EXPECT_EQ(bits.Count(), 2u);
    EXPECT_EQ(bits[0], 0x00000001u);
    EXPECT_EQ(bits[1], 0x0000FF80u);
    EXPECT_FALSE(bits.BitTest(200));

    const uint8_t zeros[] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
    bits.SetBytes(zeros, sizeof(zeros));
    EXPECT_EQ(bits.Count(), 1u);
}

TEST(BitArray, OrMergesAndGrows) {
    BitArray a;
    BitArray b;
    a.SetBit(1);
    b.SetBit(2);
    b.SetBit(64);
    a.Or(b);
    EXPECT_EQ(a.Count(), 3u);
    EXPECT_TRUE(a.BitTest(1));
    EXPECT_TRUE(a.BitTest(2));
    EXPECT_TRUE(a.BitTest(64));
}

TEST(BitArrayDeathTest, SetBitsRejectsAValueWiderThanItsCount) {
    BitArray bits;
    EXPECT_ASSERT(bits.SetBits(0, 3, 8), "(count == 8 * sizeof(value)) || !(value >> count)");
}

}  // namespace
