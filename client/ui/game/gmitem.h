#pragma once
// Item lookups of the game screen. Stand-in until the game screen's item
// helpers are built: only the controlled character has an inventory.

#include <cstdint>

// The agent's item inventory: the controlled character's from the item
// client; 0 for any other agent.
unsigned GmItemGetAgentInventory (unsigned agent);
