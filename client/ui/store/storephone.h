#pragma once
// The phone payment page: buys the entry of a direct purchase by telephone.
// It asks the shop service for the payment details of an option, shows them
// in the option's form, and sends the code the player types there for
// confirmation. The store frame handles the confirmation reply.

#include "engine/frame/frame.h"

#include <cstdint>

// Messages to an option form, and its notification to the page.
enum : unsigned {
    STORE_PHONE_MSG_RESET   = 70,
    STORE_PHONE_MSG_DETAILS = 71,  // const GcShopPhoneResult *, checked by the page
    STORE_PHONE_MSG_PRICE   = 72,  // const StorePriceBox *
    STORE_PHONE_NOTIFY_SEND = 6,   // param: the code typed, at most STORE_PHONE_CODE_CHARS
    STORE_PHONE_NOTIFY_ERROR = 6,  // the page to the store frame; param: the GcShopPhoneResult
    STORE_PHONE_TILE_MSG_PRICE    = 70,  // const StorePriceBox *
    STORE_PHONE_TILE_NOTIFY_QUERY  = 6,  // param: uint32_t *, set when the tile's option is the chosen one
    STORE_PHONE_TILE_NOTIFY_CHOSEN = 7,
};

constexpr unsigned STORE_PHONE_CODE_CHARS = 18;
constexpr unsigned STORE_PHONE_OPTIONS    = 2;
constexpr unsigned STORE_PHONE_NO_OPTION  = 2;
constexpr unsigned STORE_PHONE_COUNTRIES  = 2;  // 0 "GB", 1 "DE"

// The page's children, and the form's the tests reach.
enum : FrameChildCode {
    STORE_PHONE_TILE_FIRST = 0,
    STORE_PHONE_FORM_FIRST = 2,
    STORE_PHONE_WAIT       = 4,
    STORE_PHONE_FORM_SEND  = 0,
    STORE_PHONE_FORM_BADGE = 4,   // shown for option 0 in the first country
    STORE_PHONE_FORM_BOX   = 6,
    STORE_PHONE_FORM_DETAILS = 9,
    STORE_PHONE_FORM_INFO_LINK = 10,
    STORE_PHONE_FORM_LINK_FIRST = 13,  // the three web page links
    STORE_PHONE_FORM_INFO  = 17,
};

// The three link tables' index of an entry; asserts for an entry without one.
unsigned StorePhoneLinkIndex (unsigned entry);
// The web page that link (0 to 2) of the form opens for the entry, the
// country index and the option: an https address on the store's site.
void StorePhoneLinkAddress (unsigned link, unsigned entry, unsigned countryIndex, unsigned option, unsigned chars,
                            char address[]);

// The page (create: none), an option tile and an option form (create: the
// option), and a form's information popup (create: the display text).
int StorePhonePageProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int StorePhoneTileProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int StorePhoneFormProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int StorePhoneInfoProc (const FrameMsgHdr & hdr, void * msg, void * reply);
