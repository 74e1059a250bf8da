#include "client/item/tests/item_fixture.h"

namespace {

using ItemInventory = ItemCliTest;

constexpr unsigned SWORD_TYPE  = 2;   // main hand
constexpr unsigned SHIELD_TYPE = 12;  // off hand

TEST_F(ItemInventory, EquippingSlotZeroBroadcastsInOrder) {
    OwnInventory({ 4 });
    Item(5, SWORD_TYPE);
    Item(6, SHIELD_TYPE);
    ASSERT_TRUE(Receive({ 317, 1, 6, 200, 1 }));
    Watch(UI_MSG_ITEM_EQUIPPED, { GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD });
    Watch(UI_MSG_ITEM_EQUIP_SETS_CHANGED, { GsField::WORD, GsField::WORD, GsField::WORD });
    Watch(UI_MSG_EQUIP_SET_CHANGED, { GsField::WORD, GsField::WORD });
    ASSERT_TRUE(Receive({ 317, 1, 5, 200, 0 }));
    std::vector<GameStateBroadcast> got = TakeBroadcasts();
    ASSERT_EQ(4u, got.size());
    EXPECT_EQ(UI_MSG_ITEM_EQUIPPED, got[0].msgId);
    EXPECT_EQ(std::vector<uint32_t>({ 1, 5, 0, 1 }), got[0].words);
    EXPECT_EQ(std::vector<uint32_t>({ 1, 6, 1, 1 }), got[1].words);
    EXPECT_EQ(UI_MSG_ITEM_EQUIP_SETS_CHANGED, got[2].msgId);
    EXPECT_EQ(std::vector<uint32_t>({ 1, 5, 1 }), got[2].words);
    EXPECT_EQ(UI_MSG_EQUIP_SET_CHANGED, got[3].msgId);
    unsigned pair[2];
    ItemCliGetEquipSetItems(0, pair);
    EXPECT_EQ(5u, pair[0]);
    EXPECT_EQ(6u, pair[1]);
    EXPECT_EQ(0u, ItemCliGetEquipSlot(5));
    EXPECT_EQ(1u, ItemCliGetEquipSlot(6));
}

TEST_F(ItemInventory, UnequippingAndTwoHandedVisibility) {
    OwnInventory({ 4 });
    Item(5, SWORD_TYPE, ITEM_FLAG_TWO_HANDED);
    Item(6, SHIELD_TYPE);
    ASSERT_TRUE(Receive({ 317, 1, 6, 200, 1 }));
    Watch(UI_MSG_ITEM_EQUIPPED, { GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD });
    Watch(UI_MSG_ITEM_UNEQUIPPED, { GsField::WORD, GsField::WORD, GsField::WORD });
    Watch(UI_MSG_ITEM_REMOVED_FROM_BAG, { GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD });
    ASSERT_TRUE(Receive({ 317, 1, 5, 200, 0 }));
    std::vector<GameStateBroadcast> got = TakeBroadcasts();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(std::vector<uint32_t>({ 1, 6, 1, 0 }), got[1].words);
    unsigned visibility;
    EXPECT_EQ(6u, ItemCliInventoryGetEquipped(1, 1, &visibility));
    EXPECT_EQ(0u, visibility);
    unsigned pair[2];
    ItemCliGetEquipSetItems(0, pair);
    EXPECT_EQ(0u, pair[1]);

    ASSERT_TRUE(Receive({ 332, 1, 5 }));
    got = TakeBroadcasts();
    EXPECT_EQ(std::vector<unsigned>({ UI_MSG_ITEM_UNEQUIPPED, UI_MSG_ITEM_EQUIPPED, UI_MSG_ITEM_REMOVED_FROM_BAG }),
              Ids(got));
    EXPECT_EQ(std::vector<uint32_t>({ 1, 6, 1, 1 }), got[1].words);
    EXPECT_EQ(std::vector<uint32_t>({ 1, 5, ITEM_BAG_SLOTS, 0 }), got[2].words);
    EXPECT_EQ(0u, ItemCliGetEquipSetMask(5));
}

TEST_F(ItemInventory, HeldBundleHidesBothWeaponSlots) {
    OwnInventory({ 4 });
    Item(5, SWORD_TYPE);
    Item(6, SHIELD_TYPE);
    Item(7, ITEM_TYPE_BUNDLE);
    ASSERT_TRUE(Receive({ 317, 1, 5, 200, 0 }));
    ASSERT_TRUE(Receive({ 317, 1, 6, 200, 1 }));
    Watch(UI_MSG_ITEM_EQUIPPED, { GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD });
    ASSERT_TRUE(Receive({ 336, 1, 7 }));
    std::vector<GameStateBroadcast> got = TakeBroadcasts();
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ(std::vector<uint32_t>({ 1, 5, 0, 0 }), got[0].words);
    EXPECT_EQ(std::vector<uint32_t>({ 1, 7, 0, 1 }), got[1].words);
    EXPECT_EQ(std::vector<uint32_t>({ 1, 6, 1, 0 }), got[2].words);
    ASSERT_TRUE(Receive({ 336, 1, 0 }));
    got = TakeBroadcasts();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(1u, got[0].words[3]);
    EXPECT_EQ(1u, got[1].words[3]);
}

TEST_F(ItemInventory, HeroInventoryIgnoresEquipSets) {
    ASSERT_TRUE(Receive({ 323, 2, 1 }));
    ASSERT_TRUE(Receive({ 318, 2, ITEM_BAG_TYPE_EQUIP, 0, 300, ITEM_EQUIP_SLOTS, 0 }));
    Item(5, SWORD_TYPE);
    Watch(UI_MSG_ITEM_EQUIP_SETS_CHANGED, { GsField::WORD, GsField::WORD, GsField::WORD });
    Watch(UI_MSG_EQUIP_SET_CHANGED, { GsField::WORD, GsField::WORD });
    Watch(UI_MSG_EQUIP_SET_SELECTED, { GsField::WORD, GsField::WORD });
    ASSERT_TRUE(Receive({ 317, 2, 5, 300, 0 }));
    ASSERT_TRUE(Receive({ 326, 2, 1, 5, 0 }));
    ASSERT_TRUE(Receive({ 327, 2, 2 }));
    EXPECT_TRUE(TakeBroadcasts().empty());
    EXPECT_EQ(0u, ItemCliGetEquipSetMask(5));
    EXPECT_FALSE(ItemCliHasOwnInventory());
}

TEST_F(ItemInventory, EquipSetsSelectAndDropOnStorage) {
    OwnInventory({ 4 });
    ASSERT_TRUE(Receive({ 318, 1, ITEM_BAG_TYPE_STORAGE, 8, 108, 4, 0 }));
    EXPECT_EQ(1u, ItemCliGetStorageBagCount());
    Item(5, SWORD_TYPE);
    Item(6, SHIELD_TYPE);
    ASSERT_TRUE(Receive({ 317, 1, 5, 100, 0 }));
    ASSERT_TRUE(Receive({ 317, 1, 6, 100, 1 }));
    ASSERT_TRUE(Receive({ 326, 1, 2, 5, 6 }));
    ASSERT_TRUE(Receive({ 326, 1, 3, 5, 0 }));
    EXPECT_EQ(0xCu, ItemCliGetEquipSetMask(5));
    ASSERT_TRUE(Receive({ 326, 1, 4, 5, 6 }));  // no set 4: dropped
    EXPECT_EQ(0xCu, ItemCliGetEquipSetMask(5));
    Watch(UI_MSG_EQUIP_SET_SELECTED, { GsField::WORD, GsField::WORD });
    ASSERT_TRUE(Receive({ 327, 1, 0 }));
    ASSERT_TRUE(Receive({ 327, 1, 2 }));
    ASSERT_EQ(1u, TakeBroadcasts().size());
    EXPECT_EQ(2u, ItemCliGetCurrentEquipSet());
    ASSERT_TRUE(Receive({ 330, 1, 5, 108, 0 }));
    EXPECT_EQ(0u, ItemCliGetEquipSetMask(5));
    unsigned pair[2];
    ItemCliGetEquipSetItems(2, pair);
    EXPECT_EQ(0u, pair[0]);
    EXPECT_EQ(6u, pair[1]);
}

TEST_F(ItemInventory, BagsSlotsAndEnumeration) {
    OwnInventory({ 2, 3 });
    for (unsigned id = 5; id < 10; ++id)
        Item(id, 2, 0, {}, 1, id == 6 || id == 8 ? 40 : 0);
    ASSERT_TRUE(Receive({ 317, 1, 5, 100, 0 }));
    ASSERT_TRUE(Receive({ 317, 1, 6, 100, 1 }));
    ASSERT_TRUE(Receive({ 317, 1, 7, 101, 2 }));
    ASSERT_TRUE(Receive({ 317, 1, 8, 101, 0 }));
    ASSERT_TRUE(Receive({ 317, 1, 9, 200, 3 }));
    ASSERT_TRUE(Receive({ 317, 1, 9, 101, 1 }));  // already placed: dropped
    EXPECT_EQ(0u, ItemCliGetBagId(-1));
    uint32_t ids[5];
    unsigned count;
    ItemCliEnumInventoryItems(1, 3, ids, &count);
    ASSERT_EQ(3u, count);
    EXPECT_EQ(std::vector<uint32_t>({ 5, 6, 8 }), std::vector<uint32_t>(ids, ids + 3));
    ItemCliEnumInventoryItems(1, 5, ids, &count);
    EXPECT_EQ(std::vector<uint32_t>({ 5, 6, 8, 7, 9 }), std::vector<uint32_t>(ids, ids + count));
    // A second equipment bag is dropped; one of the same id replaces it, empty.
    ASSERT_TRUE(Receive({ 318, 1, ITEM_BAG_TYPE_EQUIP, 0, 201, ITEM_EQUIP_SLOTS, 0 }));
    EXPECT_EQ(3u, ItemCliGetEquipSlot(9));
    ASSERT_TRUE(Receive({ 318, 1, ITEM_BAG_TYPE_EQUIP, 0, 200, ITEM_EQUIP_SLOTS, 0 }));
    EXPECT_EQ(ITEM_EQUIP_SLOTS, ItemCliGetEquipSlot(9));
    EXPECT_FALSE(ItemCliIsInInventory(9));
    ASSERT_TRUE(Receive({ 317, 1, 9, 200, 3 }));
    EXPECT_EQ(3u, ItemCliGetEquipSlot(9));
    EXPECT_EQ(6u, ItemCliFindInBags(40, 0));
    EXPECT_EQ(8u, ItemCliFindInBags(40, 6));
    EXPECT_EQ(0u, ItemCliFindInBags(40, 8));
    EXPECT_EQ(0u, ItemCliFindInBags(0, 9));  // 9 is equipped, not carried

    Watch(UI_MSG_BAG_REMOVED, { GsField::WORD, GsField::WORD });
    Watch(UI_MSG_BAG_SLOTS_SWAPPED, { GsField::WORD, GsField::WORD, GsField::WORD });
    ASSERT_TRUE(Receive({ 322, 1, 101 }));
    EXPECT_EQ(1u, ItemCliGetSlot(7));
    ASSERT_TRUE(Receive({ 331, 1, 1, 1 }));
    EXPECT_EQ(std::vector<unsigned>({ UI_MSG_BAG_REMOVED }), Ids(TakeBroadcasts()));
    ASSERT_TRUE(Receive({ 331, 1, 1, 3 }));
    EXPECT_EQ(std::vector<unsigned>({ UI_MSG_BAG_SLOTS_SWAPPED }), Ids(TakeBroadcasts()));
    EXPECT_EQ(101u, ItemCliGetBagId(3));
    EXPECT_EQ(3u, ItemCliGetItemBagSlot(7));
    ASSERT_TRUE(Receive({ 331, 1, 1, 6 }));  // not a carried slot: dropped
    EXPECT_EQ(0u, ItemCliGetBagId(6));

    Watch(UI_MSG_BAG_RESIZED, { GsField::WORD, GsField::WORD, GsField::WORD });
    ASSERT_TRUE(Receive({ 328, 1, 100, 1 }));
    EXPECT_EQ(1u, ItemCliGetBagSize(0));
    EXPECT_FALSE(ItemCliIsInInventory(6));
    EXPECT_EQ(1u, ItemCliGetBagItemCount(0));
}

TEST_F(ItemInventory, BagItemsAndInventoryDestruction) {
    OwnInventory({ 4 });
    Item(20, ITEM_TYPE_BAG);
    Item(5, 2);
    ASSERT_TRUE(Receive({ 317, 1, 20, 100, 0 }));
    Watch(UI_MSG_BAG_ADDED, { GsField::WORD, GsField::WORD, GsField::WORD });
    ASSERT_TRUE(Receive({ 325, 1, 2, 102, 5, 20 }));
    std::vector<GameStateBroadcast> got = TakeBroadcasts();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(std::vector<uint32_t>({ 1, 2, 20 }), got[0].words);
    EXPECT_EQ(20u, ItemCliGetBagItem(2));
    EXPECT_TRUE(ItemCliIsInInventory(20));
    EXPECT_EQ(0u, ItemCliGetBagItemCount(0));
    ASSERT_TRUE(Receive({ 317, 1, 5, 102, 4 }));

    // A new bag item in the same slot detaches the old bag with its items.
    Item(21, ITEM_TYPE_BAG);
    ASSERT_TRUE(Receive({ 325, 1, 2, 103, 3, 21 }));
    EXPECT_FALSE(ItemCliIsInInventory(5));
    EXPECT_FALSE(ItemCliIsInInventory(20));
    EXPECT_EQ(103u, ItemCliGetBagId(2));

    Watch(UI_MSG_BAG_CHANGED, { GsField::WORD, GsField::WORD });
    ASSERT_TRUE(Receive({ 317, 1, 5, 103, 0 }));
    ASSERT_TRUE(Receive({ 333, 1, 103 }));
    EXPECT_EQ(0u, ItemCliGetBagId(2));
    EXPECT_FALSE(ItemCliIsInInventory(5));
    EXPECT_FALSE(ItemCliIsInInventory(21));

    ASSERT_TRUE(Receive({ 317, 1, 5, 100, 1 }));
    ASSERT_TRUE(Receive({ 321, 1 }));
    EXPECT_FALSE(ItemCliHasOwnInventory());
    EXPECT_FALSE(ItemCliIsInInventory(5));
    EXPECT_EQ(ITEM_BAG_SLOTS, ItemCliGetItemBagSlot(5));
    ASSERT_TRUE(Receive({ 321, 1 }));  // unknown: dropped
    ASSERT_TRUE(Receive({ 317, 1, 5, 100, 1 }));
    // A new inventory may reuse the ids.
    OwnInventory({ 4 });
    ASSERT_TRUE(Receive({ 317, 1, 5, 100, 1 }));
    EXPECT_TRUE(ItemCliIsInInventory(5));
}

TEST_F(ItemInventory, GoldAndEquipSpec) {
    OwnInventory({});
    Watch(UI_MSG_INVENTORY_GOLD_CHANGED, { GsField::WORD, GsField::WORD });
    Watch(UI_MSG_STORAGE_GOLD_CHANGED, { GsField::WORD, GsField::WORD });
    ASSERT_TRUE(Receive({ 319, 1, 100 }));
    ASSERT_TRUE(Receive({ 334, 1, 30 }));
    ASSERT_TRUE(Receive({ 320, 1, 500 }));
    ASSERT_TRUE(Receive({ 335, 1, 1 }));
    EXPECT_EQ(70u, ItemCliGetGold());
    EXPECT_EQ(499u, ItemCliGetGoldStorage());
    EXPECT_EQ(4u, TakeBroadcasts().size());

    ItemCliEquipSpec equip;
    ASSERT_TRUE(Receive({ 347, 1, 1, 4, 12, 2, 7, 8, 0, 3 }));
    EXPECT_FALSE(ItemCliHasEquipSpec(1));
    ItemCliRequestEquipSpec(1);
    ASSERT_TRUE(Receive({ 347, 1, 2, 4, 12, 2, 7, 8, 0, 3, 5, 13, 9, 1, 2, 3, 4 }));
    ASSERT_TRUE(ItemCliGetEquipSpec(1, &equip));
    EXPECT_EQ(2u, equip.count);
    EXPECT_EQ(12u, equip.entries[0].pvpItem);
    EXPECT_EQ(8u, equip.entries[0].unlockIds[1]);
    EXPECT_EQ(3u, equip.entries[1].unlockCount);  // 9 unlocks are clamped to 3
    EXPECT_EQ(4u, equip.entries[1].color);
}

} // namespace
