// The windows' entry points into the character client that read its context
// or forward to the sub-module owning the data.

#include "client/char/chcliquery.h"

#include "client/char/charquest.h"
#include "client/char/chcli_local.h"
#include "client/char/chcliprof.h"
#include "client/char/chcliskill.h"
#include "client/const/constchar.h"
#include "client/const/constskill.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "engine/agent/agdef.h"

namespace {

constexpr uint32_t CHAR_QUERY_DIRECTION_RECENT_MS = 2500;
constexpr unsigned CHAR_QUERY_STAT_A = 1;
constexpr unsigned CHAR_QUERY_STAT_B = 3;
constexpr uint32_t CHAR_QUERY_STATS_EQUAL     = 4;
constexpr uint32_t CHAR_QUERY_STAT_B_GREATER  = 1;

// Hot-key queries read another agent's bar; only a synthetic instance, which
// has no agents, asks about agent 0.
void CharQueryCheckHotkeyAgent (uint32_t agent) {
    ASSERT(agent || (CharCliContextGet()->clientFlags & CHAR_CLIENT_FLAG_SYNTH));
}

// The windows ask before the server's attributes of an agent may have
// arrived, or for an agent the server never sends them for: such an agent
// shows no attributes and no points, logged once in a row per agent.
bool CharQueryAttribsArrived (uint32_t agent) {
    static uint32_t s_loggedAgent = 0;
    if (AttribStateFind(agent))
        return true;
    if (agent != s_loggedAgent) {
        LogPrintf(LOG_ERROR, "CharCliAttribs (agent %u): No attributes from the server", agent);
        s_loggedAgent = agent;
    }
    return false;
}

} // namespace

uint32_t CharCliCharacterEnumCompositeData (uint32_t agent, unsigned * iterator, uint32_t * compositeId) {
    const CharCliChar * character = CharCliAgentGetChar(agent);
    ASSERT(character);
    uint32_t classId = character->m_displayClass ? character->m_displayClass : character->m_classId;
    uint32_t index   = classId & ~CHAR_CLASS_BASE_MASK;
    const TArray<CharCliMonsterClass *> & classes = CharCliContextGet()->monsterClasses;
    if ((classId & CHAR_CLASS_BASE_MASK) != CHAR_CLASS_MONSTER_BASE || index >= classes.Count() || !classes[index])
        return 0;
    const TArray<uint32_t> & composites = classes[index]->composites;
    for (unsigned i = *iterator; i < composites.Count(); ++i) {
        if (character->m_compositeMask & 1u << (i % 32))
            continue;
        *iterator    = i + 1;
        *compositeId = composites[i];
        return 1;
    }
    *iterator = composites.Count();
    return 0;
}

const wchar_t * CharCliGetOwnNameOverride () {
    const CharCliText & name = CharCliContextGet()->ownNameOverride;
    return name.Count() ? name.Ptr() : nullptr;
}

uint32_t CharCliGetEffectStateA () {
    return CharCliContextGet()->agentState.effectState.a;
}

uint32_t CharCliGetEffectStateB () {
    return CharCliContextGet()->agentState.effectState.b;
}

uint32_t CharCliGetLastEventAgent () {
    return CharCliContextGet()->agentState.lastEventAgent;
}

void CharCliGetControlledMoveDir (MathVec2 * direction) {
    const CharCliChar * character = CharCliContextGet()->playerControlledChar;
    *direction = character ? character->m_moveDir : MathVec2{ 0, 0 };
}

uint32_t CharCliControlledDirectionRecent () {
    const CharCliChar * character = CharCliContextGet()->playerControlledChar;
    return character && AgentGetSyncTimeMs() - character->m_lastDirUpdateMs < CHAR_QUERY_DIRECTION_RECENT_MS;
}

uint32_t CharCliControlledMoveSuspended () {
    const CharCliChar * character = CharCliContextGet()->playerControlledChar;
    return character ? character->m_flags & CHAR_FLAG_SUSPENDED : 0;
}

uint32_t CharCliCompareStats1And3 () {
    uint32_t a = CharCliGetStat(CHAR_QUERY_STAT_A), b = CharCliGetStat(CHAR_QUERY_STAT_B);
    if (a == b)
        return CHAR_QUERY_STATS_EQUAL;
    return b > a ? CHAR_QUERY_STAT_B_GREATER : 0;
}

void CharCliAttribDecrease (uint32_t agent, unsigned attrib) {
    if (CharQueryAttribsArrived(agent))
        AttribDecrease(agent, attrib);
}

