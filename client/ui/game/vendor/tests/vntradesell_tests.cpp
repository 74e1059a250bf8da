// The trader sell page over the real item and character clients: what each
// trader kind takes, the price requests in blocks, batches, the quote cycle
// as the peer sees it (74 asks, 73 cancels, 72 sells) and the stack that
// leaves or shrinks under a quote.

#include "client/ui/game/vendor/tests/vnowntest.h"
#include "client/ui/game/vendor/vntrade.h"

#include <functional>

namespace {

class VnTradeSellTest : public VnOwnFixture {
protected:
    static constexpr uint32_t KIND = 14;

    // A detailed item with one modifier word (0: none).
    void Modified (uint32_t id, unsigned type, uint32_t flags, uint32_t modifier) {
        ASSERT_TRUE(Receive({ 349, id, 0x1000u + id, type, 0, 0, 0, 0, flags, 10 }));
        if (modifier)
            ASSERT_TRUE(Receive({ 351, id, 0, 1, (uintptr_t) L"", 1, modifier }));
        else
            ASSERT_TRUE(Receive({ 351, id, 0, 1, (uintptr_t) L"", 0 }));
    }
    // A stack the trader of KIND takes, in bag 0.
    void Goods (uint32_t id, unsigned quantity) {
        Stack(id, KIND, ITEM_FLAG_STACKABLE, 10, quantity);
        Put(id, 0, m_slot++);
    }
    FrameId Trader (uint32_t batch, uint32_t kind = KIND) {
        Talk();
        EXPECT_TRUE(Receive({ 199, CHAR_TRANSACTION_TRADE_SELL, kind, batch }));
        return Page(0);
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(Page(0), code); }
    FrameId Pane () const { return Child(VN_TRADE_SELL_CHILD_INVENTORY); }
    void    Select (uint32_t id) const { Click(Entry(Pane(), 0, id)); }
    void    Ask (uint32_t id) {
        Select(id);
        TakeSent();
        Press(Child(VN_TRADE_SELL_CHILD_QUOTE));
    }
    std::vector<unsigned> Sent () {
        std::vector<unsigned> ids;
        for (const GameStateSent & sent : TakeSent())
            ids.push_back(sent.id);
        return ids;
    }
    // The ids of each price request sent, in order.
    std::vector<std::vector<uint32_t>> PriceRequests () {
        std::vector<std::vector<uint32_t>> blocks;
        for (const GameStateSent & sent : TakeSent()) {
            EXPECT_EQ(74u, sent.id);
            EXPECT_EQ(CHAR_TRANSACTION_TRADE_SELL, sent.Word(1));
            EXPECT_EQ(1u, sent.Word(2)) << "price information";
            std::vector<uint32_t> ids;
            for (unsigned i = 0; i < sent.Word(4); ++i)
                ids.push_back(sent.Word(5 + i));
            blocks.push_back(ids);
        }
        return blocks;
    }
    bool Enabled (FrameChildCode code) const { return FrameIsEnabled(Child(code)); }
    bool Shown (FrameChildCode code) const { return FrameIsShown(Child(code)); }

