// Stand-in of the equip requests of the game screen until its item
// requests for agents are built: they record their calls.

#include "client/ui/game/gmitem.h"

#include "engine/standin/standin.h"

void GmItemEquipOnAgent (uint32_t item, uint32_t agent) {
    StandInLog("GmItemEquipOnAgent(%u, %u)", item, agent);
}

void GmItemRequestForAgent (uint32_t agent, unsigned equipSlot, unsigned bagSlot, unsigned slot) {
    StandInLog("GmItemRequestForAgent(%u, %u, %u, %u)", agent, equipSlot, bagSlot, slot);
}
