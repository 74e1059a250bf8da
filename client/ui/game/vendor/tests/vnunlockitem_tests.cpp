// The unlock-item page over the real game state: the item-type buttons and
// list requests, the groups by profession, prices and unlocked components,
// the unlock transaction, results that replace an entry, and the short page.

#include "client/ui/controls/uictlgroupheader.h"
#include "client/ui/game/vendor/tests/vnskilltest.h"
#include "client/ui/game/vendor/vnitem.h"
#include "client/ui/game/vendor/vnprofessionbutton.h"
#include "client/ui/game/vendor/vnunlock.h"
#include "client/ui/game/vendor/vnunlockitem.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"

namespace {

constexpr unsigned OWN_PROFESSION = 3;

class VnUnlockItemTest : public VnSkillFixture {
protected:
    // A component of that profession (11: none) whose upgrade targets the
    // type (0: none), at that unlock price (0: unlocked).
    void Component (uint32_t id, unsigned profession, unsigned target, uint32_t price, unsigned type = 8) {
        ASSERT_TRUE(Receive({ 349, id, 0x1000u + id, type, 0, 0, 0, 0, 0, 10 }));
        ASSERT_TRUE(Receive({ 351, id, 0, 1, (uintptr_t) L"", 2, 603u << 20 | target << 8, 614u << 20 | price }));
        ASSERT_TRUE(Receive({ 345, id, profession }));
    }
    FrameId Open () {
        Talk();
        EXPECT_TRUE(Receive({ 194, CHAR_TRANSACTION_UNLOCK_ITEM, 0 }));
        return Page(0);
    }
    void List (std::vector<uint32_t> items) {
        ASSERT_TRUE(Receive({ 131, items.size(), (uintptr_t) items.data() }));
        ASSERT_TRUE(Receive({ 132, CHAR_TRANSACTION_UNLOCK_ITEM }));
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(Page(0), code); }
    FrameId Unlock () const { return Child(VN_UITEM_CHILD_UNLOCK); }
    FrameId Detail () const { return Child(VN_UITEM_CHILD_DETAIL); }
    FrameId Groups () const { return CtlViewGetPage(Child(VN_UITEM_CHILD_VIEW)); }
    FrameId Group (FrameChildCode code) const { return CtlFrameListGetItemFrameId(Groups(), code); }
    FrameId Entries (FrameChildCode group) const { return FrameGetChild(Group(group), VN_UITEM_GROUP_CHILD_LIST); }
    FrameId Entry (FrameChildCode group, uint32_t item) const {
        return CtlFrameListGetItemFrameId(Entries(group), (FrameChildCode) item);
    }
    void Click (FrameChildCode group, uint32_t item) const {
        FrameNotify(Entry(group, item), VN_ITEM_NOTIFY_CLICK, 0, nullptr);
    }
    std::vector<uint32_t> Order (FrameChildCode group) const {
        std::vector<uint32_t> order;
        FrameChildCode        code = 0;
        FrameId entry = CtlFrameListGetRelatedItem(Entries(group), CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code);
        while (entry) {
            order.push_back((uint32_t) code);
            entry = CtlFrameListGetRelatedItem(Entries(group), CTL_FRAMELIST_REL_NEXT, code, nullptr, &code);
        }
        return order;
    }
    static bool IsOpen (FrameId group) {
        uint32_t open = 0;
        FrameSendMsg(FrameGetChild(group, VN_UITEM_GROUP_CHILD_HEADER), UI_GROUPHEADER_MSG_IS_OPEN, &open, nullptr);
        return open != 0;
    }
};

TEST_F(VnUnlockItemTest, TypeButtonsAskForTheirTypesComponentsAndEmptyThePage) {
    Control();
    Component(500, OWN_PROFESSION, 0, 1000);
    Open();
    const unsigned types[] = { 0, 27, 2, 15, 5, 26, 32, 35, 36, 12, 22, 40 };
    const unsigned icons[] = { 0, 2, 4, 6, 8, 10, 12, 14, 16, 20, 22, 18 };
    for (unsigned i = 0; i < std::size(types); ++i) {
        uint32_t type = 0;
        FrameSendMsg(Child((FrameChildCode) (9 + i)), VN_ITEM_TYPE_BTN_MSG_GET_TYPE, nullptr, &type);
        EXPECT_EQ(types[i], type) << "button " << 9 + i;
        EXPECT_EQ(icons[i], VnItemTypeIconIndex(types[i])) << types[i];
    }
    EXPECT_EQ((unsigned) ITEM_TYPES, VnItemTypeIconIndex(8)) << "a type without an icon";
    EXPECT_TRUE(CtlBtnIsChecked(Child(9)));
    EXPECT_TRUE(Choices().empty()) << "the first type's list is not asked for at once";

    List({ 500 });
    Click(OWN_PROFESSION, 500);
    EXPECT_TRUE(FrameIsShown(Detail()));
    FrameSendMsg(Child(13), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ(std::vector<uint32_t>{ 0x0F000000u | 5u }, Choices());
    EXPECT_FALSE(Group(OWN_PROFESSION)) << "the list emptied before the new one arrives";
    EXPECT_FALSE(FrameIsShown(Detail()));
    EXPECT_EQ(0, FrameQueryMsg74(Detail()));
}

TEST_F(VnUnlockItemTest, ComponentsAreGroupedByProfessionWithTheOwnOneOpen) {
    Control();
    ASSERT_TRUE(Receive({ 55, OWN_AGENT, 0, 0 }));
    ASSERT_TRUE(Receive({ 182, OWN_AGENT, OWN_PROFESSION, 0, 0 }));
    Component(500, OWN_PROFESSION, 0, 1000);
    Component(501, 5, 0, 1000);
    Component(502, 5, 2, 1000);   // targets type 2
    Component(503, 5, 12, 1000);  // targets type 12
    Component(504, 5, 0, 1000, 11);  // no component
    Open();
    List({ 500, 501, 502, 503, 504 });
    ASSERT_TRUE(Group(OWN_PROFESSION));
    ASSERT_TRUE(Group(5));
    ASSERT_TRUE(Group(VN_UITEM_GROUP_TARGETED));
    EXPECT_TRUE(IsOpen(Group(OWN_PROFESSION)));
    EXPECT_TRUE(FrameIsShown(Entries(OWN_PROFESSION)));
    EXPECT_FALSE(IsOpen(Group(5)));
    EXPECT_FALSE(FrameIsShown(Entries(5)));
    EXPECT_FALSE(FrameGetChild(Group(VN_UITEM_GROUP_TARGETED), VN_UITEM_GROUP_CHILD_HEADER)) << "no header";
    EXPECT_EQ((std::vector<uint32_t>{ 502, 503 }), Order(VN_UITEM_GROUP_TARGETED));
    EXPECT_EQ(std::vector<uint32_t>{ 501 }, Order(5));
    EXPECT_FALSE(Entry(5, 504)) << "not a component";

    // Opening the header shows its list.
    FrameNotify(FrameGetChild(Group(5), VN_UITEM_GROUP_CHILD_HEADER), FRAME_NOTIFY_EX, 1, nullptr);
    EXPECT_TRUE(FrameIsShown(Entries(5)));
}

TEST_F(VnUnlockItemTest, PricesByTargetAndUnlockedComponentsCannotBeUnlocked) {
    Control();
    Points(5000);
    Component(500, 11, 0, 1000);
    Component(501, 11, 2, 2000);
    Component(502, 11, 0, 0);
    Component(503, 11, 7, 1000);  // a target type the page cannot price
    Open();
    List({ 500, 501, 502, 503 });
    const FrameId price = Child(VN_UITEM_CHILD_PRICE);
    const struct {
        uint32_t item;
        bool     priced;
        uint32_t cost;
        bool     enabled;
    } cases[] = { { 500, true, 1000, true }, { 501, true, 2000, true }, { 502, false, 0, false },
                  { 503, true, 1000, false } };  // shown, but nothing prices it
    for (const auto & c : cases) {
        Click(VN_UITEM_GROUP_TARGETED, c.item);
        EXPECT_EQ(c.item, (uint32_t) FrameQueryMsg74(Detail()));
        EXPECT_EQ(c.priced, FrameIsShown(price)) << c.item;
        EXPECT_EQ(c.enabled, FrameIsEnabled(Unlock())) << c.item;
        if (c.priced)
            EXPECT_EQ(c.item == 503 ? std::wstring(TextEncode(3)) : std::wstring(TextEncodeParams(1075, { { 1, c.cost } })),
                      Coded(FrameGetChild(price, VN_REWARD_POINTS_CHILD_TEXT)))
                << c.item;
    }
    // The unlocked one carries its tag, in the list and in the detail.
    EXPECT_TRUE(FrameIsShown(FrameGetChild(Entry(VN_UITEM_GROUP_TARGETED, 502), VN_UITEM_ENTRY_CHILD_TAG)));
    Click(VN_UITEM_GROUP_TARGETED, 502);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(Detail(), VN_UITEM_ENTRY_CHILD_TAG)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(Entry(VN_UITEM_GROUP_TARGETED, 500), VN_UITEM_ENTRY_CHILD_TAG)));
    Points(999);
    Click(VN_UITEM_GROUP_TARGETED, 500);
    EXPECT_FALSE(FrameIsEnabled(Unlock())) << "too few points";
}

