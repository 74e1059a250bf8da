#pragma once
// The store's shared cart: the lines the player collects, the catalogue's
// currency, discount mode and prices, the sale rules, the swap of entries to
// the edition of the player's territory and language, the purchase rules, and
// the entries' art files fetched on demand.
//
// The store frame owns the one StoreCart; pages reach it with
// StoreCartGetContext and call the functions below on it. Every change is
// broadcast as a store page message. The price tables and the file table are
// process-wide: they outlive a store frame. Everything runs on the thread of
// the application's event context. An entry is a store entry index below
// STORE_RECORDS (asserted).

#include <cstdint>

#include "base/rtl/array.h"
#include "client/const/constaccount.h"

struct GcShopCatalog;
struct GcShopTotals;

constexpr unsigned STORE_CURRENCIES    = 4;
constexpr unsigned STORE_DISCOUNTS     = 4;
constexpr unsigned STORE_CATALOG_ITEMS = 78;
constexpr unsigned STORE_NO_ENTRY      = STORE_RECORDS;
// More units than this in the cart block every further add.
constexpr unsigned STORE_CART_UNITS_MAX = 127;

// The store's page messages (FrameBroadcastMsg). An entry or a file id is the
// payload's value (FrameMsgValue; an entry as int), a record is pointed to;
// queries answer through the reply slot.
enum StoreMsg : unsigned {
    StoreMsgCartAdded       = 0x20000000,  // entry
    StoreMsgCategoryChanged = 0x20000001,
    StoreMsgPurchaseDone    = 0x20000002,
    StoreMsgCatalogueReset  = 0x20000003,
    StoreMsgGetContext      = 0x20000004,  // reply: StoreCart * slot
    StoreMsgGetCategory     = 0x20000005,
    StoreMsgFileReady       = 0x20000006,  // file id
    StoreMsgEntrySelected   = 0x20000007,
    StoreMsgBuyNow          = 0x20000008,  // entry
    StoreMsgPhoneSubmitted  = 0x20000009,
    StoreMsgCartRemoved     = 0x2000000A,  // entry, -1 once a clear is done
    StoreMsgCartQuantity    = 0x2000000B,  // StoreCartQuantityMsg
    StoreMsgSelectCategory  = 0x2000000C,
    StoreMsgShowPromo       = 0x2000000D,
    StoreMsgCartReplaced    = 0x2000000E,  // StoreCartReplacedMsg
    StoreMsgCartReplaceDone = 0x2000000F,
    StoreMsgLinkPageShown   = 0x20000010,
};

struct StoreCartQuantityMsg {
    int      entry;
    unsigned quantity;
};

struct StoreCartReplacedMsg {
    int oldEntry;
    int newEntry;
};

struct StoreCartLine {
    const ConstStoreRecord * entry;
    unsigned                 quantity;
};

struct StoreCart {
    TArray<StoreCartLine> m_lines { 32 };  // insertion order, a removal moves the last line into the gap
    unsigned m_currentEntry = 0;           // the entry bought directly
    unsigned m_currency     = 0;           // below STORE_CURRENCIES
    unsigned m_discount     = 0;           // below STORE_DISCOUNTS
    uint32_t m_storeFlags   = 0;           // given when the store opened
    unsigned m_groupChoice  = STORE_NO_ENTRY;  // the exclusive group's full-price entry
    unsigned m_paid         = 0;
};

// What a price text shows: the price per currency, the currency, and the
// regular price beside a sale price (0 = none).
struct StorePriceBox {
    float    prices[STORE_CURRENCIES];
    unsigned currency;
    float    regularPrice;
};

// The store frame's cart, asked of every frame that registered for
// StoreMsgGetContext; null when no store is open.
StoreCart * StoreCartGetContext ();

