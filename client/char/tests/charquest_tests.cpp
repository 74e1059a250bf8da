#include "testing/gamestatetest.h"
#include "base/rtl/log.h"
#include "client/char/charmapband.h"
#include "client/char/charquestui.h"
#include "client/char/chardata.h"
#include "client/char/chcli_local.h"
#include "client/char/chclirecv.h"
#include "client/char/chcliui.h"
#include "client/comm/commcli.h"
#include "client/friend/friend.h"
#include "client/net/cli/gcapi.h"
#include "client/net/cli/gctrans.h"
#include "engine/agent/agdef.h"
#include "client/present/av.h"
#include "client/present/tests/avqueuetest.h"
#include "testing/standintest.h"
#include "testing/agenttest.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Structured payloads are read by the test's own frame while they live.
std::function<void(unsigned, const void *)> s_cqSeen;

int CharQuestTestProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (s_cqSeen)
        s_cqSeen(hdr.msgId, msg);
    return FrameDefProc(hdr, msg, reply);
}

struct CqReport {
    unsigned                              msgId;
    std::wstring                          title;
    bool                                  hasTitle;
    std::vector<std::vector<uint32_t>>    rewards;
    uint32_t                              tail[2];
};

class CharQuest : public GameStateTest {
protected:
    static constexpr unsigned HOLDER = 900;  // its view holds the queued callbacks

    void SetUp () override {
        GameStateTest::SetUp();
        m_frame = FrameCreate(m_root, 0, 0, CharQuestTestProc, nullptr, nullptr);
        m_log   = LogQueueCreate(0);
        StandInLogClear();
    }
    void TearDown () override {
        s_cqSeen = nullptr;
        AvQueueTake();
        AvDestroyView(HOLDER);
        LogQueueDestroy(m_log);
        GameStateTest::TearDown();
    }

    // Every later broadcast of the ids reaches seen during the broadcast.
    void See (std::initializer_list<unsigned> msgIds, std::function<void(unsigned, const void *)> seen) {
        for (unsigned msgId : msgIds)
            FrameRegisterMsg(m_frame, msgId);
        s_cqSeen = std::move(seen);
    }

    // The completion reports of the ids, copied while they live.
    std::vector<CqReport> * SeeReports (std::initializer_list<unsigned> msgIds) {
        See(msgIds, [this] (unsigned msgId, const void * msg) {
            const CharCliCompletionReport & report = *(const CharCliCompletionReport *) msg;
            CqReport copy = { msgId, report.title ? report.title : L"", report.title != nullptr, {},
                              { report.tail[0], report.tail[1] } };
            for (unsigned i = 0; i < report.rewardCount; ++i)
                copy.rewards.emplace_back(report.rewards[i].word, report.rewards[i].word + 4);
            m_reports.push_back(copy);
        });
        return &m_reports;
    }

    std::vector<std::wstring> LogLines () {
        std::vector<std::wstring> lines;
        unsigned                  severity;
        while (const wchar_t * line = LogQueueRead(m_log, &severity))
            lines.push_back(line);
        return lines;
    }

    static std::vector<uint32_t> Ids () {
        std::vector<uint32_t> ids;
        unsigned              index = 0;
        for (uint32_t id; (id = CharCliEnumChallenges(&index)) != CHAR_CHALLENGE_NONE;)
            ids.push_back(id);
        return ids;
    }

    FrameId               m_frame = 0;
    LogQueueReader *      m_log   = nullptr;
    std::vector<CqReport> m_reports;
};

