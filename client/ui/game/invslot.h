#pragma once
// The inventory's item slot: one item of a bag, the bag bar or the
// equipment pane, drawn by the item image control pushed on top of it. It
// starts drags of its item, answers which drags it takes and turns drops
// into notifications to its owner or into item requests.

#include "base/rtl/array.h"
#include "engine/frame/frinput.h"

#include <cstdint>

// Drag kinds of the game windows (the kind word of FrameDragStart).
enum : uint32_t {
    INV_DRAG_BOOK_PAGE     = 1,
    INV_DRAG_GOLD_CARRIED  = 3,
    INV_DRAG_GOLD_STORED   = 4,
    INV_DRAG_ITEM          = 5,
    INV_DRAG_BAG           = 6,
    INV_DRAG_UPGRADE       = 11,
    INV_DRAG_DYE           = 12,
    INV_DRAG_KIT           = 13,
    INV_DRAG_SALVAGE_KIT   = 14,
    INV_DRAG_KEY           = 15,
};

// Answers to a drag query on a slot.
enum : uint32_t {
    INV_ACCEPT_NONE        = 0,
    INV_ACCEPT_UPGRADE     = 2,
    INV_ACCEPT_MOVE        = 3,
    INV_ACCEPT_TRASH       = 4,
    INV_ACCEPT_EQUIP       = 6,
    INV_ACCEPT_DYE         = 7,
    INV_ACCEPT_BAG_IN_USE  = 8,  // looks accepted, the drop does nothing
    INV_ACCEPT_SALVAGE_11  = 11,
    INV_ACCEPT_SALVAGE_12  = 12,
    INV_ACCEPT_KIT         = 13,
};

// Slot flags (INV_SLOT_MSG_SET_FLAGS); INV_SLOT_FLAG_DRAGGING is the slot's own.
enum : uint32_t {
    INV_SLOT_FLAG_EMPTY_BAGS  = 0x1,
    INV_SLOT_FLAG_FULL_BAGS   = 0x2,
    INV_SLOT_FLAG_ITEMS       = 0x4,
    INV_SLOT_FLAG_GREYED      = 0x8,
    INV_SLOT_FLAG_EQUIP_SET   = 0x20,
    INV_SLOT_FLAG_MARK_B      = 0x40,
    INV_SLOT_FLAG_WEAPON      = 0x80,
    INV_SLOT_FLAG_LOCKED      = 0x100,
    INV_SLOT_FLAG_NO_EQUIPPED = 0x200,
    INV_SLOT_FLAG_HIGHLIGHTED = 0x400,
    INV_SLOT_FLAG_COUNT       = 0x800,
    INV_SLOT_FLAG_DRAGGING    = 0x1000,
};

// Owner messages; the item image control's own come before them.
enum : unsigned {
    INV_SLOT_MSG_TOOL_DRAG      = 77,  // const InvSlotToolDrag *
    INV_SLOT_MSG_SET_BACKGROUND = 78,  // value: empty-slot image, INV_SLOT_BACKGROUND_NONE
    INV_SLOT_MSG_SET_EQUIP_MASK = 79,  // value: 1 << equip slot for each slot taken
    INV_SLOT_MSG_SET_FLAGS      = 80,  // value: INV_SLOT_FLAG_*
    INV_SLOT_MSG_SET_KEY        = 81,  // value: OS key of the label, 0 for none
    INV_SLOT_MSG_SET_ITEM       = 82,  // value: item id, 0 for none
    INV_SLOT_MSG_SET_HIGHLIGHT  = 83,  // value: 1 while offered in a trade
};

enum : unsigned {
    INV_SLOT_NOTIFY_BOOK_PAGE    = 6,   // value: the drag data
    INV_SLOT_NOTIFY_CLICK        = 7,   // value: const MathVec2 *, the point in the parent
    INV_SLOT_NOTIFY_DOUBLE_CLICK = 8,   // the same
    INV_SLOT_NOTIFY_HOVER        = 9,   // value: the item shown
    INV_SLOT_NOTIFY_MOVE_HERE    = 10,  // value: const InvSlotDrop *
    INV_SLOT_NOTIFY_EQUIP_HERE   = 11,  // value: the item
    INV_SLOT_NOTIFY_DRAG_ENDED   = 12,
};

constexpr uint32_t INV_SLOT_BACKGROUND_NONE    = 15;
constexpr uint32_t INV_SLOT_BACKGROUND_OPEN    = 13;  // the open bag's bag-bar slot
constexpr uint32_t INV_SLOT_BACKGROUND_EQUIPPED = 16;
constexpr unsigned INV_SLOT_IMAGES             = 20;
// The carried bag slot that takes only equippable items.
constexpr unsigned INV_BAG_SLOT_EQUIPMENT      = 4;
// The slot's and the drag image's size.
constexpr float    INV_SLOT_WIDTH  = 39;
constexpr float    INV_SLOT_HEIGHT = 48;

struct InvSlotDrop {
    uint32_t item;
    uint32_t shift;
};

struct InvSlotToolDrag {
    uint32_t   dragType;
    HGrTexture texture;  // duplicated by the slot; may be null
};

// What a slot holding slotItem (0 for none) answers a drag of dragItem.
struct InvSlotQuery {
    uint32_t slotItem;
    uint32_t flags;
    uint32_t equipMask;
    uint32_t dragType;
    uint32_t dragItem;
};
// *dropItem (may be null) is the item of an accepted move, else 0.
uint32_t InvSlotAnswerDrag (const InvSlotQuery & query, uint32_t * dropItem);
// Whether a broadcast's inventory is the own one.
bool     InvIsOwnInventory (uint32_t inventory);
// The own inventory's bag item in a bag slot, its slot count and items;
// 0 and none before the inventory has arrived.
uint32_t InvOwnBagItem (unsigned bagSlot);
unsigned InvOwnBagSize (unsigned bagSlot);
void     InvOwnBagItems (unsigned bagSlot, TArray<uint32_t> * items);
// The bag slot a bag item fills, ITEM_BAG_SLOTS for none, and the items in it.
unsigned InvBagItemSlot (uint32_t bagItem, unsigned * itemCount);
// Whether the item may go into this equip slot mask of a slot with these flags.
bool     InvSlotCanEquip (uint32_t item, uint32_t equipMask, uint32_t flags);

// An upgrade component's rarity (0 to 3) and the sound of applying it to an
// item of its target type.
uint32_t InvUpgradeRarity (uint32_t componentFlags);
uint32_t InvUpgradeSound (unsigned targetType, uint32_t componentFlags);
// The dragging slot's cursor for the target's answer: art, and the refusal
// file (0 for none).
struct InvDragCursor {
    uint32_t art;
    uint32_t file;
    bool     overlay;  // the tool's texture at the cursor
};
InvDragCursor InvSlotDragCursor (uint32_t dragType, uint32_t answer);

// Image flags of the item image control for the slot's state.
uint32_t InvSlotImageFlags (uint32_t flags, uint32_t background, uint32_t itemId, bool dropHover, bool highlight);

int InvSlotProc (const FrameMsgHdr & hdr, void * msg, void * reply);
