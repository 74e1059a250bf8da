#include "client/char/charpool.h"
#include "engine/agent/agdef.h"
#include "engine/agent/agtimer.h"

#include "testing/qvtest.h"
#include "testing/agenttest.h"

namespace {

CharPool CharPoolOf (float value, float maximum, float rate, uint32_t time) {
    return CharPool{ value, maximum, rate, time };
}

TEST(CharPool, AdvanceStopsAtTheFloorAndTheMaximum) {
    struct { float value, rate; uint32_t start, elapsed; float expected; } const cases[] = {
        { 0.5f, -1.0f, 1000, 2000, 0.0f },       // decays to 0, not below
        { -2.0f, -1.0f, 1000, 1000, -2.0f },     // a non-positive value is its own floor
        { 0.5f, 1.0f, 1000, 250, 0.75f },
        { 0.5f, 2.0f, 1000, 1000, 1.0f },        // capped by the maximum
        { 0.25f, 0.5f, 0xfffffe0c, 1000, 0.75f }, // across the clock's wrap
    };
    for (const auto & c : cases) {
        CharPool pool = CharPoolOf(c.value, 1.0f, c.rate, c.start);
        uint32_t now  = c.start + c.elapsed;
        EXPECT_FLOAT_EQ(CharPoolGetAt(pool, now), c.expected);
        EXPECT_EQ(pool.time, c.start);  // GetAt leaves the pool
        EXPECT_FLOAT_EQ(CharPoolAdvance(&pool, now), c.expected);
        EXPECT_EQ(pool.time, now);
    }
}

TEST(CharPool, SettersClampAndReportChanges) {
    CharPool pool;
    CharPoolInit(&pool);
    EXPECT_FLOAT_EQ(pool.value, 1.0f);
    EXPECT_FLOAT_EQ(pool.maximum, 1.0f);

    pool = CharPoolOf(0.5f, 100.0f, -1.0f, 10);
    EXPECT_EQ(CharPoolSetRate(&pool, 500, -1.0f), 0);
    EXPECT_EQ(pool.time, 10u);
    EXPECT_EQ(CharPoolSetRate(&pool, 510, 2.0f), 1);
    EXPECT_EQ(pool.time, 510u);
    EXPECT_FLOAT_EQ(pool.value, 0.0f);
    EXPECT_FLOAT_EQ(pool.rate, 2.0f);

    EXPECT_FLOAT_EQ(CharPoolSet(&pool, 600, 90.0f, 20.0f, false), 100.0f);
    EXPECT_FLOAT_EQ(CharPoolSet(&pool, 600, 5.0f, -10.0f, true), 0.0f);
    EXPECT_FLOAT_EQ(CharPoolSet(&pool, 600, -3.0f, -10.0f, true), -3.0f);
    EXPECT_FLOAT_EQ(CharPoolSet(&pool, 600, 5.0f, -10.0f, false), -5.0f);
    CharPoolSetValue(&pool, 700, 250.0f);
    EXPECT_FLOAT_EQ(pool.value, 100.0f);
    CharPoolSetFraction(&pool, 800, 0.25f);
    EXPECT_FLOAT_EQ(pool.value, 25.0f);
    EXPECT_EQ(pool.time, 800u);
    EXPECT_ASSERT(CharPoolSetFraction(&pool, 800, 1.5f), "fraction <= 1.0f");
}

TEST(CharPool, SetMaximumShiftsTheValue) {
    struct { unsigned maximum; bool shift; float expected; } const cases[] = {
        { 150, true, 140.0f }, { 50, true, 40.0f }, { 150, false, 90.0f }, { 50, false, 90.0f }, { 300, true, 290.0f },
    };
    for (const auto & c : cases) {
        CharPool pool = CharPoolOf(90.0f, 100.0f, 0.0f, 0);
        EXPECT_EQ(CharPoolSetMaximum(&pool, 5, c.maximum, c.shift), 1);
        EXPECT_FLOAT_EQ(pool.value, c.expected);
        EXPECT_FLOAT_EQ(pool.maximum, (float) c.maximum);
    }
    CharPool pool = CharPoolOf(90.0f, 100.0f, 0.0f, 0);
    EXPECT_EQ(CharPoolSetMaximum(&pool, 5, 100, true), 0);
    EXPECT_EQ(pool.time, 0u);
    CharPoolSetMaximum(&pool, 5, 50, false);
    EXPECT_FLOAT_EQ(CharPoolAdvance(&pool, 6), 50.0f);  // the next advance clamps
    EXPECT_ASSERT(CharPoolSetMaximum(&pool, 5, 0, false), "range > 0");
}

TEST(CharPool, TimerIsScheduledAtTheEarliestSelectedTarget) {
    AgentTestSetTime(0xffffff00);  // every target below lies ahead
    AgentTimer timer = {};
    uint32_t targets[34];
    for (unsigned i = 0; i < 34; ++i)
        targets[i] = 5000 + i;
    targets[3]  = 100;
    targets[32] = 50;          // selected by bit 0 again
    targets[5]  = 0xfffffff0;
    EXPECT_EQ(CharTimerScheduleEarliest(&timer, 0x8, 34, targets), 1);
    EXPECT_TRUE(timer.IsLinked());
    EXPECT_EQ(timer.GetTargetMs(), 100u);
    CharTimerScheduleEarliest(&timer, 0x9, 34, targets);
    EXPECT_EQ(timer.GetTargetMs(), 50u);
    CharTimerScheduleEarliest(&timer, 0x20, 34, targets);
    EXPECT_EQ(timer.GetTargetMs(), 0xfffffff0u);
    // A time just before the wrap is earlier than one just after it.
    uint32_t wrapping[2] = { 0x00000010, 0xfffffff0 };
    CharTimerScheduleEarliest(&timer, 0x3, 2, wrapping);
    EXPECT_EQ(timer.GetTargetMs(), 0xfffffff0u);
    CharTimerScheduleEarliest(&timer, 0, 34, targets);
    EXPECT_FALSE(timer.IsLinked());
    AgentTestSetTime(0);
}

} // namespace
