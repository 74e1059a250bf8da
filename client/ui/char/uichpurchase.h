#pragma once
// The purchase offer banner of the character-select page (its child
// UI_CHAR_CHILD_PURCHASE "Purchase"): a picture, a title, a body text and a
// button for something the account does not own yet. The offer is picked
// from the account's access and feature bits and unlock counts when the
// banner is created; the offer word that the authentication server sent
// (UI_CHAR_PURCHASE_MSG_SET_WORD) then picks the texts and the picture.
// A click on the banner or its button notifies the page
// UI_CHAR_PURCHASE_NOTIFY_OPEN, which opens the offer's web page.

#include "engine/frame/frame.h"

#include <cstdint>

// Create parameter: none.
int UiCharPurchaseProc (const FrameMsgHdr & hdr, void * msg, void * reply);

constexpr FrameChildCode UI_CHAR_CHILD_PURCHASE = 9;

enum : unsigned {
    UI_CHAR_PURCHASE_MSG_SET_WORD = FRAME_MSG_EX,  // value: the offer word
    UI_CHAR_PURCHASE_MSG_GET      = FRAME_MSG_EX + 1,  // reply: UiCharPurchaseState
};

enum : unsigned {
    UI_CHAR_PURCHASE_NOTIFY_OPEN = FRAME_NOTIFY_EX,
};

enum : FrameChildCode {
    UI_CHAR_PURCHASE_CHILD_BUTTON = 0,
    UI_CHAR_PURCHASE_CHILD_TITLE  = 1,
    UI_CHAR_PURCHASE_CHILD_BODY   = 2,
};

// The offer when no row of the table matches.
constexpr uint32_t UI_CHAR_PURCHASE_OFFER_DEFAULT = 100;
// The offer word before the page sets one.
constexpr uint32_t UI_CHAR_PURCHASE_WORD_NONE = 0xffffffffu;

struct UiCharPurchaseState {
    uint32_t offerId;
    uint32_t offerWord;
    uint32_t titleTextId;  // what the banner shows now
    uint32_t bodyTextId;
    uint32_t artId;        // 0 before an offer word is set
};

// The first offer whose conditions the account meets (GcApi account access,
// features and unlock counts), else UI_CHAR_PURCHASE_OFFER_DEFAULT.
uint32_t UiCharPurchaseChooseOffer ();
