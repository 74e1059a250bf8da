// The authentication server's shop: the store's transactions answered with
// synthetic data. Opening links the account (or reports it unlinked), the
// catalogue holds a few products priced in the four currencies, and price,
// purchase, phone and close requests succeed unless the configuration names
// an error for them.

#include "testing/world/world.h"

#include "net/msg/tests/msgtestservers.h"
#include "net/services/hrvencrypt/tests/paymenttestkey.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace {

enum : unsigned {
    WORLD_SHOP_OPEN          = 29,
    WORLD_SHOP_BILLING       = 31,
    WORLD_SHOP_TEXT          = 36,
    WORLD_SHOP_CATALOG       = 39,
    WORLD_SHOP_PRICES        = 43,
    WORLD_SHOP_CLOSE         = 45,
    WORLD_SHOP_CATALOG_ALT   = 48,
    WORLD_SHOP_PHONE_CONFIRM = 51,
    WORLD_SHOP_PHONE_REQUEST = 52,
    WORLD_SHOP_STATUS        = 53,
    WORLD_SHOP_PURCHASE      = 54,
};

enum : unsigned {
    WORLD_SHOP_REPLY_WORD   = 28,
    WORLD_SHOP_REPLY_END    = 29,
    WORLD_SHOP_REPLY_TOTALS = 30,
    WORLD_SHOP_REPLY_LISTS  = 31,
    WORLD_SHOP_REPLY_ITEM   = 35,
    WORLD_SHOP_REPLY_PHONE  = 36,
    WORLD_SHOP_REPLY_STATUS = 38,
};

constexpr uint32_t WORLD_SHOP_REFUSED    = 9;
constexpr size_t   WORLD_SHOP_CARD_BLOCK = 28;  // the purchase's cipher block, after the id, serial and five words
constexpr uint32_t WORLD_SHOP_CURRENCY   = 0;
constexpr uint32_t WORLD_SHOP_DISCOUNT   = 0;
constexpr unsigned WORLD_SHOP_CURRENCIES = 4;
constexpr unsigned WORLD_SHOP_TABLES     = 3;

// The products: their codes and regular prices in the four currencies; the
// second table is the sale price (half), the third the phone price.
struct WorldProduct {
    uint32_t code;
    float    prices[WORLD_SHOP_CURRENCIES];
};
const WorldProduct s_worldProducts[] = {
    { 1, { 49.99f, 44.99f, 39.99f, 5990 } },
    { 2, { 29.99f, 24.99f, 19.99f, 3590 } },
    { 3, { 9.99f, 8.99f, 7.99f, 1190 } },
    { 13, { 19.99f, 16.99f, 14.99f, 2390 } },
    { 38, { 4.99f, 4.49f, 3.99f, 590 } },
};

uintptr_t WorldFloat (float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// The payment options of every subtotal: card types and their values (-1:
// an ordinary option, none the default).
const uint32_t s_worldCardTypes[]   = { 1, 2, 4, 8, 9, 12 };
const uint32_t s_worldCardValues[]  = { UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX };
static_assert(std::size(s_worldCardTypes) == std::size(s_worldCardValues));

bool WorldReplyDone (CMsgTestPeer & peer, uintptr_t serial, uint32_t error) {
    return peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, serial, error });
}

