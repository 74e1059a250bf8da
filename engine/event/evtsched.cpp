// Event contexts and the frame scheduler.
//
// The scheduler is an idle procedure of the I/O workers. Each run steps, in
// order of wake time, every context that is due, binding each context to the
// first worker that steps it. A context stepped (or rescheduled) during a run
// carries a wake generation newer than the run's and waits for the next run.
// Pacing: after a step the context's next wake is its frame start plus the
// frame period, in milliseconds; once that is reached the last 250 us are
// waited out against the performance counter, so frames start close to the
// period. A run that met a context never asks its worker to wait: it sleeps
// 1 ms itself while a whole millisecond or more is left, and yields only
// within the last one, then returns 0, which keeps the idle role, and so the
// contexts, on one worker. Yielding costs a processor for as long as it
// lasts, so it is kept to the span a sleep could overshoot.
// Rest: once the player has given no input for a while and no view has
// noted a moving picture (EventNoteActivity), frames also wait until as
// much wall time has passed since then as the whole process spent
// processor time (the drawing threads of the device included), so a page
// left alone keeps at most one core busy whatever the frame-rate cap. The
// account runs on from frame to frame: the device draws a frame after the
// step that submitted it, the process's clock moves in coarse steps, and
// a frame rests at most REST_MAX_US, so what one frame's rest did not cover
// is owed by the next. That wait is slept, never yielded: a yield spends the
// processor time it waits for.

#include "engine/event/evtlocal.h"
#include "base/os/exeio.h"
#include "base/os/exetime.h"
#include "base/os/exetimer.h"
#include "base/os/osguard.h"
#include "base/os/ostime.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/prop.h"
#include "base/rtl/str.h"
#include "base/rtl/time.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace {

constexpr unsigned ACTIVE_WAIT_US = 250;
// A frame further off than this is waited for by a 1 ms sleep, not a yield.
constexpr unsigned SLEEP_WAIT_US  = 1000 + ACTIVE_WAIT_US;
constexpr int      REST_AFTER_MS  = 1000;
constexpr int64_t  REST_MAX_US    = 250000;

// How a run that met a context waits before it returns.
enum class RunWait { NONE, YIELD, SLEEP };

bool WakesBefore (const EventContext & a, const EventContext & b) {
    return PriQBeforeSignedDiff(a.wakeTime, b.wakeTime);
}

// s_lock guards everything below it except the generation counter.
CCritSect             s_lock;
TPriQ<EventContext>   s_queue(WakesBefore, &EventContext::wakeLink);
unsigned              s_contextCount;
bool                  s_quitting;
uint64_t              s_framePeriodUs;
void               (* s_exitCallback) ();
bool                  s_manual;
uint64_t           (* s_processUs) () = TimeProcessUs;
bool                  s_idleRest;
std::atomic<unsigned> s_wakeGeneration;

unsigned NextGeneration () {
    return s_wakeGeneration.fetch_add(1);
}

int64_t UsSince (uint64_t counter) {
    return TimePerfToUs(TimePerfCounter() - counter);
}

// How much longer the context rests before its next frame; called with s_lock held.
int64_t RestUs (EventContext * context) {
    if (!s_idleRest || (int) (context->clock - context->activityClock) < REST_AFTER_MS) {
        context->resting = false;
        return 0;
    }
    if (!context->resting) {
        context->resting           = true;
        context->restOwedUs        = 0;
        context->restMark          = context->frameStart;
        context->restMarkProcessUs = context->frameProcessUs;
    }
    const uint64_t now       = TimePerfCounter();
    const uint64_t processUs = s_processUs();
    // Wall time beyond the processor time is not saved up: a page that
    // spent less than a core earlier may not spend more later.
    const int64_t owed = context->restOwedUs + (int64_t) (processUs - context->restMarkProcessUs) -
                         (int64_t) TimePerfToUs(now - context->restMark);
    context->restOwedUs        = std::clamp<int64_t>(owed, 0, REST_MAX_US);
    context->restMark          = now;
    context->restMarkProcessUs = processUs;
    return std::min(context->restOwedUs, REST_MAX_US - UsSince(context->frameStart));
}

// Called with s_lock held.
void Reschedule (EventContext * context, unsigned wakeTime, bool newGeneration) {
    context->wakeLink.Unlink();
    context->wakeTime = wakeTime;
    if (newGeneration)
        context->wakeGeneration = NextGeneration();
    s_queue.Insert(context);
}

// Called with s_lock held.
void MakeAllDue (unsigned time) {
    TArray<EventContext *> contexts;
    for (unsigned i = 0; i < s_queue.Count(); ++i)
        contexts.Add(s_queue.At(i));
    for (EventContext * context : contexts)
        Reschedule(context, time, false);
}

