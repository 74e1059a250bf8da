#include "testing/qvtest.h"
#include "base/os/ostime.h"
#include "base/os/win32/ostimelocal.h"

#include <windows.h>

#include <algorithm>
#include <thread>

TEST(OsTime, PackedServerDates) {
    EXPECT_EQ(94354848000000000ull, TimeFromPackedDate(0));
    TimeDesc desc;
    TimeToDateUtc(TimeFromPackedDate(1 | (90u << 16)), &desc);
    EXPECT_EQ(1900u, desc.year);
    EXPECT_EQ(1u, desc.month);
    EXPECT_EQ(2u, desc.day);
    EXPECT_EQ(2u, desc.weekday) << "a Tuesday";
    EXPECT_EQ(1u, desc.hour);
    EXPECT_EQ(30u, desc.minute);
    EXPECT_EQ(0u, desc.second);
}

TEST(OsTime, DatesRoundTripAndInvalidDatesGiveZero) {
    TimeDesc desc = { 2009, 4, 28, 0, 13, 45, 59 };
    uint64_t time = TimeFromDate(&desc);
    ASSERT_NE(0u, time);
    TimeDesc back;
    TimeToDateUtc(time, &back);
    EXPECT_EQ(2009u, back.year);
    EXPECT_EQ(4u, back.month);
    EXPECT_EQ(28u, back.day);
    EXPECT_EQ(2u, back.weekday);
    EXPECT_EQ(13u, back.hour);
    EXPECT_EQ(45u, back.minute);
    EXPECT_EQ(59u, back.second);

    desc.month = 13;
    EXPECT_EQ(0u, TimeFromDate(&desc));
}

TEST(OsTime, LocaleTimeFormatFlags) {
    struct Case { const wchar_t * format; unsigned flags; };
    const Case cases[] = {
        { L"HH:mm:ss", 5 }, { L"h:mm:ss tt", 2 }, { L"hh:mm tt", 6 }, { L"H:mm", 1 }, { L"mm:ss", 0 },
    };
    for (const Case & c : cases)
        EXPECT_EQ(c.flags, TimeFormatFlags(c.format)) << c.format;
}

TEST(OsTime, PerformanceCounterConversions) {
    uint64_t start = TimePerfCounter();
    uint64_t ticks = TimePerfCounter() - start;
    EXPECT_LE(TimePerfToMs(ticks), TimePerfToUs(ticks));
    uint64_t second = 0;
    for (uint64_t step = 1; TimePerfToMs(second) < 1000; step *= 2)
        second += step;
    EXPECT_GE(TimePerfToUs(second), 1000000u);
}

// The process's time holds every thread's: what this thread spends, read in
// the same microseconds from its own counters, is part of it (less a
// scheduler tick: the two are sampled apart), and no thread spends more than
// the wall time passed.
TEST(OsTime, ProcessTimeCountsThisThreadsWorkInMicroseconds) {
    constexpr uint64_t TICK_US = 20000;
    const auto threadUs = [] {
        FILETIME created, exited, kernel, user;
        GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
        const auto units = [](const FILETIME & time) {
            return (uint64_t) time.dwHighDateTime << 32 | time.dwLowDateTime;
        };
        return (units(kernel) + units(user)) / 10;
    };
    const uint64_t process = TimeProcessUs(), thread = threadUs();
    const uint64_t give    = TimePerfCounter();
    volatile uint64_t work = 0;
    while (threadUs() - thread < 50000 && TimePerfToMs(TimePerfCounter() - give) < 30000)
        work = work + 1;
    const uint64_t spent = threadUs() - thread;
    const uint64_t grown = TimeProcessUs() - process;
    const uint64_t wall  = TimePerfToUs(TimePerfCounter() - give);
    EXPECT_GE(spent, 50000u);
    EXPECT_GE(grown + TICK_US, spent);
    EXPECT_LE(grown, (wall + TICK_US) * std::max(1u, std::thread::hardware_concurrency()));
}