    unsigned m_slot = 0;
};

TEST_F(VnTradeSellTest, EachKindTakesItsOwnItems) {
    const uint32_t dye3 = ITEM_MOD_DYE << 20 | 3, dye1 = ITEM_MOD_DYE << 20 | 1, dye14 = ITEM_MOD_DYE << 20 | 14;
    const uint32_t target0 = ITEM_MOD_UPGRADE_TYPE << 20;
    const struct {
        uint32_t kind;
        unsigned type;
        uint32_t flags;
        uint32_t modifier;
        bool     takes;
    } cases[] = {
        { 10, 10, 0, dye3, true },         { 10, 10, 0, dye1, false },         { 10, 10, 0, dye14, false },
        { 10, 10, 0x100, dye3, false },    { 10, 11, 0, dye3, false },         { 11, 11, 0x20, 0, true },
        { 11, 11, 0x120, 0, false },       { 11, 11, 0, 0, false },            { 14, 14, 0, 0, true },
        { 14, 31, 0, 0, false },           { 31, 31, 0, 0, true },             { 257, 8, 0, target0, true },
        { 257, 8, 0, 0, false },           { 257, 8, 0x800000, target0, false }, { 258, 11, 0x20000, 0, true },
        { 258, 11, 0x20020, 0, false },    { 258, 11, 0x20100, 0, false },     { 258, 11, 0, 0, false },
        { 12, 14, 0, 0, false },           { 0, 11, 0x20, 0, false },
    };
    uint32_t id = 900;
    for (const auto & c : cases) {
        Modified(++id, c.type, c.flags, c.modifier);
        EXPECT_EQ(c.takes, VnTradeSellTakes(c.kind, id)) << "kind " << c.kind << ", type " << c.type << ", flags "
                                                         << c.flags << ", modifier " << c.modifier;
    }
}

TEST_F(VnTradeSellTest, PricesAreAskedInBlocksFromTheEndThenOneByOne) {
    Control();
    Bags({ 0 }, 40);
    std::vector<uint32_t> ids;
    for (uint32_t id = 501; id <= 520; ++id) {
        Goods(id, 1);
        ids.push_back(id);
    }
    Stack(530, PLAIN);  // not taken: hidden, never asked
    Put(530, 0, m_slot++);
    TakeSent();
    ASSERT_TRUE(Trader(1));
    const std::vector<std::vector<uint32_t>> blocks = PriceRequests();
    ASSERT_EQ(2u, blocks.size());
    EXPECT_EQ(std::vector<uint32_t>(ids.begin() + 4, ids.end()), blocks[0]);
    EXPECT_EQ(std::vector<uint32_t>(ids.begin(), ids.begin() + 4), blocks[1]);

    Goods(540, 1);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 540 } }), PriceRequests()) << "a later item alone";

    // The answers reach the entries; unknown items are ignored.
    std::vector<uint32_t> items = { 540, 999 }, prices = { 12, 13 };
    ASSERT_TRUE(Receive({ 131, items.size(), (uintptr_t) items.data() }));
    ASSERT_TRUE(Receive({ 215, prices.size(), (uintptr_t) prices.data() }));
    ASSERT_TRUE(Receive({ 133, CHAR_TRANSACTION_TRADE_SELL }));
    EXPECT_EQ(L"12", GoldShown(FrameGetChild(Entry(Pane(), 0, 540), VN_TRADE_ITEM_CHILD_GOLD)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(Entry(Pane(), 0, 501), VN_TRADE_ITEM_CHILD_GOLD_UNKNOWN)));
}

TEST_F(VnTradeSellTest, AStackBelowOneBatchCannotBeQuoted) {
    Control();
    Bags({ 0 });
    Goods(501, 5);
    Goods(502, 25);
    ASSERT_TRUE(Trader(10));
    const FrameId small = FrameGetChild(Entry(Pane(), 0, 501), VN_TRADE_ITEM_CHILD_QUANTITY);
    EXPECT_TRUE(FrameIsShown(small));
    EXPECT_EQ(std::wstring(TextEncodeParams(1044, { { TEXT_PARAM_NUMBER_FIRST, 0 } })), Coded(small));
    Argb color = 0;
    FrameSendMsg(small, CTLTEXT_MSG_GET_COLOR, nullptr, &color);
    EXPECT_EQ(0xFFFC423Bu, color);
    const FrameId large = FrameGetChild(Entry(Pane(), 0, 502), VN_TRADE_ITEM_CHILD_QUANTITY);
    EXPECT_EQ(std::wstring(TextEncodeParams(1044, { { TEXT_PARAM_NUMBER_FIRST, 2 } })), Coded(large));

    Select(501);
    EXPECT_FALSE(Enabled(VN_TRADE_SELL_CHILD_QUOTE));
    Select(502);
    EXPECT_TRUE(Enabled(VN_TRADE_SELL_CHILD_QUOTE));
    Quantity(502, 9);
    EXPECT_FALSE(Enabled(VN_TRADE_SELL_CHILD_QUOTE)) << "the stack shrank below a batch";
}

TEST_F(VnTradeSellTest, ABatchOfNothingCountsAsOne) {
    Control();
    Bags({ 0 });
    Goods(501, 1);
    ASSERT_TRUE(Trader(0));
    Select(501);
    EXPECT_TRUE(Enabled(VN_TRADE_SELL_CHILD_QUOTE));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(Entry(Pane(), 0, 501), VN_TRADE_ITEM_CHILD_QUANTITY)));
}

