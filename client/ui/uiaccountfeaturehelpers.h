#pragma once
// Account unlocks as the screens offer them: each unlock type has a label
// (an account feature's text) and one or two account counters whose
// remaining units it may spend.

#include <cstdint>

enum UiAccountUnlockType : unsigned {
    UI_ACCOUNT_UNLOCK_0,
    UI_ACCOUNT_UNLOCK_1,
    UI_ACCOUNT_UNLOCK_2,
    UI_ACCOUNT_UNLOCK_3,
    UI_ACCOUNT_UNLOCK_4,
    UI_ACCOUNT_UNLOCK_TYPES,
    UI_ACCOUNT_UNLOCK_NONE = UI_ACCOUNT_UNLOCK_TYPES,
};

// Both assert a valid type.
unsigned UiAccountUnlockGetLabelTextId (unsigned type);
uint32_t UiAccountUnlockGetAvailableCount (unsigned type);
// UI_ACCOUNT_UNLOCK_NONE for a feature no unlock spends.
unsigned UiAccountFeatureToUnlockType (unsigned feature);
