#include "testing/qvtest.h"
#include "base/os/exetime.h"
#include "base/os/win32/exe/exelocal.h"

#include <windows.h>
#include <mmsystem.h>

TEST(ExeTime, ClockStartsJustBeforeAWrapAndPassesIt) {
    const unsigned samples[] = { 0, 1, 0x7F, 0x80, 0xFF, 0x1234, 0xFFFF, 0x10000, 0x12345, 0x7FFFFF7F,
                                 0x80000080, 0xFFFFFF7F, 0xFFFFFFFF };
    for (unsigned t : samples) {
        unsigned start = t + ExeTimeCalcOffset(t);
        unsigned base = (t & 0x80) ? 0x7FFF0000 : 0xFFFF0000;
        unsigned extra = start - base - (t & 0xFFFF);
        EXPECT_LE(extra, 1u) << std::hex << "t " << t;
        // The signed wrap when bit 7 is set, else the unsigned one.
        unsigned wrap = (t & 0x80) ? 0x80000000 : 0;
        EXPECT_LE(wrap - start, 65537u) << std::hex << "t " << t;
    }
}

TEST(ExeTime, ClockRunsOnTheMultimediaTimerWithTheChosenOffset) {
    unsigned before, ms, after;
    do {
        before = timeGetTime();
        ms = ExeTimeGetMs();
        after = timeGetTime();
    } while (before != after);
    // The offset keeps the low 16 bits of the start time equal to the timer's.
    EXPECT_EQ(1u, (ms - before) & 0xFFFF);
    unsigned previous = ExeTimeGetMs();
    for (int i = 0; i < 1000; ++i) {
        unsigned now = ExeTimeGetMs();
        EXPECT_GE((int) (now - previous), 0);
        previous = now;
    }
}

TEST(ExePerfClock, FollowsTheCounterWhileTheClocksAgree) {
    ExePerfClock clock = { 1000, 5000, 0xFFFFFF00, 0xFFFFFF00 };
    EXPECT_EQ(0xFFFFFF00u + 40, ExePerfClockStep(&clock, 5040, 0xFFFFFF00 + 100));
    // Past a second of agreement the base moves on by one second.
    EXPECT_EQ(0xFFFFFF00u + 1500, ExePerfClockStep(&clock, 6500, 0xFFFFFF00 + 1450));
    EXPECT_EQ(6000u, clock.baseCounter);
    EXPECT_EQ(0xFFFFFF00u + 1000, clock.baseMs);
    EXPECT_EQ(0xFFFFFF00u + 1600, ExePerfClockStep(&clock, 6600, 0xFFFFFF00 + 1600));
}

TEST(ExePerfClock, NeverGoesBackwards) {
    ExePerfClock clock = { 1000, 0, 0x7FFFFF00, 0x7FFFFF00 };
    struct Step { uint64_t counter; unsigned ms; };
    const Step steps[] = {
        { 50, 0x7FFFFF00u + 50 },
        { 60, 0x7FFFFF00 - 400 },   // the millisecond clock jumps back
        { 70, 0x7FFFFF00 - 390 },
        { 90000, 0x7FFFFF00 - 380 },  // the counter leaps ahead
        { 90010, 0x7FFFFF00u + 5000 },  // the millisecond clock leaps ahead
        { 90020, 0x7FFFFF00u + 5010 },
        { 90030, 0x7FFFFF00u + 5020 },
    };
    unsigned previous = clock.lastMs;
    for (const Step & step : steps) {
        unsigned ms = ExePerfClockStep(&clock, step.counter, step.ms);
        EXPECT_GE((int) (ms - previous), 0) << "counter " << step.counter;
        previous = ms;
    }
    EXPECT_EQ(0x7FFFFF00u + 5020, previous) << "catches up with the millisecond clock";

    ExePerfClock live;
    ExePerfClockInit(&live);
    previous = ExePerfClockGetMs(&live);
    for (int i = 0; i < 2000; ++i) {
        unsigned ms = ExePerfClockGetMs(&live);
        ASSERT_GE((int) (ms - previous), 0);
        previous = ms;
    }
}
