#include "testing/qvtest.h"
#include "net/msg/tests/msgfixture.h"
#include "net/msg/tests/msgtestpeer.h"

#include "base/os/exesock.h"
#include "base/services/bignum/bignum.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

namespace {

constexpr unsigned WAIT_MS = 10000;

// The client's side as the network client runs it: socket notifications are
// posted from the socket thread and handled on the test's thread, which owns
// the message connection.
class CClient {
public:
    CClient (const uint8_t * keyParams, const uint8_t seed[20]) : m_keyParams(keyParams) {
        memcpy(m_seed, seed, sizeof(m_seed));
    }
    ~CClient () { Close(); }

    bool Connect (const NetAddress & addr, const std::vector<uint8_t> & preamble) {
        unsigned socketId;
        IoSocketConnect(&socketId, addr, Notify, this, preamble.data(), (unsigned) preamble.size(), 0, 0);
        return Pump([this] { return m_conn || m_failed; });
    }

    // Handles posted notifications until pred holds; false after WAIT_MS.
    template <class Pred>
    bool Pump (Pred pred) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
        while (!pred()) {
            Event event;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                if (!m_changed.wait_until(lock, deadline, [this] { return !m_events.empty(); }))
                    return false;
                event = std::move(m_events.front());
                m_events.pop_front();
            }
            Handle(event);
        }
        return true;
    }

    bool WaitForSession () {
        return Pump([this] { return !handshake.codes.empty() || receiveFailed || closed; });
    }

    void Close () {
        if (m_sock && !closed) {
            IoSocketShutdown(m_sock, true);
            Pump([this] { return closed; });
        }
        if (m_conn) {
            MsgConnDestroy(m_conn, false, 0);
            m_conn = nullptr;
        }
        if (m_sock && closed) {
            IoSocketDelete(m_sock);
            m_sock = nullptr;
        }
    }

    MsgConn * Conn () const { return m_conn; }

    struct Log {
        std::vector<unsigned> codes;
        static int Callback (void * param, unsigned errorCode) {
            ((Log *) param)->codes.push_back(errorCode);
            return 1;
        }
    } handshake;
    bool receiveFailed = false;
    bool closed        = false;

private:
    struct Event {
        unsigned             code = 0;
        IoSocket *           sock = nullptr;
        std::vector<uint8_t> data;
    };

    static unsigned Notify (IoSocket * sock, unsigned code, IoSocketNotify * notify, void ** userData) {
        if (code == IO_SOCKET_NOTIFY_CONNECTED || code == IO_SOCKET_NOTIFY_FAILED)
            *userData = notify->connect.argument;
        CClient * client = (CClient *) *userData;
        Event     event;
        event.code = code;
        event.sock = sock;
        if (code == IO_SOCKET_NOTIFY_DATA) {
            event.data.assign(notify->data.buffer, notify->data.buffer + notify->data.bytes);
            notify->data.consumed = notify->data.bytes;
        }
        {
            std::lock_guard<std::mutex> lock(client->m_mutex);
            client->m_events.push_back(std::move(event));
        }
        client->m_changed.notify_all();
        return 1;
    }

    void Handle (const Event & event) {
        switch (event.code) {
            case IO_SOCKET_NOTIFY_CONNECTED:
                m_sock = event.sock;
                m_conn = MsgConnCreate(m_sock, PROTO_TEST, Log::Callback, MSG_KEY_PARAMS_BYTES, m_keyParams,
                                       sizeof(m_seed), m_seed);
                break;
            case IO_SOCKET_NOTIFY_FAILED:
                m_failed = true;
                break;
            case IO_SOCKET_NOTIFY_DATA:
                if (m_conn && !receiveFailed
                    && !MsgConnReceive(m_conn, event.data.data(), (unsigned) event.data.size(), &handshake)) {
                    receiveFailed = true;
                    IoSocketShutdown(m_sock, true);
                }
                break;
            case IO_SOCKET_NOTIFY_CLOSED:
                closed = true;
                break;
        }
    }

    const uint8_t *         m_keyParams;
    uint8_t                 m_seed[20];
    IoSocket *              m_sock   = nullptr;
    MsgConn *               m_conn   = nullptr;
    bool                    m_failed = false;
    std::mutex              m_mutex;
    std::condition_variable m_changed;
    std::deque<Event>       m_events;
};

const uint8_t SEED[20] = { 0xC0, 0xFF, 0xEE, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 };

