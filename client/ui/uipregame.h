#pragma once
// The pre-game scene "UiPregame": the game frame's child 5 whenever the
// player is not in the game, hosting the login, character select and PvP or
// PvM pages. Stand-in until it is built: an empty frame that records the
// game frame's messages in the stand-in call log and answers the state
// query as its pages would stand: login, character select once the login
// completed, creation being prepared between its start and leave messages.
// The automatic login is passed to GcApiLogin. Its messages and
// notifications are listed in client/ui/uigame.h.

#include "engine/frame/frame.h"

// Create parameter: the account name, or null.
int UiPregameProc (const FrameMsgHdr & hdr, void * msg, void * reply);
