#include "engine/agent/agtimer.h"

#include "testing/qvtest.h"

#include <deque>
#include <vector>

namespace {

std::vector<unsigned> s_runs;         // keys, in the order the timers ran
std::vector<uint32_t> s_runTimes;     // the clock at each run
AgentTimerQueue *     s_queue = nullptr;
unsigned              s_delivers = 0;

struct LogTimer : AgentTimer {
    explicit LogTimer (unsigned k) { key = k; }
    void OnTimer () override {
        s_runs.push_back(key);
        s_runTimes.push_back(s_queue->GetTime());
        if (repeatMs) {
            target += repeatMs;
            s_queue->RemoveAt(index);
            s_queue->Insert(this);
        } else {
            s_queue->RemoveAt(index);
        }
    }
    uint32_t repeatMs = 0;
};

void Put (AgentTimerQueue & queue, AgentTimer & timer, uint32_t target) {
    timer.target = target;
    queue.Insert(&timer);
}

class AgentTimerTest : public testing::Test {
protected:
    void SetUp () override {
        s_runs.clear();
        s_runTimes.clear();
        s_queue    = &m_queue;
        s_delivers = 0;
        m_queue.SetDeliver([] { ++s_delivers; });
    }
    AgentTimerQueue m_queue;
};

} // namespace

TEST_F(AgentTimerTest, EqualTargetsRunInKeyOrderWhateverTheInsertion) {
    const unsigned orders[][5] = { { 1, 2, 3, 4, 5 }, { 5, 4, 3, 2, 1 }, { 3, 5, 1, 4, 2 } };
    for (const auto & order : orders) {
        s_runs.clear();
        LogTimer t1(1), t2(2), t3(3), t4(4), t5(5);
        LogTimer * byKey[] = { nullptr, &t1, &t2, &t3, &t4, &t5 };
        for (unsigned key : order)
            Put(m_queue, *byKey[key], m_queue.GetTime() + 10);
        EXPECT_EQ(-1, m_queue.Advance(10));
        EXPECT_EQ((std::vector<unsigned>{ 1, 2, 3, 4, 5 }), s_runs);
    }
}

TEST_F(AgentTimerTest, OrderHoldsAcrossTheClockWrap) {
    m_queue.SetTime(0xFFFFFE00);
    LogTimer late(1), wrapped(2), early(3);
    Put(m_queue, wrapped, 0x00000010);
    Put(m_queue, late, 0xFFFFFF00);
    early.target = 0xFFFFFE80;
    EXPECT_EQ(0x80, m_queue.Insert(&early));
    EXPECT_EQ(0x80, m_queue.Advance(0x80));
    EXPECT_EQ(256 - 0x80, m_queue.Advance(0));  // nothing due at this instant
    EXPECT_EQ(0x110, m_queue.Advance(0x80));
    EXPECT_EQ(-1, m_queue.Advance(0x200));
    EXPECT_EQ((std::vector<unsigned>{ 3, 1, 2 }), s_runs);
    EXPECT_EQ((std::vector<uint32_t>{ 0xFFFFFE80, 0xFFFFFF00, 0x10 }), s_runTimes);
    EXPECT_EQ(0x100u, m_queue.GetTime());
}

TEST_F(AgentTimerTest, AdvanceRunsEachTimerAtItsOwnTimeAndKeepsTheRest) {
    m_queue.SetTime(1000);
    LogTimer soon(1), later(2);
    Put(m_queue, soon, 1040);
    Put(m_queue, later, 1250);
    EXPECT_EQ(150, m_queue.Advance(100));
    EXPECT_EQ((std::vector<uint32_t>{ 1040 }), s_runTimes);
    EXPECT_EQ(1100u, m_queue.GetTime());
    EXPECT_FALSE(soon.IsLinked());
    EXPECT_TRUE(later.IsLinked());

    // A timer that moves itself on runs again within the same advance.
    later.repeatMs = 30;
    EXPECT_EQ(10, m_queue.Advance(200));
    EXPECT_EQ((std::vector<uint32_t>{ 1040, 1250, 1280 }), s_runTimes);
    EXPECT_EQ(1300u, m_queue.GetTime());
}

TEST_F(AgentTimerTest, AdvanceByZeroDeliversAndRunsWhatIsDueNow) {
    LogTimer now(7);
    Put(m_queue, now, 0);
    EXPECT_EQ(-1, m_queue.Advance(0));
    EXPECT_EQ((std::vector<unsigned>{ 7 }), s_runs);
    // Once before the timer, once more when the heap is found empty.
    EXPECT_EQ(2u, s_delivers);
    EXPECT_EQ(0u, m_queue.GetTime());
}

TEST_F(AgentTimerTest, SetTimeKeepsEveryRemainingDelay) {
    m_queue.SetTime(1000);
    LogTimer timer(1);
    Put(m_queue, timer, 1200);
    m_queue.SetTime(5000);
    EXPECT_EQ(5200u, timer.GetTargetMs());
    EXPECT_EQ(200, m_queue.Advance(0));
}

