#include "client/net/cli/tests/gctest.h"
#include "client/net/cli/gcapi.h"

#include "base/compress/cmp.h"
#include "base/os/osmachine.h"
#include "base/rtl/crc.h"
#include "base/rtl/program.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <cwchar>
#include <string>
#include <thread>

namespace {

std::vector<unsigned> Ids (const std::vector<CMsgTestPeer::Message> & messages) {
    std::vector<unsigned> ids;
    for (const CMsgTestPeer::Message & msg : messages)
        ids.push_back(msg.id);
    return ids;
}

std::vector<uint8_t> ReadServerFile (bool * exists) {
    std::vector<uint8_t> content;
    HFile file = FileOpenById(GC_FILE_ID_SERVER_FILE, FILE_OPEN_READ, nullptr);
    *exists = file != nullptr;
    if (file) {
        unsigned     bytes;
        const void * data = FileGetData(file, &bytes);
        content.assign((const uint8_t *) data, (const uint8_t *) data + bytes);
        FileReleaseData(file, data);
        HandleClose(file);
    }
    return content;
}

void WriteServerFile (const std::vector<uint8_t> & content) {
    HFile file = FileOpenById(GC_FILE_ID_SERVER_FILE, FILE_OPEN_WRITE, nullptr);
    ASSERT_TRUE(file);
    FileWrite(file, content.data(), (unsigned) content.size());
    HandleClose(file);
}

// {uncompressed size, CRC-32, compressed data}.
std::vector<uint8_t> PackServerFile (const std::vector<uint8_t> & content, uint32_t crc) {
    std::vector<uint8_t> packed(8 + content.size());
    unsigned compressed = 0;
    CmpCompress(packed.data() + 8, &compressed, content.data(), (unsigned) content.size(), nullptr, 0, 0);
    packed.resize(8 + compressed);
    uint32_t size = (uint32_t) content.size();
    memcpy(packed.data(), &size, 4);
    memcpy(packed.data() + 4, &crc, 4);
    return packed;
}

bool SendFilePart (CMsgTestPeer & peer, const uint8_t * data, size_t bytes) {
    return peer.Send({ 23, bytes, (uintptr_t) data });
}

// What the acceptance of a hostile server's flood allows the client.
constexpr size_t FLOOD_MEMORY_LIMIT = (size_t) 400 << 20;

class NetCliSession : public NetCli {
protected:
    // The peer sends from a thread of its own, while send returns true, and
    // the client here reads as it would; true once the sending ended and
    // done holds.
    bool Flood (const std::function<bool ()> & send, const std::function<bool ()> & done) {
        std::atomic<bool> sent{ false };
        std::thread       sender([&] {
            while (send()) {
            }
            sent = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        bool       reached  = false;
        while (!reached && std::chrono::steady_clock::now() < deadline)
            reached = Pump([&] { return sent && done(); });
        sender.join();
        return reached;
    }

    // A current session with the peer.
    void Open (CMsgTestAuthServer & server) {
        ASSERT_TRUE(server.Start());
        StartFixedAuth(server);
        ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION_VALUE));
        ASSERT_TRUE(Pump([&] { return server.Peer().WaitForMessages(4, 0); }));
    }
};

} // namespace

