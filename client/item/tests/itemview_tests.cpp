// The views of items lying in the world, made by the item client for its
// item agents from the server's messages.

#include "client/item/tests/item_fixture.h"

#include "client/present/avgadget.h"
#include "engine/agent/agdef.h"

#include <bit>

namespace {

using ItemView = ItemGroundTest;

constexpr uint32_t FREE_ITEMS = AV_KIND_ITEM | AV_FILTER_ITEM_FREE;

// Reserved for agent 4 for ten seconds.
std::vector<uintptr_t> Reserve (unsigned item) {
    return { 308, item, 4, std::bit_cast<uint32_t>(10.0f) };
}

// Another player's item is grey, unnamed by the nearby rule and no free
// item; once agent 4 is the player's, it is all three again.
TEST_F(ItemView, AnItemReservedForAnotherIsGreyUnnamedAndNotFree) {
    AgentTestCreate(4, 1, 0);
    Item(5, 2);
    ASSERT_TRUE(Receive(Reserve(5)));
    AgentTestCreate(40, QV_AGENTDEF_ITEM, 5);
    CAgentView * view = ManagerFindItem(40);
    ASSERT_TRUE(view);
    AvNameInfo name, extra;
    view->GetNameInfo(&name, &extra);
    EXPECT_EQ(0xFF808080u, name.color);
    EXPECT_EQ(0xFF808080u, name.nearColor);
    EXPECT_TRUE(name.text && extra.text);
    EXPECT_TRUE(view->m_flags & AV_FLAG_NO_NAME);
    EXPECT_TRUE(AvMatchesFilter(40, AV_KIND_ITEM));
    EXPECT_FALSE(AvMatchesFilter(40, FREE_ITEMS));

    AvCreateCharView(4, 0);
    AvSetControlledAgent(4);
    view->GetNameInfo(&name, nullptr);
    EXPECT_EQ(0u, name.color);
    EXPECT_TRUE(AvMatchesFilter(40, FREE_ITEMS));

    // Items whose data says so carry no name either.
    Item(6, 2, 0x8);
    AgentTestCreate(41, QV_AGENTDEF_ITEM, 6);
    EXPECT_TRUE(ManagerFindItem(41)->m_flags & AV_FLAG_NO_NAME);
    Item(7, 2);
    AgentTestCreate(42, QV_AGENTDEF_ITEM, 7);
    EXPECT_FALSE(ManagerFindItem(42)->m_flags & AV_FLAG_NO_NAME);
}

// Message 359 puts the item in its dropper's hands: its view, made after,
// shows only when the dropper lets it go.
TEST_F(ItemView, ADroppedItemIsUnseenUntilItsDropperLandsIt) {
    AgentTestCreate(50, 1, 0);
    AvCreateCharView(50, 0);
    Item(5, 2);
    ASSERT_TRUE(Receive({ 359, 40, 50 }));
    ASSERT_TRUE(Receive({ 359, 41, 99 }));  // a dropper without a view: no wait
    AgentTestCreate(40, QV_AGENTDEF_ITEM, 5);
    AgentTestCreate(41, QV_AGENTDEF_ITEM, 5);
    EXPECT_FALSE(ManagerFindItem(40)->m_flags & AV_FLAG_ITEM_VISIBLE);
    EXPECT_TRUE(ManagerFindItem(41)->m_flags & AV_FLAG_ITEM_VISIBLE);
    TArray<HGrModel> models;
    EXPECT_FALSE(ManagerFindItem(40)->CollectModels(false, 0, &models));
    AvItemLandDrops(50);
    EXPECT_TRUE(ManagerFindItem(40)->m_flags & AV_FLAG_ITEM_VISIBLE);
}

// Message 344 hands the item to a character: until the character's
// pick-up event the view stays (its agent's removal does not end it) and
// matches no filter; the event ends it and tells the windows.
TEST_F(ItemView, APickedUpItemGoesAtThePickersEventOnly) {
    Watch(UI_MSG_AGENT_ITEM_EVENT, { GsField::WORD });
    AgentTestCreate(60, 1, 0);
    AvCreateCharView(60, 0);
    AvSetControlledAgent(60);
    Item(8, 2);
    AgentTestCreate(43, QV_AGENTDEF_ITEM, 8);
    TakeBroadcasts();
    ASSERT_TRUE(Receive({ 344, 8, 60 }));
    EXPECT_FALSE(AvMatchesFilter(43, AV_KIND_ITEM));
    AgentTestRemove(43);
    AvItemViewDestroy(43);
    EXPECT_EQ(AV_KIND_ITEM, AvGetViewKind(43));
    AvItemPickupComplete(60);
    EXPECT_EQ(0u, AvGetViewKind(43));
    const std::vector<GameStateBroadcast> sent = TakeBroadcasts();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(8u, sent[0].words[0]);
}

// A scripted scene shows items of types 6 and 21 only.
TEST_F(ItemView, AScriptedSceneShowsOnlyItsItemTypes) {
    AvSetCamera({ 0, 0, -100 }, { 0, 1, -100 });
    struct Case {
        unsigned type;
        bool     drawn;
    } cases[] = { { 6, true }, { 21, true }, { 2, false }, { 7, false } };
    unsigned agent = 40, item = 5;
    AvCinematicBegin();
    for (const Case & c : cases) {
        Item(item, c.type);
        AgentTestCreate(agent, QV_AGENTDEF_ITEM, item);
        TArray<HGrModel> models;
        EXPECT_EQ(c.drawn, ManagerFindItem(agent)->CollectModels(false, 0, &models)) << c.type;
        ++agent, ++item;
    }
    AvCinematicEnd();
    TArray<HGrModel> models;
    EXPECT_TRUE(ManagerFindItem(42)->CollectModels(false, 0, &models));
}

} // namespace
