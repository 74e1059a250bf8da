// The mission client over the real network client, in a real event context,
// against the loopback authentication and game peers on 127.0.0.1: the map
// transfer, the game connection and the instance and map-file steps travel
// the sockets, and the results reach the mission client as posted events.

#include "testing/qvtest.h"
#include "testing/standintest.h"
#include "testing/testlog.h"
#include "client/mission/mscli_local.h"

#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"
#include "client/cinematic/cinecli.h"
#include "client/net/cli/gcaccount.h"
#include "client/net/cli/gcapi.h"
#include "client/net/cli/gcauth.h"
#include "client/net/cli/gcconn.h"
#include "client/net/cli/gcgame.h"
#include "client/net/cli/gctrans.h"
#include "client/pref/pref.h"
#include "engine/event/evtlocal.h"
#include "engine/frame/frdrive.h"
#include "net/msg/tests/msgtestservers.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr unsigned NET_MAP_TRANSFER_REQUEST = 41;  // the default map's request
constexpr unsigned NET_MAP_TRANSFER_GRANT   = 9;
constexpr unsigned NET_SERVER_WORD          = 71;
constexpr unsigned NET_MISSION              = 10;
constexpr unsigned NET_PLAYER               = 77;
constexpr unsigned NET_MAP_FILE             = 0x1234;
constexpr unsigned NET_WAIT_MS              = 10000;

// The game frame's part of the map-file step: it loads whatever it is given.
std::vector<MissionFileReady> s_netFilesReady;

int NetLoaderProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == UI_MSG_MISSION_FILE_READY) {
        MissionFileReady & ready = *(MissionFileReady *) msg;
        s_netFilesReady.push_back(ready);
        *ready.result = 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

void NetOnCreate (const EventRecord *, const void *) {}

// The leave-game resets of the other modules run through recording wrappers
// (the link wraps them): each notes what the mission client showed at that
// moment and adds its call to the stand-ins' call log (the cinematic
// stand-in logs its own); then the real reset runs.
struct NetLeaveStep {
    std::string name;
    bool        versionsLoaded;
    unsigned    missionId;
};
std::vector<NetLeaveStep> s_netLeaveSteps;

void NetLeaveSample (const char name[]) {
    bool versionsLoaded = (MissionCliGetContext()->versions.flags & MISSION_VERSIONS_LOADED) != 0;
    s_netLeaveSteps.push_back({ name, versionsLoaded, MissionCliGetMissionId() });
}

void NetLeaveRecord (const char name[]) {
    NetLeaveSample(name);
    StandInLog("%s", name);
}

std::vector<unsigned> s_netPosted;

void NetRecordPosted (const EventRecord *, const void * data) {
    EventPostedData posted;
    memcpy(&posted, data, sizeof(posted));
    s_netPosted.push_back(posted.code);
}

// The network client as start-up leaves it, its game port on the game peer
// and its authentication server the authentication peer, in an event context
// the test steps with a clock it drives. The game tables stay registered for
// the program: the mission client's went in before main, beside them.
class MissionNet : public ::testing::Test {
protected:
    static void SetUpTestSuite () {
        std::filesystem::path path = std::filesystem::path(TestDataDir()) / "mission_net.dat";
        std::error_code       ignored;
        std::filesystem::remove(path, ignored);
        s_archive = ArchiveOpen(path.wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(s_archive);
        ArchiveSetDefault(s_archive);
        PrefInit();
        GcAuthRegister();
        GcGameRegister();
    }

    static void TearDownTestSuite () {
        HandleClose(s_archive);
        s_archive = nullptr;
    }

    void SetUp () override {
        s_netPosted.clear();
        s_netFilesReady.clear();
        EvtSchedulerSetManual(true);
        EvtSchedulerReset();
        m_start   = TimeGetOsMs() + 1000;
        m_context = EventContextCreate(NetOnCreate, 0, nullptr, nullptr);
        EvtSchedulerRun(m_start, 1);
        PropContextSet(m_context->prop);
        FrameRootCreate();
        m_loader = FrameCreate(0, 0, 0, NetLoaderProc, nullptr, nullptr);
        FrameRegisterMsg(m_loader, UI_MSG_MISSION_FILE_READY);

        GcAccountReset();
        m_queue = MsgQueueCreate(16);
        GcAuthSetSendQueue(m_queue);
        EventHandlerRegister(EVENT_POSTED, NetRecordPosted, 0);
        MissionCliGameInit();

        // After the client's tables: the peers mirror them.
        m_auth = std::make_unique<CMsgTestAuthServer>();
        m_game = std::make_unique<CMsgTestGameServer>();
        ASSERT_TRUE(m_auth->Start());
        ASSERT_TRUE(m_game->Start());
        wchar_t text[32];
        swprintf(text, 32, L"127.0.0.1:%u", m_auth->Peer().Port());
        GcApiSetAuthServer(text);
        GcConnInit(m_game->Peer().Port());
        GcSrvRegister();
        GcConnStartAuth(0, GcConnLoadLastAddress());
        ASSERT_TRUE(Pump([] { return Posted(NET_EVENT_SESSION_VALUE); }));
    }

    void TearDown () override {
        PropContextSet(m_context->prop);
        MissionCliGameShutdown();
        EventHandlerUnregister(EVENT_POSTED, NetRecordPosted);
        GcTransactionDestroyAll();
        MsgQueueFlush(m_queue);
        GcSrvShutdownSockets();
        GcConnShutdown();
        GcSrvDestroyAll();
        GcConnWaitIdle();
        GcSrvUnregister();
        GcAuthSetSendQueue(nullptr);
        MsgQueueDestroy(m_queue);
        FrameRootDestroy();
        FrameReleasePendingIds();

        EventQuit();
        for (unsigned runs = 0; EvtContextCount() && runs < 100; ++runs)
            EvtSchedulerRun(m_start + (m_clock += 1000), 1);
        EvtSchedulerReset();
        EvtSchedulerSetManual(false);
        PropContextSet(nullptr);
    }

    static bool Posted (unsigned code) {
        for (unsigned posted : s_netPosted)
            if (posted == code)
                return true;
        return false;
    }

    // Runs the context and flushes the send queue (the game connection's
    // too) until pred holds; false after NET_WAIT_MS of real time.
    bool Pump (const std::function<bool ()> & pred) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(NET_WAIT_MS);
        for (;;) {
            EvtSchedulerRun(m_start + m_clock, 1);
            PropContextSet(m_context->prop);
            MsgQueueFlush(m_queue);
            if (pred())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // A default-map request granted by the authentication peer, up to the
    // connected game.
    void Connect () {
        // The grant names another port: the client's game port replaces it.
        static const uint8_t grantAddress[24] = { 2, 0, 0, 1, 127, 0, 0, 1 };
        m_auth->Peer().OnMessage(NET_MAP_TRANSFER_REQUEST, [] (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
            return peer.Send({ NET_MAP_TRANSFER_GRANT, msg.Word(1), NET_SERVER_WORD, NET_MISSION,
                               (uintptr_t) grantAddress, 73 });
        });
        MissionCliRequestDefaultMap(0);
        EXPECT_TRUE(MissionCliIsTransferPending());
        ASSERT_TRUE(Pump([] { return MissionCliIsConnected() != 0; }));
    }

    // Message 408 for the granted mission; the languages (143) follow once
    // both the connect result and the instance are in.
    void Instance () {
        ASSERT_TRUE(m_game->Peer().Send({ 408, NET_PLAYER, NET_MISSION, MISSION_MAP_OUTPOST, 3, 1, 0 }));
        ASSERT_TRUE(Pump([&] { return !GameReceived(143).empty(); }));
    }

    // The game peer's messages of that id so far.
    std::vector<CMsgTestPeer::Message> GameReceived (unsigned id) {
        std::vector<CMsgTestPeer::Message> found;
        for (const CMsgTestPeer::Message & msg : m_game->Peer().Messages())
            if (msg.id == id)
                found.push_back(msg);
        return found;
    }

    EventContext *                      m_context = nullptr;
    static inline HArchive              s_archive = nullptr;
    MsgQueue *                          m_queue   = nullptr;
    FrameId                             m_loader  = 0;
    unsigned                            m_start   = 0;
    unsigned                            m_clock   = 0;
    std::unique_ptr<CMsgTestAuthServer> m_auth;
    std::unique_ptr<CMsgTestGameServer> m_game;
};

} // namespace

extern "C" {
void __real__Z15AccountCliResetv ();
void __real__Z12CineCliResetv ();
void __real__Z19CommCliClearSentLogv ();
void __real__Z13PartyCliResetv ();
void __real__Z12CharCliResetv ();
void __real__Z12ItemCliResetv ();
void __real__Z16GuildCliResetMapv ();
void __real__Z13TradeCliResetv ();

void __wrap__Z15AccountCliResetv () {
    NetLeaveRecord("AccountCliReset()");
    __real__Z15AccountCliResetv();
}
void __wrap__Z12CineCliResetv () {
    NetLeaveRecord("CineCliReset()");
    __real__Z12CineCliResetv();
}
void __wrap__Z19CommCliClearSentLogv () {
    NetLeaveRecord("CommCliClearSentLog()");
    __real__Z19CommCliClearSentLogv();
}
void __wrap__Z13PartyCliResetv () {
    NetLeaveRecord("PartyCliReset()");
    __real__Z13PartyCliResetv();
}
void __wrap__Z12CharCliResetv () {
    NetLeaveRecord("CharCliReset()");
    __real__Z12CharCliResetv();
}
void __wrap__Z12ItemCliResetv () {
    NetLeaveRecord("ItemCliReset()");
    __real__Z12ItemCliResetv();
}
void __wrap__Z16GuildCliResetMapv () {
    NetLeaveRecord("GuildCliResetMap()");
    __real__Z16GuildCliResetMapv();
}
void __wrap__Z13TradeCliResetv () {
    NetLeaveRecord("TradeCliReset()");
    __real__Z13TradeCliResetv();
}
}

TEST_F(MissionNet, DefaultMapEndsConnectedWithInstanceAndMapFileApplied) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    EXPECT_FALSE(MissionCliIsTransferPending());
    ASSERT_EQ(1u, m_auth->Requests(NET_MAP_TRANSFER_REQUEST).size());
    EXPECT_EQ(NET_SERVER_WORD, m_game->PreambleWord(3));
    EXPECT_EQ(NET_MISSION, m_game->PreambleWord(4));
    EXPECT_EQ(73u, m_game->PreambleWord(5));

    ASSERT_NO_FATAL_FAILURE(Instance());
    EXPECT_EQ(NET_MISSION, MissionCliGetMissionId());
    EXPECT_EQ(NET_MISSION, MissionCliGetPlayerMapId());
    EXPECT_EQ(NET_PLAYER, MissionCliGetPlayerId());
    EXPECT_EQ(3, MissionCliGetDistrict());
    EXPECT_EQ(1u, MissionCliGetDistrictLanguage());

    // The map file: broadcast to the game frame, which loads it, and the
    // server hears of the load with the client id.
    const uint8_t serverTime[8] = { 0, 0, 0, 0, 0, 0, 0, 1 };
    ASSERT_TRUE(m_game->Peer().Send({ 404, NET_MAP_FILE, std::bit_cast<uint32_t>(1.5f),
                                      std::bit_cast<uint32_t>(-2.0f), 0, 255, 6, (uintptr_t) serverTime }));
    ASSERT_TRUE(Pump([&] { return !GameReceived(142).empty(); }));
    ASSERT_EQ(1u, s_netFilesReady.size());
    const MissionFileReady & ready = s_netFilesReady[0];
    EXPECT_EQ(NET_MISSION, ready.missionId);
    EXPECT_EQ((uint32_t) MISSION_MAP_OUTPOST, ready.map);
    EXPECT_FLOAT_EQ(1.5f, ready.x);
    EXPECT_FLOAT_EQ(-2.0f, ready.y);
    EXPECT_FLOAT_EQ(2.0f * std::numbers::pi_v<float>, ready.facing);
    EXPECT_EQ(6u, ready.value);
    uint8_t clientId[16];
    GcApiGetClientId(clientId);
    std::vector<CMsgTestPeer::Message> loaded = GameReceived(142);
    ASSERT_EQ(1u, loaded.size());
    ASSERT_GE(loaded[0].record.size(), 20u);
    EXPECT_EQ(0, memcmp(clientId, loaded[0].record.data() + 4, sizeof(clientId)));
    EXPECT_TRUE(GameReceived(138).empty());
    EXPECT_EQ(1u, GameReceived(143).size());
    EXPECT_TRUE(MissionCliIsConnected());
}

// Cinematic commands are server data: misuse is logged and the game goes on.
TEST_F(MissionNet, CinematicMisuseIsLoggedAndTheGameGoesOn) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Instance());
    CTestLogLines  withoutScript, invalid, oversized;
    CMsgTestPeer & peer = m_game->Peer();
    ASSERT_TRUE(peer.Send({ 255, 1 }));
    const uint8_t statement95[] = { 0, 95, 0, 0, 0, 0, 0 };
    ASSERT_TRUE(peer.Send({ 259, sizeof(statement95), (uintptr_t) statement95 }));
    ASSERT_TRUE(peer.Send({ 259, 0, 0 }));
    ASSERT_TRUE(Pump([] { return CineCliIsRunning(); }));
    EXPECT_EQ(1u, withoutScript.Count(L"Cinematic scene start without a script"));
    EXPECT_EQ(1u, invalid.Count(L"Invalid cinematic script received"));
    // 8 MB of chunks: refused past the cap, and no script comes of them.
    const std::vector<uint8_t> chunk(1024, 1);
    for (unsigned n = 0; n < 8192; ++n) {
        ASSERT_TRUE(peer.Send({ 259, chunk.size(), (uintptr_t) chunk.data() }));
        if (n % 256 == 255) {
            ASSERT_TRUE(Pump([] { return !CineCliIsRunning(); }));
        }
    }
    ASSERT_TRUE(peer.Send({ 259, 0, 0 }));
    ASSERT_TRUE(peer.Send({ 256, 1 }));
    ASSERT_TRUE(Pump([] { return CineCliIsRunning(); }));
    EXPECT_EQ(1u, oversized.Count(L"Cinematic script exceeds"));

    // The player's skip reaches the server.
    CineCliRequestSkip();
    ASSERT_TRUE(Pump([&] { return !GameReceived(97).empty(); }));
    EXPECT_EQ(4u, GameReceived(97)[0].record.size());
    EXPECT_TRUE(MissionCliIsConnected());
}

