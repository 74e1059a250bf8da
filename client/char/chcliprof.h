#pragma once
// The primary and secondary profession of each agent the server reports,
// the professions its character may switch to as secondary, and a flag word.

#include <cstdint>

constexpr uint32_t PROFESSION_UNKNOWN        = 11;   // answer for an agent without a record
constexpr uint32_t PROFESSION_FLAG_ALT_CHAPTER = 0x1;  // attributes use the alternate chapter mask

enum : unsigned {
    UI_MSG_PROFESSION_SECONDARY_BITS = 0x1000004D,  // UiMsgProfessionSecondaryBits
    UI_MSG_PROFESSION_CHANGED        = 0x1000004E,  // UiMsgProfessionChanged
};

struct UiMsgProfessionSecondaryBits {
    uint32_t agent;
    uint32_t secondaryBits;
};

struct UiMsgProfessionChanged {
    uint32_t agent;
    uint32_t primary;
    uint32_t secondary;
};

uint32_t ProfessionGetPrimary (uint32_t agent);
uint32_t ProfessionGetSecondary (uint32_t agent);
uint32_t ProfessionGetSecondaryBits (uint32_t agent);
uint32_t ProfessionGetFlags (uint32_t agent);
// 1 when the profession is the agent's primary or secondary one.
unsigned ProfessionHas (uint32_t agent, uint32_t profession);
