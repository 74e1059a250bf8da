#pragma once
// Calendar time of the operating system and the performance counter.
// File times are 100 ns units since 1601-01-01 UTC.

#include <cstdint>

struct TimeDesc {
    unsigned year;
    unsigned month;    // 1 to 12
    unsigned day;      // 1 to 31
    unsigned weekday;  // 0 Sunday to 6 Saturday
    unsigned hour;
    unsigned minute;
    unsigned second;
};

// A server date: low 16 bits days since 1900-01-01, high 16 bits minutes
// within that day. Not validated.
uint64_t TimeFromPackedDate (unsigned packed);
void     TimeToDateUtc (uint64_t fileTime, TimeDesc * desc);
void     TimeToDateLocal (uint64_t fileTime, TimeDesc * desc);
// 0 when the date is not valid; the weekday is ignored.
uint64_t TimeFromDate (const TimeDesc * desc);

// TimeGetLocaleFormat flags of the user's time format.
constexpr unsigned TIME_FORMAT_24_HOURS    = 1;
constexpr unsigned TIME_FORMAT_AM_PM       = 2;
constexpr unsigned TIME_FORMAT_HOURS_ZERO  = 4;  // hours with a leading zero
unsigned TimeGetLocaleFormat ();

uint64_t TimePerfCounter ();
// Processor time of the whole process, every thread's user and kernel time,
// in microseconds.
uint64_t TimeProcessUs ();
// Counter ticks in microseconds and milliseconds, cut to 32 bits.
unsigned TimePerfToUs (uint64_t ticks);
unsigned TimePerfToMs (uint64_t ticks);
