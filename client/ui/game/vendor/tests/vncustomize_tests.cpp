// The item customize page over the real item client: which items show,
// customized ones greyed, the price against the gold carried, and the
// transaction the peer records.

#include "client/ui/game/vendor/tests/vnowntest.h"
#include "client/ui/game/vendor/vncustomize.h"

namespace {

class VnCustomizeTest : public VnOwnFixture {
protected:
    static constexpr uint32_t PRICE = 250;
    static constexpr uint32_t FLAG  = VN_CUSTOMIZE_ITEM_FLAG;

    FrameId Child (FrameChildCode code) const { return FrameGetChild(Page(0), code); }
    FrameId CustomizeBtn () const { return Child(VN_CUSTOMIZE_CHILD_CUSTOMIZE); }
    FrameId InvPane () const { return Pane(Page(0), VN_CUSTOMIZE_CHILD_INVENTORY); }
    uint32_t Selected () const { return (uint32_t) FrameQueryMsg74(Child(VN_CUSTOMIZE_CHILD_DETAIL)); }
};

TEST_F(VnCustomizeTest, OnlyFlaggedItemsThatAreOrCanBeCustomizedShow) {
    Bags({ 0 });
    const struct {
        uint32_t id, flags;
        unsigned quantity;
        bool     inscribed, shown;
    } cases[] = {
        { 500, 0, 1, false, false },             { 501, FLAG, 1, false, true },
        { 502, FLAG, 2, false, false },          { 503, FLAG, 2, true, true },
        { 504, FLAG | ITEM_FLAG_NOT_PLAIN, 1, false, false }, { 505, FLAG, 1, true, true },
        { 506, 0, 1, true, false },
    };
    for (const auto & c : cases) {
        Stack(c.id, PLAIN, c.flags, 10, c.quantity);
        if (c.inscribed)
            Inscribe(c.id);
        EXPECT_EQ(c.shown, !VnCustomizeHides(c.id, 0)) << c.id;
    }
    EXPECT_TRUE(VnCustomizeHides(999, 0)) << "unknown";

    for (unsigned i = 0; i < std::size(cases); ++i)
        Put(cases[i].id, 0, i);
    Open(CHAR_TRANSACTION_CUSTOMIZE, PRICE);
    for (const auto & c : cases) {
        EXPECT_TRUE(Entry(InvPane(), 0, c.id)) << "listed, shown or not: " << c.id;
        EXPECT_EQ(c.shown, Query(InvPane(), VN_INV_MSG_IS_ITEM_SHOWN, c.id) != 0) << c.id;
    }
    // Inscribed while the page is open: the filter is asked again.
    Inscribe(502);
    EXPECT_EQ(1u, Query(InvPane(), VN_INV_MSG_IS_ITEM_SHOWN, 502));
}

TEST_F(VnCustomizeTest, CustomizedItemsAreGreyAndClosed) {
    Control();
    Gold(1000);
    Bags({ 0 });
    Stack(500, PLAIN, FLAG);
    Stack(501, PLAIN, FLAG);
    Inscribe(501);
    Put(500, 0, 0);
    Put(501, 0, 1);
    Open(CHAR_TRANSACTION_CUSTOMIZE, PRICE);
    ASSERT_EQ(500u, Selected());
    EXPECT_TRUE(FrameIsEnabled(CustomizeBtn()));
    const FrameId done  = FrameGetChild(Entry(InvPane(), 0, 501), VN_CUSTOMIZE_ITEM_CHILD_CUSTOMIZED);
    const FrameId plain = FrameGetChild(Entry(InvPane(), 0, 500), VN_CUSTOMIZE_ITEM_CHILD_CUSTOMIZED);
    EXPECT_TRUE(FrameIsShown(done));
    EXPECT_EQ(std::wstring(TextEncode(979)), Coded(done));
    EXPECT_FALSE(FrameIsShown(plain));
    Click(Entry(InvPane(), 0, 501));
    EXPECT_FALSE(FrameIsEnabled(CustomizeBtn()));
    Click(Entry(InvPane(), 0, 500));
    EXPECT_TRUE(FrameIsEnabled(CustomizeBtn()));
}

TEST_F(VnCustomizeTest, ThePriceIsPaidFromTheGoldCarried) {
    Control();
    Gold(PRICE - 1);
    Bags({ 0 });
    Stack(500, PLAIN, FLAG);
    Put(500, 0, 0);
    Open(CHAR_TRANSACTION_CUSTOMIZE, PRICE);
    ASSERT_EQ(500u, Selected());
    EXPECT_EQ(std::to_wstring(PRICE), GoldShown(FrameGetChild(Child(VN_CUSTOMIZE_CHILD_DETAIL),
                                                              VN_CUSTOMIZE_ITEM_CHILD_GOLD)));
    EXPECT_FALSE(FrameIsEnabled(CustomizeBtn())) << "the price came after the item";
    Gold(PRICE);
    EXPECT_TRUE(FrameIsEnabled(CustomizeBtn()));
    Gold(PRICE - 1);
    EXPECT_FALSE(FrameIsEnabled(CustomizeBtn()));
    Gold(PRICE);

    TakeSent();
    Press(CustomizeBtn());
    const Transaction t = TakeTransaction();
    EXPECT_EQ(CHAR_TRANSACTION_CUSTOMIZE, t.type);
    EXPECT_EQ(PRICE, t.goldGiven);
    EXPECT_EQ(std::vector<uint32_t>{ 500 }, t.given);
    EXPECT_TRUE(t.quantities.empty());
    EXPECT_EQ(0u, t.goldReceived);
    EXPECT_TRUE(t.received.empty());
    EXPECT_FALSE(FrameIsEnabled(CustomizeBtn()));
    Press(CustomizeBtn());
    EXPECT_TRUE(TakeSent().empty());
    ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_CUSTOMIZE, 1 }));
    EXPECT_TRUE(Child(VN_CUSTOMIZE_CHILD_MSG_BOX));
    EXPECT_TRUE(FrameIsEnabled(CustomizeBtn()));
}

TEST_F(VnCustomizeTest, TheEquippedSectionShowsWhenThePageOpens) {
    Gold(1000);
    Bags({ 0 });
    PrefSetFlag(GmBagPrefFlag(0), 0);
    Stack(530, 2, FLAG);
    Put(530, EQUIPPED, 0);
    Open(CHAR_TRANSACTION_CUSTOMIZE, PRICE);
    EXPECT_TRUE(CtlBtnIsChecked(BagButton(InvPane(), EQUIPPED)));
    EXPECT_TRUE(SectionShown(InvPane(), EQUIPPED));
    EXPECT_FALSE(SectionShown(InvPane(), 0)) << "bags follow their preferences";
    EXPECT_EQ(530u, Selected());
}

} // namespace
