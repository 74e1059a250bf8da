#pragma once
// The inventory window, floating dialog 17 of the game view: the posse
// roster choosing the agent, the equipment pane of that agent, the bag bar
// with the trash, and at most one open bag.

#include "engine/frame/frame.h"

#include <cstdint>

enum : FrameChildCode {
    INV_CHILD_BAG_FIRST = 0,  // the open bag's window: child code = its bag slot
    INV_CHILD_BAG_BAR   = 6,
    INV_CHILD_EQUIPMENT = 7,
    INV_CHILD_DIVIDER   = 8,
    INV_CHILD_ROSTER    = 9,
};

enum : unsigned {
    INV_MSG_AGGREGATE_OPENED = 70,  // switch to bag slot 4
    INV_MSG_AGGREGATE_CLOSED = 71,  // re-open the remembered bag
    INV_MSG_OPEN_BAG_KEY     = 72,  // value: bag slot; opens it unless it is open
    INV_MSG_SELECT_BAG       = 73,  // value: bag slot; selecting the open one closes it
};

// Notifications to the game view.
enum : unsigned {
    INV_NOTIFY_BAG_OPENED      = 6,   // value: bag slot
    INV_NOTIFY_SINGLE_BAG      = 7,   // the player chose one bag: the aggregate view closes
    INV_NOTIFY_AGGREGATE_QUERY = 8,   // param: uint32_t *, 1 while the aggregate view is open
    INV_NOTIFY_EQUIP_SETS      = 9,
    INV_NOTIFY_PVP_ITEMS       = 10,
};

// The bag bar's slots hold the carried bags; slot 4 takes equippable items only.
constexpr unsigned INV_CARRIED_BAGS   = 5;
constexpr unsigned INV_BAG_NONE       = 21;
constexpr unsigned INV_PREF_LAST_BAG  = 9;   // value preference: bag slot + 1, 0 or 22 for none
constexpr unsigned INV_KEY_BAG_FIRST  = 178;
constexpr unsigned INV_KEY_BAG_LAST   = 181;

int InventoryProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The bag bar: its slots' children 0 to 4, the trash child 5.
enum : unsigned {
    INV_BAG_BAR_MSG_MARK_OPEN = 70,  // value: the open bag slot, or INV_BAG_NONE
};
enum : unsigned {
    INV_BAG_BAR_NOTIFY_CLICK = 6,  // value: bag slot
    INV_BAG_BAR_NOTIFY_HOVER = 7,  // value: bag slot
};
constexpr FrameChildCode INV_BAG_BAR_CHILD_TRASH = 5;
int InvBagBarProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The OS key labelling each bag-bar slot (0 for none) from the key remap.
void InvBagBarKeyLabels (uint32_t labels[INV_CARRIED_BAGS]);
