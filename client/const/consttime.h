#pragma once
// Times, dates and durations as coded text: the string ids and parameters to
// pass, so the words and their order come from the player's string files.
// Results live in the calling thread's text buffers. Times are file times.

#include <cstdint>

#include "engine/text/text.h"

// Flags of ConstTimeFormatClock.
enum : unsigned {
    CONST_TIME_24_HOURS   = 1,
    CONST_TIME_AM_PM      = 2,  // not together with CONST_TIME_24_HOURS
    CONST_TIME_HOURS_ZERO = 4,  // two-digit hours
    CONST_TIME_UTC        = 8,  // else local time
};

struct SimpleElapsedDesc {
    uint32_t timeUnit;  // TIME_UNIT_*
    uint32_t count;
};

// The local date with the day and month names.
CodedText ConstTimeFormatDate (uint64_t time);
// The local date in digits; two orders by flag.
CodedText ConstTimeFormatDateShort (uint64_t time, bool flag);
// [h:]mm:ss.
CodedText ConstTimeFormatDuration (unsigned seconds);
CodedText ConstTimeFormatElapsedDesc (const SimpleElapsedDesc & desc);
// The largest unit that fits, with its truncated count.
CodedText ConstTimeFormatElapsed (unsigned seconds);
CodedText ConstTimeFormatHoursMinutes (unsigned seconds);
// month 1 to 12.
CodedText ConstTimeGetMonthName (unsigned month, bool alt);
CodedText ConstTimeFormatClock (uint64_t time, unsigned flags);