uintptr_t CqFloat (float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// ---- Challenges ----------------------------------------------------------

TEST_F(CharQuest, ChallengesAreStoredChangedCompletedAndDeleted) {
    Watch(UI_MSG_QUEST_CHANGED, { GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD,
                                  GsField::WORD, GsField::WORD });
    Watch(UI_MSG_QUEST_DELETED, { GsField::WORD });
    const std::wstring a = TextEncode(101), n2 = TextEncode(102);
    EXPECT_TRUE(Receive({ 79, 30, 0x10, (uintptr_t) a.c_str(), (uintptr_t) L"", (uintptr_t) a.c_str(), 6 }));
    EXPECT_TRUE(Receive({ 72, 20, CqFloat(1.5f), CqFloat(-2.0f), 3, 101, 0x40, (uintptr_t) a.c_str(),
                          (uintptr_t) a.c_str(), (uintptr_t) a.c_str(), 9 }));
    // An existing challenge keeps its flags; the broadcast has the message's.
    EXPECT_TRUE(Receive({ 72, 30, CqFloat(4.0f), CqFloat(5.0f), 1, 102, 0x80, (uintptr_t) n2.c_str(),
                          (uintptr_t) a.c_str(), (uintptr_t) a.c_str(), 7 }));
    // Texts that do not decode refuse the challenge.
    EXPECT_TRUE(Receive({ 72, 40, CqFloat(4.0f), CqFloat(5.0f), 1, 102, 0x80, (uintptr_t) L"N2", (uintptr_t) L"",
                          (uintptr_t) L"", 7 }));
    EXPECT_EQ((std::vector<uint32_t>{ 20, 30 }), Ids());
    CharCliChallengeInfo info;
    CharCliGetChallengeInfo(30, &info);
    EXPECT_EQ(n2, info.name);
    EXPECT_EQ(0x10u, info.flags);
    CharCliGetChallengeInfo(20, &info);
    EXPECT_EQ(0x40u, info.flags);
    std::vector<GameStateBroadcast> changed = TakeBroadcasts();
    ASSERT_EQ(3u, changed.size());
    EXPECT_EQ((std::vector<uint32_t>{ 30, (uint32_t) CqFloat(4.0f), (uint32_t) CqFloat(5.0f), 1, 0, 102, 0x80 }),
              changed[2].words);
    // 72 made 30 the active challenge.
    uint32_t id, missionId;
    CharCliMarkerPos marker;
    EXPECT_EQ(1, CharCliGetActiveChallenge(&id, &marker, &missionId));
    EXPECT_EQ(30u, id);
    EXPECT_EQ(102u, missionId);

    // Done: the bit is set and the challenge gone from the enumeration.
    EXPECT_TRUE(Receive({ 73, 20 }));
    EXPECT_TRUE(CharCliGetDoneChallenges()->BitTest(20));
    EXPECT_EQ((std::vector<uint32_t>{ 30 }), Ids());
    // Unknown ids still announce the deletion; the active one leaves none.
    EXPECT_TRUE(Receive({ 81, 555 }));
    EXPECT_TRUE(Receive({ 81, 30 }));
    EXPECT_TRUE(Ids().empty());
    EXPECT_EQ(0, CharCliGetActiveChallenge(&id, nullptr, nullptr));
    std::vector<GameStateBroadcast> deleted = TakeBroadcasts();
    ASSERT_EQ(3u, deleted.size());
    EXPECT_EQ(20u, deleted[0].words[0]);
    EXPECT_EQ(555u, deleted[1].words[0]);
    EXPECT_EQ(30u, deleted[2].words[0]);

    // Row 74 replaces the done set.
    const uint32_t done[3] = { 0, 0x4, 0 };
    EXPECT_TRUE(Receive({ 74, 3, (uintptr_t) done }));
    EXPECT_EQ(2u, CharCliGetDoneChallenges()->Count());
    EXPECT_TRUE(CharCliGetDoneChallenges()->BitTest(34));
    EXPECT_FALSE(CharCliGetDoneChallenges()->BitTest(20));
}

TEST_F(CharQuest, DescriptionsArriveOnlyForHeldChallenges) {
    Watch(UI_MSG_QUEST_CHALLENGE_CHANGED, { GsField::WORD });
    const std::wstring n = TextEncode(201), s = TextEncode(202), early = TextEncode(203);
    const std::wstring first = TextEncode(204), second = TextEncode(205), later = TextEncode(206);
    EXPECT_TRUE(Receive({ 79, 5, 0, (uintptr_t) n.c_str(), (uintptr_t) n.c_str(), (uintptr_t) s.c_str(), 3 }));
    CharCliChallengeDescription description;
    EXPECT_EQ(0, CharCliGetChallengeDescription(5, &description));
    // Before the description, 83 changes nothing.
    EXPECT_TRUE(Receive({ 83, 5, (uintptr_t) early.c_str() }));
    EXPECT_TRUE(Receive({ 75, 5, (uintptr_t) first.c_str(), (uintptr_t) second.c_str() }));
    EXPECT_TRUE(Receive({ 83, 5, (uintptr_t) later.c_str() }));
    EXPECT_TRUE(Receive({ 83, 5, (uintptr_t) L"plain, refused" }));
    ASSERT_EQ(1, CharCliGetChallengeDescription(5, &description));
    EXPECT_EQ(first, description.descriptionA);
    EXPECT_EQ(later, description.descriptionB);
    EXPECT_EQ(s, description.summary);
    EXPECT_EQ(3u, description.value);
    EXPECT_EQ(2u, TakeBroadcasts().size());

    // Rows for a challenge the client does not hold are dropped, the
    // connection stays.
    LogLines();
    for (std::vector<uintptr_t> row : std::vector<std::vector<uintptr_t>>{
             { 75, 6, (uintptr_t) first.c_str(), (uintptr_t) second.c_str() }, { 76, 6, 0, 0, 0, 0 },
             { 80, 6, 0, 0, 0, 0 }, { 82, 6, 0, 0, 0, 0 }, { 83, 6, (uintptr_t) later.c_str() } })
        EXPECT_TRUE(Receive(row)) << row[0];
    EXPECT_EQ(5u, LogLines().size());
    EXPECT_TRUE(TakeBroadcasts().empty());
    EXPECT_EQ((std::vector<uint32_t>{ 5 }), Ids());
    EXPECT_ASSERT(CharCliGetChallengeInfo(6, nullptr), "ptr");
}

TEST_F(CharQuest, ADescriptionFlagFromTheServerIsAProtocolError) {
    EXPECT_FALSE(Receive({ 79, 5, CHAR_CHALLENGE_FLAG_DESC_FILLED, (uintptr_t) L"", (uintptr_t) L"",
                           (uintptr_t) L"", 0 }));
    EXPECT_TRUE(Ids().empty());
}

TEST_F(CharQuest, DoneBitsBeyondWhatTheServerCanListAreAProtocolError) {
    EXPECT_EQ(1, CharCliRecv73(CHAR_CHALLENGE_ID_LIMIT - 1));
    EXPECT_EQ(0, CharCliRecv73(CHAR_CHALLENGE_ID_LIMIT));
    EXPECT_EQ(CHAR_CHALLENGE_ID_LIMIT / 32, CharCliGetDoneChallenges()->Count());
}

// The marker rows of a stored challenge: 76 sets the marker and flag 2 and
// tells it, 80 moves it silently unless the challenge is the active one, 82
// makes it active; each event carries {id, marker, mission, flags}.
TEST_F(CharQuest, MarkerRowsStoreTheMarkerAndTellItByTheirRules) {
    const std::vector<GsField> event(7, GsField::WORD);
    for (unsigned msgId : { UI_MSG_QUEST_MARKER_SET, UI_MSG_QUEST_MARKER_MOVED, UI_MSG_QUEST_MARKER_ACTIVATED })
        Watch(msgId, event);
    EXPECT_TRUE(Receive({ 79, 20, 0, (uintptr_t) L"", (uintptr_t) L"", (uintptr_t) L"", 0 }));
    auto told = [&] (std::vector<uintptr_t> record) {
        EXPECT_TRUE(Receive(record)) << record[0];
        std::vector<std::vector<uint32_t>> words;
        for (const GameStateBroadcast & b : TakeBroadcasts()) {
            words.push_back(b.words);
            words.back().insert(words.back().begin(), b.msgId);
        }
        return words;
    };
    using V = std::vector<std::vector<uint32_t>>;
    const uint32_t f1 = (uint32_t) CqFloat(1.5f), f2 = (uint32_t) CqFloat(-2.0f);
    EXPECT_EQ((V{ { UI_MSG_QUEST_MARKER_SET, 20, f1, f2, 3, 0, 101, 2 } }), told({ 76, 20, f1, f2, 3, 101 }));
    EXPECT_EQ(V{}, told({ 80, 20, CqFloat(4.0f), CqFloat(5.0f), 1, 102 })) << "not the active challenge";
    EXPECT_EQ(0, CharCliGetActiveChallenge(nullptr, nullptr, nullptr));
    const uint32_t f6 = (uint32_t) CqFloat(6.0f), f7 = (uint32_t) CqFloat(7.0f);
    EXPECT_EQ((V{ { UI_MSG_QUEST_MARKER_ACTIVATED, 20, f6, f7, 2, 0, 103, 2 } }), told({ 82, 20, f6, f7, 2, 103 }));
    const uint32_t f8 = (uint32_t) CqFloat(8.0f), f9 = (uint32_t) CqFloat(9.0f);
    EXPECT_EQ((V{ { UI_MSG_QUEST_MARKER_MOVED, 20, f8, f9, 4, 0, 104, 2 } }), told({ 80, 20, f8, f9, 4, 104 }));
    uint32_t         id = 0, missionId = 0;
    CharCliMarkerPos marker = {};
    EXPECT_EQ(1, CharCliGetActiveChallenge(&id, &marker, &missionId));
    EXPECT_EQ(20u, id);
    EXPECT_EQ(8.0f, marker.x);
    EXPECT_EQ(9.0f, marker.y);
    EXPECT_EQ(4u, marker.plane);
    EXPECT_EQ(104u, missionId);
}

TEST_F(CharQuest, ActiveChallengeIsSetAndClearedThroughTheServer) {
    Watch(UI_MSG_QUEST_MARKER_MOVED, { GsField::WORD });
    Watch(UI_MSG_QUEST_ACTIVE_CLEARED, {});
    EXPECT_TRUE(Receive({ 79, 5, 0, (uintptr_t) L"", (uintptr_t) L"", (uintptr_t) L"", 0 }));
    EXPECT_TRUE(Receive({ 72, 6, CqFloat(1.0f), CqFloat(2.0f), 0, 100, 0, (uintptr_t) L"", (uintptr_t) L"",
                          (uintptr_t) L"", 0 }));
    TakeBroadcasts();

    CharCliSetActiveChallenge(5);  // no marker
    CharCliSetActiveChallenge(6);
    CharCliClearActiveChallenge();
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(3u, sent.size());
    EXPECT_EQ(18u, sent[0].id);
    EXPECT_EQ(5u, sent[0].Word(1));
    EXPECT_EQ(1u, sent[0].Word(2));
    EXPECT_EQ(6u, sent[1].Word(1));
    EXPECT_EQ(0u, sent[1].Word(2));
    EXPECT_EQ(17u, sent[2].id);
    std::vector<GameStateBroadcast> seen = TakeBroadcasts();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(UI_MSG_QUEST_MARKER_MOVED, seen[0].msgId);
    EXPECT_EQ(6u, seen[0].words[0]);
    EXPECT_EQ(UI_MSG_QUEST_ACTIVE_CLEARED, seen[1].msgId);

    EXPECT_EQ(CHAR_CHALLENGE_NONE, CharCliContextGet()->quest.activeChallenge);
    uint32_t         id = 1, missionId = 1;
    CharCliMarkerPos marker = {};
    EXPECT_EQ(0, CharCliGetActiveChallenge(&id, &marker, &missionId));
    EXPECT_EQ(0u, id);
    EXPECT_TRUE(std::isinf(marker.x) && marker.x > 0 && std::isinf(marker.y) && marker.y > 0);
    EXPECT_EQ(0u, marker.plane + marker.w);
    EXPECT_EQ(CHAR_MISSION_NONE, missionId);

    CharCliChallengeRequest15(5);
    CharCliChallengeRequest16(6);
    sent = TakeSent();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(15u, sent[0].id);
    EXPECT_EQ(5u, sent[0].Word(1));
    EXPECT_EQ(16u, sent[1].id);
    EXPECT_ASSERT(CharCliChallengeRequest15(7), "context->challengeSortArray.Find(challenge)");
}

TEST_F(CharQuest, CompletionReportsCarryTheirRewards) {
    std::vector<CqReport> * reports =
        SeeReports({ UI_MSG_QUEST_COMPLETE_QUEST, UI_MSG_QUEST_COMPLETE_REWARD, UI_MSG_QUEST_COMPLETE_MISSION_MEDAL,
                     UI_MSG_QUEST_COMPLETE_MISSION_NON_MEDAL, UI_MSG_QUEST_COMPLETE_BONUS });
    EXPECT_TRUE(Receive({ 77, 1, 2, 3 }));
    EXPECT_TRUE(Receive({ 77, 0, 0, 0 }));
    EXPECT_TRUE(Receive({ 107, 0, 5, 0 }));
    EXPECT_TRUE(Receive({ 149, 0xF6, 0xF1, 0, 9, 0 }));
    EXPECT_TRUE(Receive({ 150, 2, (uintptr_t) L"Alone" }));
    EXPECT_TRUE(Receive({ 151, 1, 10, 11, 12 }));
    EXPECT_TRUE(Receive({ 151, 2, 20, 21, 22 }));
    EXPECT_TRUE(Receive({ 150, 3, (uintptr_t) L"Won" }));
    EXPECT_TRUE(Receive({ 150, 0, (uintptr_t) L"Again" }));
    EXPECT_TRUE(Receive({ 250, 40, 7, 8 }));
    ASSERT_EQ(8u, reports->size());
    const std::vector<CqReport> & r = *reports;
    EXPECT_EQ(UI_MSG_QUEST_COMPLETE_QUEST, r[0].msgId);
    EXPECT_FALSE(r[0].hasTitle);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 4, 1, 3, 2 } }), r[0].rewards);
    EXPECT_TRUE(r[1].rewards.empty());
    EXPECT_EQ(UI_MSG_QUEST_COMPLETE_REWARD, r[2].msgId);
    EXPECT_EQ(1u, r[2].rewards.size());
    // Only b given: a mission report has no reward without a or c.
    EXPECT_TRUE(r[3].rewards.empty());
    EXPECT_EQ(1u, r[3].tail[0]);
    EXPECT_EQ(2u, r[3].tail[1]);
    EXPECT_EQ(L"Alone", r[4].title);
    EXPECT_TRUE(r[4].rewards.empty());
    EXPECT_EQ(2u, r[4].tail[0]);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 1, 10, 11, 12 }, { 2, 20, 21, 22 } }), r[5].rewards);
    EXPECT_TRUE(r[6].rewards.empty());
    EXPECT_EQ(UI_MSG_QUEST_COMPLETE_BONUS, r[7].msgId);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 4, 7, 0, 8 } }), r[7].rewards);
    EXPECT_TRUE(CharCliGetBonusBits()->BitTest(40));
}

