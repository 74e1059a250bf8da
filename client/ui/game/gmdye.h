#pragma once
// Which items the controlled character may dye.

#include "engine/frame/frame.h"

#include <cstdint>

// Not for id 0, items flagged undyeable, dyes themselves, or items outside
// the controlled character's inventory.
bool GmDyeCanDyeItem (uint32_t itemId);

// Mixing dyes. A dye's colours are 4-bit colour ids packed from the lowest
// nibble up; a value below 16 is one colour.
constexpr unsigned GM_DYE_SLOTS = 4;

enum : uint32_t {
    GM_DYE_TEXT_OK             = 1,      // the empty text: the mix can be applied
    GM_DYE_TEXT_SINGLE_MIXED   = 56400,  // single- and multi-colour dyes together
    GM_DYE_TEXT_NO_DYE         = 56450,
    GM_DYE_TEXT_NO_ITEM        = 56451,
    GM_DYE_TEXT_SAME_COLORS    = 56452,  // the item already has these colours
    GM_DYE_TEXT_ONE_COLOR_ONLY = 56453,  // two or more colours, all the same
};

struct GmDyeMix {
    uint32_t code;    // the colour ids of the dyes in slot order, the first in the highest nibble
    unsigned colors;  // how many
    bool     single;  // a single-colour dye takes part
    bool     multi;   // a multi-colour dye takes part
};

// dyeColors: the colours of the dyes in slot order, 0 for an empty slot.
GmDyeMix GmDyeMixColors (const uint32_t dyeColors[GM_DYE_SLOTS]);
// Two bits per colour id c, at bits 2c and 2c + 1, counting how often it
// occurs (modulo 4): the same colours in any order give the same signature.
uint32_t GmDyeSignature (uint32_t code);
// The warning text of the mix for the item (itemId 0: none), or
// GM_DYE_TEXT_OK. itemFlags and itemColors: the item's flags and present
// colour code.
uint32_t GmDyeCheck (uint32_t itemId, const GmDyeMix & mix, uint32_t itemFlags, uint32_t itemColors);

// The dye window's slots: dyeIds in slot order, 0 = empty.
struct GmDyeSlots {
    uint32_t dyeIds[GM_DYE_SLOTS];
};

// Puts dye (0: empties) into the slot. A stack of quantity q may fill at
// most q slots: walking the other slots in order, those holding it beyond
// the first q - 1 are emptied and marked in *emptied (bit per slot). False
// when the slot already holds the dye (nothing changes).
bool GmDyePut (GmDyeSlots * slots, unsigned slot, uint32_t dye, unsigned quantity, unsigned * emptied);
// The filled slots' dye ids in slot order; returns how many.
unsigned GmDyeCompact (const GmDyeSlots & slots, unsigned dyeIds[GM_DYE_SLOTS]);
// The doll part the preview focuses for an item of this equipment slot
// An item's packed colour code, 0 for none (the item client answers
// GM_DYE_NO_COLORS for an item without colours).
constexpr uint32_t GM_DYE_NO_COLORS = 14;
uint32_t GmDyeItemColors (uint32_t itemId);

// (0..8); GM_DYE_PART_NONE for any other slot.
constexpr uint32_t GM_DYE_PART_NONE = ~0u;
uint32_t GmDyePreviewPart (unsigned equipSlot);

// The dye window (floating dialog 11). Create param: const uint32_t[2]
// {first dye, item to dye}.
int DyeDlgProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// A dye slot over the item image: takes GM_DYE_MSG_EMPTY and
// GM_DYE_MSG_SET_DYE, notifies GM_DYE_NOTIFY_DYE with its new dye id.
int DyeSlotProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The preview over the doll; create param: the item to dye (uint32_t *).
int DyePreviewProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : unsigned {
    GM_DYE_MSG_EMPTY    = 77,  // the slot empties without notifying
    GM_DYE_MSG_SET_DYE  = 78,  // value: the dye; the slot notifies
    GM_DYE_MSG_SET_CODE = 84,  // value: the colour code the preview shows
};
// Drag kinds the slots and the preview take: a dye out of another slot, an
// item out of the bags.
enum : uint32_t {
    GM_DYE_DRAG_SLOT = 2,
    GM_DYE_DRAG_ITEM = 5,
};
constexpr uint32_t GM_DYE_DRAG_ACCEPT = 3;  // the answer to a drag taken
enum : unsigned {
    GM_DYE_NOTIFY_DYE  = 6,  // value: the slot's dye, 0 when emptied
    GM_DYE_NOTIFY_ITEM = 8,  // value: the preview's item, 0 when it went away
};
