#pragma once
// What the drive tests share: the device their event context's creation
// hands to FrameInit.

#include "engine/event/event.h"
#include "engine/frame/frdrive.h"
#include "engine/gr/gr.h"

inline HGrDevice s_frameTestDevice;

inline void FrameTestInitOnCreate (const EventRecord *, const void *) {
    FrameInit(s_frameTestDevice);
}
