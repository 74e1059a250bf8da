#pragma once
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

// Account editing: the game frame's child 2. The player picks what to change
// and is sent to the account web page, or sees the account's content. With
// style ACT_EDIT_STYLE_RESET it starts on the password reset. Notifies its
// parent ACT_EDIT_NOTIFY_CLOSED when done and ACT_EDIT_NOTIFY_CONTENT when
// the content page asks for the store.
int ActEditProc (const FrameMsgHdr & hdr, void * msg, void * reply);

constexpr uint32_t ACT_EDIT_STYLE_RESET = 0x2000;

enum : unsigned {
    ACT_EDIT_NOTIFY_CLOSED  = 6,
    ACT_EDIT_NOTIFY_CONTENT = 7,
};

enum : FrameChildCode {
    ACT_EDIT_CHILD_WEB            = 1,
    ACT_EDIT_CHILD_ADDRESS        = 2,
    ACT_EDIT_CHILD_BOTTOM_BAR     = 3,
    ACT_EDIT_CHILD_CANCEL         = 7,
    ACT_EDIT_CHILD_CHANGE         = 8,
    ACT_EDIT_CHILD_NEXT           = 10,
    ACT_EDIT_CHILD_PREV           = 11,
    ACT_EDIT_CHILD_RESET          = 12,
    ACT_EDIT_CHILD_TITLE          = 13,
    ACT_EDIT_CHILD_EMAIL          = 14,
    ACT_EDIT_CHILD_PASSWORD       = 15,
    ACT_EDIT_CHILD_PASSWORD_RESET = 16,
    ACT_EDIT_CHILD_TYPE_TEXT      = 17,
    ACT_EDIT_CHILD_TYPE_NAME      = 18,
    ACT_EDIT_CHILD_TYPE_PASSWORD  = 20,
    ACT_EDIT_CHILD_TYPE_ADDRESS   = 21,
    ACT_EDIT_CHILD_BORDER         = 22,
    ACT_EDIT_CHILD_EXPLAIN        = 23,
    ACT_EDIT_CHILD_CONTENT        = 24,
    ACT_EDIT_CHILD_ERROR          = 28,
    ACT_EDIT_CHILD_BOX            = 29,
    // Wait dialogs: cancelling one cancels request kind (code - first).
    ACT_EDIT_CHILD_WAIT_FIRST     = 30,
    ACT_EDIT_CHILD_WAIT_EMAIL     = 32,
    ACT_EDIT_CHILD_WAIT_RESET     = 34,
    ACT_EDIT_CHILD_WAIT_PASSWORD  = 35,
};

// The web notice page ("ActEditWeb"): a notice that the change is made on the
// account web page. It asks its parent for the flow's state
// (ACT_WEB_NOTIFY_STATE, param: int32_t * to fill) when made and shown, and
// ACT_WEB_NOTIFY_CLOSE asks the parent to close.
int ActEditWebProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : unsigned {
    ACT_WEB_NOTIFY_CLOSE = 70,
    ACT_WEB_NOTIFY_STATE = 71,
};
