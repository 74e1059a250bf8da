#pragma once
// The salvage window: what a salvage kit extracts from an item, one of the
// upgrade components fitted to it or its materials. Its entries are
// SalvageOptionProc controls in a single-selection list.

#include "engine/frame/frame.h"

#include <cstdint>

// The game view's create record: the item the server's prompt names, its
// three components (0 none), then the pending salvage target and kit.
struct InvSalvageCreate {
    uint32_t promptedItem;
    uint32_t option[3];
    uint32_t item;
    uint32_t kit;
};

enum : FrameChildCode {
    INV_SALVAGE_CHILD_CONFIRM = 0,
    INV_SALVAGE_CHILD_CANCEL  = 1,
    INV_SALVAGE_CHILD_SALVAGE = 2,
    INV_SALVAGE_CHILD_CHANCE  = 3,
    INV_SALVAGE_CHILD_INTRO   = 4,
    INV_SALVAGE_CHILD_LIST    = 5,
    INV_SALVAGE_CHILD_KIT     = 6,
};
constexpr unsigned INV_SALVAGE_MATERIALS = 3;  // the list entry's code

// The chance in percent of extracting a component: none with a kit of
// model 6, else 50 less 3 per rank of the two salvage titles, never below 0.
unsigned InvSalvageChance (unsigned kitModel, unsigned ranks);

int SalvageProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: the item shown, as a value; 0 the generic materials entry.
int SalvageOptionProc (const FrameMsgHdr & hdr, void * msg, void * reply);
