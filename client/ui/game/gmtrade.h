#pragma once
// The trade window, floating dialog DLG_TRADE of the game view: the prompt
// of an incoming request, then the two offers of one player-to-player trade.
// Every change the player makes is one request to the trade client; the
// window runs at most one at a time, with its controls disabled meanwhile.

#include "engine/frame/frame.h"

#include <cstdint>

// The create param: the record of UI_MSG_TRADE_REQUESTED.
struct GmTradeOpen {
    uint32_t incoming;       // the partner asked: the prompt shows first
    uint32_t partnerPlayer;
};

enum : unsigned {
    GM_TRADE_MSG_VIEW         = FRAME_MSG_EX,      // presses the prompt's View
    GM_TRADE_MSG_IS_VIEW_OPEN = FRAME_MSG_EX + 1,  // reply: uint32_t, 1 past the prompt
    GM_TRADE_MSG_GET_PARTNER  = FRAME_MSG_EX + 2,  // reply: uint32_t, the partner's player id
};

// To the game view.
enum : unsigned {
    GM_TRADE_NOTIFY_OVER        = FRAME_NOTIFY_EX,
    GM_TRADE_NOTIFY_VIEW_OPENED = FRAME_NOTIFY_EX + 1,
};

enum : FrameChildCode {
    GM_TRADE_CHILD_MODIFY           = 0,
    GM_TRADE_CHILD_CANCEL           = 1,
    GM_TRADE_CHILD_ACCEPT           = 2,
    GM_TRADE_CHILD_PARTNER_OFFER    = 3,
    GM_TRADE_CHILD_PARTNER_STATUS   = 4,
    GM_TRADE_CHILD_WARN_MODIFIED    = 5,
    GM_TRADE_CHILD_PLAYER_OFFER     = 6,
    GM_TRADE_CHILD_PARTNER_CART     = 7,
    GM_TRADE_CHILD_PLAYER_CART      = 8,
    GM_TRADE_CHILD_PARTNER_GOLD     = 9,
    GM_TRADE_CHILD_PLAYER_GOLD      = 10,
    GM_TRADE_CHILD_CONFIRM          = 11,
    GM_TRADE_CHILD_PROMPT           = 12,
    GM_TRADE_CHILD_DECLINE          = 13,
    GM_TRADE_CHILD_VIEW             = 14,
};

// Chat channel of the trade's notes.
constexpr uint32_t GM_TRADE_CHAT_CHANNEL = 10;

int DlgTradeProc (const FrameMsgHdr & hdr, void * msg, void * reply);