TEST_F(NetCliSession, HandshakeSendsMachineAndClientThenTheSessionStarts) {
    std::vector<uint8_t> content = { 's', 'e', 'r', 'v', 'e', 'r' };
    GcAuthUnregister();
    WriteServerFile(content);
    GcAuthRegister();

    CMsgTestAuthServer server(true, 0x1234, 99);
    Open(server);
    std::vector<CMsgTestPeer::Message> messages = server.Peer().Messages();
    ASSERT_EQ(Ids(messages), (std::vector<unsigned>{ 1, 2, 0, 35 }));

    wchar_t user[GC_MACHINE_CHARS];
    wchar_t computer[GC_MACHINE_CHARS];
    OsGetUserName(user, GC_MACHINE_CHARS);
    OsGetComputerName(computer, GC_MACHINE_CHARS);
    EXPECT_EQ(RecordText(messages[0].record, 4), user);
    EXPECT_EQ(RecordText(messages[0].record, 4 + 2 * GC_MACHINE_CHARS), computer);

    EXPECT_EQ(messages[1].Word(1), ProgramGetBuild());
    uint8_t clientId[16];
    GcAccountGetClientId(clientId);
    EXPECT_EQ(std::vector<uint8_t>(messages[1].record.begin() + 8, messages[1].record.begin() + 24),
              std::vector<uint8_t>(clientId, clientId + 16));
    EXPECT_EQ(messages[2].Word(1) & 1, 1u);
    EXPECT_EQ(messages[3].Word(1), CrcCompute(0, content.data(), content.size()));

    std::vector<PostedResult> session = Results(NET_EVENT_SESSION_VALUE);
    ASSERT_EQ(session.size(), 1u);
    EXPECT_EQ(session[0].Word(0), 99u);
    EXPECT_EQ(GcAccountGet().sessionValue, 99);
    EXPECT_EQ(GcAuthGetServerNonce(), 0x1234u);

    // The keep-alive repeats every 120 s of the context's clock.
    Advance(GC_KEEP_ALIVE_SECONDS * 1000 - 10);
    Settle();
    EXPECT_EQ(server.Requests(0).size(), 1u);
    Advance(10);
    ASSERT_TRUE(Pump([&] { return server.Peer().WaitForMessages(5, 0); }));
    EXPECT_EQ(server.Requests(0).size(), 2u);
}

TEST_F(NetCliSession, EnsuringTheConnectionStartsItUntilTheSessionIsReady) {
    CMsgTestAuthServer server;
    ASSERT_TRUE(server.Start());
    wchar_t text[32];
    swprintf(text, 32, L"127.0.0.1:%u", server.Peer().Port());
    GcApiSetAuthServer(text);
    StartClient(GC_DEFAULT_PORT);
    EXPECT_NE(GcApiEnsureAuthConnection(), 0);
    ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION_VALUE));
    EXPECT_EQ(GcApiEnsureAuthConnection(), 0);
    Settle();
    EXPECT_EQ(Results(NET_EVENT_SESSION_VALUE).size(), 1u);
}

TEST_F(NetCliSession, ChosenLanguageFollowsTheClientId) {
    GcAccountGet().language = 3;
    CMsgTestAuthServer server;
    Open(server);
    ASSERT_TRUE(Pump([&] { return server.Peer().WaitForMessages(5, 0); }));
    std::vector<CMsgTestPeer::Message> messages = server.Peer().Messages();
    ASSERT_EQ(Ids(messages), (std::vector<unsigned>{ 1, 2, 22, 0, 35 }));
    EXPECT_EQ(messages[2].Word(1), 3u);
}

TEST_F(NetCliSession, ClientIdIsKeptForThisComputer) {
    uint8_t first[16];
    GcAccountGetClientId(first);
    GcAccountTestForgetClientId();
    uint8_t second[16];
    GcAccountGetClientId(second);
    EXPECT_EQ(memcmp(first, second, 16), 0);
    EXPECT_NE(std::vector<uint8_t>(first, first + 16), std::vector<uint8_t>(16, 0));
}

