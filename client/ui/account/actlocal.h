#pragma once
// What the account screens' files share.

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
