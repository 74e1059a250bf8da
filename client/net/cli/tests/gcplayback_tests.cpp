// A recorded connected event carries the socket and the connection reference
// of the process that recorded it: in playback neither may be used.

#include "testing/qvtest.h"
#include "client/net/cli/gclocal.h"

#include "base/rtl/file.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"
#include "engine/event/evtlocal.h"

#include <cstring>
#include <filesystem>

namespace {

void Nothing (const EventRecord *, const void *) {}

EventContext * s_playback;

void StartDispatcher (const EventRecord *, const void *) {
    s_playback = EventContextGetActive();
    GcSrvRegister();
}

class NetCliPlayback : public ::testing::Test {
protected:
    void SetUp () override {
        std::filesystem::path path = std::filesystem::path(TestDataDir()) / "playback.dat";
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        m_archive = ArchiveOpen(path.wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(m_archive);
        ArchiveSetDefault(m_archive);
        EvtSchedulerSetManual(true);
        EvtSchedulerReset();
        m_start = TimeGetOsMs() + 1000;
        GcConnTestReset();
        GcAuthRegister();
    }
    void TearDown () override {
        GcAuthUnregister();
        EvtSchedulerReset();
        EvtSchedulerSetManual(false);
        PropContextSet(nullptr);
        HandleClose(m_archive);
    }
    void RunUntilNoContext () {
        for (unsigned runs = 0; EvtContextCount() && runs < 200; ++runs)
            EvtSchedulerRun(m_start + (m_ms += 1000), 1);
        ASSERT_EQ(EvtContextCount(), 0u);
    }
    HArchive m_archive = nullptr;
    unsigned m_start   = 0;
    unsigned m_ms      = 0;
};

} // namespace

TEST_F(NetCliPlayback, ConnectedEventMakesARecordWithoutSocketOrReference) {
    std::filesystem::path file = std::filesystem::path(TestDataDir()) / "connected.rec";
    std::wstring          name = file.wstring();

    // Record a connected event whose socket and reference are another
    // process's: any use of them would crash.
    EventContext * live = EventContextCreate(Nothing, 0, nullptr, name.c_str());
    EvtSchedulerRun(m_start, 1);
    GcConnectedPayload payload = {};
    payload.socket       = (IoSocket *) (uintptr_t) 0xBAD0;
    payload.connection   = (CGcConnection *) (uintptr_t) 0xBAD8;
    payload.protocol     = MSG_PROTOCOL_AUTH;
    payload.connectionId = 42;
    ASSERT_TRUE(EventPost(live, 0, NET_EVENT_CONNECTED, &payload, sizeof(payload)));
    EvtSchedulerRun(m_start + (m_ms += 16), 1);
    EventQuit();
    RunUntilNoContext();
    EvtSchedulerReset();

    EventContextCreatePlayback(StartDispatcher, name.c_str());
    uint32_t id = 0;
    bool     opened = false;
    for (unsigned runs = 0; EvtContextCount() && runs < 200 && !opened; ++runs) {
        EvtSchedulerRun(m_start + (m_ms += 16), 1);
        opened = GcAuthGetStatus(&id) == NET_AUTH_PENDING;
    }
    ASSERT_TRUE(opened);  // the session runs its handshake

    PropContextSet(s_playback->prop);
    NetAddress game = {};
    AddrFromString(&game, L"127.0.0.1", 1);
    GcConnConnectGame(MSG_PROTOCOL_GAME, game, "x", 1);
    EXPECT_EQ(GcConnTestRecordCount(), 0u);
    // Neither the recorded socket nor the reference is touched.
    GcSrvShutdownSockets();
    GcSrvDestroyAll();
    EXPECT_EQ(GcAuthGetStatus(&id), NET_AUTH_NO_ADDRESS);
    PropContextSet(nullptr);
    RunUntilNoContext();
}
