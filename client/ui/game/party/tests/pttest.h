#pragma once
// The party windows' bench: the game windows' bench (own player 3 with
// agent 9 in an outpost) with the party client fed through the loopback
// peer's party messages, and a holder frame that records the notifications
// of the window under test.

#include "client/char/chcli_local.h"
#include "client/const/constmission.h"
#include "client/ui/game/party/pt_local.h"
#include "client/ui/game/tests/state/gmwindowtest.h"

#include <functional>
#include <vector>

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
        ASSERT_TRUE(Receive({ 449, party, agent, owner, hero, 0 }));
    }
    void RemoveHero (uint32_t party, uint32_t agent, uint32_t owner) {
        ASSERT_TRUE(Receive({ 450, party, agent, owner }));
    }
    void AddHenchman (uint32_t party, uint32_t agent) {
        ASSERT_TRUE(Receive({ 446, party, agent, (uintptr_t) L"Hench", 0, 0 }));
    }
    // A player known to the character client, with its agent.
    void Player (uint32_t player, uint32_t agent) {
        CharCliPlayerGrow(CharCliContextGet(), player, "bench")->agent = agent;
    }
    // The first mission of the rule tables whose flags hold (or lack) bits.
    static unsigned MissionWithFlags (uint32_t bits, bool set) {
        for (unsigned id = 0; id < MISSIONS; ++id)
            if (((ConstMissionGetClientData(id).flags & bits) != 0) == set)
                return id;
        return MISSION_NONE;
    }
    static std::vector<PtHeard> TakeHeard () {
        std::vector<PtHeard> heard;
        heard.swap(s_heard);
        return heard;
    }

    FrameId m_holder = 0;

private:
    static int RecordNotify (const FrameMsgHdr & hdr, void * msg, void * reply) {
        if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY) {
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
