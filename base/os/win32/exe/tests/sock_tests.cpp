#include "testing/qvtest.h"
#include "base/os/exesock.h"

#include <windows.h>
#include <winsock.h>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr unsigned WAIT_MS = 10000;

struct Event {
    unsigned   code;
    IoSocket * sock;
    void *     argument;
    unsigned   firstByte;
    NetAddress peer;
};

// The owner of one connection: records its notifications. The connect
// argument and then the socket's user word point at it.
struct Conn {
    std::mutex              mutex;
    std::condition_variable changed;
    std::vector<Event>      events;
    std::vector<std::string> deliveries;  // each data block as delivered
    std::string             received;     // the consumed bytes in order
    unsigned                connectResult = 1;
    std::string             sendOnConnect;  // sent from the connected notification
    std::vector<unsigned>   consumePlan;  // bytes consumed per delivery; after the plan all
    bool                    keepDeliveries = true;

    template <class Pred>
    bool WaitUntil (Pred pred, std::chrono::milliseconds timeout = std::chrono::milliseconds(WAIT_MS)) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return pred(*this); });
    }
    bool WaitForEvents (size_t count) {
        return WaitUntil([count] (Conn & conn) { return conn.events.size() >= count; });
    }
    bool WaitForBytes (size_t bytes, std::chrono::milliseconds timeout = std::chrono::milliseconds(WAIT_MS)) {
        return WaitUntil([bytes] (Conn & conn) { return conn.received.size() >= bytes; }, timeout);
    }
    std::vector<unsigned> Codes () {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<unsigned> codes;
        for (const Event & event : events)
            codes.push_back(event.code);
        return codes;
    }
    Event EventAt (size_t index) {
        std::lock_guard<std::mutex> lock(mutex);
        return events.at(index);
    }
    IoSocket * Socket () {
        std::lock_guard<std::mutex> lock(mutex);
        return events.empty() ? nullptr : events[0].sock;
    }
};

unsigned ConnNotify (IoSocket * sock, unsigned code, IoSocketNotify * notify, void ** userData) {
    Conn * conn = (Conn *) *userData;
    if (code == IO_SOCKET_NOTIFY_FAILED || code == IO_SOCKET_NOTIFY_CONNECTED) {
        EXPECT_FALSE(conn);
        conn = (Conn *) notify->connect.argument;
        *userData = conn;
    }
    unsigned result = 1;
    {
        std::lock_guard<std::mutex> lock(conn->mutex);
        Event event = { code, sock, nullptr, 0, {} };
        if (code == IO_SOCKET_NOTIFY_FAILED || code == IO_SOCKET_NOTIFY_CONNECTED) {
            event.argument  = notify->connect.argument;
            event.firstByte = notify->connect.firstByte;
            event.peer      = notify->connect.peer;
            if (code == IO_SOCKET_NOTIFY_CONNECTED) {
                result = conn->connectResult;
                if (!conn->sendOnConnect.empty()) {
                    EXPECT_TRUE(IoSocketSend(sock, conn->sendOnConnect.data(), (unsigned) conn->sendOnConnect.size()));
                }
            }
        }
        if (code == IO_SOCKET_NOTIFY_CLOSED) {
            EXPECT_FALSE(notify);
        }
        if (code == IO_SOCKET_NOTIFY_DATA) {
            IoSocketDataNotify & data = notify->data;
            EXPECT_EQ(0u, data.consumed);
            size_t index = conn->deliveries.size();
            unsigned consumed = index < conn->consumePlan.size() ? conn->consumePlan[index] : data.bytes;
            if (conn->keepDeliveries || index < conn->consumePlan.size())
                conn->deliveries.emplace_back((const char *) data.buffer, data.bytes);
            conn->received.append((const char *) data.buffer, consumed < data.bytes ? consumed : data.bytes);
            data.consumed = consumed;
        }
        else {
            conn->events.push_back(event);
        }
    }
    conn->changed.notify_all();
    return result;
}

