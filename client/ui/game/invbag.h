#pragma once
// The bag window: a grid of item slots showing one bag slot of the own
// inventory, and the trash target onto which items are dragged to be
// destroyed.

#include "base/rtl/math.h"
#include "engine/frame/frame.h"

#include <cstdint>

// Create styles of the bag window.
enum : uint32_t {
    INV_BAG_STYLE_NO_PANEL = 0x1000,  // no titled panel around it
    INV_BAG_STYLE_WIDE     = 0x2000,  // as many columns as the width holds
    INV_BAG_STYLE_CHAINED  = 0x4000,  // continues the rows of the bags before it
};

enum : unsigned {
    INV_BAG_MSG_MOVE_HERE = 70,  // const InvSlotDrop *: into any free slot
};

enum : unsigned {
    INV_BAG_NOTIFY_DRAG_ENDED = 6,
    INV_BAG_NOTIFY_RESIZED    = 7,
};

// The slot of a bag slot's window is its child INV_BAG_CHILD_SLOT + slot.
constexpr FrameChildCode INV_BAG_CHILD_SLOT = 2;

// The grid: slots of 39 x 48 on a 41 x 50 pitch, rows from the top down.
struct InvBagGrid {
    unsigned columns;
    unsigned offset;  // columns the previous bag's last row fills
    float    margin;
};
// bagsBefore: the slots of the bags shown before this one (chained only).
InvBagGrid InvBagGridMake (uint32_t styles, float width, unsigned bagsBefore);
MathVec2   InvBagGridMeasure (const InvBagGrid & grid, uint32_t styles, unsigned count);
// The corner of slot k in a window of this height.
MathVec2   InvBagGridSlotPos (const InvBagGrid & grid, float height, unsigned k);

// Create param: the bag slot, as a value.
int InvBagProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int InvTrashProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Uses an item of a bag window as a double click does: equips it on the
// agent the equipment pane shows, places a bag, or takes a tool in hand.
void InvBagUseItem (FrameId bagWindow, const uint32_t slotItems[], unsigned count, uint32_t item);
