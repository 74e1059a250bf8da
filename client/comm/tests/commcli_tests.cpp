#include "testing/gamestatetest.h"
#include "client/char/chclirecv.h"
#include "client/comm/commcli.h"

#include <string>

namespace {

class CommCli : public GameStateTest {
protected:
    void SetUp () override {
        GameStateTest::SetUp();
        CommCliClearSentLog();
    }
    void TearDown () override {
        CommCliClearSentLog();
        GameStateTest::TearDown();
    }
    static std::wstring Line (unsigned n) { return L"line " + std::to_wstring(n); }
};

TEST_F(CommCli, SentLinesGoToTheServerAndTheRing) {
    for (unsigned n = 1; n <= 17; ++n)
        CommCliSendText(Line(n).c_str(), n == 3 ? 0x1234 : 0);
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(17u, sent.size());
    for (unsigned n = 1; n <= 17; ++n) {
        EXPECT_EQ(98u, sent[n - 1].id);
        EXPECT_EQ(n == 3 ? 0x1234u : 0u, sent[n - 1].Word(1)) << n;
        EXPECT_EQ(Line(n), sent[n - 1].Text(8)) << n;
    }
    // The 17th line replaced the first; slot 1 still holds the second.
    CommCliForwardSent(0);
    CommCliForwardSent(1);
    CommCliForwardSent(15);
    EXPECT_EQ((std::vector<std::wstring>{ Line(17), Line(2), Line(16) }), GameStateAccount().forwardedTexts);
}

TEST_F(CommCli, ForwardingAnEmptyOrUnknownSlotDoesNothing) {
    CommCliSendText(L"only", 0);
    CommCliForwardSent(16);
    CommCliForwardSent(1);
    CommCliForwardSent(0xFFFFFFFF);
    EXPECT_TRUE(GameStateAccount().forwardedTexts.empty());

    // Releasing frees the lines but keeps the next slot; clearing resets it.
    CommCliReleaseSentLog();
    CommCliForwardSent(0);
    EXPECT_TRUE(GameStateAccount().forwardedTexts.empty());
    CommCliSendText(L"second", 0);
    CommCliForwardSent(1);
    EXPECT_EQ(std::vector<std::wstring>{ L"second" }, GameStateAccount().forwardedTexts);
    CommCliClearSentLog();
    CommCliSendText(L"third", 0);
    CommCliForwardSent(0);
    EXPECT_EQ((std::vector<std::wstring>{ L"second", L"third" }), GameStateAccount().forwardedTexts);
}

TEST_F(CommCli, LongLinesAreSentCutAndForwardedWhole) {
    std::wstring line(200, L'x');
    CommCliSendText(line.c_str(), 0);
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(line.substr(0, 137), sent[0].Text(8));
    CommCliForwardSent(0);
    EXPECT_EQ(std::vector<std::wstring>{ line }, GameStateAccount().forwardedTexts);
}

TEST_F(CommCli, ServerMessage261ForwardsTheSlotItNames) {
    CommCliSendText(L"first", 0);
    CommCliSendText(L"second", 0);
    EXPECT_TRUE(Receive({ 261, 1 }));
    EXPECT_EQ(std::vector<std::wstring>{ L"second" }, GameStateAccount().forwardedTexts);
    // Slots the ring does not have are dropped, the connection goes on.
    EXPECT_TRUE(Receive({ 261, 16 }));
    EXPECT_TRUE(Receive({ 261, 5 }));
    EXPECT_TRUE(Receive({ 261, 0xFFFFFFFF }));
    EXPECT_EQ(1u, GameStateAccount().forwardedTexts.size());

    // The same record straight to the handler.
    struct {
        uint32_t id;
        uint32_t slot;
    } record = { 261, 0 };
    EXPECT_EQ(1, Feed(record));
    EXPECT_EQ((std::vector<std::wstring>{ L"second", L"first" }), GameStateAccount().forwardedTexts);
}

TEST_F(CommCli, PostedTextsNamePlayers) {
    Watch(UI_MSG_CHAT_MESSAGE, { GsField::WORD, GsField::TEXT });
    ASSERT_EQ(1, CharCliRecv87(7, L"Ayla"));
    std::wstring name     = TextEncodeParams(2729, { { 7, L"Ayla" } });
    std::wstring expected = TextEncodeParams(500, { { 1, 3 }, { 11, name.c_str() } });
    std::wstring unknown  = TextEncodeParams(500, { { 1, 3 }, { 8, L"" } });

    CommCliPostCodedText(COMM_CHANNEL_NOTICE, TextEncodeParams(500, { { 1, 3 }, { 14, 7 } }));
    CommCliPostCodedText(4, TextEncodeParams(500, { { 1, 3 }, { 14, 8 } }));
    std::vector<GameStateBroadcast> posted = TakeBroadcasts();
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(10u, posted[0].words[0]);
    EXPECT_EQ(expected, posted[0].texts[1]);
    EXPECT_EQ(4u, posted[1].words[0]);
    EXPECT_EQ(unknown, posted[1].texts[1]);
}

TEST_F(CommCli, PostingAnInvalidTextIsACallerError) {
    const wchar_t broken[] = { 0x8101, 0 };  // a digit that promises more
    EXPECT_ASSERT(CommCliPostCodedText(0, broken), "text && TextValidateCoded(text)");
}

TEST_F(CommCli, ErrorCodeTexts) {
    const std::pair<unsigned, unsigned> cases[] = {
        { 2, 1646 },  { 23, 501 },  { 31, 1275 }, { 55, 1918 }, { 118, 1646 },
        { 231, 83574 }, { 0, 0 },   { 1, 0 },     { 56, 0 },    { 232, 0 },
    };
    for (const auto & [code, stringId] : cases)
        EXPECT_EQ(stringId, CommCliGetErrorTextId(code)) << code;
}

// Entries leave the list once their test succeeds, in any order; an entry
// a test adds waits for the next step.
TEST_F(CommCli, PendingEntriesLeaveOnceTheirTestSucceeds) {
    struct Entry {
        bool     done  = false;
        unsigned tests = 0;
        Entry *  spawn = nullptr;
    };
    static const FCommPendingTest test = [] (void * param) {
        Entry & entry = *(Entry *) param;
        ++entry.tests;
        if (entry.spawn) {
            CommCliAddPending(test, entry.spawn);
            entry.spawn = nullptr;
        }
        return entry.done;
    };
    Entry first, second, added;
    second.spawn = &added;
    CommCliAddPending(test, &first);
    CommCliAddPending(test, &second);
    CommCliProcessPending();
    EXPECT_EQ(1u, first.tests);
    EXPECT_EQ(1u, second.tests);
    EXPECT_EQ(0u, added.tests) << "added during the step";
    first.done = true;
    CommCliProcessPending();
    EXPECT_EQ(2u, first.tests);
    EXPECT_EQ(1u, added.tests);
    CommCliProcessPending();
    EXPECT_EQ(2u, first.tests) << "dropped";
    EXPECT_EQ(3u, second.tests);
    second.done = added.done = true;
    CommCliProcessPending();
    CommCliProcessPending();
    EXPECT_EQ(4u, second.tests);
    EXPECT_EQ(3u, added.tests);
}

} // namespace
