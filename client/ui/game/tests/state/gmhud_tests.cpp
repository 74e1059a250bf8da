// The agent doll and the posse roster over the game state.

#include "client/ui/game/gmagentdoll.h"
#include "client/ui/game/gmdoll.h"
#include "client/ui/game/gmposseroster.h"

#include "client/char/charagent.h"
#include "client/char/charagent_local.h"
#include "client/char/chcli_local.h"
#include "client/mission/mscli_local.h"
#include "engine/frame/frlocal.h"
#include "testing/gamestatetest.h"

#include <vector>

namespace {

std::vector<std::pair<unsigned, uintptr_t>> s_notes;

int GmHudParentProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.notifyId >= FRAME_NOTIFY_EX)
            s_notes.emplace_back(note.notifyId, note.value);
    }
    return FrameDefProc(hdr, msg, reply);
}

// The controlled character is agent 9 of player 3; heroes 4 and 5 are
// activated as agents 50 and 51.
class GmHudTest : public GameStateTest {
protected:
    void SetUp () override {
        GameStateTest::SetUp();
        s_notes.clear();
        MissionCliGetContext()->playerId = 3;
        CharCliPlayerGrow(CharCliContextGet(), 3, "test")->agent = 9;
        m_parent = FrameCreate(m_root, 0, 1, GmHudParentProc, nullptr, nullptr);
        FrameSetRect(m_parent, { 0, 0 }, { 640, 480 });
    }
    void Heroes () {
        for (unsigned hero : { 4u, 5u })
            ASSERT_TRUE(Receive({ 114, hero, 20, 1, 2, 5, 6, 7, 0 }));
        ASSERT_TRUE(Receive({ 113, 4, 50, 8, 1 }));
        ASSERT_TRUE(Receive({ 113, 5, 51, 9, 1 }));
    }
    FrameId Control (FrameProc proc, MathVec2 size, const void * param = nullptr) {
        const FrameId id = FrameCreate(m_parent, 0, 2, proc, (void *) param, nullptr);
        FrameSetRect(id, { 0, 0 }, size);
        FrameRectLayoutPass();
        return id;
    }
    static uint32_t Selected (FrameId roster) {
        uint32_t agent = 77;
        FrameSendMsg(roster, GM_POSSE_MSG_GET_SELECTED, &agent, nullptr);
        return agent;
    }
    FrameId m_parent = 0;
};

TEST_F(GmHudTest, AgentDollShowsTheAgentsAppearanceAndViews) {
    CharCliAgentGrow(&CharCliContextGet()->agentState, 9, "test")->appearance = 0x1234;
    const FrameId doll = Control(GmAgentDollProc, { 100, 150 });
    const uint32_t agents[] = { 9, 60 };  // 60 has no record yet
    FrameSendMsg(doll, GM_AGENT_DOLL_MSG_SET_AGENT, (void *) &agents[0], nullptr);
    EXPECT_EQ(9u, GmAgentDollGetAgent(doll));
    EXPECT_EQ(0x1234u, GmDollGetState(doll).appearance);
    FrameSendMsg(doll, GM_AGENT_DOLL_MSG_SET_AGENT, (void *) &agents[1], nullptr);
    EXPECT_EQ(60u, GmAgentDollGetAgent(doll));
    EXPECT_EQ(0u, GmDollGetState(doll).appearance);

    GmAgentDollCamera camera = { { 0, 0 }, 14 };
    FrameSendMsg(doll, GM_AGENT_DOLL_MSG_SET_CAMERA, &camera, nullptr);
    EXPECT_EQ(14u, GmDollGetState(doll).focusPart);
    GmAgentDollView view = { 3, 1 };
    FrameSendMsg(doll, GM_AGENT_DOLL_MSG_SET_VIEW, &view, nullptr);
    EXPECT_EQ(3u, GmDollGetState(doll).pendingPart);
}

TEST_F(GmHudTest, PosseRosterSelectsAnswersAndFollowsTheHeroes) {
    Heroes();
    const FrameId roster = Control(GmPosseRosterProc, { 300, 80 });
    EXPECT_EQ(9u, Selected(roster));
    const uint32_t dolls[] = { 9, 50, 51 };
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(dolls[i], GmAgentDollGetAgent(FrameGetChild(roster, GM_POSSE_CHILD_DOLL + i)));

    // Selected by the owner: quiet; an agent not in the roster is ignored.
    uint32_t agent = 50;
    FrameSendMsg(roster, GM_POSSE_MSG_SELECT, &agent, nullptr);
    agent = 52;
    FrameSendMsg(roster, GM_POSSE_MSG_SELECT, &agent, nullptr);
    EXPECT_EQ(50u, Selected(roster));
    EXPECT_TRUE(s_notes.empty());

    // The selected hero leaves: the controlled character is selected.
    ASSERT_TRUE(Receive({ 116, 50 }));
    EXPECT_EQ(9u, Selected(roster));
    EXPECT_EQ(51u, GmAgentDollGetAgent(FrameGetChild(roster, GM_POSSE_CHILD_DOLL + 1)));
    EXPECT_FALSE(FrameGetChild(roster, GM_POSSE_CHILD_DOLL + 2));
    EXPECT_EQ((std::vector<std::pair<unsigned, uintptr_t>>{ { 6, 9 } }), s_notes);
}

} // namespace