TEST_F(NetCliSession, ServerFileEndsInEvent51AndReplacesFile10OnlyWhenSound) {
    std::vector<uint8_t> content(3000);
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = (uint8_t) ("server file text "[i % 17]);
    uint32_t crc = CrcCompute(0, content.data(), content.size());
    std::vector<uint8_t> previous = { 'o', 'l', 'd' };

    struct Case {
        const char *         name;
        std::vector<uint8_t> packed;
        bool                 replaced;  // else unchanged
        bool                 deleted;
    };
    std::vector<uint8_t> tooLarge(GC_SERVER_FILE_MAX_BYTES + 1, 'x');
    const Case cases[] = {
        { "sound", PackServerFile(content, crc), true, false },
        { "bad CRC", PackServerFile(content, crc ^ 1), false, false },
        { "short", { 1, 2, 3, 4, 5, 6, 7 }, false, false },
        { "too large", PackServerFile(tooLarge, CrcCompute(0, tooLarge.data(), tooLarge.size())), false, false },
        { "longer stream than data", { 1, 0, 0, 0, 0, 0, 0, 0, 9, 9 }, false, false },
        { "empty", std::vector<uint8_t>(8, 0), false, true },
    };

    CMsgTestAuthServer server;
    Open(server);
    size_t events = 0;
    for (const Case & c : cases) {
        SCOPED_TRACE(c.name);
        WriteServerFile(previous);
        // In two parts, then the empty part that ends the file.
        size_t half = c.packed.size() / 2;
        ASSERT_TRUE(SendFilePart(server.Peer(), c.packed.data(), half));
        ASSERT_TRUE(SendFilePart(server.Peer(), c.packed.data() + half, c.packed.size() - half));
        ASSERT_TRUE(SendFilePart(server.Peer(), nullptr, 0));
        ASSERT_TRUE(WaitForResult(NET_EVENT_SERVER_FILE, ++events));
        bool exists;
        std::vector<uint8_t> now = ReadServerFile(&exists);
        EXPECT_EQ(exists, !c.deleted);
        if (!c.deleted) {
            EXPECT_EQ(now, c.replaced ? content : previous);
        }
        EXPECT_EQ(GcAccountGet().serverFileState, 0);
    }
    EXPECT_EQ(GcAuthGetServerFileCrc(), 0u);  // the last sound file was the empty one
}

TEST_F(NetCliSession, ServerFilePartsEndTheConnectionOnceTheyPassTheLimit) {
    CLogCapture        log;
    CMsgTestAuthServer server;
    Open(server);
    auto sendFile = [&] (size_t bytes) {
        std::vector<uint8_t> part(4096, 0xEE);
        for (size_t at = 0; at < bytes; at += part.size())
            SendFilePart(server.Peer(), part.data(), std::min(part.size(), bytes - at));
        SendFilePart(server.Peer(), nullptr, 0);
    };
    // As many bytes as a file of the limit: it ends as any other, refused
    // by its data.
    const size_t most = GC_SERVER_FILE_HEADER_BYTES + GC_SERVER_FILE_MAX_BYTES;
    sendFile(most);
    ASSERT_TRUE(WaitForResult(NET_EVENT_SERVER_FILE));
    EXPECT_FALSE(server.Peer().WaitForClosed(1, 0));
    // One byte more is a protocol error.
    sendFile(most + 1);
    ASSERT_TRUE(Pump([&] { return server.Peer().WaitForClosed(1, 0); }));
    EXPECT_EQ(log.Count(L"Server file over 32768 bytes"), 1u);
    EXPECT_EQ(Results(NET_EVENT_SERVER_FILE).size(), 1u);
}

TEST_F(NetCliSession, ServerFileFloodEndsTheConnectionAtTheLimit) {
    const uint64_t flood = (uint64_t) 2 << 30;
    CLogCapture        log;
    CMsgTestAuthServer server;
    Open(server);
    std::vector<uint8_t> part(4096, 0x5A);
    uint64_t             sent = 0;
    ASSERT_TRUE(Flood([&] {
        // A client that keeps the parts is stopped before it takes the machine.
        if (sent >= flood || (sent % (1 << 20) == 0 && TestMemoryBytes() > FLOOD_MEMORY_LIMIT)
            || !SendFilePart(server.Peer(), part.data(), part.size()))
            return false;
        sent += part.size();
        return true;
    }, [&] { return server.Peer().WaitForClosed(1, 0); }));
    EXPECT_LT(sent, flood) << "the connection ended first";
    EXPECT_EQ(log.Count(L"Server file over 32768 bytes"), 1u);
    EXPECT_TRUE(Results(NET_EVENT_SERVER_FILE).empty());
    EXPECT_LT(TestMemoryBytes(), FLOOD_MEMORY_LIMIT);
}

