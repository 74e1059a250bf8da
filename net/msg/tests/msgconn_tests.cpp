#include "testing/qvtest.h"
#include "net/msg/tests/msgfixture.h"

#include "base/rtl/prop.h"
#include "base/rtl/time.h"
#include "base/services/bignum/bignum.h"

#include <cmath>
#include <cstring>

namespace {

struct HandshakeLog {
    unsigned              calls = 0;
    std::vector<unsigned> codes;
    int                   result = 1;

    static int Callback (void * param, unsigned errorCode) {
        HandshakeLog * log = (HandshakeLog *) param;
        ++log->calls;
        log->codes.push_back(errorCode);
        return log->result;
    }
};

MsgConn * HandshakingConn () {
    return MsgConnCreate(nullptr, PROTO_TEST, HandshakeLog::Callback, 0, nullptr, 0, nullptr);
}

// ---------------------------------------------------------------------------
// Handshake records
// ---------------------------------------------------------------------------

TEST(MsgHandshake, RecordsAreJudgedByTypeAndLength) {
    std::vector<uint8_t> session = SessionRecord();
    std::vector<uint8_t> short21(session.begin(), session.end() - 1);
    short21[1] = 21;
    std::vector<uint8_t> long23 = session;
    long23.push_back(0);
    long23[1] = 23;

    struct HandshakeCase {
        const char *          name;
        std::vector<uint8_t>  record;
        bool                  result;
        std::vector<unsigned> callbackCodes;
        bool                  encrypted;
    };
    std::vector<HandshakeCase> cases = {
        { "session key of length 22", session, true, { 0 }, true },
        { "session key of length 21", short21, false, {}, false },
        { "session key of length 23", long23, false, {}, false },
        { "error of length 6", { 2, 6, 0x34, 0x12, 0, 0 }, false, { 0x1234 }, false },
        { "error of length 9", { 2, 9, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3 }, false, { 0xFFFFFFFF }, false },
        { "error of length 5", { 2, 5, 0x34, 0x12, 0 }, false, {}, false },
        { "client record from the server", { 0, 4, 1, 2 }, false, {}, false },
        { "unknown type", { 3, 2 }, false, {}, false },
        { "length 0", { 1, 0 }, false, {}, false },
    };
    for (const HandshakeCase & test : cases) {
        SCOPED_TRACE(test.name);
        HandshakeLog log;
        MsgConn *    mc = HandshakingConn();
        ASSERT_TRUE(mc);
        EXPECT_EQ(test.result, MsgConnReceive(mc, test.record.data(), (unsigned) test.record.size(), &log));
        EXPECT_EQ(test.callbackCodes, log.codes);
        EXPECT_EQ(test.encrypted, MsgConnIsEncrypted(mc));
        MsgConnDestroy(mc, false, 0);
    }
}

TEST(MsgHandshake, ARefusingCallbackFailsTheSessionRecord) {
    HandshakeLog log;
    log.result   = 0;
    MsgConn * mc = HandshakingConn();
    std::vector<uint8_t> session = SessionRecord();
    EXPECT_FALSE(MsgConnReceive(mc, session.data(), (unsigned) session.size(), &log));
    EXPECT_EQ(1u, log.calls);
    MsgConnDestroy(mc, false, 0);
}

// TCP may cut a record anywhere; the pieces are gathered.
TEST(MsgHandshake, RecordsSplitOverReadsAreAccepted) {
    std::vector<uint8_t> session = SessionRecord();
    for (size_t split = 1; split < session.size(); ++split) {
        HandshakeLog log;
        MsgConn *    mc = HandshakingConn();
        EXPECT_TRUE(MsgConnReceive(mc, session.data(), (unsigned) split, &log));
        EXPECT_EQ(0u, log.calls);
        EXPECT_TRUE(MsgConnReceive(mc, session.data() + split, (unsigned) (session.size() - split), &log));
        EXPECT_EQ(1u, log.calls) << split;
        EXPECT_TRUE(MsgConnIsEncrypted(mc));
        MsgConnDestroy(mc, false, 0);
    }
    std::vector<uint8_t> error = { 2, 6, 7, 0, 0, 0 };
    HandshakeLog log;
    MsgConn *    mc = HandshakingConn();
    EXPECT_TRUE(MsgConnReceive(mc, error.data(), 3, &log));
    EXPECT_FALSE(MsgConnReceive(mc, error.data() + 3, 3, &log));
    EXPECT_EQ(std::vector<unsigned>{ 7 }, log.codes);
    MsgConnDestroy(mc, false, 0);
}

TEST(MsgHandshake, MessagesBehindTheSessionRecordDispatchInTheSameRead) {
    std::vector<uint8_t> data    = SessionRecord();
    std::vector<uint8_t> cipher  = Encipher(CBytes().U16(MSG_INT1).U8(9).U16(MSG_EMPTY).data);
    data.insert(data.end(), cipher.begin(), cipher.end());
    TestReceived().clear();
    HandshakeLog log;
    MsgConn *    mc = HandshakingConn();
    EXPECT_TRUE(MsgConnReceive(mc, data.data(), (unsigned) data.size(), &log));
    ASSERT_EQ(2u, TestReceived().size());
    EXPECT_EQ((unsigned) MSG_INT1, TestReceived()[0].id);
    EXPECT_EQ((unsigned) MSG_EMPTY, TestReceived()[1].id);
    MsgConnDestroy(mc, false, 0);
}

// ---------------------------------------------------------------------------
// Key exchange and session cipher
// ---------------------------------------------------------------------------

std::vector<uint8_t> Bytes (const Bignum & value) {
    unsigned        bytes;
    const uint8_t * data = (const uint8_t *) BignumGetBytes(&value, &bytes);
    return std::vector<uint8_t>(data, data + bytes);
}

TEST(MsgKeyExchange, BothSidesReachTheSameSecret) {
    unsigned        bytes;
    const uint8_t * defaults = (const uint8_t *) MsgConnGetKeyParams(&bytes);
    ASSERT_EQ(MSG_KEY_PARAMS_BYTES, bytes);
    uint8_t block[MSG_KEY_PARAMS_BYTES];
    memcpy(block, defaults, sizeof(block));

    Bignum p, g, serverSecret, serverPublic;
    BignumSetBytes(&p, 64, block + 8);
    BignumSetValue(&g, block[4]);
    uint8_t secret[20];
    for (unsigned i = 0; i < sizeof(secret); ++i)
        secret[i] = (uint8_t) (i * 13 + 1);
    BignumSetBytes(&serverSecret, sizeof(secret), secret);
    BignumModExp(&serverPublic, g, serverSecret, p);
    std::vector<uint8_t> publicBytes = Bytes(serverPublic);
    memset(block + 72, 0, 64);
    memcpy(block + 72, publicBytes.data(), publicBytes.size());

    uint8_t seed[20] = { 9, 8, 7 };
    Bignum  shared, clientPublic;
    MsgConnCalcKeyExchange(sizeof(block), block, sizeof(seed), seed, &shared, &clientPublic);
    ASSERT_GT(shared.Count(), 0u);
    ASSERT_LE(clientPublic.Count(), 16u);

    Bignum serverShared;
    BignumModExp(&serverShared, clientPublic, serverSecret, p);
    EXPECT_EQ(Bytes(shared), Bytes(serverShared));

    // Another seed, another secret.
    seed[0] = 10;
    Bignum otherShared, otherPublic;
    MsgConnCalcKeyExchange(sizeof(block), block, sizeof(seed), seed, &otherShared, &otherPublic);
    EXPECT_NE(Bytes(shared), Bytes(otherShared));
}

// Every odd prime n has a^((n - 1) / 2) = +-1 (mod n); for n = 3 mod 4,
// where (n - 1) / 2 is odd, that is the strong probable-prime test to base a.
bool StrongProbablePrime (const Bignum & n, uint32_t base) {
    std::vector<uint8_t> minusOne = Bytes(n);
    minusOne[0] &= 0xFE;
    Bignum d, a, x, nMinusOne;
    BignumShiftRight(&d, n, 1);
    BignumSetValue(&a, base);
    BignumSetBytes(&nMinusOne, (unsigned) minusOne.size(), minusOne.data());
    BignumModExp(&x, a, d, n);
    return (x.Count() == 1 && x[0] == 1) || BignumCompare(x, nMinusOne) == 0;
}

// The default prime is a safe prime p = 2q + 1 of 512 bits with p = 7 mod 8:
// 2 is then a square, of order q, and pub = 2^x leaks no bit of x. Both p
// and q pass 16 strong probable-prime rounds (with q prime, 2^q = 1 mod p
// also proves p prime by Pocklington, since q > sqrt(p)).
TEST(MsgKeyExchange, TheDefaultPrimeIsSafeAndTwoGeneratesItsPrimeSubgroup) {
    unsigned        bytes;
    const uint8_t * block = (const uint8_t *) MsgConnGetKeyParams(&bytes);
    EXPECT_EQ(block[4], 2u);
    EXPECT_EQ(block[8] & 7, 7);
    EXPECT_GE(block[8 + 63], 0x80) << "512 bits";
    Bignum p, q, two, power;
    BignumSetBytes(&p, 64, block + 8);
    BignumShiftRight(&q, p, 1);
    BignumSetValue(&two, 2);
    BignumModExp(&power, two, q, p);
    EXPECT_TRUE(power.Count() == 1 && power[0] == 1) << "2 has order q";
    for (uint32_t base : {2u, 3u, 5u, 7u, 11u, 13u, 17u, 19u, 23u, 29u, 31u, 37u, 41u, 43u, 47u, 53u}) {
        EXPECT_TRUE(StrongProbablePrime(q, base)) << base;
        EXPECT_TRUE(StrongProbablePrime(p, base)) << base;
    }
    // The check tells a composite apart.
    Bignum composite;
    BignumMul(&composite, p, q);
    EXPECT_FALSE(StrongProbablePrime(composite, 2));
}

TEST(MsgKeyExchange, BlocksOfAnotherSizeOrVersionComputeNothing) {
    unsigned bytes;
    uint8_t  block[MSG_KEY_PARAMS_BYTES];
    memcpy(block, MsgConnGetKeyParams(&bytes), sizeof(block));
    uint8_t seed[20] = {};
    Bignum  shared, pub;
    MsgConnCalcKeyExchange(sizeof(block) - 1, block, sizeof(seed), seed, &shared, &pub);
    EXPECT_EQ(0u, shared.Count());
    EXPECT_EQ(0u, pub.Count());
    block[0] = 2;
    MsgConnCalcKeyExchange(sizeof(block), block, sizeof(seed), seed, &shared, &pub);
    EXPECT_EQ(0u, shared.Count());
    EXPECT_EQ(0u, pub.Count());
}

TEST(MsgKeyExchange, TheServerBlockIsASetting) {
    unsigned bytes;
    uint8_t  original[MSG_KEY_PARAMS_BYTES];
    memcpy(original, MsgConnGetKeyParams(&bytes), sizeof(original));
    EXPECT_EQ(1u, original[0]);

    uint8_t custom[MSG_KEY_PARAMS_BYTES];
    for (unsigned i = 0; i < sizeof(custom); ++i)
        custom[i] = (uint8_t) i;
    MsgConnSetKeyParams(sizeof(custom), custom);
    EXPECT_EQ(0, memcmp(custom, MsgConnGetKeyParams(&bytes), sizeof(custom)));
    MsgConnSetKeyParams(sizeof(original), original);
    EXPECT_EQ(0, memcmp(original, MsgConnGetKeyParams(&bytes), sizeof(original)));
}

TEST(MsgCrypt, GeneratesTheStandardRc4Stream) {
    // The key schedule of RC4 for "Key"; the stream must then match RC4's.
    MsgCrypt       cipher;
    const uint8_t  key[] = { 'K', 'e', 'y' };
    for (unsigned k = 0; k < 256; ++k)
        cipher.s[k] = (uint8_t) k;
    for (unsigned k = 0, j = 0; k < 256; ++k) {
        j = (j + cipher.s[k] + key[k % sizeof(key)]) & 0xFF;
        std::swap(cipher.s[k], cipher.s[j]);
    }
    cipher.i = cipher.j = 0;
    const char    plain[]    = "Plaintext";
    const uint8_t expected[] = { 0xBB, 0xF3, 0x16, 0xE8, 0xD9, 0x40, 0xAF, 0x0A, 0xD3 };
    uint8_t       out[9];
    MsgCryptProcess(&cipher, 4, plain, out);
    MsgCryptProcess(&cipher, 5, plain + 4, out + 4);
    EXPECT_EQ(0, memcmp(expected, out, sizeof(out)));
}

TEST(MsgCrypt, ShortKeysArePaddedWithZeros) {
    uint8_t key[MSG_SESSION_KEY_BYTES] = { 1, 2, 3, 4, 5 };
    MsgCrypt shortKey, fullKey, otherKey;
    MsgCryptInit(&shortKey, 5, key);
    MsgCryptInit(&fullKey, sizeof(key), key);
    key[19] = 1;
    MsgCryptInit(&otherKey, sizeof(key), key);
    EXPECT_EQ(0, memcmp(&shortKey, &fullKey, sizeof(MsgCrypt)));
    EXPECT_NE(0, memcmp(&fullKey, &otherKey, sizeof(MsgCrypt)));
}

// ---------------------------------------------------------------------------
// Send buffer and queue
// ---------------------------------------------------------------------------

TEST(MsgSend, AFullSegmentGoesOutAsOneWrite) {
    CBytes segment = CBytes().U32(MSG_SEGMENT).Fill(512 + 512 + 434, 1, 3);
    CBytes shorter = CBytes().U32(MSG_SHORT).Fill(512 + 512 + 433, 2, 5);
    CBytes empty   = CBytes().U32(MSG_EMPTY);

    CWire     wire;
    MsgConn * mc = TestConnCreate(&wire);
    MsgConnSendPacked(mc, segment.Size(), segment.data.data());
    EXPECT_EQ(std::vector<unsigned>{ 1460 }, wire.writes);
    MsgConnFlush(mc);
    EXPECT_EQ(std::vector<unsigned>{ 1460 }, wire.writes);
    MsgConnDestroy(mc, false, 0);

    CWire wire2;
    mc = TestConnCreate(&wire2);
    MsgConnSendPacked(mc, shorter.Size(), shorter.data.data());
    EXPECT_TRUE(wire2.writes.empty());
    MsgConnSendPacked(mc, empty.Size(), empty.data.data());
    EXPECT_EQ(std::vector<unsigned>{ 1460 }, wire2.writes);
    MsgConnFlush(mc);
    EXPECT_EQ((std::vector<unsigned>{ 1460, 1 }), wire2.writes);
    std::vector<uint8_t> expected = CBytes().U16(MSG_SHORT).Fill(512 + 512 + 433, 2, 5).U16(MSG_EMPTY).data;
    EXPECT_EQ(expected, Decipher(wire2.bytes));
    MsgConnDestroy(mc, false, 0);
}

// The queue and counter tests run on a context clock that they move.
class MsgClockTest : public ::testing::Test {
protected:
    void SetUp () override {
        m_context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
        PropContextSet(m_context);
        TimeUseContextClock();
        // The counters are the process's: every test starts far from the last.
        static unsigned s_startMs = 0x7FFFFE00;
        s_startMs += 0x100000;
        TimeRealSet(TIME_EPOCH_2001 + 1000 * TIME_TICKS_PER_SECOND, s_startMs);
    }
    void TearDown () override {
        TimeUseOsClock();
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    PropContext * m_context = nullptr;
};

TEST_F(MsgClockTest, AQueueFlushesItsConnectionsInTheOrderTheyQueued) {
    MsgQueue * queue = MsgQueueCreate(16);
    EXPECT_TRUE(std::isinf(MsgQueueGetTimeToFlush(queue)));

    CWire     wireA, wireB;
    MsgConn * a = TestConnCreate(&wireA);
    MsgConn * b = TestConnCreate(&wireB);
    MsgConnSetQueue(a, queue);
    MsgConnSetQueue(b, queue);
    std::vector<MsgConn *> order;
    static std::vector<MsgConn *> * s_order;
    s_order = &order;
    auto note = [] (void * param, const void *, unsigned) {
        s_order->push_back((MsgConn *) param);
        return true;
    };
    MsgConnSetOutput(a, note, a);
    MsgConnSetOutput(b, note, b);

    CBytes record = CBytes().U32(MSG_INT1).U32(1);
    MsgConnSendPacked(a, record.Size(), record.data.data());
    MsgConnSendPacked(b, record.Size(), record.data.data());
    MsgConnSendPacked(a, record.Size(), record.data.data());
    // Never flushed: the flush is overdue at once.
    EXPECT_LT(MsgQueueGetTimeToFlush(queue), 0.0f);

    MsgQueueFlush(queue);
    EXPECT_EQ((std::vector<MsgConn *>{ b, a }), order);
    EXPECT_TRUE(std::isinf(MsgQueueGetTimeToFlush(queue)));

    // An empty flush leaves the last flush time alone.
    TimeRealAdvance(5);
    MsgQueueFlush(queue);
    MsgConnSendPacked(b, record.Size(), record.data.data());
    EXPECT_FLOAT_EQ(0.011f, MsgQueueGetTimeToFlush(queue));
    TimeRealAdvance(20);
    EXPECT_FLOAT_EQ(-0.009f, MsgQueueGetTimeToFlush(queue));

    // A destroyed connection leaves the list.
    MsgConnDestroy(b, false, 0);
    EXPECT_TRUE(std::isinf(MsgQueueGetTimeToFlush(queue)));
    MsgConnDestroy(a, false, 0);
    MsgQueueDestroy(queue);
}

TEST_F(MsgClockTest, TrafficRatesSpanTheLastFourSeconds) {
    for (unsigned counter : { MSG_PERF_RECV, MSG_PERF_SEND }) {
        SCOPED_TRACE(counter);
        TimeRealAdvance(10000);
        EXPECT_EQ(0u, MsgPerfGetBytesPerSecond(counter));

        // 1024 bytes in the 2048 ms after an idle start.
        MsgPerfAddBytes(counter, 0);
        for (unsigned step = 0; step < 4; ++step) {
            TimeRealAdvance(512);
            MsgPerfAddBytes(counter, 256);
        }
        EXPECT_EQ(500u, MsgPerfGetBytesPerSecond(counter));

        // Idle for more than 4096 ms.
        TimeRealAdvance(4097 + 512);
        EXPECT_EQ(0u, MsgPerfGetBytesPerSecond(counter));
    }
    EXPECT_ASSERT(MsgPerfGetBytesPerSecond(2), "counter < arrsize(s_tables)");
}

TEST_F(MsgClockTest, ConnectionsCountEveryReadAndWriteWithItsHeaders) {
    TimeRealAdvance(10000);
    CWire     wire;
    MsgConn * mc = TestConnCreate(&wire);
    MsgPerfAddBytes(MSG_PERF_SEND, 0);
    TimeRealAdvance(1024);

    std::vector<uint8_t> cipher = Encipher(CBytes().U16(MSG_INT1).U8(1).data);
    for (uint8_t byte : cipher)
        EXPECT_TRUE(MsgConnReceive(mc, &byte, 1, nullptr));
    CBytes record = CBytes().U32(MSG_INT1).U32(1);
    MsgConnSendPacked(mc, record.Size(), record.data.data());
    MsgConnFlush(mc);
    MsgConnDestroy(mc, false, 0);

    // 3 reads of 1 + 52 bytes and one write of 3 + 52 bytes within 1024 ms.
    EXPECT_EQ(3u * 53u * 1000u / 1024u, MsgPerfGetBytesPerSecond(MSG_PERF_RECV));
    EXPECT_EQ(55u * 1000u / 1024u, MsgPerfGetBytesPerSecond(MSG_PERF_SEND));
}

} // namespace
