#pragma once
// The service pages of the vendor window, for its service table.

#include "engine/frame/frame.h"

constexpr unsigned VN_TEXT_MISSING    = 3;
constexpr unsigned VN_TEXT_LABEL_NONE = 100298;  // a table row without a text
constexpr unsigned VN_TEXT_LITERAL    = 8;       // string parameter 7 as it stands

// CHAR_TRANSACTION_BUY: the merchant's offer.
int VnBuyProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// CHAR_TRANSACTION_SELL: the player's items for the merchant.
int VnSellProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// CHAR_TRANSACTION_COLLECT: rewards for trophies.
int VnCollectProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// CHAR_TRANSACTION_CUSTOMIZE: the player's items made his own.
int VnCustomizeProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// CHAR_TRANSACTION_LEARN_SKILL: the trainer's skills for gold and a skill point.
int VnLearnSkillProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// CHAR_TRANSACTION_UNLOCK_HERO, _ITEM and _SKILL: account unlocks for reward
// points or free account unlocks.
int VnUnlockHeroProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int VnUnlockItemProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int VnUnlockSkillProc (const FrameMsgHdr & hdr, void * msg, void * reply);
