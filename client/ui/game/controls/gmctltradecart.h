#pragma once
// The item cart of a trade offer: a grid of the items offered with their
// quantities. In the own cart the player drops items in and double-clicks
// them out; the partner's cart only shows. Items come and go by message as
// the offer changes; the item last added can be kept or dropped again, as
// the trade answers the request the drop started.

#include "engine/frame/frame.h"

#include <cstdint>

// Drag type of an item; the drag data is its id (uint32_t).
constexpr uint32_t GM_DRAG_ITEM = 5;

enum : uint32_t {
    GM_TRADE_CART_STYLE_PARTNER = 0x1000,  // shows only: no drops, nothing taken out
};

// Payload of GM_TRADE_CART_MSG_ADD and param of GM_TRADE_CART_NOTIFY_DROPPED_IN.
struct GmTradeCartItem {
    uint32_t itemId;
    uint32_t quantity;
};

enum : unsigned {
    GM_TRADE_CART_MSG_ADD          = FRAME_MSG_EX,      // const GmTradeCartItem *; an item shown already changes quantity
    GM_TRADE_CART_MSG_KEEP_LAST    = FRAME_MSG_EX + 1,  // the item last added stays
    GM_TRADE_CART_MSG_EMPTY        = FRAME_MSG_EX + 2,
    GM_TRADE_CART_MSG_DROP_LAST    = FRAME_MSG_EX + 3,  // the item last added goes, unless kept since
    GM_TRADE_CART_MSG_SET_DISABLED = FRAME_MSG_EX + 4,  // value 0/1: greyed, no drops, nothing taken out
    GM_TRADE_CART_MSG_SET_LOCKED   = FRAME_MSG_EX + 5,  // value 0/1: no drops, nothing taken out
};

// To the parent. Dropped in: value the item, param the GmTradeCartItem.
// Taken out: value the item, param its uint32_t id.
enum : unsigned {
    GM_TRADE_CART_NOTIFY_DROPPED_IN = FRAME_NOTIFY_EX,
    GM_TRADE_CART_NOTIFY_TAKEN_OUT  = FRAME_NOTIFY_EX + 1,
};

// The cells: item images, child code = place in the cart, filling rows of
// cells from the top left.
constexpr MathVec2 GM_TRADE_CART_CELL = { 40, 48 };

int GmTradeCartProc (const FrameMsgHdr & hdr, void * msg, void * reply);