// The peer side, in plain blocking sockets on 127.0.0.1.
class Listener {
public:
    explicit Listener (int backlog = 8) {
        m_sock = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in sin = {};
        sin.sin_family      = AF_INET;
        sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(0, bind(m_sock, (sockaddr *) &sin, sizeof(sin)));
        EXPECT_EQ(0, listen(m_sock, backlog));
        int length = sizeof(sin);
        EXPECT_EQ(0, getsockname(m_sock, (sockaddr *) &sin, &length));
        memset(&m_addr, 0, sizeof(m_addr));
        m_addr.family = NET_ADDRESS_FAMILY_IPV4;
        m_addr.port   = sin.sin_port;
        m_addr.ip     = sin.sin_addr.s_addr;
    }
    ~Listener () { Close(); }
    void Close () {
        if (m_sock != INVALID_SOCKET)
            closesocket(m_sock);
        m_sock = INVALID_SOCKET;
    }
    const NetAddress & Addr () const { return m_addr; }

    // INVALID_SOCKET when no connection came within ms.
    SOCKET Accept (unsigned ms = WAIT_MS) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(m_sock, &set);
        timeval timeout = { (long) (ms / 1000), (long) (ms % 1000 * 1000) };
        if (select(0, &set, nullptr, nullptr, &timeout) != 1)
            return INVALID_SOCKET;
        return accept(m_sock, nullptr, nullptr);
    }

private:
    SOCKET     m_sock;
    NetAddress m_addr;
};

// Reads exactly bytes unless the peer closes or nothing comes for WAIT_MS.
std::string PeerRecv (SOCKET sock, size_t bytes) {
    std::string data;
    std::vector<char> buffer(65536);
    while (data.size() < bytes) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(sock, &set);
        timeval timeout = { WAIT_MS / 1000, 0 };
        if (select(0, &set, nullptr, nullptr, &timeout) != 1)
            break;
        size_t want = bytes - data.size() < buffer.size() ? bytes - data.size() : buffer.size();
        int got = recv(sock, buffer.data(), (int) want, 0);
        if (got <= 0)
            break;
        data.append(buffer.data(), (size_t) got);
    }
    return data;
}

// True when the peer's side reads the end of the stream within WAIT_MS.
bool PeerSeesEnd (SOCKET sock) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(sock, &set);
    timeval timeout = { WAIT_MS / 1000, 0 };
    char byte;
    return select(0, &set, nullptr, nullptr, &timeout) == 1 && recv(sock, &byte, 1, 0) <= 0;
}

bool PeerSend (SOCKET sock, const std::string & data) {
    size_t sent = 0;
    while (sent < data.size()) {
        int bytes = send(sock, data.data() + sent, (int) (data.size() - sent), 0);
        if (bytes <= 0)
            return false;
        sent += (size_t) bytes;
    }
    return true;
}

// A port on which nothing listens.
NetAddress ClosedPort () {
    Listener listener;
    return listener.Addr();
}

std::string Pattern (size_t bytes, uint32_t seed) {
    std::string data(bytes, '\0');
    uint32_t x = seed;
    for (char & ch : data) {
        x = x * 1664525 + 1013904223;
        ch = (char) (x >> 24);
    }
    return data;
}

// Fills the accept queue of a listener with a backlog of 1, so that the
// system leaves a further connection attempt pending.
class FullListener {
public:
    FullListener () : m_listener(1) {
        for (int i = 0; i < 8; ++i) {
            SOCKET sock = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            u_long nonBlocking = 1;
            ioctlsocket(sock, FIONBIO, &nonBlocking);
            sockaddr_in sin = {};
            sin.sin_family      = AF_INET;
            sin.sin_port        = m_listener.Addr().port;
            sin.sin_addr.s_addr = m_listener.Addr().ip;
            connect(sock, (sockaddr *) &sin, sizeof(sin));
            m_fillers.push_back(sock);
            fd_set set;
            FD_ZERO(&set);
            FD_SET(sock, &set);
            timeval timeout = { 0, 300000 };
            if (select(0, nullptr, &set, nullptr, &timeout) != 1) {
                m_full = true;
                break;
            }
        }
    }
    ~FullListener () {
        for (SOCKET sock : m_fillers)
            closesocket(sock);
    }
    bool IsFull () const { return m_full; }
    Listener & Get () { return m_listener; }

private:
    Listener            m_listener;
    std::vector<SOCKET> m_fillers;
    bool                m_full = false;
};

} // namespace

