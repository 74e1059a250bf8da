#pragma once
// The process clocks of the I/O layer.

#include <cstdint>

// Milliseconds, 32-bit and wrapping. The clock starts less than 66 s before a
// wrap (signed or unsigned), so code that compares two values other than by
// signed difference fails early instead of after weeks of running.
unsigned ExeTimeGetMs ();

// The current system time as a 64-bit FILETIME (100 ns units since 1601 UTC).
uint64_t ExeTimeGetFileTime ();

// A millisecond clock on the performance counter, kept in step with
// ExeTimeGetMs and never going backwards. One per thread; not shared.
struct ExePerfClock {
    uint64_t frequency;
    uint64_t baseCounter;
    unsigned baseMs;
    unsigned lastMs;
};
void     ExePerfClockInit (ExePerfClock * clock);
unsigned ExePerfClockGetMs (ExePerfClock * clock);
