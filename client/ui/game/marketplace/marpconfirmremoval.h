#pragma once
// The confirmation asked before an item leaves the marketplace. Its owner
// creates it as a child frame with a MarpConfirmRemovalCreate, may hand it
// the agent and inventory slot the action concerns, and reads them back when
// the answer comes: notify MARP_CONFIRM_REMOVAL_NOTIFY_CONFIRMED or _CANCELLED
// with the target item id as value.

#include "engine/frame/frame.h"

#include <cstdint>

constexpr unsigned MARKETPLACE_CONFIRM_REMOVAL_REASONS = 10;

struct MarpConfirmRemovalCreate {
    uint32_t targetItemId;     // not 0
    uint32_t secondaryItemId;  // the item named; 0 names the target
    uint32_t removalReason;    // below MARKETPLACE_CONFIRM_REMOVAL_REASONS, not 1
};

struct MarpInventorySlot {
    uint32_t bag;
    uint32_t slot;
};

enum : unsigned {
    MARP_CONFIRM_REMOVAL_MSG_GET_ITEM  = FRAME_MSG_EX,      // msg: uint32_t * out
    MARP_CONFIRM_REMOVAL_MSG_GET_AGENT = FRAME_MSG_EX + 1,  // msg: uint32_t * out; set before
    MARP_CONFIRM_REMOVAL_MSG_GET_SLOT  = FRAME_MSG_EX + 2,  // msg: MarpInventorySlot * out; set before
    MARP_CONFIRM_REMOVAL_MSG_SET_AGENT = FRAME_MSG_EX + 3,  // msg: const uint32_t *
    MARP_CONFIRM_REMOVAL_MSG_SET_SLOT  = FRAME_MSG_EX + 4,  // msg: const MarpInventorySlot *
};

enum : unsigned {
    MARP_CONFIRM_REMOVAL_NOTIFY_CONFIRMED = 6,
    MARP_CONFIRM_REMOVAL_NOTIFY_CANCELLED = 7,
};

int MarpConfirmRemovalProc (const FrameMsgHdr & hdr, void * msg, void * reply);