TEST_F(MissionNet, ClosedGameResetsEveryModuleInOrder) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Instance());
    // The versions list loads the versions cache, which leaving drops.
    ASSERT_TRUE(m_game->Peer().Send({ 414, 1, NET_MISSION, 0 }));
    ASSERT_TRUE(Pump([&] { return !GameReceived(144).empty(); }));
    ASSERT_TRUE(MissionCliGetContext()->versions.flags & MISSION_VERSIONS_LOADED);
    StandInLogClear();
    s_netLeaveSteps.clear();
    ASSERT_TRUE(m_game->Peer().Send({ CMsgTestGameServer::SERVER_ERROR, 77 }));
    ASSERT_TRUE(Pump([] { return !MissionCliIsConnected(); }));

    const std::vector<std::string> order = { "AccountCliReset()", "CineCliReset()",    "CommCliClearSentLog()", "PartyCliReset()",
                                             "CharCliReset()",    "ItemCliReset()",        "GuildCliResetMap()",
                                             "TradeCliReset()" };
    std::vector<std::string> resets;
    for (const std::string & line : StandInTake())
        if (std::find(order.begin(), order.end(), line) != order.end())
            resets.push_back(line);
    EXPECT_EQ(order, resets);

    // The manifests and the mission context went first: every module reset
    // saw the versions cache dropped and the context empty.
    ASSERT_EQ(order.size(), s_netLeaveSteps.size());
    for (const NetLeaveStep & step : s_netLeaveSteps) {
        EXPECT_FALSE(step.versionsLoaded) << step.name;
        EXPECT_EQ(MISSION_NONE, step.missionId) << step.name;
    }
    EXPECT_EQ(NET_MISSION, MissionCliGetPlayerMapId());
}
