// The bag select row and the player inventory pane, seen through the sell
// page over the real item client: preferences, bags that come and go, the
// sections, the one selection and the queries.

#include "client/ui/game/vendor/tests/vnowntest.h"
#include "client/ui/game/vendor/vnsell.h"
#include "client/item/itemname.h"
#include "engine/frame/frtext.h"

namespace {

class VnInventoryTest : public VnOwnFixture {
protected:
    FrameId Sell () { return Open(CHAR_TRANSACTION_SELL); }
    FrameId SellPane () const { return Pane(Page(0), VN_SELL_CHILD_INVENTORY); }
    // The item the page's detail shows: the pane's selection.
    uint32_t Selected () const { return (uint32_t) FrameQueryMsg74(FrameGetChild(Page(0), VN_SELL_CHILD_DETAIL)); }
    void Broadcast (unsigned msgId, std::vector<uint32_t> words) const {
        FrameBroadcastMsg(msgId, words.data(), nullptr);
    }
};

TEST_F(VnInventoryTest, BagFlagsAndImageCells) {
    const unsigned flags[] = { 61, 62, 63, 64, 79 };
    for (unsigned bag = 0; bag <= 4; ++bag)
        EXPECT_EQ(flags[bag], GmBagPrefFlag(bag));
    EXPECT_EQ(PREF_FLAGS, GmBagPrefFlag(EQUIPPED));
    EXPECT_EQ(PREF_FLAGS, GmBagPrefFlag(5));
    const struct {
        unsigned bag;
        bool     enabled, checked, pushed;
        unsigned cell;
    } cases[] = {
        { 0, true, false, false, 0 },  { 4, true, false, false, 0 },   { 1, true, false, false, 4 },
        { 2, true, true, false, 10 },  { 3, true, true, true, 15 },    { 3, true, false, true, 13 },
        { 1, false, true, true, 5 },   { EQUIPPED, true, false, false, 16 }, { EQUIPPED, false, false, false, 17 },
        { EQUIPPED, true, true, false, 18 },
    };
    for (const auto & c : cases)
        EXPECT_EQ(c.cell, VnBagImageCell(c.bag, c.enabled, c.checked, c.pushed)) << c.bag << c.enabled << c.checked;
}

TEST_F(VnInventoryTest, BagTogglesFollowPreferencesAndBags) {
    Bags({ 0, 1, 3, 4 });
    PrefSetFlag(62, 0);
    PrefSetFlag(79, 0);
    Sell();
    const FrameId pane = SellPane();
    const bool checked[] = { true, false, false, true, false };
    const bool enabled[] = { true, true, false, true, true };
    for (unsigned bag = 0; bag <= 4; ++bag) {
        EXPECT_EQ(checked[bag], CtlBtnIsChecked(BagButton(pane, bag))) << bag;
        EXPECT_EQ(enabled[bag], FrameIsEnabled(BagButton(pane, bag))) << bag;
        EXPECT_EQ(checked[bag], SectionShown(pane, bag)) << bag;
    }
    EXPECT_FALSE(CtlBtnIsChecked(BagButton(pane, EQUIPPED))) << "the sell page starts without the equipped items";

    // The player's toggles are stored; the equipped one stores nothing.
    Press(BagButton(pane, 1));
    EXPECT_EQ(1u, PrefGetFlag(62));
    EXPECT_TRUE(SectionShown(pane, 1));
    Press(BagButton(pane, 0));
    EXPECT_EQ(0u, PrefGetFlag(61));
    EXPECT_FALSE(SectionShown(pane, 0));
    Press(BagButton(pane, EQUIPPED));
    EXPECT_TRUE(SectionShown(pane, EQUIPPED));
    const uint32_t stored[] = { 0, 1, 1, 1, 0 };
    for (unsigned bag = 0; bag <= 4; ++bag)
        EXPECT_EQ(stored[bag], PrefGetFlag(GmBagPrefFlag(bag))) << bag;

    // A bag gained shows at once and leaves its preference alone.
    PrefSetFlag(63, 0);
    AddBag(2);
    EXPECT_TRUE(FrameIsEnabled(BagButton(pane, 2)));
    EXPECT_TRUE(CtlBtnIsChecked(BagButton(pane, 2)));
    EXPECT_TRUE(SectionShown(pane, 2));
    EXPECT_EQ(0u, PrefGetFlag(63));

    // A bag lost hides; the preference keeps the player's last choice.
    ASSERT_TRUE(Receive({ 333, 1, 103 }));
    EXPECT_FALSE(FrameIsEnabled(BagButton(pane, 3)));
    EXPECT_FALSE(CtlBtnIsChecked(BagButton(pane, 3)));
    EXPECT_FALSE(SectionShown(pane, 3));
    EXPECT_EQ(1u, PrefGetFlag(64));
    // Another inventory's bags change nothing.
    Broadcast(UI_MSG_BAG_CHANGED, { 2, 1 });
    EXPECT_TRUE(CtlBtnIsChecked(BagButton(pane, 1)));
}

TEST_F(VnInventoryTest, TheEquippedToggleStartsFromItsStyle) {
    Bags({ 0 });
    const FrameId select = FrameCreate(m_root, VN_BAG_SELECT_STYLE_EQUIPPED, 1, VnBagSelectProc, nullptr, nullptr);
    EXPECT_TRUE(CtlBtnIsChecked(FrameGetChild(select, EQUIPPED)));
    uint32_t shown = 0;
    FrameSendMsg(select, VN_BAG_SELECT_MSG_IS_SELECTED, FrameMsgFromValue(EQUIPPED), &shown);
    EXPECT_EQ(1u, shown);
    Lay(select, { 300, 40 });
    const MathRect first = FrameGetWindowRect(FrameGetChild(select, EQUIPPED));
    const MathRect last  = FrameGetWindowRect(FrameGetChild(select, 4));
    EXPECT_FLOAT_EQ(32, first.x1 - first.x0);
    EXPECT_FLOAT_EQ(32, first.y1 - first.y0);
    EXPECT_FLOAT_EQ(5 * 32, last.x0 - first.x0) << "one row in creation order";
}

TEST_F(VnInventoryTest, TheSelectionMovesOnWhenItsItemGoes) {
    Bags({ 0, 1, 2 });
    for (uint32_t id : { 500u, 501u, 502u, 510u })
        Stack(id);
    Put(500, 0, 0);
    Put(501, 0, 1);
    Put(502, 0, 2);
    Put(510, 2, 0);
    Sell();
    const FrameId pane = SellPane();
    EXPECT_EQ(500u, Selected()) << "the first item listed";

    Click(Entry(pane, 0, 501));
    EXPECT_EQ(501u, Selected());
    Drop(501);
    EXPECT_EQ(502u, Selected()) << "the next shown item after it";
    Drop(502);
    EXPECT_EQ(510u, Selected()) << "then the first of a following section";
    Drop(510);
    EXPECT_EQ(500u, Selected()) << "else the last before it";

    // Hiding the selection's bag moves it to the next shown section.
    Stack(520);
    Put(520, 1, 3);
    EXPECT_EQ(500u, Selected());
    Press(BagButton(pane, 0));
    EXPECT_EQ(520u, Selected());
    Drop(520);
    EXPECT_EQ(0u, Selected()) << "nothing shown is left";
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(Page(0), VN_SELL_CHILD_SELL)));

    // The first item added to a shown section becomes the selection; one in
    // a hidden section does not.
    Stack(530);
    Put(530, 0, 5);
    EXPECT_EQ(0u, Selected());
    Stack(531);
    Put(531, 2, 1);
    EXPECT_EQ(531u, Selected());
}

