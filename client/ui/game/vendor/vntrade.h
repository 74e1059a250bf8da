#pragma once
// The trader pages. A trader's listed prices are indications only: the
// player asks for a binding quote on one item, and buys or sells at exactly
// that price. Each page is a small state machine around the quote; leaving
// a quote state for any reason but the purchase or sale itself cancels the
// quote with the server.

#include "engine/frame/frame.h"

#include <cstdint>

// The words of a trader's service record (CharCliOfferWords).
enum : unsigned {
    VN_TRADE_WORD_KIND  = 0,
    VN_TRADE_WORD_BATCH = 1,
};

// ---- Trader buy ---------------------------------------------------------------

enum VnTradeBuyState : uint32_t {
    VN_TRADE_BUY_HAVE_QUOTE       = 0,
    VN_TRADE_BUY_IDLE             = 1,
    VN_TRADE_BUY_BUYING           = 2,
    VN_TRADE_BUY_REQUESTING_QUOTE = 3,
    VN_TRADE_BUY_NEW              = 4,  // before the first reset
};

enum : FrameChildCode {
    VN_TRADE_BUY_CHILD_BACKGROUND = 0,
    VN_TRADE_BUY_CHILD_BUY        = 1,
    VN_TRADE_BUY_CHILD_EXIT       = 2,
    VN_TRADE_BUY_CHILD_PROF_FIRST = 3,  // 3 to 13: the profession filter
    VN_TRADE_BUY_CHILD_PROF_LAST  = 13,
    VN_TRADE_BUY_CHILD_QUOTE      = 14,
    VN_TRADE_BUY_CHILD_MSG_BOX    = 15,
    VN_TRADE_BUY_CHILD_GOLD       = 16,
    VN_TRADE_BUY_CHILD_DETAIL     = 17,
    VN_TRADE_BUY_CHILD_LIST       = 18,
    VN_TRADE_BUY_CHILD_TXTGOLD    = 19,
    VN_TRADE_BUY_CHILD_HELP       = 20,
    VN_TRADE_BUY_CHILD_HELP_QUOTE = 21,
};

// The trader kinds of a buy page that change it.
constexpr uint32_t VN_TRADE_KIND_PROFESSIONS = 257;
constexpr uint32_t VN_TRADE_KIND_ALT_HELP    = 14;

// ---- Trader sell ----------------------------------------------------------------

enum VnTradeSellState : uint32_t {
    VN_TRADE_SELL_HAVE_QUOTE       = 0,
    VN_TRADE_SELL_IDLE             = 1,
    VN_TRADE_SELL_REQUESTING_QUOTE = 2,
    VN_TRADE_SELL_SELLING          = 3,
    VN_TRADE_SELL_NEW              = 4,
};

enum : FrameChildCode {
    VN_TRADE_SELL_CHILD_BACKGROUND = 0,
    VN_TRADE_SELL_CHILD_EXIT       = 1,
    VN_TRADE_SELL_CHILD_QUOTE      = 2,
    VN_TRADE_SELL_CHILD_SELL       = 3,
    VN_TRADE_SELL_CHILD_MSG_BOX    = 4,
    VN_TRADE_SELL_CHILD_DETAIL     = 5,
    VN_TRADE_SELL_CHILD_INVENTORY  = 6,
    VN_TRADE_SELL_CHILD_HELP       = 7,
    VN_TRADE_SELL_CHILD_HELP_QUOTE = 8,
};

// Whether a trader of that kind takes the item (the sell page's filter).
bool VnTradeSellTakes (uint32_t kind, uint32_t itemId);

// ---- Both -------------------------------------------------------------------------

// Children of a trader item entry beside the base entry's.
enum : FrameChildCode {
    VN_TRADE_ITEM_CHILD_GOLD         = 4,
    VN_TRADE_ITEM_CHILD_GOLD_LABEL   = 5,  // list form only
    VN_TRADE_ITEM_CHILD_GOLD_UNKNOWN = 6,  // list form only
    VN_TRADE_ITEM_CHILD_QUANTITY     = 7,  // sell list form only
};

enum : unsigned {
    VN_TRADE_ITEM_MSG_SET_PRICE = FRAME_MSG_EX + 7,  // value: gold, 0 unknown
    VN_TRADE_ITEM_MSG_SET_BATCH = FRAME_MSG_EX + 8,  // value: the batch quantity (sell entries)
};

// The quote area's panel behind a page's detail.
void VnTradeCreateBackground (FrameId page, FrameChildCode code);
// Shows the quoted item of a page's list entry in its detail entry.
void VnTradeShowQuote (FrameId entry, FrameId detail, uint32_t batchQuantity, uint32_t price);
// A trader entry's price (VN_TRADE_ITEM_MSG_SET_PRICE): the list form
// shows an unknown price (0) as a text instead of an amount.
void VnTradeItemShowPrice (FrameId entry, bool detail, uint32_t price);
// The trader entries' label and unknown-price texts, in the list form.
void VnTradeItemCreatePrice (FrameId entry, bool detail, unsigned labelTextId, unsigned unknownTextId);

int VnTradeBuyProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int VnTradeSellProc (const FrameMsgHdr & hdr, void * msg, void * reply);
