// The minion roster over the real party and character clients: which team
// agents it lists and where, its headers, and the dialog that holds it.

#include "client/ui/game/party/ptminion.h"
#include "client/ui/game/party/tests/pttest.h"

#include "client/party/partycli.h"
#include "client/ui/game/gmfloat.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlview.h"

namespace {

constexpr unsigned PT_ROW_MINIONS = 28;

class PtMinionTest : public PtFixture {
protected:
    FrameId Content (uint32_t styles = 0) {
        return FrameCreate(m_holder, styles, 0, PtMinionContentProc, nullptr, nullptr);
    }
    // A team agent whose display class carries the flags.
    void Agent (uint32_t agent, uint32_t classFlags) {
        ASSERT_TRUE(Receive({ 85, agent, 0, 0, 0x01000064, 0, classFlags, 0, 1, (uintptr_t) L"Imp" }));
        ASSERT_TRUE(Receive({ 169, agent, 0, CHAR_CLASS_MONSTER_BASE + agent }));
    }
    static FrameId Item (FrameId content, FrameChildCode list, uint32_t agent) {
        const FrameId listId = FrameGetChild(content, list);
        return listId ? CtlFrameListGetItemFrameId(listId, (FrameChildCode) agent) : 0;
    }
    static uint32_t Changed (FrameId content) {
        uint32_t changed = 7;
        FrameSendMsg(content, PT_MSG_CHANGED, nullptr, &changed);
        return changed;
    }
    static void Announce (uint32_t party, const uint32_t * agent) {
        UiMsgPartyMinion add = { party, agent };
        FrameBroadcastMsg(UI_MSG_PARTY_MINION_ADDED, &add, nullptr);
    }
};

TEST_F(PtMinionTest, AgentsAreListedByTheirDisplayClass) {
    OwnParty(7, { OWN_PLAYER });
    QuietGameView();
    const struct {
        uint32_t       styles, agent, classFlags;
        FrameChildCode list;  // 0: none
    } cases[] = {
        { 0, 40, 0x0100, PT_MINION_CHILD_LIST },
        { 0, 41, 0x4000, PT_MINION_CHILD_LIST_2 },
        { 0, 42, 0x4100, PT_MINION_CHILD_LIST_2 },
        { 0, 43, 0x0000, 0 },
        { 0, 44, 0x0400, 0 },
        { PT_MINION_STYLE_FLAGGED, 45, 0x0100, 0 },
        { PT_MINION_STYLE_FLAGGED, 46, 0x0500, PT_MINION_CHILD_LIST },
        { PT_MINION_STYLE_FLAGGED, 47, 0x4400, PT_MINION_CHILD_LIST_2 },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.agent);
        Agent(c.agent, c.classFlags);
        const FrameId content = Content(c.styles);
        PartyCliAddMinion(0, c.agent);
        for (FrameChildCode list : { PT_MINION_CHILD_LIST, PT_MINION_CHILD_LIST_2 })
            EXPECT_EQ(list == c.list, Item(content, list, c.agent) != 0) << list;
        EXPECT_EQ(c.list == PT_MINION_CHILD_LIST, FrameIsShown(FrameGetChild(content, PT_MINION_CHILD_HEADER)));
        EXPECT_EQ(c.list == PT_MINION_CHILD_LIST_2, FrameIsShown(FrameGetChild(content, PT_MINION_CHILD_HEADER_2)));
        EXPECT_EQ(c.list != 0, Changed(content) != 0);
        FrameDestroy(content);
        PartyCliRemoveMinion(0, c.agent);
    }
}

// The initial fill takes the party client's agents; the last one leaving a
// list hides its header and keeps the list.
TEST_F(PtMinionTest, LastAgentLeavingHidesTheHeaderAndKeepsTheList) {
    OwnParty(7, { OWN_PLAYER });
    QuietGameView();
    Agent(40, 0x100);
    Agent(41, 0x100);
    PartyCliAddMinion(0, 40);
    PartyCliAddMinion(0, 41);
    const FrameId content = Content();
    ASSERT_TRUE(Item(content, PT_MINION_CHILD_LIST, 40));
    ASSERT_TRUE(Item(content, PT_MINION_CHILD_LIST, 41));
    const FrameId header = FrameGetChild(content, PT_MINION_CHILD_HEADER);
    EXPECT_TRUE(FrameIsShown(header));
    EXPECT_EQ(1u, Changed(content));
    EXPECT_EQ(0u, Changed(content));

    PartyCliRemoveMinion(0, 40);
    EXPECT_FALSE(Item(content, PT_MINION_CHILD_LIST, 40));
    EXPECT_TRUE(FrameIsShown(header));
    EXPECT_EQ(1u, Changed(content));
    PartyCliRemoveMinion(0, 41);
    EXPECT_FALSE(FrameIsShown(header));
    EXPECT_TRUE(FrameGetChild(content, PT_MINION_CHILD_LIST));
    EXPECT_EQ(1u, Changed(content));
    FrameDestroy(content);
}