TEST_F(CharQuest, MissionRewardsPastTheirCapAreAProtocolError) {
    for (unsigned i = 0; i < CHAR_MISSION_REWARD_LIMIT; ++i)
        ASSERT_EQ(1, CharCliRecv151(1, i, 0, 0));
    EXPECT_EQ(0, CharCliRecv151(1, 0, 0, 0));
}

// ---- Explored map --------------------------------------------------------

struct CqBandCase {
    const char *          name;
    uint32_t              width;
    uint32_t              height;
    std::vector<uint8_t>  data;
    std::vector<unsigned> explored;  // cell indexes, ascending
};

std::vector<unsigned> CqExplored (const BitArray & bits) {
    std::vector<unsigned> cells;
    for (unsigned i = 0; i < 32 * bits.Count(); ++i)
        if (bits.BitTest(i))
            cells.push_back(i);
    return cells;
}

std::vector<unsigned> CqRange (unsigned first, unsigned last) {
    std::vector<unsigned> cells;
    for (unsigned i = first; i <= last; ++i)
        cells.push_back(i);
    return cells;
}

std::vector<unsigned> CqJoin (std::vector<unsigned> a, const std::vector<unsigned> & b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(CharMapBands, RunsFillBandsAndBrokenDataLeavesCellsClear) {
    const CqBandCase cases[] = {
        { "runs of 5, 4 and 1015 fill one band", 64, 32, { 6, 0, 5, 3, 0xFF, 0xFF, 0xFF, 0xF9 }, CqRange(5, 8) },
        { "255 then 10 is a first run of 265", 32, 16, { 4, 0, 0xFF, 10, 0xFF, 0xFF }, CqRange(265, 511) },
        { "and a later run of 266", 32, 16, { 5, 0, 0, 0xFF, 10, 0xFF, 0xFF }, CqRange(0, 265) },
        // 40 explored cells: the word of cells 32-63 is only partly filled.
        { "a partly filled last word stays clear", 32, 16, { 2, 0, 0, 39 }, CqRange(0, 31) },
        { "a length past the data is cut", 32, 16, { 0xFF, 0x7F, 0, 0xFF, 0xFF, 1 }, CqRange(0, 511) },
        { "a run past the band is dropped", 32, 16, { 4, 0, 0, 0xFF, 0xFF, 0xFF }, CqRange(0, 511) },
        { "each band starts unexplored", 32, 32, { 2, 0, 0, 31, 2, 0, 32, 31 }, CqJoin(CqRange(0, 31), CqRange(544, 575)) },
        { "bands beyond the height are ignored", 32, 16, { 2, 0, 0, 31, 2, 0, 0, 31 }, CqRange(0, 31) },
        { "one byte is no band", 32, 16, { 2 }, {} },
    };
    for (const CqBandCase & c : cases) {
        BitArray bits;
        bits.SetCount(c.width * c.height / 32);
        CharMapDecodeBands(c.width, c.height, c.data.data(), (unsigned) c.data.size(), &bits);
        EXPECT_EQ(c.width * c.height / 32, bits.Count()) << c.name;
        EXPECT_EQ(c.explored, CqExplored(bits)) << c.name;
    }
}

TEST_F(CharQuest, ExploredMapArrivesInPiecesAndIsDecodedWhenComplete) {
    Watch(UI_MSG_EXPLORED_MAP_CHANGED, {});
    // 138 without data gives a clear map at once.
    EXPECT_TRUE(Receive({ 138, 64, 32, 0 }));
    EXPECT_EQ(64u, CharCliGetExploredMapDims()->x);
    EXPECT_EQ(32u, CharCliGetExploredMapDims()->y);
    EXPECT_EQ(64u, CharCliGetExploredMapBits()->Count());
    EXPECT_TRUE(CqExplored(*CharCliGetExploredMapBits()).empty());
    EXPECT_EQ(1u, TakeBroadcasts().size());

    // Seven bytes in two words, little-endian: the last byte is not taken.
    EXPECT_TRUE(Receive({ 138, 64, 32, 7 }));
    const uint32_t first[1]  = { 0x03050006 };
    const uint32_t second[1] = { 0xF9FFFFFF };
    EXPECT_TRUE(Receive({ 137, 1, (uintptr_t) first }));
    EXPECT_TRUE(TakeBroadcasts().empty());
    EXPECT_TRUE(Receive({ 137, 1, (uintptr_t) second }));
    EXPECT_EQ(1u, TakeBroadcasts().size());
    // The band's length runs past the 7 bytes: 5 clear, 4 explored, the rest
    // clear.
    EXPECT_EQ(CqRange(5, 8), CqExplored(*CharCliGetExploredMapBits()));
    EXPECT_TRUE(CharCliContextGet()->quest.accumMapInitData.Count() == 0);
    // The transfer is over: more data is a protocol error.
    EXPECT_FALSE(Receive({ 137, 1, (uintptr_t) first }));
}

TEST_F(CharQuest, ExploredMapOfABadWidthIsAProtocolError) {
    EXPECT_FALSE(Receive({ 138, 48, 16, 0 }));
    EXPECT_EQ(0u, CharCliGetExploredMapDims()->x);
}

TEST_F(CharQuest, ExploredCellsAroundAPointAreSetInsideTheMap) {
    Watch(UI_MSG_EXPLORED_MAP_CHANGED, {});
    EXPECT_TRUE(Receive({ 139, 3, 3 }));
    EXPECT_TRUE(TakeBroadcasts().empty());
    EXPECT_EQ(0u, CharCliGetExploredMapBits()->Count());

    EXPECT_TRUE(Receive({ 138, 64, 16, 0 }));
    TakeBroadcasts();
    EXPECT_TRUE(Receive({ 139, 0, 0 }));
    EXPECT_EQ((std::vector<unsigned>{ 0, 1, 64, 65 }), CqExplored(*CharCliGetExploredMapBits()));
    EXPECT_EQ(1u, TakeBroadcasts().size());

    CharCliReset();
    EXPECT_TRUE(Receive({ 138, 64, 16, 0 }));
    EXPECT_TRUE(Receive({ 139, 63, 5 }));
    EXPECT_EQ((std::vector<unsigned>{ 4 * 64 + 62, 4 * 64 + 63, 5 * 64 + 62, 5 * 64 + 63, 6 * 64 + 62,
                                      6 * 64 + 63 }),
              CqExplored(*CharCliGetExploredMapBits()));

    // Past the map's last row and column nothing is written beyond it.
    CharCliReset();
    EXPECT_TRUE(Receive({ 138, 64, 16, 0 }));
    EXPECT_TRUE(Receive({ 139, 64, 16 }));
    EXPECT_TRUE(Receive({ 139, 0xFFFFFFFF, 0xFFFFFFFF }));
    EXPECT_EQ((std::vector<unsigned>{ 15 * 64 + 63 }), CqExplored(*CharCliGetExploredMapBits()));
    EXPECT_EQ(32u, CharCliGetExploredMapBits()->Count());
}

// ---- Markers and mission bits -------------------------------------------

TEST_F(CharQuest, MarkersAreStoredChangedAndRemoved) {
    Watch(UI_MSG_MAP_MARKER_CHANGED, { GsField::VALUE });
    CharCliMarker marker;
    memset(&marker, 0xCC, sizeof(marker));
    EXPECT_EQ(0, CharCliGetMarker(3, &marker));
    CharCliMarker zero = {};
    EXPECT_EQ(0, memcmp(&zero, &marker, sizeof(marker)));

    EXPECT_TRUE(Receive({ 140, 3, CqFloat(1.0f), CqFloat(2.0f), 4, 7, 8, 9, (uintptr_t) L"Camp" }));
    EXPECT_TRUE(Receive({ 142, 3, 17 }));
    EXPECT_TRUE(Receive({ 143, 3, 99 }));
    EXPECT_TRUE(Receive({ 143, 2, 99 }));  // an empty slot
    ASSERT_EQ(1, CharCliGetMarker(3, &marker));
    EXPECT_EQ(3u, marker.markerId);
    EXPECT_EQ(1.0f, marker.x);
    EXPECT_EQ(4u, marker.plane);
    EXPECT_EQ(17u, marker.type);
    EXPECT_EQ(8u, marker.a);
    EXPECT_EQ(99u, marker.b);
    EXPECT_STREQ(L"Camp", marker.label);
    EXPECT_EQ(0, CharCliGetMarker(2, &marker));

    EXPECT_TRUE(Receive({ 140, 6, 0, 0, 0, 1, 0, 0, (uintptr_t) L"" }));
    unsigned              index = 0;
    std::vector<uint32_t> enumerated;
    while (CharCliEnumMarkers(&index, &marker))
        enumerated.push_back(marker.markerId);
    EXPECT_EQ((std::vector<uint32_t>{ 3, 6 }), enumerated);

    EXPECT_TRUE(Receive({ 141, 3 }));
    EXPECT_EQ(0, CharCliGetMarker(3, &marker));
    std::vector<uint32_t> values;
    for (const GameStateBroadcast & b : TakeBroadcasts())
        values.push_back(b.words[0]);
    EXPECT_EQ((std::vector<uint32_t>{ 3, 3, 3, 6, 3 }), values);
    EXPECT_EQ(0, CharCliRecv140(CHAR_MARKER_ID_LIMIT, {}, 0, 0, 0, L""));
}

TEST_F(CharQuest, CompassPingSplitsKnotsSignExtended) {
    std::vector<int32_t> knots;
    See({ UI_MSG_COMPASS_PING, UI_MSG_COMPASS_POINT }, [&] (unsigned msgId, const void * msg) {
        if (msgId == UI_MSG_COMPASS_PING) {
            const UiMsgCompassPing & ping = *(const UiMsgCompassPing *) msg;
            for (unsigned i = 0; i < ping.count; ++i)
                knots.insert(knots.end(), { ping.knots[i][0], ping.knots[i][1] });
        } else {
            const UiMsgCompassPoint & point = *(const UiMsgCompassPoint *) msg;
            knots.insert(knots.end(), { point.x, point.y, (int32_t) point.value });
        }
    });
    const uint32_t words[2] = { 0x0005FFFF, 0xFFFE0010 };
    EXPECT_TRUE(Receive({ 144, 1, 2, 2, (uintptr_t) words }));
    EXPECT_TRUE(Receive({ 145, 0x8000FFFF, 6 }));
    EXPECT_EQ((std::vector<int32_t>{ -1, 5, 16, -2, -1, -32768, 6 }), knots);
}

TEST_F(CharQuest, MissionBitsGiveCompletionByMode) {
    Watch(UI_MSG_CHAR_BITS_CHANGED, {});
    const uint32_t first[1] = { 0x2 }, second[1] = { 0x6 }, none[1] = { 0 };
    EXPECT_TRUE(Receive({ 147, 1, (uintptr_t) first, 1, (uintptr_t) second, 0, (uintptr_t) none, 1,
                          (uintptr_t) none, 1, (uintptr_t) first }));
    EXPECT_EQ(3u, CharCliGetMissionCompletion(1));
    EXPECT_EQ(1u, CharCliGetMissionCompletion(2));
    EXPECT_EQ(0u, CharCliGetMissionCompletion(5000));
    EXPECT_EQ(0u, CharCliGetMissionBitsAltMode2()->Count());  // a zero word is dropped
    EXPECT_TRUE(CharCliGetUnlockBits()->BitTest(1));

    // Flag 4 writes the alternate pair; bits 1 and 2 set, else clear.
    EXPECT_TRUE(Receive({ 148, 700, 4 | 2 }));
    EXPECT_EQ(1u, CharCliGetMissionCompletionAltMode(700));
    EXPECT_EQ(0u, CharCliGetMissionCompletion(700));
    EXPECT_TRUE(Receive({ 148, 1, 0 }));
    EXPECT_EQ(0u, CharCliGetMissionCompletion(1));
    EXPECT_EQ(0u, CharCliGetMissionBits()->Count());
    EXPECT_EQ(3u, TakeBroadcasts().size());
    EXPECT_FALSE(Receive({ 148, CHAR_MISSION_ID_LIMIT, 1 }));
}

// ---- Stats and titles ----------------------------------------------------

TEST_F(CharQuest, StatIncrementsAreAnnouncedOncePerQueueRun) {
    Watch(UI_MSG_CHAR_POINTS_CHANGED, { GsField::VALUE });
    AvQueueHold(HOLDER);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_TRUE(Receive({ 237, 2, 5 }));
    EXPECT_TRUE(Receive({ 237, 4, 0 }));
    EXPECT_EQ(0u, CharCliGetStat(2));
    AvQueueTake();
    std::vector<GameStateBroadcast> seen = TakeBroadcasts();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(2u, seen[0].words[0]);
    EXPECT_EQ(15u, CharCliGetStat(2));

    // A zero increment still queues the step, which finds nothing to tell.
    AvQueueHold(HOLDER);
    EXPECT_TRUE(Receive({ 237, 3, 0 }));
    EXPECT_EQ(1u, CharCliContextGet()->quest.pendingStat);
    AvQueueTake();
    EXPECT_EQ(0u, CharCliContextGet()->quest.pendingStat);
    EXPECT_TRUE(TakeBroadcasts().empty());

    // A reset before the queue runs leaves the step nothing to do.
    AvQueueHold(HOLDER);
    EXPECT_TRUE(Receive({ 237, 3, 4 }));
    CharCliReset();
    AvQueueTake();
    EXPECT_TRUE(TakeBroadcasts().empty());
    EXPECT_EQ(0u, CharCliGetStat(3));
    EXPECT_FALSE(Receive({ 237, CHAR_STATS, 1 }));
}

TEST_F(CharQuest, StatGainsShowOverTheControlledAgent) {
    CharCliChar controlled(12, 0);
    CharCliContextGet()->playerControlledChar = &controlled;
    AvCreateCharView(12, 0);
    for (unsigned stat : { 0u, 1u, 2u, 3u, 5u, 11u })
        EXPECT_TRUE(Receive({ 237, stat, 7 }));
    EXPECT_TRUE(Receive({ 237, 0, 0xFFFFFFFF }));  // a loss shows nothing
    CharCliContextGet()->playerControlledChar = nullptr;
    EXPECT_EQ((std::vector<std::string>{ "12: effect 4 (7)", "12: effect 5 (0, 7)", "12: effect 5 (1, 7)",
                                         "12: effect 5 (3, 7)", "12: effect 5 (2, 7)" }),
              AvQueueTake());
    AvDestroyView(12);
}

TEST_F(CharQuest, Stat9MilestonesArePostedToTheChat) {
    Watch(UI_MSG_CHAT_MESSAGE, { GsField::WORD, GsField::TEXT });
    const unsigned steps[][2] = { { 10, 5 }, { 11, 10 }, { 15, 10 }, { 16, 15 } };
    uint32_t       shown      = 0;
    for (const auto & [reach, step] : steps) {
        EXPECT_TRUE(Receive({ 237, 9, reach - shown }));
        shown = reach;
        std::vector<GameStateBroadcast> seen = TakeBroadcasts();
        ASSERT_EQ(1u, seen.size()) << reach;
        EXPECT_EQ(10u, seen[0].words[0]);
        EXPECT_EQ(std::wstring(TextEncodeParams(84410, { { 1, reach }, { 2, step } })), seen[0].texts[1]) << reach;
    }
}

TEST_F(CharQuest, FullStatSetAnnouncesOnlyChangedKnownValues) {
    Watch(UI_MSG_CHAR_POINTS_CHANGED, { GsField::VALUE });
    std::vector<uintptr_t> row = { 232 };
    for (unsigned i = 0; i < CHAR_STATS; ++i)
        row.push_back(i + 1);
    EXPECT_TRUE(Receive(row));
    EXPECT_TRUE(TakeBroadcasts().empty());
    row[1 + 4]  = 50;
    row[1 + 14] = 15;
    EXPECT_TRUE(Receive(row));
    std::vector<GameStateBroadcast> seen = TakeBroadcasts();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(4u, seen[0].words[0]);
    EXPECT_EQ(50u, CharCliGetStat(4));
}

TEST_F(CharQuest, FactionValuesAndVisibilityFlags) {
    Watch(UI_MSG_CHAR_FLAGS_CHANGED, { GsField::WORD, GsField::WORD });
    EXPECT_TRUE(Receive({ 233, 1 }));
    EXPECT_TRUE(Receive({ 236, 4 }));
    EXPECT_EQ(1u, CharCliGetFactionValue1());
    EXPECT_EQ(4u, CharCliGetFactionValue4());
    EXPECT_TRUE(Receive({ 238, 0x0F, 0xFF }));
    EXPECT_TRUE(Receive({ 238, 0x30, 0 }));
    EXPECT_EQ(0x3Fu, CharCliGetEquipDisplayFlags());
    EXPECT_TRUE(Receive({ 238, 0x01, 0x03 }));
    EXPECT_EQ(0x3Du, CharCliGetEquipDisplayFlags());
    EXPECT_TRUE(CharCliGetStatVisible(0));
    EXPECT_FALSE(CharCliGetStatVisible(1));
    std::vector<GameStateBroadcast> seen = TakeBroadcasts();
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ((std::vector<uint32_t>{ 0, 0x3F }), seen[1].words);
}

TEST_F(CharQuest, TitlesAndRanks) {
    Watch(UI_MSG_TITLE_CHANGED, { GsField::VALUE });
    EXPECT_EQ(std::wstring(TextEncodeParams(33145, { { 1, 5u }, { 2, 7u } })),
              std::wstring(CharCliFormatRankNumber(1, 57)));
    EXPECT_EQ(std::wstring(TextEncodeParams(4, { { 1, 57u } })), std::wstring(CharCliFormatRankNumber(0, 57)));

    const std::wstring name = GameStateCodedName(L"Name"), n7 = GameStateCodedName(L"N7");
    const std::wstring d7 = GameStateCodedName(L"D7");
    EXPECT_TRUE(Receive({ 245, 5, 1, 0, 3, 4, 5, 6, 7, 8, (uintptr_t) name.c_str(), (uintptr_t) L"" }));
    EXPECT_TRUE(Receive({ 244, 5, 9 }));  // no description: nothing
    EXPECT_EQ(0u, CharCliGetTitleValue(5));
    EXPECT_TRUE(Receive({ 245, 7, 1, 2, 3, 4, 5, 6, 7, 8, (uintptr_t) n7.c_str(), (uintptr_t) d7.c_str() }));
    // Texts that do not decode refuse the title.
    EXPECT_TRUE(Receive({ 245, 7, 1, 2, 3, 4, 5, 6, 7, 8, (uintptr_t) L"N7", (uintptr_t) L"D7" }));
    EXPECT_TRUE(Receive({ 244, 7, 9 }));
    EXPECT_TRUE(Receive({ 244, 40, 9 }));  // beyond the table
    EXPECT_EQ(9u, CharCliGetTitleValue(7));
    EXPECT_EQ(0u, CharCliGetTitleValue(40));
    EXPECT_EQ(d7, CharCliGetTitleDescription(7));
    unsigned index = 0;
    EXPECT_EQ(7, CharCliEnumTitles(&index));
    EXPECT_EQ(-1, CharCliEnumTitles(&index));
    std::vector<uint32_t> values;
    for (const GameStateBroadcast & b : TakeBroadcasts())
        values.push_back(b.words[0]);
    EXPECT_EQ((std::vector<uint32_t>{ 5, 7, 7 }), values);
    EXPECT_FALSE(Receive({ 245, CHAR_TITLE_LIMIT, 1, 2, 3, 4, 5, 6, 7, 8, (uintptr_t) L"", (uintptr_t) L"" }));

    // Rank names are coded texts; a broken one is dropped.
    std::wstring rank = TextEncode(700);
    EXPECT_EQ(1, CharCliRecv242(2, 1, 57, rank.c_str()));
    EXPECT_EQ(1, CharCliRecv242(3, 1, 57, L"plain"));
    EXPECT_EQ(rank, CharCliGetTitleRankName(2, 1, false));
    std::wstring sex = TextEncode(11);
    std::wstring number = CharCliFormatRankNumber(1, 57);
    EXPECT_EQ(std::wstring(TextAppendParams(sex.c_str(), 33146, { { 10, rank.c_str() }, { 11, number.c_str() } })),
              std::wstring(CharCliGetTitleRankName(2, 0, true)));
    EXPECT_ASSERT(CharCliGetTitleRank(3), "ptr");
}

// ---- Reset ---------------------------------------------------------------

TEST_F(CharQuest, ResetForgetsTheMapButKeepsAccountBits) {
    const uint32_t word[1] = { 0x10 };
    EXPECT_TRUE(Receive({ 79, 5, 0, (uintptr_t) L"", (uintptr_t) L"", (uintptr_t) L"", 0 }));
    EXPECT_TRUE(Receive({ 73, 6 }));
    EXPECT_TRUE(Receive({ 151, 1, 2, 3, 4 }));
    EXPECT_TRUE(Receive({ 140, 3, 0, 0, 0, 1, 0, 0, (uintptr_t) L"" }));
    EXPECT_TRUE(Receive({ 138, 32, 16, 0 }));
    EXPECT_TRUE(Receive({ 138, 32, 16, 8 }));
    EXPECT_TRUE(Receive({ 148, 9, 1 }));
    EXPECT_TRUE(Receive({ 249, 1, (uintptr_t) word }));
    EXPECT_TRUE(Receive({ 237, 2, 5 }));
    EXPECT_TRUE(Receive({ 233, 5 }));
    EXPECT_TRUE(Receive({ 238, 1, 0 }));
    EXPECT_TRUE(Receive({ 245, 7, 1, 2, 3, 4, 5, 6, 7, 8, (uintptr_t) L"N", (uintptr_t) L"D" }));
    EXPECT_TRUE(Receive({ 92, (uintptr_t) L"x" }));
    EXPECT_TRUE(Receive({ 127, (uintptr_t) L"x" }));
    EXPECT_TRUE(Receive({ 184, (uintptr_t) L"b", 1 }));
    EXPECT_TRUE(Receive({ 186, 1, 1, (uintptr_t) L"e" }));
    EXPECT_TRUE(Receive({ 131, 1, (uintptr_t) word }));
    EXPECT_TRUE(Receive({ 215, 1, (uintptr_t) word }));
    CharCliReset();

    const CharQuestState & state = CharCliContextGet()->quest;
    EXPECT_TRUE(Ids().empty());
    EXPECT_EQ(0u, state.activeChallenge);
    EXPECT_EQ(0u, state.doneChallenges.Count() + state.missionRewards.Count() + state.markers.Count() +
                      state.accumMapInitData.Count() + state.mapBits.Count() + state.titles.Count() +
                      state.chatTextAccum.Count() + state.npcTextAccum.Count() + state.blurbs.Count() +
                      state.questEntries.Count() + state.accumIntList[0].Count() + state.accumIntList[1].Count());
    EXPECT_EQ(0u, CharCliGetExploredMapDims()->x + CharCliGetExploredMapDims()->y);
    EXPECT_EQ(0u, CharCliGetStat(2) + CharCliGetFactionValue1() + CharCliGetEquipDisplayFlags());
    // The server sends the account's mission and bonus bits once.
    EXPECT_EQ(2u, CharCliGetMissionCompletion(9));
    EXPECT_TRUE(CharCliGetBonusBits()->BitTest(4));
}

// ---- Relays --------------------------------------------------------------

TEST_F(CharQuest, ChatFragmentsRelayAsOneCodedText) {
    Watch(UI_MSG_CHAT_MESSAGE_FROM, { GsField::WORD, GsField::TEXT, GsField::TEXT, GsField::WORD });
    std::wstring text = TextEncodeParams(40000, { { 1, 5u } });  // a two-digit id
    ASSERT_EQ(4u, text.size());
    EXPECT_TRUE(Receive({ 92, (uintptr_t) text.substr(0, 2).c_str() }));
    EXPECT_TRUE(Receive({ 92, (uintptr_t) text.substr(2).c_str() }));
    const std::wstring sender = TextEncode(1650);
    EXPECT_TRUE(Receive({ 94, 31, 3, (uintptr_t) sender.c_str() }));
    std::vector<GameStateBroadcast> seen = TakeBroadcasts();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(text, seen[0].texts[1]);
    EXPECT_EQ(sender, seen[0].texts[2]);
    EXPECT_EQ(31u, seen[0].words[3]);
    EXPECT_EQ(0u, CharCliContextGet()->quest.chatTextAccum.Count());

    // The sender is nested in the line as a coded text: a plain one refuses
    // the line, and the fragments go with it.
    EXPECT_TRUE(Receive({ 92, (uintptr_t) text.c_str() }));
    EXPECT_TRUE(Receive({ 94, 31, 3, (uintptr_t) L"Bob" }));
    EXPECT_TRUE(TakeBroadcasts().empty());
    EXPECT_EQ(0u, CharCliContextGet()->quest.chatTextAccum.Count());
}

TEST_F(CharQuest, InvalidOrMissingChatTextIsLoggedAndDropped) {
    Watch(UI_MSG_CHAT_MESSAGE_PLAYER, { GsField::WORD });
    LogLines();
    EXPECT_TRUE(Receive({ 92, (uintptr_t) L"plain" }));
    EXPECT_TRUE(Receive({ 96, 0, 1 }));
    EXPECT_TRUE(Receive({ 96, 0, 1 }));  // nothing accumulated
    EXPECT_EQ((std::vector<std::wstring>{ L"Invalid coded string received from server",
                                          L"Invalid coded string received from server" }),
              LogLines());
    EXPECT_TRUE(TakeBroadcasts().empty());
    EXPECT_EQ(0u, CharCliContextGet()->quest.chatTextAccum.Count());
}

TEST_F(CharQuest, ChatFromIgnoredPlayersIsDroppedAndPlayerIdsBecomeNames) {
    Watch(UI_MSG_CHAT_MESSAGE, { GsField::WORD, GsField::TEXT });
    Watch(UI_MSG_CHAT_MESSAGE_CODED, { GsField::WORD });
    FriendsStart();
    GcFriendResult ignored = {};
    ignored.listKind       = 2;
    wcsncpy(ignored.characterName, L"Mallory", 19);
    wcsncpy(ignored.accountName, L"Mal", 19);
    PostEvent(NET_EVENT_FRIEND_ADDED, 0, &ignored, sizeof(ignored));
    ASSERT_TRUE(FriendIsIgnored(L"Mallory"));
    EXPECT_TRUE(Receive({ 87, 4, (uintptr_t) L"Mallory" }));
    uint32_t appearance = CharDataAppearanceSlotPack(CHAR_APPEARANCE_SEX, 1);
    EXPECT_TRUE(Receive({ 88, 5, 0, appearance, 1, 2, 0, (uintptr_t) L"Ayla" }));

    std::wstring line = TextEncodeParams(500, { { 13, 5u } });
    EXPECT_TRUE(Receive({ 92, (uintptr_t) line.c_str() }));
    EXPECT_TRUE(Receive({ 93, 4, 1 }));
    EXPECT_TRUE(Receive({ 92, (uintptr_t) line.c_str() }));
    EXPECT_TRUE(Receive({ 95, 2, (uintptr_t) L"Mallory", (uintptr_t) L"t" }));
    EXPECT_TRUE(TakeBroadcasts().empty());
    EXPECT_EQ(0u, CharCliContextGet()->quest.chatTextAccum.Count());

    EXPECT_TRUE(Receive({ 92, (uintptr_t) line.c_str() }));
    EXPECT_TRUE(Receive({ 93, 5, 1 }));
    std::vector<GameStateBroadcast> seen = TakeBroadcasts();
    ASSERT_EQ(1u, seen.size());
    std::wstring resolved = TextResolveParams(line.c_str(), 13, 15, CharCliPlayerGetName);
    EXPECT_NE(line, resolved);
    EXPECT_EQ(std::wstring(TextAppend(resolved.c_str(), 10)), seen[0].texts[1]);
    FriendsStop();
}

TEST_F(CharQuest, NpcDialogAndMerchantTurnTheControlledCharacter) {
    AgentTestCreate(12, 2, 0);
    AgentTestCreate(13, 2, 0);
    AgentTestPlace(13, { 0.0f, 5.0f, 0, 0 }, { 1.0f, 0.0f }, { 0.0f, 0.0f });
    EXPECT_TRUE(Receive({ 128, 13 }));  // no controlled character: no turn
    CharCliChar controlled(12, 0);
    EXPECT_FALSE(AgentGetClientTwin(12).IsRotating());
    CharCliContextGet()->playerControlledChar = &controlled;
    for (unsigned msg : { 128u, 195u }) {
        AgentStopRotate(12, 0);
        EXPECT_TRUE(Receive({ msg, 13 }));
        EXPECT_FLOAT_EQ(std::atan2(5.0f, 0.0f), AgentGetClientTwin(12).m_targetAngle) << msg;
        EXPECT_FLOAT_EQ(CHAR_TURN_RATE, AgentGetClientTwin(12).m_rotationRate) << msg;
    }
    CharCliContextGet()->playerControlledChar = nullptr;
}

TEST_F(CharQuest, SkillPlaceTellsWhetherTheSkillIsOwned) {
    std::vector<std::vector<uint32_t>> opened;
    See({ UI_MSG_OPEN_SKILL_PLACE }, [&] (unsigned, const void * msg) {
        const UiMsgOpenSkillPlace & open = *(const UiMsgOpenSkillPlace *) msg;
        opened.push_back({ open.agent, open.skill, open.owned });
    });
    CharCliContextGet()->skillInventory.owned.SetBit(5);
    EXPECT_TRUE(Receive({ 129, 9, 5 }));
    EXPECT_TRUE(Receive({ 129, 9, 6 }));
    EXPECT_TRUE(Receive({ 129, 9, 0xFFFF }));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 9, 5, 1 }, { 9, 6, 0 }, { 9, 0xFFFF, 0 } }), opened);
}

