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

// The re-login dialog's notifications to its parent.
enum : unsigned {
    ACT_AUTH_NOTIFY_LOGGED_IN = 6,
    ACT_AUTH_NOTIFY_CANCELLED = 7,
};

int ActEditProc (const FrameMsgHdr & hdr, void * msg, void * reply);
