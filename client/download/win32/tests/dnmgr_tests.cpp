#include "client/download/win32/tests/dnmgrtest.h"

#include "base/rtl/exe/exefile.h"
#include "base/rtl/prop.h"
#include "base/rtl/str.h"
#include "client/const/consttext.h"
#include "client/download/download.h"
#include "client/download/win32/dnlocal.h"
#include "client/download/win32/dnmgrlocal.h"
#include "client/download/win32/dnsplash.h"
#include "net/filecli/fcsrvlocal.h"
#include "net/filecli/fctasklocal.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<int> s_calls;
void ProcA () { s_calls.push_back(1); }
void ProcB () { s_calls.push_back(2); }
void ProcC () { s_calls.push_back(3); }
void ProcRegistersC () {
    s_calls.push_back(4);
    DownloadRegisterCompletion(ProcC, true);
}

class DnMgrTest : public DnMgrFixture {
protected:
    void SetUp () override {
        DnMgrFixture::SetUp();
        s_calls.clear();
    }
};

constexpr uint32_t A = 0x2101, B = 0x2102, C = 0x2103;

TEST_F(DnMgrTest, BatchesJoinEqualFlagsAndSubmitBeforeOtherFlags) {
    Start();
    DownloadSetMode(1);
    uint32_t ids[] = { A, B, C };
    DownloadRequest(1, &ids[0], DOWNLOAD_FLAG_CANCELABLE);
    DownloadRequest(1, &ids[1], DOWNLOAD_FLAG_CANCELABLE);
    EXPECT_TRUE(Tasks().empty());
    DownloadRequest(1, &ids[2], DOWNLOAD_FLAG_HIGH_PRIORITY);
    std::vector<DnTaskView> tasks = Tasks();
    ASSERT_EQ(1u, tasks.size());
    EXPECT_EQ((std::vector<uint32_t>{ A, B }), tasks[0].baseIds);
    EXPECT_EQ(1u, tasks[0].priority);
    // Reading state submits the batch of the third.
    EXPECT_TRUE(DownloadIsActive());
    unsigned bytes;
    DownloadUpdateProgress(&bytes);
    tasks = Tasks();
    ASSERT_EQ(2u, tasks.size());
    EXPECT_EQ((std::vector<uint32_t>{ C }), tasks[1].baseIds);
    EXPECT_EQ(2u, tasks[1].priority);

    // Mode 0 submits every request at once; nothing happens for no ids or
    // while disabled.
    DownloadSetMode(0);
    DownloadRequest(1, &ids[0], 0);
    DownloadRequest(0, &ids[0], 0);
    DownloadSetEnabled(false);
    DownloadRequest(1, &ids[0], 0);
    EXPECT_FALSE(DownloadIsEnabled());
    DownloadSetEnabled(true);
    EXPECT_EQ(3u, Tasks().size());
}

// Nothing is started: the assertions come first.
TEST(DnMgrAssert, ModesAndLowPriorityWithoutAKeptList) {
    uint32_t id = A;
    EXPECT_ASSERT(DownloadSetMode(5), "No valid case for switch variable 'mode'");
    EXPECT_ASSERT(DownloadSubmit(1, &id, DOWNLOAD_FLAG_LOW_PRIORITY),
                  "!(flags & DOWNLOAD_FLAG_LOW_PRIORITY) || (flags & (DOWNLOAD_FLAG_CANCELABLE | DOWNLOAD_FLAG_CANCELABLE_EXTRA))");
    EXPECT_ASSERT(DownloadSubmit(0, &id, 0), "count && DownloadIsEnabled()");
}