TEST_F(VnUnlockItemTest, AnUnlockTakesTheItemAndItsResultReplacesTheEntryInPlace) {
    Control();
    Points(5000);
    Component(500, 11, 0, 1000);
    Component(501, 11, 0, 1000);
    Component(502, 11, 0, 1000);
    Component(511, 11, 0, 0);
    Open();
    List({ 500, 501, 502 });
    Click(0, 501);
    TakeSent();
    FrameSendMsg(Unlock(), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    const std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(75u, sent[0].id);
    EXPECT_EQ(CHAR_TRANSACTION_UNLOCK_ITEM, sent[0].Word(1));
    EXPECT_EQ(0u, sent[0].Word(2)) << "no gold given";
    EXPECT_EQ(0u, sent[0].Word(3)) << "no items given";
    EXPECT_EQ(0u, sent[0].Word(25)) << "no gold taken";
    EXPECT_EQ(1u, sent[0].Word(26));
    EXPECT_EQ(501u, sent[0].Word(27));
    EXPECT_EQ(1u, sent[0].record.at(25 * 4 + 4 + 4 + 4 * 16 + 4)) << "one of it";
    EXPECT_FALSE(FrameIsEnabled(Unlock()));

    ASSERT_TRUE(Receive({ 205, 501, 511 }));
    EXPECT_EQ((std::vector<uint32_t>{ 500, 511, 502 }), Order(0));
    EXPECT_EQ(511, FrameQueryMsg74(Detail())) << "the new entry stays selected";
    ASSERT_TRUE(Receive({ 203, CHAR_TRANSACTION_UNLOCK_ITEM }));
    EXPECT_FALSE(FrameIsEnabled(Unlock())) << "unlocked: nothing to pay";
    Click(0, 500);
    EXPECT_TRUE(FrameIsEnabled(Unlock()));
    // The first entry's replacement goes before its next neighbour.
    ASSERT_TRUE(Receive({ 205, 500, 512 }));
    EXPECT_EQ((std::vector<uint32_t>{ 512, 511, 502 }), Order(0));
}

TEST_F(VnUnlockItemTest, ACharacterThatCannotActSendsNothingAndStaysAvailable) {
    Points(5000);
    Component(500, 11, 0, 1000);
    Open();
    List({ 500 });
    Click(0, 500);
    TakeSent();
    FrameSendMsg(Unlock(), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(FrameIsEnabled(Unlock()));
}

TEST_F(VnUnlockItemTest, AShortPageHidesTheSummaryFirstThenTheDetail) {
    ASSERT_TRUE(Receive({ 15, 5, 2, 0 }));  // a free unlock: the summary wants its place
    Component(500, 11, 0, 1000);
    const VendorServiceRecord record = { CHAR_TRANSACTION_UNLOCK_ITEM, 0, 0, 0 };
    const FrameId             page   = FrameCreate(m_root, 0, 9, VnUnlockItemProc, (void *) &record, nullptr);
    List({ 500 });
    const FrameId groups = CtlViewGetPage(FrameGetChild(page, VN_UITEM_CHILD_VIEW));
    FrameNotify(CtlFrameListGetItemFrameId(FrameGetChild(CtlFrameListGetItemFrameId(groups, 0), VN_UITEM_GROUP_CHILD_LIST),
                                           500),
                VN_ITEM_NOTIFY_CLICK, 0, nullptr);
    const FrameId summary = FrameGetChild(page, VN_UITEM_CHILD_SUMMARY);
    const FrameId detail  = FrameGetChild(page, VN_UITEM_CHILD_DETAIL);
    auto height = [&] (FrameId frame) { return FrameGetWindowRect(frame).y1 - FrameGetWindowRect(frame).y0; };
    Lay(page, { 600, 700 });
    ASSERT_TRUE(FrameIsShown(summary));
    ASSERT_TRUE(FrameIsShown(detail));
    const float list        = height(FrameGetChild(page, VN_UITEM_CHILD_VIEW));
    const float withSummary = height(summary) + 2;
    const float cut         = list - 59;  // one short of the list's least
    Lay(page, { 600, 700 - cut });
    EXPECT_FALSE(FrameIsShown(summary));
    EXPECT_TRUE(FrameIsShown(detail));
    EXPECT_GE(height(FrameGetChild(page, VN_UITEM_CHILD_VIEW)), 60.0f);
    Lay(page, { 600, 700 - cut - withSummary });
    EXPECT_FALSE(FrameIsShown(summary));
    EXPECT_FALSE(FrameIsShown(detail));
}

} // namespace
