#pragma once
// What the login screen's files share.

#include "client/net/cli/gcapi.h"
#include "client/ui/uierror.h"
#include "engine/frame/frame.h"

// Destroys the child of that code when there is one.
inline void LoginDestroyChild (FrameId parent, FrameChildCode code) {
    if (const FrameId child = FrameGetChild(parent, code))
        FrameDestroy(child);
}

// A posted login result copied to result with its texts terminated; false
// (logged) when the record is not a whole login result.
bool LoginReadResult (const FrameMsgPostedEvent & posted, GcLoginResult * result);
// The error box's record of a failed login, showing code.
UiErrorRecord LoginErrorRecord (const GcLoginResult & result, uint32_t code);
