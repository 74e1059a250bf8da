// Product codes, the price tables filled from the catalogue, and the sales.

#include "client/ui/store/storelocal.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "client/net/cli/gcshop.h"

#include <cstring>

namespace {

enum : unsigned {
    STORE_TABLE_CATALOG = 0,
    STORE_TABLE_PHONE_A = 1,
    STORE_TABLE_PHONE_B = 2,
    STORE_PRICE_TABLES  = 3,
};
STATIC_ASSERT(STORE_PRICE_TABLES == NET_SHOP_ITEM_FIELDS);
STATIC_ASSERT(STORE_CURRENCIES == NET_SHOP_FIELD_WORDS);
STATIC_ASSERT(STORE_CATALOG_ITEMS <= NET_SHOP_ITEMS);

// The catalogue price and the two phone options' prices, per entry and currency.
float s_storePrices[STORE_PRICE_TABLES][STORE_RECORDS][STORE_CURRENCIES];

// Runs of entries and their product codes: the first entry's code, counting
// up by step along the run.
struct ProductRun {
    unsigned first;
    unsigned last;
    unsigned code;
    unsigned step;  // 0: every entry of the run has the code
};

const ProductRun s_productRuns[] = {
    { 0, 5, 1, 0 },    { 6, 6, 15, 0 },   { 7, 12, 2, 0 },   { 13, 13, 16, 0 }, { 14, 14, 13, 0 },
    { 15, 15, 17, 0 }, { 16, 16, 23, 0 }, { 17, 17, 21, 0 }, { 18, 18, 32, 0 }, { 19, 19, 3, 0 },
    { 20, 28, 4, 1 },  { 29, 29, 14, 0 }, { 30, 30, 22, 0 }, { 31, 36, 18, 0 }, { 37, 42, 19, 0 },
    { 43, 48, 20, 0 }, { 49, 55, 24, 1 }, { 56, 56, 33, 0 }, { 57, 57, 35, 0 }, { 58, 58, 38, 0 },
    { 59, 59, 39, 0 }, { 60, 60, 36, 0 }, { 61, 61, 37, 0 }, { 62, 62, 41, 0 }, { 63, 63, 40, 0 },
    { 64, 70, 42, 1 }, { 71, 71, 50, 0 }, { 72, 72, 49, 0 }, { 73, 79, 51, 1 }, { 80, 80, 59, 0 },
    { 81, 81, 61, 0 }, { 82, 82, 62, 0 }, { 83, 83, 64, 0 }, { 84, 84, 58, 0 }, { 85, 85, 60, 0 },
    { 86, 86, 63, 0 }, { 87, 95, 65, 1 }, { 96, 96, 75, 0 }, { 97, 97, 74, 0 }, { 98, 99, 76, 1 },
};

constexpr unsigned STORE_PRODUCT_OTHER = 31;

// Entries whose sale halves the catalogue price.
bool StoreIsHalfPriceEntry (unsigned entry) {
    return StoreIsGroupMember(entry) || entry == 17 || entry == 63;
}

bool StoreGroupIsOnSale (const StoreCart & cart, unsigned entry, bool considerCart) {
    const uint32_t flags = cart.m_storeFlags;
    if (flags & 0x10)
        return true;
    if (!(flags & 0x4))
        return false;
    if (!considerCart)
        return true;
    if (cart.m_discount == 2)
        return cart.m_groupChoice == entry || cart.m_groupChoice == STORE_NO_ENTRY;
    if (cart.m_groupChoice == entry)
        return false;
    for (unsigned member : s_storeSlotGroup) {
        if (member != cart.m_groupChoice && StoreCartFind(cart, member) >= 0)
            return member == entry;
    }
    return cart.m_groupChoice != STORE_NO_ENTRY;
}

void StorePriceRow (unsigned table, unsigned entry, float out[STORE_CURRENCIES]) {
    ASSERT(entry < STORE_RECORDS);
    memcpy(out, s_storePrices[table][entry], sizeof(s_storePrices[table][entry]));
}

float StoreWordFloat (uint32_t word) {
    float value;
    memcpy(&value, &word, sizeof(value));
    return value;
}

} // namespace

unsigned StoreEntryGetProductCode (unsigned entry) {
    for (const ProductRun & run : s_productRuns)
        if (entry >= run.first && entry <= run.last)
            return run.code + run.step * (entry - run.first);
    return STORE_PRODUCT_OTHER;
}