TEST_F(AgentTimerTest, RemovalFromAnyPlaceKeepsTheHeapOrdered) {
    std::vector<LogTimer *> timers;
    for (unsigned i = 0; i < 40; ++i) {
        timers.push_back(new LogTimer(i));
        Put(m_queue, *timers.back(), (i * 37) % 23 + 1);
    }
    for (unsigned i = 0; i < 40; i += 3)
        delete timers[i];  // a destroyed timer leaves the queue
    m_queue.Advance(100);
    ASSERT_EQ(26u, s_runs.size());
    for (size_t i = 1; i < s_runs.size(); ++i) {
        uint32_t a = (s_runs[i - 1] * 37) % 23 + 1, b = (s_runs[i] * 37) % 23 + 1;
        EXPECT_TRUE(a < b || (a == b && s_runs[i - 1] < s_runs[i])) << i;
        EXPECT_NE(0u, s_runs[i] % 3);
    }
    for (unsigned i = 0; i < 40; ++i)
        if (i % 3)
            delete timers[i];
}

TEST_F(AgentTimerTest, MisuseIsFatal) {
    m_queue.SetTime(100);
    LogTimer past(1);
    past.target = 99;
    EXPECT_ASSERT(m_queue.Insert(&past), "delay >= 0");
    EXPECT_ASSERT(m_queue.Advance(0x80000000u), "(int) elapsedMs >= 0");
}

// A burst of timers due at one instant, as a server's flood of agents makes
// them, runs over several steps: each step a bounded share, every timer once
// in key order, and the time the held steps owe comes after them.
TEST_F(AgentTimerTest, ABurstAtOneInstantRunsOverLaterStepsAndCatchesUp) {
    for (unsigned count : { 4095u, 4096u, 10000u, 65000u }) {
        SCOPED_TRACE(count);
        s_runs.clear();
        s_runTimes.clear();
        m_queue.SetTime(1000);
        std::deque<LogTimer> burst;
        for (unsigned i = 0; i < count; ++i)
            burst.emplace_back(count - i);
        for (LogTimer & timer : burst)
            Put(m_queue, timer, 1000);
        LogTimer after(count + 1);
        Put(m_queue, after, 1020);

        unsigned steps = 0;
        int      next  = m_queue.Advance(50);
        for (++steps; s_runs.size() < count && steps <= count; ++steps) {
            EXPECT_EQ(0, next);
            EXPECT_EQ(1000u, m_queue.GetTime()) << "the clock waits while timers are due";
            next = m_queue.Advance(0);
        }
        EXPECT_EQ((count + 4094) / 4095, steps) << "4095 expiries a step";
        ASSERT_EQ(count + 1, s_runs.size());
        for (unsigned i = 0; i < count; ++i)
            ASSERT_EQ(i + 1, s_runs[i]);
        EXPECT_EQ(1020u, s_runTimes.back()) << "a later timer still runs at its own time";
        EXPECT_EQ(1050u, m_queue.GetTime()) << "the owed time is caught up";
        EXPECT_EQ(-1, next);
    }
}

// Expiries past the warning count bar new timers at that instant only while
// the step runs: the next message may put one there.
TEST_F(AgentTimerTest, AfterAStepOfManyExpiriesATimerMayBePutAtThatInstant) {
    m_queue.SetTime(1000);
    std::deque<LogTimer> burst;
    for (unsigned i = 0; i < 3500; ++i)
        Put(m_queue, burst.emplace_back(i + 1), 1000);
    EXPECT_EQ(-1, m_queue.Advance(0));
    ASSERT_EQ(3500u, s_runs.size());
    LogTimer late(9999);
    Put(m_queue, late, 1000);
    EXPECT_EQ(-1, m_queue.Advance(0));
    EXPECT_EQ(9999u, s_runs.back());
}

// A timer that never moves on holds its world's clock, not the program.
TEST_F(AgentTimerTest, ATimerThatNeverMovesOnHoldsTheClock) {
    struct Stuck : AgentTimer {
        void OnTimer () override { ++runs; }
        unsigned runs = 0;
    } stuck;
    m_queue.SetTime(100);
    stuck.target = 100;
    m_queue.Insert(&stuck);
    EXPECT_EQ(0, m_queue.Advance(5));
    EXPECT_EQ(4095u, stuck.runs);
    EXPECT_EQ(0, m_queue.Advance(5));
    EXPECT_EQ(100u, m_queue.GetTime());
    AgentTimerCancel(&stuck);
    EXPECT_EQ(-1, m_queue.Advance(0));
    EXPECT_EQ(110u, m_queue.GetTime());
}

TEST_F(AgentTimerTest, ScheduleUsesTheSyncQueueAndMovesALinkedTimer) {
    AgentTimerQueue & sync = AgentSyncTimerQueue();
    uint32_t now = sync.GetTime();
    LogTimer timer(1);
    AgentTimerSchedule(&timer, now + 50);
    EXPECT_EQ(&sync, timer.queue);
    AgentTimerSchedule(&timer, now + 20);
    EXPECT_EQ(now + 20, timer.GetTargetMs());
    EXPECT_EQ(20, sync.Advance(0));
    AgentTimerCancel(&timer);
    EXPECT_FALSE(timer.IsLinked());
    EXPECT_EQ(-1, sync.Advance(0));
}
