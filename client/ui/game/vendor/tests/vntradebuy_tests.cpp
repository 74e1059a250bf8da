// The trader buy page over the real character and item clients: every row
// of its quote state table as the peer sees it (74 asks a quote, 73 cancels
// it, 72 buys), the answers it ignores, Buy against the gold carried, the
// unknown price and the profession filter.

#include "client/ui/game/vendor/tests/vnowntest.h"
#include "client/ui/game/vendor/vnprofessionbutton.h"
#include "client/ui/game/vendor/vntrade.h"

#include <functional>

namespace {

class VnTradeBuyTest : public VnOwnFixture {
protected:
    static constexpr uint32_t A = 800, B = 801, C = 802;

    // A trader of that kind with items A, B and C listed at 0, 20 and 30.
    void Trader (uint32_t kind = 0) {
        for (uint32_t id : { A, B, C })
            Stack(id);
        Talk();
        ASSERT_TRUE(Receive({ 199, CHAR_TRANSACTION_TRADE_BUY, kind, 1 }));
        ASSERT_TRUE(Page(0));
        Quotes({ A, B, C }, { 0, 20, 30 });
    }
    void Quotes (std::vector<uint32_t> items, std::vector<uint32_t> prices) {
        ASSERT_TRUE(Receive({ 131, items.size(), (uintptr_t) items.data() }));
        ASSERT_TRUE(Receive({ 215, prices.size(), (uintptr_t) prices.data() }));
        ASSERT_TRUE(Receive({ 133, CHAR_TRANSACTION_TRADE_BUY }));
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(Page(0), code); }
    FrameId List () const { return CtlViewGetPage(Child(VN_TRADE_BUY_CHILD_LIST)); }
    void    Select (uint32_t id) const {
        FrameSendMsg(List(), CTL_FRAMELIST_MSG_SELECT_ITEM, FrameMsgFromValue(id), nullptr);
    }
    void Ask (uint32_t id) {
        Select(id);
        TakeSent();
        Press(Child(VN_TRADE_BUY_CHILD_QUOTE));
    }
    // Held: a quote of 25 for B.
    void Hold () {
        Ask(B);
        ASSERT_TRUE(Receive({ 246, B, 25 }));
        TakeSent();
    }
    // The ids of the messages the page sent since the last look.
    std::vector<unsigned> Sent () {
        std::vector<unsigned> ids;
        for (const GameStateSent & sent : TakeSent())
            ids.push_back(sent.id);
        return ids;
    }
    bool Enabled (FrameChildCode code) const { return FrameIsEnabled(Child(code)); }
    bool Shown (FrameChildCode code) const { return FrameIsShown(Child(code)); }
};

TEST_F(VnTradeBuyTest, AQuoteIsAskedHeldAndBought) {
    Control();
    Gold(100);
    Trader();
    EXPECT_FALSE(Enabled(VN_TRADE_BUY_CHILD_BUY));
    EXPECT_TRUE(Sent().empty()) << "the first reset cancels nothing";

    Ask(B);
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(74u, sent[0].id);
    EXPECT_EQ(CHAR_TRANSACTION_TRADE_BUY, sent[0].Word(1));
    EXPECT_EQ(0u, sent[0].Word(2)) << "a binding quote";
    EXPECT_EQ(0u, sent[0].Word(4)) << "nothing given";
    EXPECT_EQ(1u, sent[0].Word(22));
    EXPECT_EQ(B, sent[0].Word(23)) << "one unit of the selection asked";
    EXPECT_FALSE(Enabled(VN_TRADE_BUY_CHILD_QUOTE));

    // Answers for another item, or outside the request, change nothing.
    ASSERT_TRUE(Receive({ 246, C, 25 }));
    EXPECT_FALSE(Shown(VN_TRADE_BUY_CHILD_DETAIL));
    ASSERT_TRUE(Receive({ 246, B, 25 }));
    EXPECT_TRUE(Shown(VN_TRADE_BUY_CHILD_DETAIL));
    EXPECT_FALSE(Shown(VN_TRADE_BUY_CHILD_QUOTE));
    EXPECT_FALSE(Shown(VN_TRADE_BUY_CHILD_HELP_QUOTE));
    EXPECT_EQ((int) B, FrameQueryMsg74(Child(VN_TRADE_BUY_CHILD_DETAIL)));
    EXPECT_TRUE(Enabled(VN_TRADE_BUY_CHILD_BUY));
    ASSERT_TRUE(Receive({ 246, B, 99 }));
    EXPECT_EQ(L"25", GoldShown(FrameGetChild(Child(VN_TRADE_BUY_CHILD_DETAIL), VN_TRADE_ITEM_CHILD_GOLD)))
        << "a second quote is ignored";

    // Buy follows the gold carried against the quote.
    Gold(20);
    EXPECT_FALSE(Enabled(VN_TRADE_BUY_CHILD_BUY));
    Gold(25);
    EXPECT_TRUE(Enabled(VN_TRADE_BUY_CHILD_BUY));

    TakeSent();
    Press(Child(VN_TRADE_BUY_CHILD_BUY));
    const Transaction t = TakeTransaction();
    EXPECT_EQ(CHAR_TRANSACTION_TRADE_BUY, t.type);
    EXPECT_EQ(25u, t.goldGiven) << "exactly the quote";
    EXPECT_TRUE(t.given.empty());
    EXPECT_EQ((std::vector<uint32_t>{ B }), t.received);
    EXPECT_FALSE(Enabled(VN_TRADE_BUY_CHILD_BUY));

    // Done: no cancel, the sound, and the list shows the price paid.
    TakeSounds();
    ASSERT_TRUE(Receive({ 203, CHAR_TRANSACTION_TRADE_BUY }));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(1u, TakeSounds().size());
    EXPECT_EQ(L"25", GoldShown(FrameGetChild(CtlFrameListGetItemFrameId(List(), B), VN_TRADE_ITEM_CHILD_GOLD)));
    EXPECT_FALSE(Shown(VN_TRADE_BUY_CHILD_DETAIL));
    EXPECT_TRUE(Enabled(VN_TRADE_BUY_CHILD_QUOTE)) << "idle again with B selected";
}

TEST_F(VnTradeBuyTest, LeavingAQuoteStateCancelsTheQuote) {
    const struct {
        const char *                           event;
        std::function<void()> leave;
    } events[] = {
        { "selection cleared", [this] { CtlFrameListClearSelection(List()); } },
        { "selection changed", [this] { Select(C); } },
        { "tab changed", [this] { FrameSendMsg(Page(0), VN_PAGE_MSG_TAB_CHANGED, nullptr, nullptr); } },
        { "new quote list", [this] { Quotes({ A, B }, { 1, 2 }); } },
        { "destroy", [this] { FrameDestroy(Dialog()); } },
    };
    for (bool held : { false, true }) {
        for (const auto & e : events) {
            Control();
            Gold(100);
            Trader();
            Ask(B);
            if (held)
                ASSERT_TRUE(Receive({ 246, B, 25 }));
            TakeSent();
            e.leave();
            std::vector<GameStateSent> sent = TakeSent();
            ASSERT_EQ(1u, sent.size()) << e.event << (held ? ", held" : ", requesting");
            EXPECT_EQ(73u, sent[0].id) << e.event;
            EXPECT_EQ(CHAR_TRANSACTION_TRADE_BUY, sent[0].Word(1)) << e.event;
            if (Dialog()) {
                EXPECT_FALSE(Shown(VN_TRADE_BUY_CHILD_DETAIL)) << e.event;
                EXPECT_FALSE(Enabled(VN_TRADE_BUY_CHILD_BUY)) << e.event;
                FrameDestroy(Dialog());
            }
            EXPECT_TRUE(TakeSent().empty()) << e.event << ": cancelled once";
        }
    }
}

TEST_F(VnTradeBuyTest, ResultsEndRequestsAndPurchasesDifferently) {
    Control();
    Gold(100);
    Trader();

    // Sold out while asking: the item goes, the quote is cancelled.
    Ask(B);
    TakeSent();
    ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_TRADE_BUY, 10 }));
    EXPECT_EQ((std::vector<unsigned>{ 73 }), Sent());
    EXPECT_FALSE(CtlFrameListGetItemFrameId(List(), B));
    ASSERT_TRUE(Child(VN_TRADE_BUY_CHILD_MSG_BOX));
    EXPECT_EQ(std::wstring(TextEncode(VnMerchantResultTextId(CHAR_TRANSACTION_TRADE_BUY, 10))),
              BoxText(Child(VN_TRADE_BUY_CHILD_MSG_BOX)));

    // A failed purchase: the box, idle, and no cancel.
    Ask(C);
    ASSERT_TRUE(Receive({ 246, C, 30 }));
    Press(Child(VN_TRADE_BUY_CHILD_BUY));
    TakeSent();
    ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_TRADE_BUY, 14 }));
    EXPECT_TRUE(Sent().empty()) << "buying holds no quote";
    EXPECT_EQ(std::wstring(TextEncode(VnMerchantResultTextId(CHAR_TRANSACTION_TRADE_BUY, 14))),
              BoxText(Child(VN_TRADE_BUY_CHILD_MSG_BOX)));
    EXPECT_FALSE(Shown(VN_TRADE_BUY_CHILD_DETAIL));
    EXPECT_TRUE(Enabled(VN_TRADE_BUY_CHILD_QUOTE));

    // Idle: results and done messages are not the page's.
    FrameDestroy(Child(VN_TRADE_BUY_CHILD_MSG_BOX));
    ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_TRADE_BUY, 14 }));
    EXPECT_FALSE(Child(VN_TRADE_BUY_CHILD_MSG_BOX));
}

