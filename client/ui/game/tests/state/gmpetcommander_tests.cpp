// The pet commander over the real game state: its title, what opening and
// closing broadcast, the queries it answers, the pet's removal, and the
// behaviour buttons' requests.

#include "client/ui/game/gmpetcommander.h"

#include "client/char/charobj.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmviewmsg.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "engine/agent/agdef.h"
#include "engine/gr/tests/grddirec.h"
#include "engine/map/map.h"
#include "testing/agenttest.h"
#include "testing/testlog.h"

#include <string>
#include <vector>

namespace {

// The own pet 60 in mode 1; agent 70 is a foe's character.
constexpr uint32_t PC_PET = 60, PC_FOE = 70, PC_TEAM_NUMBER = 4;
constexpr uint32_t PC_OWN_TEAM = 0x1234, PC_FOE_TEAM = 0x99;
constexpr unsigned PC_ROW = 30;
constexpr unsigned PC_MSG_AI_MODE = 19, PC_MSG_TARGET = 20;

using PcWords = std::vector<uint32_t>;

// The party's team entries answer the pet's number.
int AnswerTeamNumber (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == UI_MSG_PET_NUMBER_QUERY)
        ((UiMsgCommanderQuery *) msg)->answer = PC_TEAM_NUMBER;
    return FrameDefProc(hdr, msg, reply);
}

class PetCommanderTest : public GmWindowFixture {
protected:
    void SetUp () override {
        GmWindowFixture::SetUp();
        DdiRecReset();
        m_device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
        ASSERT_TRUE(m_device);
        GrDeviceSetDefault(m_device);
        ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));  // a selected target's ring lies on it
        ASSERT_TRUE(Receive({ 241, PC_OWN_TEAM }));
        m_name = TextEncode(7100);
        ASSERT_TRUE(Receive({ 177, PC_PET, OWN_AGENT, (uintptr_t) m_name.c_str(), 0, 0, 1 }));
        m_numbers = FrameCreate(0, 0, 0, AnswerTeamNumber, nullptr, nullptr);
        FrameRegisterMsg(m_numbers, UI_MSG_PET_NUMBER_QUERY);
        Watch(UI_MSG_PET_COMMANDER_OPENED, { GsField::WORD });
        Watch(UI_MSG_PET_COMMANDER_CLOSED, { GsField::WORD });
    }
    void TearDown () override {
        AvSelectSetManual(0);
        FrameDestroyChildren(m_view);
        FrameDestroy(m_numbers);
        AvDestroyView(PC_FOE);
        if (AgentIsValid(PC_FOE))
            AgentTestRemove(PC_FOE);
        MapClose();
        GrDeviceSendCommands(m_device);
        HandleClose(m_device);
        GmWindowFixture::TearDown();
    }
    FrameId Open (uint32_t pet = PC_PET) {
        FrameBroadcastMsg(UI_MSG_PET_COMMANDER_OPEN_REQ, &pet, nullptr);
        return GmFloatingDialogFind(m_view, PC_ROW);
    }
    static uint32_t IsOpen (uint32_t pet) {
        UiMsgCommanderQuery query = { pet, 0 };
        FrameBroadcastMsg(UI_MSG_PET_COMMANDER_QUERY, &query, nullptr);
        return query.answer;
    }
    void SelectFoe () {
        const std::wstring className = TextEncode(7000);  // the monster class's coded name
        ASSERT_TRUE(Receive({ 85, 0, 0, 0, 0x01000064, 0, 0, 0, 0, (uintptr_t) className.c_str() }));
        AgentTestCreate(PC_FOE, QV_AGENTDEF_CHAR, CHAR_CLASS_MONSTER_BASE, PC_FOE_TEAM);
        AvCreateCharView(PC_FOE, 0);
        AvSelectSetManual(PC_FOE);
    }
    // The {id, agent, value} of each command sent since the last call.
    std::vector<PcWords> TakeCommands () {
        std::vector<PcWords> commands;
        for (const GameStateSent & sent : TakeSent())
            commands.push_back({ sent.id, sent.Word(1), sent.Word(2) });
        return commands;
    }
    // What the window answers a button's question.
    static uint32_t Ask (FrameId button, unsigned notifyId, uintptr_t value) {
        uint32_t answer = ~0u;
        FrameNotify(button, notifyId, value, &answer);
        return answer;
    }
    std::wstring Title (uint32_t number) const {
        return TextEncodeParams(63271, { { TEXT_PARAM_NUMBER_FIRST, number }, { TEXT_PARAM_CODED_FIRST, m_name.c_str() } });
    }

    HGrDevice    m_device  = nullptr;
    FrameId      m_numbers = 0;
    std::wstring m_name;
};

