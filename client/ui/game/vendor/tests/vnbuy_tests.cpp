// The merchant buy page over the real game state: prices and limits, the
// transaction the peer records, Buy held while a request is pending, the
// answers, and a merchant whose prices cannot be formed.

#include "client/ui/game/vendor/tests/vntest.h"
#include "client/ui/game/vendor/vnbuy.h"
#include "client/ui/game/vendor/vnitem.h"
#include "client/ui/game/vendor/vnquantity.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlscroll.h"
#include "engine/controls/ctlview.h"
#include "engine/dialog/dlgmsg.h"

#include <cmath>

namespace {

class VnBuyTest : public VnFixture {
protected:
    FrameId Buy () const { return FrameGetChild(Page(0), VN_BUY_CHILD_BUY); }
    FrameId Detail () const { return FrameGetChild(Page(0), VN_BUY_CHILD_DETAIL); }
    FrameId Quantity () const { return FrameGetChild(Detail(), VN_BUY_ITEM_CHILD_QUANTITY); }
    FrameId List () const { return CtlViewGetPage(FrameGetChild(Page(0), VN_BUY_CHILD_LIST)); }
    void Select (uint32_t itemId) const {
        FrameSendMsg(List(), CTL_FRAMELIST_MSG_SELECT_ITEM, FrameMsgFromValue(itemId), nullptr);
    }
    // The most the detail's quantity edit takes now.
    uint32_t Maximum () const {
        const uint32_t kept = FrameQueryMsg70(Quantity());
        FrameSendMsg73(Quantity(), 100000);
        const uint32_t maximum = FrameQueryMsg70(Quantity());
        FrameSendMsg73(Quantity(), kept);
        return maximum;
    }
    void More (unsigned times) const {
        for (unsigned i = 0; i < times; ++i)
            FrameNotify(FrameGetChild(Quantity(), VN_QUANTITY_CHILD_SPINNER), CTL_SCROLL_NOTIFY_LINE_MIN, 0, nullptr);
    }
    void Click () const { FrameSendMsg(Buy(), CTL_BTN_MSG_CLICK, nullptr, nullptr); }
    // The merchant's only item, in a new conversation.
    void Offer1 (uint32_t itemId, float factor = 1.0f) {
        Talk();
        Merchant({ itemId }, factor);
        ASSERT_TRUE(Page(0));
    }
};

TEST_F(VnBuyTest, UnitPricesRoundOnceAndStayInRange) {
    const struct {
        uint32_t value;
        float    factor;
        bool     priced;
        uint32_t price;
    } cases[] = {
        { 37, 1.0f, true, 74 },      { 37, 0.75f, true, 56 },  { 5, 0.25f, true, 2 },  // 2.5 ties to even
        { 0, 3.0f, true, 0 },        { 0x1FFFFF, 1.0f, true, 0x3FFFFE },
        { 0x200000, 1.0f, false, 0 }, { 37, -1.0f, false, 0 }, { 37, NAN, false, 0 }, { 37, INFINITY, false, 0 },
    };
    for (const auto & c : cases) {
        uint32_t price = 0;
        EXPECT_EQ(c.priced, VnBuyUnitPrice(c.value, c.factor, &price)) << c.value << " " << c.factor;
        if (c.priced)
            EXPECT_EQ(c.price, price) << c.value << " " << c.factor;
    }
    const struct {
        uint32_t price, gold;
        bool     stackable;
        uint32_t maximum;
    } limits[] = {
        { 100, 30000, true, 250 }, { 100, 1000, true, 10 }, { 100, 50, true, 1 }, { 100, 30000, false, 10 },
        { 0, 0, true, 250 },       { 0, 0, false, 10 },     { 100, 0, false, 1 },
    };
    for (const auto & c : limits)
        EXPECT_EQ(c.maximum, VnBuyMaxQuantity(c.price, c.gold, c.stackable)) << c.price << " " << c.gold;
}

TEST_F(VnBuyTest, TheDetailLimitsTheQuantityByGoldCarriedAndStacks) {
    Gold(30000);
    Item(500, 50, true);  // unit price 100
    Item(501, 50);
    Talk();
    Merchant({ 500, 501 }, 1.0f);
    Select(500);
    EXPECT_EQ(500, FrameQueryMsg74(Detail()));
    EXPECT_TRUE(FrameIsShown(Detail()));
    EXPECT_EQ(250u, Maximum());
    EXPECT_EQ(1u, FrameQueryMsg70(Quantity())) << "a new item starts from 1";
    More(4);
    EXPECT_EQ(5u, FrameQueryMsg70(Quantity()));

    // Gold arriving recomputes the limit and keeps the chosen quantity
    // where it may stay.
    Gold(1000);
    EXPECT_EQ(10u, Maximum());
    EXPECT_EQ(5u, FrameQueryMsg70(Quantity()));
    EXPECT_TRUE(FrameIsShown(Quantity()));
    Gold(50);
    EXPECT_EQ(1u, FrameQueryMsg70(Quantity()));
    EXPECT_FALSE(FrameIsShown(Quantity())) << "one at most: no edit";
    EXPECT_FALSE(FrameIsEnabled(Buy())) << "100 is more than the 50 carried";

    Gold(30000);
    Select(501);
    EXPECT_EQ(10u, Maximum()) << "not stackable";
    EXPECT_TRUE(FrameIsEnabled(Buy()));

    // An empty selection empties the detail.
    FrameSendMsg(List(), CTL_FRAMELIST_MSG_CLEAR_SELECTION, nullptr, nullptr);
    EXPECT_FALSE(FrameIsShown(Detail()));
    EXPECT_EQ(0, FrameQueryMsg74(Detail()));
    EXPECT_FALSE(FrameIsEnabled(Buy()));
}

TEST_F(VnBuyTest, BuySendsOneTransactionAndWaitsForItsAnswer) {
    Control();
    Gold(1000);
    Item(500, 50, true);
    Offer1(500);
    ASSERT_EQ(500, FrameQueryMsg74(Detail())) << "the only item is selected";
    More(2);
    ASSERT_TRUE(FrameIsEnabled(Buy()));
    TakeSent();

    Click();
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(75u, sent[0].id);
    EXPECT_EQ(CHAR_TRANSACTION_BUY, sent[0].Word(1));
    EXPECT_EQ(300u, sent[0].Word(2)) << "gold given: 3 at 100";
    EXPECT_EQ(0u, sent[0].Word(3)) << "no items given";
    const unsigned recvAt = 4 * (4 + 16) + 4 + 16;
    EXPECT_EQ(0u, sent[0].Word(recvAt / 4)) << "no gold received";
    EXPECT_EQ(1u, sent[0].Word(recvAt / 4 + 1));
    EXPECT_EQ(500u, sent[0].Word(recvAt / 4 + 2));
    EXPECT_EQ(3u, sent[0].record.at(recvAt + 4 + 4 + 4 * 16 + 4));

    // A second click while the first is pending sends nothing.
    EXPECT_FALSE(FrameIsEnabled(Buy()));
    Click();
    EXPECT_TRUE(TakeSent().empty());

    // Another service's answer is not this page's.
    ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_SELL, 14 }));
    EXPECT_FALSE(FrameGetChild(Page(0), VN_BUY_CHILD_MSG_BOX));
    EXPECT_FALSE(FrameIsEnabled(Buy()));
    ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_BUY, 14 }));
    const FrameId box = FrameGetChild(Page(0), VN_BUY_CHILD_MSG_BOX);
    ASSERT_TRUE(box);
    TArray<wchar_t> text;
    CtlTextMlGetText(CtlViewGetPage(FrameGetChild(FrameGetChild(box, 0), DLG_MSG_CHILD_TEXT)), &text);
    EXPECT_EQ(std::wstring(TextEncode(1034)), text.Ptr());
    EXPECT_TRUE(FrameIsEnabled(Buy()));
    ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_BUY, 2 }));
    EXPECT_EQ(box, FrameGetChild(Page(0), VN_BUY_CHILD_MSG_BOX)) << "no answer without a request";

    // The next purchase is confirmed with the page's sound.
    TakeSounds();
    Click();
    EXPECT_EQ(1u, TakeSent().size());
    ASSERT_TRUE(Receive({ 203, CHAR_TRANSACTION_BUY }));
    EXPECT_EQ(1u, TakeSounds().size());
    EXPECT_TRUE(FrameIsEnabled(Buy()));
    ASSERT_TRUE(Receive({ 203, CHAR_TRANSACTION_BUY }));
    EXPECT_TRUE(TakeSounds().empty());

    // A double click on an entry is a click on Buy.
    FrameId entry = 0;
    FrameSendMsg(List(), CTL_FRAMELIST_MSG_GET_ITEM_FRAME, FrameMsgFromValue(500), &entry);
    FrameNotify(entry, VN_ITEM_NOTIFY_DOUBLE_CLICK, 0, nullptr);
    EXPECT_EQ(1u, TakeSent().size());
}

TEST_F(VnBuyTest, ACharacterThatCannotActLeavesBuyAvailable) {
    Gold(1000);
    Item(500, 50, true);
    Offer1(500);
    TakeSent();
    Click();
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(FrameIsEnabled(Buy())) << "nothing went out: nothing is pending";
    ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_BUY, 14 }));
    EXPECT_FALSE(FrameGetChild(Page(0), VN_BUY_CHILD_MSG_BOX));
}

TEST_F(VnBuyTest, AnItemWithoutAPriceCannotBeBought) {
    Control();
    Gold(100000);
    Item(500, 0x100000);
    Offer1(500, 4.0f);
    EXPECT_EQ(500, FrameQueryMsg74(Detail()));
    EXPECT_FALSE(FrameIsEnabled(Buy()));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(Detail(), VN_BUY_ITEM_CHILD_GOLD)));

    FrameDestroy(Dialog());
    Offer1(501);  // never described by the server
    EXPECT_FALSE(FrameIsEnabled(Buy()));
    Click();
    EXPECT_TRUE(TakeSent().empty());
}

} // namespace
