#pragma once
// Which items the controlled character may dye.

#include <cstdint>

// Not for id 0, items flagged undyeable, dyes themselves, or items outside
// the controlled character's inventory.
bool GmDyeCanDyeItem (uint32_t itemId);