TEST(IoSocket, FailedConnectionsFailOnceWithoutClosed) {
    // A closed port refuses the attempt; port 0 Windows refuses at once, when
    // connect is called, and reports no connect event of its own.
    NetAddress portZero = ClosedPort();
    AddrSetPort(&portZero, 0);
    const NetAddress targets[] = { ClosedPort(), portZero };
    Conn conns[2];
    unsigned ids[2] = {};
    const char initial[] = "Qv";
    for (int i = 0; i < 2; ++i) {
        IoSocketConnect(&ids[i], targets[i], ConnNotify, &conns[i], initial, 2, 65535, 65535);
        EXPECT_NE(0u, ids[i]);
        ASSERT_TRUE(conns[i].WaitForEvents(1)) << i;
    }
    EXPECT_NE(ids[0], ids[1]);

    // A later connection's events queue behind anything left of the first ones.
    Listener listener;
    Conn later;
    unsigned laterId;
    IoSocketConnect(&laterId, listener.Addr(), ConnNotify, &later, nullptr, 0, 0, 0);
    SOCKET peer = listener.Accept();
    ASSERT_TRUE(later.WaitForEvents(1));
    closesocket(peer);
    ASSERT_TRUE(later.WaitForEvents(2));
    IoSocketDelete(later.Socket());

    for (Conn & conn : conns) {
        EXPECT_THAT(conn.Codes(), ::testing::ElementsAre(IO_SOCKET_NOTIFY_FAILED));
        Event failed = conn.EventAt(0);
        EXPECT_EQ(nullptr, failed.sock);
        EXPECT_EQ(&conn, failed.argument);
        EXPECT_EQ((unsigned) 'Q', failed.firstByte);
        EXPECT_EQ(0u, failed.peer.ip);
    }
}

TEST(IoSocket, ConnectedNotifyRefusingTheConnectionGetsClosed) {
    Listener listener;
    Conn conn;
    conn.connectResult = 0;
    unsigned id;
    IoSocketConnect(&id, listener.Addr(), ConnNotify, &conn, nullptr, 0, 0, 0);
    SOCKET peer = listener.Accept();
    ASSERT_NE(INVALID_SOCKET, peer);
    ASSERT_TRUE(conn.WaitForEvents(2));
    EXPECT_THAT(conn.Codes(), ::testing::ElementsAre(IO_SOCKET_NOTIFY_CONNECTED, IO_SOCKET_NOTIFY_CLOSED));
    Event connected = conn.EventAt(0);
    EXPECT_NE(nullptr, connected.sock);
    EXPECT_EQ(connected.sock, conn.EventAt(1).sock);
    EXPECT_EQ(&conn, connected.argument);
    EXPECT_EQ(0u, connected.firstByte);
    EXPECT_EQ(0, memcmp(&listener.Addr(), &connected.peer, sizeof(NetAddress)));
    EXPECT_TRUE(PeerSeesEnd(peer));
    EXPECT_FALSE(IoSocketSend(connected.sock, "x", 1)) << "a closed socket takes no more bytes";
    IoSocketDelete(connected.sock);
    closesocket(peer);
}