TEST_F(VnTradeBuyTest, ACharacterThatCannotActAsksNothing) {
    Trader();
    Ask(B);
    EXPECT_TRUE(Sent().empty());
    ASSERT_TRUE(Receive({ 246, B, 25 }));
    EXPECT_FALSE(Shown(VN_TRADE_BUY_CHILD_DETAIL)) << "no request was out";
    EXPECT_TRUE(Enabled(VN_TRADE_BUY_CHILD_QUOTE));
}

TEST_F(VnTradeBuyTest, AnUnknownPriceShowsItsText) {
    Trader();
    const FrameId a = CtlFrameListGetItemFrameId(List(), A);
    const FrameId b = CtlFrameListGetItemFrameId(List(), B);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(a, VN_TRADE_ITEM_CHILD_GOLD_UNKNOWN)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(a, VN_TRADE_ITEM_CHILD_GOLD)));
    EXPECT_EQ(std::wstring(TextEncode(1054)), Coded(FrameGetChild(a, VN_TRADE_ITEM_CHILD_GOLD_UNKNOWN)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(b, VN_TRADE_ITEM_CHILD_GOLD_UNKNOWN)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(b, VN_TRADE_ITEM_CHILD_GOLD)));
    EXPECT_EQ(L"20", GoldShown(FrameGetChild(b, VN_TRADE_ITEM_CHILD_GOLD)));
}