// Another party's messages and a second add of a listed agent (the
// server's word, not trusted) change nothing.
TEST_F(PtMinionTest, OtherPartiesAndDuplicateAddsChangeNothing) {
    OwnParty(7, { OWN_PLAYER });
    QuietGameView();
    Agent(40, 0x100);
    const FrameId  content = Content();
    const uint32_t agent   = 40;
    Announce(3, &agent);
    EXPECT_FALSE(Item(content, PT_MINION_CHILD_LIST, agent));
    EXPECT_EQ(0u, Changed(content));

    Announce(0, &agent);
    const FrameId item = Item(content, PT_MINION_CHILD_LIST, agent);
    ASSERT_TRUE(item);
    EXPECT_EQ(1u, Changed(content));
    Announce(0, &agent);
    EXPECT_EQ(item, Item(content, PT_MINION_CHILD_LIST, agent));
    EXPECT_EQ(0u, Changed(content));

    const uint32_t removal[2] = { 3, agent };
    FrameBroadcastMsg(UI_MSG_PARTY_MINION_REMOVED, (void *) removal, nullptr);
    EXPECT_EQ(item, Item(content, PT_MINION_CHILD_LIST, agent));
    EXPECT_EQ(0u, Changed(content));
    FrameDestroy(content);
}

// An entry's selection request becomes the roster's selection; a release of
// another agent leaves it.
TEST_F(PtMinionTest, EntriesSelectAndReleaseTheSelection) {
    OwnParty(7, { OWN_PLAYER });
    QuietGameView();
    Agent(40, 0x100);
    PartyCliAddMinion(0, 40);
    const FrameId content = Content();
    const FrameId item    = Item(content, PT_MINION_CHILD_LIST, 40);
    ASSERT_TRUE(item);
    TakeHeard();
    auto selection = [&] {
        PtMinionSelection record = { 9, 9, 9 };
        FrameSendMsg(content, PT_MSG_SELECTION, nullptr, &record);
        return record;
    };
    const PtMinionSelection chosen = { 40, 1, 5 };
    FrameNotify(item, PT_NOTIFY_SELECT, 0, (void *) &chosen);
    EXPECT_EQ(chosen, selection());
    const PtMinionSelection other = { 41, 0, 0 };
    FrameNotify(item, PT_NOTIFY_SELECT, 0, (void *) &other);
    EXPECT_EQ(chosen, selection());
    const PtMinionSelection release = { 40, 0, 0 };
    FrameNotify(item, PT_NOTIFY_SELECT, 0, (void *) &release);
    EXPECT_EQ((PtMinionSelection{ 0, 0, 0 }), selection());
    const std::vector<PtHeard> heard = TakeHeard();
    ASSERT_EQ(2u, heard.size());
    EXPECT_EQ(PT_NOTIFY_SELECT, heard[0].notifyId);
    FrameDestroy(content);
}

// Dialog 28 of the game view holds the roster in its scroll view and grows
// with it.
TEST_F(PtMinionTest, TheGameViewsDialogHoldsTheRoster) {
    OwnParty(7, { OWN_PLAYER });
    const FrameId dialog = GmFloatingDialogOpen(m_view, PT_ROW_MINIONS, nullptr);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(FrameHasClass(dialog, PtMinionsProc));
    const FrameId view = FrameGetChild(dialog, 0);
    ASSERT_TRUE(view);
    const FrameId content = CtlViewGetPage(view);
    EXPECT_TRUE(FrameHasClass(content, PtMinionContentProc));
    FrameRectLayoutPass();
    const float before = FrameMeasure(dialog, { 200, 0 }).y;
    Agent(40, 0x100);
    PartyCliAddMinion(0, 40);
    FrameRectLayoutPass();
    EXPECT_LT(before, FrameMeasure(dialog, { 200, 0 }).y);
    GmFloatingDialogClose(m_view, PT_ROW_MINIONS);
}

} // namespace
