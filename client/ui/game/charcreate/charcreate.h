#pragma once
// Character creation: the game frame's child 3 while a new character is
// built, in six steps (campaign, profession, sex, appearance, body, name)
// in front of the pre-game scene, which shows the character. It answers its
// parent with notify 6 (leave), 7 (back to character select) and 8 with a
// UiCharCreated record (client/ui/uigame.h) when the character was made and
// selected for play.

#include "engine/frame/frame.h"

// Create parameter: two words, the PvP flag and the pre-game scene's frame id.
int CharCreateProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The PvP or PvM choice page "CharCreate-PvpPvm", the pre-game scene's child
// 2 before character creation: a carousel of the two kinds, the kinds the
// account may not make dimmed. It notifies its parent 6 (back to character
// select) or 7 with the chosen kind (0 PvM, 1 PvP only).
int UiCharPvpChoiceProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : unsigned {
    CHAR_CREATE_NOTIFY_LEAVE   = 6,
    CHAR_CREATE_NOTIFY_BACK    = 7,
    CHAR_CREATE_NOTIFY_CREATED = 8,  // param: const UiCharCreated *
};

enum : unsigned {
    UI_CHAR_PVP_CHOICE_NOTIFY_BACK   = 6,
    UI_CHAR_PVP_CHOICE_NOTIFY_CHOSEN = 7,  // value: the kind
};