bool StoreEntryIsOffered (unsigned) {
    return false;
}

bool StoreEntryHasDirectPurchase (unsigned) {
    return false;
}

bool StoreCartSetCatalog (StoreCart * cart, const GcShopCatalog & reply) {
    const uint32_t currency = reply.words[0];
    const uint32_t discount = reply.words[1];
    if (currency >= STORE_CURRENCIES || discount >= STORE_DISCOUNTS || reply.itemCount > STORE_CATALOG_ITEMS) {
        LogPrintf(2, "Store: catalogue dropped: currency %u, discount mode %u, %u items", currency, discount,
                  reply.itemCount);
        return false;
    }
    cart->m_currency = currency;
    cart->m_discount = discount;
    // Every table: a row the reply leaves out must not keep an earlier
    // catalogue's price (another account may have opened the store before).
    memset(s_storePrices, 0, sizeof(s_storePrices));
    for (unsigned item = 0; item < reply.itemCount; ++item) {
        for (unsigned entry = 0; entry < STORE_RECORDS; ++entry) {
            if (StoreEntryGetProductCode(entry) != reply.prices[item])
                continue;
            for (unsigned table = 0; table < STORE_PRICE_TABLES; ++table)
                for (unsigned c = 0; c < STORE_CURRENCIES; ++c)
                    s_storePrices[table][entry][c] = StoreWordFloat(reply.fields[table][c][item]);
        }
    }
    return true;
}

void StoreCartNotePurchase (StoreCart * cart, const GcShopTotals & reply) {
    // The amount is word 6 of the record.
    if (reply.values[2] > 0)
        cart->m_paid = 1;
}

bool StoreCartIsOnSale (const StoreCart & cart, unsigned entry, bool considerCart) {
    ASSERT(entry < STORE_RECORDS);
    const uint32_t flags = cart.m_storeFlags;
    if (StoreIsGroupMember(entry))
        return StoreGroupIsOnSale(cart, entry, considerCart);
    switch (entry) {
        case 17:
        case 63: return flags & 0x10;
        case 19: return flags & 0x2000;
        case 49: case 50: case 51: case 52: case 53:
        case 87: return flags & 0x800;
        case 61: return flags & (0x8 | 0x2000);
        case 70: case 79:
        case 98: return flags & 0x1000;
        default: return false;
    }
}

float StoreCartGetRegularPrice (const StoreCart & cart, float salePrice) {
    // Exact comparisons: the catalogue's values are these very floats.
    switch (cart.m_currency) {
        case 0:
        case 1:
            if (salePrice == 4.95f)
                return 9.95f;
            if (salePrice == 4.99f || salePrice == 7.49f)
                return 9.99f;
            return 0;
        case 2: return salePrice == 4.49f || salePrice == 6.74f ? 8.99f : 0;
        case 3: return salePrice == 2.99f || salePrice == 4.49f ? 5.99f : 0;
        default: return 0;
    }
}

void StorePriceGet (unsigned entry, float out[STORE_CURRENCIES]) {
    StorePriceRow(STORE_TABLE_CATALOG, entry, out);
}

void StorePriceGetHalf (unsigned entry, float out[STORE_CURRENCIES]) {
    StorePriceRow(STORE_TABLE_CATALOG, entry, out);
    for (unsigned c = 0; c < STORE_CURRENCIES; ++c)
        out[c] /= 2;
}

void StoreCartGetPhonePriceA (const StoreCart & cart, float out[STORE_CURRENCIES]) {
    StorePriceRow(STORE_TABLE_PHONE_A, cart.m_currentEntry, out);
}

void StoreCartGetPhonePriceB (const StoreCart & cart, float out[STORE_CURRENCIES]) {
    StorePriceRow(STORE_TABLE_PHONE_B, cart.m_currentEntry, out);
}

StorePriceBox StoreCartGetPriceBox (const StoreCart & cart, unsigned entry) {
    StorePriceBox box = {};
    StorePriceGet(entry, box.prices);
    box.currency = cart.m_currency;
    if (!StoreCartIsOnSale(cart, entry, true))
        return box;
    const float price = box.prices[cart.m_currency];
    if (StoreIsHalfPriceEntry(entry)) {
        box.regularPrice = price;
        StorePriceGetHalf(entry, box.prices);
    } else {
        box.regularPrice = StoreCartGetRegularPrice(cart, price);
    }
    return box;
}