TEST(IoSocket, BytesGivenBeforeTheConnectionStandsLeaveFirstInOrder) {
    Listener listener;
    Conn conn;
    conn.sendOnConnect = Pattern(5000, 1);
    unsigned id;
    IoSocketConnect(&id, listener.Addr(), ConnNotify, &conn, "abc", 3, 0, 0);
    SOCKET peer = listener.Accept();
    ASSERT_NE(INVALID_SOCKET, peer);
    ASSERT_TRUE(conn.WaitForEvents(1));
    IoSocket * sock = conn.Socket();
    EXPECT_EQ((unsigned) 'a', conn.EventAt(0).firstByte);
    std::string later;
    for (uint32_t i = 2; i < 6; ++i) {
        std::string part = Pattern(3000, i);
        EXPECT_TRUE(IoSocketSend(sock, part.data(), (unsigned) part.size()));
        later += part;
    }
    std::string expected = "abc" + conn.sendOnConnect + later;
    EXPECT_TRUE(PeerRecv(peer, expected.size()) == expected);
    closesocket(peer);
    ASSERT_TRUE(conn.WaitForEvents(2));
    EXPECT_THAT(conn.Codes(), ::testing::ElementsAre(IO_SOCKET_NOTIFY_CONNECTED, IO_SOCKET_NOTIFY_CLOSED));
    IoSocketDelete(sock);
}

TEST(IoSocket, UnconsumedBytesComeAgainWithTheNextOnes) {
    Listener listener;
    Conn conn;
    conn.consumePlan = { 0, 2 };
    unsigned id;
    IoSocketConnect(&id, listener.Addr(), ConnNotify, &conn, nullptr, 0, 0, 0);
    SOCKET peer = listener.Accept();
    ASSERT_NE(INVALID_SOCKET, peer);
    ASSERT_TRUE(conn.WaitForEvents(1));

    const char * const parts[] = { "abc", "def", "g" };
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(PeerSend(peer, parts[i]));
        ASSERT_TRUE(conn.WaitUntil([i] (Conn & c) { return c.deliveries.size() > i; }));
    }
    {
        std::lock_guard<std::mutex> lock(conn.mutex);
        EXPECT_THAT(conn.deliveries, ::testing::ElementsAre("abc", "abcdef", "cdefg"));
        EXPECT_EQ("abcdefg", conn.received);
    }
    closesocket(peer);
    ASSERT_TRUE(conn.WaitForEvents(2));
    EXPECT_THAT(conn.Codes(), ::testing::ElementsAre(IO_SOCKET_NOTIFY_CONNECTED, IO_SOCKET_NOTIFY_CLOSED));
    IoSocketDelete(conn.Socket());
}

TEST(IoSocket, LargeTransfersBothWaysArriveIntact) {
    constexpr size_t BYTES = 4 << 20;
    const std::string up   = Pattern(BYTES, 7);
    const std::string down = Pattern(BYTES, 8);
    Listener listener;
    Conn conn;
    conn.keepDeliveries = false;
    unsigned id;
    IoSocketConnect(&id, listener.Addr(), ConnNotify, &conn, nullptr, 0, 65535, 65535);
    SOCKET peer = listener.Accept();
    ASSERT_NE(INVALID_SOCKET, peer);
    ASSERT_TRUE(conn.WaitForEvents(1));
    IoSocket * sock = conn.Socket();

    std::string peerGot;
    bool peerSent = false;
    std::thread peerReader([&] { peerGot = PeerRecv(peer, BYTES); });
    std::thread peerWriter([&] { peerSent = PeerSend(peer, down); });
    for (size_t offset = 0; offset < BYTES; offset += 100000) {
        size_t bytes = BYTES - offset < 100000 ? BYTES - offset : 100000;
        EXPECT_TRUE(IoSocketSend(sock, up.data() + offset, (unsigned) bytes));
    }
    peerWriter.join();
    peerReader.join();
    EXPECT_TRUE(peerSent);
    EXPECT_TRUE(peerGot == up) << "the peer got " << peerGot.size() << " bytes";
    ASSERT_TRUE(conn.WaitForBytes(BYTES, 60s));
    {
        std::lock_guard<std::mutex> lock(conn.mutex);
        EXPECT_TRUE(conn.received == down) << "received " << conn.received.size() << " bytes";
    }
    closesocket(peer);
    ASSERT_TRUE(conn.WaitForEvents(2));
    IoSocketDelete(sock);
}