TEST_F(NetCliSession, PlayerCacheKeepsTheNewestRecordsOfAFlood) {
    const uint32_t     flood = 200000;
    CMsgTestAuthServer server;
    Open(server);
    uint32_t sent = 0;
    auto     id   = [] (uint32_t n) {
        std::vector<uint8_t> playerId(16, 0);
        memcpy(playerId.data(), &n, sizeof(n));
        return playerId;
    };
    ASSERT_TRUE(Flood([&] {
        if (sent == flood)
            return false;
        // The last one as a change, so that the end shows in an event.
        const unsigned       message  = sent + 1 == flood ? 18 : 16;
        std::vector<uint8_t> playerId = id(sent);
        if (!server.Peer().Send({ message, 0, 0, (uintptr_t) playerId.data(), (uintptr_t) L"First",
                                  (uintptr_t) L"Second", (uintptr_t) L"a text of some length" },
                                sent % 64 == 63 || message == 18))
            return false;
        ++sent;
        return true;
    }, [&] { return !Results(NET_EVENT_PLAYER_CHANGED).empty(); }));
    ASSERT_EQ(sent, flood);

    const unsigned kept = GcAccountGet().players.Count();
    EXPECT_LE(kept, GC_PLAYER_CACHE_MAX);
    EXPECT_GT(kept, GC_PLAYER_CACHE_MAX * 3 / 4);
    GcPlayerInfo info;
    EXPECT_TRUE(GcApiFindPlayer(id(flood - 1).data(), &info));
    EXPECT_TRUE(GcApiFindPlayer(id(flood - kept).data(), &info)) << "the oldest kept";
    EXPECT_FALSE(GcApiFindPlayer(id(flood - kept - 1).data(), &info));
    EXPECT_FALSE(GcApiFindPlayer(id(0).data(), &info));
    EXPECT_LT(TestMemoryBytes(), FLOOD_MEMORY_LIMIT);

    ASSERT_TRUE(server.Peer().Send({ 19, 0 }));
    ASSERT_TRUE(WaitForResult(NET_EVENT_PLAYER_COUNT));
    EXPECT_EQ(Results(NET_EVENT_PLAYER_COUNT)[0].Word(0), kept);
}

TEST_F(NetCliSession, AccountReplySendsSystemInformationOnceAndLogsIn) {
    CMsgTestAuthServer server;
    Open(server);
    uint8_t unlocks[200] = {};
    for (int reply = 0; reply < 2; ++reply)
        ASSERT_TRUE(server.Peer().Send({ 17, 0, 1, 2, (uintptr_t) unlocks, (uintptr_t) unlocks, (uintptr_t) unlocks,
                                         (uintptr_t) unlocks, 0, 0, (uintptr_t) unlocks, 0, 0 }));
    ASSERT_TRUE(Pump([&] { return GcAuthIsLoggedIn() && server.Requests(15).size() == 1; }));
    Settle();
    std::vector<CMsgTestPeer::Message> sysinfo = server.Requests(15);
    ASSERT_EQ(sysinfo.size(), 1u);
    EXPECT_EQ(sysinfo[0].Word(1), 92u);
    EXPECT_EQ(sysinfo[0].record[4 + 4 + 2], 92u);  // the record's own size field

    // Losing the logged-in session is logged and announced.
    CLogCapture log;
    GcAccountGet().characterName[0] = L'A';
    server.Peer().Disconnect();
    ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION));
    EXPECT_EQ(Results(NET_EVENT_SESSION)[0].Word(0), 0u);
    EXPECT_EQ(log.Count(L"Login server connection lost"), 1u);
    EXPECT_FALSE(GcAuthIsLoggedIn());
}

TEST_F(NetCliSession, SessionClosingBeforeItsMessage1PostsNothing) {
    CMsgTestAuthServer server(false);
    ASSERT_TRUE(server.Start());
    StartFixedAuth(server);
    ASSERT_TRUE(Pump([&] { return server.Peer().WaitForMessages(2, 0); }));
    uint32_t id;
    EXPECT_EQ(GcAuthGetStatus(&id), NET_AUTH_PENDING);
    server.Peer().Disconnect();
    ASSERT_TRUE(Pump([&] { return GcConnTestRecordCount() == 0; }));
    Settle();
    EXPECT_TRUE(Results(NET_EVENT_SESSION_VALUE).empty());
    EXPECT_TRUE(Results(NET_EVENT_SESSION).empty());
    EXPECT_EQ(GcAuthGetStatus(&id), NET_AUTH_NO_CONNECT);
}