TEST_F(VnInventoryTest, TheSelectionFollowsAMoveWhateverTheOrderOfItsMessages) {
    Bags({ 0, 1 });
    Stack(500);
    Stack(501);
    Put(500, 0, 0);
    Put(501, 0, 1);
    Sell();
    const FrameId pane = SellPane();
    Click(Entry(pane, 0, 501));
    // Added to bag 1 before its removal from bag 0 is told.
    Broadcast(UI_MSG_ITEM_ADDED_TO_BAG, { 1, 501, 1, 4 });
    Broadcast(UI_MSG_ITEM_REMOVED_FROM_BAG, { 1, 501, 0, 1 });
    EXPECT_EQ(501u, Selected());
    EXPECT_FALSE(Entry(pane, 0, 501));
    ASSERT_TRUE(Entry(pane, 1, 501));
    // The selection names the entry in bag 1: removing it there moves on.
    Broadcast(UI_MSG_ITEM_REMOVED_FROM_BAG, { 1, 501, 1, 4 });
    EXPECT_EQ(500u, Selected());

    // Other inventories and bag slots 5 and above change nothing.
    Broadcast(UI_MSG_ITEM_REMOVED_FROM_BAG, { 2, 500, 0, 0 });
    Broadcast(UI_MSG_ITEM_ADDED_TO_BAG, { 1, 501, 5, 0 });
    Broadcast(UI_MSG_ITEM_EQUIPPED, { 2, 501, 3, 1 });
    EXPECT_EQ(500u, Selected());
    EXPECT_TRUE(Entry(pane, 0, 500));
    EXPECT_FALSE(Entry(pane, EQUIPPED, 501));
    for (unsigned bag = 0; bag <= 4; ++bag)
        EXPECT_FALSE(Entry(pane, bag, 501)) << bag;
}

