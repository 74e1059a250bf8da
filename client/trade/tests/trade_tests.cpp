#include "testing/gamestatetest.h"
#include "client/trade/trdcli.h"

#include <vector>

namespace {

using W = std::vector<uint32_t>;

class TradeCli : public GameStateTest {
protected:
    void SetUp () override {
        GameStateTest::SetUp();
        for (unsigned id : { UI_MSG_TRADE_ITEM_ADDED, UI_MSG_TRADE_ITEM_REMOVED, UI_MSG_TRADE_STATUS })
            Watch(id, { GsField::WORD });
        Watch(UI_MSG_TRADE_REQUESTED, { GsField::WORD, GsField::WORD });
        for (unsigned id : { UI_MSG_TRADE_ABORTED, UI_MSG_TRADE_PARTNER_GOLD_CHANGED, UI_MSG_TRADE_COMPLETED,
                             UI_MSG_TRADE_STATE_CHANGED, UI_MSG_TRADE_PARTNER_OFFER_CLEARED, UI_MSG_TRADE_ENDED,
                             UI_MSG_TRADE_REQUEST_REFUSED, UI_MSG_TRADE_REQUEST_ACCEPTED })
            Watch(id, {});
    }
    void Open () {
        ASSERT_TRUE(Receive({ 5, 77 }));
        TakeBroadcasts();
    }
    void Reply (unsigned reply) { ASSERT_TRUE(Receive({ 1, reply })); }
    // Offers the item and has the server accept it.
    void Offer (uint32_t item, uint32_t quantity) {
        ASSERT_TRUE(TradeCliOfferItem(item, quantity));
        Reply(0);
    }
    std::vector<W> SentWords (unsigned fields) {
        std::vector<W> all;
        for (const GameStateSent & sent : TakeSent()) {
            W line;
            for (unsigned i = 0; i <= fields && 4 * i < sent.record.size(); ++i)
                line.push_back(sent.Word(i));
            all.push_back(line);
        }
        return all;
    }
    static W Own () {
        uint32_t           gold;
        unsigned           count;
        const TradeEntry * entries;
        TradeCliGetOwnOffer(&gold, &count, &entries);
        W words = { gold };
        for (unsigned i = 0; i < count; ++i)
            words.insert(words.end(), { entries[i].item, entries[i].quantity });
        return words;
    }
};

TEST_F(TradeCli, AskedTradeAnswersAtOnceAndOpens) {
    ASSERT_TRUE(Receive({ 0, 31 }));
    EXPECT_EQ((std::vector<W>{ { 0, 31 } }), SentWords(1));
    EXPECT_EQ((std::vector<W>{ { UI_MSG_TRADE_REQUESTED, 1, 31 } }), TakeBroadcastWords());
    // Open: a cancel now goes out.
    EXPECT_TRUE(TradeCliCancel());
    EXPECT_EQ((std::vector<W>{ { 1 } }), SentWords(0));
}

TEST_F(TradeCli, CancelWithoutTradeSendsNothing) {
    EXPECT_TRUE(TradeCliCancel());
    EXPECT_FALSE(TradeCliIsRequestPending());
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(TradeCli, OneRequestAtATimeAndGoldAfterRefusal) {
    Open();
    EXPECT_TRUE(TradeCliOfferGold(500));
    EXPECT_FALSE(TradeCliOfferGold(600));
    EXPECT_FALSE(TradeCliSubmit());
    EXPECT_EQ((std::vector<W>{ { 3, 500 } }), SentWords(1));
    Reply(1);
    EXPECT_EQ((std::vector<W>{ { UI_MSG_TRADE_REQUEST_REFUSED } }), TakeBroadcastWords());
    EXPECT_EQ(W{ 0 }, Own());
    EXPECT_FALSE(TradeCliRetractGold());  // the refusal took the gold offer back

    EXPECT_TRUE(TradeCliOfferGold(700));
    Reply(0);
    EXPECT_EQ(W{ 700 }, Own());
    EXPECT_FALSE(TradeCliOfferGold(800));  // one gold offer at a time
    EXPECT_TRUE(TradeCliRetractGold());
    Reply(0);
    EXPECT_TRUE(TradeCliOfferGold(800));
    EXPECT_EQ((std::vector<W>{ { 3, 700 }, { 6 }, { 3, 800 } }), SentWords(1));
}

TEST_F(TradeCli, QuantitiesAboveTheByteAreRefusedLocally) {
    Open();
    EXPECT_FALSE(TradeCliOfferItem(9, 256));
    EXPECT_FALSE(TradeCliOfferItem(9, 300));
    EXPECT_FALSE(TradeCliIsRequestPending());
    EXPECT_TRUE(TakeSent().empty());
    Offer(9, 255);
    EXPECT_EQ((std::vector<W>{ { 2, 9, 255 } }), SentWords(2));
    EXPECT_EQ((W{ 0, 9, 255 }), Own());
}

TEST_F(TradeCli, RemoveItemMatchesTheOfferedEntry) {
    Open();
    Offer(1, 5);
    Offer(2, 6);
    Offer(3, 7);
    TakeSent();
    TakeBroadcasts();
    EXPECT_FALSE(TradeCliRemoveItem(4));
    EXPECT_FALSE(TradeCliIsRequestPending());
    EXPECT_TRUE(TakeSent().empty());

    EXPECT_TRUE(TradeCliRemoveItem(2));
    EXPECT_EQ((std::vector<W>{ { 5, 2, 6 } }), SentWords(2));
    Reply(0);
    EXPECT_EQ((W{ 0, 1, 5, 3, 7 }), Own());
    EXPECT_EQ((std::vector<W>{ { UI_MSG_TRADE_ITEM_REMOVED, 2 }, { UI_MSG_TRADE_REQUEST_ACCEPTED } }), TakeBroadcastWords());
}

TEST_F(TradeCli, ReplyWithoutOpenTradeChangesNothing) {
    EXPECT_TRUE(TradeCliOfferItem(4, 2));
    Reply(0);
    EXPECT_TRUE(TakeBroadcastWords().empty());
    EXPECT_EQ(W{ 0 }, Own());
    EXPECT_TRUE(TradeCliIsRequestPending());
}

TEST_F(TradeCli, CompletionAndCancellationReportOwnEntriesFirst) {
    for (unsigned end : { 9u, 1u }) {
        SCOPED_TRACE(end);
        Open();
        Offer(10, 1);
        Offer(11, 2);
        ASSERT_TRUE(Receive({ 3, 40 }));
        ASSERT_TRUE(Receive({ 4, 12, 3 }));
        TakeBroadcasts();
        if (end == 9)
            ASSERT_TRUE(Receive({ 9 }));
        else
            Reply(2);
        unsigned last = end == 9 ? UI_MSG_TRADE_COMPLETED : UI_MSG_TRADE_ABORTED;
        EXPECT_EQ((std::vector<W>{ { UI_MSG_TRADE_ITEM_REMOVED, 10 }, { UI_MSG_TRADE_ITEM_REMOVED, 11 }, { last } }),
                  TakeBroadcastWords());
        EXPECT_EQ(W{ 0 }, Own());
        uint32_t gold;
        unsigned count;
        TradeCliGetPartnerOffer(&gold, &count, nullptr);
        EXPECT_EQ(0u, gold);
        EXPECT_EQ(0u, count);
        Reply(3);  // closed now: ignored
        EXPECT_TRUE(TakeBroadcastWords().empty());
    }
}

TEST_F(TradeCli, PartnerOfferAndSubmitState) {
    Open();
    ASSERT_TRUE(Receive({ 3, 40 }));
    ASSERT_TRUE(Receive({ 4, 12, 3 }));
    ASSERT_TRUE(Receive({ 2, 0, 6 }));
    ASSERT_TRUE(Receive({ 2, 1, 6 }));  // not an offer count: dropped
    uint32_t           gold;
    unsigned           count;
    const TradeEntry * entries;
    TradeCliGetPartnerOffer(&gold, &count, &entries);
    EXPECT_EQ(40u, gold);
    ASSERT_EQ(1u, count);
    EXPECT_EQ(12u, entries[0].item);
    EXPECT_EQ(3u, entries[0].quantity);

    EXPECT_FALSE(TradeCliUnsubmit());
    EXPECT_TRUE(TradeCliSubmit());
    Reply(0);
    ASSERT_TRUE(Receive({ 7 }));  // partner's offer changed: own submission cleared
    EXPECT_FALSE(TradeCliUnsubmit());
    TradeCliGetPartnerOffer(&gold, &count, nullptr);
    EXPECT_EQ(0u, count);
    EXPECT_EQ((std::vector<W>{ { UI_MSG_TRADE_PARTNER_GOLD_CHANGED }, { UI_MSG_TRADE_STATUS, 6 },
                               { UI_MSG_TRADE_REQUEST_ACCEPTED }, { UI_MSG_TRADE_PARTNER_OFFER_CLEARED } }),
              TakeBroadcastWords());
}

TEST_F(TradeCli, PartnerNameComparesExactly) {
    EXPECT_FALSE(TradeCliIsPartner(L"Ann"));
    TradeCliSetPartnerName(L"Ann");
    EXPECT_TRUE(TradeCliIsPartner(L"Ann"));
    EXPECT_FALSE(TradeCliIsPartner(L"ann"));
    TradeCliSetPartnerName(nullptr);
    EXPECT_FALSE(TradeCliIsPartner(L"Ann"));
    TradeCliSetPartnerName(L"Bo");  // freed with the context
}

TEST_F(TradeCli, ResetEndsTheTrade) {
    Open();
    Offer(1, 1);
    EXPECT_TRUE(TradeCliOfferGold(5));
    TradeCliReset();
    EXPECT_FALSE(TradeCliIsRequestPending());
    EXPECT_EQ(W{ 0 }, Own());
    EXPECT_TRUE(TradeCliOfferGold(6));
}

} // namespace
