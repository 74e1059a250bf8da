#pragma once
// Character creation: the game frame's child 3 while a new character is
// built. Stand-in until it is built: an empty frame that records its
// creation in the stand-in call log. It answers its parent with notify 6
// (log out), 7 (back to character select) and 8 with a UiCharCreated record
// (client/ui/uigame.h) when the character was made.

#include "engine/frame/frame.h"

// Create parameter: two words, the PvP flag and the pre-game scene's frame id.
int CharCreateProc (const FrameMsgHdr & hdr, void * msg, void * reply);
