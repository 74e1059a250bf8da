#pragma once
// The fixture of the character agent tests: character agents made as the
// server's messages make them, monster classes and players sent over the
// wire, and the own character. Agents made here are destroyed before the context goes, so no
// character object outlives its test. The views read the preferences, so a
// fresh local set is made.

#include "testing/gamestatetest.h"
#include "client/char/charagent.h"
#include "client/char/chcli_local.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "engine/agent/agdef.h"
#include "engine/map/map.h"
#include "testing/agenttest.h"
#include "testing/standintest.h"

#include <vector>

class CharAgentTest : public GameStateTest {
protected:
    static constexpr uint32_t OWN_TEAM   = 0x1234;
    static constexpr uint32_t OTHER_TEAM = 0x99;

    void SetUp () override {
        GameStateTest::SetUp();
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
        PrefInit();
        AgentTestReset();
        ASSERT_TRUE(Receive({ 241, OWN_TEAM }));
        StandInLogClear();
    }
    void TearDown () override {
        for (unsigned agent : m_agents)
            if (AgentIsValid(agent))
                AgentTestRemove(agent);
        GameStateTest::TearDown();
    }

    // A monster class with its flags (class word 4) and level (word 7).
    void MonsterClass (unsigned index, uint32_t flags, uint32_t level = 0) {
        ASSERT_TRUE(Receive({ 85, index, 0, 0, 0x01000064, 0, flags, 0, level,
                              (uintptr_t) GameStateCodedName(L"Wolf").c_str() }));
    }
    void Player (unsigned playerId, unsigned agent) {
        ASSERT_TRUE(Receive({ 88, playerId, agent, 0, 2, 0, 0, (uintptr_t) L"Ayla" }));
    }
    CharCliChar * Make (unsigned agent, uint32_t classId, uint32_t token = OWN_TEAM) {
        AgentTestCreate(agent, QV_AGENTDEF_CHAR, classId, token);
        m_agents.push_back(agent);
        return CharCliAgentGetChar(agent);
    }
    CharCliChar * MakeMonster (unsigned agent, unsigned classIndex, uint32_t token = OWN_TEAM) {
        return Make(agent, CHAR_CLASS_MONSTER_BASE + classIndex, token);
    }
    // The own character: a player whose agent the agent system hands over.
    CharCliChar * MakeControlled (unsigned agent, unsigned playerId) {
        Player(playerId, agent);
        CharCliChar * character = Make(agent, CHAR_CLASS_PLAYER_BASE + playerId);
        AgentTestMessage(agent, 1);
        StandInLogClear();
        TakeBroadcasts();
        return character;
    }
    void Status (unsigned agent, uint32_t flags) { ASSERT_TRUE(Receive({ 239, agent, flags })); }

    std::vector<unsigned> m_agents;
};
