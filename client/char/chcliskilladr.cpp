// Adrenaline and recharge of the skill-bar slots. A gain reaches the display
// only after the presentation has played the actions queued before it, so
// each gain queues one display update; the updates run in arrival order.

#include "client/char/chcli_local.h"

#include "base/rtl/error.h"
#include "base/rtl/math.h"
#include "base/rtl/time.h"
#include "client/char/chclirecv.h"
#include "client/char/chcliui.h"
#include "client/const/constskill.h"
#include "client/present/av.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace {

constexpr float    SKILL_ADRENALINE_GAIN_SHOWN = 25.0f;
constexpr uint32_t SKILL_ADRENALINE_STRIKE     = 25;
// The largest recharge, in ms, the rounding helper takes.
constexpr float    SKILL_RECHARGE_MS_MAX       = (float) 0x003FFFFF;

void SkillBroadcastAdrenalineChanged (uint32_t agent) {
    UiMsgSkillAgent msg = { agent };
    CharCliBroadcast(UI_MSG_SKILL_ADRENALINE_CHANGED, &msg);
}

void SkillBroadcastRecharge (uint32_t agent, uint32_t skill, uint32_t copy, float first, float second) {
    UiMsgSkillRecharge msg = { agent, skill, copy, first, second };
    CharCliBroadcast(UI_MSG_SKILL_RECHARGE, &msg);
}

void SkillAdrenalineUpdateCallback () {
    TArray<uint32_t> & queue = CharCliContextGet()->skillAdrenalineUpdateArray;
    ASSERT(queue.Count());
    uint32_t agent = queue[0];
    queue.DeleteOrdered(0);
    HotKeyState * hotKeyState = HotKeyStateFind(agent);
    if (!hotKeyState)
        return;
    for (HotKey & slot : hotKeyState->hotKey)
        slot.adrenalineShown = slot.adrenaline;
    SkillBroadcastAdrenalineChanged(agent);
}

// 0 and HOTKEY_RECHARGE_DISABLED are not end times.
uint32_t SkillRechargeEnd (uint32_t durationMs) {
    uint32_t end = TimeGetMs() + durationMs;
    while (end == 0 || end == HOTKEY_RECHARGE_DISABLED)
        ++end;
    return end;
}

// The slot of the copy on the agent's bar, null when there is none.
HotKey * SkillFindSlot (uint32_t agent, uint32_t skill, uint32_t copy, HotKeyState ** stateOut = nullptr) {
    HotKeyState * hotKeyState = HotKeyStateFind(agent);
    if (!hotKeyState)
        return nullptr;
    unsigned hotKey = HotKeyFindCopy(*hotKeyState, skill, copy);
    if (hotKey == CHAR_HOTKEY_NONE)
        return nullptr;
    if (stateOut)
        *stateOut = hotKeyState;
    return &hotKeyState->hotKey[hotKey];
}

// A recharge that starts from the server clears the slot's adrenaline.
void SkillAdrenalineClearSlot (uint32_t agent, HotKey * slot) {
    bool shown            = slot->adrenalineShown != 0;
    slot->adrenaline      = 0;
    slot->adrenalineShown = 0;
    if (shown)
        SkillBroadcastAdrenalineChanged(agent);
}

} // namespace

uint32_t HotKeyGetRechargeRemaining (uint32_t agent, unsigned hotKey) {
    const HotKeyState * hotKeyState = HotKeyStateFind(agent);
    if (!hotKeyState)
        return 0;
    ASSERT(hotKey < arrsize(hotKeyState->hotKey));
    uint32_t end = hotKeyState->hotKey[hotKey].rechargeEndMs;
    if (!end)
        return 0;
    if (end == HOTKEY_RECHARGE_DISABLED)
        return HOTKEY_RECHARGE_FOREVER;
    int32_t remaining = (int32_t) (end - TimeGetMs());
    return remaining > 0 ? (uint32_t) remaining : 1;
}

