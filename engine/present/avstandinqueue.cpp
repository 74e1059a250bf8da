// Stand-in of the presentation's stat gains, and a hold over the queued
// callbacks for the character client's tests, which run without views.

#include "engine/present/av.h"
#include "engine/present/avaction.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "engine/standin/standin.h"

namespace {

bool                s_avQueueHeld;
TArray<FAvCallback> s_avQueue{ 8 };

} // namespace

void AvCharQueueCallback (FAvCallback callback) {
    ASSERT(callback);
    StandInLog("AvCharQueueCallback()");
    if (s_avQueueHeld)
        s_avQueue.Add(callback);
    else
        AvSequenceQueueCallback(callback);
}

void AvStandInHoldQueue (bool hold) {
    s_avQueueHeld = hold;
}

// A callback may queue another; it waits for the next run.
unsigned AvStandInRunQueue () {
    TArray<FAvCallback> queue{ 8 };
    for (FAvCallback callback : s_avQueue)
        queue.Add(callback);
    s_avQueue.Destroy();
    for (FAvCallback callback : queue)
        callback();
    return queue.Count();
}

void AvCharEffect4 (unsigned agent, uint32_t delta) {
    StandInLog("AvCharEffect4(%u, %u)", agent, delta);
}

void AvCharEffect5 (unsigned agent, unsigned kind, uint32_t delta) {
    StandInLog("AvCharEffect5(%u, %u, %u)", agent, kind, delta);
}
