#pragma once
// The service pages of the vendor window, for its service table.

#include "engine/frame/frame.h"

#include <initializer_list>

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
// CHAR_TRANSACTION_ACCT_NAME_SET: the name the account shows.
int VnAcctNameSetProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// CHAR_TRANSACTION_GUILD_ADD_SERVICE: services the guild buys.
int VnGuildAddServiceProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// CHAR_TRANSACTION_GUILD_ADJUST_FACTION: faction points for the alliance.
int VnGuildAdjustFactionProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// CHAR_TRANSACTION_GUILD_REGISTER: a new guild's name and tag.
int VnGuildRegisterProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// CHAR_TRANSACTION_GUILD_TABARD: the guild's tabard designed and bought.
int VnGuildTabardProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Frames are placed from their parent's bottom-left corner; the pages lay
// out from the top as the player reads them.
void VnPlaceFromTop (FrameId frame, float parentHeight, MathVec2 topLeft, MathVec2 size);
// The shown buttons in a row at the bottom right of a parent of that size,
// the first at the right edge, each at least minWidth wide; the row's height.
float VnPlaceButtonRow (FrameId parent, MathVec2 size, std::initializer_list<FrameChildCode> rightToLeft,
                        float minWidth);
// The child's measured height at that width; 0 for a hidden or missing one.
float VnMeasureHeight (FrameId parent, FrameChildCode code, float width);
// CHAR_TRANSACTION_LEARN_SKILL: the trainer's skills for gold and a skill point.
int VnLearnSkillProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// CHAR_TRANSACTION_UNLOCK_HERO, _ITEM and _SKILL: account unlocks for reward
// points or free account unlocks.
int VnUnlockHeroProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int VnUnlockItemProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int VnUnlockSkillProc (const FrameMsgHdr & hdr, void * msg, void * reply);
