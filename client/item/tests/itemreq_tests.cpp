#include "client/item/tests/item_fixture.h"

#include <cstring>

namespace {

using ItemRequests = ItemCliTest;

TEST_F(ItemRequests, MovesResolveBagsAndRefuseNoOps) {
    OwnInventory({ 1, 2 });
    Item(5, 2, 0, {}, 3);
    Item(6, 2);
    Item(7, 2);
    ASSERT_TRUE(Receive({ 317, 1, 5, 100, 0 }));
    EXPECT_FALSE(ItemCliRequestMove(5, 0, 0));
    EXPECT_TRUE(ItemCliRequestMove(5, -1, 1));
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(112u, sent[0].id);
    EXPECT_EQ(5u, sent[0].Word(1));
    EXPECT_EQ(101u, sent[0].Word(2));
    EXPECT_EQ(1u, sent[0].Word(3));
    EXPECT_FALSE(ItemCliRequestMoveQuantity(5, 4, 1, 0));
    EXPECT_TRUE(ItemCliRequestMoveQuantity(5, 3, 1, 0));
    sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(115u, sent[0].id);
    EXPECT_EQ(3u, sent[0].Word(2));
    EXPECT_EQ(101u, sent[0].Word(3));

    ASSERT_TRUE(Receive({ 317, 1, 6, 101, 0 }));
    ASSERT_TRUE(Receive({ 317, 1, 7, 101, 1 }));
    EXPECT_FALSE(ItemCliRequestMove(6, -1, 0));
    EXPECT_FALSE(ItemCliRequestMove(6, 3, 0));  // no bag there
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(ItemRequests, SlotFieldsAndBagIds) {
    OwnInventory({ 2 });
    Item(20, ITEM_TYPE_BAG);
    Item(5, ITEM_TYPE_BOOK);
    ItemCliRequestEquipBag(20, 3);
    ItemCliRequestBookPageToBag(5, 2, 21, 4);
    ItemCliRequestBookPageToBag(5, 2, 0, 1);
    ItemCliRequestBookPageToBag(5, 2, 3, 1);  // empty slot: nothing
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(3u, sent.size());
    EXPECT_EQ(105u, sent[0].id);
    EXPECT_EQ(4u, sent[0].Word(2));
    EXPECT_EQ(101u, sent[1].id);
    EXPECT_EQ(0u, sent[1].Word(3));
    EXPECT_EQ(4u, sent[1].Word(4));
    EXPECT_EQ(100u, sent[2].Word(3));
    EXPECT_ASSERT(ItemCliRequestBookPageToBag(5, 18, 0, 0), "page < 18");
    ASSERT_TRUE(Receive({ 325, 1, 1, 101, 4, 20 }));
    EXPECT_ASSERT(ItemCliRequestEquipBag(20, 2), "!item->GetBag()");
    ItemCliRequestUnequipBag(20, 0, 1);
    sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(std::vector<uint32_t>({ 123, 20, 100, 2 }),
              std::vector<uint32_t>({ sent[0].id, sent[0].Word(1), sent[0].Word(2), sent[0].Word(3) }));
}

TEST_F(ItemRequests, PvpItemChecksTheEquipSlotAndPacksUnlocks) {
    OwnInventory({});
    const unsigned unlocks[] = { 7, 389 };
    ItemCliRequestPvpItem(1, 12, 2, unlocks, 3, 9, 1);
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(132u, sent[0].id);
    EXPECT_EQ(1u, sent[0].Word(1));
    EXPECT_EQ(12u, sent[0].Word(2));
    EXPECT_EQ(2u, sent[0].Word(3));
    uint16_t ids[2];
    memcpy(ids, sent[0].record.data() + 16, sizeof(ids));
    EXPECT_EQ(7u, ids[0]);
    EXPECT_EQ(389u, ids[1]);
    EXPECT_EQ(3u, sent[0].Word(6));
    EXPECT_EQ(9u, sent[0].Word(7));
    EXPECT_ASSERT(ItemCliRequestPvpItem(1, 12, 2, unlocks, 3, 10, 1), "equipSlot <= ITEM_EQUIP_SLOTS");
    const unsigned tooMany[] = { 1, 2, 3, 4 };
    EXPECT_ASSERT(ItemCliRequestPvpItem(1, 12, 4, tooMany, 3, 1, 1), "unlockCount <= ITEM_UPGRADE_SLOTS");
}

TEST_F(ItemRequests, SimpleRequestsAndTheirChecks) {
    OwnInventory({ 2 });
    ASSERT_TRUE(Receive({ 318, 1, ITEM_BAG_TYPE_AUX, 0, 106, 3, 0 }));
    Item(5, 2);
    Item(6, 2);
    const unsigned dyes[] = { 6 };
    ItemCliRequestDye(5, 1, dyes);
    ItemCliRequestAcceptAuxItems(6);
    ItemCliRequestAcceptAuxItems(5);
    ItemCliRequestBagSetting(-1, 2);
    ItemCliRequestBagSetting(0, 2);
    ItemCliRequestGoldTransfer(10, 20);
    ItemCliRequestApplyToItem(5, 1, 6);
    ItemCliRequestColor(8, 13);
    std::vector<GameStateSent> sent = TakeSent();
    std::vector<unsigned>      ids;
    for (const GameStateSent & message : sent)
        ids.push_back(message.id);
    EXPECT_EQ(std::vector<unsigned>({ 104, 113, 114, 122, 117, 130 }), ids);
    EXPECT_EQ(1u, sent[0].Word(2));
    EXPECT_EQ(6u, sent[0].Word(3));
    EXPECT_EQ(106u, sent[1].Word(1));
    EXPECT_EQ(1u, sent[4].Word(1));
    // The bodiless requests under both of their names.
    const struct {
        void (*send)();
        unsigned id;
    } bare[] = {
        { ItemCliRequestActionAccept, 118 }, { ItemCliRequestCancelSalvage, 118 }, { ItemCliRequestPromptCancel, 119 },
        { ItemCliRequestActionCancel, 120 }, { ItemCliRequestUpgradeOpen, 127 },   { ItemCliRequestCancelUpgrade, 127 },
        { ItemCliRequestUpgradeClose, 128 }, { ItemCliRequestApplyUpgrade, 128 },
    };
    for (const auto & c : bare) {
        c.send();
        sent = TakeSent();
        ASSERT_EQ(1u, sent.size()) << c.id;
        EXPECT_EQ(c.id, sent[0].id);
    }
    EXPECT_ASSERT(ItemCliRequestDye(5, 0, dyes), "dyeItemCount > 0");
    EXPECT_ASSERT(ItemCliRequestColor(9, 1), "equipSlot < ITEM_EQUIP_SLOTS");
    EXPECT_ASSERT(ItemCliRequestUse(77), "context->itemTable.Get(itemId)");
}

} // namespace
