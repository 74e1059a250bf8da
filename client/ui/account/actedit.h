#pragma once
// Account editing: the game frame's child 2. Stand-in until it is built: an
// empty frame that records its creation and styles in the stand-in call log.
// It answers its parent with notify 6 when done and 7 for the account page.
//
// The account re-login dialog ("ActDlgAuth"): asks the logged-in player for
// the password of the same account again and logs in anew. The re-login box
// of the error boxes hosts it (with the dialog base pushed on it).

#include "engine/frame/frame.h"

int ActDlgAuthProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Re-login dialog children; the form places them by name.
enum : FrameChildCode {
    ACT_AUTH_CHILD_TITLE       = 0,
    ACT_AUTH_CHILD_IDENTITY    = 1,
    ACT_AUTH_CHILD_LOGIN       = 2,
    ACT_AUTH_CHILD_CANCEL      = 3,
    ACT_AUTH_CHILD_WAIT        = 4,
    ACT_AUTH_CHILD_BOX_FOCUS   = 5,  // closing it focuses the password
    ACT_AUTH_CHILD_BOX_RETRY   = 6,
    ACT_AUTH_CHILD_BOX_ACCOUNT = 7,  // closing it focuses the account field
};

// The re-login dialog's notifications to its parent.
enum : unsigned {
    ACT_AUTH_NOTIFY_LOGGED_IN = 6,
    ACT_AUTH_NOTIFY_CANCELLED = 7,
};

int ActEditProc (const FrameMsgHdr & hdr, void * msg, void * reply);
