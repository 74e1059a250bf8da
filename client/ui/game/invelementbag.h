#pragma once
// The element bag: bag slot 5 of the own inventory, one small slot per item
// element showing its icon and the quantity held. Items are dropped on the
// bag as a whole and go to the slot of their own element.

#include "base/rtl/math.h"
#include "engine/frame/frame.h"

#include <cstdint>

// Bag messages; INV_ELEMENT_BAG_MSG_MOVE_HERE takes a const InvSlotDrop *.
enum : unsigned {
    INV_ELEMENT_BAG_MSG_MOVE_HERE = 70,
};
enum : unsigned {
    INV_ELEMENT_BAG_NOTIFY_DRAG_ENDED = 6,
};
// Slot messages.
enum : unsigned {
    INV_ELEMENT_SLOT_MSG_HIGHLIGHT = 71,  // value: 1 under a drag of its element
    INV_ELEMENT_SLOT_MSG_SET_ITEM  = 72,  // value: item id, 0 for none
};
enum : unsigned {
    INV_ELEMENT_SLOT_NOTIFY_CLICK       = 6,  // const MathVec2 *, the point in the parent
    INV_ELEMENT_SLOT_NOTIFY_DRAG_ENDED  = 9,
};
constexpr uint32_t INV_ELEMENT_BAG_SLOT = 5;
constexpr unsigned INV_ELEMENT_NONE     = 41;

// Whether the element has a slot in the bag: not none, not hidden, placed.
bool     InvElementShown (unsigned element);
// The slot control of a shown element has child code position + 1.
FrameChildCode InvElementChildCode (unsigned element);
// The bag's size for this many slots.
MathVec2 InvElementBagMeasure (unsigned slotCount);

// The look of a slot's icon and quantity: 0 under a matching drag, 1
// holding some, 2 empty; and the quantity's colour in that look.
unsigned InvElementSlotLook (bool highlight, unsigned quantity);
uint32_t InvElementSlotColor (unsigned look);

// Create param: the bag slot, as a value.
int InvElementBagProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: the element, as a value.
int InvElementSlotProc (const FrameMsgHdr & hdr, void * msg, void * reply);
