#pragma once
// The trade client's context in property slot 22, shared by the files of this
// folder.

#include "client/trade/trdcli.h"

#include "base/rtl/array.h"

#include <cstdint>

enum : uint32_t {
    TRADE_FLAG_OPEN      = 0x1,
    TRADE_FLAG_GOLD      = 0x2,
    TRADE_FLAG_SUBMITTED = 0x4,
};

// Kinds of the outstanding request.
enum : uint32_t {
    TRADE_REQUEST_NONE = 0,
    TRADE_REQUEST_CANCEL,
    TRADE_REQUEST_SUBMIT,
    TRADE_REQUEST_OFFER_ITEM,
    TRADE_REQUEST_UNSUBMIT,
    TRADE_REQUEST_REMOVE_ITEM,
    TRADE_REQUEST_RETRACT_GOLD,
    TRADE_REQUEST_OFFER_GOLD,
};

// A record of one 32-bit field.
struct TrdMsgWord {
    uint32_t msgId;
    uint32_t value;
};

struct TradeOffer {
    uint32_t           gold = 0;
    TArray<TradeEntry> items{ 32 };
};

struct TradeCliContext {
    uint32_t   flags          = 0;
    uint32_t   pendingRequest = TRADE_REQUEST_NONE;
    uint32_t   pendingArgs[2] = {};  // item and quantity, or the gold amount
    TradeOffer own;
    TradeOffer partner;
    wchar_t *  partnerName = nullptr;
};

TradeCliContext * TradeCliGetContext ();
void TrdBroadcast (unsigned msgId, void * payload);
void TrdBroadcastWord (unsigned msgId, uint32_t word);
// Sends a record laid out by its send description on the game connection.
void TrdSend (const void * record, unsigned bytes);
template <class T> void TrdSend (const T & record) { TrdSend(&record, sizeof(record)); }
// Empties both offers and clears the flags and the request.
void TrdEnd (TradeCliContext * context);
// UI_MSG_TRADE_ITEM_REMOVED for each own entry, in order.
void TrdBroadcastOwnRemoved (TradeCliContext * context);