TEST_F(CharQuest, NpcDialogTextIsAssembledOrNull) {
    std::vector<std::wstring> texts;
    See({ UI_MSG_OPEN_NPC_INTERACT }, [&] (unsigned, const void * msg) {
        const UiMsgOpenNpcInteract & open = *(const UiMsgOpenNpcInteract *) msg;
        EXPECT_EQ(1u, open.kind);
        texts.push_back(open.text ? open.text : L"<null>");
    });
    const std::wstring hello = TextEncodeParams(8, { { 7, L"Hello" } });
    EXPECT_TRUE(Receive({ 128, 9 }));
    EXPECT_TRUE(Receive({ 127, (uintptr_t) hello.substr(0, 3).c_str() }));
    EXPECT_TRUE(Receive({ 127, (uintptr_t) hello.substr(3).c_str() }));
    EXPECT_TRUE(Receive({ 128, 9 }));
    EXPECT_TRUE(Receive({ 128, 9 }));
    // A text that does not decode opens nothing and is gone.
    EXPECT_TRUE(Receive({ 127, (uintptr_t) L"Hello" }));
    EXPECT_TRUE(Receive({ 128, 9 }));
    EXPECT_TRUE(Receive({ 128, 9 }));
    EXPECT_EQ((std::vector<std::wstring>{ L"<null>", hello, L"<null>", L"<null>" }), texts);
}

