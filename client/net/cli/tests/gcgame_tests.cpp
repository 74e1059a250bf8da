#include "client/net/cli/tests/gctest.h"
#include "client/net/cli/gcapi.h"

#include "engine/agent/agagent.h"
#include "engine/agent/agconn.h"
#include "engine/agent/agcontext.h"
#include "engine/agent/agent.h"
#include "engine/agent/agmsg.h"
#include "engine/gr/gr.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr unsigned LEAVE      = 8;
constexpr unsigned FRAME_TIME = 9;

class NetCliGame : public NetCli {
protected:
    void SetUp () override {
        NetCli::SetUp();
        AgentMsgRegister();
        // After the client's tables: the server mirrors them.
        m_server = std::make_unique<CMsgTestGameServer>();
        ASSERT_TRUE(m_server->Start());
        StartClient(m_server->Peer().Port());
        GcAccountState & account = GcAccountGet();
        for (unsigned i = 0; i < 16; ++i) {
            account.accountId[i]   = (uint8_t) (0xA0 + i);
            account.characterId[i] = (uint8_t) (0xC0 + i);
        }
    }

    // The granted address carries another port: the client's port replaces it.
    void Connect () {
        NetAddress granted = {};
        AddrFromString(&granted, L"127.0.0.1:1", 0);
        GcApiConnectGame(11, 12, granted, 14, 15, 16);
    }

    bool Connected () {
        return Pump([&] { return !Results(NET_EVENT_GAME_CONNECTED).empty(); })
            && Results(NET_EVENT_GAME_CONNECTED)[0].Word(0) == 0;
    }

    std::unique_ptr<CMsgTestGameServer> m_server;
};

} // namespace

TEST_F(NetCliGame, ConnectSendsThePreambleToTheClientPortAndCompletes) {
    Connect();
    ASSERT_TRUE(Connected());
    const uint32_t words[] = { 0x000C0500, 37276, 1, 11, 12, 14 };
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(m_server->PreambleWord(i), words[i]) << i;
    std::vector<uint8_t> preamble = m_server->Peer().Preamble();
    ASSERT_EQ(preamble.size(), 64u);
    EXPECT_EQ(preamble[24], 0xA0);
    EXPECT_EQ(preamble[40], 0xC0);
    EXPECT_EQ(m_server->PreambleWord(14), 15u);
    EXPECT_EQ(m_server->PreambleWord(15), 16u);

    PostedResult result = Results(NET_EVENT_GAME_CONNECTED)[0];
    ASSERT_EQ(result.data.size(), 48u);
    EXPECT_EQ(result.Word(1), 11u);
    EXPECT_EQ(result.Word(2), 12u);
    EXPECT_EQ(result.Word(9), 14u);
    EXPECT_EQ(result.Word(11), 16u);
    EXPECT_TRUE(GcApiGetGameConnection());
    EXPECT_EQ(AgentGetServerConnection(), GcApiGetGameConnection());
}

TEST_F(NetCliGame, FrameTimeQuestionIsAnsweredFromTheFrameCounter) {
    Connect();
    ASSERT_TRUE(Connected());
    ASSERT_TRUE(m_server->Peer().Send({ CMsgTestGameServer::ASK_FRAME }));
    ASSERT_TRUE(Pump([&] { return m_server->Peer().Messages().size() == 1; }));
    for (int frame = 0; frame < 50; ++frame)
        GrPerfEndFrame();
    ASSERT_TRUE(m_server->Peer().Send({ CMsgTestGameServer::ASK_FRAME }));
    ASSERT_TRUE(Pump([&] { return m_server->Peer().Messages().size() == 2; }));
    std::vector<CMsgTestPeer::Message> answers = m_server->Peer().Messages();
    EXPECT_EQ(answers[0].id, FRAME_TIME);
    EXPECT_EQ(answers[0].Word(1), 40u);
    EXPECT_EQ(answers[1].Word(1), 20u);
}

TEST_F(NetCliGame, LeavingTwiceSaysGoodbyeOnceAndClosesAfterFourSeconds) {
    Connect();
    ASSERT_TRUE(Connected());
    GcGameLeave();
    GcGameLeave();
    ASSERT_TRUE(Pump([&] { return m_server->Peer().WaitForMessages(1, 0); }));
    Advance(3990);
    Settle();
    EXPECT_EQ(m_server->Peer().Messages().size(), 1u);
    EXPECT_EQ(m_server->Peer().Messages()[0].id, LEAVE);
    EXPECT_TRUE(Results(NET_EVENT_GAME_CLOSED).empty());
    Advance(10);
    ASSERT_TRUE(Pump([&] { return m_server->Peer().WaitForClosed(1, 0); }));
    ASSERT_TRUE(WaitForResult(NET_EVENT_GAME_CLOSED));
    EXPECT_EQ(Results(NET_EVENT_GAME_CLOSED)[0].Word(0), (uint32_t) NET_ERROR_CANCELLED);
    ASSERT_TRUE(Pump([&] { return !GcGameIsConnecting(); }));
    EXPECT_FALSE(GcApiGetGameConnection());
    EXPECT_FALSE(AgentGetServerConnection());
}

TEST_F(NetCliGame, LeaveBeforeTheSocketConnectsRefusesIt) {
    Connect();
    GcGameLeave();
    ASSERT_TRUE(WaitForResult(NET_EVENT_GAME_CONNECTED));
    EXPECT_EQ(Results(NET_EVENT_GAME_CONNECTED)[0].Word(0), (uint32_t) NET_ERROR_CANCELLED);
    ASSERT_TRUE(Pump([&] { return !GcGameIsConnecting() && GcConnTestRecordCount() == 0; }));
    Settle();
    EXPECT_FALSE(m_server->Peer().WaitForSession(0));
    EXPECT_TRUE(Results(NET_EVENT_GAME_CLOSED).empty());
}