bool WorldSendCatalog (const WorldShop & shop, CMsgTestPeer & peer, uintptr_t serial) {
    if (shop.catalogError) {
        WorldPrint(L"auth: shop catalogue refused with %u", shop.catalogError);
        return WorldReplyDone(peer, serial, shop.catalogError);
    }
    for (const WorldProduct & product : s_worldProducts) {
        uint8_t fields[WORLD_SHOP_TABLES][16];
        for (unsigned table = 0; table < WORLD_SHOP_TABLES; ++table)
            for (unsigned c = 0; c < WORLD_SHOP_CURRENCIES; ++c) {
                const float    price = table == 1 ? product.prices[c] / 2 : product.prices[c];
                const uint32_t bits  = (uint32_t) WorldFloat(price);
                for (unsigned b = 0; b < 4; ++b)
                    fields[table][4 * c + b] = (uint8_t) (bits >> 8 * b);
            }
        if (!peer.Send({ WORLD_SHOP_REPLY_ITEM, serial, product.code, (uintptr_t) fields[0], (uintptr_t) fields[1],
                         (uintptr_t) fields[2], (uintptr_t) L"Local world" }, false))
            return false;
    }
    WorldPrint(L"auth: shop catalogue of %u products", (unsigned) std::size(s_worldProducts));
    // The end's first word is the discount mode, its second the currency.
    return peer.Send({ WORLD_SHOP_REPLY_END, serial, WORLD_SHOP_DISCOUNT, WORLD_SHOP_CURRENCY });
}

// An order's five amounts: subtotal, discount, total, tax, amount due.
bool WorldSendTotals (CMsgTestPeer & peer, uintptr_t serial, uint32_t order) {
    return peer.Send({ WORLD_SHOP_REPLY_TOTALS, serial, 0, WORLD_SHOP_CURRENCY, order, WorldFloat(9.99f),
                       WorldFloat(0), WorldFloat(9.99f), WorldFloat(0), WorldFloat(9.99f) });
}

// The digits' check digit (the card numbers' mod-10 sum) holds.
bool WorldCardCheckDigit (const std::string & digits) {
    unsigned sum = 0;
    for (size_t i = 0; i < digits.size(); ++i) {
        unsigned digit = (unsigned) (digits[digits.size() - 1 - i] - '0');
        if (i % 2)
            digit = digit * 2 > 9 ? digit * 2 - 9 : digit * 2;
        sum += digit;
    }
    return !digits.empty() && sum % 10 == 0;
}

// Deciphers the purchase's card block with the test key and prints what a
// payment back end would check, never the number itself: its last four
// digits, its check digit, the code's length, and the block's first bytes
// (every purchase pads afresh, so two blocks differ). False: no card text.
bool WorldCheckCardBlock (const CMsgTestPeer::Message & msg) {
    if (msg.record.size() < WORLD_SHOP_CARD_BLOCK + PAYMENT_TEST_BYTES) {
        WorldPrint(L"auth: shop card block missing");
        return false;
    }
    const uint8_t * block = msg.record.data() + WORLD_SHOP_CARD_BLOCK;
    std::string     error;
    std::string     text  = PaymentTestDecrypt(block, &error);
    const size_t    colon = text.find(':');
    if (!error.empty() || colon == std::string::npos) {
        const std::string reason = error.empty() ? "no separator" : error;
        WorldPrint(L"auth: shop card block refused: %s", std::wstring(reason.begin(), reason.end()).c_str());
        return false;
    }
    const std::string number = text.substr(0, colon);
    const size_t      code   = text.size() - colon - 1;
    const bool        digits = number.find_first_not_of("0123456789") == std::string::npos;
    const std::string ending = number.substr(number.size() > 4 ? number.size() - 4 : 0);
    WorldPrint(L"auth: shop card ending %s (%u digits, check digit %s), code of %u, block %02X%02X%02X%02X",
               std::wstring(ending.begin(), ending.end()).c_str(), (unsigned) number.size(),
               digits && WorldCardCheckDigit(number) ? L"good" : L"bad", (unsigned) code, block[0], block[1], block[2],
               block[3]);
    std::fill(text.begin(), text.end(), '\0');
    return true;
}

} // namespace