TEST_F(PetCommanderTest, OpeningTitlesTheTeamNumberAndClosingTellsTheEntries) {
    const FrameId commander = Open();
    ASSERT_TRUE(commander);
    EXPECT_EQ(Title(PC_TEAM_NUMBER), std::wstring(PetCommanderTitle(PC_PET)));
    EXPECT_EQ((std::vector<PcWords>{ { UI_MSG_PET_COMMANDER_OPENED, PC_PET } }), TakeBroadcastWords());
    EXPECT_EQ(1u, IsOpen(PC_PET));
    EXPECT_EQ(0u, IsOpen(61));
    uint32_t pet = 0;
    FrameSendMsg(commander, PET_COMMANDER_MSG_GET_PET, nullptr, &pet);
    EXPECT_EQ(PC_PET, pet);

    // A malformed name from the server is refused as it arrives: the title
    // keeps the pet's name.
    ASSERT_TRUE(Receive({ 179, PC_PET, (uintptr_t) L"Rex" }));
    EXPECT_EQ(Title(PC_TEAM_NUMBER), std::wstring(PetCommanderTitle(PC_PET)));

    FrameClose(commander);
    EXPECT_FALSE(FrameIsValid(commander));
    EXPECT_EQ((std::vector<PcWords>{ { UI_MSG_PET_COMMANDER_CLOSED, PC_PET } }), TakeBroadcastWords());
}

TEST_F(PetCommanderTest, ThePetsRemovalDestroysTheWindowAndAMissingRecordNeverOpensIt) {
    const FrameId commander = Open();
    ASSERT_TRUE(commander);
    ASSERT_TRUE(Receive({ 178, PC_PET }));
    EXPECT_FALSE(FrameIsValid(commander));

    // The record is gone before the window reads it: a log line, no window.
    CTestLogLines  log;
    const uint32_t gone = PC_PET;
    EXPECT_FALSE(FrameIsValid(GmFloatingDialogOpen(m_view, PC_ROW, (void *) &gone)));
    EXPECT_EQ(1u, log.Count(L"Pet commander: pet 60 has no record"));
    EXPECT_FALSE(GmFloatingDialogFind(m_view, PC_ROW));
}

// The attack button targets the selected foe; clicked again on the same
// foe it clears the target and sends the pet's own mode back.
TEST_F(PetCommanderTest, TheAttackButtonTwiceOnTheSameTargetClearsItAndKeepsTheMode) {
    const FrameId commander = Open();
    ASSERT_TRUE(commander);
    const FrameId attack = FrameGetChild(commander, 0);
    SelectFoe();
    EXPECT_EQ(1u, Ask(attack, PET_COMMANDER_NOTIFY_MODE, 1));
    TakeSent();
    FrameSendMsg(attack, PET_MODE_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ((std::vector<PcWords>{ { PC_MSG_TARGET, PC_PET, PC_FOE }, { PC_MSG_AI_MODE, PC_PET, 0 } }),
              TakeCommands());
    EXPECT_EQ(PC_FOE, Ask(attack, PET_COMMANDER_NOTIFY_TARGET, 0));
    EXPECT_EQ(0u, Ask(attack, PET_COMMANDER_NOTIFY_MODE, 1)) << "a target shows the attack";
    EXPECT_EQ(1u, Ask(attack, PET_COMMANDER_NOTIFY_MODE, 0));

    FrameSendMsg(attack, PET_MODE_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ((std::vector<PcWords>{ { PC_MSG_TARGET, PC_PET, 0 }, { PC_MSG_AI_MODE, PC_PET, 1 } }), TakeCommands());
    EXPECT_EQ(0u, Ask(attack, PET_COMMANDER_NOTIFY_TARGET, 0));

    // The server's modes are kept only while no target is set.
    ASSERT_TRUE(Receive({ 97, PC_PET, 2 }));
    EXPECT_EQ(2u, Ask(attack, PET_COMMANDER_NOTIFY_MODE, 1));
    ASSERT_TRUE(Receive({ 98, PC_PET, PC_FOE }));
    ASSERT_TRUE(Receive({ 97, PC_PET, 1 }));
    EXPECT_EQ(2u, Ask(attack, PET_COMMANDER_NOTIFY_MODE, 0));

    // Another button sends its mode and no target.
    FrameSendMsg(FrameGetChild(commander, 2), PET_MODE_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ((std::vector<PcWords>{ { PC_MSG_TARGET, PC_PET, 0 }, { PC_MSG_AI_MODE, PC_PET, 2 } }), TakeCommands());
}

} // namespace