TEST_F(CharQuest, FragmentsPastTheirCapAreAProtocolError) {
    std::wstring fragment(100, L'x');
    unsigned     accepted = 0;
    while (CharCliRecv127(fragment.c_str()))
        ++accepted;
    EXPECT_EQ((CHAR_TEXT_ACCUM_LIMIT - 1) / 100, accepted);
}

TEST_F(CharQuest, QuestEntriesKeepTheirFirstTextAndBlurbsList) {
    Watch(UI_MSG_QUEST_ENTRY_CHANGED, { GsField::WORD, GsField::WORD, GsField::TEXT });
    const std::wstring first = TextEncode(201), second = TextEncode(202), three = TextEncode(203);
    const std::wstring updated = TextEncode(204);
    EXPECT_TRUE(Receive({ 186, 9, 1, (uintptr_t) first.c_str() }));
    EXPECT_TRUE(Receive({ 186, 9, 2, (uintptr_t) second.c_str() }));
    EXPECT_TRUE(Receive({ 186, 3, 0, (uintptr_t) three.c_str() }));
    EXPECT_TRUE(Receive({ 186, 4, 0, (uintptr_t) L"plain, refused" }));
    EXPECT_TRUE(Receive({ 187, 9 }));
    EXPECT_TRUE(Receive({ 188, 3, (uintptr_t) updated.c_str() }));
    EXPECT_TRUE(Receive({ 188, 3, (uintptr_t) L"plain, refused" }));
    EXPECT_EQ(2u, TakeBroadcasts().size());
    CharCliQuestEntry entry;
    CharCliGetQuestEntry(9, &entry);
    EXPECT_EQ(first, entry.text);
    EXPECT_EQ(1u | CHAR_QUEST_ENTRY_FLAG_VALUE, entry.flags);
    CharCliGetQuestEntry(3, &entry);
    EXPECT_EQ(updated, entry.text);
    unsigned index = 0;
    EXPECT_EQ(3u, CharCliEnumQuestEntries(&index));
    EXPECT_EQ(9u, CharCliEnumQuestEntries(&index));
    EXPECT_EQ(0xFFFFFFFFu, CharCliEnumQuestEntries(&index));

    EXPECT_TRUE(Receive({ 184, (uintptr_t) L"b1", 1 }));
    EXPECT_TRUE(Receive({ 184, (uintptr_t) L"b2", 2 }));
    CharCliBlurb blurb;
    index = 0;
    ASSERT_EQ(1, CharCliEnumBlurbs(&index, &blurb));
    EXPECT_STREQ(L"b1", blurb.text);
    ASSERT_EQ(1, CharCliEnumBlurbs(&index, &blurb));
    EXPECT_EQ(0, CharCliEnumBlurbs(&index, &blurb));
    EXPECT_FALSE(blurb.text);

    // The controlled character's start forgets both.
    EXPECT_TRUE(Receive({ 170 }));
    index = 0;
    EXPECT_EQ(0, CharCliEnumBlurbs(&index, &blurb));
    EXPECT_EQ(0xFFFFFFFFu, CharCliEnumQuestEntries(&index));
    EXPECT_ASSERT(CharCliGetQuestEntry(9, &entry), "ptr");
}

