#pragma once
// The UI messages between the inventory windows and the game view, and the
// records they carry (records of 32-bit words, owned by the sender).

#include <cstdint>

enum : unsigned {
    UI_MSG_ITEM_DRAG_STATE          = 0x10000100,  // uint32_t[2]: {item, kit}, the pending salvage
    UI_MSG_OPEN_DYE                 = 0x10000190,  // uint32_t[2]: {dye, item}
    UI_MSG_INVENTORY_SELECTED_AGENT = 0x1000019c,  // uint32_t *: the agent shown, preset by the sender
    UI_MSG_ITEM_DROP_ON_AGENT       = 0x1000019d,  // UiMsgItemDropOnAgent
    UI_MSG_INVENTORY_ACTION         = 0x1000019e,  // UiMsgInventoryAction
    UI_MSG_UPGRADE_BEGIN            = 0x100001a1,  // UiMsgUpgradeBegin
};

constexpr uint32_t INV_SLOT_ANY = 255;  // any free slot of the bag

struct UiMsgItemDropOnAgent {
    uint32_t item;
    uint32_t agent;
};

struct UiMsgInventoryAction {
    uint32_t item;
    uint32_t bagSlot;
    uint32_t slot;   // INV_SLOT_ANY: any free one
    uint32_t split;  // 1: ask how many
};

struct UiMsgUpgradeBegin {
    uint32_t reserved;
    uint32_t rarity;
    uint32_t target;
    uint32_t component;
};

// Broadcasts the move of item into the bag slot; with shift held a stack
// of more than one asks how many.
void InvBroadcastAction (uint32_t item, uint32_t bagSlot, uint32_t slot, uint32_t shift);
