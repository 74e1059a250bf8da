#include "engine/services/bitarray2d.h"
#include "testing/qvtest.h"

namespace {

TEST(BitArray2d, RowsAndWidthGrowWithTheirWords) {
    BitArray2d array;
    BitArray2dGrow(&array, 1);
    BitArray2dGetRow(&array, 0)[1] = 0x10;
    BitArray2dAddRows(&array, 2);
    for (unsigned row = 1; row <= 2; ++row) {
        EXPECT_EQ(2u, array.m_next->m_words.Count());
        uint32_t * words = BitArray2dGetRow(&array, row);
        EXPECT_EQ(0u, words[0] | words[1]) << row;
        words[0] = 0xA0 + row;
        words[1] = 0xB0 + row;
    }
    // Widening keeps every row's words and zeroes the new ones.
    BitArray2dGrow(&array, 70);
    BitArray2dGrow(&array, 3);
    for (unsigned row = 0; row <= 2; ++row) {
        const uint32_t * words = BitArray2dGetRow(&array, row);
        EXPECT_EQ(row ? 0xA0 + row : 0, words[0]) << row;
        EXPECT_EQ(row ? 0xB0 + row : 0x10, words[1]) << row;
        for (unsigned column = 2; column <= 70; ++column)
            EXPECT_EQ(0u, words[column]) << row << ", " << column;
    }
    // Adding rows that exist changes nothing; new rows are as wide as the first.
    BitArray2dAddRows(&array, 1);
    BitArray2dAddRows(&array, 3);
    EXPECT_EQ(0xA1u, BitArray2dGetRow(&array, 1)[0]);
    EXPECT_EQ(71u, array.m_next->m_next->m_next->m_words.Count());
    EXPECT_FALSE(array.m_next->m_next->m_next->m_next);
}

TEST(BitArray2d, MissingRowAsserts) {
    BitArray2d array;
    BitArray2dAddRows(&array, 1);
    EXPECT_ASSERT(BitArray2dGetRow(&array, 2), "array");
}

} // namespace