TEST_F(CharQuest, AccountNameDataNeedsItsCreation) {
    Watch(UI_MSG_ACCT_NAME_DATA_CHANGED, {});
    Watch(UI_MSG_ACCT_NAME_DATA_VALUES_CHANGED, {});
    EXPECT_TRUE(Receive({ 49, (uintptr_t) L"x" }));
    EXPECT_TRUE(Receive({ 50, 1, 2, 3, 4, 5, 6 }));
    EXPECT_FALSE(CharCliGetAcctNameData());
    EXPECT_TRUE(TakeBroadcasts().empty());
    EXPECT_TRUE(Receive({ 48, (uintptr_t) L"Acct", 1, 2, 3, 4, 5, 6 }));
    EXPECT_TRUE(Receive({ 48, (uintptr_t) L"Other", 0, 0, 0, 0, 0, 0 }));  // dropped
    EXPECT_TRUE(Receive({ 50, 7, 8, 9, 10, 11, 12 }));
    const CharCliAcctNameData * data = CharCliGetAcctNameData();
    ASSERT_TRUE(data);
    EXPECT_STREQ(L"Acct", data->text.Ptr());
    EXPECT_EQ(12u, data->values[5]);
    EXPECT_EQ(1u, TakeBroadcasts().size());
}

TEST_F(CharQuest, HintsAndLabelsAreRelayed) {
    Watch(UI_MSG_HINT, { GsField::WORD, GsField::TEXT, GsField::WORD, GsField::WORD, GsField::WORD });
    EXPECT_TRUE(Receive({ 121, 0x20, (uintptr_t) L"tip", 3, 4, 5 }));
    std::vector<GameStateBroadcast> seen = TakeBroadcasts();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(3500u, seen[0].words[3]);
    EXPECT_FALSE(Receive({ 121, 0x10000020, (uintptr_t) L"tip", 3, 4, 5 }));

    std::vector<bool> present;
    See({ UI_MSG_SHOW_LABEL }, [&] (unsigned, const void * msg) {
        const UiMsgShowLabel & label = *(const UiMsgShowLabel *) msg;
        present = { label.title != nullptr, label.text != nullptr };
        EXPECT_EQ(-1.0f, label.seconds);
    });
    EXPECT_EQ(1, CharCliRecv60(L"", L"body", 1, 2));
    EXPECT_EQ((std::vector<bool>{ false, true }), present);
}

