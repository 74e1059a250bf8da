#pragma once
// Which items the controlled character may dye.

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
