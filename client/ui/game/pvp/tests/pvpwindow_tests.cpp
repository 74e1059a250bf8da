// The PvP item window: its pages, the create button's states, the equip
// row, the confirmations and the requests it sends.

#include "client/ui/game/pvp/tests/pvptest.h"

#include "engine/dialog/dlgmsg.h"
#include "testing/qvtest.h"

namespace {

class PvpWindowTest : public PvpFixture {
protected:
    // The own character wears a plain type-5 weapon; its loadout has PvP item
    // 300 with three upgrades in slot 0, and the account owns them.
    void Ready (uint32_t weaponFlags = 0) {
        Wear(OWN_INVENTORY, 70, 0, 5, weaponFlags);
        Open();
        Loadout(OWN_INVENTORY, { { 0, 300, 350, 352, 353 } });
        Unlocks({ 350, 352, 353 });
        TakeSent();
    }
    FrameId Create () const { return Child(1); }
    FrameId Equip () const { return Child(2); }
    void    ClickCreate () { FrameSendMsg(Create(), CTL_BTN_MSG_CLICK, nullptr, nullptr); }
};

TEST_F(PvpWindowTest, ACharacterNotMadeForPvpGetsAnEmptyWindow) {
    OwnFlag800(false);
    const FrameId window = Open();
    ASSERT_TRUE(window);
    EXPECT_FALSE(FrameGetChild(window, 0));
    EXPECT_FALSE(FrameGetChild(window, 3));
    EXPECT_TRUE(TakeSent().empty());
}

// Create waits for both the loadout and the unlocks, whichever comes last,
// and again after a request until the next loadout.
TEST_F(PvpWindowTest, CreateWaitsForLoadoutAndUnlocks) {
    Open();
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(131u, sent[0].id);
    EXPECT_EQ(OWN_INVENTORY, sent[0].Word(1));
    EXPECT_FALSE(FrameIsEnabled(Create()));
    Loadout(OWN_INVENTORY, { { 0, 300, 350 } });
    EXPECT_FALSE(FrameIsEnabled(Create()));
    Unlocks({ 350 });
    EXPECT_TRUE(FrameIsEnabled(Create()));
    EXPECT_EQ(300u, Selection(0).pvpItem);

    ClickCreate();
    EXPECT_EQ(1u, Requests().size());
    EXPECT_FALSE(FrameIsEnabled(Create()));
    Loadout(OWN_INVENTORY, { { 0, 300, 350 } });
    EXPECT_TRUE(FrameIsEnabled(Create()));
}

TEST_F(PvpWindowTest, UnlocksFirstThenLoadout) {
    Unlocks({ 350 });
    Open();
    EXPECT_FALSE(FrameIsEnabled(Create()));
    Loadout(OWN_INVENTORY, { { 0, 300, 350 } });
    EXPECT_TRUE(FrameIsEnabled(Create()));
}

// The loadout preselects the item and its upgrades; the request packs the
// upgrades in list order and the dye value.
TEST_F(PvpWindowTest, UncheckedEquipBoxCreatesIntoTheInventory) {
    Ready();
    EXPECT_EQ(0, CurrentPage());
    const PvpItemSelection selection = Selection(0);
    EXPECT_EQ(300u, selection.pvpItem);
    EXPECT_EQ((std::vector<uint32_t>{ 350, 352, 353 }),
              (std::vector<uint32_t>{ selection.unlockIds[0], selection.unlockIds[1], selection.unlockIds[2] }));
    ASSERT_TRUE(FrameIsShown(Equip()));
    CtlBtnSetChecked(Equip(), false);
    ClickCreate();
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { OWN_INVENTORY, 300, 3, 350, 352, 353, 9, ITEM_EQUIP_SLOTS, 255 } }),
              Requests());
    EXPECT_FALSE(FrameGetChild(Window(), 7));
}