int CharCliRecv206 (unsigned agent, unsigned amount) {
    HotKeyState * hotKeyState = HotKeyStateFind(agent);
    if (!hotKeyState)
        return 1;
    bool changed = false;
    for (HotKey & slot : hotKeyState->hotKey) {
        if (!slot.skill || slot.rechargeEndMs)
            continue;
        uint32_t cost = ConstSkillGetData(slot.skill)->adrenaline;
        if (!cost)
            continue;
        slot.adrenaline = (uint32_t) std::min<uint64_t>((uint64_t) slot.adrenaline + amount, cost);
        changed         = true;
    }
    if (!changed)
        return 1;
    UiMsgSkillAdrenalineGained msg = { agent, SKILL_ADRENALINE_GAIN_SHOWN };
    CharCliBroadcast(UI_MSG_SKILL_ADRENALINE_GAINED, &msg);
    CharCliContextGet()->skillAdrenalineUpdateArray.Add(agent);
    AvCharQueueCallback(SkillAdrenalineUpdateCallback);
    return 1;
}

int CharCliRecv207 (unsigned agent) {
    HotKeyState * hotKeyState = HotKeyStateFind(agent);
    if (!hotKeyState)
        return 1;
    for (HotKey & slot : hotKeyState->hotKey) {
        slot.adrenaline      = 0;
        slot.adrenalineShown = 0;
    }
    SkillBroadcastAdrenalineChanged(agent);
    return 1;
}

int CharCliRecv208 (unsigned agent, unsigned skill, unsigned copy, unsigned value) {
    if (!skill)
        return 0;
    HotKey * slot = SkillFindSlot(agent, skill, copy);
    if (!slot)
        return 1;
    slot->adrenaline      = value;
    slot->adrenalineShown = value;
    SkillBroadcastAdrenalineChanged(agent);
    return 1;
}

int CharCliRecv209 (unsigned agent, unsigned skill, unsigned copy) {
    if (!skill)
        return 0;
    HotKeyState * hotKeyState = HotKeyStateFind(agent);
    if (!hotKeyState)
        return 1;
    // Spending strikes the other slots' adrenaline down by one strike.
    auto strike = [] (uint32_t value) { return value <= SKILL_ADRENALINE_STRIKE ? 0 : value - SKILL_ADRENALINE_STRIKE; };
    for (HotKey & slot : hotKeyState->hotKey) {
        if (!slot.skill)
            continue;
        bool spent           = slot.skill == skill && slot.copy == copy;
        slot.adrenaline      = spent ? 0 : strike(slot.adrenaline);
        slot.adrenalineShown = spent ? 0 : strike(slot.adrenalineShown);
    }
    SkillBroadcastAdrenalineChanged(agent);
    return 1;
}

int CharCliRecv228 (unsigned agent, unsigned skill, unsigned copy, unsigned seconds) {
    HotKey * slot = SkillFindSlot(agent, skill, copy);
    if (!slot)
        return 1;
    SkillAdrenalineClearSlot(agent, slot);
    slot->rechargeEndMs = seconds ? SkillRechargeEnd(seconds * 1000) : 0;
    SkillBroadcastRecharge(agent, skill, copy, (float) seconds, (float) seconds);
    return 1;
}

int CharCliRecv229 (unsigned agent, unsigned skill, unsigned copy) {
    if (HotKey * slot = SkillFindSlot(agent, skill, copy))
        slot->rechargeEndMs = 0;
    return 1;
}

int CharCliRecv230 (unsigned agent, unsigned skill, unsigned copy) {
    HotKey * slot = SkillFindSlot(agent, skill, copy);
    if (!slot)
        return 1;
    SkillAdrenalineClearSlot(agent, slot);
    slot->rechargeEndMs  = HOTKEY_RECHARGE_DISABLED;
    constexpr float never = std::numeric_limits<float>::infinity();
    SkillBroadcastRecharge(agent, skill, copy, never, never);
    return 1;
}

// seconds: the bits of a float.
int CharCliRecv231 (unsigned agent, unsigned skill, unsigned copy, unsigned value, unsigned secondsBits) {
    float seconds = std::bit_cast<float>((uint32_t) secondsBits);
    float ms      = seconds * 1000.0f;
    if (!(ms >= 0.0f && ms <= SKILL_RECHARGE_MS_MAX))
        return 0;
    HotKey * slot = SkillFindSlot(agent, skill, copy);
    if (!slot)
        return 1;
    slot->rechargeEndMs = seconds == 0.0f ? 0 : SkillRechargeEnd(MathRoundUnsigned(ms));
    SkillBroadcastRecharge(agent, skill, copy, (float) value, seconds);
    return 1;
}
