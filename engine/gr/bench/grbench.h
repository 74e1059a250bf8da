#pragma once
// Shared by the benchmarks that drive the graphics core without a back end.

#include "engine/gr/grlight.h"
#include "engine/gr/grlocal.h"
#include "engine/gr/grmodellocal.h"

// What a send does for the core, without handing the queue to the back end.
inline void GrBenchDropQueue (CGrDevice * device) {
    for (TArray<uint8_t> & queue : device->m_queues)
        queue.SetCount(0);
    GrIdClearPreload(device->GetId());
    GrLightResetSlots();
    GrModelQueueRelease(device->GetId());
}