std::vector<uint8_t> Prefix (const std::vector<uint8_t> & bytes, size_t count) {
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + (count < bytes.size() ? count : bytes.size()));
}

TEST(MsgPeer, HandshakeThenMessagesBothWays) {
    CMsgTestPeer peer(PROTO_TEST);
    peer.SetPreambleBytes(16);
    ASSERT_TRUE(peer.Start());

    std::vector<uint8_t> preamble = CBytes().U32(0x000C0400).U32(37276).U32(1).U32(4).data;
    CClient              client(peer.KeyParams(), SEED);
    ASSERT_TRUE(client.Connect(peer.Address(), preamble));
    ASSERT_TRUE(client.WaitForSession());
    EXPECT_EQ(std::vector<unsigned>{ 0 }, client.handshake.codes);
    ASSERT_TRUE(peer.WaitForSession());
    EXPECT_EQ(preamble, peer.Preamble());

    // The client's first record: type 0, then g^x mod p little-endian.
    std::vector<uint8_t> record = peer.ClientRecord();
    ASSERT_GE(record.size(), 2u);
    EXPECT_EQ(0, record[0]);
    EXPECT_EQ(record.size(), record[1]);
    const uint8_t * params = peer.KeyParams();
    Bignum          p, g, seed, x, expected;
    BignumSetBytes(&p, 64, params + 8);
    BignumSetValue(&g, params[4]);
    BignumSetBytes(&seed, sizeof(SEED), SEED);
    BignumRandom(&x, 512, &seed);
    BignumModExp(&expected, g, x, p);
    unsigned        expectedBytes;
    const uint8_t * expectedData = (const uint8_t *) BignumGetBytes(&expected, &expectedBytes);
    EXPECT_EQ(std::vector<uint8_t>(expectedData, expectedData + expectedBytes),
              std::vector<uint8_t>(record.begin() + 2, record.end()));

    // Client to server.
    MsgConnSetNagle(client.Conn(), false);
    CBytes text    = CBytes().U32(MSG_TEXT).U32(77).Text("hello", 32);
    CBytes counted = CBytes().U32(MSG_COUNTED).U32(2).U32(0xAAAA5555).U32(0x12345678).Fill(24);
    CBytes empty   = CBytes().U32(MSG_EMPTY);
    for (const CBytes * message : { &text, &counted, &empty })
        MsgConnSendPacked(client.Conn(), message->Size(), message->data.data());
    MsgConnFlush(client.Conn());
    ASSERT_TRUE(peer.WaitForMessages(3));
    std::vector<CMsgTestPeer::Message> received = peer.Messages();
    ASSERT_EQ(3u, received.size());
    EXPECT_EQ(text.data, Prefix(received[0].record, text.Size()));
    EXPECT_EQ(Prefix(counted.data, 16), Prefix(received[1].record, 16));
    EXPECT_EQ(77u, received[0].Word(1));
    EXPECT_EQ((unsigned) MSG_EMPTY, received[2].id);

    // Server to client, several messages in one write.
    TestReceived().clear();
    EXPECT_TRUE(peer.Send({ MSG_INT1, 0x1234 }, false));
    EXPECT_TRUE(peer.Send({ MSG_TEXT, 5, (uintptr_t) L"peer" }, false));
    EXPECT_TRUE(peer.Send({ MSG_EMPTY }, false));
    EXPECT_TRUE(peer.Flush());
    ASSERT_TRUE(client.Pump([] { return TestReceived().size() >= 3; }));
    ASSERT_EQ(3u, TestReceived().size());
    EXPECT_EQ(CBytes().U32(MSG_INT1).U32(0x34).data, Prefix(TestReceived()[0].record, 8));
    EXPECT_EQ(CBytes().U32(MSG_TEXT).U32(5).Text("peer", 32).data, Prefix(TestReceived()[1].record, 72));
    EXPECT_EQ((unsigned) MSG_EMPTY, TestReceived()[2].id);
    EXPECT_FALSE(client.receiveFailed);
    EXPECT_FALSE(peer.ProtocolError());

    // The server ends the connection.
    peer.Disconnect();
    EXPECT_TRUE(client.Pump([&client] { return client.closed; }));
}

