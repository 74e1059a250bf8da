#pragma once
// The party windows' bench: the game windows' bench (own player 3 with
// agent 9 in an outpost) with the party client fed through the loopback
// peer's party messages, and a holder frame that records the notifications
// of the window under test.

#include "client/char/chcli_local.h"
#include "client/const/constmission.h"
#include "client/ui/game/party/pt_local.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "engine/controls/ctlbtn.h"
#include "engine/frame/frlocal.h"

#include <functional>
#include <string>
#include <vector>

// Outposts of the rule tables for a party of eight, and of four without
// party formation.
constexpr unsigned PT_TEST_OUTPOST      = 724;
constexpr unsigned PT_TEST_NO_FORMATION = 725;
// Outposts of the formation's choices: battle outposts of types 4 and 15, a
// type-9 map, the mission choice, the other enter text, a least size of four.
constexpr unsigned PT_TEST_BATTLE_4  = 740;
constexpr unsigned PT_TEST_BATTLE_15 = 741;
constexpr unsigned PT_TEST_TYPE_9    = 742;
constexpr unsigned PT_TEST_CHOICE    = 743;
constexpr unsigned PT_TEST_ALT_TEXT  = 744;
constexpr unsigned PT_TEST_MIN_FOUR  = 745;

// Records the coded labels a button is given, pushed onto it.
inline std::vector<std::wstring> s_labels;
inline int PtRecordLabel (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == CTL_BTN_MSG_SET_TEXT)
        s_labels.emplace_back((const wchar_t *) msg);
    return FrameDefProc(hdr, msg, reply);
}

// A notification a holder heard: its code and value, and the selection
// record of a PT_NOTIFY_SELECT.
struct PtHeard {
    unsigned          notifyId;
    uintptr_t         value;
    PtRosterSelection selection;
    bool operator== (const PtHeard &) const = default;
};

class PtFixture : public GmWindowFixture {
protected:
    void SetUp () override {
        GmWindowFixture::SetUp();
        s_heard.clear();
        m_holder = FrameCreate(m_root, 0, 0, RecordNotify, nullptr, nullptr);
    }
    void TearDown () override {
        FrameDestroy(m_holder);
        GmWindowFixture::TearDown();
    }

    // The game view's own party frame answers the same broadcasts: tests of
    // a single party window take it away first.
    void QuietGameView () {
        FrameDestroy(FrameGetChild(m_view, 89));
    }
    // Assembles party id with the players (flag 1: present) and makes it
    // the own party.
    void OwnParty (uint32_t id, std::initializer_list<uint32_t> players) {
        Assemble(id, players);
        ASSERT_TRUE(Receive({ 433, id, 1 }));
    }
    void Assemble (uint32_t id, std::initializer_list<uint32_t> players) {
        ASSERT_TRUE(Receive({ 465, id }));
        for (uint32_t player : players)
            ASSERT_TRUE(Receive({ 458, id, player, 1 }));
        ASSERT_TRUE(Receive({ 466, id }));
    }
    void AddHero (uint32_t party, uint32_t agent, uint32_t owner, uint32_t hero) {
        ASSERT_TRUE(Receive({ 449, party, owner, agent, hero, 0 }));
    }
    void RemoveHero (uint32_t party, uint32_t agent, uint32_t owner) {
        ASSERT_TRUE(Receive({ 450, party, owner, agent }));
    }
    void AddHenchman (uint32_t party, uint32_t agent) {
        ASSERT_TRUE(Receive({ 446, party, agent, (uintptr_t) L"Hench", 0, 0 }));
    }
    // A player known to the character client, with its agent.
    void Player (uint32_t player, uint32_t agent) {
        CharCliPlayerGrow(CharCliContextGet(), player, "bench")->agent = agent;
    }
    // A frame system message, as the toolkit hands it over.
    static int Deliver (FrameId id, unsigned msgId, void * msg, void * reply = nullptr) {
        return FrameMsgSend(FrameLookup(id), msgId, msg, reply);
    }
    static std::vector<PtHeard> TakeHeard () {
        std::vector<PtHeard> heard;
        heard.swap(s_heard);
        return heard;
    }
    // The messages sent since the last call, each as its id and words.
    std::vector<std::vector<uint32_t>> Sent (unsigned words = 1) {
        std::vector<std::vector<uint32_t>> sent;
        for (const GameStateSent & message : TakeSent()) {
            std::vector<uint32_t> line = { message.id };
            for (unsigned i = 1; i <= words && 4 * i < message.record.size(); ++i)
                line.push_back(message.Word(i));
            sent.push_back(line);
        }
        return sent;
    }

    FrameId m_holder = 0;

private:
    static int RecordNotify (const FrameMsgHdr & hdr, void * msg, void * reply) {
        if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY && ((const FrameNotifyMsg *) msg)->notifyId >= FRAME_NOTIFY_EX) {
            const auto & notify = *(const FrameNotifyMsg *) msg;
            PtHeard      heard  = { notify.notifyId, notify.value, {} };
            if (notify.notifyId == PT_NOTIFY_SELECT && notify.param)
                heard.selection = *(const PtRosterSelection *) notify.param;
            s_heard.push_back(heard);
            return 1;
        }
        return FrameDefProc(hdr, msg, reply);
    }

    static inline std::vector<PtHeard> s_heard;
};
