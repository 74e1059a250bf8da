#pragma once
// Character creation: the game frame's child 3 while a new character is
// built. Stand-in until it is built: an empty frame that records its
// creation in the stand-in call log. It answers its parent with notify 6
// (log out), 7 (back to character select) and 8 with a UiCharCreated record
// (client/ui/uigame.h) when the character was made.

#include "engine/frame/frame.h"

// Create parameter: two words, the PvP flag and the pre-game scene's frame id.
int CharCreateProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The PvP or PvM choice page "CharCreate-PvpPvm", the pre-game scene's child
// 2 before character creation. Stand-in until it is built: an empty page that
// records its creation in the stand-in call log. It notifies its parent 6
// (back to character select) or 7 with the chosen kind (0 PvM, 1 PvP only).
int UiCharPvpChoiceProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : unsigned {
    UI_CHAR_PVP_CHOICE_NOTIFY_BACK   = 6,
    UI_CHAR_PVP_CHOICE_NOTIFY_CHOSEN = 7,  // value: the kind
};