TEST_F(NetCliSession, SocketConnectingWhileASessionIsCurrentIsRefused) {
    CMsgTestAuthServer server;
    Open(server);
    GcConnectedPayload payload = {};
    payload.protocol     = MSG_PROTOCOL_AUTH;
    payload.connectionId = 0x777;
    void * state = nullptr;
    EXPECT_EQ(GcAuthOnConnEvent(NET_CONN_OPENED, nullptr, sizeof(payload), &payload, &state), 0u);
    EXPECT_EQ(state, nullptr);
}

TEST_F(NetCliSession, PriceReplyWithUnequalCountsEndsTheSession) {
    CMsgTestAuthServer server;
    Open(server);
    const uint32_t ids[]   = { 1, 2, 3 };
    const uint32_t words[] = { 4, 5, 6, 7 };
    ASSERT_TRUE(server.Peer().Send({ 31, 1, 3, (uintptr_t) ids, 4, (uintptr_t) words }));
    ASSERT_TRUE(Pump([&] { return server.Peer().WaitForClosed(1, 0); }));
    ASSERT_TRUE(Pump([&] { uint32_t id; return GcAuthGetStatus(&id) != 0; }));
}

TEST_F(NetCliSession, ServerNoticesBecomeEvents) {
    CMsgTestAuthServer server;
    Open(server);
    ASSERT_TRUE(server.Peer().Send({ 13, 5, 6, (uintptr_t) L"title", (uintptr_t) L"body" }));
    ASSERT_TRUE(server.Peer().Send({ 12, 8, (uintptr_t) L"Sender", (uintptr_t) L"hi" }));
    ASSERT_TRUE(WaitForResult(NET_EVENT_SENDER_TEXT));
    std::vector<PostedResult> message = Results(NET_EVENT_SERVER_MESSAGE);
    ASSERT_EQ(message.size(), 1u);
    ASSERT_EQ(message[0].data.size(), 2056u);
    EXPECT_EQ(message[0].Word(1), 6u);
    EXPECT_EQ(message[0].data[8], 't');
    EXPECT_EQ(message[0].data[8 + 1024], 'b');
    // Word, sender (20 units), the text with its terminator.
    EXPECT_EQ(Results(NET_EVENT_SENDER_TEXT)[0].data.size(), 46u + 2 * 2);

    // Names end at their terminator: the rest of their slots is zeros, never
    // bytes of the stack.
    const uint8_t playerId[16] = { 1, 2, 3 };
    ASSERT_TRUE(server.Peer().Send({ 11, 9, (uintptr_t) playerId, (uintptr_t) L"Al", (uintptr_t) L"Bo" }));
    ASSERT_TRUE(server.Peer().Send({ 32, 3, 4, 5, 6, (uintptr_t) L"Cy" }));
    ASSERT_TRUE(WaitForResult(NET_EVENT_PLAYER_NOTICE_A));
    std::vector<uint8_t> names  = Results(NET_EVENT_PLAYER_NAMES)[0].data;     // id, first, second, word
    std::vector<uint8_t> notice = Results(NET_EVENT_PLAYER_NOTICE_A)[0].data;  // name, four words
    ASSERT_EQ(names.size(), 100u);
    ASSERT_EQ(notice.size(), 56u);
    EXPECT_EQ(names[16], 'A');
    EXPECT_EQ(names[56], 'B');
    EXPECT_EQ(notice[0], 'C');
    for (unsigned at : { 16u, 56u })
        EXPECT_EQ(std::vector<uint8_t>(names.begin() + at + 4, names.begin() + at + 40), std::vector<uint8_t>(36)) << at;
    EXPECT_EQ(std::vector<uint8_t>(notice.begin() + 4, notice.begin() + 40), std::vector<uint8_t>(36));
}