void CharCliAttribIncrease (uint32_t agent, unsigned attrib) {
    if (CharQueryAttribsArrived(agent))
        AttribIncrease(agent, attrib);
}

void CharCliAttribSetRanks (uint32_t agent, unsigned count, const uint32_t ids[], const uint32_t ranks[]) {
    if (CharQueryAttribsArrived(agent))
        AttribSetRanks(agent, count, ids, ranks);
}

const AttribEntry * CharCliEnumAttribs (uint32_t agent, unsigned * iterator) {
    return CharQueryAttribsArrived(agent) ? AttribEnum(agent, iterator) : nullptr;
}

const AttribEntry * CharCliGetAttrib (uint32_t agent, unsigned attrib) {
    ASSERT(attrib < CHAR_ATTRIBS);
    return AttribGet(agent, attrib);
}

int32_t CharCliGetAttribPointsAvail (uint32_t agent) {
    return CharQueryAttribsArrived(agent) ? AttribGetPointsAvail(agent) : 0;
}

uint32_t CharCliGetAttribPointsTotal (uint32_t agent) {
    return CharQueryAttribsArrived(agent) ? AttribGetPointsTotal(agent) : 0;
}

uint32_t CharCliAgentGetPrimaryProfession (uint32_t agent) {
    return ProfessionGetPrimary(agent);
}

uint32_t CharCliAgentGetSecondaryProfession (uint32_t agent) {
    return ProfessionGetSecondary(agent);
}

uint32_t CharCliAgentGetProfessionMask (uint32_t agent) {
    return ProfessionGetSecondaryBits(agent);
}

void CharCliHotKeyUseSkill (uint32_t agent, unsigned hotKey, uint32_t target) {
    HotKeyUseSkill(agent, hotKey, target);
}

void CharCliHotKeyCancelSkill (uint32_t agent, unsigned hotKey) {
    HotKeyCancelSkill(agent, hotKey);
}

unsigned CharCliHotKeySetSkill (uint32_t agent, unsigned hotKey, uint32_t skill, uint32_t copy) {
    return HotKeySetSkill(agent, hotKey, skill, copy);
}

unsigned CharCliSkillBarSetSkills (uint32_t agent, unsigned count, const uint32_t skills[]) {
    return SkillBarSetSkills(agent, count, skills);
}

void CharCliHotKeySwap (uint32_t agent, unsigned hotKeyA, unsigned hotKeyB) {
    HotKeySwap(agent, hotKeyA, hotKeyB);
}

void CharCliGetHotkeySkill (uint32_t agent, unsigned hotKey, uint32_t * skill, uint32_t * copy) {
    CharQueryCheckHotkeyAgent(agent);
    HotKeyGetSkill(agent, hotKey, skill, copy);
}

uint32_t CharCliGetHotkeyAdrenaline (uint32_t agent, unsigned hotKey) {
    CharQueryCheckHotkeyAgent(agent);
    return HotKeyGetAdrenaline(agent, hotKey);
}

uint32_t CharCliGetHotkeyFlag (uint32_t agent, unsigned hotKey) {
    CharQueryCheckHotkeyAgent(agent);
    return HotKeyGetFlag(agent, hotKey);
}

bool CharCliHotkeyIsPending (uint32_t agent, unsigned hotKey) {
    CharQueryCheckHotkeyAgent(agent);
    return HotKeyIsPending(agent, hotKey);
}

bool CharCliHotkeyIsActive (uint32_t agent, unsigned hotKey) {
    CharQueryCheckHotkeyAgent(agent);
    return HotKeyIsActive(agent, hotKey);
}

uint32_t CharCliGetHotkeyRecharge (uint32_t agent, unsigned hotKey) {
    CharQueryCheckHotkeyAgent(agent);
    return HotKeyGetRechargeRemaining(agent, hotKey);
}

bool CharCliEnumSkillInventory (uint32_t * iterator, uint32_t * skill, uint32_t * copies) {
    return SkillInventoryEnum(iterator, skill, copies);
}

uint32_t CharCliGetSkillOwnedCount (uint32_t skill) {
    return SkillInventoryGetCopies(skill);
}

uint32_t CharCliFindSkill (uint32_t chapter, uint32_t profession, uint32_t * index, uint32_t * found) {
    for (uint32_t skill = *index + 1; skill < SKILLS; ++skill) {
        const ConstSkillData & data = *ConstSkillGetData(skill);
        if (data.usable == 1 && data.chapter == chapter && data.profession == profession) {
            *index = *found = skill;
            return 1;
        }
    }
    *index = *found = SKILLS;
    return 0;
}
