#pragma once
// The skill bars' and the skill inventory's share of the character client's
// context, and what the context's own files call.

#include "base/rtl/array.h"
#include "client/char/chcliskill.h"

#include <cstdint>

struct CharCliContext;

struct HotKey {
    uint32_t adrenaline;
    uint32_t adrenalineShown;  // catches up once the presentation has played its actions
    uint32_t rechargeEndMs;    // TimeGetMs; 0 not recharging, HOTKEY_RECHARGE_DISABLED
    uint32_t skill;            // 0: empty
    uint32_t copy;
};

struct SkillPending {
    uint32_t key;  // skill * 65536 + copy
    uint32_t refCount;
};

struct HotKeyState {
    uint32_t             agent = 0;
    HotKey               hotKey[CHAR_SKILL_HOTKEYS] = {};
    uint32_t             hotKeyFlags = 0;  // bit per hot key, set by the server
    TArray<SkillPending> pending{ 8 };     // sorted by key
    uint32_t             activeHotKey = CHAR_HOTKEY_NONE;
};

struct SkillInventoryCount {
    uint32_t skill;
    uint32_t copies;
};

struct SkillInventory {
    BitArray                    extraBits{ 32 };  // kept as sent; nothing reads it
    BitArray                    owned{ 32 };
    TArray<SkillInventoryCount> m_inventoryCountSortArray{ 16 };  // sorted by skill
};

// Forgets every bar, queued display update and the inventory.
void CharCliSkillReset (CharCliContext * context);
// Message 247: the agent's bar goes.
void CharCliSkillForget (uint32_t agent);

// The agent's bar, null when it has none.
HotKeyState * HotKeyStateFind (uint32_t agent);
// Empties the slot and puts the copy on it.
void HotKeySlotLoad (HotKey * slot, uint32_t skill, uint32_t copy);
// The lowest hot key holding the copy, CHAR_HOTKEY_NONE when none does.
unsigned HotKeyFindCopy (const HotKeyState & state, uint32_t skill, uint32_t copy);
// Starts loading the models of the skill's visual effects; skill < SKILLS.
void SkillPreloadEffects (uint32_t skill);
