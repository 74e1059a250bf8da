#pragma once
// The program's clocks. Seconds and minutes count from 2001-01-01 00:00 UTC;
// file times are 100 ns ticks since 1601-01-01 UTC. While event contexts
// exist (the context clock mode), a context that carries a clock record in
// its clock slot reads all time from that record, which its event loop sets
// once and then advances.

#include <cstdint>

// File time of 2001-01-01 00:00:00 UTC.
constexpr uint64_t TIME_EPOCH_2001 = 126227808000000000ull;
constexpr uint64_t TIME_TICKS_PER_SECOND = 10000000;
constexpr uint64_t TIME_TICKS_PER_MS = 10000;

// The context clock record (property slot PROP_SLOT_CLOCK).
struct TimeContextClock {
    uint64_t realTime;  // file time; 0 until set
    unsigned ms;
};

unsigned TimeGetMs ();
// The operating-system millisecond clock, whatever the mode.
unsigned TimeGetOsMs ();
unsigned TimeGetSeconds ();
unsigned TimeGetMinutes ();
uint64_t TimeGetFileTime ();

unsigned TimeToSeconds (uint64_t fileTime);
uint64_t TimeFromSeconds (unsigned seconds);

// Sets the current context's clock once.
void     TimeRealSet (uint64_t realTime, unsigned ms);
// Advances the current context's clock; returns its millisecond counter.
unsigned TimeRealAdvance (unsigned ms);

// Clock mode: the event layer selects the context clock when its first
// context is created and the operating-system clock after its last one.
void TimeUseContextClock ();
void TimeUseOsClock ();

enum : unsigned {
    TIME_UNIT_SECONDS = 0,
    TIME_UNIT_MINUTES = 1,
    TIME_UNIT_HOURS   = 2,
    TIME_UNIT_DAYS    = 3,
    TIME_UNIT_WEEKS   = 4,
    TIME_UNIT_MONTHS  = 5,
    TIME_UNIT_YEARS   = 6,
};

struct TimeUnits {
    unsigned unit;
    unsigned count;
};

// The largest display unit not longer than seconds, and how many of it.
TimeUnits TimeSplitUnits (unsigned seconds);
