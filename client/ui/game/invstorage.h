#pragma once
// The account storage window (its pages of storage panes, the element page,
// stored gold and the Deposit and Withdraw buttons) and its tabs, which take
// items dropped on them into their pane.

#include "engine/frame/frame.h"

#include <cstdint>

// The game view's create record, UiMsgOpenInvAccount's payload: nonzero
// flags add the element page and the extra pane.
struct InvAccountCreate {
    uint32_t agent;
    uint32_t elementPage;
    uint32_t extraPane;
};

enum : FrameChildCode {
    INV_ACCOUNT_CHILD_PAGES    = 0,
    INV_ACCOUNT_CHILD_GOLD     = 1,
    INV_ACCOUNT_CHILD_DEPOSIT  = 2,
    INV_ACCOUNT_CHILD_WITHDRAW = 3,
    INV_ACCOUNT_CHILD_DEPOSIT_AMOUNT  = 4,
    INV_ACCOUNT_CHILD_WITHDRAW_AMOUNT = 5,
};

constexpr unsigned INV_STORAGE_PAGES        = 14;  // panes, then placeholders
constexpr unsigned INV_STORAGE_ELEMENT_PAGE = 14;
constexpr uint32_t INV_STORAGE_FIRST_BAG_SLOT = 7;

// The panes the account may use: by the chapters beyond the first, the
// storage counter and the extra pane.
unsigned InvStorageUnlocked (uint32_t chapterMask, uint32_t counterLimit, bool extraPane);
// The tab entry of a page (tooltip text and icon), given the unlocked count.
struct InvStorageTabEntry {
    unsigned tooltipTextId;
    unsigned icon;
};
InvStorageTabEntry InvStorageTabEntryOf (unsigned page, unsigned unlocked, bool extraPane);

// The tab's setup, from the window: its entry and whether it is locked.
struct InvStorageTabSetup {
    InvStorageTabEntry entry;
    uint32_t           locked;
};
// Above the button's own messages, which the tab passes on.
enum : unsigned {
    INV_STORAGE_TAB_MSG_SETUP = FRAME_MSG_EX + 64,  // const InvStorageTabSetup *
};
// A tab's notification to the pages: an item was dropped on it.
constexpr unsigned INV_STORAGE_TAB_NOTIFY_DROP = 9;  // const InvSlotDrop *

int InvAccountProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The page control's class pushed on UiCtlPageProc; its tabs get InvStorageTabProc.
int InvStoragePagesProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int InvStorageTabProc (const FrameMsgHdr & hdr, void * msg, void * reply);
