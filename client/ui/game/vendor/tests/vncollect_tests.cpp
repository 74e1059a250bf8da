// The collector page over the real item client: the stacks an exchange
// takes, trophies counted while the page is open, the two kinds of key, a
// collector without a trophy and an exchange past the stack limit.

#include "client/ui/game/vendor/tests/vnowntest.h"
#include "client/ui/game/vendor/vncollect.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "client/item/itemname.h"

namespace {

class VnCollectTest : public VnOwnFixture {
protected:
    static constexpr uint32_t TROPHY = 600;
    static constexpr uint32_t REWARD = 650;
    static constexpr uint32_t KEY    = 77;

    FrameId Child (FrameChildCode code) const { return FrameGetChild(Page(0), code); }
    FrameId Exchange () const { return Child(VN_COLLECT_CHILD_EXCHANGE); }
    // The collector of trophy (0: none) offering the rewards.
    void Collector (uint32_t trophy, std::vector<uint32_t> rewards = { REWARD, REWARD + 1 },
                    const wchar_t * text = TextEncode(965)) {
        for (uint32_t reward : rewards)
            Stack(reward);
        Talk();
        std::vector<uint32_t> list = { trophy };
        list.insert(list.end(), rewards.begin(), rewards.end());
        ASSERT_TRUE(Receive({ 131, list.size(), (uintptr_t) list.data() }));
        ASSERT_TRUE(Receive({ 196, CHAR_TRANSACTION_COLLECT, (uintptr_t) text }));
        ASSERT_TRUE(Page(0));
    }
    // A trophy record needing count, matched by loot definition or not.
    void Trophy (unsigned count, bool byLoot = false) {
        Stack(TROPHY, PLAIN, byLoot ? ITEM_FLAG_SPECIAL_VALUE : 0, 1, count, KEY);
    }
    void Reward (uint32_t id) {
        FrameSendMsg(CtlViewGetPage(Child(VN_COLLECT_CHILD_LIST)), CTL_FRAMELIST_MSG_SELECT_ITEM,
                     FrameMsgFromValue(id), nullptr);
    }
    std::wstring Needed (uint32_t remaining) const {
        const std::wstring name = ItemCliGetName(TROPHY, 0, 1);
        return TextEncodeParams(969, { { TEXT_PARAM_NUMBER_FIRST, remaining }, { TEXT_PARAM_CODED_FIRST, name.c_str() } });
    }
};

TEST_F(VnCollectTest, TheSmallestStacksGoFirst) {
    using S = std::vector<VnCollectStack>;
    auto flat = [](const S & stacks) {
        std::vector<uint32_t> out;
        for (const VnCollectStack & s : stacks)
            out.insert(out.end(), { s.itemId, s.quantity });
        return out;
    };
    const struct {
        S                     stacks;
        uint32_t              count;
        std::vector<uint32_t> taken;
    } cases[] = {
        { { { 3, 4 }, { 1, 1 }, { 2, 3 } }, 5, { 1, 1, 2, 3, 3, 1 } },
        { { { 3, 4 }, { 1, 1 }, { 2, 3 } }, 8, { 1, 1, 2, 3, 3, 4 } },
        { { { 3, 4 }, { 1, 1 }, { 2, 3 } }, 9, {} },
        { { { 1, 0 }, { 2, 2 } }, 2, { 2, 2 } },
        { {}, 1, {} },
    };
    for (const auto & c : cases)
        EXPECT_EQ(c.taken, flat(VnCollectTake(c.stacks, c.count))) << c.count;
}

TEST_F(VnCollectTest, ExchangeHandsOverTheCountFromTheSmallestStacks) {
    Control();
    Bags({ 0 });
    Trophy(5);
    const uint32_t sizes[] = { 4, 1, 3 };
    for (uint32_t i = 0; i < 3; ++i) {
        Stack(601 + i, PLAIN, 0, 1, sizes[i], KEY);
        Put(601 + i, 0, i);
    }
    Collector(TROPHY);
    EXPECT_TRUE(Child(VN_COLLECT_CHILD_TROPHY));
    EXPECT_EQ(std::wstring(TextEncodeParams(4, { { TEXT_PARAM_NUMBER_FIRST, 5u } })), Coded(Child(VN_COLLECT_CHILD_COUNT)));
    EXPECT_FALSE(FrameIsShown(Child(VN_COLLECT_CHILD_NEEDED))) << "8 of 5";
    EXPECT_TRUE(FrameIsEnabled(Exchange())) << "the first reward starts selected";
    FrameSendMsg(CtlViewGetPage(Child(VN_COLLECT_CHILD_LIST)), CTL_FRAMELIST_MSG_CLEAR_SELECTION, nullptr, nullptr);
    EXPECT_FALSE(FrameIsEnabled(Exchange())) << "enough, but no reward chosen";
    Reward(REWARD + 1);
    EXPECT_TRUE(FrameIsEnabled(Exchange()));

    TakeSent();
    Press(Exchange());
    const Transaction t = TakeTransaction();
    EXPECT_EQ(CHAR_TRANSACTION_COLLECT, t.type);
    EXPECT_EQ((std::vector<uint32_t>{ 602, 603, 601 }), t.given);
    EXPECT_EQ((std::vector<uint32_t>{ 1, 3, 1 }), t.quantities);
    EXPECT_EQ(std::vector<uint32_t>{ REWARD + 1 }, t.received);
    EXPECT_FALSE(FrameIsEnabled(Exchange())) << "pending";
    ASSERT_TRUE(Receive({ 197, CHAR_TRANSACTION_COLLECT, 5 }));
    EXPECT_TRUE(FrameIsEnabled(Exchange()));
    EXPECT_TRUE(Child(VN_COLLECT_CHILD_MSG_BOX));
}

TEST_F(VnCollectTest, TrophiesPickedUpWhileOpenAreCounted) {
    Bags({ 0, 1 });
    Trophy(5);
    Stack(601, PLAIN, 0, 1, 1, KEY);
    Stack(602, PLAIN, 0, 1, 3, KEY);
    Stack(603, PLAIN, 0, 1, 4, KEY);
    Put(601, 0, 0);
    Put(602, 0, 1);
    Collector(TROPHY);
    Reward(REWARD);
    EXPECT_TRUE(FrameIsShown(Child(VN_COLLECT_CHILD_NEEDED)));
    EXPECT_EQ(Needed(1), Coded(Child(VN_COLLECT_CHILD_NEEDED)));
    EXPECT_FALSE(FrameIsEnabled(Exchange()));

    Put(603, 1, 0);
    EXPECT_FALSE(FrameIsShown(Child(VN_COLLECT_CHILD_NEEDED)));
    EXPECT_TRUE(FrameIsEnabled(Exchange()));
    Drop(602);
    EXPECT_FALSE(FrameIsShown(Child(VN_COLLECT_CHILD_NEEDED))) << "1 + 4 of 5: still enough";
    Quantity(603, 2);
    EXPECT_TRUE(FrameIsShown(Child(VN_COLLECT_CHILD_NEEDED)));
    EXPECT_EQ(Needed(2), Coded(Child(VN_COLLECT_CHILD_NEEDED)));
    EXPECT_FALSE(FrameIsEnabled(Exchange()));
}

TEST_F(VnCollectTest, LootAndItemDefinitionKeysNeverMix) {
    Bags({ 0 });
    for (bool byLoot : { false, true }) {
        SCOPED_TRACE(byLoot);
        Trophy(2, byLoot);
        // One stack of each kind under the same key: only the trophy's kind counts.
        Stack(601, PLAIN, 0, 1, 1, KEY);
        Stack(602, PLAIN, ITEM_FLAG_SPECIAL_VALUE, 1, 1, KEY);
        Stack(603, PLAIN, byLoot ? ITEM_FLAG_SPECIAL_VALUE : 0, 1, 1, KEY + 1);
        for (uint32_t i = 0; i < 3; ++i)
            Put(601 + i, 0, i);
        Collector(TROPHY);
        Reward(REWARD);
        EXPECT_EQ(Needed(1), Coded(Child(VN_COLLECT_CHILD_NEEDED)));
        EXPECT_FALSE(FrameIsEnabled(Exchange()));
        FrameDestroy(Dialog());
        for (uint32_t i = 0; i < 3; ++i)
            Drop(601 + i);
    }
}

TEST_F(VnCollectTest, ACollectorWithoutATrophyGivesForNothing) {
    Control();
    Bags({ 0 });
    Collector(0, { REWARD, REWARD + 1 }, L"not a coded text");
    EXPECT_EQ(std::wstring(TextEncode(1)), CodedMl(Child(VN_COLLECT_CHILD_TEXT))) << "the server's text is checked";
    for (FrameChildCode code : { VN_COLLECT_CHILD_TROPHY, VN_COLLECT_CHILD_COUNT, VN_COLLECT_CHILD_NEEDED })
        EXPECT_FALSE(Child(code)) << code;
    FrameSendMsg(CtlViewGetPage(Child(VN_COLLECT_CHILD_LIST)), CTL_FRAMELIST_MSG_CLEAR_SELECTION, nullptr, nullptr);
    EXPECT_FALSE(FrameIsEnabled(Exchange()));
    Reward(REWARD);
    EXPECT_TRUE(FrameIsEnabled(Exchange()));
    TakeSent();
    // A double click on a reward is a click on Exchange.
    FrameNotify(CtlFrameListGetItemFrameId(CtlViewGetPage(Child(VN_COLLECT_CHILD_LIST)), REWARD),
                VN_ITEM_NOTIFY_DOUBLE_CLICK, 0, nullptr);
    const Transaction t = TakeTransaction();
    EXPECT_TRUE(t.given.empty());
    EXPECT_EQ(std::vector<uint32_t>{ REWARD }, t.received);
}

TEST_F(VnCollectTest, ThePageLaysItsChildrenOutInStrips) {
    Bags({ 0 });
    Trophy(5);
    Stack(REWARD);
    // The page alone, sized by the test.
    const uint32_t         rewards[] = { REWARD };
    const CharCliOfferText record    = { { CHAR_TRANSACTION_COLLECT, 0, 0, 0 }, 1.0f, 1, rewards, TextEncode(965), TROPHY };
    const FrameId          page      = FrameCreate(m_root, 0, 9, VnCollectProc, (void *) &record, nullptr);
    auto rect = [&](FrameChildCode code) { return FrameGetWindowRect(FrameGetChild(page, code)); };
    Lay(page, { 600, 460 });
    const MathRect trophy = rect(VN_COLLECT_CHILD_TROPHY), count = rect(VN_COLLECT_CHILD_COUNT);
    const MathRect exit = rect(VN_COLLECT_CHILD_EXIT), exchange = rect(VN_COLLECT_CHILD_EXCHANGE);
    const MathRect list = rect(VN_COLLECT_CHILD_LIST), detail = rect(VN_COLLECT_CHILD_DETAIL);
    EXPECT_FLOAT_EQ(39, trophy.x1 - trophy.x0);
    EXPECT_FLOAT_EQ(48, trophy.y1 - trophy.y0);
    EXPECT_FLOAT_EQ(count.x1, trophy.x0) << "the count, then the trophy";
    EXPECT_GE(rect(VN_COLLECT_CHILD_TEXT).x0, trophy.x1);
    EXPECT_FLOAT_EQ(100, exit.x1 - exit.x0);
    EXPECT_FLOAT_EQ(exchange.x1, exit.x0) << "Exchange left of Exit";
    EXPECT_LT(exit.y1, detail.y1) << "the buttons along the bottom";
    EXPECT_FLOAT_EQ(104, detail.y1 - detail.y0);
    EXPECT_FLOAT_EQ(detail.y1, list.y0) << "the list above the detail";
    EXPECT_FLOAT_EQ(trophy.y0, list.y1) << "and under the top strip";
    EXPECT_TRUE(FrameIsShown(FrameGetChild(page, VN_COLLECT_CHILD_DETAIL)));
    Lay(page, { 600, 260 });
    EXPECT_FALSE(FrameIsShown(FrameGetChild(page, VN_COLLECT_CHILD_DETAIL))) << "less than 90 would be left to the list";
}

TEST_F(VnCollectTest, MoreStacksThanOneTransactionTakesShowAMessage) {
    Control();
    Bags({ 0 });
    Trophy(17);
    for (uint32_t i = 0; i < 17; ++i) {
        Stack(601 + i, PLAIN, 0, 1, 1, KEY);
        Put(601 + i, 0, i);
    }
    Collector(TROPHY);
    Reward(REWARD);
    ASSERT_TRUE(FrameIsEnabled(Exchange()));
    TakeSent();
    Press(Exchange());
    EXPECT_TRUE(TakeSent().empty());
    const FrameId box = Child(VN_COLLECT_CHILD_MSG_BOX);
    ASSERT_TRUE(box);
    EXPECT_TRUE(FrameIsEnabled(Exchange())) << "nothing is pending";
}

} // namespace