TEST_F(VnTradeBuyTest, TheProfessionFilterFollowsTheCheckedButton) {
    Stack(810);
    Stack(811);
    Stack(812);
    ASSERT_TRUE(Receive({ 345, 810, 0 }));
    ASSERT_TRUE(Receive({ 345, 812, 9 }));  // 811 keeps no profession (11)
    Talk();
    ASSERT_TRUE(Receive({ 199, CHAR_TRANSACTION_TRADE_BUY, VN_TRADE_KIND_PROFESSIONS, 1 }));
    Quotes({ 810, 811, 812 }, { 1, 2, 3 });
    // Codes 3 to 13 carry 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 0.
    const unsigned expected[] = { 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 0 };
    for (unsigned i = 0; i < std::size(expected); ++i) {
        int profession = -1;
        FrameSendMsg(Child((FrameChildCode) (VN_TRADE_BUY_CHILD_PROF_FIRST + i)), VN_PROF_BTN_MSG_GET_PROFESSION,
                     nullptr, &profession);
        EXPECT_EQ((int) expected[i], profession) << i;
    }
    // No profession known for the character: the profession-0 button.
    EXPECT_TRUE(CtlBtnIsChecked(Child(VN_TRADE_BUY_CHILD_PROF_LAST)));
    EXPECT_TRUE(CtlFrameListIsItemShown(List(), 810));
    EXPECT_TRUE(CtlFrameListIsItemShown(List(), 811));
    EXPECT_FALSE(CtlFrameListIsItemShown(List(), 812));

    Press(Child(VN_TRADE_BUY_CHILD_PROF_FIRST + 9));  // profession 9
    EXPECT_FALSE(CtlFrameListIsItemShown(List(), 810));
    EXPECT_FALSE(CtlFrameListIsItemShown(List(), 811));
    EXPECT_TRUE(CtlFrameListIsItemShown(List(), 812));
}

TEST_F(VnTradeBuyTest, OtherTradersShowNoProfessionButtons) {
    Trader(VN_TRADE_KIND_ALT_HELP);
    EXPECT_FALSE(Child(VN_TRADE_BUY_CHILD_PROF_FIRST));
    EXPECT_EQ(std::wstring(TextEncode(99907)), Coded(Child(VN_TRADE_BUY_CHILD_HELP)));
}

} // namespace
