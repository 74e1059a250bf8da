#pragma once
// Skill bars and the own skill inventory. The game server reports, per agent
// whose bar it sends (the controlled character, its heroes, others), the eight
// hot keys with the skill copy on each, its adrenaline and recharge, a flag
// bit, the pending copies and the hot key being activated; the windows read
// them here and edit bars through the requests below. Everything runs on the
// thread that owns the character client's context.

#include <cstdint>

constexpr unsigned CHAR_SKILL_HOTKEYS = 8;
constexpr unsigned CHAR_HOTKEY_NONE   = CHAR_SKILL_HOTKEYS;
constexpr uint32_t HOTKEY_RECHARGE_DISABLED = 0xFFFFFFFF;
constexpr uint32_t HOTKEY_RECHARGE_FOREVER  = 0x7FFFFFFF;  // remaining time of a disabled slot

// UI broadcasts of the skill bars and the inventory (records on the sender's
// stack, valid during the broadcast). UI_MSG_SKILL_BAR_CHANGED and
// UI_MSG_SKILL_REPLACED are in chcliui.h.
enum : unsigned {
    UI_MSG_SKILL_COPIES_CHANGED      = 0x10000051,  // UiMsgSkillCopiesChanged
    UI_MSG_SKILL_ADRENALINE_GAINED   = 0x10000058,  // UiMsgSkillAdrenalineGained
    UI_MSG_SKILL_ADRENALINE_CHANGED  = 0x10000059,  // UiMsgSkillAgent
    UI_MSG_SKILL_HOTKEY_FLAG_CHANGED = 0x1000005A,  // UiMsgSkillHotkeyFlag
    UI_MSG_SKILL_PENDING_CHANGED     = 0x1000005B,  // UiMsgSkillCopyState
    UI_MSG_SKILL_ACTIVE_CHANGED      = 0x1000005C,  // UiMsgSkillCopyState
    UI_MSG_SKILL_RECHARGE            = 0x1000005D,  // UiMsgSkillRecharge
    UI_MSG_SKILLS_UNLOCKED_CHANGED   = 0x1000005F,  // none
    UI_MSG_SKILL_INVENTORY_CHANGED   = 0x10000060,  // UiMsgSkillInventoryChanged
};

// The most copies of one skill an inventory holds; the server's counts
// past it are refused.
constexpr uint32_t CHAR_SKILL_COPIES_MAX = 1024;

struct UiMsgSkillCopiesChanged {
    uint32_t skill;
    uint32_t newestCopy;  // copies - 1
    int32_t  unused;      // always -1
};

struct UiMsgSkillAdrenalineGained {
    uint32_t agent;
    float    amount;  // always 25
};

struct UiMsgSkillAgent {
    uint32_t agent;
};

struct UiMsgSkillHotkeyFlag {
    uint32_t agent;
    uint32_t hotKey;
    uint32_t flag;
};

// Pending: state 1 added, 0 removed. Active: 1 became active, 0 stopped.
struct UiMsgSkillCopyState {
    uint32_t agent;
    uint32_t skill;
    uint32_t copy;
    uint32_t state;
};

// Seconds; a disabled recharge reports +infinity twice.
struct UiMsgSkillRecharge {
    uint32_t agent;
    uint32_t skill;
    uint32_t copy;
    float    first;
    float    second;
};

struct UiMsgSkillInventoryChanged {
    uint32_t skill;
    uint32_t copy;
};

// Queries: an agent without a bar answers zeros (and not pending, not
// active). hotKey < CHAR_SKILL_HOTKEYS.
void     HotKeyGetSkill (uint32_t agent, unsigned hotKey, uint32_t * skill, uint32_t * copy);
uint32_t HotKeyGetAdrenaline (uint32_t agent, unsigned hotKey);
uint32_t HotKeyGetFlag (uint32_t agent, unsigned hotKey);
bool     HotKeyIsPending (uint32_t agent, unsigned hotKey);
bool     HotKeyIsActive (uint32_t agent, unsigned hotKey);
// Milliseconds: 0 when not recharging, HOTKEY_RECHARGE_FOREVER when disabled,
// at least 1 while the end is still set.
uint32_t HotKeyGetRechargeRemaining (uint32_t agent, unsigned hotKey);

// The next owned skill with id >= *iterator, its copies, and *iterator past
// it; false (zeros) at the end.
bool     SkillInventoryEnum (uint32_t * iterator, uint32_t * skill, uint32_t * copies);
uint32_t SkillInventoryGetCopies (uint32_t skill);

// Bar edits, only in an outpost or a synthetic instance: 0 when done (or the
// agent has no bar), otherwise the map kind and nothing is sent.
unsigned HotKeySetSkill (uint32_t agent, unsigned hotKey, uint32_t skill, uint32_t copy);
// At most CHAR_SKILL_HOTKEYS skills are taken; repeats become further copies.
unsigned SkillBarSetSkills (uint32_t agent, unsigned count, const uint32_t skills[]);
// In any map; the slots trade places with their flag bits.
void     HotKeySwap (uint32_t agent, unsigned hotKeyA, unsigned hotKeyB);
// Hero skill use and cancel: sent only in a game map.
void     HotKeyUseSkill (uint32_t agent, unsigned hotKey, uint32_t target);
void     HotKeyCancelSkill (uint32_t agent, unsigned hotKey);
// Marks a copy pending (counted); the controlled character's skill use does
// this itself, the server reports the copies of other agents.
void     SkillPendingAdd (uint32_t agent, uint32_t skill, uint32_t copy);
