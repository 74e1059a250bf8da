#pragma once
// Gold on the heads-up display: the amount display (platinum and gold of an
// amount, dragged as carried or stored gold), the amount entry of a trade
// offer, and the dialog asking how much gold to move. Amounts never exceed
// what the source may give: what is typed beyond it is cut back at once.

#include "engine/frame/frame.h"
#include "engine/text/text.h"

#include <cstdint>

constexpr unsigned GM_GOLD_PER_PLATINUM = 1000;

// Drag types of gold; the drag data is the amount shown (uint32_t).
enum : uint32_t {
    GM_DRAG_GOLD_CARRIED = 3,
    GM_DRAG_GOLD_STORED  = 4,
};

// Amount display styles.
enum : uint32_t {
    GM_GOLD_STYLE_CARRIED      = 0x8000,   // shows and follows the gold carried; drags it
    GM_GOLD_STYLE_STORED       = 0x10000,  // shows and follows the gold in storage; drags it
    GM_GOLD_STYLE_WARN_CARRIED = 0x20000,  // warns of an amount above the gold carried
    GM_GOLD_STYLE_WARN_TOTAL   = 0x40000,  // warns of an amount above carried plus stored gold
};

constexpr uint32_t GM_GOLD_COLOR_NORMAL = 0xFFFFEAB8;
constexpr uint32_t GM_GOLD_COLOR_WARN   = 0xFFFC423B;

enum : FrameChildCode {
    GM_GOLD_CHILD_PLATINUM = 0,  // hidden below one platinum
    GM_GOLD_CHILD_GOLD     = 1,
};

enum : unsigned {
    GM_GOLD_MSG_SET_AMOUNT = FRAME_MSG_EX,  // value: the amount
};

// A click on the display; value 0. A drag of its gold ended; value: the
// target's answer, 0 when refused.
constexpr unsigned GM_GOLD_NOTIFY_CLICKED    = FRAME_NOTIFY_EX;
constexpr unsigned GM_GOLD_NOTIFY_DRAG_ENDED = FRAME_NOTIFY_EX + 1;

int GmGoldProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The amount entry: an edit box of at most the gold carried.
enum : unsigned {
    GM_GOLD_EDIT_MSG_LOCK       = FRAME_MSG_EX,      // no argument: the offer can no longer change
    GM_GOLD_EDIT_MSG_GET_AMOUNT = FRAME_MSG_EX + 1,  // reply: uint32_t
};

// The player typed a new amount; value: the amount.
constexpr unsigned GM_GOLD_EDIT_NOTIFY_CHANGED = FRAME_NOTIFY_EX;

constexpr FrameChildCode GM_GOLD_EDIT_CHILD_EDIT = 0;

int GmGoldEditProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The amount dialog (its creator pushes the dialog frame on top). Its style
// picks the most it offers: a deposit, a withdrawal, else the gold carried.
enum : uint32_t {
    GM_GOLD_AMOUNT_STYLE_DEPOSIT  = 0x1000,
    GM_GOLD_AMOUNT_STYLE_WITHDRAW = 0x2000,
};

// The required create record; either text may be null.
struct GmGoldAmountCreate {
    CodedText title;
    CodedText prompt;
    unsigned  limit;  // the most that may be chosen; 0: by the style, from the gold
};

enum : FrameChildCode {
    GM_GOLD_AMOUNT_CHILD_PROMPT = 0,
    GM_GOLD_AMOUNT_CHILD_EDIT   = 1,
    GM_GOLD_AMOUNT_CHILD_OK     = 2,
    GM_GOLD_AMOUNT_CHILD_CANCEL = 3,
};

// The player confirmed; value: the amount, at least 1. The dialog then closes.
constexpr unsigned GM_GOLD_AMOUNT_NOTIFY_CHOSEN = FRAME_NOTIFY_EX;

int GmGoldAmountDlgProc (const FrameMsgHdr & hdr, void * msg, void * reply);