TEST_F(VnInventoryTest, SectionsListEquippedItemsHeadersAndQueries) {
    Bags({ 0, 1 });
    Stack(500);
    Stack(501, ITEM_TYPE_BUNDLE);
    Stack(530, 2);
    Put(500, 0, 0);
    Put(501, 0, 1);
    Put(530, EQUIPPED, 0);
    Sell();
    const FrameId pane = SellPane();
    EXPECT_TRUE(Entry(pane, EQUIPPED, 530));
    EXPECT_FALSE(Entry(pane, 0, 501)) << "item type 6 is never listed";

    // The queries find only items of bags 0 to 4.
    EXPECT_EQ(Entry(pane, 0, 500), Query(pane, VN_INV_MSG_GET_ITEM_FRAME, 500));
    EXPECT_EQ(1u, Query(pane, VN_INV_MSG_IS_ITEM_SHOWN, 500));
    EXPECT_EQ(0u, Query(pane, VN_INV_MSG_GET_ITEM_FRAME, 530));
    EXPECT_EQ(0u, Query(pane, VN_INV_MSG_IS_ITEM_SHOWN, 530));
    EXPECT_EQ(0u, Query(pane, VN_INV_MSG_GET_ITEM_FRAME, 999));

    // A bag's header wraps its name in text 1041 while nothing of it shows.
    const std::wstring bagName = ItemCliGetName(61, 2, 0);
    const FrameId      header  = CtlFrameListGetItemFrameId(Outer(pane), HeaderCode(1));
    EXPECT_EQ(std::wstring(TextEncodeParams(1041, { { TEXT_PARAM_CODED_FIRST, bagName.c_str() } })), Coded(header));
    Stack(510);
    Put(510, 1, 0);
    EXPECT_EQ(bagName, Coded(header));
    Drop(510);
    EXPECT_EQ(std::wstring(TextEncodeParams(1041, { { TEXT_PARAM_CODED_FIRST, bagName.c_str() } })), Coded(header));
    EXPECT_EQ(std::wstring(TextEncode(1042)),
              Coded(CtlFrameListGetItemFrameId(Outer(pane), HeaderCode(EQUIPPED))));
    // Headers are the game's header texts: half a line of space above and below.
    const float    half   = FrameGetTextHeight(header) / 2;
    const MathRect insets = FrameGetInsets(header);
    EXPECT_GT(half, 0);
    EXPECT_EQ(half, insets.y0);
    EXPECT_EQ(half, insets.y1);
}

} // namespace
