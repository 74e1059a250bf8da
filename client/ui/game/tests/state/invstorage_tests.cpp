// The account storage window over the game view and the real item client:
// its panes and tabs, the element page and the gold moves.

#include "client/account/acctcli_local.h"
#include "client/char/chcliui.h"
#include "client/const/constitem.h"
#include "client/pref/pref.h"
#include "client/ui/game/controls/gmctlgold.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/invmsg.h"
#include "client/ui/game/invstorage.h"
#include "client/ui/game/tests/state/invtest.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlpage.h"

namespace {

constexpr unsigned ROW_ACCOUNT = 18;

TEST(InvStorage, UnlockedPanesAndTheirTabs) {
    EXPECT_EQ(8u, InvStorageUnlocked(0b111, 5, false));
    EXPECT_EQ(9u, InvStorageUnlocked(0b110, 5, true));
    EXPECT_EQ(14u, InvStorageUnlocked(0xff, 20, true));
    EXPECT_EQ(1u, InvStorageUnlocked(1, 0, false));
    const struct {
        unsigned page, unlocked;
        bool     extra;
        unsigned tooltip, icon;
    } cases[] = {
        { 0, 8, false, 47760, 0 },  { 8, 8, false, 87538, 4 },  { 14, 8, false, 18435, 17 },
        { 7, 9, true, 87537, 11 },  { 8, 9, true, 100279, 16 }, { 9, 9, true, 87538, 4 },
        { 13, 9, true, 100285, 12 }, { 14, 9, true, 18435, 17 }, { 0, 1, true, 100279, 16 },
    };
    for (const auto & c : cases) {
        const InvStorageTabEntry entry = InvStorageTabEntryOf(c.page, c.unlocked, c.extra);
        EXPECT_EQ(c.tooltip, entry.tooltipTextId) << c.page << " " << c.unlocked;
        EXPECT_EQ(c.icon, entry.icon) << c.page << " " << c.unlocked;
    }
}

class InvStorageTest : public InvFixture {
protected:
    void SetUp () override {
        InvFixture::SetUp();
        OwnInventory({ 10 });
        for (unsigned pane = 0; pane < 3; ++pane)
            ASSERT_TRUE(Receive({ 318, 1, 4, 7 + pane, 400 + pane, 20, 0 }));
        ASSERT_TRUE(Receive({ 318, 1, 5, 5, 300, ITEM_ELEMENTS, 0 }));
        MissionCliGetContext()->chapterMask[MISSION_MASK_BASE] = 0b111;
        AccountCliGetContext()->counters.Add({ 100, 5, 0 });
        Item(1, ITEM_TYPE_PLAIN);
        Item(2, ITEM_TYPE_PLAIN, 0, { Mod(ITEM_MOD_ELEMENT, 4) }, 3);
        Put(1, 100, 0);
        Put(2, 100, 1);
        Watch(UI_MSG_INVENTORY_ACTION, { GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD });
    }
    FrameId Open (uint32_t elementPage, uint32_t extraPane) {
        InvAccountCreate open = { OWN_AGENT, elementPage, extraPane };
        FrameBroadcastMsg(UI_MSG_OPEN_INV_ACCOUNT, &open, nullptr);
        TakeBroadcasts();
        return GmFloatingDialogFind(m_view, ROW_ACCOUNT);
    }
    static FrameId Pages (FrameId window) {
        return FrameGetChild(window, INV_ACCOUNT_CHILD_PAGES);
    }
    static FrameId Tab (FrameId window, unsigned page) {
        return FrameGetChild(Pages(window), ~(FrameChildCode) page);
    }
    static int32_t Current (FrameId window) {
        int32_t current = -1;
        FrameSendMsg(Pages(window), CTL_PAGE_MSG_GET_CURRENT, nullptr, &current);
        return current;
    }
    static uint32_t DropOn (FrameId frame, uint32_t type, uint32_t data, uint32_t modifiers = 0) {
        uint32_t     answer = 0;
        FrameDragMsg drag   = Drag(type, &data, &answer, modifiers);
        Deliver(frame, FRAME_MSG_DRAG_OVER, &drag);
        if (answer)
            Deliver(frame, FRAME_MSG_DROP, &drag);
        return answer;
    }
    void Gold (unsigned carried, unsigned stored) {
        ASSERT_TRUE(Receive({ 334, 1, ItemCliGetGold() }));
        ASSERT_TRUE(Receive({ 335, 1, ItemCliGetGoldStorage() }));
        ASSERT_TRUE(Receive({ 319, 1, carried }));
        ASSERT_TRUE(Receive({ 320, 1, stored }));
    }
    std::vector<uint32_t> SentGold () {
        std::vector<uint32_t> words;
        for (const GameStateSent & sent : TakeSent())
            if (sent.id == 122)
                words.insert(words.end(), { sent.Word(1), sent.Word(2) });
        return words;
    }
};

TEST_F(InvStorageTest, PanesBeyondTheUnlockedCountStayLockedAndTheFirstPageIsRemembered) {
    PrefSetValue(PREF_VALUE_STORAGE_BAG_PAGE, 2);
    FrameId window = Open(0, 0);
    ASSERT_TRUE(window);
    // Chapters 1 and 2 beside the first and 5 from the counter: 8 panes.
    for (unsigned page = 0; page < INV_STORAGE_PAGES; ++page) {
        ASSERT_TRUE(Tab(window, page)) << page;
        EXPECT_EQ(page < 3, CtlPageIsPageEnabled(Pages(window), (FrameChildCode) page)) << page;
        EXPECT_EQ(page < 8 ? 1.0f : 0.5f, FrameGetOpacity(Tab(window, page))) << page;
    }
    EXPECT_FALSE(Tab(window, INV_STORAGE_ELEMENT_PAGE));
    EXPECT_EQ(2, Current(window));

    // Choosing a pane remembers it; a new window opens on it.
    FrameSendMsg(Tab(window, 1), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ(1u, PrefGetValue(PREF_VALUE_STORAGE_BAG_PAGE));
    window = Open(1, 2);
    EXPECT_EQ(1, Current(window));
    EXPECT_TRUE(CtlPageIsPageEnabled(Pages(window), INV_STORAGE_ELEMENT_PAGE));
    EXPECT_EQ(1.0f, FrameGetOpacity(Tab(window, INV_STORAGE_ELEMENT_PAGE)));
    EXPECT_EQ(1.0f, FrameGetOpacity(Tab(window, 8)));  // the extra pane
    EXPECT_EQ(0.5f, FrameGetOpacity(Tab(window, 9)));
}

TEST_F(InvStorageTest, ItemsDroppedOnATabGoIntoItsPane) {
    PrefSetValue(PREF_VALUE_STORAGE_BAG_PAGE, 0);
    const FrameId window = Open(1, 0);
    ASSERT_TRUE(window);
    EXPECT_EQ(5u, DropOn(Tab(window, 1), INV_DRAG_ITEM, 1));
    EXPECT_EQ(0, Current(window));
    EXPECT_EQ(5u, DropOn(Tab(window, 2), INV_DRAG_ITEM, 2, 0x4));  // Shift opens the pane first
    EXPECT_EQ(2, Current(window));
    // The element page takes only items with an element.
    EXPECT_EQ(0u, DropOn(Tab(window, INV_STORAGE_ELEMENT_PAGE), INV_DRAG_ITEM, 1));
    EXPECT_EQ(5u, DropOn(Tab(window, INV_STORAGE_ELEMENT_PAGE), INV_DRAG_ITEM, 2));
    EXPECT_EQ(0u, DropOn(Tab(window, 1), INV_DRAG_GOLD_CARRIED, 5));
    const auto words = TakeBroadcastWords();
    ASSERT_EQ(3u, words.size());
    EXPECT_EQ((std::vector<uint32_t>{ UI_MSG_INVENTORY_ACTION, 1, 8, INV_SLOT_ANY, 0 }), words[0]);
    EXPECT_EQ((std::vector<uint32_t>{ UI_MSG_INVENTORY_ACTION, 2, 9, INV_SLOT_ANY, 1 }), words[1]);
    EXPECT_EQ((std::vector<uint32_t>{ UI_MSG_INVENTORY_ACTION, 2, 5, 4, 0 }), words[2]);

    // Held over a tab, the item opens its pane when the timer fires.
    Deliver(Tab(window, 1), FRAME_MSG_DRAG_HOVER, FrameMsgFromValue(1));
    FrameMsgTimer timer = { 0 };
    Deliver(Tab(window, 1), FRAME_MSG_TIMER, &timer);
    EXPECT_EQ(1, Current(window));
}

TEST_F(InvStorageTest, GoldMovesAtOnceOrThroughTheAmountDialog) {
    Gold(1, 0);
    const FrameId window = Open(0, 0);
    ASSERT_TRUE(window);
    const FrameId deposit = FrameGetChild(window, INV_ACCOUNT_CHILD_DEPOSIT);
    const FrameId withdraw = FrameGetChild(window, INV_ACCOUNT_CHILD_WITHDRAW);
    EXPECT_TRUE(FrameIsEnabled(deposit));
    EXPECT_FALSE(FrameIsEnabled(withdraw));
    FrameSendMsg(deposit, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1 }), SentGold());
    EXPECT_FALSE(FrameGetChild(window, INV_ACCOUNT_CHILD_DEPOSIT_AMOUNT));

