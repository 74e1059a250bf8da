// Skill bars: the queries, the player's edits and uses, and the server's
// messages that load a bar, set its flag bits, the active hot key and the
// pending copies. A message for an agent without a bar is ignored; a hot key
// index or skill id the client has no room for ends the connection.

#include "client/char/chcli_local.h"

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "client/char/charmsgsend.h"
#include "client/char/chclirecv.h"
#include "client/char/chclisortedagents.h"
#include "client/char/chcliui.h"
#include "client/const/consteffect.h"
#include "client/const/constskill.h"
#include "client/mission/mscli.h"
#include "engine/model/modelinst.h"

#include <algorithm>

namespace {

constexpr uint32_t HOTKEY_FLAG_MASK = (1u << CHAR_SKILL_HOTKEYS) - 1;

uint32_t SkillPendingKey (uint32_t skill, uint32_t copy) {
    return skill * 65536 + copy;
}

const HotKey * HotKeyGet (uint32_t agent, unsigned hotKey, const HotKeyState ** stateOut) {
    const HotKeyState * hotKeyState = HotKeyStateFind(agent);
    if (!hotKeyState)
        return nullptr;
    ASSERT(hotKey < arrsize(hotKeyState->hotKey));
    if (stateOut)
        *stateOut = hotKeyState;
    return &hotKeyState->hotKey[hotKey];
}

// Local edits of a bar are allowed where the server lets the player change it.
unsigned HotKeyEditRefusal () {
    unsigned map = MissionCliGetMap();
    if (map == MISSION_MAP_OUTPOST || (CharCliGetClientFlags() & CHAR_CLIENT_FLAG_SYNTH))
        return 0;
    return map;
}

void HotKeyBroadcastBarChanged (uint32_t agent) {
    UiMsgSkillBarChanged msg = { agent };
    CharCliBroadcast(UI_MSG_SKILL_BAR_CHANGED, &msg);
}

void HotKeyBroadcastActive (uint32_t agent, const HotKey & slot, uint32_t active) {
    UiMsgSkillCopyState msg = { agent, slot.skill, slot.copy, active };
    CharCliBroadcast(UI_MSG_SKILL_ACTIVE_CHANGED, &msg);
}

void HotKeyBroadcastFlag (uint32_t agent, unsigned hotKey, uint32_t flag) {
    UiMsgSkillHotkeyFlag msg = { agent, hotKey, flag };
    CharCliBroadcast(UI_MSG_SKILL_HOTKEY_FLAG_CHANGED, &msg);
}

void SkillPendingBroadcast (uint32_t agent, uint32_t skill, uint32_t copy, uint32_t added) {
    UiMsgSkillCopyState msg = { agent, skill, copy, added };
    CharCliBroadcast(UI_MSG_SKILL_PENDING_CHANGED, &msg);
}

bool HotKeyOldLess (const HotKey & a, const HotKey & b) {
    if (a.skill != b.skill)
        return a.skill < b.skill;
    return (int32_t) a.copy < (int32_t) b.copy;
}

} // namespace

HotKeyState * HotKeyStateFind (uint32_t agent) {
    return CharCliAgentFindRecord(CharCliContextGet()->hotKeyStates, agent);
}

void HotKeySlotLoad (HotKey * slot, uint32_t skill, uint32_t copy) {
    *slot       = HotKey{};
    slot->skill = skill;
    slot->copy  = copy;
}

unsigned HotKeyFindCopy (const HotKeyState & state, uint32_t skill, uint32_t copy) {
    for (unsigned i = 0; i < CHAR_SKILL_HOTKEYS; ++i) {
        if (state.hotKey[i].skill == skill && state.hotKey[i].copy == copy)
            return i;
    }
    return CHAR_HOTKEY_NONE;
}

void SkillPreloadEffects (uint32_t skill) {
    for (uint32_t effect : ConstSkillGetData(skill)->effects) {
        if (effect == SKILL_EFFECT_NONE)
            continue;
        uint32_t fileId = ConstEffectGet(effect)->fileId;
        if (!fileId)
            continue;
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, fileId);
        ModelPreload(path);
    }
}

