#pragma once
// The friends window, floating dialog 13 of the game view: the friend table
// in five collapsible groups under the own-status row. Every change goes to
// the friend module; the window redraws only from the module's broadcasts.
// At most one exists; while the account is logged out it shows the
// re-authentication panel instead of the list.

#include "engine/frame/frame.h"

enum : FrameChildCode {
    FRIENDS_CHILD_LIST   = 0,
    FRIENDS_CHILD_REAUTH = 1,
};

int FriendsDlgProc (const FrameMsgHdr & hdr, void * msg, void * reply);
