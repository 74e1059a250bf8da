#include "testing/gamestatetest.h"
#include "client/account/acctcli_local.h"

#include "base/rtl/time.h"
#include "client/const/constitem.h"
#include "client/item/itemname.h"

#include <string>
#include <vector>

namespace {

using W = std::vector<uint32_t>;

class AccountCli : public GameStateTest {
protected:
    void SetUp () override {
        GameStateTest::SetUp();
        Watch(UI_MSG_ACCOUNT_COUNTER_CHANGED, { GsField::WORD, GsField::WORD, GsField::WORD });
        Watch(UI_MSG_PROMOTION_REMOVED, { GsField::WORD });
        Watch(UI_MSG_PROMOTION_OFFER, { GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD });
        Watch(UI_MSG_PROMOTION_POPUP, { GsField::WORD, GsField::WORD, GsField::WORD });
        Watch(UI_MSG_ACCOUNT_UNLOCK_ADDED, { GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD });
        Watch(UI_MSG_ACCOUNT_UNLOCK_FLAG_CLEARED, { GsField::WORD });
        Watch(UI_MSG_PVP_UNLOCK_REMOVED, { GsField::WORD });
        Watch(UI_MSG_PVP_ITEM_UNLOCKED, { GsField::WORD, GsField::TEXT, GsField::TEXT, GsField::WORD });
        Watch(UI_MSG_ACCOUNT_SKILL_LOCKED, { GsField::WORD });
        Watch(UI_MSG_ACCOUNT_SKILL_UNLOCKED, { GsField::WORD, GsField::WORD });
        for (unsigned id : { UI_MSG_ACCOUNT_UNLOCK_FLAGS_SET, UI_MSG_ACCOUNT_SKILLS_SET, UI_MSG_PVP_UNLOCKS_LOADED })
            Watch(id, {});
    }
    void Seconds (unsigned seconds) { Advance(seconds * 1000); }
    static AccountUnlocks & Unlocks () { return AccountCliGetContext()->unlocks; }
    // Message 25 or 26 with its modifier words.
    void PvpMessage (uint32_t msgId, uint32_t unlockIndex, const W & modifiers, bool noNotify = true) {
        std::vector<uintptr_t> words = { msgId, unlockIndex };
        if (msgId == 25)
            words.push_back(noNotify);
        words.push_back(modifiers.size());
        words.insert(words.end(), modifiers.begin(), modifiers.end());
        ASSERT_TRUE(Receive(words));
    }
    static W Entry (const AccountPvpList & list, unsigned n) {
        const AccountPvpUnlockEntry & entry = list.entries[n];
        return { entry.unlockIndex, entry.first, entry.count };
    }
    static std::wstring Name (unsigned unlockIndex, unsigned count, const uint32_t modifiers[]) {
        return ItemCliGetPvpUnlockName(unlockIndex, 0, count, modifiers, nullptr, nullptr);
    }
};

TEST_F(AccountCli, CountersStaySortedAndNeverGoNegative) {
    for (W counter : { W{ 9, 2, 6 }, W{ 3, 10, 4 }, W{ 7, 5, 5 } })
        ASSERT_TRUE(Receive({ 15, counter[0], counter[1], counter[2] }));
    EXPECT_EQ(TakeBroadcastWords(), (std::vector<W>{ { UI_MSG_ACCOUNT_COUNTER_CHANGED, 9, 2, 6 },
                                        { UI_MSG_ACCOUNT_COUNTER_CHANGED, 3, 10, 4 },
                                        { UI_MSG_ACCOUNT_COUNTER_CHANGED, 7, 5, 5 } }));
    const struct {
        uint32_t feature, remaining, limit;
    } cases[] = { { 3, 6, 10 }, { 7, 0, 5 }, { 9, 0, 2 }, { 4, 0, 0 }, { 0xffff, 0, 0 } };
    for (const auto & c : cases) {
        EXPECT_EQ(AccountCliGetCounterRemaining(c.feature), c.remaining) << c.feature;
        EXPECT_EQ(AccountCliGetCounterLimit(c.feature), c.limit) << c.feature;
    }
    ASSERT_TRUE(Receive({ 15, 3, 10, 9 }));
    EXPECT_EQ(AccountCliGetCounterRemaining(3), 1u);
    EXPECT_EQ(AccountCliGetContext()->counters.Count(), 3u);

    AccountCliReset();
    EXPECT_EQ(AccountCliGetCounterLimit(3), 0u);
}

TEST_F(AccountCli, PromotionWarnsOncePerThresholdInOrder) {
    uint32_t start = TimeGetSeconds();
    ASSERT_TRUE(Receive({ 20, 2, 2400, 100000 }));
    EXPECT_EQ(TakeBroadcastWords(), (std::vector<W>{ { UI_MSG_PROMOTION_OFFER, 2, 2400, 100000, start + 100000 } }));
    EXPECT_EQ(AccountCliGetContext()->promotions[0].warnedMask, 1u);  // 45 minutes already passed
    EXPECT_EQ(AccountCliGetActivePromotion(), 2u);

    ASSERT_TRUE(Receive({ 21, 2, 1700 }));
    EXPECT_EQ(TakeBroadcastWords(), (std::vector<W>{ { UI_MSG_PROMOTION_POPUP, 2, 1700, 0 } }));
    ASSERT_TRUE(Receive({ 21, 2, 1650 }));
    EXPECT_TRUE(TakeBroadcastWords().empty());

    ASSERT_TRUE(Receive({ 21, 2, 50 }));
    W popup = { UI_MSG_PROMOTION_POPUP, 2, 50, 0 };
    EXPECT_EQ(TakeBroadcastWords(), (std::vector<W>{ popup, popup, popup }));
    EXPECT_EQ(AccountCliGetContext()->promotions[0].warnedMask, 0x1fu);

    // A longer duration never extends the promotion.
    Seconds(25);
    ASSERT_TRUE(Receive({ 21, 2, 4000 }));
    EXPECT_EQ(TakeBroadcastWords(), (std::vector<W>{ { UI_MSG_PROMOTION_POPUP, 2, 25, 0 } }));
    ASSERT_TRUE(Receive({ 21, 9, 10 }));
    EXPECT_TRUE(TakeBroadcastWords().empty());
}

TEST_F(AccountCli, QueuedPromotionWaitsAndRestartsWhenActive) {
    uint32_t start = TimeGetSeconds();
    ASSERT_TRUE(Receive({ 20, 1, 600, 5000 }));
    ASSERT_TRUE(Receive({ 20, 4, 900, 10000 }));
    EXPECT_EQ(TakeBroadcastWords(), (std::vector<W>{ { UI_MSG_PROMOTION_OFFER, 1, 600, 5000, start + 5000 } }));
    EXPECT_EQ(AccountCliGetActivePromotion(), 1u);

    Seconds(100);
    ASSERT_TRUE(Receive({ 19, 1 }));
    EXPECT_EQ(TakeBroadcastWords(), (std::vector<W>{ { UI_MSG_PROMOTION_REMOVED, 1 },
                                        { UI_MSG_PROMOTION_OFFER, 4, 900, 9900, start + 10000 } }));
    EXPECT_EQ(AccountCliGetActivePromotion(), 4u);

    // Its 900 s run from the removal: 550 s are left 350 s later.
    Seconds(350);
    ASSERT_TRUE(Receive({ 21, 4, 5000 }));
    EXPECT_EQ(TakeBroadcastWords(), (std::vector<W>{ { UI_MSG_PROMOTION_POPUP, 4, 550, 0 } }));

    ASSERT_TRUE(Receive({ 19, 7 }));
    EXPECT_TRUE(TakeBroadcastWords().empty());
    ASSERT_TRUE(Receive({ 19, 4 }));
    EXPECT_EQ(TakeBroadcastWords(), (std::vector<W>{ { UI_MSG_PROMOTION_REMOVED, 4 } }));
    EXPECT_EQ(AccountCliGetActivePromotion(), ACCOUNT_PROMOTIONS);

    ASSERT_TRUE(Receive({ 20, 3, 600, 5000 }));
    AccountCliReset();
    EXPECT_EQ(AccountCliGetActivePromotion(), ACCOUNT_PROMOTIONS);
}

TEST_F(AccountCli, PvpUnlockSetReusesItsRangeOnlyForTheSameCount) {
    PvpMessage(25, 20, { 0x11, 0x12 });
    PvpMessage(25, 10, { 0x21 });
    AccountPvpList & pvp = Unlocks().pvp;
    EXPECT_EQ(Entry(pvp, 0), (W{ 10, 2, 1 }));
    EXPECT_EQ(Entry(pvp, 1), (W{ 20, 0, 2 }));

    PvpMessage(25, 20, { 0x31, 0x32 });
    EXPECT_EQ(Entry(pvp, 1), (W{ 20, 0, 2 }));
    EXPECT_EQ(W(pvp.pool.begin(), pvp.pool.end()), (W{ 0x31, 0x32, 0x21 }));

    PvpMessage(25, 20, { 0x41, 0x42, 0x43 });
    EXPECT_EQ(Entry(pvp, 1), (W{ 20, 3, 3 }));
    EXPECT_EQ(W(pvp.pool.begin(), pvp.pool.end()), (W{ 0x31, 0x32, 0x21, 0x41, 0x42, 0x43 }));
    EXPECT_TRUE(TakeBroadcastWords().empty());

    ASSERT_TRUE(Receive({ 17, 20 }));
    ASSERT_TRUE(Receive({ 17, 20 }));
    EXPECT_EQ(TakeBroadcastWords(), (std::vector<W>{ { UI_MSG_PVP_UNLOCK_REMOVED, 20 } }));
    EXPECT_EQ(pvp.entries.Count(), 1u);
    EXPECT_FALSE(pvp.bits.BitTest(20));
}

TEST_F(AccountCli, PvpUnlockTextUsesStoredOrDefaultModifiers) {
    constexpr unsigned index = 5;
    const ConstItemPvpUnlock & record = ConstItemGetPvpUnlock(index);
    ASSERT_GT(record.modifierCount, 0u);
    std::wstring defaults = Name(index, record.modifierCount, record.modifiers);
    CodedText    text     = nullptr;
    ASSERT_TRUE(AccountCliPvpUnlockGetText(index, 0, &text, nullptr));
    EXPECT_EQ(std::wstring(text), defaults);

    const uint32_t * own = record.modifiers;
    PvpMessage(25, index, W(own, own + 1), false);
    std::vector<GameStateBroadcast> unlocked = TakeBroadcasts();
    ASSERT_EQ(unlocked.size(), 1u);
    EXPECT_EQ(unlocked[0].words[0], index);
    EXPECT_EQ(unlocked[0].words[3], record.word0);
    EXPECT_FALSE(unlocked[0].texts[1].empty());
    EXPECT_EQ(std::wstring(AccountCliPvpUnlockGetText(index, 0, nullptr, nullptr)), Name(index, 1, own));
}

TEST_F(AccountCli, CommittedBatchIsSortedAndReplacesTheList) {
    PvpMessage(25, 3, { 1 });
    for (uint32_t index : { 30u, 7u, 19u })
        PvpMessage(26, index, { index, index + 1 });
    EXPECT_FALSE(AccountCliArePvpUnlocksLoaded());
    ASSERT_TRUE(Receive({ 27 }));
    EXPECT_EQ(TakeBroadcastWords(), (std::vector<W>{ { UI_MSG_PVP_UNLOCKS_LOADED } }));
    EXPECT_TRUE(AccountCliArePvpUnlocksLoaded());

    AccountPvpList & pvp = Unlocks().pvp;
    ASSERT_EQ(pvp.entries.Count(), 3u);
    EXPECT_EQ(Entry(pvp, 0), (W{ 7, 2, 2 }));
    EXPECT_EQ(Entry(pvp, 1), (W{ 19, 4, 2 }));
    EXPECT_EQ(Entry(pvp, 2), (W{ 30, 0, 2 }));
    EXPECT_FALSE(pvp.bits.BitTest(3));
    EXPECT_EQ(Unlocks().staged.entries.Count(), 0u);
    // Removal searches the entries.
    ASSERT_TRUE(Receive({ 17, 19 }));
    ASSERT_TRUE(Receive({ 17, 30 }));
    EXPECT_EQ(pvp.entries.Count(), 1u);

    // A reset drops a batch still arriving; an empty commit empties the list.
    PvpMessage(26, 11, { 5 });
    AccountCliReset();
    ASSERT_TRUE(Receive({ 27 }));
    EXPECT_EQ(pvp.entries.Count(), 0u);
    EXPECT_EQ(pvp.pool.Count(), 0u);
    EXPECT_EQ(pvp.bits.Count(), 0u);
    EXPECT_TRUE(AccountCliArePvpUnlocksLoaded());
}

TEST_F(AccountCli, PvpUnlockIndexBeyondTheTableIsDropped) {
    for (uint32_t msgId : { 25u, 26u })
        PvpMessage(msgId, ITEM_PVP_UNLOCK_COUNT, { 1 }, false);
    ASSERT_TRUE(Receive({ 17, 0xffff }));
    EXPECT_TRUE(TakeBroadcastWords().empty());
    EXPECT_EQ(Unlocks().pvp.bits.Count() + Unlocks().staged.bits.Count(), 0u);
}

TEST_F(AccountCli, SkillAndFlagUnlocksFollowTheirMessages) {
    ASSERT_TRUE(Receive({ 28, 100, 1 }));
    ASSERT_TRUE(Receive({ 28, 101, 0 }));
    ASSERT_TRUE(Receive({ 18, 100 }));
    ASSERT_TRUE(Receive({ 23, 5, 1, 2, 3, 0 }));
    ASSERT_TRUE(Receive({ 23, 6, 0, 0, 0, 1 }));
    ASSERT_TRUE(Receive({ 16, 6 }));
    EXPECT_EQ(TakeBroadcastWords(), (std::vector<W>{ { UI_MSG_ACCOUNT_SKILL_UNLOCKED, 101, 0 },
                                        { UI_MSG_ACCOUNT_SKILL_LOCKED, 100 },
                                        { UI_MSG_ACCOUNT_UNLOCK_ADDED, 5, 1, 2, 3 },
                                        { UI_MSG_ACCOUNT_UNLOCK_FLAG_CLEARED, 6 } }));
    const BitArray * skills = nullptr;
    const BitArray * flags  = nullptr;
    AccountCliGetSkillUnlockBits(&skills);
    AccountCliGetUnlockFlagBits(&flags);
    EXPECT_FALSE(skills->BitTest(100));
    EXPECT_TRUE(skills->BitTest(101));
    EXPECT_TRUE(flags->BitTest(5));
    EXPECT_FALSE(flags->BitTest(6));

    const uint32_t words[] = { 0x1, 0, 0x80000000 };
    ASSERT_TRUE(Receive({ 29, 3, (uintptr_t) words }));
    ASSERT_TRUE(Receive({ 24, 1, (uintptr_t) words }));
    EXPECT_EQ(TakeBroadcastWords(), (std::vector<W>{ { UI_MSG_ACCOUNT_SKILLS_SET }, { UI_MSG_ACCOUNT_UNLOCK_FLAGS_SET } }));
    EXPECT_EQ(W(skills->begin(), skills->end()), W(words, words + 3));
    EXPECT_EQ(W(flags->begin(), flags->end()), W{ 1 });

    // Unlocks are the account's: a reset keeps them.
    AccountCliReset();
    EXPECT_TRUE(skills->BitTest(95));
}

} // namespace