TEST_F(DnMgrTest, FlagsBecomePrioritiesAndOptions) {
    Start();
    struct FlagCase {
        unsigned flags;
        unsigned priority;
        unsigned options;
    };
    const FlagCase cases[] = {
        { 0, 1, 0 },
        { DOWNLOAD_FLAG_HIGH_PRIORITY, 2, 0 },
        { DOWNLOAD_FLAG_LOW_PRIORITY | DOWNLOAD_FLAG_CANCELABLE, 0, 0 },
        { DOWNLOAD_FLAG_LOW_PRIORITY | DOWNLOAD_FLAG_HIGH_PRIORITY | DOWNLOAD_FLAG_CANCELABLE_EXTRA, 2, 0 },
        { DOWNLOAD_FLAG_NO_DEPENDENCIES, 1, FILECLI_TASK_NO_DEPS },
        { DOWNLOAD_FLAG_ALL_FILES, 1, FILECLI_TASK_ALL },
    };
    uint32_t id = A;
    for (const FlagCase & test : cases)
        DownloadRequest(1, &id, test.flags);
    std::vector<DnTaskView> tasks = Tasks();
    ASSERT_EQ(std::size(cases), tasks.size());
    for (size_t i = 0; i < tasks.size(); ++i) {
        EXPECT_EQ(cases[i].priority, tasks[i].priority) << cases[i].flags;
        EXPECT_EQ(cases[i].options, tasks[i].options) << cases[i].flags;
    }
    DownloadSetTrack(false, true);
    EXPECT_TRUE(DownloadIsLoadingScreenActive());
    DownloadReleaseArchive();
    EXPECT_FALSE(DownloadIsLoadingScreenActive());
}

TEST_F(DnMgrTest, CompletionsRunNewestFirstAfterReceiptThenAfterStorage) {
    // Nothing outstanding: at once.
    DownloadRegisterCompletion(ProcA, false);
    EXPECT_EQ((std::vector<int>{ 1 }), s_calls);
    s_calls.clear();

    m_peer.SetDependencyTable(FCTEST_TABLE_ID, { { 0x5101, A }, { 0x5102, B } });
    m_peer.AddFile(0x5101, FcTestPattern(3000, 1));
    m_peer.AddFile(0x5102, FcTestPattern(2000, 2));
    // Once the table is in, the writer stores nothing below priority 3: the
    // files arrive but stay unstored.
    m_peer.OnRecord([] (CFileSrvTestPeer &, const CFileSrvTestPeer::Record & record) {
        if (record.type == FILECLI_MSG_REQUEST && record.Word(0) != FCTEST_TABLE_ID)
            FileCliSetMode(3);
        return true;
    });
    Start();
    uint32_t ids[] = { A, B };
    DownloadRequest(2, ids, DOWNLOAD_FLAG_CANCELABLE);
    ASSERT_TRUE(DownloadIsActive());
    DownloadRegisterCompletion(ProcA, false);
    DownloadRegisterCompletion(ProcB, false);
    DownloadRegisterCompletion(ProcA, false);  // already there
    DownloadRegisterCompletion(ProcRegistersC, true);
    DownloadRegisterCompletion(ProcC, true);
    DownloadUnregisterCompletion(ProcC);
    EXPECT_TRUE(s_calls.empty());
    // Waiting for the dependency table the totals are empty, not complete.
    unsigned bytes;
    DownloadUpdateProgress(&bytes);
    EXPECT_TRUE(s_calls.empty());
    BecomeCurrent();

    ASSERT_TRUE(PollUntil([] { return !s_calls.empty(); }));
    EXPECT_EQ((std::vector<int>{ 2, 1 }), s_calls);
    EXPECT_FALSE(DownloadIsActive());
    FileCliProgress progress;
    EXPECT_NE(FILECLI_STATE_DONE, FileCliGetProgress(&progress));
    EXPECT_LT(progress.bloatIndex, progress.totalFileCount);

    FileCliSetMode(1);
    ASSERT_TRUE(PollUntil([] { return s_calls.size() == 4; }));
    // The after-storage procedure registered one that ran at once.
    EXPECT_EQ((std::vector<int>{ 2, 1, 4, 3 }), s_calls);
    EXPECT_EQ(FcTestPattern(2000, 2), Stream(0x5102));
}

TEST_F(DnMgrTest, ACompletionWaitsForTheBatchedRequestBeforeIt) {
    Start();
    DownloadSetMode(1);
    const uint32_t id = A;
    DownloadRequest(1, &id, 0);
    DownloadRegisterCompletion(ProcA, true);
    EXPECT_TRUE(s_calls.empty());
    std::vector<DnTaskView> tasks = Tasks();
    ASSERT_EQ(1u, tasks.size());
    EXPECT_EQ((std::vector<uint32_t>{ A }), tasks[0].baseIds);
    DownloadUnregisterCompletion(ProcA);
    DownloadSetMode(0);
}

