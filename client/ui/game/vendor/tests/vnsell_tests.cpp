// The merchant sell page over the real item client: prices of stacks, the
// items that ask first, the transaction the peer records and Sell held
// while it is pending.

#include "client/ui/game/vendor/tests/vnowntest.h"
#include "client/ui/game/vendor/vnquantity.h"
#include "client/ui/game/vendor/vnsell.h"
#include "engine/dialog/dlgmsg.h"

namespace {

class VnSellTest : public VnOwnFixture {
protected:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(Page(0), code); }
    FrameId Detail () const { return Child(VN_SELL_CHILD_DETAIL); }
    FrameId SellBtn () const { return Child(VN_SELL_CHILD_SELL); }
    FrameId Edit () const { return FrameGetChild(Detail(), VN_SELL_ITEM_CHILD_QUANTITY); }
    FrameId InvPane () const { return Pane(Page(0), VN_SELL_CHILD_INVENTORY); }
    // An item alone in bag 0, then the page.
    void OpenWith (uint32_t id, uint32_t flags = 0, uint32_t value = 10, unsigned quantity = 1) {
        Bags({ 0 });
        Stack(id, PLAIN, flags, value, quantity);
        Put(id, 0, 0);
        Open(CHAR_TRANSACTION_SELL);
        ASSERT_EQ(id, (uint32_t) FrameQueryMsg74(Detail()));
    }
};

TEST_F(VnSellTest, UnitPricesAreTheRoundedValueUpToTheRoundingRange) {
    const struct {
        uint32_t value;
        bool     sellable;
        uint32_t price;
    } cases[] = { { 0, true, 0 }, { 37, true, 37 }, { 0x3FFFFF, true, 0x3FFFFF }, { 0x400000, false, 0 },
                  { 0xFFFFFFFF, false, 0 } };
    for (const auto & c : cases) {
        uint32_t price = 0;
        EXPECT_EQ(c.sellable, VnSellUnitPrice(c.value, &price)) << c.value;
        if (c.sellable)
            EXPECT_EQ(c.price, price) << c.value;
    }
}

TEST_F(VnSellTest, AStackIsPricedWholeAndSoldInPart) {
    Control();
    OpenWith(500, 0, 3, 17);
    const FrameId entry = Entry(InvPane(), 0, 500);
    EXPECT_EQ(L"51", GoldShown(FrameGetChild(entry, VN_SELL_ITEM_CHILD_GOLD))) << "17 at 3";
    EXPECT_TRUE(FrameIsShown(FrameGetChild(entry, VN_SELL_ITEM_CHILD_TEXT_QTY)));
    EXPECT_EQ(std::wstring(TextEncodeParams(1044, { { TEXT_PARAM_NUMBER_FIRST, 17u } })),
              Coded(FrameGetChild(entry, VN_SELL_ITEM_CHILD_TEXT_QTY)));
    EXPECT_EQ(17u, FrameQueryMsg70(Edit())) << "the detail starts at the whole stack";
    EXPECT_TRUE(FrameIsShown(Edit()));
    FrameSendMsg73(Edit(), 1);
    EXPECT_EQ(1u, FrameQueryMsg70(Edit()));
    FrameSendMsg73(Edit(), 5);
    FrameNotify(Edit(), VN_QUANTITY_NOTIFY_CHANGED, 5, nullptr);
    EXPECT_EQ(L"15", GoldShown(FrameGetChild(Detail(), VN_SELL_ITEM_CHILD_GOLD)));

    TakeSent();
    Press(SellBtn());
    const Transaction sale = TakeTransaction();
    EXPECT_EQ(CHAR_TRANSACTION_SELL, sale.type);
    EXPECT_EQ(0u, sale.goldGiven);
    EXPECT_EQ(std::vector<uint32_t>{ 500 }, sale.given);
    EXPECT_EQ(std::vector<uint32_t>{ 5 }, sale.quantities);
    EXPECT_EQ(15u, sale.goldReceived);
    EXPECT_TRUE(sale.received.empty());

    // Pending: Sell waits for the answer.
    EXPECT_FALSE(FrameIsEnabled(SellBtn()));
    Press(SellBtn());
    EXPECT_TRUE(TakeSent().empty());
    ASSERT_TRUE(Receive({ 203, CHAR_TRANSACTION_SELL }));
    EXPECT_TRUE(FrameIsEnabled(SellBtn()));

    // The stack shrinks: the edit keeps the chosen quantity within it.
    Quantity(500, 3);
    EXPECT_EQ(3u, FrameQueryMsg70(Edit()));
    Quantity(500, 1);
    EXPECT_FALSE(FrameIsShown(Edit()));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(entry, VN_SELL_ITEM_CHILD_TEXT_QTY)));
}

