#include "client/net/cli/tests/gctest.h"

#include "base/rtl/time.h"
#include "client/param/param.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::mutex               s_hookMutex;
std::vector<std::string> s_lookups;
std::vector<uint32_t>    s_answer;

unsigned AnswerLookup (const char host[], uint32_t addrs[], unsigned maxAddrs) {
    std::lock_guard<std::mutex> lock(s_hookMutex);
    s_lookups.push_back(host);
    unsigned count = 0;
    for (uint32_t addr : s_answer)
        if (count < maxAddrs)
            addrs[count++] = addr;
    return count;
}

void SetAnswer (std::vector<uint32_t> addrs) {
    std::lock_guard<std::mutex> lock(s_hookMutex);
    s_lookups.clear();
    s_answer = std::move(addrs);
    IoLookupSetTestHook(AnswerLookup);
}

std::vector<std::string> Lookups () {
    std::lock_guard<std::mutex> lock(s_hookMutex);
    return s_lookups;
}

// A loopback port on which nothing listens.
unsigned ClosedPort () {
    CMsgTestPeer peer(MSG_PROTOCOL_AUTH);
    peer.Start();
    return peer.Port();
}

NetAddress Loopback (unsigned port) {
    NetAddress addr = {};
    AddrFromString(&addr, L"127.0.0.1", port);
    return addr;
}

} // namespace

TEST_F(NetCli, FixedAuthAddressSendsThePreambleAndIsNeverLookedUp) {
    SetAnswer({});
    CMsgTestAuthServer server;
    ASSERT_TRUE(server.Start());
    StartFixedAuth(server);
    ASSERT_TRUE(Pump([&] { return server.Peer().WaitForSession(0); }));
    EXPECT_EQ(server.Peer().Preamble(), (std::vector<uint8_t>{ 0x00, 0x04, 0x0C, 0x00, 0x9C, 0x91, 0x00, 0x00,
                                                                0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00 }));
    ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION_VALUE));

    // A new name index drops the session and connects again to the same
    // address, still without a lookup.
    EXPECT_TRUE(GcConnStartAuth(2, NetAddress{}));
    ASSERT_TRUE(Pump([&] { return server.Peer().Connections() == 2 && Results(NET_EVENT_SESSION_VALUE).size() == 2; }));
    EXPECT_TRUE(Lookups().empty());
    // The same index again changes nothing and reuses the connection.
    EXPECT_FALSE(GcConnStartAuth(2, NetAddress{}));
    Settle();
    EXPECT_EQ(server.Peer().Connections(), 2u);
}

class NetCliLookup : public NetCli, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown () override {
        ParamSetFlag(PARAM_FLAG_FQDN, 0);
        NetCli::TearDown();
    }
};

TEST_P(NetCliLookup, AuthNameIsLookedUpAndItsAddressConnected) {
    bool fqdn = GetParam();
    ParamSetFlag(PARAM_FLAG_FQDN, fqdn);
    CMsgTestAuthServer server;
    ASSERT_TRUE(server.Start());
    SetAnswer({ 0x7F000001 });
    StartClient(server.Peer().Port());
    EXPECT_EQ(GcConnGetAuthStatus(), NET_AUTH_NO_ADDRESS);
    GcConnStartAuth(0, NetAddress{});
    EXPECT_EQ(GcConnGetAuthStatus(), NET_AUTH_PENDING);
    ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION_VALUE));
    std::vector<std::string> lookups = Lookups();
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].rfind("Auth1.", 0), 0u) << lookups[0];
    EXPECT_EQ(lookups[0].back() == '.', fqdn) << lookups[0];
    // The session's address is the last good one.
    EXPECT_EQ(AddrCompare(GcConnLoadLastAddress(), Loopback(server.Peer().Port())), 0);
}

INSTANTIATE_TEST_SUITE_P(Fqdn, NetCliLookup, ::testing::Bool());

TEST_F(NetCli, PreferredAddressInTheListIsTriedFirst) {
    CMsgTestAuthServer server;
    ASSERT_TRUE(server.Start());
    // Only 127.0.0.1 listens; a random pick would fail three times in four.
    SetAnswer({ 0x7F000002, 0x7F000003, 0x7F000001, 0x7F000004 });
    CLogCapture log;
    StartClient(server.Peer().Port());
    GcConnStartAuth(0, Loopback(server.Peer().Port()));
    ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION_VALUE));
    EXPECT_EQ(log.Count(L"Retrying"), 0u);
    EXPECT_EQ(server.Peer().Connections(), 1u);
}

TEST_F(NetCli, ConnectFailureRetriesOnceThenFailsWith58) {
    unsigned port = ClosedPort();
    SetAnswer({ 0x7F000001 });
    CLogCapture log;
    StartClient(port);
    GcConnStartAuth(0, NetAddress{});
    ASSERT_TRUE(Pump([&] { return GcConnGetAuthStatus() != NET_AUTH_PENDING; }));
    EXPECT_EQ(GcConnGetAuthStatus(), NET_AUTH_NO_CONNECT);
    EXPECT_EQ(log.Count(L"Retrying auth server connection"), 1u);
    // The failure cleared the last good address.
    NetAddress none = {};
    EXPECT_EQ(AddrCompare(GcConnLoadLastAddress(), none), 0);
}

TEST_F(NetCli, UnresolvedNameFailsWith26) {
    SetAnswer({});
    StartClient(GC_DEFAULT_PORT);
    GcConnStartAuth(0, NetAddress{});
    ASSERT_TRUE(Pump([&] { return GcConnGetAuthStatus() != NET_AUTH_PENDING; }));
    EXPECT_EQ(GcConnGetAuthStatus(), NET_AUTH_NO_ADDRESS);
}

TEST_F(NetCli, ConnectionIdsSkipZero) {
    CMsgTestAuthServer server;
    ASSERT_TRUE(server.Start());
    GcConnTestSetLastId(0xFFFFFFFF);
    StartFixedAuth(server);
    ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION_VALUE));
    uint32_t id = 0;
    EXPECT_EQ(GcAuthGetStatus(&id), 0);
    EXPECT_EQ(id, 1u);
}

TEST_F(NetCli, LastGoodAddressIsValidFor12Hours) {
    NetAddress addr = Loopback(4321);
    GcConnSaveLastAddress(addr);
    EXPECT_EQ(AddrCompare(GcConnLoadLastAddress(), addr), 0);
    TimeRealAdvance((GC_LAST_ADDR_VALID_SECONDS - 1) * 1000);
    EXPECT_EQ(AddrCompare(GcConnLoadLastAddress(), addr), 0);
    TimeRealAdvance(1000);
    NetAddress none = {};
    EXPECT_EQ(AddrCompare(GcConnLoadLastAddress(), none), 0);
}