TEST_F(VnTradeSellTest, AQuoteIsAskedAndTheBatchSold) {
    Control();
    Bags({ 0 });
    Goods(501, 20);
    Goods(502, 20);
    ASSERT_TRUE(Trader(10));
    Ask(501);
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(74u, sent[0].id);
    EXPECT_EQ(0u, sent[0].Word(2)) << "a binding quote";
    EXPECT_EQ(1u, sent[0].Word(4));
    EXPECT_EQ(501u, sent[0].Word(5));

    ASSERT_TRUE(Receive({ 246, 502, 70 }));
    EXPECT_FALSE(Shown(VN_TRADE_SELL_CHILD_DETAIL)) << "another item's quote";
    ASSERT_TRUE(Receive({ 246, 501, 70 }));
    EXPECT_TRUE(Shown(VN_TRADE_SELL_CHILD_DETAIL));
    EXPECT_TRUE(Enabled(VN_TRADE_SELL_CHILD_SELL));
    EXPECT_FALSE(Shown(VN_TRADE_SELL_CHILD_QUOTE));

    Press(Child(VN_TRADE_SELL_CHILD_SELL));
    const Transaction t = TakeTransaction();
    EXPECT_EQ(CHAR_TRANSACTION_TRADE_SELL, t.type);
    EXPECT_EQ(0u, t.goldGiven);
    EXPECT_EQ((std::vector<uint32_t>{ 501 }), t.given);
    EXPECT_TRUE(t.quantities.empty()) << "no quantity list";
    EXPECT_EQ(70u, t.goldReceived) << "the quote";
    EXPECT_TRUE(t.received.empty());

    // The batch goes; the stack stays whole batches: done confirms once.
    TakeSounds();
    Quantity(501, 10);
    EXPECT_TRUE(TakeSounds().empty());
    ASSERT_TRUE(Receive({ 203, CHAR_TRANSACTION_TRADE_SELL }));
    EXPECT_EQ(1u, TakeSounds().size());
    EXPECT_TRUE(Sent().empty()) << "selling holds no quote";
    EXPECT_EQ(L"70", GoldShown(FrameGetChild(Entry(Pane(), 0, 501), VN_TRADE_ITEM_CHILD_GOLD)));
    EXPECT_TRUE(Enabled(VN_TRADE_SELL_CHILD_QUOTE)) << "idle again";

    // Selling the last batch: the stack's fall ends the sale with one sound.
    Ask(501);
    ASSERT_TRUE(Receive({ 246, 501, 60 }));
    Press(Child(VN_TRADE_SELL_CHILD_SELL));
    TakeSent();
    Quantity(501, 0);
    EXPECT_EQ(1u, TakeSounds().size());
    ASSERT_TRUE(Receive({ 203, CHAR_TRANSACTION_TRADE_SELL }));
    EXPECT_TRUE(TakeSounds().empty()) << "no longer selling";
    EXPECT_TRUE(Sent().empty());
}

TEST_F(VnTradeSellTest, LeavingAQuoteStateCancelsTheQuote) {
    const struct {
        const char *          event;
        std::function<void()> leave;
    } events[] = {
        { "selection changed", [this] { Select(502); } },
        { "tab changed", [this] { FrameSendMsg(Page(0), VN_PAGE_MSG_TAB_CHANGED, nullptr, nullptr); } },
        { "stack left the bags", [this] { Drop(501); } },
        { "stack below a batch", [this] { Quantity(501, 9); } },
        { "destroy", [this] { FrameDestroy(Dialog()); } },
    };
    for (bool held : { false, true }) {
        for (const auto & e : events) {
            Control();
            Bags({ 0 });
            m_slot = 0;
            Goods(501, 20);
            Goods(502, 20);
            ASSERT_TRUE(Trader(10));
            Ask(501);
            if (held)
                ASSERT_TRUE(Receive({ 246, 501, 70 }));
            TakeSent();
            e.leave();
            std::vector<GameStateSent> sent = TakeSent();
            ASSERT_EQ(1u, sent.size()) << e.event << (held ? ", held" : ", requesting");
            EXPECT_EQ(73u, sent[0].id) << e.event;
            EXPECT_EQ(CHAR_TRANSACTION_TRADE_SELL, sent[0].Word(1)) << e.event;
            if (Dialog()) {
                EXPECT_FALSE(Shown(VN_TRADE_SELL_CHILD_DETAIL)) << e.event;
                EXPECT_FALSE(Enabled(VN_TRADE_SELL_CHILD_SELL)) << e.event;
                FrameDestroy(Dialog());
            }
            EXPECT_TRUE(TakeSent().empty()) << e.event << ": cancelled once";
        }
    }
}

TEST_F(VnTradeSellTest, AResultEndsTheRequestWithItsText) {
    Control();
    Bags({ 0 });
    Goods(501, 20);
    ASSERT_TRUE(Trader(10));
    Ask(501);
    TakeSent();
    ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_TRADE_SELL, 11 }));
    EXPECT_EQ((std::vector<unsigned>{ 73 }), Sent());
    ASSERT_TRUE(Child(VN_TRADE_SELL_CHILD_MSG_BOX));
    EXPECT_EQ(std::wstring(TextEncode(VnMerchantResultTextId(CHAR_TRANSACTION_TRADE_SELL, 11))),
              BoxText(Child(VN_TRADE_SELL_CHILD_MSG_BOX)));
    EXPECT_TRUE(Enabled(VN_TRADE_SELL_CHILD_QUOTE));
}

TEST_F(VnTradeSellTest, AnUnknownKindShowsNothing) {
    Control();
    Bags({ 0 });
    Goods(501, 20);
    TakeSent();
    ASSERT_TRUE(Trader(1, 12));
    EXPECT_FALSE(CtlFrameListIsItemShown(Section(Pane(), 0), 501));
    EXPECT_TRUE(TakeSent().empty()) << "no price asked for a hidden item";
}

} // namespace
