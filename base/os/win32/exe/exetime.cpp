#include "base/os/exetime.h"
#include "base/os/win32/exe/exelocal.h"
#include "base/rtl/error.h"

#include <windows.h>
#include <mmsystem.h>

namespace {

unsigned Offset () {
    static const unsigned s_offset = ExeTimeCalcOffset(timeGetTime());
    return s_offset;
}

// Chosen before main, so every thread sees one start of the clock.
[[maybe_unused]] const unsigned s_offsetAtStart = Offset();

} // namespace

unsigned ExeTimeCalcOffset (unsigned systemMs) {
    unsigned high = (systemMs & 0x80) ? 0 : 0x80000000;
    return ((high | 0x7FFF0000 | (systemMs & 0xFFFF)) - systemMs) | 1;
}

unsigned ExeTimeGetMs () {
    return timeGetTime() + Offset();
}

uint64_t ExeTimeGetFileTime () {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return ((uint64_t) now.dwHighDateTime << 32) | now.dwLowDateTime;
}

void ExePerfClockInit (ExePerfClock * clock) {
    LARGE_INTEGER frequency, counter;
    BOOL result = QueryPerformanceFrequency(&frequency);
    ASSERT(result);
    result = QueryPerformanceCounter(&counter);
    ASSERT(result);
    clock->frequency   = (uint64_t) frequency.QuadPart;
    clock->baseCounter = (uint64_t) counter.QuadPart;
    clock->baseMs      = clock->lastMs = ExeTimeGetMs();
}

unsigned ExePerfClockGetMs (ExePerfClock * clock) {
    LARGE_INTEGER counter;
    BOOL result = QueryPerformanceCounter(&counter);
    ASSERT(result);
    return ExePerfClockStep(clock, (uint64_t) counter.QuadPart, ExeTimeGetMs());
}

// The counter gives the resolution, the millisecond clock keeps it honest:
// while both agree within 100 ms the counter is followed, otherwise the
// clock restarts from the millisecond clock without running backwards.
unsigned ExePerfClockStep (ExePerfClock * clock, uint64_t counter, unsigned ms) {
    unsigned counted = (unsigned) ((counter - clock->baseCounter) * 1000 / clock->frequency);
    unsigned elapsed = ms - clock->baseMs;
    if (counted - elapsed <= 100 || elapsed - counted <= 100) {
        unsigned result = clock->baseMs + counted;
        clock->lastMs = result;
        if (counted > 1000 && elapsed > 1000) {
            clock->baseCounter += clock->frequency;
            clock->baseMs += 1000;
        }
        return result;
    }
    unsigned result = ms;
    if (clock->lastMs - ms < 0x7FFFFFFF)
        result = clock->lastMs;
    clock->baseCounter = counter;
    clock->baseMs = clock->lastMs = result;
    return result;
}
