#pragma once
// The checkout pages: the checkout page with its payment card form and
// billing address form, and the purchase confirmation page. Card data lives
// in the card form's edits and the checkout record only: never logged, and
// the edits are emptied once a purchase went through or the store closes.

#include "engine/frame/frame.h"

#include <cstdint>

// The checkout page's and its forms' messages; the first two are the store
// frame's page messages.
enum : unsigned {
    STORE_CHECKOUT_MSG_FILL    = 70,  // StoreCheckoutRecord *; to the card form: reset
    STORE_CHECKOUT_MSG_REFRESH = 71,  // page: the cart changed; card form: StoreCheckoutRecord *
    STORE_CARD_MSG_OPTIONS     = 72,  // const GcShopPrices *: the payment options, once
    STORE_CHECKOUT_NOTIFY_READY   = 6,  // value: complete
    STORE_CHECKOUT_NOTIFY_TIMEOUT = 7,
};

constexpr FrameChildCode STORE_CHECKOUT_CHILD_CART = 0;
constexpr FrameChildCode STORE_CHECKOUT_CHILD_CARD = 1;
constexpr FrameChildCode STORE_CHECKOUT_CHILD_ADDRESS = 2;
constexpr FrameChildCode STORE_CHECKOUT_CHILD_SUMMARY = 3;
constexpr FrameChildCode STORE_CHECKOUT_CHILD_TEXT = 4;
constexpr FrameChildCode STORE_CHECKOUT_CHILD_ERROR = 6;

// The page's readiness bits.
enum : unsigned {
    STORE_READY_ADDRESS  = 0x1,
    STORE_READY_CARD     = 0x2,
    STORE_READY_SUBTOTAL = 0x4,
    STORE_READY_CART     = 0x8,
    STORE_READY_ALL      = 0xF,
};

// Card types of the payment options.
enum : int32_t {
    STORE_CARD_INVALID = 0,
    STORE_CARD_HIDDEN_A = 3,   // kept, not offered
    STORE_CARD_FOUR_DIGIT = 4,
    STORE_CARD_HIDDEN_B = 5,   // kept, not offered; four-digit code
    STORE_CARD_START_WAIVABLE = 8,
    STORE_CARD_START = 9,
    STORE_CARD_BANK = 12,
    STORE_CARD_BALANCE = 13,
    STORE_CARD_TYPES = 14,
};
constexpr unsigned STORE_CARD_OPTIONS = 14;
constexpr unsigned STORE_CHECKOUT_TIMEOUT_SECONDS = 600;

// The address form's and the card form's children the page's tests reach.
constexpr FrameChildCode STORE_ADDRESS_LINE1 = 0;
constexpr FrameChildCode STORE_ADDRESS_LINE2 = 1;
constexpr FrameChildCode STORE_ADDRESS_CITY = 2;
constexpr FrameChildCode STORE_ADDRESS_REGION = 3;
constexpr FrameChildCode STORE_ADDRESS_POSTAL = 5;
constexpr FrameChildCode STORE_ADDRESS_COUNTRY = 9;
constexpr FrameChildCode STORE_ADDRESS_STATE = 10;
constexpr FrameChildCode STORE_CARD_NAME = 0;
constexpr FrameChildCode STORE_CARD_NUMBER = 1;
constexpr FrameChildCode STORE_CARD_CODE = 2;
constexpr FrameChildCode STORE_CARD_BANK1 = 3;
constexpr FrameChildCode STORE_CARD_BANK2 = 4;
constexpr FrameChildCode STORE_CARD_BANK3 = 5;
constexpr FrameChildCode STORE_CARD_ISSUE = 6;
constexpr FrameChildCode STORE_CARD_BALANCE_TEXT = 9;
constexpr FrameChildCode STORE_CARD_EXPIRY_MONTH = 11;
constexpr FrameChildCode STORE_CARD_EXPIRY_YEAR = 12;
constexpr FrameChildCode STORE_CARD_START_MONTH = 13;
constexpr FrameChildCode STORE_CARD_START_YEAR = 14;
constexpr FrameChildCode STORE_CARD_NO_START = 15;
constexpr FrameChildCode STORE_CARD_OPTION_LIST = 18;

// A two-letter code as a list item's value, and back.
constexpr uint32_t StoreCodePack (const wchar_t code[]) {
    return code && code[0] ? (uint32_t) code[0] | (uint32_t) code[1] << 16 : 0;
}
void StoreCodeUnpack (uint32_t value, wchar_t code[3]);

// The country and state lists' order: non-zero when item a belongs after b.
int StoreCountryOrder (const wchar_t textA[], uint32_t codeA, const wchar_t textB[], uint32_t codeB);

int StoreCheckoutProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int StoreAddressFormProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int StoreCardFormProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int StoreConfirmProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// A labelled edit of a form with the store's edit filter; capacity maxChars + 1.
struct StoreFormEdit {
    FrameChildCode code;
    uint32_t       styles;
    unsigned       maxChars;
    unsigned       label;
};
FrameId StoreFormCreateEdit (FrameId parent, const StoreFormEdit & edit);
// A drop list of the forms: dropped-down height 160.
FrameId StoreFormCreateList (FrameId parent, FrameChildCode code, uint32_t styles);
// The country list (item 0 "no country", value "__") and the state list,
// both in the store's order; a refill after a language change keeps each
// list's choice by code (the state list's item 1 when the code is gone).
void    StoreFormFillLists (FrameId countries, FrameId states);
void    StoreFormRefillLists (FrameId countries, FrameId states);
// The value of the list's selected item, 0 when none is.
uint32_t StoreFormListValue (FrameId list);
// A picture of archive art, size its natural size and tex the part of the
// texture it shows from texPos (fractions of the texture).
FrameId StoreFormCreateImage (FrameId parent, FrameChildCode code, uint32_t styles, uint32_t art, const MathVec2 & size,
                              const MathVec2 & tex, const MathVec2 & texPos = {});
// The form's background panel behind its controls, transparent to the mouse.
FrameId StoreFormCreatePanel (FrameId parent, FrameChildCode code);
// Shows or hides a form's child.
void    StoreFormShow (FrameId parent, FrameChildCode code, bool show);
bool    StoreFormEditEmpty (FrameId parent, FrameChildCode code);
// The form's rows from the top, half a line apart, beside a column as wide
// as the widest label: a row's text label goes right-aligned into the column
// and its controls after it; a labelled edit's own label goes there too, so
// every edit and list starts at the same x. Rows without either span the
// width. A row's mark stands in a column at the right as wide as the widest
// mark. Measure adds the rows' heights.
constexpr FrameChildCode STORE_FORM_NONE   = (FrameChildCode) -1;
constexpr FrameChildCode STORE_FORM_PAIRED = (FrameChildCode) -2;  // controls[0] is a labelled edit
struct StoreFormRow {
    FrameChildCode label;   // a text, STORE_FORM_PAIRED or STORE_FORM_NONE
    FrameChildCode controls[3];
    unsigned       count;
    FrameChildCode mark = STORE_FORM_NONE;
};
float   StoreFormLayout (FrameId form, const StoreFormRow rows[], unsigned count, bool place);
