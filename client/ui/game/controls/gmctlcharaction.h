#pragma once
// The character-action button of a character row: a click drops a list of
// the actions the row allows, headed by the character's name; the action
// chosen goes to the button's parent.

#include "engine/frame/frame.h"

#include <cstdint>

constexpr unsigned GM_CHAR_ACTIONS          = 6;
constexpr unsigned GM_CHAR_ACTION_NAME_CHARS = 20;

// The required create param, copied: bit i allows action i.
struct GmCharActionCreate {
    uint32_t actions;
    wchar_t  name[GM_CHAR_ACTION_NAME_CHARS];
};

enum : FrameChildCode {
    GM_CHAR_ACTION_CHILD_LIST = 1,  // while open; its entries have the action as code
};

// The entry of the list showing the name.
constexpr FrameChildCode GM_CHAR_ACTION_ITEM_NAME = GM_CHAR_ACTIONS;

// To the parent; value: the action chosen.
constexpr unsigned GM_CHAR_ACTION_NOTIFY_CHOSEN = FRAME_NOTIFY_EX + 3;

// A game button underneath, whose click it takes for itself.
int GmCharActionProc (const FrameMsgHdr & hdr, void * msg, void * reply);
