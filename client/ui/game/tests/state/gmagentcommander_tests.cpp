// The hero commander over the real game state: what setting its hero and
// closing it broadcast, the is-open query, the behaviour buttons and the
// target button's rules.

#include "client/ui/game/gmagentcommander.h"

#include "client/char/charagent.h"
#include "client/char/charobj.h"
#include "client/ui/game/gmagentdoll.h"
#include "client/ui/game/gmprof.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmviewmsg.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "engine/agent/agdef.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"
#include "engine/gr/tests/grddirec.h"
#include "engine/map/map.h"
#include "testing/agenttest.h"
#include "testing/qvtest.h"

#include <string>
#include <vector>

namespace {

// Heroes 4 and 5 are agents 50 and 51 (commander slots 0 and 1); hero 4
// starts in mode 1. Agent 70 is a foe's character.
constexpr uint32_t CMD_HERO_A = 50, CMD_HERO_B = 51, CMD_FOE = 70;
constexpr uint32_t CMD_OWN_TEAM = 0x1234, CMD_FOE_TEAM = 0x99;
constexpr unsigned CMD_MSG_AI_MODE = 19, CMD_MSG_TARGET = 20, CMD_MSG_DROP = 21;

using CmdWords = std::vector<uint32_t>;

class AgentCommanderTest : public GmWindowFixture {
protected:
    void SetUp () override {
        GmWindowFixture::SetUp();
        // The skill bar's images draw through the device.
        DdiRecReset();
        m_device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
        ASSERT_TRUE(m_device);
        GrDeviceSetDefault(m_device);
        ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));  // a selected target's ring lies on it
        ASSERT_TRUE(Receive({ 241, CMD_OWN_TEAM }));
        const std::wstring className = TextEncode(7000);  // the class's coded name
        ASSERT_TRUE(Receive({ 85, 0, 0, 0, 0x01000064, 0, 0, 0, 0, (uintptr_t) className.c_str() }));
        for (unsigned hero : { 4u, 5u })
            ASSERT_TRUE(Receive({ 114, hero, 20, 1, 2, 5, 6, 7, 0 }));
        ASSERT_TRUE(Receive({ 113, 4, CMD_HERO_A, 8, 1 }));
        ASSERT_TRUE(Receive({ 113, 5, CMD_HERO_B, 9, 1 }));
        GmContextCreate();
        GmHeroCommanderRefresh();
        Character(CMD_HERO_A, false);
        Character(CMD_HERO_B, false);
        Watch(UI_MSG_HERO_COMMANDER_OPENED, { GsField::WORD });
        Watch(UI_MSG_HERO_COMMANDER_CLOSED, { GsField::WORD });
    }
    void TearDown () override {
        AvSelectSetManual(0);
        FrameDestroyChildren(m_view);
        for (uint32_t agent : m_agents) {
            AvDestroyView(agent);
            if (AgentIsValid(agent))
                AgentTestRemove(agent);
        }
        GmContextDestroy();
        MapClose();
        GrDeviceSendCommands(m_device);
        HandleClose(m_device);
        GmWindowFixture::TearDown();
    }
    FrameId Open (uint32_t hero) {
        FrameBroadcastMsg(UI_MSG_HERO_COMMANDER_OPEN_REQ, &hero, nullptr);
        return GmFloatingDialogFind(m_view, hero - 4);
    }
    static uint32_t IsOpen (uint32_t agent) {
        UiMsgCommanderQuery query = { agent, 0 };
        FrameBroadcastMsg(UI_MSG_HERO_ENTRY_COMMAND, &query, nullptr);
        return query.answer;
    }
    static void Click (FrameId button) {
        FrameMouseMsg mouse = { 0, 0, 5, 5, 1, 1, 0 };
        FrameMsgSend(FrameLookup(button), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
    }
    // The {id, words...} of each game message sent since the last call.
    std::vector<CmdWords> TakeCommands () {
        std::vector<CmdWords> commands;
        for (const GameStateSent & sent : TakeSent()) {
            const unsigned words = sent.id == CMD_MSG_DROP ? 1 : 2;
            CmdWords          command{ sent.id };
            for (unsigned word = 1; word <= words; ++word)
                command.push_back(sent.Word(word));
            commands.push_back(command);
        }
        return commands;
    }
    // A character with its view, of the own team or (foe) another.
    void Character (uint32_t agent, bool foe) {
        AgentTestCreate(agent, QV_AGENTDEF_CHAR, CHAR_CLASS_MONSTER_BASE, foe ? CMD_FOE_TEAM : CMD_OWN_TEAM);
        AvCreateCharView(agent, 0);
        m_agents.push_back(agent);
    }
    void InGame () { MissionCliGetContext()->map = MISSION_MAP_GAME; }
    // Hero A's target tooltip by text id, with the named target or item.
    static std::wstring Tip (unsigned id, const std::wstring & what = L"") {
        const std::wstring hero = CharacterName(CMD_HERO_A);
        if (what.empty())
            return TextEncodeParams(id, { { 10, hero.c_str() } });
        return TextEncodeParams(id, { { 10, hero.c_str() }, { 11, what.c_str() } });
    }
    static std::wstring Profession (uint32_t agent) { return GmFormatAgentProfession(agent, true); }
    static std::wstring CharacterName (uint32_t agent) {
        const CodedText name = CharCliAgentGetName(agent);
        return name ? name : TextEncode(704);
    }
    std::wstring TargetTip () const {
        const CodedText tip = AgentCommanderTargetTooltip(CMD_HERO_A);
        return tip ? tip : L"";
    }

    std::vector<uint32_t> m_agents;
    HGrDevice             m_device = nullptr;
};

