#include "testing/qvtest.h"
#include "base/os/exetime.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"

namespace {

// A context with its own clock, current on this thread in the context clock
// mode for the duration of a test.
class ContextClock : public ::testing::Test {
protected:
    void SetUp () override {
        m_context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
        PropContextSet(m_context);
        TimeUseContextClock();
    }
    void TearDown () override {
        TimeUseOsClock();
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    PropContext * m_context = nullptr;
};

TEST(Time, EpochIs2001InFileTime) {
    // 400 Gregorian years, 146097 days, lie between 1601 and 2001.
    EXPECT_EQ(TIME_EPOCH_2001, 146097ull * 86400 * 10000000);
    EXPECT_EQ(TIME_EPOCH_2001, 126227808000000000ull);
    EXPECT_EQ(TimeToSeconds(126227808000000000ull), 0u);
    EXPECT_EQ(TimeFromSeconds(0), 126227808000000000ull);
    EXPECT_EQ(TimeToSeconds(TimeFromSeconds(123456789)), 123456789u);
    EXPECT_EQ(TimeToSeconds(TIME_EPOCH_2001 + 19999999), 1u);
}

TEST(Time, SplitUnitsPicksTheLargestUnitNotAboveTheValue) {
    struct Case { unsigned seconds; unsigned unit; unsigned count; };
    const Case cases[] = {
        { 0, TIME_UNIT_SECONDS, 0 },
        { 59, TIME_UNIT_SECONDS, 59 },
        { 60, TIME_UNIT_MINUTES, 1 },
        { 7199, TIME_UNIT_HOURS, 1 },
        { 7200, TIME_UNIT_HOURS, 2 },
        { 86400, TIME_UNIT_DAYS, 1 },
        { 604800 * 3 + 5, TIME_UNIT_WEEKS, 3 },
        { 2629744, TIME_UNIT_MONTHS, 1 },
        { 31556925, TIME_UNIT_MONTHS, 11 },
        { 31556926, TIME_UNIT_YEARS, 1 },
    };
    for (const Case & c : cases) {
        TimeUnits units = TimeSplitUnits(c.seconds);
        EXPECT_EQ(units.unit, c.unit) << c.seconds;
        EXPECT_EQ(units.count, c.count) << c.seconds;
    }
}

TEST(Time, OsClockFollowsTheSystem) {
    unsigned ms = TimeGetMs();
    EXPECT_LT(ExeTimeGetMs() - ms, 1000u);
    uint64_t now = TimeGetFileTime();
    EXPECT_LT(ExeTimeGetFileTime() - now, 10 * TIME_TICKS_PER_SECOND);
    // Any run of these tests happens after 2020.
    EXPECT_GT(TimeGetSeconds(), 19u * 365 * 86400);
}

TEST_F(ContextClock, ContextTimeComesFromItsClock) {
    uint64_t start = TIME_EPOCH_2001 + 90 * TIME_TICKS_PER_SECOND;
    TimeRealSet(start, 5000);
    EXPECT_EQ(TimeGetMs(), 5000u);
    EXPECT_EQ(TimeGetFileTime(), start);
    EXPECT_EQ(TimeGetSeconds(), 90u);
    EXPECT_EQ(TimeGetMinutes(), 1u);

    EXPECT_EQ(TimeRealAdvance(1500), 6500u);
    EXPECT_EQ(TimeGetMs(), 6500u);
    EXPECT_EQ(TimeGetFileTime(), start + 1500 * TIME_TICKS_PER_MS);
    EXPECT_EQ(TimeGetSeconds(), 91u);

    // The millisecond counter wraps.
    TimeRealAdvance(0xFFFFFFFFu - 6500u + 11u);
    EXPECT_EQ(TimeGetMs(), 10u);

    // The OS clock mode ignores the context's clock.
    TimeUseOsClock();
    EXPECT_NE(TimeGetFileTime(), start);
    TimeUseContextClock();
}

TEST_F(ContextClock, ClockIsSetOnlyOnce) {
    TimeRealSet(TIME_EPOCH_2001, 1);
    EXPECT_ASSERT(TimeRealSet(TIME_EPOCH_2001, 1), "!context->realTime");
}

} // namespace
