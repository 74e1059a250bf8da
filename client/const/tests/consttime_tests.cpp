#include "client/const/tests/ruletest.h"
#include "client/const/consttime.h"

#include "base/rtl/time.h"

namespace {

using ConstTimeTest      = RuleTest;
using ConstTimeDeathTest = RuleTest;

// File times of UTC instants, from Python's datetime.
constexpr uint64_t LEAP_DAY_NOON    = 133536816000000000ull;  // 2024-02-29 12:00, a Thursday
constexpr uint64_t FIVE_PAST_MIDNIGHT = 134415939000000000ull;  // 2026-12-13 00:05
constexpr uint64_t SEVEN_PAST_ONE_PM  = 134416408200000000ull;  // 2026-12-13 13:07
constexpr uint64_t LAST_NOON_1999   = 125911152000000000ull;  // 1999-12-31 12:00, a Friday

TEST_F(ConstTimeTest, Durations) {
    EXPECT_EQ(Show(ConstTimeFormatDuration(0)), "31896(8:'00' 9:'00')");
    EXPECT_EQ(Show(ConstTimeFormatDuration(59)), "31896(8:'00' 9:'59')");
    EXPECT_EQ(Show(ConstTimeFormatDuration(3599)), "31896(8:'59' 9:'59')");
    EXPECT_EQ(Show(ConstTimeFormatDuration(3600)), "31895(7:'01' 8:'00' 9:'00')");
    EXPECT_EQ(Show(ConstTimeFormatDuration(100 * 3600 + 61)), "31895(7:'100' 8:'01' 9:'01')");
    // Hours beyond three digits are shown whole.
    EXPECT_EQ(Show(ConstTimeFormatDuration(0xFFFFFFFF)), "31895(7:'1193046' 8:'28' 9:'15')");
}

TEST_F(ConstTimeTest, ElapsedTimeInTheLargestUnitThatFits) {
    struct ElapsedCase {
        unsigned     seconds;
        const char * text;
    };
    const ElapsedCase cases[] = {
        { 0, "1635(1:0 10:1636)" },       { 59, "1635(1:59 10:1636)" },
        { 60, "1635(1:1 10:1637)" },      { 3599, "1635(1:59 10:1637)" },
        { 86399, "1635(1:23 10:1638)" },  { 86400, "1635(1:1 10:1639)" },
        { 604800, "1635(1:1 10:1640)" },  { 2629744, "1635(1:1 10:1641)" },
        { 31556926 * 3, "1635(1:3 10:1642)" },
    };
    for (const ElapsedCase & test : cases)
        EXPECT_EQ(Show(ConstTimeFormatElapsed(test.seconds)), test.text) << test.seconds;
    EXPECT_EQ(Show(ConstTimeFormatElapsedDesc({ TIME_UNIT_WEEKS, 7 })), "1635(1:7 10:1640)");
    EXPECT_EQ(Show(ConstTimeFormatHoursMinutes(2 * 3600 + 5 * 60 + 59)), "59835(1:2 10:1638 2:5 11:1637)");
}

TEST_F(ConstTimeTest, ClockHoursByFlags) {
    struct ClockCase {
        uint64_t     time;
        unsigned     flags;
        const char * text;
    };
    const ClockCase cases[] = {
        { FIVE_PAST_MIDNIGHT, CONST_TIME_UTC, "100275(7:'12' 8:'05' 12:1632)" },
        { FIVE_PAST_MIDNIGHT, CONST_TIME_UTC | CONST_TIME_24_HOURS, "100275(7:'0' 8:'05' 12:1632)" },
        { FIVE_PAST_MIDNIGHT, CONST_TIME_UTC | CONST_TIME_AM_PM, "1634(7:'12' 8:'05' 12:1632)" },
        { SEVEN_PAST_ONE_PM, CONST_TIME_UTC | CONST_TIME_24_HOURS | CONST_TIME_HOURS_ZERO,
          "100275(7:'13' 8:'07' 12:1633)" },
        { SEVEN_PAST_ONE_PM, CONST_TIME_UTC, "100275(7:'1' 8:'07' 12:1633)" },
        { SEVEN_PAST_ONE_PM, CONST_TIME_UTC | CONST_TIME_HOURS_ZERO, "100275(7:'01' 8:'07' 12:1633)" },
        { SEVEN_PAST_ONE_PM, CONST_TIME_UTC | CONST_TIME_AM_PM, "1634(7:'1' 8:'07' 12:1633)" },
        { LEAP_DAY_NOON, CONST_TIME_UTC, "100275(7:'12' 8:'00' 12:1633)" },
    };
    for (const ClockCase & test : cases)
        EXPECT_EQ(Show(ConstTimeFormatClock(test.time, test.flags)), test.text) << test.flags;
}

TEST_F(ConstTimeTest, DatesAndMonthNames) {
    // Noon UTC keeps its date in every zone from UTC-11 to UTC+11.
    EXPECT_EQ(Show(ConstTimeFormatDate(LEAP_DAY_NOON)), "1631(10:1596 2:29 12:1607 4:2024)");
    EXPECT_EQ(Show(ConstTimeFormatDate(LAST_NOON_1999)), "1631(10:1597 2:31 12:1617 4:1999)");
    EXPECT_EQ(Show(ConstTimeFormatDateShort(LEAP_DAY_NOON, true)), "1630(2:29 3:2 4:2024)");
    EXPECT_EQ(Show(ConstTimeFormatDateShort(LEAP_DAY_NOON, false)), "61774(2:29 3:2 4:2024)");
    EXPECT_EQ(Show(ConstTimeGetMonthName(1, false)), "1606");
    EXPECT_EQ(Show(ConstTimeGetMonthName(12, false)), "1617");
    EXPECT_EQ(Show(ConstTimeGetMonthName(1, true)), "1618");
    EXPECT_EQ(Show(ConstTimeGetMonthName(12, true)), "1629");
}

TEST_F(ConstTimeDeathTest, ContractFaults) {
    EXPECT_ASSERT(ConstTimeFormatClock(LEAP_DAY_NOON, CONST_TIME_24_HOURS | CONST_TIME_AM_PM), "!showAmPm || !use24");
    EXPECT_ASSERT(ConstTimeGetMonthName(0, false), "month");
    EXPECT_ASSERT(ConstTimeGetMonthName(13, true), "month < arrsize(s_monthStr)");
    EXPECT_ASSERT(ConstTimeFormatElapsedDesc({ 7, 1 }), "simpleElapsedDesc.timeUnit < arrsize(s_unitStrs)");
}

} // namespace
