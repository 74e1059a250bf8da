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

// A move of quantity of the item into a bag slot's bag (slot 255: any free
// one).
struct GmItemMove {
    uint32_t item;
    uint32_t quantity;
    uint32_t bagSlot;
    uint32_t slot;
};
void GmItemMoveToBag (const GmItemMove & move);
// Equips the item on the agent (the controlled character or a hero).
void GmItemEquipOnAgent (uint32_t item, uint32_t agent);
// Moves what the agent wears in the equip slot into a bag slot's bag.
void GmItemRequestForAgent (uint32_t agent, unsigned equipSlot, unsigned bagSlot, unsigned slot);
