#pragma once
// The trade client: the open trade of this client instance (property slot 22)
// with the player's own offer, the partner's offer and name, and the one
// request that may be outstanding. Every change of the own offer is a request
// that the game server accepts or refuses; only an accepted request changes
// the own offer. The trade window drives it and listens to the broadcasts.

#include <cstdint>

// Quantities go out in an 8-bit field.
constexpr unsigned TRADE_QUANTITY_MAX = 255;

struct TradeEntry {
    uint32_t item;
    uint32_t quantity;
};

// UI broadcasts; payloads are records of 32-bit words.
enum : unsigned {
    UI_MSG_TRADE_ITEM_ADDED             = 0x10000102,  // {item}
    UI_MSG_TRADE_ITEM_REMOVED           = 0x10000103,  // {item}
    UI_MSG_TRADE_ABORTED                = 0x1000015d,  // no payload
    UI_MSG_TRADE_PARTNER_GOLD_CHANGED   = 0x1000015e,  // no payload
    UI_MSG_TRADE_COMPLETED              = 0x1000015f,  // no payload
    UI_MSG_TRADE_REQUESTED              = 0x10000160,  // {asked by the partner (1) or opened (0), agent}
    UI_MSG_TRADE_STATE_CHANGED          = 0x10000161,  // no payload
    UI_MSG_TRADE_PARTNER_OFFER_CLEARED  = 0x10000162,  // no payload
    UI_MSG_TRADE_ENDED                  = 0x10000163,  // no payload
    UI_MSG_TRADE_STATUS                 = 0x10000164,  // {value}
    UI_MSG_TRADE_REQUEST_REFUSED        = 0x10000165,  // no payload
    UI_MSG_TRADE_REQUEST_ACCEPTED       = 0x10000166,  // no payload
};

// Requests: each returns false without sending while a request is
// outstanding or when its condition fails.
// True without sending when no trade is open.
bool TradeCliCancel ();
bool TradeCliSubmit ();
// Also false for a quantity above TRADE_QUANTITY_MAX: the wire cannot carry it.
bool TradeCliOfferItem (uint32_t item, uint32_t quantity);
// Only after a submit.
bool TradeCliUnsubmit ();
// Only for an item in the own offer.
bool TradeCliRemoveItem (uint32_t item);
// Only after a gold offer.
bool TradeCliRetractGold ();
// Only while no gold offer is made.
bool TradeCliOfferGold (uint32_t amount);

bool TradeCliIsRequestPending ();
// Entries stay valid until the offer next changes.
void TradeCliGetOwnOffer (uint32_t * gold, unsigned * count, const TradeEntry ** entries);
void TradeCliGetPartnerOffer (uint32_t * gold, unsigned * count, const TradeEntry ** entries);
// Null forgets the name.
void TradeCliSetPartnerName (const wchar_t name[]);
// Exact comparison; false without a stored name.
bool TradeCliIsPartner (const wchar_t name[]);
// Ends the trade; the mission client calls it when the map instance is left.
void TradeCliReset ();
