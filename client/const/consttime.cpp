// Time and date formatting.

#include "client/const/consttime.h"

#include "base/os/ostime.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "base/rtl/time.h"

namespace {

const unsigned s_dayStr[]      = { 1592, 1593, 1594, 1595, 1596, 1597, 1598 };
const unsigned s_monthStr[]    = { 100298, 1606, 1607, 1608, 1609, 1610, 1611, 1612, 1613, 1614, 1615, 1616, 1617 };
const unsigned s_monthAltStr[] = { 100298, 1618, 1619, 1620, 1621, 1622, 1623, 1624, 1625, 1626, 1627, 1628, 1629 };
const unsigned s_unitStrs[]    = { 1636, 1637, 1638, 1639, 1640, 1641, 1642 };

enum : unsigned {
    STRING_DATE            = 1631,
    STRING_DATE_SHORT      = 1630,
    STRING_DATE_SHORT_ALT  = 61774,
    STRING_DURATION_HOURS  = 31895,
    STRING_DURATION        = 31896,
    STRING_ELAPSED         = 1635,
    STRING_HOURS_MINUTES   = 59835,
    STRING_UNIT_HOURS      = 1638,
    STRING_UNIT_MINUTES    = 1637,
    STRING_CLOCK_AM_PM     = 1634,
    STRING_CLOCK           = 100275,
    STRING_AM              = 1632,
    STRING_PM              = 1633,
};

// Room for any 32-bit number: a duration's hours are never cut short.
constexpr unsigned NUMBER_CHARS = 12;

unsigned MonthText (unsigned month, const unsigned table[]) {
    ASSERT(month);
    ASSERT(month < arrsize(s_monthStr));
    return table[month];
}

unsigned DayText (unsigned dayOfWeek) {
    ASSERT(dayOfWeek < arrsize(s_dayStr));
    return s_dayStr[dayOfWeek];
}

} // namespace

CodedText ConstTimeFormatDate (uint64_t time) {
    TimeDesc date;
    TimeToDateLocal(time, &date);
    CodedText dayName   = TextEncode(DayText(date.weekday));
    CodedText monthName = TextEncode(MonthText(date.month, s_monthStr));
    return TextEncodeParams(STRING_DATE, { { 10, dayName }, { 2, date.day }, { 12, monthName }, { 4, date.year } });
}

CodedText ConstTimeFormatDateShort (uint64_t time, bool flag) {
    TimeDesc date;
    TimeToDateLocal(time, &date);
    return TextEncodeParams(flag ? STRING_DATE_SHORT : STRING_DATE_SHORT_ALT,
                            { { 2, date.day }, { 3, date.month }, { 4, date.year } });
}

CodedText ConstTimeFormatDuration (unsigned seconds) {
    wchar_t hours[NUMBER_CHARS], minutes[NUMBER_CHARS], secs[NUMBER_CHARS];
    StrPrintf(hours, arrsize(hours), L"%02u", seconds / 3600);
    StrPrintf(minutes, arrsize(minutes), L"%02u", seconds % 3600 / 60);
    StrPrintf(secs, arrsize(secs), L"%02u", seconds % 60);
    if (seconds < 3600)
        return TextEncodeParams(STRING_DURATION, { { 8, minutes }, { 9, secs } });
    return TextEncodeParams(STRING_DURATION_HOURS, { { 7, hours }, { 8, minutes }, { 9, secs } });
}

CodedText ConstTimeFormatElapsedDesc (const SimpleElapsedDesc & simpleElapsedDesc) {
    ASSERT(simpleElapsedDesc.timeUnit < arrsize(s_unitStrs));
    CodedText unit = TextEncode(s_unitStrs[simpleElapsedDesc.timeUnit]);
    return TextEncodeParams(STRING_ELAPSED, { { 1, simpleElapsedDesc.count }, { 10, unit } });
}

CodedText ConstTimeFormatElapsed (unsigned seconds) {
    TimeUnits split = TimeSplitUnits(seconds);
    return ConstTimeFormatElapsedDesc({ split.unit, split.count });
}

CodedText ConstTimeFormatHoursMinutes (unsigned seconds) {
    CodedText hours   = TextEncode(STRING_UNIT_HOURS);
    CodedText minutes = TextEncode(STRING_UNIT_MINUTES);
    return TextEncodeParams(STRING_HOURS_MINUTES,
                            { { 1, seconds / 3600 }, { 10, hours }, { 2, seconds % 3600 / 60 }, { 11, minutes } });
}

CodedText ConstTimeGetMonthName (unsigned month, bool alt) {
    return TextEncode(MonthText(month, alt ? s_monthAltStr : s_monthStr));
}

CodedText ConstTimeFormatClock (uint64_t time, unsigned flags) {
    bool use24     = (flags & CONST_TIME_24_HOURS) != 0;
    bool showAmPm  = (flags & CONST_TIME_AM_PM) != 0;
    ASSERT(!showAmPm || !use24);
    TimeDesc date;
    if (flags & CONST_TIME_UTC)
        TimeToDateUtc(time, &date);
    else
        TimeToDateLocal(time, &date);

    unsigned hour = date.hour;
    if (!use24) {
        hour %= 12;
        if (!hour)
            hour = 12;
    }
    wchar_t hourText[NUMBER_CHARS], minuteText[NUMBER_CHARS];
    StrPrintf(hourText, arrsize(hourText), (flags & CONST_TIME_HOURS_ZERO) ? L"%02u" : L"%u", hour);
    StrPrintf(minuteText, arrsize(minuteText), L"%02u", date.minute);
    CodedText amPm = TextEncode(date.hour < 12 ? STRING_AM : STRING_PM);
    return TextEncodeParams(showAmPm ? STRING_CLOCK_AM_PM : STRING_CLOCK,
                            { { 7, hourText }, { 8, minuteText }, { 12, amPm } });
}