TEST_F(DnMgrTest, SuspendingCancelsAndResumingSubmitsAgain) {
    Start();
    uint32_t ids[] = { A, B };
    DownloadRequest(2, ids, DOWNLOAD_FLAG_CANCELABLE);
    DownloadRequest(1, ids, 0);  // not kept
    std::vector<DnTaskView> before = Tasks();
    ASSERT_EQ(2u, before.size());

    DownloadSetSuspended(true);
    std::vector<DnTaskView> suspended = Tasks();
    ASSERT_EQ(1u, suspended.size());
    EXPECT_EQ(before[1].sequence, suspended[0].sequence);
    // Refused while suspended, kept for the resumption.
    EXPECT_EQ(DOWNLOAD_SEQUENCE_REFUSED, DownloadSubmit(1, &ids[1], DOWNLOAD_FLAG_CANCELABLE));
    DownloadRequest(1, &ids[1], DOWNLOAD_FLAG_CANCELABLE_EXTRA);
    EXPECT_EQ(1u, Tasks().size());

    DownloadSetSuspended(false);
    std::vector<DnTaskView> after = Tasks();
    ASSERT_EQ(3u, after.size());
    EXPECT_EQ((std::vector<uint32_t>{ A, B }), after[1].baseIds);
    EXPECT_GT(after[1].sequence, before[1].sequence);
    EXPECT_EQ((std::vector<uint32_t>{ B }), after[2].baseIds);

    DownloadCancelAll();
    EXPECT_EQ(1u, Tasks().size());
}

TEST_F(DnMgrTest, ManifestRequestsReplaceTheKeptManifests) {
    Start();
    DownloadRequestManifests();
    std::vector<DnTaskView> tasks = Tasks();
    ASSERT_EQ(2u, tasks.size());
    EXPECT_EQ(3659u, tasks[0].baseIds.size());
    EXPECT_EQ(1u, tasks[0].priority);
    EXPECT_EQ(109u, tasks[1].baseIds.size());
    EXPECT_EQ(0u, tasks[1].priority);
    DownloadRequestCoreManifest();
    tasks = Tasks();
    ASSERT_EQ(1u, tasks.size());
    EXPECT_EQ(3659u, tasks[0].baseIds.size());
}

//============================================================================
// The estimate, on progress records the test writes
//============================================================================
class DnTrackTest : public DnMgrTest {
protected:
    void SetUp () override {
        DnMgrTest::SetUp();
        Start();
        DownloadTrackStart(false, false);
        ASSERT_EQ(0u, DownloadTrackGetBaseline().totalFileCount);
    }
    void TearDown () override {
        DownloadTrackStop();
        DnMgrTest::TearDown();
    }
    static FileCliProgress Progress (uint32_t total, uint32_t downloaded, uint32_t bloated, uint32_t bytes) {
        FileCliProgress progress{};
        progress.totalFileCount = total;
        progress.downloadIndex  = downloaded;
        progress.bloatIndex     = bloated;
        progress.totalBytes     = bytes;
        return progress;
    }
};

TEST_F(DnTrackTest, AverageBlendsWithTheDefaultBelow32Files) {
    EXPECT_EQ(15360, DownloadTrackAverage(Progress(100, 0, 0, 5000)));
    // 16 files of 40000 bytes: the mean of 40000 and 15360.
    FileCliProgress sixteen = Progress(100, 16, 0, 16 * 40000 + 700);
    sixteen.received        = 700;
    EXPECT_EQ((40000 + 15360) / 2, DownloadTrackAverage(sixteen));
    EXPECT_EQ(1000, DownloadTrackAverage(Progress(100, 40, 0, 40000)));
    // Files counted without a transfer are no sample.
    FileCliProgress skipped = Progress(100, 16, 0, 0);
    skipped.skipped         = 16;
    EXPECT_EQ(15360, DownloadTrackAverage(skipped));
}

TEST_F(DnTrackTest, TheValueStaysBelowTheExpansionCeilingUntilEverythingIsStored) {
    DownloadTrackState & state = DownloadTrackGetState();
    // Every byte is in, nothing expanded: one file ahead of the expansions.
    unsigned value = DownloadTrackEstimate(state, Progress(10, 10, 0, 500000));
    EXPECT_EQ((1 * 4096u + 5) / 10, value);
    for (uint32_t bloated = 1; bloated < 10; ++bloated) {
        s_dnNow += 1000;
        unsigned next = DownloadTrackEstimate(state, Progress(10, 10, bloated, 500000));
        EXPECT_GE(next, value);
        EXPECT_LE(next, ((bloated + 1) * 4096u + 5) / 10);
        EXPECT_LT(next, 4096u);
        value = next;
    }
    s_dnNow += 1000;
    EXPECT_EQ(4096u, DownloadTrackEstimate(state, Progress(10, 10, 10, 500000)));
    EXPECT_EQ(4096u, DownloadTrackEstimate(state, Progress(11, 10, 10, 500000)));
}