TEST(IoSocket, CloseByOwnerAbandonsOnlyPendingConnections) {
    FullListener full;
    ASSERT_TRUE(full.IsFull()) << "the system took every connection; no attempt can stay pending";
    Conn pending, alsoPending;
    unsigned pendingId, alsoPendingId;
    IoSocketConnect(&pendingId, full.Get().Addr(), ConnNotify, &pending, "x", 1, 0, 0);
    IoSocketConnect(&alsoPendingId, full.Get().Addr(), ConnNotify, &alsoPending, nullptr, 0, 0, 0);

    Listener listener;
    Conn connected;
    unsigned connectedId;
    IoSocketConnect(&connectedId, listener.Addr(), ConnNotify, &connected, nullptr, 0, 0, 0);
    SOCKET peer = listener.Accept();
    ASSERT_NE(INVALID_SOCKET, peer);
    ASSERT_TRUE(connected.WaitForEvents(1));

    IoSocketCloseByOwner(ConnNotify, pendingId);
    ASSERT_TRUE(pending.WaitForEvents(1));
    EXPECT_THAT(pending.Codes(), ::testing::ElementsAre(IO_SOCKET_NOTIFY_FAILED));
    EXPECT_EQ((unsigned) 'x', pending.EventAt(0).firstByte);
    EXPECT_TRUE(alsoPending.Codes().empty());

    IoSocketCloseByOwner(ConnNotify, 0);
    ASSERT_TRUE(alsoPending.WaitForEvents(1));
    EXPECT_THAT(alsoPending.Codes(), ::testing::ElementsAre(IO_SOCKET_NOTIFY_FAILED));

    // The data comes after the close requests in the socket thread's queue.
    ASSERT_TRUE(PeerSend(peer, "still here"));
    ASSERT_TRUE(connected.WaitForBytes(10));
    EXPECT_THAT(connected.Codes(), ::testing::ElementsAre(IO_SOCKET_NOTIFY_CONNECTED));
    EXPECT_TRUE(IoSocketSend(connected.Socket(), "ok", 2));
    EXPECT_EQ("ok", PeerRecv(peer, 2));
    EXPECT_THAT(pending.Codes(), ::testing::ElementsAre(IO_SOCKET_NOTIFY_FAILED));
    closesocket(peer);
    ASSERT_TRUE(connected.WaitForEvents(2));
    IoSocketDelete(connected.Socket());
}

TEST(IoSocket, ShutdownWithPostCloseDeliversClosedOnce) {
    Listener listener;
    Conn conn;
    unsigned id;
    IoSocketConnect(&id, listener.Addr(), ConnNotify, &conn, nullptr, 0, 0, 0);
    SOCKET peer = listener.Accept();
    ASSERT_NE(INVALID_SOCKET, peer);
    ASSERT_TRUE(conn.WaitForEvents(1));
    IoSocket * sock = conn.Socket();
    IoSocketSetNagle(sock, false);
    IoSocketShutdown(sock, true);
    ASSERT_TRUE(conn.WaitForEvents(2));
    EXPECT_TRUE(PeerSeesEnd(peer));
    closesocket(peer);

    // Anything the peer's close adds is queued before this connection's events.
    Conn later;
    unsigned laterId;
    IoSocketConnect(&laterId, listener.Addr(), ConnNotify, &later, nullptr, 0, 0, 0);
    SOCKET laterPeer = listener.Accept();
    ASSERT_TRUE(later.WaitForEvents(1));
    closesocket(laterPeer);
    ASSERT_TRUE(later.WaitForEvents(2));
    IoSocketDelete(later.Socket());

    EXPECT_THAT(conn.Codes(), ::testing::ElementsAre(IO_SOCKET_NOTIFY_CONNECTED, IO_SOCKET_NOTIFY_CLOSED));
    EXPECT_FALSE(IoSocketSend(sock, "x", 1));
    IoSocketDelete(sock);
}
