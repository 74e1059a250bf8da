#include "client/ui/game/gmgold.h"
#include "client/ui/game/gmitem.h"

#include "client/char/chcli_local.h"
#include "client/item/itcli.h"
#include "client/mission/mscli_local.h"
#include "testing/gamestatetest.h"

namespace {

// The controlled character is agent 9 of player 3 and owns inventory 1.
class GmItemTest : public GameStateTest {
protected:
    void OwnCharacter () {
        MissionCliGetContext()->playerId = 3;
        CharCliPlayerGrow(CharCliContextGet(), 3, "test")->agent = 9;
        ASSERT_TRUE(Receive({ 323, 1, 0 }));
    }
    void Gold (unsigned carried, unsigned stored) {
        ASSERT_TRUE(Receive({ 319, 1, carried }));
        ASSERT_TRUE(Receive({ 320, 1, stored }));
    }
};

TEST_F(GmItemTest, InventoriesAndTheirAgents) {
    EXPECT_EQ(0u, GmItemGetAgentInventory(9));
    OwnCharacter();
    // Hero 4 in the pool, activated as agent 50 carrying inventory 8.
    ASSERT_TRUE(Receive({ 114, 4, 20, 1, 2, 5, 6, 7, 0 }));
    ASSERT_TRUE(Receive({ 113, 4, 50, 8, 1 }));
    EXPECT_EQ(1u, GmItemGetAgentInventory(9));
    EXPECT_EQ(8u, GmItemGetAgentInventory(50));
    EXPECT_EQ(0u, GmItemGetAgentInventory(51));
    EXPECT_EQ(0u, GmItemGetAgentInventory(0));
    EXPECT_EQ(9u, GmItemGetInventoryAgent(1));
    EXPECT_EQ(50u, GmItemGetInventoryAgent(8));
    EXPECT_EQ(0u, GmItemGetInventoryAgent(7));
    EXPECT_EQ(0u, GmItemGetInventoryAgent(0));
}

TEST(GmItem, EquipMasksSplitIntoWeaponAndArmorSlots) {
    for (unsigned slot = 0; slot < 9; ++slot) {
        EXPECT_EQ(slot >= 2, GmItemEquipMaskHasArmor(1u << slot)) << slot;
        EXPECT_EQ(slot < 2, GmItemEquipMaskHasWeapon(1u << slot)) << slot;
    }
    EXPECT_FALSE(GmItemEquipMaskHasArmor(0));
    EXPECT_FALSE(GmItemEquipMaskHasWeapon(1u << 9));
    EXPECT_FALSE(GmItemEquipMaskHasArmor(1u << 9));
}

TEST_F(GmItemTest, GoldMovesUpToWhatTheOtherSideMayHold) {
    OwnCharacter();
    struct Case {
        unsigned carried, stored, deposit, withdraw;
    };
    const Case cases[] = {
        { 500, 999800, 200, 99500 },  // storage nearly full
        { 500, 1000000, 0, 99500 },  // storage full
        { 99990, 50000, 99990, 10 },  // carried nearly full
        { 100000, 50000, 100000, 0 },
        { 120000, 1200000, 0, 0 },    // beyond the limits: nothing moves
        { 0, 0, 0, 0 },
    };
    for (const Case & c : cases) {
        ASSERT_TRUE(Receive({ 334, 1, ItemCliGetGold() }));
        ASSERT_TRUE(Receive({ 335, 1, ItemCliGetGoldStorage() }));
        Gold(c.carried, c.stored);
        EXPECT_EQ(c.deposit, GmGoldMaxDeposit()) << c.carried << " " << c.stored;
        EXPECT_EQ(c.withdraw, GmGoldMaxWithdraw()) << c.carried << " " << c.stored;
    }
}

} // namespace
