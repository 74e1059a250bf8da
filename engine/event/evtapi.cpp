// What other modules call: posting from any thread, and the handlers,
// timers and state of the calling thread's context.

#include "engine/event/evtlocal.h"
#include "base/rtl/error.h"
#include "base/rtl/prop.h"

namespace {

EventContext * GetContext () {
    return (EventContext *) PropGet(PROP_SLOT_EVENT);
}

} // namespace

void EventNoteActivity () {
    EventContext * context = EventContextGetActive();
    context->activityClock = context->clock;
}

EventContext * EventContextGetActive () {
    ASSERT(PropContextGet());
    return GetContext();
}

bool EventContextIsPlayback () {
    EventContext * context = EventContextGetActive();
    ASSERT(context);
    return (context->flags & EVT_CONTEXT_PLAYBACK) != 0;
}

void EventContextSetMapId (unsigned mapId) {
    EventContext * context = EventContextGetActive();
    ASSERT(context);
    context->mapId = mapId;
}

void EventContextSetSecretInput (bool secret) {
    EventContext * context = EventContextGetActive();
    ASSERT(context);
    context->secretInput = secret;
}

bool EventPost (EventContext * context, unsigned origin, unsigned code, const void * data, unsigned bytes) {
    ASSERT(context);
    ASSERT(!bytes || data);
    // A playback context gets the events of origin 0 from its recording.
    if ((context->flags & EVT_CONTEXT_PLAYBACK) && !origin)
        return true;
    EventPostedData header = { code, origin, bytes };
    return context->inputQueue.Post(EVENT_POSTED, sizeof(header), &header, bytes, data);
}

void EventPostSignal (EventContext * context, unsigned number) {
    ASSERT(context);
    if (!(context->flags & EVT_CONTEXT_PLAYBACK)) {
        context->inputQueue.Post(EVENT_INTERNAL_SIGNAL, sizeof(number), &number);
        return;
    }
    bool awaited;
    {
        CLockGuard guard(context->signalLock);
        context->signals.SetBit(number);
        awaited = number == context->awaitedSignal;
    }
    if (awaited)
        EvtContextWake(context);
}

bool EventPostStream (EventContext * context, const void * streamData, unsigned * streamBytes) {
    ASSERT(context);
    ASSERT(streamData);
    ASSERT(streamBytes);
    bool result = context->streamQueue.PostStream(streamData, streamBytes);
    EvtContextWake(context);
    return result;
}

void EventHandlerRegister (unsigned id, FEventHandler handler, int priority) {
    EventContext * context = GetContext();
    ASSERT(context);
    ASSERT(id < EVENTS);
    ASSERT(id != EVENT_TIMER);
    ASSERT(handler);
    context->dispatcher.Register(id, handler, priority);
}

void EventHandlerUnregister (unsigned id, FEventHandler handler) {
    EventContext * context = GetContext();
    ASSERT(context);
    ASSERT(id < EVENTS);
    ASSERT(id != EVENT_TIMER);
    ASSERT(handler);
    context->dispatcher.Unregister(id, handler);
}

void EventTimerSet (float seconds, FEventHandler handler, unsigned argument) {
    EventContext * context = GetContext();
    ASSERT(context);
    ASSERT(handler);
    context->timers.Set(context->eventTime, seconds, handler, argument);
}

void EventTimerCancel (FEventHandler handler, unsigned argument) {
    EventContext * context = GetContext();
    ASSERT(context);
    context->timers.Cancel(handler, argument);
}