void CharCliSkillReset (CharCliContext * context) {
    CharCliAgentDeleteAll(context->hotKeyStates);
    context->skillAdrenalineUpdateArray.Destroy();
    context->skillInventory.extraBits.Destroy();
    context->skillInventory.owned.Destroy();
    context->skillInventory.m_inventoryCountSortArray.Destroy();
}

void CharCliSkillForget (uint32_t agent) {
    CharCliAgentDeleteRecord(CharCliContextGet()->hotKeyStates, agent);
}

void HotKeyGetSkill (uint32_t agent, unsigned hotKey, uint32_t * skill, uint32_t * copy) {
    ASSERT(skill && copy);
    const HotKey * slot = HotKeyGet(agent, hotKey, nullptr);
    *skill = slot ? slot->skill : 0;
    *copy  = slot ? slot->copy : 0;
}

uint32_t HotKeyGetAdrenaline (uint32_t agent, unsigned hotKey) {
    const HotKey * slot = HotKeyGet(agent, hotKey, nullptr);
    return slot ? slot->adrenalineShown : 0;
}

uint32_t HotKeyGetFlag (uint32_t agent, unsigned hotKey) {
    const HotKeyState * hotKeyState = nullptr;
    if (!HotKeyGet(agent, hotKey, &hotKeyState))
        return 0;
    return hotKeyState->hotKeyFlags >> hotKey & 1;
}

bool HotKeyIsPending (uint32_t agent, unsigned hotKey) {
    const HotKeyState * hotKeyState = nullptr;
    const HotKey *      slot        = HotKeyGet(agent, hotKey, &hotKeyState);
    if (!slot)
        return false;
    uint32_t key = SkillPendingKey(slot->skill, slot->copy);
    return std::binary_search(hotKeyState->pending.begin(), hotKeyState->pending.end(), SkillPending{ key, 0 },
                              [] (const SkillPending & a, const SkillPending & b) { return a.key < b.key; });
}

bool HotKeyIsActive (uint32_t agent, unsigned hotKey) {
    const HotKeyState * hotKeyState = nullptr;
    return HotKeyGet(agent, hotKey, &hotKeyState) && hotKeyState->activeHotKey == hotKey;
}

unsigned HotKeySetSkill (uint32_t agent, unsigned hotKey, uint32_t skill, uint32_t copy) {
    if (unsigned refusal = HotKeyEditRefusal())
        return refusal;
    HotKeyState * hotKeyState = HotKeyStateFind(agent);
    if (!hotKeyState)
        return 0;
    ASSERT(hotKey < arrsize(hotKeyState->hotKey));
    CharMsgSend90(agent, hotKey, skill, copy);
    HotKeySlotLoad(&hotKeyState->hotKey[hotKey], skill, copy);
    hotKeyState->hotKeyFlags &= ~(1u << hotKey);
    HotKeyBroadcastBarChanged(agent);
    return 0;
}

unsigned SkillBarSetSkills (uint32_t agent, unsigned count, const uint32_t skills[]) {
    if (unsigned refusal = HotKeyEditRefusal())
        return refusal;
    HotKeyState * hotKeyState = HotKeyStateFind(agent);
    if (!hotKeyState)
        return 0;
    count = std::min(count, CHAR_SKILL_HOTKEYS);
    ASSERT(!count || skills);
    CharMsgSend91(agent, count, skills);
    for (unsigned i = 0; i < CHAR_SKILL_HOTKEYS; ++i) {
        uint32_t skill = i < count ? skills[i] : 0;
        uint32_t copy  = i < count ? (uint32_t) std::count(skills, skills + i, skill) : 0;
        HotKeySlotLoad(&hotKeyState->hotKey[i], skill, copy);
    }
    hotKeyState->hotKeyFlags = 0;
    HotKeyBroadcastBarChanged(agent);
    return 0;
}

