#pragma once
// The service pages of the vendor window, for its service table.

#include "engine/frame/frame.h"

constexpr unsigned VN_TEXT_MISSING    = 3;
constexpr unsigned VN_TEXT_LABEL_NONE = 100298;  // a table row without a text

// CHAR_TRANSACTION_BUY: the merchant's offer.
int VnBuyProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// CHAR_TRANSACTION_SELL: the player's items for the merchant.
int VnSellProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// CHAR_TRANSACTION_COLLECT: rewards for trophies.
int VnCollectProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// CHAR_TRANSACTION_CUSTOMIZE: the player's items made his own.
int VnCustomizeProc (const FrameMsgHdr & hdr, void * msg, void * reply);