// Slot callbacks: every property context made with create callbacks (those
// of EventContextCreate and EventContextCreatePlayback) has an event context.
void * ContextCreate () {
    EventContext * context = new (MEM_ALLOC_ZERO(sizeof(EventContext))) EventContext();
    context->prop           = PropContextGet();
    context->frameStart     = TimePerfCounter();
    context->frameProcessUs = s_processUs();
    CLockGuard guard(s_lock);
    if (!s_contextCount++) {
        TimeUseContextClock();
        if (!s_manual)
            ExeIdleProcAdd(EvtSchedulerRun);
    }
    return context;
}

void ContextDestroy (void * value) {
    EventContext * context = (EventContext *) value;
    void (* exitCallback) ();
    {
        CLockGuard guard(s_lock);
        exitCallback   = s_exitCallback;
        s_exitCallback = nullptr;
    }
    if (exitCallback)
        exitCallback();
    {
        // The whole program ends when one of its contexts ends.
        CLockGuard guard(s_lock);
        if (!s_quitting) {
            s_quitting = true;
            MakeAllDue(context->clock);
        }
        context->wakeLink.Unlink();
    }
    delete context->playback;
    context->~EventContext();
    MemFree(context);

    CLockGuard guard(s_lock);
    ASSERT(s_contextCount);
    if (!--s_contextCount) {
        if (!s_manual)
            ExeIdleProcRemove(EvtSchedulerRun);
        TimeUseOsClock();
        ExeQuitSignal();
    }
}

struct CRegisterSlot {
    CRegisterSlot () {
        PropRegisterCreate(PROP_SLOT_EVENT, ContextCreate);
        PropRegisterDestroy(PROP_SLOT_EVENT, ContextDestroy);
    }
} s_registerSlot;

EventContext * CreateContext (unsigned flags, FEventHandler createHandler, unsigned bytes, const void * data,
                              const wchar_t recordFilename[], unsigned secretOffset, unsigned secretBytes,
                              const wchar_t playbackFilename[]) {
    PropContext * previous = PropContextGet();
    PropContext * prop = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(prop);
    EventContext * context = (EventContext *) PropGet(PROP_SLOT_EVENT);
    ASSERT(context);
    context->flags         = flags;
    context->clock         = TimeGetOsMs();
    context->creationClock = context->clock;
    context->activityClock = context->clock;
    context->eventTime     = context->clock;
    context->inputQueue.SetSourceFlag(!(flags & EVT_CONTEXT_PLAYBACK));
    if (recordFilename)
        StrCopy(context->recordFilename, recordFilename, EVT_PATH_CHARS);
    context->recorder.SetLimit(EVT_RECORD_LIMIT);
    context->secretOffset = secretOffset;
    context->secretBytes  = secretBytes;

    if (flags & EVT_CONTEXT_PLAYBACK) {
        context->playback = new CEvtPlayback(playbackFilename);
        context->playback->Open(context);
    }
    context->dispatcher.Register(EVENT_CREATE, createHandler, 0);
    if (!(flags & EVT_CONTEXT_PLAYBACK)) {
        ASSERT(bytes <= EVT_QUEUE_MAX_BYTES - sizeof(EventCreateData));
        EventCreateData header = { ExeTimeGetFileTime(), context->clock, bytes };
        context->inputQueue.Post(EVENT_CREATE, sizeof(header), &header, bytes, data);
    }
    PropContextSet(previous);

    bool destroy = false;
    {
        CLockGuard guard(s_lock);
        if (!s_quitting) {
            context->wakeTime       = context->clock;
            context->wakeGeneration = NextGeneration();
            s_queue.Insert(context);
        }
        else {
            destroy = (flags & EVT_CONTEXT_PLAYBACK) != 0;
        }
    }
    if (destroy) {
        PropContextDestroy(prop);
        return nullptr;
    }
    return context;
}

struct StepArgs {
    EventContext * context;
    unsigned       time;
};

unsigned GuardedStep (void * param) {
    StepArgs * args = (StepArgs *) param;
    return EvtContextStep(args->context, args->time) ? 1 : 0;
}

} // namespace

EventContext * EventContextCreate (FEventHandler createHandler, unsigned bytes, const void * data,
                                   const wchar_t recordFilename[], unsigned secretOffset, unsigned secretBytes) {
    ASSERT(!PropContextGet());
    ASSERT(createHandler);
    ASSERT(!bytes || data);
    return CreateContext(EVT_CONTEXT_INTERACTIVE, createHandler, bytes, data, recordFilename, secretOffset,
                         secretBytes, nullptr);
}

void EventContextCreatePlayback (FEventHandler createHandler, const wchar_t recordFilename[]) {
    ASSERT(PropIsDefault());
    ASSERT(createHandler);
    ASSERT(recordFilename);
    CreateContext(EVT_CONTEXT_INTERACTIVE | EVT_CONTEXT_PLAYBACK | EVT_CONTEXT_END_WITH_FILE, createHandler, 0,
                  nullptr, nullptr, 0, 0, recordFilename);
}

void EventContextRequestShutdown () {
    EventContext * context = EventContextGetActive();
    context->inputQueue.Post(EVENT_SHUTDOWN, 0, nullptr);
    CLockGuard guard(s_lock);
    if (context->wakeLink.IsLinked())
        Reschedule(context, context->clock, false);
}