TEST_F(NetCliGame, ServerErrorEndsTheConnectionAndIsReported) {
    Connect();
    ASSERT_TRUE(Connected());
    ASSERT_TRUE(m_server->Peer().Send({ CMsgTestGameServer::SERVER_ERROR, 77 }));
    ASSERT_TRUE(WaitForResult(NET_EVENT_GAME_CLOSED));
    EXPECT_EQ(Results(NET_EVENT_GAME_CLOSED)[0].Word(0), 77u);
    ASSERT_TRUE(Pump([&] { return m_server->Peer().WaitForClosed(1, 0); }));
}

TEST_F(NetCliGame, PingsKeepTheNewestTenUpTo5000Ms) {
    Connect();
    ASSERT_TRUE(Connected());
    for (uint32_t ms : { 100u, 300u, 5001u })
        ASSERT_TRUE(m_server->Peer().Send({ CMsgTestGameServer::PING, ms }));
    ASSERT_TRUE(WaitForResult(NET_EVENT_PING, 3));
    const uint32_t * pings = GcAccountGet().pings;
    EXPECT_EQ(pings[0], 300u);
    EXPECT_EQ(pings[1], 100u);
    EXPECT_EQ(pings[2], 0u);
    unsigned latest;
    unsigned average;
    GcApiGetPing(&latest, &average);
    EXPECT_EQ(latest, 300u);
    EXPECT_EQ(average, 200u);
}

namespace {

void AgentNoteNothing (const AgentNotify &) {}

void AgentOwner (unsigned, uint32_t, FAgentNotify * notifyProc, void **) {
    *notifyProc = AgentNoteNothing;
}

// Message 32 for a standing agent at (x, y), as the server sends it.
std::vector<uintptr_t> AgentCreate (unsigned agent, float x, float y) {
    const uintptr_t none = std::bit_cast<uint32_t>(INFINITY);
    return { 32, agent, 0, 1, 0, std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), 0,
             std::bit_cast<uint32_t>(1.0f), 0, 0, 0, std::bit_cast<uint32_t>(1.0f), 0, 0, 0,
             0, 0, 0, 0, 0, 0, none, none, 0, 0, none, none, 0 };
}

} // namespace

TEST_F(NetCliGame, AgentClockStallAndResumeEachReachTheServerOnce) {
    Connect();
    ASSERT_TRUE(Connected());
    AgentUpdate(1000);
    AgentUpdate(250);  // 1250 ms without server time
    AgentUpdate(16);
    ASSERT_TRUE(Pump([&] { return m_server->Peer().Messages().size() == 1; }));
    ASSERT_TRUE(m_server->Peer().Send({ 30, 100 }));
    ASSERT_TRUE(Pump([&] { return AgentGetSyncTimeMs() == 100; }));
    AgentUpdate(16);
    AgentUpdate(16);
    ASSERT_TRUE(Pump([&] { return m_server->Peer().Messages().size() == 2; }));
    Settle();
    const std::vector<CMsgTestPeer::Message> sent = m_server->Peer().Messages();
    ASSERT_EQ(sent.size(), 2u);
    for (unsigned i = 0; i < 2; ++i) {
        EXPECT_EQ(sent[i].id, 10u + i);
        EXPECT_EQ(sent[i].record.size(), 4u);  // the id alone
    }
}

// A broken agent message ends the connection before it changes either world.
TEST_F(NetCliGame, BrokenAgentMessageIsAProtocolError) {
    AgentDefRegister(1, AgentOwner);
    AgentSetWorldRect({ 0.0f, 0.0f, 4096.0f, 4096.0f });
    std::vector<uintptr_t> nan = AgentCreate(6, 10.0f, 10.0f);
    nan[5] = std::bit_cast<uint32_t>(std::nanf(""));
    const std::vector<uintptr_t> cases[] = {
        { 30, 0xffffffff }, nan, AgentCreate(6, 10.0f, 6000.0f), AgentCreate(AGENT_ID_LIMIT, 10.0f, 10.0f),
    };
    unsigned connections = 0;
    for (const std::vector<uintptr_t> & message : cases) {
        Connect();
        ++connections;
        ASSERT_TRUE(WaitForResult(NET_EVENT_GAME_CONNECTED, connections));
        ASSERT_EQ(Results(NET_EVENT_GAME_CONNECTED)[connections - 1].Word(0), 0u);
        if (connections == 1) {
            const std::vector<uintptr_t> create = AgentCreate(5, 100.0f, 200.0f);
            ASSERT_TRUE(m_server->Peer().Send(create.data(), (unsigned) create.size()));
            ASSERT_TRUE(m_server->Peer().Send({ 30, 300 }));
            ASSERT_TRUE(Pump([&] { return AgentGetSyncTimeMs() == 300; }));
        }
        ASSERT_TRUE(m_server->Peer().Send(message.data(), (unsigned) message.size()));
        ASSERT_TRUE(WaitForResult(NET_EVENT_GAME_CLOSED, connections)) << message[0];
        ASSERT_TRUE(Pump([&] { return m_server->Peer().WaitForClosed(connections, 0) && !GcGameIsConnecting(); }));
        EXPECT_EQ(AgentGetSyncTimeMs(), 300u);
        EXPECT_EQ(AgentContextGet().world[WORLD_CLIENT].timerQueue.GetTime(), 0u);
        EXPECT_EQ(AgentContextGet().lag, 300);
        EXPECT_EQ(AgentGet(WORLD_CLIENT, 5).m_point.y, 200.0f);
        EXPECT_FALSE(AgentFind(WORLD_SYNC, 6));
        EXPECT_FALSE(AgentFind(WORLD_CLIENT, 6));
    }
}
