#pragma once
// The merchant buy page: the items a merchant offers with their prices, the
// selected one with a quantity and its total, and Buy. Prices are twice the
// item's value times the merchant's price factor, rounded once; the quantity
// is limited by the gold carried and by the item's stack rule.

#include "engine/frame/frame.h"

#include <cstdint>

enum : FrameChildCode {
    VN_BUY_CHILD_BUY     = 0,
    VN_BUY_CHILD_EXIT    = 1,
    VN_BUY_CHILD_LIST    = 2,
    VN_BUY_CHILD_GOLD    = 3,
    VN_BUY_CHILD_DETAIL  = 4,
    VN_BUY_CHILD_HELP    = 5,
    VN_BUY_CHILD_TXTGOLD = 6,
    VN_BUY_CHILD_MSG_BOX = 7,
};

// Children of a buy item entry beside the base entry's.
enum : FrameChildCode {
    VN_BUY_ITEM_CHILD_GOLD     = 4,
    VN_BUY_ITEM_CHILD_QUANTITY = 5,  // detail form only
};

enum : unsigned {
    VN_BUY_ITEM_MSG_GET_QUANTITY = FRAME_MSG_EX + 7,  // reply: uint32_t
};

// Notifications of a buy item entry to its parent.
enum : unsigned {
    VN_BUY_ITEM_NOTIFY_AFFORDABLE = FRAME_NOTIFY_EX + 3,  // value: 0/1 (detail form)
    VN_BUY_ITEM_NOTIFY_FACTOR     = FRAME_NOTIFY_EX + 4,  // param: float * to fill with the price factor
};

constexpr unsigned VN_BUY_STACK_MAX     = 250;  // a stackable item
constexpr unsigned VN_BUY_NON_STACK_MAX = 10;

// The unit price of an item of that value; false when the price passes the
// range that rounding takes (the item cannot be bought).
bool VnBuyUnitPrice (uint32_t value, float factor, uint32_t * price);
// The most of an item that may be bought at once.
uint32_t VnBuyMaxQuantity (uint32_t unitPrice, uint32_t goldCarried, bool stackable);