void HotKeySwap (uint32_t agent, unsigned hotKey1, unsigned hotKey2) {
    HotKeyState * hotKeyState = HotKeyStateFind(agent);
    if (!hotKeyState)
        return;
    ASSERT(hotKey1 < arrsize(hotKeyState->hotKey));
    ASSERT(hotKey2 < arrsize(hotKeyState->hotKey));
    HotKey & a = hotKeyState->hotKey[hotKey1];
    HotKey & b = hotKeyState->hotKey[hotKey2];
    if (a.skill && b.skill)
        CharMsgSend92(agent, a.skill, a.copy, b.skill, b.copy);
    else if (a.skill)
        CharMsgSend93(agent, a.skill, a.copy, hotKey2);
    else if (b.skill)
        CharMsgSend93(agent, b.skill, b.copy, hotKey1);
    std::swap(a, b);
    uint32_t flags = hotKeyState->hotKeyFlags;
    uint32_t bit1  = flags >> hotKey1 & 1;
    uint32_t bit2  = flags >> hotKey2 & 1;
    flags &= ~(1u << hotKey1 | 1u << hotKey2);
    hotKeyState->hotKeyFlags = flags | bit1 << hotKey2 | bit2 << hotKey1;
    HotKeyBroadcastBarChanged(agent);
}

void HotKeyUseSkill (uint32_t agent, unsigned hotKey, uint32_t target) {
    const HotKey * slot = HotKeyGet(agent, hotKey, nullptr);
    if (slot && MissionCliGetMap() == MISSION_MAP_GAME)
        CharMsgSend26(agent, slot->skill, slot->copy, target);
}

void HotKeyCancelSkill (uint32_t agent, unsigned hotKey) {
    const HotKey * slot = HotKeyGet(agent, hotKey, nullptr);
    if (slot && MissionCliGetMap() == MISSION_MAP_GAME)
        CharMsgSend27(agent, slot->skill, slot->copy);
}

void SkillPendingAdd (uint32_t agent, uint32_t skill, uint32_t copy) {
    HotKeyState * hotKeyState = HotKeyStateFind(agent);
    if (!hotKeyState)
        return;
    TArray<SkillPending> & pending = hotKeyState->pending;
    uint32_t key   = SkillPendingKey(skill, copy);
    unsigned index = (unsigned) (std::lower_bound(pending.begin(), pending.end(), key,
                                                  [] (const SkillPending & p, uint32_t k) { return p.key < k; })
                                 - pending.begin());
    if (index < pending.Count() && pending[index].key == key) {
        ++pending[index].refCount;
        return;
    }
    pending.Insert(index, SkillPending{ key, 1 });
    SkillPendingBroadcast(agent, skill, copy, 1);
}

// Messages 225 and 226.
int CharCliRecv225 (unsigned agent, unsigned skill, uint32_t copy) {
    HotKeyState * hotKeyState = HotKeyStateFind(agent);
    if (!hotKeyState)
        return 1;
    TArray<SkillPending> & pending = hotKeyState->pending;
    uint32_t      key = SkillPendingKey(skill, copy);
    SkillPending * at = std::lower_bound(pending.begin(), pending.end(), key,
                                         [] (const SkillPending & p, uint32_t k) { return p.key < k; });
    if (at == pending.end() || at->key != key) {
        LogPrintf(LOG_ERROR, "Pending skill %u copy %d not found", skill, (int) copy);
        return 1;
    }
    ASSERT(at->refCount);
    if (--at->refCount)
        return 1;
    pending.DeleteOrdered((unsigned) (at - pending.begin()));
    SkillPendingBroadcast(agent, skill, copy, 0);
    return 1;
}

int CharCliRecv227 (unsigned agent, unsigned skill, unsigned copy) {
    if (agent != CharCliAgentGetControlled())
        SkillPendingAdd(agent, skill, copy);
    return 1;
}

int CharCliRecv99 (unsigned agent, unsigned hotKey, unsigned flag) {
    if (hotKey >= CHAR_SKILL_HOTKEYS)
        return 0;
    HotKeyState * hotKeyState = HotKeyStateFind(agent);
    if (!hotKeyState)
        return 1;
    if (flag)
        hotKeyState->hotKeyFlags |= 1u << hotKey;
    else
        hotKeyState->hotKeyFlags &= ~(1u << hotKey);
    HotKeyBroadcastFlag(agent, hotKey, flag);
    return 1;
}

int CharCliRecv100 (unsigned agent, unsigned mask) {
    if (mask & ~HOTKEY_FLAG_MASK)
        return 0;
    HotKeyState * hotKeyState = HotKeyStateFind(agent);
    if (!hotKeyState)
        return 1;
    uint32_t changed         = hotKeyState->hotKeyFlags ^ mask;
    hotKeyState->hotKeyFlags = mask;
    for (unsigned i = 0; i < CHAR_SKILL_HOTKEYS; ++i) {
        if (changed >> i & 1)
            HotKeyBroadcastFlag(agent, i, mask >> i & 1);
    }
    return 1;
}

