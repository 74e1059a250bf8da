#pragma once
// The account re-login dialog ("ActDlgAuth"): asks the logged-in player for
// the password again and logs in anew. Answers its parent with notify 6 when
// the login succeeded and 7 when the player cancels.

#include "engine/frame/frame.h"

int ActDlgAuthProc (const FrameMsgHdr & hdr, void * msg, void * reply);
