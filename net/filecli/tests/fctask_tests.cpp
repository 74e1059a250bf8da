#include "net/filecli/tests/fctestenv.h"

#include "base/rtl/prop.h"
#include "net/filecli/fcsrvlocal.h"

#include <thread>

namespace {

constexpr uint32_t A = 0x2101, B = 0x2102, C = 0x2103;
constexpr uint32_t FA = 0x5101, FB = 0x5102, FC = 0x5103;

class FcTask : public FcTaskTest {
protected:
    // The peer holds A, B (needs C) and C (needs A).
    void ServeAbc () {
        m_peer.SetDependencyTable(FCTEST_TABLE_ID, { { FA, A }, { FB, B, C }, { FC, C, A } });
        m_peer.AddFile(FA, FcTestPattern(3000, 1));
        m_peer.AddFile(FB, FcTestPattern(200, 2));
        m_peer.AddFile(FC, FcTestPattern(5000, 3), false);
    }

    // The hello the peer was told to hold, once the client has connected.
    void SendHeldHello () {
        ASSERT_TRUE(m_peer.WaitForConnections(1));
        ASSERT_TRUE(m_peer.SendHello());
    }

    bool Present (uint32_t fileId, uint32_t baseId) {
        uint32_t lowest, highest;
        return Exists(fileId) && Linked(baseId, &lowest, &highest) && lowest == std::min(fileId, baseId)
            && highest == std::max(fileId, baseId);
    }
};

TEST_F(FcTask, DependenciesAreFetchedBeforeTheFilesThatNeedThem) {
    ServeAbc();
    Start();
    uint32_t ids[] = { A, B };
    unsigned seq   = FileCliRequest(ids, 2, 1);
    EXPECT_EQ(1u, seq);
    BecomeCurrent();
    ASSERT_TRUE(WaitTask(seq));
    EXPECT_EQ((std::vector<uint32_t>{ FCTEST_TABLE_ID, FA, FC, FB }), RequestedIds());
    EXPECT_TRUE(Present(FA, A));
    EXPECT_TRUE(Present(FB, B));
    EXPECT_TRUE(Present(FC, C));
    EXPECT_EQ(FcTestPattern(5000, 3), Stream(C));
    EXPECT_EQ(FcTestPattern(3000, 1), Stream(A));
    EXPECT_TRUE(Present(FCTEST_TABLE_ID, FILECLI_BASE_DEP_TABLE));

    FileCliProgress progress;
    EXPECT_EQ(FILECLI_STATE_DONE, FileCliGetProgress(&progress));
    EXPECT_EQ(4u, progress.totalFileCount);
    EXPECT_EQ(4u, progress.downloadIndex);
    EXPECT_EQ(4u, progress.bloatIndex);
    EXPECT_EQ(0u, progress.skipped);
    EXPECT_EQ(0u, progress.waiting);
    EXPECT_EQ(0u, FcArchiveRecCount());

    // Present files are not fetched again.
    seq = FileCliRequest(ids, 2, 0);
    EXPECT_EQ(2u, seq);
    EXPECT_EQ(FILECLI_STATE_DONE, FileCliGetTaskState(seq));
    EXPECT_EQ(4u, RequestedIds().size());
}

TEST_F(FcTask, WithoutDependenciesOnlyTheAskedFiles) {
    ServeAbc();
    Start();
    BecomeCurrent();
    uint32_t ids[] = { A, B, 0x2999 };  // 0x2999 is not in the table
    unsigned seq   = FileCliRequest(ids, 3, 2 | FILECLI_REQUEST_NO_DEPS);
    ASSERT_TRUE(WaitTask(seq));
    EXPECT_EQ((std::vector<uint32_t>{ FCTEST_TABLE_ID, FA, FB }), RequestedIds());
    EXPECT_FALSE(Exists(FC));
}

TEST_F(FcTask, ARequestBeforeAnyServerWaitsForTheTable) {
    ServeAbc();
    // An answered hello makes the server current on the client's I/O thread
    // at once, which could come before the first look.
    m_peer.SetAnswerHello(false);
    Start();
    uint32_t ids[] = { A };
    unsigned seq   = FileCliRequest(ids, 1, 0);
    FileCliProgress progress;
    unsigned state = FileCliGetProgress(&progress);
    EXPECT_TRUE(state == FILECLI_STATE_LOOKING_UP || state == FILECLI_STATE_NO_SERVER) << state;
    EXPECT_EQ(1u, progress.waiting);
    EXPECT_NE(FILECLI_STATE_DONE, FileCliGetTaskState(seq));
    uint32_t programId = 0;
    EXPECT_NE(FILECLI_STATE_DONE, FileCliGetProgramFileId(&programId));
    SendHeldHello();
    BecomeCurrent();
    ASSERT_TRUE(WaitTask(seq));
    EXPECT_EQ(FILECLI_STATE_DONE, FileCliGetProgramFileId(&programId));
    EXPECT_EQ(FCTEST_PROGRAM_ID, programId);
    EXPECT_TRUE(Present(FA, A));
}

// The table is loaded, but a task's base ids are resolved only by a pass of
// the scheduler, which needs a current server: until then its files are not
// counted, so the progress must not look complete.
TEST_F(FcTask, ATaskNotYetResolvedKeepsTheProgressWaiting) {
    ServeAbc();
    Start();
    BecomeCurrent();
    uint32_t first[] = { A };
    ASSERT_TRUE(WaitTask(FileCliRequest(first, 1, 0)));
    FileCliSetServer(0, 0, 0);
    uint32_t more[] = { B };
    unsigned seq    = FileCliRequest(more, 1, 0);
    FileCliProgress progress;
    FileCliGetProgress(&progress);
    EXPECT_EQ(progress.downloadIndex, progress.totalFileCount);
    EXPECT_EQ(1u, progress.waiting);
    EXPECT_NE(FILECLI_STATE_DONE, FileCliGetTaskState(seq));
}

TEST_F(FcTask, SequencesBelongToTheirPropContext) {
    ServeAbc();
    // No server is current until the other context has ended, so its task
    // cannot have fetched anything by then.
    m_peer.SetAnswerHello(false);
    Start();
    uint32_t ids[] = { A };
    unsigned mine  = FileCliRequest(ids, 1, 0);
    unsigned theirs = 0, theirState = 0, myStateThere = 0;
    std::thread other([&] {
        PropContext * context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
        PropContextSet(context);
        uint32_t bIds[] = { B };
        theirs       = FileCliRequest(bIds, 1, 0);
        theirState   = FileCliGetTaskState(theirs);
        FileCliCancel(mine);  // the same number names this context's task
        myStateThere = FileCliGetTaskState(0);
        PropContextSet(nullptr);
        PropContextDestroy(context);  // its task ends with it
    });
    other.join();
    EXPECT_EQ(1u, mine);
    EXPECT_EQ(1u, theirs);
    EXPECT_TRUE(theirState == FILECLI_STATE_LOOKING_UP || theirState == FILECLI_STATE_NO_SERVER) << theirState;
    EXPECT_EQ(FILECLI_STATE_DONE, myStateThere);
    EXPECT_NE(FILECLI_STATE_DONE, FileCliGetTaskState(mine));
    EXPECT_EQ(FILECLI_STATE_DONE, FileCliGetTaskState(7));
    SendHeldHello();
    BecomeCurrent();
    ASSERT_TRUE(WaitTask(mine));
    EXPECT_EQ(FILECLI_STATE_DONE, FileCliGetTaskState(mine));
    EXPECT_FALSE(Exists(FB));
}

TEST_F(FcTask, RequestsGoOutInBatchesWithAtMostThirtyTwoInFlight) {
    std::vector<std::vector<uint32_t>> entries;
    std::vector<uint32_t>              ids;
    for (uint32_t i = 0; i < 40; ++i) {
        entries.push_back({ 0x6000 + i, 0x3000 + i });
        ids.push_back(0x3000 + i);
    }
    m_peer.SetDependencyTable(FCTEST_TABLE_ID, entries);
    for (uint32_t i = 0; i < 40; ++i)
        m_peer.AddFile(0x6000 + i, FcTestPattern(100 + i, i));
    Start();
    BecomeCurrent();
    unsigned seq = FileCliRequest(ids.data(), (unsigned) ids.size(), 1 | FILECLI_REQUEST_NO_DEPS);
    ASSERT_TRUE(WaitTask(seq));
    // Two full records at once; the rest only once 16 places are free.
    EXPECT_EQ((std::vector<size_t>{ 1, 16, 16, 8 }), RequestSizes());
    EXPECT_EQ(0u, InFlight());
}

// A file that fails its check twice drops the server; the same server, the
// only one, is asked again once 10 s have passed and this time serves it well.
TEST_F(FcTask, AServerThatSendsABadChecksumIsTriedAgain) {
    ServeAbc();
    m_peer.SetBadCrcs(2);
    Start();
    uint32_t ids[] = { A };
    unsigned seq   = FileCliRequest(ids, 1, 1);
    BecomeCurrent();
    ASSERT_TRUE(m_peer.WaitForClosed(1));
    ASSERT_TRUE(WaitServerDropped());
    // The file client's own context runs on the system clock: the 10-s
    // reconnection delay is ended, not waited out.
    FcSrvEndReconnectDelays();
    BecomeCurrent();
    ASSERT_TRUE(WaitTask(seq));
    EXPECT_EQ(FcTestPattern(3000, 1), Stream(A));
    EXPECT_EQ(2u, m_peer.Connections());
}

// Without a good copy of the dependency table no base id resolves: the tasks
// that wait for it fail with the table, rather than wait for ever.
TEST_F(FcTask, ATableWhoseEveryCopyIsBadFailsTheTasksWaitingForIt) {
    ServeAbc();
    m_peer.SetBadCrcs(FILECLI_FILE_ATTEMPTS);
    Start();
    uint32_t ids[] = { A };
    unsigned seq   = FileCliRequest(ids, 1, 1);
    BecomeCurrent();
    // The second bad copy changes the server; the only one comes back.
    ASSERT_TRUE(m_peer.WaitForClosed(1));
    ASSERT_TRUE(WaitServerDropped());
    EXPECT_NE(FILECLI_STATE_FILE_FAILURE, FileCliGetTaskState(seq));
    FcSrvEndReconnectDelays();
    BecomeCurrent();
    ASSERT_TRUE(Wait([seq] { return FileCliGetTaskState(seq) == FILECLI_STATE_FILE_FAILURE; }));
    EXPECT_EQ(std::vector<uint32_t>(FILECLI_FILE_ATTEMPTS, FCTEST_TABLE_ID), RequestedIds());
    FileCliProgress progress;
    EXPECT_EQ(FILECLI_STATE_FILE_FAILURE, FileCliGetProgress(&progress));
}

} // namespace