TEST_F(VnSellTest, ItemsWithoutAPriceCannotBeSold) {
    Control();
    OpenWith(500, 0, 0);
    EXPECT_FALSE(FrameIsEnabled(SellBtn())) << "merchant value 0";
    Stack(501, PLAIN, 0, 0x400000);
    Put(501, 0, 1);
    Click(Entry(InvPane(), 0, 501));
    ASSERT_EQ(501, FrameQueryMsg74(Detail()));
    EXPECT_FALSE(FrameIsEnabled(SellBtn())) << "a value past the rounding range";
    EXPECT_FALSE(FrameIsShown(FrameGetChild(Detail(), VN_SELL_ITEM_CHILD_GOLD)));
    TakeSent();
    FrameNotify(Entry(InvPane(), 0, 501), VN_ITEM_NOTIFY_DOUBLE_CLICK, 0, nullptr);
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(VnSellTest, ItemsWorthKeepingAskFirst) {
    enum Kind { FLAGGED, INSCRIBED, IN_SET, WORN };
    const struct {
        const char * what;
        Kind         kind;
        uint32_t     flags;
    } cases[] = {
        { "flag 0x10", FLAGGED, 0x10 }, { "flag 0x20000", FLAGGED, 0x20000 }, { "inscribed", INSCRIBED, 0 },
        { "equipment set", IN_SET, 0 }, { "equipped", WORN, 0 },
    };
    Control();
    Bags({ 0 });
    Stack(501);
    Put(501, 0, 1);
    uint32_t id = 600;
    for (const auto & c : cases) {
        SCOPED_TRACE(c.what);
        ++id;
        Stack(id, 2, c.flags);
        const unsigned section = c.kind == WORN ? EQUIPPED : 0;
        Put(id, section, 0);
        if (c.kind == INSCRIBED)
            Inscribe(id);
        if (c.kind == IN_SET)
            ASSERT_TRUE(Receive({ 326, 1, 0, id, 0 }));
        Open(CHAR_TRANSACTION_SELL);
        if (c.kind == WORN)
            Press(BagButton(InvPane(), EQUIPPED));
        Click(Entry(InvPane(), section, id));
        ASSERT_EQ(id, (uint32_t) FrameQueryMsg74(Detail()));
        TakeSent();
        Press(SellBtn());
        const FrameId box = Child(VN_SELL_CHILD_CONFIRM);
        ASSERT_TRUE(box);
        EXPECT_TRUE(TakeSent().empty());
        // Selecting another item closes the question.
        Click(Entry(InvPane(), 0, 501));
        EXPECT_FALSE(Child(VN_SELL_CHILD_CONFIRM));
        // Asked again and answered yes: sold.
        Click(Entry(InvPane(), section, id));
        Press(SellBtn());
        FrameNotify(Child(VN_SELL_CHILD_CONFIRM), DLG_MSG_NOTIFY_BTN6, 0, nullptr);
        EXPECT_EQ(std::vector<uint32_t>{ id }, TakeTransaction().given);
        ASSERT_TRUE(Receive({ 203, CHAR_TRANSACTION_SELL }));
        FrameDestroy(Dialog());
        Drop(id);
    }

    // A plain item sells at once; a double click on the selection presses Sell.
    Stack(502, PLAIN, 0, 4);
    Put(502, 0, 2);
    Open(CHAR_TRANSACTION_SELL);
    Click(Entry(InvPane(), 0, 502));
    TakeSent();
    FrameNotify(Entry(InvPane(), 0, 502), VN_ITEM_NOTIFY_DOUBLE_CLICK, 0, nullptr);
    EXPECT_FALSE(Child(VN_SELL_CHILD_CONFIRM));
    const Transaction sale = TakeTransaction();
    EXPECT_EQ(std::vector<uint32_t>{ 502 }, sale.given);
    EXPECT_TRUE(sale.quantities.empty()) << "the whole stack";
    EXPECT_EQ(4u, sale.goldReceived);
}

TEST_F(VnSellTest, ACharacterThatCannotActLeavesSellAvailable) {
    OpenWith(500, 0, 10);
    TakeSent();
    Press(SellBtn());
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(FrameIsEnabled(SellBtn()));
}

} // namespace
