#include "engine/terrain/trnboxmap.h"
#include "engine/terrain/trntable.h"
#include "engine/terrain/tests/trntesttables.h"
#include "testing/qvtest.h"

TEST(TrnBoxMap, SplitsCountLeavesAndChangeTheChecksum) {
    TrnTestInitTables();
    TrnChainNodes nodes;
    TrnBoxMap     map(&nodes);
    EXPECT_EQ(map.FindLeaf(700), 0u);
    EXPECT_FALSE(map.IsSplit(0));
    map.Split(0);
    EXPECT_EQ(map.m_leafCount, 4u);
    EXPECT_TRUE(map.IsSplit(0));
    EXPECT_EQ(map.FindLeaf(4 * 4 + 1), 4u);
    uint32_t checksum = map.m_checksum;
    unsigned unchanged = 0;
    for (unsigned b = 1; b < TRN_SPLITTABLE_BOXES; ++b) {
        map.Split(b);
        unchanged += map.m_checksum == checksum;
        checksum = map.m_checksum;
    }
    EXPECT_EQ(unchanged, 0u);
    EXPECT_EQ(map.m_leafCount, 1024u);
    EXPECT_EQ(map.FindLeaf(1364), 1364u);
    EXPECT_FALSE(map.IsSplit(1364));
    map.Reset(&nodes);
    EXPECT_EQ(map.m_leafCount, 1u);
    EXPECT_FALSE(map.Exists(1));
    EXPECT_ASSERT(map.Split(5), "Exists(box)");
}

TEST(TrnBoxMap, LeavesFollowTheLeafOrderAndShareNodes) {
    TrnTestInitTables();
    TrnChainNodes nodes;
    TrnBoxMap     map(&nodes), copy(&nodes);
    map.BuildLeaves();
    EXPECT_EQ(map.m_leaves.Count(), 1u);
    EXPECT_EQ(map.m_leaves.NodeCount(), 0u);
    map.Split(0);
    map.BuildLeaves();
    ASSERT_EQ(map.m_leaves.Count(), 4u);
    EXPECT_EQ(map.m_leaves.NodeCount(), 0u);
    // North-west, north-east, south-east, south-west.
    const uint16_t quadrants[] = { 1, 2, 4, 3 };
    for (uint16_t q : quadrants)
        EXPECT_EQ(map.m_leaves.Next(), q);
    map.Split(1);
    map.BuildLeaves();
    EXPECT_EQ(map.m_leaves.Count(), 7u);
    map.Reset(&nodes);
    map.Split(0);
    map.Split(3);
    map.BuildLeaves();
    EXPECT_EQ(map.m_leaves.Count(), 7u);
    EXPECT_EQ(map.m_leaves.NodeCount(), 1u);
    const uint16_t order[] = { 1, 2, 4, 14, 16, 15, 13 };
    unsigned wrong = 0;
    for (uint16_t b : order)
        wrong += map.m_leaves.Next() != b;
    EXPECT_EQ(wrong, 0u) << "leaf order after splitting the south-west quadrant";
    // Node counts: 4 leaves inline, 5 need one node, 1024 need 64.
    uint16_t values[1024];
    for (unsigned i = 0; i < 1024; ++i)
        values[i] = (uint16_t) (i * 7);
    const unsigned cases[][2] = { { 4, 0 }, { 5, 1 }, { 20, 1 }, { 21, 2 }, { 1024, 64 } };
    for (const auto & c : cases) {
        TrnChain chain(&nodes);
        chain.Set(values, c[0]);
        EXPECT_EQ(chain.NodeCount(), c[1]) << c[0];
        unsigned bad = 0;
        for (unsigned i = 0; i < c[0]; ++i)
            bad += chain.Next() != values[i];
        EXPECT_EQ(bad, 0u) << c[0];
    }
    // Given-back nodes are reused, and a copy takes the chain over.
    unsigned grown = nodes.m_chunkBuffer.Count();
    map.SplitAll();
    map.BuildLeaves();
    EXPECT_EQ(map.m_leaves.Count(), 1024u);
    EXPECT_EQ(map.m_leaves.NodeCount(), 64u);
    EXPECT_EQ(nodes.m_chunkBuffer.Count(), grown);
    uint16_t firstLeaf = map.m_leaves.Next();
    EXPECT_EQ(g_trnBoxes[firstLeaf].x, 0);
    EXPECT_EQ(g_trnBoxes[firstLeaf].y, 15);
    copy.Copy(&map);
    EXPECT_EQ(map.m_leaves.Count(), 0u);
    EXPECT_EQ(copy.m_leaves.Count(), 1024u);
    EXPECT_EQ(copy.m_checksum, 0xFFFFFFFFu);
    EXPECT_EQ(copy.m_leafCount, 1024u);
}
