#pragma once
// The item image control: one item as inventory slots, vendor lists and
// character creation show it, drawn as small quads scaled with the control's
// height: the slot background, the item's icon, the frame overlay, a key
// mark, two corner marks and the stack count in digits. It gives itself the
// item's tooltip and, while the item's icon file is not in the archive yet,
// shows a child (child code 0) that waits for the download and fades when
// it arrives.

#include "engine/frame/frame.h"

// Item kinds; GM_CTL_ITEM_TYPES marks an instance without one.
enum : uint32_t {
    GM_CTL_ITEM_INVENTORY  = 0,  // an item id of the item client
    GM_CTL_ITEM_PVP_ITEM   = 1,  // an index of the PvP item table
    GM_CTL_ITEM_PVP_UNLOCK = 2,  // an index of the PvP unlock table
    GM_CTL_ITEM_TYPES      = 3,
};

// Display flags.
enum : uint32_t {
    GM_CTL_ITEM_IMAGE_NO_BACKGROUND   = 0x1,    // either one
    GM_CTL_ITEM_IMAGE_NO_BACKGROUND2  = 0x2,
    GM_CTL_ITEM_IMAGE_LOOK_3          = 0x4,    // background and overlay image 3
    GM_CTL_ITEM_IMAGE_FADED           = 0x8,    // overlay 2, icon alpha 192, no tooltip
    GM_CTL_ITEM_IMAGE_COUNT           = 0x20,   // the stack count in digits
    GM_CTL_ITEM_IMAGE_MARK_A          = 0x40,
    GM_CTL_ITEM_IMAGE_MARK_B          = 0x80,
    GM_CTL_ITEM_IMAGE_TIP_SIDE        = 0x100,  // tooltip placement 10, 5 instead of 12, 3
    GM_CTL_ITEM_IMAGE_SUBSTITUTE      = 0x200,  // the substitute icon instead of the item's
    GM_CTL_ITEM_IMAGE_OWN_TIP         = 0x400,  // the caller sets the tooltip
    GM_CTL_ITEM_IMAGE_OVERLAY_1       = 0x800,
    GM_CTL_ITEM_IMAGE_BACKGROUND_2    = 0x1000,
};

// The optional create param.
struct GmCtlItemImageCreate {
    uint32_t flags;
    uint32_t variant;  // of a PvP item's icon
    uint32_t itemId;   // 0: an empty slot
    uint32_t type;
};

// GM_CTL_ITEM_IMAGE_MSG_SET_ITEM.
struct GmCtlItemImageItem {
    uint32_t variant;
    uint32_t itemId;
    uint32_t type;
};

constexpr uint32_t GM_CTL_ITEM_STACK_MAX      = 250;
constexpr uint32_t GM_CTL_ITEM_STACK_OWN      = (uint32_t) -1;  // the item's own quantity
// The largest count the digits show; the server may send more.
constexpr uint32_t GM_CTL_ITEM_COUNT_SHOWN_MAX = 9999;
// Preference flag: tint slot backgrounds by the item's flags.
constexpr unsigned GM_CTL_ITEM_PREF_TINT       = 88;

enum : unsigned {
    GM_CTL_ITEM_IMAGE_MSG_GET_ITEM  = FRAME_MSG_EX,      // reply: uint32_t item id
    GM_CTL_ITEM_IMAGE_MSG_GET_COUNT = FRAME_MSG_EX + 1,  // reply: uint32_t count
    GM_CTL_ITEM_IMAGE_MSG_SET_COUNT = FRAME_MSG_EX + 2,  // value: at most 250, or GM_CTL_ITEM_STACK_OWN; shown at the next redraw
    GM_CTL_ITEM_IMAGE_MSG_SET_FLAGS = FRAME_MSG_EX + 3,  // value: display flags
    GM_CTL_ITEM_IMAGE_MSG_SET_KEY   = FRAME_MSG_EX + 4,  // value: key id whose mark shows, 0 none
    GM_CTL_ITEM_IMAGE_MSG_SET_ITEM  = FRAME_MSG_EX + 5,  // const GmCtlItemImageItem *
    GM_CTL_ITEM_IMAGE_MSG_SET_SIZE  = FRAME_MSG_EX + 6,  // const MathVec2 *: the preferred size
};

// From the download child when the icon file has arrived.
constexpr unsigned GM_CTL_ITEM_IMAGE_NOTIFY_ARRIVED = FRAME_NOTIFY_EX;

int GmCtlItemImageProc (const FrameMsgHdr & hdr, void * msg, void * reply);