void WorldShopSetUp (CMsgTestPeer & peer, const WorldShop & shop) {
    peer.OnMessage(WORLD_SHOP_OPEN, [shop] (CMsgTestPeer & p, const CMsgTestPeer::Message & msg) {
        WorldPrint(L"auth: shop opened (%u)", shop.openError);
        return WorldReplyDone(p, msg.Word(1), shop.openError);
    });
    for (unsigned id : { WORLD_SHOP_CATALOG, WORLD_SHOP_CATALOG_ALT })
        peer.OnMessage(id, [shop] (CMsgTestPeer & p, const CMsgTestPeer::Message & msg) {
            return WorldSendCatalog(shop, p, msg.Word(1));
        });
    // Login and account creation link the account.
    for (unsigned id : { WORLD_SHOP_TEXT, WORLD_SHOP_BILLING })
        peer.OnMessage(id, [] (CMsgTestPeer & p, const CMsgTestPeer::Message & msg) {
            WorldPrint(L"auth: shop account linked");
            return p.Send({ WORLD_SHOP_REPLY_WORD, msg.Word(1), 0 }) && WorldReplyDone(p, msg.Word(1), 0);
        });
    peer.OnMessage(WORLD_SHOP_PRICES, [] (CMsgTestPeer & p, const CMsgTestPeer::Message & msg) {
        const uintptr_t options = std::size(s_worldCardTypes);
        return p.Send({ WORLD_SHOP_REPLY_LISTS, msg.Word(1), options, (uintptr_t) s_worldCardValues, options,
                        (uintptr_t) s_worldCardTypes })
            && WorldSendTotals(p, msg.Word(1), 0) && WorldReplyDone(p, msg.Word(1), 0);
    });
    peer.OnMessage(WORLD_SHOP_PURCHASE, [shop] (CMsgTestPeer & p, const CMsgTestPeer::Message & msg) {
        if (shop.purchaseError) {
            WorldPrint(L"auth: shop purchase refused with %u", shop.purchaseError);
            return WorldReplyDone(p, msg.Word(1), shop.purchaseError);
        }
        if (!WorldCheckCardBlock(msg))
            return WorldReplyDone(p, msg.Word(1), WORLD_SHOP_REFUSED);
        WorldPrint(L"auth: shop purchase");
        return WorldSendTotals(p, msg.Word(1), 1001) && WorldReplyDone(p, msg.Word(1), 0);
    });
    peer.OnMessage(WORLD_SHOP_PHONE_REQUEST, [] (CMsgTestPeer & p, const CMsgTestPeer::Message & msg) {
        // The first country's details: the number to text, the number to call.
        return p.Send({ WORLD_SHOP_REPLY_PHONE, msg.Word(1), WORLD_SHOP_CURRENCY, WorldFloat(9.99f), (uintptr_t) L"GB",
                        (uintptr_t) L"QV to 80010", (uintptr_t) L"0909 879 0101" })
            && WorldReplyDone(p, msg.Word(1), 0);
    });
    peer.OnMessage(WORLD_SHOP_PHONE_CONFIRM, [shop] (CMsgTestPeer & p, const CMsgTestPeer::Message & msg) {
        if (shop.purchaseError)
            return WorldReplyDone(p, msg.Word(1), shop.purchaseError);
        return WorldSendTotals(p, msg.Word(1), 1002) && WorldReplyDone(p, msg.Word(1), 0);
    });
    peer.OnMessage(WORLD_SHOP_CLOSE, [] (CMsgTestPeer & p, const CMsgTestPeer::Message & msg) {
        WorldPrint(L"auth: shop closed");
        return WorldReplyDone(p, msg.Word(1), 0);
    });
    // The character select page asks whether the shop offers anything, and
    // waits for the answer before any later request.
    peer.OnMessage(WORLD_SHOP_STATUS, [shop] (CMsgTestPeer & p, const CMsgTestPeer::Message & msg) {
        if (!shop.offer) {
            WorldPrint(L"auth: shop status refused: no offer");
            return WorldReplyDone(p, msg.Word(1), WORLD_SHOP_REFUSED);
        }
        return p.Send({ WORLD_SHOP_REPLY_STATUS, msg.Word(1), shop.offer }) && WorldReplyDone(p, msg.Word(1), 0);
    });
}
