#pragma once
// The player inventory pane of the vendor pages that take the player's own
// items: the gold carried, the bag select row and one scrolling list with a
// section for the equipped items and one for each carried bag 0 to 4. The
// page chooses which items show (a filter) and how an entry looks (its own
// entry procedure over VnItemProc). The pane keeps at most one selected
// item, follows the item client's broadcasts, and tells the page when the
// selection changes.

#include "engine/frame/frame.h"

#include <cstdint>

// True hides the item.
using VnInventoryFilter = bool (*)(uint32_t itemId, uintptr_t user);

// The create record (required).
struct VnPlayerInventoryParams {
    uint32_t          bagSelectStyles;
    VnInventoryFilter filter;  // or null: every item shows
    uintptr_t         filterUser;
    FrameProc         entryProc;
};

enum : FrameChildCode {
    VN_INV_CHILD_BAG_SELECT = 0,
    VN_INV_CHILD_GOLD       = 1,
    VN_INV_CHILD_LIST       = 2,
    VN_INV_CHILD_TXTGOLD    = 3,
};

// Only items lying in the carried bags 0 to 4 are found.
enum : unsigned {
    VN_INV_MSG_GET_ITEM_FRAME = FRAME_MSG_EX,      // value: item id; reply: FrameId or 0
    VN_INV_MSG_IS_ITEM_SHOWN  = FRAME_MSG_EX + 1,  // value: item id; reply: uint32_t
};

// To the page.
enum : unsigned {
    VN_INV_NOTIFY_ACTIVATED = FRAME_NOTIFY_EX,      // value: the item double-clicked
    VN_INV_NOTIFY_ADDED     = FRAME_NOTIFY_EX + 1,  // value: the item added
    VN_INV_NOTIFY_SELECTED  = FRAME_NOTIFY_EX + 2,  // param: const VnItemInfo *, null for none
};

int VnPlayerInventoryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
