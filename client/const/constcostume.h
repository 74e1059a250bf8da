#pragma once
// Costume body sets (1 to 23) and hat sets (1 to 59): model files by
// profession column and the aura each set wears. The tables have columns for
// professions 0 to 9; profession 10 has none and answers 0 (no model).

#include <cstdint>

constexpr unsigned COSTUME_BODY_COUNT = 23;
constexpr unsigned COSTUME_HAT_COUNT  = 59;
constexpr unsigned COSTUME_BODY_SLOTS = 4;
constexpr unsigned COSTUME_COLUMNS    = 10;

// 44 (CONST_AURAS) for none.
uint32_t ConstCostumeGetBodyAura (unsigned set);
uint32_t ConstCostumeGetBody (unsigned set, unsigned slot, unsigned profession);
// The first set whose slot-3 model of the profession is key; 0 when none.
unsigned ConstCostumeFindBody (uint32_t key, unsigned profession);

uint32_t ConstCostumeGetHatAura (unsigned set);
uint32_t ConstCostumeGetHat (unsigned set, unsigned profession);
unsigned ConstCostumeFindHat (uint32_t key, unsigned profession);