void EvtContextWake (EventContext * context) {
    unsigned now = TimeGetOsMs();
    CLockGuard guard(s_lock);
    if (context->wakeLink.IsLinked() && (int) (now - context->wakeTime) <= 0)
        Reschedule(context, now, true);
}

bool EvtSchedulerIsQuitting () {
    CLockGuard guard(s_lock);
    return s_quitting;
}

void EventSetFrameRate (unsigned framesPerSecond) {
    CLockGuard guard(s_lock);
    s_framePeriodUs = framesPerSecond ? 1000000 / framesPerSecond : 0;
}

void EventQuit () {
    if (PropContextGet()) {
        EventContext * context = (EventContext *) PropGet(PROP_SLOT_EVENT);
        if (context && (context->flags & EVT_CONTEXT_PLAYBACK))
            return;
    }
    CLockGuard guard(s_lock);
    s_quitting = true;
    if (!s_contextCount)
        ExeQuitSignal();
    else
        MakeAllDue(TimeGetOsMs());
}

void EventSetExitCallback (void (*callback)()) {
    CLockGuard guard(s_lock);
    s_exitCallback = callback;
}

unsigned EvtSchedulerRun (unsigned now, unsigned threadId) {
    ASSERT(threadId);
    const unsigned runGeneration = NextGeneration();
    unsigned result = EXE_IDLE_NO_WISH;
    bool     seen   = false;
    RunWait  wait   = RunWait::NONE;

    s_lock.Enter();
    while (EventContext * context = s_queue.Root()) {
        if (context->worker && context->worker != threadId) {
            result = 1;
            wait   = RunWait::YIELD;
            break;
        }
        context->worker = threadId;
        seen   = true;
        result = 0;
        const unsigned time = now;

        if ((int) (runGeneration - context->wakeGeneration) <= 0 || (int) (time - context->wakeTime) < 0) {
            int untilWake = (int) (context->wakeTime - time);
            result = untilWake > 0 && s_framePeriodUs ? (unsigned) untilWake : 0;
            wait   = result ? RunWait::SLEEP : RunWait::NONE;
            break;
        }
        // The rest is wall time, whatever clock the runs pass: the context
        // stays due, and a run after the rest steps it.
        if (const int64_t rest = s_quitting ? 0 : RestUs(context); rest > 0) {
            result = (unsigned) ((rest + 999) / 1000);
            wait   = RunWait::SLEEP;
            break;
        }
        if (s_framePeriodUs) {
            int64_t remaining = (int64_t) s_framePeriodUs - UsSince(context->frameStart);
            if (remaining > ACTIVE_WAIT_US) {
                result = 1;
                wait   = remaining > SLEEP_WAIT_US ? RunWait::SLEEP : RunWait::YIELD;
                break;
            }
            while (remaining > 0)
                remaining = (int64_t) s_framePeriodUs - UsSince(context->frameStart);
        }
        context->frameStart     = TimePerfCounter();
        context->frameProcessUs = s_processUs();

        context->wakeLink.Unlink();
        s_lock.Leave();
        StepArgs args = { context, time };
        bool alive = OsGuardRun(GuardedStep, &args, EvtGuardReport, nullptr) != 0;
        s_lock.Enter();

        if (alive) {
            unsigned remainingMs = 0;
            if (s_framePeriodUs) {
                int64_t remaining = (int64_t) s_framePeriodUs - UsSince(context->frameStart);
                if (remaining > 0)
                    remainingMs = (unsigned) (remaining / 1000);
            }
            context->wakeTime       = context->clock + remainingMs;
            context->wakeGeneration = NextGeneration();
            s_queue.Insert(context);
            if (remainingMs) {
                result = remainingMs;
                wait   = RunWait::SLEEP;
            }
        }
    }
    s_lock.Leave();
    PropContextSet(nullptr);

    const bool isInteractive = seen;
    unsigned   sleep         = result;
    if (isInteractive && sleep) {
        ExeSleep(wait == RunWait::YIELD ? 0 : 1);
        sleep = result = 0;
    }
    ASSERT(!isInteractive || !sleep);
    return result;
}

void EvtSchedulerSetProcessClock (uint64_t (*clock) ()) {
    CLockGuard guard(s_lock);
    s_processUs = clock ? clock : TimeProcessUs;
}

void EventSetIdleRest (bool rest) {
    CLockGuard guard(s_lock);
    s_idleRest = rest;
}

void EvtSchedulerSetManual (bool manual) {
    CLockGuard guard(s_lock);
    ASSERT(!s_contextCount);
    s_manual = manual;
}

void EvtSchedulerReset () {
    CLockGuard guard(s_lock);
    ASSERT(!s_contextCount);
    s_quitting = false;
    s_exitCallback = nullptr;
    s_framePeriodUs = 0;
    s_idleRest      = false;
}

unsigned EvtContextCount () {
    CLockGuard guard(s_lock);
    return s_contextCount;
}