    Gold(50, 1000000);
    EXPECT_FALSE(FrameIsEnabled(deposit));
    EXPECT_TRUE(FrameIsEnabled(withdraw));
    EXPECT_EQ(0u, DropOn(window, INV_DRAG_GOLD_CARRIED, 50));

    // Carried gold dropped on the window asks how much to deposit.
    Gold(50, 30);
    EXPECT_EQ(5u, DropOn(window, INV_DRAG_GOLD_CARRIED, 50));
    const FrameId amount = FrameGetChild(window, INV_ACCOUNT_CHILD_DEPOSIT_AMOUNT);
    ASSERT_TRUE(amount);
    CtlEditSetText(FrameGetChild(amount, GM_GOLD_AMOUNT_CHILD_EDIT), L"20");
    FrameSendMsg(FrameGetChild(amount, GM_GOLD_AMOUNT_CHILD_OK), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{ 30, 50 }), SentGold());

    // Stored gold that another window took asks how much to withdraw.
    const FrameId stored = FrameGetChild(window, INV_ACCOUNT_CHILD_GOLD);
    uint32_t      data   = 30;
    FrameDragMsg  end    = Drag(GM_DRAG_GOLD_STORED, &data, nullptr);
    end.result = 0;
    Deliver(stored, FRAME_MSG_DRAG_END, &end);
    EXPECT_FALSE(FrameGetChild(window, INV_ACCOUNT_CHILD_WITHDRAW_AMOUNT));
    end.result = 5;
    Deliver(stored, FRAME_MSG_DRAG_END, &end);
    EXPECT_TRUE(FrameGetChild(window, INV_ACCOUNT_CHILD_WITHDRAW_AMOUNT));
}

} // namespace