// ---- Vendors -------------------------------------------------------------

TEST_F(CharQuest, TraderListsAreDeliveredTogetherAndEmptied) {
    std::vector<uint32_t> items, prices;
    See({ UI_MSG_TRADER_QUOTE_LIST }, [&] (unsigned, const void * msg) {
        const UiMsgTraderQuoteList & list = *(const UiMsgTraderQuoteList *) msg;
        items.assign(list.items, list.items + list.count);
        prices.assign(list.prices, list.prices + list.count);
    });
    const uint32_t a[3] = { 1, 2, 3 }, b[3] = { 10, 20, 30 };
    EXPECT_TRUE(Receive({ 131, 3, (uintptr_t) a }));
    EXPECT_TRUE(Receive({ 215, 3, (uintptr_t) b }));
    EXPECT_TRUE(Receive({ 133, 4 }));
    EXPECT_EQ((std::vector<uint32_t>{ 1, 2, 3 }), items);
    EXPECT_EQ((std::vector<uint32_t>{ 10, 20, 30 }), prices);
    EXPECT_EQ(0u, CharCliContextGet()->quest.accumIntList[0].Count() +
                      CharCliContextGet()->quest.accumIntList[1].Count());
    // Selector 2 of 223 fills the second list: lengths differ now.
    EXPECT_TRUE(Receive({ 223, 2, 1, (uintptr_t) a }));
    EXPECT_FALSE(Receive({ 133, 4 }));
}

