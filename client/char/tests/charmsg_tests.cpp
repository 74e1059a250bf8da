#include "client/char/tests/chclirowtest.h"
#include "client/char/charmsg_local.h"
#include "client/char/charmsgsend.h"
#include "client/char/chcliattrib.h"
#include "client/char/chclihero.h"
#include "client/char/tests/chclizerorows.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "client/present/tests/avqueuetest.h"
#include "testing/standintest.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <string>
#include <vector>

namespace {

class CharMsg : public CharRowTest {
protected:
    // The one message the call sent.
    GameStateSent SentBy (const std::function<void()> & call) {
        call();
        std::vector<GameStateSent> sent = TakeSent();
        EXPECT_EQ(1u, sent.size());
        return sent.empty() ? GameStateSent{} : sent[0];
    }
};

// Every generated row sends its arguments as the message's fields in order;
// a position goes as x, y and plane.
struct CharMsgSendCase {
    const char *            name;
    std::function<void()>   send;
    std::vector<uint32_t>   words;  // the record's slots from the id on
};

TEST_F(CharMsg, BuildersSendTheirArgumentsInFieldOrder) {
    const MapPoint point = { 1.5f, -2.0f, 7, nullptr };
    const uint32_t fx = std::bit_cast<uint32_t>(1.5f), fy = std::bit_cast<uint32_t>(-2.0f);
    const uint32_t seven[7] = { 1, 2, 3, 4, 5, 6, 7 };
    const CharMsgSendCase cases[] = {
        { "12", [] { CharMsgSend12(5, 6, 7); }, { 12, 5, 6, 7 } },
        { "17", [] { CharMsgSend17(); }, { 17 } },
        { "18 byte", [] { CharMsgSend18(0x11223344, 0x1FF); }, { 18, 0x11223344, 0xFF } },
        { "24", [&] { CharMsgSend24(3, point); }, { 24, 3, fx, fy, 7 } },
        { "70", [&] { CharMsgSend70(point); }, { 70, fx, fy, 7 } },
        { "26", [] { CharMsgSend26(1, 2, 3, 4); }, { 26, 1, 2, 3, 4 } },
        { "54", [&] { CharMsgSend54(9, seven); }, { 54, 9, 1, 2, 3, 4, 5, 6, 7 } },
        { "59", [&] { CharMsgSend59(point, MathVec2{ -2.0f, 1.5f }, 5); }, { 59, fx, fy, 7, fy, fx, 5 } },
        { "68", [] { CharMsgSend68(1, 2, 3, 4); }, { 68, 1, 2, 3, 4 } },
        { "84 short", [] { CharMsgSend84(0x12345, 9); }, { 84, 0x2345, 9 } },
        { "92", [] { CharMsgSend92(1, 2, 3, 4, 5); }, { 92, 1, 2, 3, 4, 5 } },
        { "191", [] { CharMsgSend191(8, 9); }, { 191, 8, 9 } },
    };
    for (const CharMsgSendCase & c : cases) {
        GameStateSent sent = SentBy(c.send);
        EXPECT_EQ(c.words[0], sent.id) << c.name;
        for (unsigned i = 0; i < c.words.size(); ++i)
            EXPECT_EQ(c.words[i], sent.Word(i)) << c.name << " slot " << i;
    }
}

// Each generated builder matches its description: the message layer asserts
// on an argument too many or too few.
TEST_F(CharMsg, EveryGeneratedBuilderSendsItsMessage) {
    const MapPoint CHAR_MSG_CASE_POINT = { 1.0f, 2.0f, 3, 0 };
    const uint32_t CHAR_MSG_CASE_WORDS[1] = { 5 };
    const uint8_t  CHAR_MSG_CASE_BYTES[1] = { 6 };
    unsigned       builders = 0;
#define CHAR_MSG_SEND_CASE(msgId, call)                   \
    {                                                     \
        GameStateSent sent = SentBy([&] { call; });       \
        EXPECT_EQ((unsigned) (msgId), sent.id) << #call;  \
        ++builders;                                       \
    }
#include "client/char/charmsgsend_cases.inc"
#undef CHAR_MSG_SEND_CASE
    // With the hand-built ones (14, 41, 54, 59, 72/75 in one, 74) and the eight
    // that other modules send, the channel's 86 requests.
    EXPECT_EQ(86u - 7u - 8u, builders);
}

TEST_F(CharMsg, TextsAreCutToTheirLimit) {
    GameStateSent sent = SentBy([] { CharMsgSend52(4, L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJ", L"12345678"); });
    EXPECT_EQ(4u, sent.Word(1));
    EXPECT_EQ(L"abcdefghijklmnopqrstuvwxyzABCDE", sent.Text(8));
    EXPECT_EQ(L"12345", sent.Text(8 + 2 * 32));

    sent = SentBy([] { CharMsgSend190(L"Ayla", 3); });
    EXPECT_EQ(L"Ayla", sent.Text(4));
    EXPECT_EQ(3u, sent.Word(1 + 32 / 2));

    sent = SentBy([] { CharMsgSend76(2, nullptr); });
    EXPECT_EQ(L"", sent.Text(8));
}

TEST_F(CharMsg, ListBuildersCutOrAssertTheirCounts) {
    const uint32_t twelve[12] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
    GameStateSent sent = SentBy([&] { CharMsgSend91(5, 12, twelve); });
    EXPECT_EQ(8u, sent.Word(2));
    EXPECT_EQ(8u, sent.Word(3 + 7));

    uint32_t many[20] = {};
    many[15] = 16;
    sent = SentBy([&] { CharMsgSend14(1, 20, many, many); });
    EXPECT_EQ(16u, sent.Word(2));
    EXPECT_EQ(16u, sent.Word(3 + 15));
    EXPECT_EQ(16u, sent.Word(3 + 16));

    const uint8_t bytes[257] = {};
    EXPECT_ASSERT(CharMsgSend67(257, bytes), "count <= 256");
    EXPECT_ASSERT(CharMsgSend50(1, 2, 5, twelve), "count <= 4");
}

TEST_F(CharMsg, KnotsArePackedYHighXLow) {
    const int32_t knots[2][2] = { { -1, 3 }, { 0x1234, 0x7FFF } };
    GameStateSent sent = SentBy([&] { CharMsgSend41(6, 2, knots); });
    EXPECT_EQ(6u, sent.Word(1));
    EXPECT_EQ(2u, sent.Word(2));
    EXPECT_EQ(0x0003FFFFu, sent.Word(3));
    EXPECT_EQ(0x7FFF1234u, sent.Word(4));

    const int32_t tooMany[17][2] = {};
    EXPECT_ASSERT(CharMsgSend41(6, 17, tooMany), "knotCount <= std::size(knotData)");
}

TEST_F(CharMsg, TransactionFormFollowsTheFlagsGiven) {
    const uint32_t give[2] = { 11, 12 }, recv[3] = { 21, 22, 23 };
    const uint8_t giveFlags[2] = { 0, 1 };

    // Short form: {8, 32, count, 16 words, 32, count, 16 words}.
    GameStateSent sent = SentBy([&] { CharMsgSendTransaction(1, 100, 2, give, nullptr, 200, 3, recv, nullptr); });
    EXPECT_EQ(72u, sent.id);
    EXPECT_EQ(12u, sent.Word(5));
    EXPECT_EQ(200u, sent.Word(3 + 1 + 16));
    EXPECT_EQ(23u, sent.Word(3 + 1 + 16 + 2 + 2));

    // Long form: each side's words are followed by {count, 16 flag bytes}.
    sent = SentBy([&] { CharMsgSendTransaction(1, 100, 2, give, giveFlags, 200, 3, recv, nullptr); });
    EXPECT_EQ(75u, sent.id);
    const unsigned giveFlagsAt = 4 * (3 + 1 + 16) + 4;
    EXPECT_EQ(0u, sent.record[giveFlagsAt]);
    EXPECT_EQ(1u, sent.record[giveFlagsAt + 1]);
    const unsigned recvAt = giveFlagsAt + 16;
    EXPECT_EQ(200u, sent.Word(recvAt / 4));
    const unsigned recvFlagsAt = recvAt + 4 + 4 + 4 * 16 + 4;
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(1u, sent.record[recvFlagsAt + i]) << i;

    sent = SentBy([&] { CharMsgSend74(1, true, 100, 2, give, 200, 0, recv); });
    EXPECT_EQ(74u, sent.id);
    EXPECT_EQ(1u, sent.Word(2));

    uint32_t seventeen[17] = {};
    EXPECT_ASSERT(CharMsgSendTransaction(1, 0, 17, seventeen, nullptr, 0, 0, nullptr, nullptr),
                  "giveItemCount <= CHAR_MAX_TRANSACT_ITEM_COUNT");
    EXPECT_ASSERT(CharMsgSend74(1, false, 0, 0, nullptr, 0, 17, seventeen),
                  "recvItemCount <= CHAR_MAX_TRANSACT_ITEM_COUNT");
}

// Every server message of the channel has a row with a handler: ids 48 to
// 252 but 78, 84 and 126. What each row does is checked with records of its
// own fields in the tests of its module (charrows_tests.cpp for the rows
// without one elsewhere); a row whose all-zero record is malformed (skill 0,
// a skill replacing itself, no copies) refuses it.
TEST_F(CharMsg, EveryReceiveRowIsWired) {
    unsigned     maxRecvBytes = 0;
    MsgChannel * channel      = MsgChannelAcquire(MSG_PROTOCOL_GAME, 0, &maxRecvBytes);
    ASSERT_TRUE(channel);
    unsigned rows = 0;
    for (unsigned id = 48; id <= 252; ++id) {
        const MsgRecvDef * def = MsgChannelGetRecvDef(channel, id);
        bool               ours = id != 78 && id != 84 && id != 126;
        ASSERT_EQ(ours, def != nullptr) << id;
        if (!def)
            continue;
        ++rows;
        EXPECT_TRUE(def->dispatch) << id;
        if (CharMsgZeroIsBroken(id)) {
            std::vector<uint32_t> record(MSG_MAX_BUFFER_SIZE / sizeof(uint32_t));
            record[0] = id;
            EXPECT_EQ(0, Feed((const void *) record.data())) << id;
        }
    }
    MsgChannelRelease(channel);
    EXPECT_EQ(202u, rows);
}

// The plain rows' template hands the record's words over in order.
std::vector<unsigned> s_charMsgTestArgs;

int CharMsgTestHandler (unsigned a, unsigned b, unsigned c) {
    s_charMsgTestArgs = { a, b, c };
    return 7;
}

TEST_F(CharMsg, PlainRowsForwardTheirWordsInOrder) {
    const uint32_t record[] = { 53, 10, 20, 30 };
    EXPECT_EQ(7, CharMsgWords<CharMsgTestHandler>(record, nullptr));
    EXPECT_EQ((std::vector<unsigned>{ 10, 20, 30 }), s_charMsgTestArgs);
}

TEST_F(CharMsg, SharedHandlersGetTheMissingFieldsAsZero) {
    AvCreateCharView(31, 0);
    AvCreateCharView(33, 0);
    EXPECT_TRUE(Receive({ 114, 3, 20, 1, 2, 5, 6, 7, 1 }));
    EXPECT_TRUE(Receive({ 158, 20, 31, 9 }));
    EXPECT_TRUE(Receive({ 159, 20, 31, 32, 9 }));
    EXPECT_TRUE(Receive({ 161, 52, 33, 0x3F800000 }));
    EXPECT_TRUE(Receive({ 162, 52, 33, 34, 0x3F800000 }));
    const CharHeroData * hero = HeroFindData(3);
    ASSERT_TRUE(hero);
    EXPECT_EQ(20u, hero->level);
    EXPECT_EQ(7u, hero->value2);
    EXPECT_EQ(HERO_FLAG_DISABLED, hero->flags);
    EXPECT_EQ(0u, hero->customLook | hero->equipment[0] | hero->equipmentColor[4]);
    EXPECT_EQ(L'\0', hero->name[0]);
    const std::string one = AvQueueWord(1.0f);
    EXPECT_EQ((std::vector<std::string>{ "31: effect 9 (0, 9)", "31: effect 9 (32, 9)",
                                         "33: effect 11 (0, 0, " + one + ")", "33: effect 11 (34, 0, " + one + ")" }),
              AvQueueTake());
    AvDestroyView(31);
    AvDestroyView(33);
}

TEST_F(CharMsg, AttributeListIsSplitIntoThirds) {
    const uint32_t words[6] = { 1, 2, 10, 11, 100, 200 };
    EXPECT_TRUE(Receive({ 55, 9, 0, 0 }));
    EXPECT_TRUE(Receive({ 58, 9, 6, (uintptr_t) words }));
    for (uint32_t attrib : { 1, 2 }) {
        const AttribEntry * entry = AttribGet(9, attrib);
        EXPECT_EQ(attrib + 9, (uint32_t) entry->baseValue);
        EXPECT_EQ(attrib * 100, (uint32_t) entry->value);
    }
}

// A record past the engine's count check (fed straight to the handler) is
// dropped, not asserted.
TEST_F(CharMsg, OverlongServerListsAreDropped) {
    struct {
        uint32_t id = 144, value = 1, value2 = 2, count = 17;
        uint32_t knots[16] = {};
    } knots;
    EXPECT_EQ(1, Feed(knots));
    struct {
        uint32_t id = 86, classIndex = 3, count = 9;
        uint32_t words[8] = {};
    } composite;
    EXPECT_EQ(1, Feed(composite));
    EXPECT_TRUE(StandInTake().empty());
}

} // namespace
