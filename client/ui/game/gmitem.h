#pragma once
// Item lookups of the game screen: which inventory an agent carries and
// which agent carries an inventory, and what an equip-slot mask covers.

#include <cstdint>

// The controlled character's own inventory or an activated hero's; 0 for
// any other agent.
unsigned GmItemGetAgentInventory (unsigned agent);
// The agent carrying the inventory (the controlled agent for the own one);
// 0 when none does.
unsigned GmItemGetInventoryAgent (unsigned inventory);

// Whether the mask covers any armor slot (2 to 8) or a weapon slot (0, 1).
bool GmItemEquipMaskHasArmor (uint32_t mask);
bool GmItemEquipMaskHasWeapon (uint32_t mask);
