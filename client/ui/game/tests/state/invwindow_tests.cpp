// The inventory window over the game view: its slots' mouse and drops, the
// bag it opens, the equipment pane and the equip-set dialog.

#include "client/guild/guildcli.h"
#include "client/pref/pref.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmviewinv.h"
#include "client/ui/game/inv.h"
#include "client/ui/game/invbag.h"
#include "client/ui/game/invequipment.h"
#include "client/ui/game/invmsg.h"
#include "client/ui/game/tests/state/invtest.h"
#include "client/char/charquest.h"
#include "client/ui/game/controls/gmctlgold.h"
#include "client/ui/game/controls/gmctlitemimage.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/frame/frinput.h"

#include <algorithm>

namespace {

constexpr unsigned ROW_INVENTORY = 17;
constexpr unsigned ROW_AGGREGATE = 19;
constexpr unsigned ROW_EQUIP_SET = 21;

class InvWindowTest : public InvFixture {
protected:
    void SetUp () override {
        InvFixture::SetUp();
        OwnInventory({ 10, 7, 8, 5, 5 });
        Item(1, ITEM_TYPE_WEAPON);
        Item(2, ITEM_TYPE_PLAIN, 0, {}, 1);
        Item(3, ITEM_TYPE_PLAIN, 0, {}, 2);
        Put(1, 100, 0);
        Put(2, 100, 1);
        Put(3, 100, 2);
        Watch(UI_MSG_INVENTORY_ACTION, { GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD });
        Watch(UI_MSG_ITEM_DROP_ON_AGENT, { GsField::WORD, GsField::WORD });
        TakeBroadcasts();
        StandInLogClear();
    }
    FrameId Inventory () {
        return GmFloatingDialogFind(m_view, ROW_INVENTORY);
    }
    FrameId OpenInventory () {
        return GmFloatingDialogOpen(m_view, ROW_INVENTORY);
    }
    // The open bag's window, 0 for none.
    FrameId OpenBag (unsigned bagSlot) {
        const FrameId bag = FrameGetChild(Inventory(), (FrameChildCode) bagSlot);
        return bag && FrameIsShown(bag) ? bag : 0;
    }
    FrameId BagSlot (unsigned bagSlot, unsigned slot) {
        return FrameGetChild(FrameGetChild(Inventory(), (FrameChildCode) bagSlot), INV_BAG_CHILD_SLOT + (FrameChildCode) slot);
    }
    static void Mouse (FrameId frame, unsigned msgId, float x, float y, uint32_t doubleClick = 0) {
        FrameMouseMsg mouse = { 0, doubleClick, x, y, 1, 0, 0 };
        Deliver(frame, msgId, &mouse);
    }
    // Drops the item on the frame as the frame system does: query, then drop.
    static uint32_t DropOn (FrameId frame, uint32_t type, uint32_t item, uint32_t modifiers = 0) {
        uint32_t     answer = 0;
        FrameDragMsg drag   = Drag(type, &item, &answer, modifiers);
        Deliver(frame, FRAME_MSG_DRAG_OVER, &drag);
        if (answer)
            Deliver(frame, FRAME_MSG_DROP, &drag);
        return answer;
    }
};

TEST_F(InvWindowTest, ADragStartsAfterThreePixelsAndAShortPressIsAClick) {
    PrefSetValue(INV_PREF_LAST_BAG, 1);
    OpenInventory();
    ASSERT_TRUE(OpenBag(0));
    const FrameId slot = BagSlot(0, 0);
    Mouse(slot, FRAME_MSG_MOUSE_DOWN, 10, 10);
    Mouse(slot, FRAME_MSG_MOUSE_MOVE, 12, 12);  // 8 squared: not yet
    EXPECT_FALSE(FrameIsDragging());
    Mouse(slot, FRAME_MSG_MOUSE_MOVE, 10, 13);
    EXPECT_TRUE(FrameIsDragging());
    // Removing the dragged item from its bag ends the drag.
    Move(1, 101, 0);
    EXPECT_FALSE(FrameIsDragging());

    // A double click on an empty slot does nothing; on an item it uses it.
    Mouse(BagSlot(0, 6), FRAME_MSG_MOUSE_DOWN, 5, 5, 1);
    EXPECT_TRUE(TakeBroadcasts().empty());
    Mouse(BagSlot(0, 1), FRAME_MSG_MOUSE_DOWN, 5, 5, 1);
    EXPECT_TRUE(TakeBroadcasts().empty());  // a plain item has no use
    Move(1, 100, 0);
    Mouse(BagSlot(0, 0), FRAME_MSG_MOUSE_DOWN, 5, 5, 1);
    const auto words = TakeBroadcastWords();
    ASSERT_EQ(1u, words.size());
    EXPECT_EQ((std::vector<uint32_t>{ UI_MSG_ITEM_DROP_ON_AGENT, 1, OWN_AGENT }), words[0]);

    // A press and release that moves less than three pixels is a click:
    // on a bag-bar slot it opens that bag.
    const FrameId barSlot = FrameGetChild(FrameGetChild(Inventory(), INV_CHILD_BAG_BAR), 2);
    Mouse(barSlot, FRAME_MSG_MOUSE_DOWN, 5, 5);
    Mouse(barSlot, FRAME_MSG_MOUSE_MOVE, 6, 6);
    Mouse(barSlot, FRAME_MSG_MOUSE_UP, 6, 6);
    EXPECT_FALSE(FrameIsDragging());
    EXPECT_TRUE(OpenBag(2));
    EXPECT_FALSE(OpenBag(0));
}

TEST_F(InvWindowTest, AShiftDropSplitsOnlyAStackOfTwoOrMore) {
    PrefSetValue(INV_PREF_LAST_BAG, 1);
    OpenInventory();
    ASSERT_TRUE(OpenBag(0));
    EXPECT_EQ(INV_ACCEPT_MOVE, DropOn(BagSlot(0, 7), INV_DRAG_ITEM, 2, 0x4));
    EXPECT_EQ(INV_ACCEPT_MOVE, DropOn(BagSlot(0, 8), INV_DRAG_ITEM, 3, 0x4));
    EXPECT_EQ(INV_ACCEPT_MOVE, DropOn(BagSlot(0, 9), INV_DRAG_ITEM, 3, 0));
    const auto words = TakeBroadcastWords();
    ASSERT_EQ(3u, words.size());
    EXPECT_EQ((std::vector<uint32_t>{ UI_MSG_INVENTORY_ACTION, 2, 0, 7, 0 }), words[0]);
    EXPECT_EQ((std::vector<uint32_t>{ UI_MSG_INVENTORY_ACTION, 3, 0, 8, 1 }), words[1]);
    EXPECT_EQ((std::vector<uint32_t>{ UI_MSG_INVENTORY_ACTION, 3, 0, 9, 0 }), words[2]);
    // The game view moved the whole stack where no split was asked for.
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(115u, sent[0].id);
    EXPECT_EQ(2u, sent[0].Word(1));
    EXPECT_EQ(1u, sent[0].Word(2));
    EXPECT_EQ(3u, sent[1].Word(1));
    EXPECT_EQ(2u, sent[1].Word(2));
    // The split dialog for the stack of two moves as many as chosen, at most the stack.
    const FrameId split = FrameGetChild(m_view, 107);
    ASSERT_TRUE(split);
    const FrameId count = FrameGetChild(split, GM_GOLD_AMOUNT_CHILD_EDIT);
    CtlEditSetText(count, L"1");
    FrameSendMsg(FrameGetChild(split, GM_GOLD_AMOUNT_CHILD_OK), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_FALSE(FrameIsValid(split));
    sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(115u, sent[0].id);
    EXPECT_EQ(3u, sent[0].Word(1));
    EXPECT_EQ(1u, sent[0].Word(2));
    // A count beyond the stack is cut to the stack.
    InvBroadcastAction(3, 0, 9, 1);
    const FrameId again = FrameGetChild(m_view, 107);
    ASSERT_TRUE(again);
    CtlEditSetText(FrameGetChild(again, GM_GOLD_AMOUNT_CHILD_EDIT), L"9");
    FrameSendMsg(FrameGetChild(again, GM_GOLD_AMOUNT_CHILD_OK), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(2u, sent[0].Word(2));
    // Dropped back on its own slot: refused, nothing sent.
    EXPECT_EQ(INV_ACCEPT_NONE, DropOn(BagSlot(0, 1), INV_DRAG_ITEM, 2));
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(InvWindowTest, ToolsDroppedOnAnItemAskForTheirUse) {
    Item(4, ITEM_TYPE_UPGRADE, 0x100000, { Mod(ITEM_MOD_UPGRADE_TYPE, ITEM_TYPE_WEAPON) });
    Item(5, 29, 0x1000000, { Mod(ITEM_MOD_MODEL, 1) });  // a kit
    Put(4, 100, 3);
    Put(5, 100, 4);
    Watch(UI_MSG_UPGRADE_BEGIN, { GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD });
    PrefSetValue(INV_PREF_LAST_BAG, 1);
    OpenInventory();
    TakeSounds();
    EXPECT_EQ(INV_ACCEPT_UPGRADE, DropOn(BagSlot(0, 0), INV_DRAG_UPGRADE, 4));
    const auto words = TakeBroadcastWords();
    ASSERT_EQ(1u, words.size());
    EXPECT_EQ(1u, words[0][2]);  // uncommon
    EXPECT_EQ(1u, words[0][3]);
    EXPECT_EQ(4u, words[0][4]);
    EXPECT_EQ(1u, TakeSounds().size());
    // The game view keeps the upgrade and asks the server to begin it.
    EXPECT_EQ(1u, GmViewInventoryPendingUpgrade().target);
    EXPECT_EQ(4u, GmViewInventoryPendingUpgrade().component);
    std::vector<GameStateSent> begun = TakeSent();
    ASSERT_EQ(1u, begun.size());
    EXPECT_EQ(125u, begun[0].id);
    EXPECT_EQ(1u, begun[0].Word(1));
    EXPECT_EQ(4u, begun[0].Word(2));
    // An upgrade whose target has gone begins nothing.
    UiMsgUpgradeBegin stale = { 0, 1, 99, 4 };
    FrameBroadcastMsg(UI_MSG_UPGRADE_BEGIN, &stale, nullptr);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(1u, GmViewInventoryPendingUpgrade().target);
    TakeBroadcasts();
    EXPECT_EQ(INV_ACCEPT_KIT, DropOn(BagSlot(0, 1), INV_DRAG_KIT, 5));
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(106u, sent[0].id);
    EXPECT_EQ(5u, sent[0].Word(1));
    EXPECT_EQ(2u, sent[0].Word(2));
    // A kit over an empty slot or itself is refused: nothing is sent.
    EXPECT_EQ(INV_ACCEPT_NONE, DropOn(BagSlot(0, 6), INV_DRAG_KIT, 5));
    EXPECT_EQ(INV_ACCEPT_NONE, DropOn(BagSlot(0, 4), INV_DRAG_KIT, 5));
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(InvWindowTest, SelectingTheOpenBagClosesItAndKeepsTheRememberedBag) {
    PrefSetValue(INV_PREF_LAST_BAG, 0);
    const FrameId window = OpenInventory();
    ASSERT_TRUE(window);
    EXPECT_FALSE(OpenBag(0));
    FrameSendMsg(window, INV_MSG_SELECT_BAG, FrameMsgFromValue(2), nullptr);
    EXPECT_TRUE(OpenBag(2));
    EXPECT_EQ(3u, PrefGetValue(INV_PREF_LAST_BAG));
    FrameSendMsg(window, INV_MSG_SELECT_BAG, FrameMsgFromValue(2), nullptr);
    EXPECT_FALSE(OpenBag(2));
    EXPECT_EQ(3u, PrefGetValue(INV_PREF_LAST_BAG));
    // Swapping or emptying the open bag's slot closes its window.
    FrameSendMsg(window, INV_MSG_SELECT_BAG, FrameMsgFromValue(1), nullptr);
    ASSERT_TRUE(OpenBag(1));
    ASSERT_TRUE(Receive({ 331, 1, 1, 3 }));
    EXPECT_FALSE(OpenBag(1));
    EXPECT_FALSE(OpenBag(3));
    FrameSendMsg(window, INV_MSG_SELECT_BAG, FrameMsgFromValue(3), nullptr);
    ASSERT_TRUE(OpenBag(3));
    uint32_t changed[2] = { 1, 3 };
    FrameBroadcastMsg(UI_MSG_BAG_CHANGED, changed, nullptr);
    EXPECT_FALSE(OpenBag(3));
}

TEST_F(InvWindowTest, WithTheAggregateViewOpenTheWindowOpensTheEquipmentBag) {
    PrefSetValue(INV_PREF_LAST_BAG, 2);
    GmFloatingDialogOpen(m_view, ROW_AGGREGATE);
    OpenInventory();
    EXPECT_FALSE(OpenBag(1));
    EXPECT_TRUE(OpenBag(4));
    // A drag resting on a bag-bar slot opens no bag while it is open.
    const FrameId bar = FrameGetChild(Inventory(), INV_CHILD_BAG_BAR);
    FrameNotify(FrameGetChild(bar, 2), INV_SLOT_NOTIFY_HOVER, 62, nullptr);
    EXPECT_FALSE(OpenBag(2));
    // Closing it re-opens the remembered bag.
    GmFloatingDialogClose(m_view, ROW_AGGREGATE);
    EXPECT_TRUE(OpenBag(1));
    EXPECT_FALSE(OpenBag(4));
    FrameNotify(FrameGetChild(bar, 2), INV_SLOT_NOTIFY_HOVER, 62, nullptr);
    EXPECT_TRUE(OpenBag(2));
}

// The world takes carried gold and asks how much, at most what is carried;
// the amount chosen closes the dialog and goes nowhere. Items, bags and
// stored gold dropped there are refused.
TEST_F(InvWindowTest, GoldDroppedOnTheWorldAsksHowMuchAndSendsNothing) {
    constexpr FrameChildCode GOLD_DROP = 110;
    ASSERT_TRUE(Receive({ 319, 1, 50 }));
    TakeSent();
    const uint32_t refused[][2] = { { INV_DRAG_ITEM, 2 }, { INV_DRAG_BAG, 60 }, { INV_DRAG_GOLD_STORED, 50 } };
    for (const auto & [type, what] : refused) {
        EXPECT_EQ(0u, DropOn(m_view, type, what)) << "drag type " << type;
        EXPECT_FALSE(FrameGetChild(m_view, GOLD_DROP)) << "drag type " << type;
    }
    for (int drop = 0; drop < 2; ++drop)
        EXPECT_NE(0u, DropOn(m_view, INV_DRAG_GOLD_CARRIED, 50));
    const FrameId amount = FrameGetChild(m_view, GOLD_DROP);
    ASSERT_TRUE(amount);
    EXPECT_TRUE(FrameHasClass(amount, GmGoldAmountDlgProc));
    unsigned dialogs = 0;
    for (FrameId child = FrameGetRelative(m_view, FRAME_REL_CHILD_FIRST, 0); child;
         child = FrameGetRelative(m_view, FRAME_REL_CHILD_NEXT, child))
        dialogs += FrameHasClass(child, GmGoldAmountDlgProc) ? 1 : 0;
    EXPECT_EQ(1u, dialogs) << "a second drop replaces the open dialog";
    const FrameId edit = FrameGetChild(amount, GM_GOLD_AMOUNT_CHILD_EDIT);
    CtlEditSetText(edit, L"80");
    FrameNotify(edit, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
    wchar_t text[8] = {};
    CtlEditGetText(edit, 8, text);
    EXPECT_STREQ(L"50", text) << "no more than the gold carried";
    FrameSendMsg(FrameGetChild(amount, GM_GOLD_AMOUNT_CHILD_OK), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_FALSE(FrameIsValid(amount));
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(TakeBroadcasts().empty());
    EXPECT_EQ(50u, ItemCliGetGold());
}

TEST_F(InvWindowTest, ABagKeyWithTheWindowClosedOpensItOnThatBag) {
    PrefSetValue(INV_PREF_LAST_BAG, 0);
    EXPECT_FALSE(Inventory());
    FrameKeyMsg key = {};
    key.key = INV_KEY_BAG_FIRST + 1;
    Deliver(m_view, FRAME_MSG_KEY_DOWN, &key);
    ASSERT_TRUE(Inventory());
    EXPECT_TRUE(OpenBag(1));
    EXPECT_EQ(2u, PrefGetValue(INV_PREF_LAST_BAG));
}

TEST_F(InvWindowTest, TheEquipmentPaneShowsTheAgentsSlotsAndEquipsDrops) {
    Item(10, 7);  // chest armour
    Put(10, 200, 2);
    const FrameId window = OpenInventory();
    const FrameId pane   = FrameGetChild(window, INV_CHILD_EQUIPMENT);
    const FrameId chest  = FrameGetChild(pane, INV_EQUIPMENT_CHILD_SLOT_FIRST + 2);
    uint32_t      shown  = 0;
    FrameSendMsg(chest, GM_CTL_ITEM_IMAGE_MSG_GET_ITEM, nullptr, &shown);
    EXPECT_EQ(10u, shown);
    // Dropping the item the slot shows sends nothing; another item equips.
    EXPECT_EQ(INV_ACCEPT_EQUIP, DropOn(FrameGetChild(pane, INV_EQUIPMENT_CHILD_SLOT_FIRST + 0), INV_DRAG_ITEM, 1));
    auto words = TakeBroadcastWords();
    ASSERT_EQ(1u, words.size());
    EXPECT_EQ((std::vector<uint32_t>{ UI_MSG_ITEM_DROP_ON_AGENT, 1, OWN_AGENT }), words[0]);
    // The own character's equipment names no agent.
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(46u, sent[0].id);
    EXPECT_EQ(1u, sent[0].Word(1));
    EXPECT_EQ(INV_ACCEPT_EQUIP, DropOn(chest, INV_DRAG_ITEM, 10));
    EXPECT_TRUE(TakeBroadcasts().empty());
    // The pane answers which agent it shows.
    uint32_t agent = 0;
    FrameBroadcastMsg(UI_MSG_INVENTORY_SELECTED_AGENT, &agent, nullptr);
    EXPECT_EQ(OWN_AGENT, agent);

    // Hero 4, agent 50 with inventory 8: weapon and armour slots only, the
    // armour slots locked.
    ASSERT_TRUE(Receive({ 114, 4, 20, 1, 2, 5, 6, 7, 0 }));
    ASSERT_TRUE(Receive({ 113, 4, 50, 8, 1 }));
    const uint32_t hero = 50;
    FrameSendMsg(pane, INV_EQUIPMENT_MSG_SHOW_AGENT, (void *) &hero, nullptr);
    for (FrameChildCode code : { 1, 13, 15, 17, 18, 10, 11, 19, 20 })
        EXPECT_FALSE(FrameIsShown(FrameGetChild(pane, code))) << code;
    for (FrameChildCode code : { 3, 4, 5, 6, 7, 8, 9 })
        EXPECT_TRUE(FrameIsShown(FrameGetChild(pane, code))) << code;
    EXPECT_EQ(INV_ACCEPT_NONE, DropOn(chest, INV_DRAG_ITEM, 10));
    EXPECT_EQ(INV_ACCEPT_EQUIP, DropOn(FrameGetChild(pane, INV_EQUIPMENT_CHILD_SLOT_FIRST + 0), INV_DRAG_ITEM, 1));
    words = TakeBroadcastWords();
    ASSERT_EQ(1u, words.size());
    EXPECT_EQ((std::vector<uint32_t>{ UI_MSG_ITEM_DROP_ON_AGENT, 1, 50 }), words[0]);
    sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(47u, sent[0].id);
    EXPECT_EQ(50u, sent[0].Word(1));
    EXPECT_EQ(1u, sent[0].Word(2));
}

TEST_F(InvWindowTest, AnEquippedItemDroppedOnTheBagBarGoesIntoThatBag) {
    Move(1, 200, 0);
    ASSERT_TRUE(Receive({ 114, 4, 20, 1, 2, 5, 6, 7, 0 }));
    ASSERT_TRUE(Receive({ 113, 4, 50, 8, 1 }));  // hero 4: agent 50, inventory 8
    ASSERT_TRUE(Receive({ 323, 8, 1 }));
    ASSERT_TRUE(Receive({ 318, 8, 2, 0, 300, ITEM_EQUIP_SLOTS, 0 }));
    Item(11, 7);
    ASSERT_TRUE(Receive({ 317, 8, 11, 300, 2 }));
    const FrameId bar = FrameGetChild(OpenInventory(), INV_CHILD_BAG_BAR);
    TakeSent();
    // The own character's weapon into bag slot 2 (bag 102), any free slot;
    // the hero's chest armour into bag slot 1 (bag 101).
    EXPECT_EQ(INV_ACCEPT_MOVE, DropOn(FrameGetChild(bar, 2), INV_DRAG_ITEM, 1));
    EXPECT_EQ(INV_ACCEPT_MOVE, DropOn(FrameGetChild(bar, 1), INV_DRAG_ITEM, 11));
    const std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(77u, sent[0].id);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 102, INV_SLOT_ANY }),
              (std::vector<uint32_t>{ sent[0].Word(1), sent[0].Word(2), sent[0].Word(3) }));
    EXPECT_EQ(78u, sent[1].id);
    EXPECT_EQ((std::vector<uint32_t>{ 50, 2, 101, INV_SLOT_ANY }),
              (std::vector<uint32_t>{ sent[1].Word(1), sent[1].Word(2), sent[1].Word(3), sent[1].Word(4) }));
}

TEST_F(InvWindowTest, WithoutAGuildCapeTheCapeToggleIsHidden) {
    const FrameId pane = FrameGetChild(OpenInventory(), INV_CHILD_EQUIPMENT);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(pane, INV_EQUIPMENT_CHILD_VIS_FIRST + (FrameChildCode) INV_VIS_CAPE)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(pane, INV_EQUIPMENT_CHILD_VIS_FIRST + (FrameChildCode) INV_VIS_HELM)));
}

TEST_F(InvWindowTest, ChoosingAnotherVisibilityStateAsksTheServer) {
    ASSERT_TRUE(Receive({ 238, 0x1, 0x3 }));
    EXPECT_EQ(2u, InvVisState(INV_VIS_CAPE, CharCliGetEquipDisplayFlags()));
    InvVisChoose(INV_VIS_CAPE, 2);
    EXPECT_TRUE(TakeSent().empty());
    InvVisChoose(INV_VIS_CAPE, 5);
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(85u, sent[0].id);
    EXPECT_EQ(0x2u, sent[0].Word(1));
    EXPECT_EQ(0x3u, sent[0].Word(2));
    InvVisChoose(INV_VIS_HELM, 3);  // no helm bits: already hidden
    EXPECT_TRUE(TakeSent().empty());
    InvVisChoose(INV_VIS_HELM, 4);
    sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(0x8u, sent[0].Word(1));
    EXPECT_EQ(0xcu, sent[0].Word(2));
}

TEST_F(InvWindowTest, EquipSetCheckBoxesSetTheirFlagPreferences) {
    const FrameId dialog = GmFloatingDialogOpen(m_view, ROW_EQUIP_SET);
    ASSERT_TRUE(dialog);
    for (unsigned i = 1; i <= 4; ++i) {
        FrameNotify(FrameGetChild(dialog, (FrameChildCode) i), 7, 0, nullptr);
        EXPECT_EQ(1u, PrefGetFlag(12 + i)) << i;
        FrameNotify(FrameGetChild(dialog, (FrameChildCode) i), 8, 0, nullptr);
        EXPECT_EQ(0u, PrefGetFlag(12 + i)) << i;
    }
}

} // namespace
