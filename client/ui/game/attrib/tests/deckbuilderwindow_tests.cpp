// The deck builder window over the real game state.

#include "client/ui/game/attrib/deckbuilder_local.h"
#include "client/ui/game/attrib/tests/attribtest.h"

#include "client/char/chclirecv.h"
#include "client/ui/game/controls/gmctlskcard.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/game/gmfloat.h"
#include "engine/controls/ctldroplist.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"

namespace {

constexpr unsigned ROW_DECK_BUILDER = 10;

class DeckBuilderWindow : public AttribFixture {
protected:
    void SetUp () override {
        AttribFixture::SetUp();
        GmContextCreate();
        s_tomeAgents.clear();
        m_listener = FrameCreate(0, 0, 0, Listen, nullptr, nullptr);
        FrameRegisterMsg(m_listener, UI_MSG_SKILL_TOME_TO_BAR);
    }
    void TearDown () override {
        FrameDestroy(m_listener);
        GmContextDestroy();
        AttribFixture::TearDown();
    }
    FrameId Open () {
        const FrameId window = GmFloatingDialogOpen(m_view, ROW_DECK_BUILDER);
        FrameRectLayoutPass();
        return window;
    }
    void Close () { GmFloatingDialogClose(m_view, ROW_DECK_BUILDER); }
    static std::vector<uint32_t> Values (FrameId list) {
        std::vector<uint32_t> values;
        for (unsigned i = 0; i < CtlDropListGetCount(list); ++i)
            values.push_back(CtlDropListGetItemValue(list, i));
        return values;
    }
    static uint32_t Drag (FrameId window, uint32_t kind) {
        uint32_t             result = 0;
        const GmCtlSkillDragData data = { 1, OWN_AGENT, GM_CTL_SKILL_DRAG_KIND };
        FrameDragMsg         drag   = { 0, 0, kind, &data, (uintptr_t) &result, 0, 0 };
        FrameMsgSend(FrameLookup(window), FRAME_MSG_DRAG_OVER, &drag, nullptr);
        return result;
    }

    static inline std::vector<uint32_t> s_tomeAgents;

private:
    static int Listen (const FrameMsgHdr & hdr, void * msg, void * reply) {
        if (hdr.msgId == UI_MSG_SKILL_TOME_TO_BAR) {
            s_tomeAgents.push_back((uint32_t) FrameMsgValue(msg));
            return 1;
        }
        return FrameDefProc(hdr, msg, reply);
    }
    FrameId m_listener = 0;
};

// The character is offered what it unlocked; the list can be changed only in
// an outpost and only with a choice to make.
TEST_F(DeckBuilderWindow, TheProfessionListFollowsUnlocksAndTheMap) {
    Points(OWN_AGENT, 5);
    ASSERT_EQ(1, CharCliRecv181(OWN_AGENT, 1u << 2 | 1u << PRIMARY));
    FrameId window = Open();
    FrameId list   = FrameGetChild(window, DECK_CHILD_PROFESSIONS);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 2 }), Values(list));
    EXPECT_EQ(0, CtlDropListGetSelection(list));
    EXPECT_TRUE(FrameIsEnabled(list));
    EXPECT_EQ((std::vector<uint32_t>{ OWN_AGENT }), s_tomeAgents);

    // Choosing the other profession asks the server.
    TakeSent();
    FrameNotify(list, CTL_DROPLIST_NOTIFY_CHANGED, 1, nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 63, OWN_AGENT, 2 } }), Sent(2));

    // Closing tells the bar that no agent is shown.
    Close();
    EXPECT_EQ((std::vector<uint32_t>{ OWN_AGENT, 0 }), s_tomeAgents);

    // One item alone, or a game map, leaves the list disabled.
    ASSERT_EQ(1, CharCliRecv181(OWN_AGENT, 1u << PRIMARY));
    list = FrameGetChild(Open(), DECK_CHILD_PROFESSIONS);
    EXPECT_EQ(1u, CtlDropListGetCount(list));
    EXPECT_FALSE(FrameIsEnabled(list));
    Close();
    ASSERT_EQ(1, CharCliRecv181(OWN_AGENT, 1u << 2 | 1u << PRIMARY));
    MissionCliGetContext()->map = MISSION_MAP_GAME;
    list = FrameGetChild(Open(), DECK_CHILD_PROFESSIONS);
    EXPECT_EQ(2u, CtlDropListGetCount(list));
    EXPECT_FALSE(FrameIsEnabled(list));
    Close();
}

// A secondary equal to the primary comes from the server: listed as none.
TEST_F(DeckBuilderWindow, ASecondaryLikeThePrimaryIsListedAsNone) {
    Points(OWN_AGENT, 5, PRIMARY);
    ASSERT_EQ(1, CharCliRecv181(OWN_AGENT, 1u << 2 | 1u << PRIMARY));
    const FrameId list = FrameGetChild(Open(), DECK_CHILD_PROFESSIONS);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 2 }), Values(list));
    EXPECT_EQ(0, CtlDropListGetSelection(list));
    Close();
}

// Without skills the pane shows its note in place of the list.
TEST_F(DeckBuilderWindow, AnEmptySkillListShowsTheNote) {
    Points(OWN_AGENT, 5);
    PrefSetFlag(DECK_PREF_SHOW_LIST, 1);
    const FrameId pane = FrameGetChild(Open(), DECK_CHILD_SKILLS);
    const FrameId note = FrameGetChild(pane, DECK_PANE_CHILD_NOTE);
    ASSERT_NE(0u, note);
    EXPECT_EQ(std::wstring(TextEncode(43670)), Coded(note));
    EXPECT_TRUE(FrameIsShown(note));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(pane, DECK_PANE_CHILD_LIST)));
    Close();
}

// A skill dragged from elsewhere is taken in an outpost only.
TEST_F(DeckBuilderWindow, SkillDragsAreAcceptedInAnOutpost) {
    Points(OWN_AGENT, 5);
    const FrameId window = Open();
    EXPECT_EQ(5u, Drag(window, GM_CTL_SKILL_DRAG_KIND));
    EXPECT_EQ(0u, Drag(window, GM_CTL_SKILL_DRAG_KIND + 1));
    MissionCliGetContext()->map = MISSION_MAP_GAME;
    EXPECT_EQ(0u, Drag(window, GM_CTL_SKILL_DRAG_KIND));
    Close();
}

// A skill bar dragging a skill asks whose skills the open deck builder shows;
// with the window closed nobody answers.
TEST_F(DeckBuilderWindow, TheSkillBarDragQueryGetsTheShownAgent) {
    Points(OWN_AGENT, 5);
    uint32_t agent = 0xFFFFFFFF;
    FrameBroadcastMsg(UI_MSG_SKILL_BAR_DRAG, &agent, nullptr);
    EXPECT_EQ(0xFFFFFFFFu, agent);
    Open();
    FrameBroadcastMsg(UI_MSG_SKILL_BAR_DRAG, &agent, nullptr);
    EXPECT_EQ(OWN_AGENT, agent);
    Close();
    agent = 0xFFFFFFFF;
    FrameBroadcastMsg(UI_MSG_SKILL_BAR_DRAG, &agent, nullptr);
    EXPECT_EQ(0xFFFFFFFFu, agent);
}

} // namespace
