#pragma once
// Account editing: the game frame's child 2. Stand-in until it is built: an
// empty frame that records its creation and styles in the stand-in call log.
// It answers its parent with notify 6 when done and 7 for the account page.
//
// The account re-login dialog ("ActDlgAuth"): asks the logged-in player for
// the password again and logs in anew. Answers its parent with notify 6 when
// the login succeeded and 7 when the player cancels.

#include "engine/frame/frame.h"

int ActDlgAuthProc (const FrameMsgHdr & hdr, void * msg, void * reply);

int ActEditProc (const FrameMsgHdr & hdr, void * msg, void * reply);
