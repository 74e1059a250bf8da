#include "base/rtl/time.h"
#include "base/os/exetime.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/prop.h"

namespace {

enum : unsigned {
    CLOCK_MODE_START   = 0,
    CLOCK_MODE_CONTEXT = 1,
    CLOCK_MODE_OS      = 2,
};

unsigned s_clockMode = CLOCK_MODE_START;

// The clock record that time is read from, or null for the system clocks.
TimeContextClock * GetActiveClock () {
    if (s_clockMode != CLOCK_MODE_CONTEXT)
        return nullptr;
    TimeContextClock * context = (TimeContextClock *) PropGet(PROP_SLOT_CLOCK);
    if (context)
        ASSERT(context->realTime);
    return context;
}

TimeContextClock * GetContextClock () {
    return (TimeContextClock *) PropGet(PROP_SLOT_CLOCK);
}

void * TimeContextCreate () {
    return MEM_ALLOC_ZERO(sizeof(TimeContextClock));
}

void TimeContextDestroy (void * value) {
    MemFree(value);
}

struct CTimeRegister {
    CTimeRegister () {
        PropRegisterCreate(PROP_SLOT_CLOCK, TimeContextCreate);
        PropRegisterDestroy(PROP_SLOT_CLOCK, TimeContextDestroy);
    }
} s_timeRegister;

struct TimeUnitLength {
    unsigned unit;
    unsigned seconds;
};

constexpr TimeUnitLength UNIT_LENGTHS[] = {
    { TIME_UNIT_YEARS, 31556926 },
    { TIME_UNIT_MONTHS, 2629744 },
    { TIME_UNIT_WEEKS, 604800 },
    { TIME_UNIT_DAYS, 86400 },
    { TIME_UNIT_HOURS, 3600 },
    { TIME_UNIT_MINUTES, 60 },
};

} // namespace

unsigned TimeGetMs () {
    if (TimeContextClock * context = GetActiveClock())
        return context->ms;
    return ExeTimeGetMs();
}

unsigned TimeGetOsMs () {
    return ExeTimeGetMs();
}

uint64_t TimeGetFileTime () {
    if (TimeContextClock * context = GetActiveClock())
        return context->realTime;
    return ExeTimeGetFileTime();
}

unsigned TimeGetSeconds () {
    return TimeToSeconds(TimeGetFileTime());
}

unsigned TimeGetMinutes () {
    return (unsigned) (TimeGetFileTime() / 600000000 - 210379680);
}

unsigned TimeToSeconds (uint64_t fileTime) {
    return (unsigned) ((fileTime - TIME_EPOCH_2001) / TIME_TICKS_PER_SECOND);
}

uint64_t TimeFromSeconds (unsigned seconds) {
    return TIME_EPOCH_2001 + (uint64_t) seconds * TIME_TICKS_PER_SECOND;
}

void TimeRealSet (uint64_t realTime, unsigned ms) {
    ASSERT(realTime);
    TimeContextClock * context = GetContextClock();
    ASSERT(context);
    ASSERT(!context->realTime);
    context->realTime = realTime;
    context->ms = ms;
}

unsigned TimeRealAdvance (unsigned ms) {
    TimeContextClock * context = GetContextClock();
    ASSERT(context);
    ASSERT(context->realTime);
    context->realTime += (uint64_t) ms * TIME_TICKS_PER_MS;
    context->ms += ms;
    return context->ms;
}

void TimeUseContextClock () {
    s_clockMode = CLOCK_MODE_CONTEXT;
}

void TimeUseOsClock () {
    s_clockMode = CLOCK_MODE_OS;
}

TimeUnits TimeSplitUnits (unsigned seconds) {
    for (const TimeUnitLength & length : UNIT_LENGTHS)
        if (seconds >= length.seconds)
            return { length.unit, seconds / length.seconds };
    return { TIME_UNIT_SECONDS, seconds };
}
