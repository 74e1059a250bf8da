#pragma once
// The merchant sell page: the player's inventory, the selected item with
// the quantity to sell and its price, and Sell. A merchant pays the item's
// value per unit; items that look worth keeping ask first.

#include "engine/frame/frame.h"

#include <cstdint>

enum : FrameChildCode {
    VN_SELL_CHILD_EXIT      = 0,
    VN_SELL_CHILD_SELL      = 1,
    VN_SELL_CHILD_DETAIL    = 2,
    VN_SELL_CHILD_INVENTORY = 3,
    VN_SELL_CHILD_HELP      = 4,
    VN_SELL_CHILD_MSG_BOX   = 5,
    VN_SELL_CHILD_CONFIRM   = 6,
};

// Children of a sell item entry beside the base entry's.
enum : FrameChildCode {
    VN_SELL_ITEM_CHILD_GOLD     = 4,
    VN_SELL_ITEM_CHILD_TEXT_QTY = 5,  // list form only
    VN_SELL_ITEM_CHILD_QUANTITY = 6,  // detail form only
};

enum : unsigned {
    VN_SELL_ITEM_MSG_GET_QUANTITY = FRAME_MSG_EX + 7,  // reply: uint32_t
};

// Item data flags that make a sale ask first.
constexpr uint32_t VN_SELL_CONFIRM_FLAGS = 0x10 | 0x20000;

// The price a merchant pays for one unit of an item of that value; false
// for a value past the range that rounding takes (the item cannot be sold).
bool VnSellUnitPrice (uint32_t value, uint32_t * price);