// Nothing asked for is all stored, until the first request: the splash's
// tracking starts before its manifest is asked for.
TEST_F(DnTrackTest, AFullBarBeforeAnyRequestStartsAgainWithTheFirstFiles) {
    DownloadProgressOut out;
    DownloadTrackGetProgress(FILECLI_STATE_SERVER, Progress(0, 0, 0, 0), &out);
    EXPECT_EQ(100u, out.percent);
    s_dnNow += 100;
    DownloadTrackGetProgress(FILECLI_STATE_SERVER, Progress(401, 0, 0, 0), &out);
    EXPECT_EQ(DOWNLOAD_PHASE_DOWNLOADING, out.phase);
    EXPECT_EQ(401, out.remaining);
    EXPECT_EQ(0u, out.percent);
    s_dnNow += 100;
    DownloadTrackGetProgress(FILECLI_STATE_SERVER, Progress(401, 401, 200, 401 * 2000), &out);
    EXPECT_EQ(DOWNLOAD_PHASE_EXPANDING, out.phase);
    EXPECT_GT(out.percent, 0u);
    EXPECT_LT(out.percent, 100u);
    s_dnNow += 100;
    DownloadTrackGetProgress(FILECLI_STATE_DONE, Progress(401, 401, 401, 401 * 2000), &out);
    EXPECT_EQ(DOWNLOAD_PHASE_DONE, out.phase);
    EXPECT_EQ(100u, out.percent);
    EXPECT_EQ(0, out.remaining);
}

TEST_F(DnTrackTest, HoldAndWaitingKeepTheValueAndFastExpansionsEarnNothing) {
    DownloadTrackState & state = DownloadTrackGetState();
    unsigned value = DownloadTrackEstimate(state, Progress(100, 50, 20, 50 * 10000));
    ASSERT_GT(value, 0u);
    FileCliProgress waiting = Progress(100, 100, 90, 100 * 10000);
    waiting.waiting         = 1;
    EXPECT_EQ(value, DownloadTrackEstimate(state, waiting));
    DownloadTrackStart(true, false);
    DownloadTrackState & held = DownloadTrackGetState();
    EXPECT_EQ(0u, DownloadTrackEstimate(held, Progress(100, 100, 99, 100 * 10000)));

    // 50 files expanded within 100 ms: 40 of them are credit and the ceiling
    // counts only the rest.
    DownloadTrackStart(false, false);
    DownloadTrackState & fresh = DownloadTrackGetState();
    s_dnNow += 100;
    unsigned fast = DownloadTrackEstimate(fresh, Progress(100, 100, 50, 100 * 10000));
    EXPECT_EQ(40u, fresh.credit);
    EXPECT_EQ(((50u - 40 + 1) * 4096 + 30) / 60, fast);
}

