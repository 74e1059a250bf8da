// The views' targets reach the server as request 191.

#include "client/char/tests/charagenttest.h"
#include "client/present/av.h"

#include <array>

namespace {

class CharTarget : public CharAgentTest {
protected:
    void SetUp () override {
        CharAgentTest::SetUp();
        ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
        AvLevelLoad();
        MonsterClass(1, 0);
        MakeMonster(40, 1, OTHER_TEAM);
        MakeMonster(41, 1);
        TakeSent();
    }
    void TearDown () override {
        // The character client's agents go first, as the server removes them.
        for (unsigned agent : m_agents)
            if (AgentIsValid(agent))
                AgentTestRemove(agent);
        AvDestroyAll();
        MapClose();
        CharAgentTest::TearDown();
    }
    std::vector<std::array<uint32_t, 2>> Requests () {
        std::vector<std::array<uint32_t, 2>> requests;
        for (const GameStateSent & sent : TakeSent()) {
            EXPECT_EQ(191u, sent.id);
            requests.push_back({ sent.Word(1), sent.Word(2) });
        }
        return requests;
    }
};

TEST_F(CharTarget, TheCurrentAndTheMarkedAutoTargetAreSentOnChangeOnly) {
    using Sent = std::vector<std::array<uint32_t, 2>>;
    AvSelectSetAutoTarget(true);  // the foe at the focus point
    ASSERT_EQ(40u, AvSelectGetAuto());
    EXPECT_EQ((Sent{ { 40, 0 } }), Requests());
    AvSelectSetManual(41);
    EXPECT_EQ((Sent{ { 41, 40 } }), Requests()) << "the auto target marked beside a friend";
    AvSelectSetManual(41);
    EXPECT_EQ(Sent{}, Requests());
    AvSelectSetManual(40);
    EXPECT_EQ((Sent{ { 40, 0 } }), Requests());
    AvSelectSetAutoTarget(false);
    EXPECT_EQ(Sent{}, Requests()) << "the current target stays";
}

} // namespace
