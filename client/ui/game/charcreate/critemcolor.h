#pragma once
// The equipment colour page's pieces (the page itself is CrItemColorProc of
// crpages.h): one slot picker per visible equipment piece, child code = the
// creation slot 0..4, with its label at slot + CR_ITEM_COLOR_LABEL_FIRST.

#include "engine/frame/frame.h"

constexpr unsigned CR_ITEM_COLOR_PICKERS     = 5;
constexpr unsigned CR_ITEM_COLOR_LABEL_FIRST = 5;

enum : FrameChildCode {
    CR_ITEM_COLOR_PICK_CHILD_SHOW_HEAD = 0,  // the head picker only
    CR_ITEM_COLOR_PICK_CHILD_ICON      = 1,
    CR_ITEM_COLOR_PICK_CHILD_COLORS    = 2,
};

enum : unsigned {
    CR_ITEM_COLOR_PICK_MSG_SET_COLOR = FRAME_MSG_EX,      // value: the dye colour; no notification
    CR_ITEM_COLOR_PICK_MSG_SET_ITEM  = FRAME_MSG_EX + 1,  // value: the item id, 0 none
    CR_ITEM_COLOR_PICK_MSG_REDRAW    = FRAME_MSG_EX + 2,
};

// Notifications of a picker: the show-head choice (value 1 shown, 0
// hidden), and a colour the player picked (param: CrItemColorPicked).
enum : unsigned {
    CR_ITEM_COLOR_PICK_NOTIFY_SHOW_HEAD = FRAME_NOTIFY_EX,
    CR_ITEM_COLOR_PICK_NOTIFY_COLOR     = FRAME_NOTIFY_EX + 1,
};

struct CrItemColorPicked {
    uint32_t slot;
    uint32_t index;  // into the creation dye colours
};

// Professions whose head item has no colour to choose.
bool CrItemColorHasNoHeadColor (unsigned profession);

// Create param: the creation slot as the value itself (below EQUIPMENT_SLOTS).
int CrItemColorPickProc (const FrameMsgHdr & hdr, void * msg, void * reply);
