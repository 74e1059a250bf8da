#pragma once
// Morale: the last value the game server reported for each agent.

#include <cstdint>

enum : unsigned {
    UI_MSG_MORALE_CHANGED = 0x10000047,  // UiMsgMoraleChanged
};

struct UiMsgMoraleChanged {
    uint32_t agent;
    uint32_t morale;
};

// 0 for an agent never reported.
uint32_t MoraleGet (uint32_t agent);
