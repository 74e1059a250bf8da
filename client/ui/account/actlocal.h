#pragma once
// What the login screen's files share.

#include "engine/frame/frame.h"

// Destroys the child of that code when there is one.
inline void LoginDestroyChild (FrameId parent, FrameChildCode code) {
    if (const FrameId child = FrameGetChild(parent, code))
        FrameDestroy(child);
}