int CharCliRecv103 (unsigned agent, unsigned skill, unsigned copy) {
    HotKeyState * hotKeyState = HotKeyStateFind(agent);
    if (!hotKeyState)
        return 1;
    unsigned hotKeyIndex = HotKeyFindCopy(*hotKeyState, skill, copy);
    if (hotKeyIndex == CHAR_HOTKEY_NONE || hotKeyIndex == hotKeyState->activeHotKey)
        return 1;
    ASSERT(hotKeyIndex < arrsize(hotKeyState->hotKey));
    unsigned old              = hotKeyState->activeHotKey;
    hotKeyState->activeHotKey = hotKeyIndex;
    if (old != CHAR_HOTKEY_NONE)
        HotKeyBroadcastActive(agent, hotKeyState->hotKey[old], 0);
    HotKeyBroadcastActive(agent, hotKeyState->hotKey[hotKeyIndex], 1);
    return 1;
}

int CharCliRecv104 (unsigned agent) {
    HotKeyState * hotKeyState = HotKeyStateFind(agent);
    if (!hotKeyState || hotKeyState->activeHotKey == CHAR_HOTKEY_NONE)
        return 1;
    unsigned old              = hotKeyState->activeHotKey;
    hotKeyState->activeHotKey = CHAR_HOTKEY_NONE;
    HotKeyBroadcastActive(agent, hotKeyState->hotKey[old], 0);
    return 1;
}

int CharCliRecv216 (unsigned agent, unsigned hotKey, unsigned skill, unsigned copy) {
    if (hotKey >= CHAR_SKILL_HOTKEYS || skill >= SKILLS)
        return 0;
    HotKeyState * hotKeyState = HotKeyStateFind(agent);
    if (!hotKeyState)
        return 1;
    HotKeySlotLoad(&hotKeyState->hotKey[hotKey], skill, copy);
    if (skill && MissionCliGetMap() == MISSION_MAP_GAME)
        SkillPreloadEffects(skill);
    HotKeyBroadcastBarChanged(agent);
    return 1;
}

int CharCliRecv217 (unsigned agent, unsigned count, const uint32_t skills[], unsigned copyCount,
                    const uint32_t copies[], unsigned reset) {
    count = std::min(count, CHAR_SKILL_HOTKEYS);
    for (unsigned i = 0; i < count; ++i) {
        if (skills[i] >= SKILLS)
            return 0;
    }
    TArray<HotKeyState *> & states = CharCliContextGet()->hotKeyStates;
    HotKeyState *           hotKeyState = HotKeyStateFind(agent);
    if (!hotKeyState) {
        if (!reset)
            return 1;
        hotKeyState        = new HotKeyState;
        hotKeyState->agent = agent;
        states.Insert(CharCliAgentLowerBound(states, agent), hotKeyState);
    }
    HotKey old[CHAR_SKILL_HOTKEYS] = {};
    if (!reset) {
        std::copy(std::begin(hotKeyState->hotKey), std::end(hotKeyState->hotKey), old);
        std::sort(std::begin(old), std::end(old), HotKeyOldLess);
    }
    hotKeyState->activeHotKey = CHAR_HOTKEY_NONE;
    hotKeyState->hotKeyFlags  = 0;
    bool inGame = MissionCliGetMap() == MISSION_MAP_GAME;
    for (unsigned i = 0; i < CHAR_SKILL_HOTKEYS; ++i) {
        HotKey & slot = hotKeyState->hotKey[i];
        HotKeySlotLoad(&slot, i < count ? skills[i] : 0, i < count && i < copyCount ? copies[i] : 0);
        if (!reset && slot.skill) {
            const HotKey * kept = std::lower_bound(std::begin(old), std::end(old), slot, HotKeyOldLess);
            if (kept != std::end(old) && kept->skill == slot.skill && kept->copy == slot.copy)
                slot = *kept;
        }
        if (inGame && slot.skill)
            SkillPreloadEffects(slot.skill);
    }
    HotKeyBroadcastBarChanged(agent);
    return 1;
}