// Lines.
int                   StoreCartFind (const StoreCart & cart, unsigned entry);  // -1 when absent
unsigned              StoreCartGetQuantity (const StoreCart & cart, unsigned entry);
const StoreCartLine * StoreCartLinesBegin (const StoreCart & cart);
const StoreCartLine * StoreCartLinesEnd (const StoreCart & cart);
// One more unit, without a limit check: pages ask StoreCartCheckAdd first.
void StoreCartAdd (StoreCart * cart, unsigned entry);
// The entry must be in the cart; dependent lines that no longer qualify go too.
void StoreCartRemove (StoreCart * cart, unsigned entry);
// Clamped to StoreCartGetBuyLimit(entry, false).
void StoreCartSetQuantity (StoreCart * cart, unsigned entry, unsigned quantity);
void StoreCartClear (StoreCart * cart);

void     StoreCartSetStoreFlags (StoreCart * cart, uint32_t flags);
uint32_t StoreCartTestFlags (const StoreCart & cart, uint32_t mask);
void     StoreCartSetCurrentEntry (StoreCart * cart, unsigned entry);
unsigned StoreCartGetCurrentEntry (const StoreCart & cart);
unsigned StoreCartGetCurrentProduct (const StoreCart & cart);
// Swaps every line to the edition of the home territory and text language.
void     StoreCartApplyEdition (StoreCart * cart);

// Prices and sales.
unsigned StoreEntryGetProductCode (unsigned entry);
// No entry is offered for listing or for direct purchase.
bool     StoreEntryIsOffered (unsigned entry);
bool     StoreEntryHasDirectPurchase (unsigned entry);
// False, logged, and nothing changed for a reply the cart cannot hold.
bool     StoreCartSetCatalog (StoreCart * cart, const GcShopCatalog & reply);
void     StoreCartNotePurchase (StoreCart * cart, const GcShopTotals & reply);
bool     StoreCartIsOnSale (const StoreCart & cart, unsigned entry, bool considerCart);
// The regular price of a sale price in the cart's currency, 0 when none.
float    StoreCartGetRegularPrice (const StoreCart & cart, float salePrice);
void     StorePriceGet (unsigned entry, float out[STORE_CURRENCIES]);
void     StorePriceGetHalf (unsigned entry, float out[STORE_CURRENCIES]);
void     StoreCartGetPhonePriceA (const StoreCart & cart, float out[STORE_CURRENCIES]);
void     StoreCartGetPhonePriceB (const StoreCart & cart, float out[STORE_CURRENCIES]);
// The price box of a cart row.
StorePriceBox StoreCartGetPriceBox (const StoreCart & cart, unsigned entry);

// Purchase rules.
enum StoreAddResult : unsigned {
    STORE_ADD_OK                    = 0,
    STORE_ADD_UNAVAILABLE           = 1,  // none left, or not sold to this account
    STORE_ADD_NEEDS_CHAPTER         = 2,  // one the account lacks and the cart does not hold
    STORE_ADD_NEEDS_FIRST           = 3,  // chapter access bit 0x1
    STORE_ADD_NEEDS_CHAPTER_OR_PACK = 4,  // a chapter or entry 54 in the cart
    STORE_ADD_CART_FULL             = 5,  // more than STORE_CART_UNITS_MAX units
};
// How many more units the account may buy; considerCart counts the entry's
// own line against it.
unsigned       StoreCartGetBuyLimit (const StoreCart & cart, unsigned entry, bool considerCart);
StoreAddResult StoreCartCheckAdd (const StoreCart & cart, unsigned entry);
// Whether the cart holds an entry of a chapter of the mask (bits 0x2, 0x4,
// 0x8, 0x10; 0xFFFFFFFF selects all).
bool           StoreCartHasChapter (const StoreCart & cart, uint32_t mask);

// Art files. 1 once the file is in the archive, 0 while it is not: the first
// call asks the download manager for it; the call that finds it ready
// broadcasts StoreMsgFileReady. Allocates nothing once the file is known.
unsigned StoreFilePrefetch (uint32_t fileId, bool closeWhenReady);
// Every art file of the category's entries of the current edition; their
// handles stay open until StoreFileReleaseAll.
void     StoreFilePrefetchCategory (unsigned category);
void     StoreFileReleaseAll ();