TEST_F(CharQuest, OffersCarryTheMerchantAndItsPendingFlagOnce) {
    std::vector<std::vector<uint32_t>> offers;
    See({ UI_MSG_CHAR_ACCUM_STAT }, [&] (unsigned, const void * msg) {
        const CharCliOfferRecord & head = *(const CharCliOfferRecord *) msg;
        std::vector<uint32_t> words = { head.type, head.merchantAgent, head.word2, head.merchantAgentPending };
        if (head.type == 10) {
            const CharCliOfferPairs & pairs = *(const CharCliOfferPairs *) msg;
            for (unsigned i = 0; i < pairs.count; ++i)
                words.insert(words.end(), { pairs.pairs[i].value, pairs.pairs[i].flag });
        }
        offers.push_back(words);
    });
    EXPECT_TRUE(Receive({ 195, 44 }));
    const uint32_t list[2] = { 0x80000005, 7 };
    EXPECT_TRUE(Receive({ 131, 2, (uintptr_t) list }));
    EXPECT_TRUE(Receive({ 202, 3 }));  // not type 10: emptied, nothing told
    EXPECT_EQ(0u, CharCliContextGet()->quest.accumIntList[0].Count());
    EXPECT_TRUE(Receive({ 131, 2, (uintptr_t) list }));
    EXPECT_TRUE(Receive({ 202, 10 }));
    EXPECT_TRUE(Receive({ 194, 4, 99 }));
    EXPECT_TRUE(Receive({ 194, 6, 99 }));  // the faction page reads a word this record lacks
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 10, 44, 0, 1, 5, 1, 7, 0 }, { 4, 44, 99, 0 } }), offers);
    EXPECT_FALSE(Receive({ 196, 1, (uintptr_t) L"empty list" }));
}

// Each offer and list row of a merchant, fed its fields: the offer's head
// with the merchant, pending once after 195, then the words the row names;
// the lists that 214 (list 0) and 248 (list 1) filled go out and are emptied.
TEST_F(CharQuest, OfferAndListRowsBroadcastTheirFields) {
    std::vector<uint32_t> got;
    unsigned              row = 0, words = 0;
    See({ UI_MSG_CHAR_ACCUM_STAT, UI_MSG_UNLOCK_ITEM_LIST, UI_MSG_OPEN_SKILL_CAPTURE, UI_MSG_UNLOCK_SKILL_LIST },
        [&] (unsigned msgId, const void * msg) {
            got = { msgId };
            auto add = [&] (unsigned count, const uint32_t * list) {
                got.push_back(count);
                got.insert(got.end(), list, list + count);
            };
            if (msgId == UI_MSG_UNLOCK_ITEM_LIST) {
                const UiMsgCharList & m = *(const UiMsgCharList *) msg;
                got.push_back(m.kind);
                add(m.count, m.words);
            } else if (msgId == UI_MSG_OPEN_SKILL_CAPTURE) {
                const UiMsgOpenSkillCapture & m = *(const UiMsgOpenSkillCapture *) msg;
                add(m.count, m.words);
                add(m.count2, m.words2);
            } else if (msgId == UI_MSG_UNLOCK_SKILL_LIST) {
                const UiMsgCharTwoLists & m = *(const UiMsgCharTwoLists *) msg;
                got.push_back(m.kind);
                add(m.count, m.words);
                add(m.count2, m.words2);
            } else {
                const CharCliOfferRecord & head = *(const CharCliOfferRecord *) msg;
                got.insert(got.end(), { head.type, head.merchantAgent, head.word2, head.merchantAgentPending });
                if (row == 198) {
                    add(((const CharCliOfferList *) msg)->count, ((const CharCliOfferList *) msg)->words);
                } else if (row == 201) {
                    const CharCliOfferScaled & m = *(const CharCliOfferScaled *) msg;
                    got.push_back(std::bit_cast<uint32_t>(m.value));
                    add(m.count, m.words);
                } else {
                    const CharCliOfferWords & m = *(const CharCliOfferWords *) msg;
                    got.insert(got.end(), m.word, m.word + words);
                }
            }
        });
    auto receive = [&] (std::vector<uintptr_t> record, unsigned offerWords = 0) {
        row   = (unsigned) record[0];
        words = offerWords;
        got.clear();
        EXPECT_TRUE(Receive(record)) << row;
        return got;
    };
    using V = std::vector<uint32_t>;
    const uint32_t A = UI_MSG_CHAR_ACCUM_STAT, half = std::bit_cast<uint32_t>(2.5f);
    const uint32_t three[3] = { 5, 6, 7 }, two[2] = { 8, 9 };
    EXPECT_TRUE(Receive({ 195, 44 }));
    EXPECT_EQ((V{ A, 0, 44, 20, 1, 3, 5, 6, 7 }), receive({ 198, 0, 20, 3, (uintptr_t) three }));
    EXPECT_EQ((V{ A, 4, 44, 0, 0, 11, 12 }), receive({ 199, 4, 11, 12 }, 2));
    EXPECT_EQ((V{ A, 5, 44, 0, 0, 13 }), receive({ 200, 5, 13 }, 1));
    EXPECT_EQ((V{ A, 12, 44, 0, 0, 100, 2, 3 }), receive({ 204, 12, 100, 2, 3 }, 3));
    EXPECT_EQ((V{ A, 13, 44, 0, 0, 100, 2 }), receive({ 204, 13, 100, 2, 3 }, 2));
    EXPECT_EQ(V{}, receive({ 204, 14, 100, 2, 3 }, 3)) << "other types tell nothing";
    // A page reads its service's own record: another message's is dropped.
    EXPECT_EQ(V{}, receive({ 194, 3, 0 })) << "a crafter comes with its items";
    EXPECT_EQ(V{}, receive({ 194, 12, 0 })) << "a trader comes with its kind and batch";
    EXPECT_EQ(V{}, receive({ 194, 5, 0 })) << "the guild services come with the offered and owned";
    EXPECT_EQ(V{}, receive({ 198, 13, 20, 3, (uintptr_t) three }));
    EXPECT_EQ(V{}, receive({ 198, 10, 20, 3, (uintptr_t) three })) << "a trainer comes with its skill pairs";

    TArray<uint32_t> * lists = CharCliContextGet()->quest.accumIntList;
    EXPECT_TRUE(Receive({ 214, 2, (uintptr_t) two }));
    EXPECT_EQ((V{ A, 1, 44, 0, 0, half, 2, 8, 9 }), receive({ 201, 1, half }));
    EXPECT_EQ(0u, lists[0].Count());
    EXPECT_TRUE(Receive({ 214, 3, (uintptr_t) three }));
    EXPECT_EQ((V{ UI_MSG_UNLOCK_ITEM_LIST, 7, 3, 5, 6, 7 }), receive({ 132, 7 }));
    EXPECT_EQ(0u, lists[0].Count());
    EXPECT_TRUE(Receive({ 214, 3, (uintptr_t) three }));
    EXPECT_TRUE(Receive({ 248, 2, (uintptr_t) two }));
    EXPECT_EQ((V{ UI_MSG_OPEN_SKILL_CAPTURE, 2, 8, 9, 3, 5, 6, 7 }), receive({ 211 }));
    EXPECT_EQ(0u, lists[0].Count() + lists[1].Count());
    EXPECT_TRUE(Receive({ 214, 2, (uintptr_t) two }));
    EXPECT_TRUE(Receive({ 248, 3, (uintptr_t) three }));
    EXPECT_EQ((V{ UI_MSG_UNLOCK_SKILL_LIST, 9, 2, 8, 9, 3, 5, 6, 7 }), receive({ 224, 9 }));
    EXPECT_EQ(0u, lists[0].Count() + lists[1].Count());
}

// Row 119: each entry {a u16, b u8, c, d, e u8} becomes the display record
// {a, 0, 20, b, 0, c, d, unused, e != 0 ? 2 : 0}.
TEST_F(CharQuest, TheHeroUnlockRowBuildsADisplayRecordPerEntry) {
    std::vector<std::vector<uint32_t>> records;
    uint32_t                           kind = 0;
    See({ UI_MSG_UNLOCK_HERO_RESULT }, [&] (unsigned, const void * msg) {
        const UiMsgUnlockHeroResult & result = *(const UiMsgUnlockHeroResult *) msg;
        kind = result.kind;
        for (unsigned i = 0; i < result.count; ++i) {
            const uint32_t * r = result.records[i];
            records.push_back({ r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[8] });
        }
    });
    EXPECT_TRUE(Receive({ 119, 3, 2, 0x1234, 5, 600, 700, 1, 0x4321, 6, 800, 900, 0 }));
    EXPECT_EQ(3u, kind);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 0x1234, 0, 20, 5, 0, 600, 700, 2 },
                                                   { 0x4321, 0, 20, 6, 0, 800, 900, 0 } }),
              records);
}

TEST_F(CharQuest, VendorListsPastTheirCapAreAProtocolError) {
    std::vector<uint32_t> words(16, 1);
    unsigned              accepted = 0;
    while (CharCliRecv131(16, words.data()))
        ++accepted;
    EXPECT_EQ(CHAR_ACCUM_LIST_LIMIT / 16, accepted);
}

} // namespace
