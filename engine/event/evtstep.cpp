// One step of an event context, and the delivery of its events.
//
// A live step delivers, in this order: one update (the elapsed time drives
// the context's clock), the queued input and posts, the due timers against
// the new event time, and one render. Every delivered event is recorded when
// the context records. A playback context replays recorded events instead,
// one recorded frame per step.

#include "engine/event/evtlocal.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"

#include <cstring>

namespace {

constexpr unsigned MAX_ELAPSED_MS = 600000;
constexpr unsigned RESERVED_ID_24 = 24;
constexpr unsigned RESERVED_ID_38 = 38;

const EvtInputBridge * s_inputBridge;

unsigned ReadU32 (const void * data) {
    const uint8_t * bytes = (const uint8_t *) data;
    return bytes[0] | (unsigned) bytes[1] << 8 | (unsigned) bytes[2] << 16 | (unsigned) bytes[3] << 24;
}

void Record (EventContext * context, unsigned flags, unsigned id, unsigned bytes, const void * data,
             unsigned blankOffset = 0, unsigned blankBytes = 0) {
    if (!context->recordFilename[0])
        return;
    // A recording that outgrows its limit is dropped whole.
    if (!context->recorder.Record(id, bytes, data, (flags & EVENT_FLAG_LIVE) != 0, blankOffset, blankBytes)) {
        context->recorder.Clear();
        context->recordFilename[0] = 0;
    }
}

void RenderFrame (EventContext * context, unsigned flags, unsigned bytes, const void * data) {
    context->frameStats = {};
    EvtDeliver(context, flags, EVENT_RENDER, bytes, data, &context->frameStats);
}

// Recorded data is outside input: a record that would break the context's
// clock or mislead the handlers about its own length is skipped.
bool IsReplayable (const EventContext * context, unsigned id, unsigned bytes, const void * data) {
    switch (id) {
        case EVENT_CREATE: {
            if (bytes < sizeof(EventCreateData) || (context->flags & EVT_CONTEXT_CREATED))
                return false;
            EventCreateData header;
            memcpy(&header, data, sizeof(header));
            return header.fileTime && header.bytes == bytes - sizeof(header);
        }
        case EVENT_UPDATE:
            return (context->flags & EVT_CONTEXT_CREATED) != 0;
        case EVENT_POSTED:
            return bytes >= sizeof(EventPostedData) && ReadU32((const uint8_t *) data + 8) == bytes - sizeof(EventPostedData);
        default:
            return true;
    }
}

void CompareFrameStats (EventContext * context, const void * data) {
    EventPlaybackMismatch mismatch = {
        { ReadU32(data), ReadU32((const uint8_t *) data + 4) },
        { context->frameStats.word[0], context->frameStats.word[1] },
    };
    if (mismatch.recorded[0] != mismatch.live[0] || mismatch.recorded[1] != mismatch.live[1])
        context->dispatcher.Dispatch(EVENT_FLAG_REPLAY, EVENT_PLAYBACK_MISMATCH, sizeof(mismatch), &mismatch, nullptr);
}

// True when the recorded signal has arrived; otherwise the context waits for it.
bool TakeSignal (EventContext * context, unsigned number) {
    CLockGuard guard(context->signalLock);
    context->awaitedSignal = number;
    if (!context->signals.BitTest(number))
        return false;
    context->awaitedSignal = 0;
    return true;
}

} // namespace

void EvtSetInputBridge (const EvtInputBridge * bridge) {
    s_inputBridge = bridge;
}

bool EvtDeliver (EventContext * context, unsigned flags, unsigned id, unsigned bytes, const void * data,
                 void * extra) {
    if (s_inputBridge)
        s_inputBridge->update(id, bytes, data);

    unsigned blankOffset = 0;
    unsigned blankBytes  = 0;
    switch (id) {
        case EVENT_CREATE: {
            EventCreateData header;
            ASSERT(bytes >= sizeof(header));
            memcpy(&header, data, sizeof(header));
            TimeRealSet(header.fileTime, header.clockMs);
            context->flags    |= EVT_CONTEXT_CREATED;
            context->eventTime = header.clockMs;
            blankOffset = sizeof(header) + context->secretOffset;
            blankBytes  = context->secretBytes;
            break;
        }
        case EVENT_UPDATE:
            context->eventTime = TimeRealAdvance(ReadU32(data));
            break;
        case EVENT_SHUTDOWN:
            context->flags |= EVT_CONTEXT_SHUTDOWN;
            break;
        case EVENT_CHAR:
        case EVENT_IME_CHAR:
        case EVENT_KEY_DOWN:
        case EVENT_KEY_UP:
            if (context->secretInput)
                blankBytes = bytes;
            context->activityClock = context->clock;
            break;
        case EVENT_MOUSE_DELTA:
        case EVENT_MOUSE_DOWN:
        case EVENT_MOUSE_MOVE:
        case EVENT_MOUSE_UP:
        case EVENT_MOUSE_WHEEL:
            context->activityClock = context->clock;
            break;
    }
    Record(context, flags, id, bytes, data, blankOffset, blankBytes);
    if (id < EVENTS)
        context->dispatcher.Dispatch(flags, id, bytes, data, extra);
    return id == EVENT_SHUTDOWN;
}

