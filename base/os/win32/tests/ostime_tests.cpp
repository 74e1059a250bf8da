#include "testing/qvtest.h"
#include "base/os/ostime.h"
#include "base/os/win32/ostimelocal.h"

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