TEST_F(AgentCommanderTest, SettingTheHeroTitlesOnceAndClosingTellsTheEntries) {
    const FrameId commander = Open(4);
    ASSERT_TRUE(commander);
    EXPECT_EQ((std::vector<CmdWords>{ { UI_MSG_HERO_COMMANDER_OPENED, CMD_HERO_A } }), TakeBroadcastWords());
    EXPECT_EQ(CMD_HERO_A, GmAgentDollGetAgent(FrameGetChild(commander, AGENT_COMMANDER_CHILD_DOLL)));

    const uint32_t same = CMD_HERO_A;
    FrameSendMsg(commander, AGENT_COMMANDER_MSG_SET_AGENT, (void *) &same, nullptr);
    EXPECT_TRUE(TakeBroadcastWords().empty());

    FrameClose(commander);
    EXPECT_FALSE(FrameIsValid(commander));
    EXPECT_EQ((std::vector<CmdWords>{ { UI_MSG_HERO_COMMANDER_CLOSED, CMD_HERO_A } }), TakeBroadcastWords());
}

TEST_F(AgentCommanderTest, TitlesNameTheSlotOfAHeroAndNoSlotOtherwise) {
    Character(71, false);
    EXPECT_EQ(std::wstring(TextEncodeParams(50497, { { 1, 2u }, { 10, Profession(CMD_HERO_B).c_str() },
                                                      { 11, CharacterName(CMD_HERO_B).c_str() } })),
              AgentCommanderTitle(CMD_HERO_B));
    EXPECT_EQ(std::wstring(TextEncodeParams(44155, { { 10, Profession(71).c_str() }, { 11, CharacterName(71).c_str() } })),
              AgentCommanderTitle(71));
}

TEST_F(AgentCommanderTest, IsOpenAnswersOnlyFromTheAskedHerosWindow) {
    ASSERT_TRUE(Open(4));
    EXPECT_EQ(0u, IsOpen(CMD_HERO_B));
    ASSERT_TRUE(Open(5));
    EXPECT_EQ(1u, IsOpen(CMD_HERO_A));
    EXPECT_EQ(1u, IsOpen(CMD_HERO_B));
    uint32_t hero = 4;
    FrameBroadcastMsg(UI_MSG_HERO_COMMANDER_CLOSE_REQ, &hero, nullptr);
    EXPECT_EQ(0u, IsOpen(CMD_HERO_A));
    EXPECT_EQ(1u, IsOpen(CMD_HERO_B));
    EXPECT_EQ(0u, IsOpen(0));
}