bool EvtDispatchInput (EventContext * context) {
    bool shutdown = false;
    EvtQueueReader reader(&context->inputQueue);
    unsigned id, bytes;
    bool source;
    while (const void * data = reader.ReadNext(&id, &bytes, &source))
        shutdown |= EvtDeliver(context, source ? EVENT_FLAG_LIVE : 0, id, bytes, data);
    return shutdown;
}

void EvtReplay (EventContext * context) {
    {
        EvtQueueReader reader(&context->streamQueue);
        unsigned id, bytes;
        bool source;
        while (const void * data = reader.ReadNext(&id, &bytes, &source)) {
            unsigned flags = EVENT_FLAG_REPLAY | (source ? EVENT_FLAG_LIVE : 0);
            if (id == EVENT_RENDER) {
                if (EvtDispatchInput(context))
                    reader.PutBackLast(id, bytes, source);
                else
                    RenderFrame(context, flags, bytes, data);
                break;
            }
            if (id == EVENT_SHUTDOWN || id == RESERVED_ID_24 || id == RESERVED_ID_38)
                continue;
            if (id == EVENT_INTERNAL_SIGNAL) {
                if (!TakeSignal(context, ReadU32(data))) {
                    reader.PutBackLast(id, bytes, source);
                    break;
                }
                EvtDeliver(context, flags, id, bytes, data);
                continue;
            }
            if (id == EVENT_INTERNAL_FRAME_STATS) {
                CompareFrameStats(context, data);
                continue;
            }
            if (!IsReplayable(context, id, bytes, data)) {
                LogPrintf(LOG_ERROR, "Event log file invalid");
                continue;
            }
            EvtDeliver(context, flags, id, bytes, data);
        }
    }
    if (context->playback && !context->playback->Feed()) {
        delete context->playback;
        context->playback = nullptr;
    }
}

bool EvtContextStep (EventContext * context, unsigned time) {
    int      sinceLast = (int) (time - context->clock);
    unsigned elapsed   = sinceLast <= 0 ? 0 : (unsigned) sinceLast > MAX_ELAPSED_MS ? MAX_ELAPSED_MS : (unsigned) sinceLast;
    context->clock = time;
    PropContextSet(context->prop);

    if (s_inputBridge)
        s_inputBridge->pump(&context->inputQueue);

    if (EvtSchedulerIsQuitting()) {
        EvtDeliver(context, EVENT_FLAG_LIVE, EVENT_SHUTDOWN, 0, nullptr);
    }
    else if (context->playback || !context->streamQueue.IsEmpty()) {
        EvtReplay(context);
    }
    else if (context->flags & EVT_CONTEXT_PLAYBACK) {
        // The recording is used up.
        EvtDeliver(context, 0, EVENT_SHUTDOWN, 0, nullptr);
    }
    else if (!(context->flags & EVT_CONTEXT_CREATED)) {
        EvtDispatchInput(context);
    }
    else {
        EvtDeliver(context, EVENT_FLAG_LIVE, EVENT_UPDATE, sizeof(elapsed), &elapsed);
        EvtDispatchInput(context);
        if (!(context->flags & EVT_CONTEXT_SHUTDOWN)) {
            context->timers.Fire(context->eventTime);
            RenderFrame(context, EVENT_FLAG_LIVE, sizeof(elapsed), &elapsed);
            Record(context, EVENT_FLAG_LIVE, EVENT_INTERNAL_FRAME_STATS, sizeof(context->frameStats),
                   &context->frameStats);
        }
    }

    if (!(context->flags & EVT_CONTEXT_SHUTDOWN))
        return true;
    if (context->recordFilename[0])
        context->recorder.WriteFile(context->recordFilename);
    PropContextDestroy(context->prop);
    return false;
}
