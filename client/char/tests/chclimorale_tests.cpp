#include "client/char/tests/chclisubtest.h"
#include "client/char/chclimorale.h"

namespace {

using CharMoraleTest = CharSubTest;

TEST_F(CharMoraleTest, ValuesAreKeptPerAgentAndEveryReportIsAnnounced) {
    Watch(UI_MSG_MORALE_CHANGED, { GsField::WORD, GsField::WORD });
    EXPECT_EQ(0u, MoraleGet(5));
    EXPECT_TRUE(Receive({ 155, 5, 90 }));
    EXPECT_TRUE(Receive({ 155, 5, 90 }));
    EXPECT_TRUE(Receive({ 155, 6, 110 }));
    EXPECT_EQ(90u, MoraleGet(5));
    EXPECT_EQ(110u, MoraleGet(6));
    EXPECT_EQ(0u, MoraleGet(7));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_MORALE_CHANGED, 5, 90 },
                                                   { UI_MSG_MORALE_CHANGED, 5, 90 },
                                                   { UI_MSG_MORALE_CHANGED, 6, 110 } }),
              TakeBroadcastWords());
    CharCliReset();
    EXPECT_EQ(0u, MoraleGet(5));
}

TEST_F(CharMoraleTest, AFifthAgentInOneSlotGrowsTheTable) {
    const CharMoraleTable & table = CharCliContextGet()->morale;
    ASSERT_EQ(8u, table.SlotCount());
    // The agent id is its own hash: multiples of 8 share slot 0.
    for (unsigned agent : { 8, 16, 24, 32 })
        EXPECT_TRUE(Receive({ 155, agent, agent }));
    EXPECT_EQ(8u, table.SlotCount());
    EXPECT_TRUE(Receive({ 155, 40, 40 }));
    EXPECT_EQ(16u, table.SlotCount());
    for (unsigned agent : { 8, 16, 24, 32, 40 })
        EXPECT_EQ(agent, MoraleGet(agent));
}

} // namespace
