#include "client/net/cli/tests/gctest.h"

namespace {

constexpr unsigned VALIDATION_MAIL = 23;
constexpr unsigned RESULT          = 17;

std::vector<uint32_t> Serials (const std::vector<CMsgTestPeer::Message> & requests) {
    std::vector<uint32_t> serials;
    for (const CMsgTestPeer::Message & msg : requests)
        serials.push_back(msg.Word(1));
    return serials;
}

class NetCliQueue : public NetCli {
protected:
    void Open (CMsgTestAuthServer & server) {
        ASSERT_TRUE(server.Start());
        StartFixedAuth(server);
        ASSERT_TRUE(WaitForResult(NET_EVENT_SESSION_VALUE));
    }
    bool Reply (CMsgTestAuthServer & server, uint32_t serial, uint32_t error) {
        return server.Peer().Send({ CMsgTestAuthServer::GENERIC_REPLY, serial, error });
    }
};

} // namespace

TEST_F(NetCliQueue, RequestsAreSentOneAtATime) {
    CMsgTestAuthServer server;
    Open(server);
    uint32_t serials[3];
    for (uint32_t & serial : serials)
        serial = QueueTestRequest();
    for (unsigned i = 0; i < 3; ++i) {
        // The next request leaves on the reply to the one before, and no
        // other follows it while it waits.
        ASSERT_TRUE(Pump([&] { return server.Requests(VALIDATION_MAIL).size() > i; }));
        Settle();
        ASSERT_EQ(Serials(server.Requests(VALIDATION_MAIL)),
                  std::vector<uint32_t>(serials, serials + i + 1));
        ASSERT_TRUE(Reply(server, serials[i], 40 + i));
        ASSERT_TRUE(WaitForResult(RESULT, i + 1));
    }
    std::vector<PostedResult> results = Results(RESULT);
    ASSERT_EQ(results.size(), 3u);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(results[i].Word(0), 40 + i);
}

TEST_F(NetCliQueue, CancelledRequestStillPostsItsResultAndLateRepliesChangeNothing) {
    CMsgTestAuthServer server;
    Open(server);
    uint32_t first = QueueTestRequest();
    ASSERT_TRUE(Pump([&] { return server.Requests(VALIDATION_MAIL).size() == 1; }));
    uint32_t second = QueueTestRequest();
    GcApiCancel(GC_KIND_VALIDATION_MAIL);
    ASSERT_TRUE(WaitForResult(RESULT, 2));
    std::vector<PostedResult> results = Results(RESULT);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].Word(0), (uint32_t) NET_ERROR_CANCELLED);
    EXPECT_EQ(results[1].Word(0), (uint32_t) NET_ERROR_CANCELLED);

    // The reply to the cancelled request finds nothing; the next request
    // goes out and completes by its own reply.
    ASSERT_TRUE(Reply(server, first, 0));
    uint32_t third = QueueTestRequest();
    ASSERT_TRUE(Pump([&] { return server.Requests(VALIDATION_MAIL).size() == 2; }));
    ASSERT_TRUE(Reply(server, second, 0));
    Settle();
    EXPECT_EQ(Results(RESULT).size(), 2u);
    ASSERT_TRUE(Reply(server, third, 5));
    ASSERT_TRUE(WaitForResult(RESULT, 3));
    EXPECT_EQ(Results(RESULT)[2].Word(0), 5u);
}

TEST_F(NetCliQueue, SerialAfterTheLastIsOne) {
    CMsgTestAuthServer server;
    Open(server);
    GcTransactionTestSetSerial(0xFFFFFFFF);
    EXPECT_EQ(QueueTestRequest(), 1u);
    ASSERT_TRUE(Pump([&] { return server.Requests(VALIDATION_MAIL).size() == 1; }));
    EXPECT_EQ(server.Requests(VALIDATION_MAIL)[0].Word(1), 1u);
}

TEST_F(NetCliQueue, CancelMasksMatchByHighBitsOrByKind) {
    // No connection: every request waits for it.
    CMsgTestAuthServer server(false);
    ASSERT_TRUE(server.Start());
    StartFixedAuth(server);
    struct Case {
        uint32_t mask;
        unsigned cancelled;  // of {account creation, map transfer, validation mail}
    };
    const Case cases[] = {
        { GC_TRANS_BIT_GAME, 0b011 },  // low bits 0: also kind 0
        { GC_KIND_MAP_TRANSFER, 0b010 },
        { GC_KIND_VALIDATION_MAIL, 0b100 },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.mask);
        CGcTransaction * requests[3] = {
            new CTestRequest(GC_KIND_CREATE_ACCOUNT),
            new CTestRequest(GC_TRANS_BIT_GAME | GC_KIND_MAP_TRANSFER),
            new CTestRequest(GC_KIND_VALIDATION_MAIL),
        };
        for (CGcTransaction * request : requests)
            GcTransactionQueue(request);
        GcApiCancelMatching(c.mask);
        for (unsigned i = 0; i < 3; ++i)
            EXPECT_EQ(requests[i]->m_error, (c.cancelled >> i & 1) ? NET_ERROR_CANCELLED : 0) << i;
        GcTransactionDestroyAll();
    }
}

unsigned NoAnswer (const char[], uint32_t[], unsigned) {
    return 0;
}

TEST_F(NetCliQueue, RequestWithoutAResolvedNameEndsWith26) {
    IoLookupSetTestHook(NoAnswer);
    StartClient(GC_DEFAULT_PORT);
    GcConnStartAuth(0, NetAddress{});
    QueueTestRequest();
    ASSERT_TRUE(WaitForResult(RESULT));
    EXPECT_EQ(Results(RESULT)[0].Word(0), (uint32_t) NET_AUTH_NO_ADDRESS);
}

TEST_F(NetCliQueue, RequestWithoutAReachableServerEndsWith58) {
    unsigned port;
    {
        CMsgTestAuthServer closed;
        ASSERT_TRUE(closed.Start());
        port = closed.Peer().Port();
    }
    wchar_t text[32];
    swprintf(text, 32, L"127.0.0.1:%u", port);
    GcApiSetAuthServer(text);
    StartClient(GC_DEFAULT_PORT);
    GcConnStartAuth(0, NetAddress{});
    QueueTestRequest();
    ASSERT_TRUE(WaitForResult(RESULT));
    EXPECT_EQ(Results(RESULT)[0].Word(0), (uint32_t) NET_AUTH_NO_CONNECT);
}

TEST_F(NetCliQueue, LostConnectionEndsTheWaitingRequestWith7) {
    CMsgTestAuthServer server;
    Open(server);
    QueueTestRequest(GC_KIND_VALIDATION_MAIL | GC_TRANS_BIT_SESSION_EVENT);
    ASSERT_TRUE(Pump([&] { return server.Requests(VALIDATION_MAIL).size() == 1; }));
    server.Peer().Disconnect();
    ASSERT_TRUE(WaitForResult(RESULT));
    EXPECT_EQ(Results(RESULT)[0].Word(0), (uint32_t) NET_ERROR_LOST);
    // Bit 28 asks for the session event after the result.
    ASSERT_EQ(Results(NET_EVENT_SESSION).size(), 1u);
}