TEST(MsgPeer, TheServersHandshakeRecordDecidesTheSession) {
    struct ReplyCase {
        const char *          name;
        std::function<std::vector<uint8_t> (std::vector<uint8_t>)> reply;
        std::vector<unsigned> codes;
        bool                  failed;
    };
    std::vector<ReplyCase> cases = {
        { "length 22", [] (std::vector<uint8_t> r) { return r; }, { 0 }, false },
        { "length 21", [] (std::vector<uint8_t> r) { r.pop_back(); r[1] = 21; return r; }, {}, true },
        { "length 23", [] (std::vector<uint8_t> r) { r.push_back(0); r[1] = 23; return r; }, {}, true },
        { "error record", [] (std::vector<uint8_t>) { return std::vector<uint8_t>{ 2, 6, 0x0D, 0xF0, 0, 0 }; },
          { 0xF00D }, true },
        { "short error record", [] (std::vector<uint8_t>) { return std::vector<uint8_t>{ 2, 5, 1, 0, 0 }; }, {},
          true },
    };
    for (const ReplyCase & test : cases) {
        SCOPED_TRACE(test.name);
        CMsgTestPeer peer(PROTO_TEST);
        peer.SetHandshakeReply([&test] (CMsgTestPeer &, std::vector<uint8_t> reply) { return test.reply(reply); });
        ASSERT_TRUE(peer.Start());
        CClient client(peer.KeyParams(), SEED);
        ASSERT_TRUE(client.Connect(peer.Address(), {}));
        ASSERT_TRUE(client.Pump([&] { return client.receiveFailed || !client.handshake.codes.empty(); }));
        EXPECT_EQ(test.failed, client.receiveFailed);
        EXPECT_EQ(test.codes, client.handshake.codes);
        EXPECT_EQ(!test.failed, MsgConnIsEncrypted(client.Conn()));
    }
}

// Raw mode, for servers that speak their own framing: the hook sees every
// byte and the peer sends bytes as given. Connections are served in turn.
TEST(MsgPeer, RawModeCarriesBytesBothWays) {
    CMsgTestPeer         peer(PROTO_TEST);
    std::vector<uint8_t> seen;
    size_t               connectionStart = 0;
    peer.OnConnect([&] (CMsgTestPeer &) { connectionStart = seen.size(); });
    peer.SetRaw([&] (CMsgTestPeer & self, const uint8_t * data, unsigned bytes) {
        unsigned used   = bytes - bytes % 4;
        size_t   before = seen.size() - connectionStart;
        seen.insert(seen.end(), data, data + used);
        if (before < 8 && before + used >= 8) {
            const uint8_t refusal[] = { 2, 6, 0x21, 0x43, 0, 0 };
            self.SendRaw(refusal, sizeof(refusal));
        }
        return used;
    });
    ASSERT_TRUE(peer.Start());

    for (unsigned connection = 1; connection <= 2; ++connection) {
        SCOPED_TRACE(connection);
        CClient client(peer.KeyParams(), SEED);
        ASSERT_TRUE(client.Connect(peer.Address(), { 'g', 'r', 'e', 'e', 't', 'i', 'n', 'g' }));
        ASSERT_TRUE(client.WaitForSession());
        EXPECT_EQ(std::vector<unsigned>{ 0x4321 }, client.handshake.codes);
        EXPECT_TRUE(client.receiveFailed);
        client.Close();
        EXPECT_TRUE(peer.WaitForClosed(connection));
        EXPECT_EQ(connection, peer.Connections());
    }
    EXPECT_EQ((std::vector<uint8_t>{ 'g', 'r', 'e', 'e', 't', 'i', 'n', 'g' }),
              std::vector<uint8_t>(seen.begin() + connectionStart, seen.begin() + connectionStart + 8));
}

// A client whose key-exchange block is not the server's derives another key:
// the session starts, but the server cannot read the client.
TEST(MsgPeer, AWrongServerBlockGarblesTheSession) {
    CMsgTestPeer peer(PROTO_TEST);
    ASSERT_TRUE(peer.Start());
    unsigned        bytes;
    CClient         client((const uint8_t *) MsgConnGetKeyParams(&bytes), SEED);
    ASSERT_TRUE(client.Connect(peer.Address(), {}));
    ASSERT_TRUE(client.WaitForSession());
    CBytes message = CBytes().U32(MSG_LAST).U32(1);
    for (unsigned i = 0; i < 8; ++i)
        MsgConnSendPacked(client.Conn(), message.Size(), message.data.data());
    MsgConnFlush(client.Conn());
    EXPECT_TRUE(peer.WaitForClosed(1));
    EXPECT_TRUE(peer.ProtocolError());
}

} // namespace
