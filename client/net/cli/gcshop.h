#pragma once
// The store's requests of the network client. Each is a transaction of the
// authentication server's queue and ends in its result event (source 0) on
// the application event context. The words and texts are the store pages'
// business: the client passes them on unchanged.

#include "client/net/cli/gcauth.h"

#include "base/rtl/error.h"

#include <cstdint>

enum : unsigned {
    NET_EVENT_SHOP_RESULT        = 55,   // int32 error; with a text or billing request, GcShopWordResult
    NET_EVENT_SHOP_CATALOG       = 56,   // GcShopCatalog
    NET_EVENT_SHOP_PURCHASE      = 59,   // GcShopTotals
    NET_EVENT_SHOP_PRICES        = 60,   // GcShopPrices
    NET_EVENT_SHOP_CLOSED        = 62,   // int32 error
    NET_EVENT_SHOP_PHONE_REQUEST = 190,  // GcShopPhoneResult
    NET_EVENT_SHOP_STATUS        = 193,  // GcShopWordResult
    NET_EVENT_SHOP_PHONE_CONFIRM = 201,  // GcShopTotals
};

// The catalogue reply's 16-byte item fields.
constexpr unsigned NET_SHOP_ITEM_FIELDS = 3;
constexpr unsigned NET_SHOP_FIELD_WORDS = 4;

struct GcShopWordResult {
    int32_t  error;
    uint32_t word;
};
STATIC_ASSERT(sizeof(GcShopWordResult) == 8);

// Events 59 and 201: 36 bytes.
struct GcShopTotals {
    int32_t  error;
    uint32_t words[3];
    float    values[5];   // the third as the server's, negated
};
STATIC_ASSERT(sizeof(GcShopTotals) == 36);

// Event 60: 168 bytes.
struct GcShopPrices {
    GcShopTotals totals;
    uint32_t     count;
    uint32_t     secondList[NET_SHOP_PRICES];
    uint32_t     firstList[NET_SHOP_PRICES];
};
STATIC_ASSERT(sizeof(GcShopPrices) == 168);

// Event 190: 92 bytes.
struct GcShopPhoneResult {
    int32_t  error;
    uint32_t word;
    float    value;
    wchar_t  text4[4];
    wchar_t  text20[20];
    wchar_t  text16[16];
};
STATIC_ASSERT(sizeof(GcShopPhoneResult) == 92);

// Event 56: 10768 bytes.
struct GcShopCatalog {
    int32_t  error;
    uint32_t words[2];    // the end of the catalogue's second word, then its first
    uint32_t itemCount;   // at most NET_SHOP_ITEMS
    uint32_t prices[NET_SHOP_ITEMS];
    // Word k of field f of item i at fields[f][k][i].
    uint32_t fields[NET_SHOP_ITEM_FIELDS][NET_SHOP_FIELD_WORDS][NET_SHOP_ITEMS];
    wchar_t  text[16];
    uint8_t  reserved[4064];
};
STATIC_ASSERT(sizeof(GcShopCatalog) == 10768);

// Error of a catalogue with more items than the record holds.
constexpr int NET_ERROR_SHOP_ITEMS = 10;

void GcApiShopRequestCatalog ();
void GcApiShopRequestCatalogAlt ();
// Asserts count <= NET_SHOP_ITEMS.
void GcApiShopRequestPrices (unsigned count, const uint32_t productIds[], const uint32_t secondWords[]);
// The card number and code travel only enciphered for the payment back end;
// the client keeps them no longer than until the request is sent.
void GcApiShopPurchase (const GcShopPurchase & purchase);
void GcApiShopPhoneRequest (uint32_t first, uint32_t second);
void GcApiShopPhoneConfirm (const uint32_t words[3], const wchar_t number[]);
void GcApiShopClose ();
void GcApiShopOpen (uint32_t openArg);
void GcApiShopLogin (const wchar_t loginName[], const wchar_t password[]);
// The birth date, two check boxes and the account texts in order.
void GcApiShopCreateAccount (const uint32_t words[5], const wchar_t * const texts[16]);
void GcApiShopQueryStatus ();