TEST_F(AgentCommanderTest, BehaviourButtonsShowTheHerosModeAndSendTheirOwn) {
    const FrameId commander = Open(4);
    ASSERT_TRUE(commander);
    for (unsigned mode = 0; mode < 3; ++mode)
        EXPECT_EQ(2 * mode + (mode == 1), AgentCommanderModeImage(CMD_HERO_A, mode)) << mode;
    EXPECT_EQ(4u, AgentCommanderModeImage(CMD_FOE, 2));  // no hero, no mode
    EXPECT_TRUE(FrameHasTooltip(FrameGetChild(commander, 2)));
    TakeSent();
    Click(FrameGetChild(commander, 2));
    EXPECT_EQ((std::vector<CmdWords>{ { CMD_MSG_AI_MODE, CMD_HERO_A, 2 } }), TakeCommands());
    EXPECT_ASSERT(AgentCommanderModeImage(CMD_HERO_A, 3), "No valid case for switch variable 'm_aiMode'");
}

TEST_F(AgentCommanderTest, TargetButtonIsDisabledInAnOutpost) {
    Character(CMD_FOE, true);
    AvSelectSetManual(CMD_FOE);
    const FrameId target = FrameGetChild(Open(4), AGENT_COMMANDER_CHILD_TARGET);
    EXPECT_FALSE(FrameIsEnabled(target));
    EXPECT_EQ(AGENT_COMMANDER_TARGET_DISABLED, AgentCommanderTargetImage(CMD_HERO_A));
    EXPECT_EQ(Tip(56288), TargetTip());
}

// A foe's selection makes a target; a hero's target is cleared by the next
// click even while a foe is selected.
TEST_F(AgentCommanderTest, TargetButtonTargetsTheSelectedFoeAndClearsATarget) {
    InGame();
    Character(CMD_FOE, true);
    Character(71, false);  // an ally
    const FrameId target = FrameGetChild(Open(4), AGENT_COMMANDER_CHILD_TARGET);
    uint32_t selected[2] = { 71, 0 };
    AvSelectSetManual(selected[0]);
    FrameBroadcastMsg(UI_MSG_TARGET_CHANGED, selected, nullptr);
    EXPECT_FALSE(FrameIsEnabled(target));
    selected[0] = CMD_FOE;
    AvSelectSetManual(selected[0]);
    FrameBroadcastMsg(UI_MSG_TARGET_CHANGED, selected, nullptr);
    EXPECT_TRUE(FrameIsEnabled(target));
    EXPECT_EQ(AGENT_COMMANDER_TARGET_NONE, AgentCommanderTargetImage(CMD_HERO_A));
    EXPECT_EQ(Tip(56285, CharacterName(CMD_FOE)), TargetTip());
    TakeSent();
    Click(target);
    EXPECT_EQ((std::vector<CmdWords>{ { CMD_MSG_TARGET, CMD_HERO_A, CMD_FOE } }), TakeCommands());

    ASSERT_TRUE(Receive({ 98, CMD_HERO_A, CMD_FOE }));
    EXPECT_EQ(AGENT_COMMANDER_TARGET_SET, AgentCommanderTargetImage(CMD_HERO_A));
    EXPECT_EQ(Tip(56286, CharacterName(CMD_FOE)), TargetTip());
    Click(target);
    EXPECT_EQ((std::vector<CmdWords>{ { CMD_MSG_TARGET, CMD_HERO_A, 0 } }), TakeCommands());
}

TEST_F(AgentCommanderTest, AHeroCarryingABundleDropsItInsteadOfTargeting) {
    InGame();
    Character(CMD_FOE, true);
    AvSelectSetManual(CMD_FOE);
    CharCliChar * hero = CharCliAgentGetChar(CMD_HERO_A);
    ASSERT_TRUE(hero);
    hero->m_firstSlotItemType = CHAR_BUNDLE_TYPE;
    hero->m_equipped[0]       = 77;  // an item the client does not know
    const FrameId target = FrameGetChild(Open(4), AGENT_COMMANDER_CHILD_TARGET);
    EXPECT_TRUE(FrameIsEnabled(target));
    EXPECT_EQ(AGENT_COMMANDER_TARGET_BUNDLE, AgentCommanderTargetImage(CMD_HERO_A));
    EXPECT_EQ(Tip(57912, TextEncode(3)), TargetTip());
    TakeSent();
    Click(target);
    EXPECT_EQ((std::vector<CmdWords>{ { CMD_MSG_DROP, CMD_HERO_A } }), TakeCommands());
}

} // namespace