TEST_F(DnTrackTest, PhasesRemainingRateAndTheChangeWord) {
    DownloadProgressOut out;
    DownloadTrackGetProgress(FILECLI_STATE_LOOKING_UP, Progress(20, 0, 0, 0), &out);
    EXPECT_EQ(DOWNLOAD_PHASE_CONNECTING, out.phase);
    EXPECT_EQ(-1, out.remaining);
    DownloadTrackGetProgress(FILECLI_STATE_CONNECT_FAILURE, Progress(20, 0, 0, 0), &out);
    EXPECT_EQ(DOWNLOAD_PHASE_FAILED, out.phase);
    EXPECT_EQ(0u, out.percent);
    EXPECT_EQ((DOWNLOAD_PHASE_FAILED << 22) - 1u, out.change);  // remaining -1 counts too

    // 100 KB per second over four samples.
    for (unsigned i = 1; i <= 4; ++i) {
        s_dnNow += 100;
        DownloadTrackGetProgress(FILECLI_STATE_SERVER, Progress(20, i, 0, i * 10240), &out);
    }
    EXPECT_EQ(DOWNLOAD_PHASE_DOWNLOADING, out.phase);
    EXPECT_EQ(40960u, out.bytes);
    EXPECT_EQ(102400u, out.rate);
    EXPECT_EQ(20, out.remaining);
    EXPECT_EQ((2u << 22) + ((DownloadTrackGetState().value * 0xC8000) & 0xFE000000)
                  + 40960 + 102400 + 20,
              out.change);
    // A stall beyond twice the usual gap slows the rate down.
    s_dnNow += 1200;
    DownloadTrackGetProgress(FILECLI_STATE_SERVER, Progress(20, 4, 0, 40960), &out);
    EXPECT_EQ((30720u * 1000 + 500) / 1300, out.rate);

    DownloadTrackGetProgress(FILECLI_STATE_SERVER, Progress(20, 20, 5, 50000), &out);
    EXPECT_EQ(DOWNLOAD_PHASE_EXPANDING, out.phase);
    DownloadTrackGetProgress(FILECLI_STATE_DONE, Progress(20, 20, 20, 50000), &out);
    EXPECT_EQ(DOWNLOAD_PHASE_DONE, out.phase);
    EXPECT_EQ(100u, out.percent);
    EXPECT_EQ(0, out.remaining);

    DownloadSetEnabled(false);
    DownloadTrackGetProgress(FILECLI_STATE_SERVER, Progress(20, 0, 0, 0), &out);
    EXPECT_EQ(100u, out.change);
    EXPECT_EQ(DOWNLOAD_PHASE_DONE, out.phase);
    DownloadSetEnabled(true);
}

} // namespace

namespace {

// The embedded text of the user's language with the numbers put in.
std::string Embedded (unsigned textEmb, unsigned a = 0, unsigned b = 0, unsigned c = 0) {
    char text[256];
    StrPrintfA(text, sizeof(text), ConstTextEmbGetString(textEmb), a, b, c);
    return text;
}

TEST(DnSplashText, StatusLineSwitchesToMegabytesAt1024000Bytes) {
    struct StatusCase {
        unsigned    phase;
        unsigned    bytes;
        unsigned    rate;
        std::string expected;
    };
    const StatusCase cases[] = {
        { DOWNLOAD_PHASE_DOWNLOADING, 1023999, 100000, Embedded(18, 999, 98) },
        { DOWNLOAD_PHASE_DOWNLOADING, 1024000, 511, Embedded(17, 1, 0, 0) },
        { DOWNLOAD_PHASE_DOWNLOADING, 2560000, 512, Embedded(17, 2, 5, 1) },
        { DOWNLOAD_PHASE_CONNECTING, 0, 0, Embedded(14) },
        { DOWNLOAD_PHASE_EXPANDING, 0, 0, Embedded(19) },
        { DOWNLOAD_PHASE_DONE, 0, 0, Embedded(20) },
        { DOWNLOAD_PHASE_FAILED, 0, 0, Embedded(21) },
    };
    char text[256];
    for (const StatusCase & test : cases) {
        DnSplashStatusText(test.phase, test.bytes, test.rate, text, sizeof(text));
        EXPECT_EQ(test.expected, text);
    }
    DnSplashRemainingText(-1, text, sizeof(text));
    EXPECT_STREQ("", text);
    DnSplashRemainingText(1, text, sizeof(text));
    EXPECT_EQ(Embedded(22, 1), text);
    DnSplashRemainingText(2, text, sizeof(text));
    EXPECT_EQ(Embedded(23, 2), text);
    DnSplashRemainingText(0, text, sizeof(text));
    EXPECT_EQ(Embedded(23, 0), text);
}

TEST(DnSplashText, ConnectBarCreepsSlowingDown) {
    EXPECT_EQ(0u, DnSplashCreep(0));
    unsigned last = 0;
    for (unsigned ms = 1; ms < 20000; ms += 7) {
        unsigned value = DnSplashCreep(ms);
        EXPECT_GE(value, last) << ms;
        EXPECT_LT(value, 4096u) << ms;
        last = value;
    }
    EXPECT_GT(DnSplashCreep(750), DnSplashCreep(1));
    // Slower later: the second 750 ms gain less than the first.
    EXPECT_LT(DnSplashCreep(1500) - DnSplashCreep(750), DnSplashCreep(750));
}

} // namespace