// Only nonzero upgrades are sent, packed from the first.
TEST_F(PvpWindowTest, UpgradesArePackedInOrder) {
    Ready(ITEM_FLAG_PVP);
    Unlock(351);
    FrameSendMsg(List(0, PVP_PAGE_CHILD_UPGRADE1), PVP_LIST_MSG_SELECT, FrameMsgFromValue(351), nullptr);
    const FrameId second = List(0, PVP_PAGE_CHILD_UPGRADE2);
    FrameShow(second, false);
    ClickCreate();
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { OWN_INVENTORY, 300, 2, 351, 353, 0, 9, 0, 0 } }), Requests());
}

// A non-PvP item in the slot asks once; confirming sends without asking.
TEST_F(PvpWindowTest, ReplacingAPlainItemAsksFirst) {
    Ready();
    ClickCreate();
    const FrameId box = FrameGetChild(Window(), 7);
    ASSERT_TRUE(box);
    EXPECT_TRUE(Requests().empty());
    FrameNotify(box, DLG_MSG_NOTIFY_BTN6, 0, nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { OWN_INVENTORY, 300, 3, 350, 352, 353, 9, 0, 0 } }), Requests());
}

// A PvP item with flag 0x10 in the slot and an item picked: the information
// box, nothing sent; its button re-enables Create.
TEST_F(PvpWindowTest, APvpItemWithFlag10ShowsTheInformation) {
    Ready(ITEM_FLAG_PVP | 0x10);
    FrameSendMsg(List(0, PVP_PAGE_CHILD_ITEMS), PVP_LIST_MSG_SELECT, FrameMsgFromValue(300), nullptr);
    ClickCreate();
    EXPECT_TRUE(FrameGetChild(Window(), 6));
    EXPECT_FALSE(FrameGetChild(Window(), 7));
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(FrameIsEnabled(Create()));
}

// A hero's item is always equipped: the box gives way to the note.
TEST_F(PvpWindowTest, AHeroIsAlwaysEquipped) {
    Ready(ITEM_FLAG_PVP);
    const FrameId roster = Child(0);
    const uint32_t hero   = HERO_AGENT;
    FrameSendMsg(roster, GM_POSSE_MSG_SELECT, (void *) &hero, nullptr);
    FrameNotify(roster, GM_POSSE_NOTIFY_SELECTED, HERO_AGENT, nullptr);
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(HERO_INVENTORY, sent[0].Word(1));
    EXPECT_EQ(3, CurrentPage()) << "the hero wears no weapon";
    EXPECT_FALSE(FrameIsEnabled(Create()));
    Loadout(HERO_INVENTORY, { { 0, 304 } });
    EXPECT_TRUE(FrameIsEnabled(Create()));
    FrameSendMsg(Child(3), CTL_PAGE_MSG_SELECT, FrameMsgFromValue(1), nullptr);
    FrameNotify(Child(3), CTL_PAGE_NOTIFY_SELECTED, 1, nullptr);
    EXPECT_EQ(304u, Selection(1).pvpItem);
    EXPECT_FALSE(FrameIsShown(Equip()));
    EXPECT_TRUE(FrameIsShown(Child(4)));
    ClickCreate();
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { HERO_INVENTORY, 304, 2, 352, 353, 0, 9, 0, 0 } }), Requests())
        << "the locked upgrade the first list falls back to is left out";
}

// Every page of the weapon slot opens on its weapon's type.
TEST_F(PvpWindowTest, OpensOnTheWeaponsPage) {
    const struct {
        unsigned slot, type;
        int32_t  page;
    } cases[] = { { 0, 5, 0 }, { 0, 2, 1 }, { 1, 12, 2 }, { 0, 16, 3 } };
    uint32_t item = 80;
    for (const auto & c : cases) {
        Wear(OWN_INVENTORY, ++item, c.slot, c.type);
        Open();
        EXPECT_EQ(c.page, CurrentPage()) << c.type;
        GmFloatingDialogClose(m_view, ROW);
        ASSERT_TRUE(Receive({ 348, 0, item }));
    }
    Open();
    EXPECT_EQ(3, CurrentPage()) << "no weapon";
}

