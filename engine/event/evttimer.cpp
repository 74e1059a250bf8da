// One-shot timers keyed by due time in the context's event time.

#include "engine/event/evtlocal.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <new>

namespace {

bool DueBefore (const EvtTimer & a, const EvtTimer & b) {
    return PriQBeforeSignedDiff(a.due, b.due);
}

// Seconds to milliseconds by truncation toward zero, as a 64-bit integer
// whose low word is used; out of range and NaN give the integer
// indefinite value, as the processor's own conversion does.
unsigned SecondsToMs (float seconds) {
    float ms = seconds * 1000.0f;
    if (!(ms > -9223372036854775808.0f && ms < 9223372036854775808.0f))
        return 0;
    return (unsigned) (uint64_t) (int64_t) ms;
}

void FreeTimer (EvtTimer * timer) {
    timer->~EvtTimer();
    MemFree(timer);
}

} // namespace

CEvtTimers::CEvtTimers ()
: m_queue(DueBefore, &EvtTimer::link) {
}

CEvtTimers::~CEvtTimers () {
    while (EvtTimer * timer = m_queue.Root())
        FreeTimer(timer);
}

void CEvtTimers::Set (unsigned now, float seconds, FEventHandler proc, unsigned argument) {
    EvtTimer * timer = new (MEM_ALLOC(sizeof(EvtTimer))) EvtTimer;
    timer->proc     = proc;
    timer->argument = argument;
    timer->start    = now;
    timer->due      = now + SecondsToMs(seconds);
    m_queue.Insert(timer);
}

void CEvtTimers::Cancel (FEventHandler proc, unsigned argument) {
    for (unsigned i = 0; i < m_queue.Count(); ++i) {
        EvtTimer * timer = m_queue.At(i);
        if (timer->proc == proc && timer->argument == argument) {
            FreeTimer(timer);
            return;
        }
    }
}

void CEvtTimers::Fire (unsigned now) {
    while (EvtTimer * timer = m_queue.Root()) {
        if ((int) (timer->due - now) > 0)
            break;
        FEventHandler handler = timer->proc;
        EventTimerData data = { timer->argument, (float) (unsigned) (now - timer->start) / 1000.0f };
        FreeTimer(timer);
        ASSERT(handler);
        unsigned stop = 0;
        EventRecord record = { 0, EVENT_TIMER, sizeof(EventTimerData), &stop, nullptr };
        handler(&record, &data);
    }
}

bool CEvtTimers::NextDue (unsigned * due) const {
    EvtTimer * timer = m_queue.Root();
    if (!timer)
        return false;
    *due = timer->due;
    return true;
}
