#pragma once
// The pre-game scene "UiPregame": the game frame's child 5 whenever the
// player is not in the game. It draws the lit 3D set behind its pages (the
// login frame, character select, the PvP or PvM choice and character
// creation), owns the models of the account's characters, one per slot in
// the order of the character-select list, and moves a smoothed orbit camera
// between the views its pages need. One scene at a time. Its messages from
// the game frame and its notifications to it are listed in
// client/ui/uigame.h; the messages of character creation are below.
// Interactive thread only.

#include "engine/frame/frame.h"

#include <cstdint>

// Create parameter: the login page's start data, or null to open on
// character select.
int UiPregameProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Children of the scene.
enum : FrameChildCode {
    UI_PREGAME_CHILD_LOGIN       = 0,
    UI_PREGAME_CHILD_CHAR_SELECT = 1,
    UI_PREGAME_CHILD_PVP_CHOICE  = 2,
    UI_PREGAME_CHILD_DOWNLOADS   = 3,
};

// Messages of character creation to the scene.
enum : unsigned {
    UI_PREGAME_MSG_CREATION_HEIGHT  = 72,  // reply: float, 0 without a measured creation model
    UI_PREGAME_MSG_SCREEN_HEIGHTS   = 73,  // reply: float[2], smaller and larger screen y
    UI_PREGAME_MSG_SET_APPEARANCE   = 74,  // value: appearance word
    UI_PREGAME_MSG_SET_ITEM         = 75,  // const UiPregameItem *
    UI_PREGAME_MSG_SHOW_CREATION    = 76,  // value: nonzero shows the creation model
    UI_PREGAME_MSG_CREATION_SLOT    = 77,  // reply: uint32_t slot, UI_PREGAME_NONE for none
    UI_PREGAME_MSG_SET_VIEW         = 81,  // value: a UiPregameView
};

struct UiPregameItem {
    uint32_t itemId;
    uint32_t equipSlot;
};

enum UiPregameView : unsigned {
    PREGAME_VIEW_ORBIT     = 0,  // turns by itself, no mouse control
    PREGAME_VIEW_FULL_BODY = 1,
    PREGAME_VIEW_CLOSE_UP  = 2,
    PREGAME_VIEW_CHARACTER = 3,
    PREGAME_VIEWS          = 4,
};

constexpr uint32_t UI_PREGAME_NONE = 0xffffffffu;
