#pragma once
// What the account screens' files share.

#include "client/net/cli/gcapi.h"
#include "client/ui/uierror.h"
#include "engine/frame/frame.h"
#include "engine/frame/frdraw.h"

// Destroys the child of that code when there is one.
inline void LoginDestroyChild (FrameId parent, FrameChildCode code) {
    if (const FrameId child = FrameGetChild(parent, code))
        FrameDestroy(child);
}

// The account pages' background, a subclass: class flag bit 0 picks the
// second art; bit 2, else bit 3, one of two darker looks.
int ActPanelBackgroundProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Class init and shutdown of a page with status marks (ACT_MARK_*): makes
// and releases its image list; false for other messages.
bool ActMarksClassMsg (const FrameMsgHdr & hdr, HFrameImageList * marks);

// The bottom banner of the account screens.
int ActBottomBarProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// A posted login result copied to result with its texts terminated; false
// (logged) when the record is not a whole login result.
bool LoginReadResult (const FrameMsgPostedEvent & posted, GcLoginResult * result);
// The error box's record of a failed login, showing code.
UiErrorRecord LoginErrorRecord (const GcLoginResult & result, uint32_t code);
