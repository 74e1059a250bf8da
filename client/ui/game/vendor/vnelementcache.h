#pragma once
// The crafting element cache: while the crafter page is open, the player's
// material items (item type VN_ELEMENT_ITEM_TYPE) grouped by element, each
// element with its total quantity and its items in ascending quantity
// (equal quantities in the order they came). One cache at a time; every
// operation but create asserts that it exists.

#include <cstdint>

constexpr unsigned VN_ELEMENT_ITEM_TYPE = 11;

// Creates the cache and adds the material items of the own inventory (the
// first VN_ELEMENT_FILL_MAX the inventory lists).
constexpr unsigned VN_ELEMENT_FILL_MAX = 54;
void VnElementCacheCreate ();
void VnElementCacheDestroy ();

uint32_t VnElementCacheGetTotal (unsigned element);
// The element's next item, smallest first; *cursor starts at 0 and the call
// advances it. Item id 0 ends the walk.
uint32_t VnElementCacheEnum (unsigned element, int * cursor);

// True when the cache changed: a material added, a cached item's new
// quantity re-sorted, a cached item removed.
bool VnElementCacheAddItem (uint32_t itemId);
bool VnElementCacheUpdateItem (uint32_t itemId);
bool VnElementCacheRemoveItem (uint32_t itemId);