TEST_F(PvpWindowTest, ADyeIsCopiedToEveryPage) {
    Ready();
    FrameSendMsg(Page(0), PVP_PAGE_MSG_SELECT_DYE, FrameMsgFromValue(3), nullptr);
    for (unsigned kind = 0; kind < PVP_PAGE_KINDS; ++kind)
        EXPECT_EQ(PVP_DYE_VALUES[3], Selection(kind).dye) << kind;
    FrameSendMsg(Page(5), PVP_PAGE_MSG_SELECT_DYE, FrameMsgFromValue(6), nullptr);
    EXPECT_EQ(PVP_DYE_VALUES[3], Selection(0).dye) << "a page not shown keeps the others";
}

// A hero has no dye picker on the armour pages and only its current item
// there; a profession 6 or 9 character has none on page 3.
TEST_F(PvpWindowTest, DyePickerAndItemsForHeroesAndProfessions) {
    Ready();
    const uint32_t hero = HERO_AGENT;
    FrameSendMsg(Child(0), GM_POSSE_MSG_SELECT, (void *) &hero, nullptr);
    FrameNotify(Child(0), GM_POSSE_NOTIFY_SELECTED, HERO_AGENT, nullptr);
    Loadout(HERO_INVENTORY, {});
    for (unsigned kind = 0; kind < PVP_PAGE_KINDS; ++kind)
        EXPECT_EQ(kind < 3, FrameIsShown(FrameGetChild(Page(kind), PVP_PAGE_CHILD_DYE))) << kind;
    EXPECT_EQ((std::vector<uint32_t>{ 0 }), Codes(List(4, PVP_PAGE_CHILD_ITEMS)));
    EXPECT_EQ((std::vector<uint32_t>{ 304 }), Codes(List(1, PVP_PAGE_CHILD_ITEMS)));

    for (uint32_t profession : { 6u, 9u, 2u }) {
        Professions(OWN_AGENT, profession);
        const uint32_t own = OWN_AGENT;
        FrameSendMsg(Child(0), GM_POSSE_MSG_SELECT, (void *) &own, nullptr);
        FrameNotify(Child(0), GM_POSSE_NOTIFY_SELECTED, OWN_AGENT, nullptr);
        EXPECT_EQ(profession == 2, FrameIsShown(FrameGetChild(Page(3), PVP_PAGE_CHILD_DYE))) << profession;
        EXPECT_TRUE(FrameIsShown(FrameGetChild(Page(4), PVP_PAGE_CHILD_DYE))) << profession;
    }
}

// The loadout's empty weapon slot builds its upgrade lists for the page's
// slot, where type 46 takes every target; indexes outside the tables are
// the server's fault and skipped. The PvP item worn keeps the current-item
// row selected.
TEST_F(PvpWindowTest, AnEmptyWeaponSlotAndBadIndexes) {
    Wear(OWN_INVENTORY, 70, 0, 5, ITEM_FLAG_PVP | 0x10);
    Open();
    Unlocks({ 350 });
    Loadout(OWN_INVENTORY, { { 1, ITEM_PVP_ITEM_COUNT, 350 }, { 0, 0, 350, ITEM_PVP_UNLOCK_COUNT } });
    EXPECT_TRUE(FrameIsEnabled(Create()));
    const FrameId first = List(0, PVP_PAGE_CHILD_UPGRADE1);
    EXPECT_TRUE(FrameIsShown(first));
    EXPECT_EQ(350, Selected(first));
    EXPECT_EQ((std::vector<uint32_t>{ 350, 354, 356, 359, 351 }), Codes(first));
    EXPECT_EQ(0, Selected(List(0, PVP_PAGE_CHILD_ITEMS)));
}

} // namespace
