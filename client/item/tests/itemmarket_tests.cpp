#include "client/item/tests/item_fixture.h"

#include "client/const/constitem.h"
#include "client/item/itemtimer.h"
#include "engine/agent/agdef.h"
#include "testing/cpsdatatest.h"
#include "testing/agenttest.h"

#include <cstring>

namespace {

using ItemMarket = ItemCliTest;
using ItemGround = ItemGroundTest;

TEST_F(ItemMarket, FilesAreAskedForOnceAndIconsRefreshWhenEnabled) {
    Watch(UI_MSG_ITEM_ICONS_CHANGED, { GsField::WORD });
    Item(5, 2);
    Item(6, 2);
    ASSERT_TRUE(Receive({ 314, 5, 0x40 }));
    ASSERT_TRUE(Receive({ 314, 6, 0x40 }));
    ASSERT_EQ(1u, GameStateAccount().downloads.size());
    EXPECT_EQ(0x14u, GameStateAccount().downloads[0].flags);
    EXPECT_TRUE(GameStateAccount().completions.empty());

    ItemCliEnableIconRefresh();
    ASSERT_TRUE(Receive({ 314, 6, 0x41 }));
    ASSERT_TRUE(Receive({ 314, 5, 0x41 }));  // known already: no pending item
    ASSERT_TRUE(Receive({ 314, 5, 0x42 }));
    EXPECT_EQ(3u, GameStateAccount().downloads.size());
    ASSERT_EQ(1u, GameStateAccount().completions.size());
    // A completion runs once.
    void (*completion)() = GameStateAccount().completions[0];
    GameStateAccount().completions.clear();
    completion();
    std::vector<GameStateBroadcast> got = TakeBroadcasts();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(6u, got[0].words[0]);
    EXPECT_EQ(5u, got[1].words[0]);
    ASSERT_TRUE(Receive({ 314, 5, 0x43 }));
    EXPECT_EQ(1u, GameStateAccount().completions.size());
    ItemCliReset();
    EXPECT_TRUE(GameStateAccount().completions.empty());
}

TEST_F(ItemMarket, CompositeItemsAskForTheirManifest) {
    // Composite 119: an item (class 15) with a geometry and a texture.
    CpsTestDataFile data(1);
    while (data.AddRecord(0) < 118) {}
    ASSERT_EQ(119, data.AddRecord(15u << CPS_RECORD_CLASS_SHIFT | 0x3, { 71190, 71191 }));
    const std::vector<uint8_t> bytes = data.Bytes();
    ASSERT_TRUE(CpsDataParse(bytes.data(), (unsigned) bytes.size()));
    OwnInventory({ 2 });
    ASSERT_TRUE(Receive({ 349, 5, 0x77, 2, 0, 0, 0, 0, ITEM_FLAG_COMPOSITE, 10 }));
    GameStateAccount().downloads.clear();
    ASSERT_TRUE(Receive({ 317, 1, 5, 100, 0 }));
    CpsTestDataFile::Unload();
    ASSERT_FALSE(GameStateAccount().downloads.empty());
    EXPECT_EQ((std::vector<uint32_t>{ 71190, 71191 }), GameStateAccount().downloads.back().ids);
}

TEST_F(ItemMarket, CommitHandsOverPendingEntries) {
    Watch(UI_MSG_MARKET_PAGE_CHANGED, { GsField::WORD });
    Advance(5000);
    ASSERT_TRUE(Receive({ 342, 5, 1, 2, 3 }));
    ASSERT_TRUE(Receive({ 343, 0, 9 }));
    const TArray<ItemCliMarketEntry> * entries;
    unsigned                           value;
    ASSERT_TRUE(ItemCliGetMarketPage(0, &entries, &value));
    ASSERT_EQ(1u, entries->Count());
    EXPECT_EQ(2u, (*entries)[0].values[1]);
    EXPECT_EQ(9u, value);
    ASSERT_TRUE(Receive({ 343, 0, 4 }));
    ASSERT_TRUE(ItemCliGetMarketPage(0, &entries, &value));
    EXPECT_EQ(0u, entries->Count());
    EXPECT_EQ(4u, value);
    ASSERT_TRUE(Receive({ 343, 6, 4 }));
    EXPECT_EQ(2u, TakeBroadcasts().size());
    EXPECT_FALSE(ItemCliGetMarketPage(1, &entries, &value));
}

TEST_F(ItemGround, AssignmentsTimersAndViews) {
    AgentTestReset();
    Item(5, 2);
    Item(6, 2);
    // An assignment of 0 s ends at once.
    ASSERT_TRUE(Receive({ 308, 5, 3, 0 }));
    EXPECT_FALSE(ItemCliGetContext()->itemTable[5]->IsAssigned());
    EXPECT_TRUE(ItemCliGetContext()->timers.Count() == 0);

    float seconds = 1.5f;
    uint32_t bits;
    memcpy(&bits, &seconds, sizeof(bits));
    ASSERT_TRUE(Receive({ 308, 5, 3, bits }));
    ASSERT_TRUE(Receive({ 308, 5, 4, bits }));  // replaces the first timer
    EXPECT_EQ(1u, ItemCliGetContext()->timers.Count());
    // The view of the agent is reserved for agent 4 while assigned: filters
    // for free items skip it.
    constexpr uint32_t FREE = AV_KIND_ITEM | 0x1000000;
    AgentTestCreate(40, QV_AGENTDEF_ITEM, 5);
    EXPECT_EQ(5u, AvGetItemViewItemId(40));
    EXPECT_FALSE(AvMatchesFilter(40, FREE));
    AgentTestAdvance(1499);
    EXPECT_TRUE(ItemCliGetContext()->itemTable[5]->IsAssigned());
    AgentTestAdvance(1);
    EXPECT_FALSE(ItemCliGetContext()->itemTable[5]->IsAssigned());
    EXPECT_TRUE(AvMatchesFilter(40, FREE));
    EXPECT_EQ(0u, ItemCliGetContext()->timers.Count());

    // Taken by agent 77, which has no view: the item's view goes at once.
    ASSERT_TRUE(Receive({ 308, 5, 2, bits }));
    ASSERT_TRUE(Receive({ 344, 5, 77 }));
    EXPECT_EQ(0u, AvGetViewKind(40));
    EXPECT_EQ(0u, ItemCliGetContext()->timers.Count());
    AgentTestRemove(40);
    EXPECT_EQ(0u, ItemCliGetContext()->itemTable[5]->agentId);
}

class ItTestTimer : public ItemTimer {
public:
    std::vector<uint32_t> fired;
    std::vector<uint32_t> cancelled;

protected:
    void Expire (void *, uint32_t value) override { fired.push_back(value); }
    void Cancel (void *, uint32_t value) override { cancelled.push_back(value); }
};

TEST_F(ItemGround, TimerFiresEqualDueTimesNewestFirst) {
    AgentTestReset();
    ItTestTimer timer;
    int         a, b;
    timer.AddEvent(&a, 10, 1);
    timer.AddEvent(&b, 10, 2);
    timer.AddEvent(&a, 5, 3);
    timer.AddEvent(&b, 0, 4);
    EXPECT_EQ(std::vector<uint32_t>({ 4 }), timer.fired);
    timer.RemoveEvent(&a);  // the first event with that object: value 3
    EXPECT_EQ(std::vector<uint32_t>({ 3 }), timer.cancelled);
    AgentTestAdvance(10);
    EXPECT_EQ(std::vector<uint32_t>({ 4, 2, 1 }), timer.fired);
    EXPECT_EQ(0u, timer.EventCount());
}

} // namespace
