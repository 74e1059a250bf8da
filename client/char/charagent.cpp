// Character agents: the per-agent tables and the windows' questions about an
// agent, its allegiance to the own character and the skill target check.

#include "client/char/charagent.h"

#include "base/rtl/log.h"
#include "client/char/chcli_local.h"
#include "client/const/constchar.h"
#include "client/item/itcli.h"
#include "client/party/partycli.h"

#include <algorithm>

namespace {

constexpr unsigned CHAR_TEXT_NO_AGENT = 3;

// Team tokens of the world's own sides.
constexpr uint32_t CHAR_TEAM_ANIMALS    = 0x616E696D;  // "anim"
constexpr uint32_t CHAR_TEAM_NONCOMBAT  = 0x6E6F6E63;  // "nonc"
constexpr uint32_t CHAR_TEAM_NONCOMBAT2 = 0x6E6F6E6E;  // "nonn"

// Class flags, named by the allegiance code or the target types they give.
constexpr uint32_t CHAR_CLASS_FLAG_CODE1     = 0x30;
constexpr uint32_t CHAR_CLASS_FLAG_CODE5     = 0x100;
constexpr uint32_t CHAR_CLASS_FLAG_CODE6     = 0x200;
constexpr uint32_t CHAR_CLASS_FLAG_TARGET_18 = 0x4000;

// A dead target with this status bit is not a target of type 11.
constexpr uint32_t CHAR_STATUS_TARGET_11_NOT = 0x4;

bool CharAgentIsPlayer (uint32_t classId) {
    return (classId & CHAR_CLASS_BASE_MASK) == CHAR_CLASS_PLAYER_BASE;
}

// The character object of an agent that must be a character agent.
CharCliChar * CharAgentRequire (uint32_t agent) {
    unsigned targetDef = 0;
    void *   object    = nullptr;
    int      result    = AgentGetDef(agent, &targetDef, &object);
    ASSERT(result);
    ASSERT(targetDef == QV_AGENTDEF_CHAR);
    return (CharCliChar *) object;
}

uint32_t CharAgentShownClass (const CharCliChar & character) {
    return character.m_displayClass ? character.m_displayClass : character.m_classId;
}

CharCliAgentRecord & CharAgentRequireRecord (uint32_t agent) {
    CharCliAgentRecord * record = CharCliAgentFind(&CharCliContextGet()->agentState, agent);
    ASSERT(record);
    return *record;
}

// The view's equipment position of each message slot, and back.
constexpr unsigned CHAR_POSITION_OF_SLOT[CHAR_EQUIP_SLOTS] = { 0, 1, 2, 5, 3, 6, 4, 7, 8 };
constexpr unsigned CHAR_SLOT_OF_POSITION[CHAR_EQUIP_SLOTS] = { 0, 1, 2, 4, 6, 3, 5, 7, 8 };

bool CharAgentInOwnParty (uint32_t agent, const CharCliChar & target) {
    if (CharAgentIsPlayer(target.m_classId))
        return PartyCliFindPlayer(0, target.m_classId - CHAR_CLASS_PLAYER_BASE, nullptr);
    return PartyCliFindDisplayEntryByAgent(0, agent) != nullptr;
}

bool CharAgentIsOwnPet (uint32_t agent, uint32_t owner) {
    CharPet pet;
    return PetGet(agent, &pet) && pet.owner == owner;
}

template <class T>
T * CharAgentTableGrow (TArray<T *> * table, uint32_t agent, const char operation[]) {
    if (agent >= AGENT_ID_LIMIT) {
        LogPrintf(LOG_ERROR, "%s (agent %u): Agent id out of range", operation, agent);
        return nullptr;
    }
    return CharCliTableAt(table, agent);
}

} // namespace

unsigned CharCliAgentPositionOfSlot (unsigned slot) {
    ASSERT(slot < CHAR_EQUIP_SLOTS);
    return CHAR_POSITION_OF_SLOT[slot];
}

void CharCliAgentsClear (CharCliAgents * state) {
    CharCliTableClear(&state->agentPools);
    state->displays.Destroy();
    state->listedAgents.Destroy();
    state->agentEffects.Destroy();
    state->pendingSource  = 0;
    state->lastEventAgent = 0;
    CharCliTableClear(&state->agents);
    state->effectState = {};
}

CharCliAgentRecord * CharCliAgentGrow (CharCliAgents * state, uint32_t agent, const char operation[]) {
    return CharAgentTableGrow(&state->agents, agent, operation);
}

CharCliAgentPools * CharCliAgentPoolsGrow (CharCliAgents * state, uint32_t agent, const char operation[]) {
    return CharAgentTableGrow(&state->agentPools, agent, operation);
}

CharCliAgentRecord * CharCliAgentFind (CharCliAgents * state, uint32_t agent) {
    return agent < state->agents.Count() ? state->agents[agent] : nullptr;
}

const CharCliAgentPools * CharCliAgentPoolsFind (const CharCliAgents * state, uint32_t agent) {
    return agent < state->agentPools.Count() ? state->agentPools[agent] : nullptr;
}

void CharCliAgentFree (CharCliAgents * state, uint32_t agent) {
    if (agent >= state->agents.Count())
        return;
    delete state->agents[agent];
    state->agents[agent] = nullptr;
}

CharCliDisplayRecord * CharCliAgentFindDisplay (CharCliAgents * state, uint32_t agent) {
    CharCliDisplayRecord * at = std::lower_bound(
        state->displays.begin(), state->displays.end(), agent,
        [](const CharCliDisplayRecord & record, uint32_t key) { return record.agent < key; });
    return at != state->displays.end() && at->agent == agent ? at : nullptr;
}

CharCliChar * CharCliAgentGetChar (uint32_t agent) {
    unsigned defId  = 0;
    void *   object = nullptr;
    if (!AgentGetDef(agent, &defId, &object) || defId != QV_AGENTDEF_CHAR)
        return nullptr;
    return (CharCliChar *) object;
}

const ItemData * CharCliItemFind (uint32_t item, const char operation[]) {
    if (!ItemCliValidate(item)) {
        LogPrintf(LOG_ERROR, "%s (item %u): Item not known", operation, item);
        return nullptr;
    }
    return &ItemCliGetData(item);
}

CodedText CharCliAgentGetName (uint32_t agent) {
    CharCliContext * context = CharCliContextGet();
    const CharCliChar * controlled = context->playerControlledChar;
    if (controlled && controlled->m_agent == agent && context->ownNameDisplay.Ptr())
        return context->ownNameDisplay.Ptr();
    const CharCliAgentRecord * record = CharCliAgentFind(&context->agentState, agent);
    if (record && record->name.Ptr())
        return record->name.Ptr();
    if (const CharHero * hero = HeroFindActive(agent)) {
        ASSERT(hero->hero);
        return TextEncode(ConstHeroGetClientData(hero->hero)->nameTextId);
    }
    unsigned defId = 0;
    void *   object = nullptr;
    // Agent ids come from the server: one naming another kind of agent is
    // no character either.
    if (!AgentGetDef(agent, &defId, &object) || defId != QV_AGENTDEF_CHAR)
        return TextEncode(CHAR_TEXT_NO_AGENT);
    const CharCliChar * character = (const CharCliChar *) object;
    uint32_t            classId   = character->m_classId;
    uint32_t            index     = classId & ~CHAR_CLASS_BASE_MASK;
    if (CharAgentIsPlayer(classId)) {
        return CharCliPlayerGetName(index);
    }
    // The server may name a monster class it never described.
    if (index >= context->monsterClasses.Count() || !context->monsterClasses[index]
        || !context->monsterClasses[index]->name.Ptr()) {
        LogPrintf(LOG_ERROR, "Agent %u: monster class %u was never described", agent, index);
        return TextEncode(CHAR_TEXT_NO_AGENT);
    }
    return context->monsterClasses[index]->name.Ptr();
}

uint32_t CharCliAgentGetLevel (uint32_t agent) {
    const CharCliChar *        character = CharAgentRequire(agent);
    const CharCliAgentRecord * record    = CharCliAgentFind(&CharCliContextGet()->agentState, agent);
    if (record && record->level)
        return record->level;
    return CharCliGetClassData(CharAgentShownClass(*character))->word[CHAR_CLASS_WORD_LEVEL];
}

uint32_t CharCliAgentGetVisualWord (uint32_t agent) {
    const CharCliChar *        character = CharAgentRequire(agent);
    const CharCliAgentRecord * record    = CharCliAgentFind(&CharCliContextGet()->agentState, agent);
    if (record && (record->visualOverride & 0xFF000000))
        return record->visualOverride;
    return CharCliGetClassData(CharAgentShownClass(*character))->word[CHAR_CLASS_WORD_VISUAL];
}

bool CharCliAgentHasRecord (uint32_t agent) {
    return CharCliAgentFind(&CharCliContextGet()->agentState, agent) != nullptr;
}

uint32_t CharCliAgentGetPlayerAppearance (uint32_t agent) {
    return CharAgentRequireRecord(agent).appearance;
}

uint32_t CharCliAgentGetEquipmentItem (uint32_t agent, unsigned id) {
    ASSERT(id < 5);
    return CharAgentRequireRecord(agent).equipment[id];
}

uint32_t CharCliAgentGetEquipmentColor (uint32_t agent, unsigned id) {
    ASSERT(id < 5);
    return CharAgentRequireRecord(agent).equipmentColor[id];
}

uint32_t CharCliAgentGetEquippedItem (uint32_t agent, unsigned prop) {
    if (prop >= CHAR_EQUIP_SLOTS)
        ASSERT_SWITCH(prop);
    return CharAgentRequire(agent)->m_equipped[CHAR_SLOT_OF_POSITION[prop]];
}

uint32_t CharCliAgentGetBundleItem (uint32_t agent) {
    const CharCliChar * character = CharCliAgentGetChar(agent);
    if (!character || character->m_firstSlotItemType != CHAR_BUNDLE_TYPE)
        return 0;
    return character->m_equipped[0];
}

const CharCliClassData * CharCliAgentGetClassData (uint32_t agent) {
    return CharCliGetClassData(CharAgentShownClass(*CharAgentRequire(agent)));
}

const CharCliClassData * CharCliAgentGetClassDataNoDisplay (uint32_t agent) {
    return CharCliGetClassData(CharAgentRequire(agent)->m_classId);
}

uint32_t CharCliAgentHasDisplay (uint32_t agent) {
    return CharCliAgentFindDisplay(&CharCliContextGet()->agentState, agent) ? 1 : 0;
}

const CharCliClassData * CharCliAgentGetDisplayClass (uint32_t agent) {
    const CharCliDisplayRecord * display = CharCliAgentFindDisplay(&CharCliContextGet()->agentState, agent);
    ASSERT(display);
    ASSERT(display->agent == agent);
    uint32_t baseClass = display->classId & CHAR_CLASS_BASE_MASK;
    ASSERT(baseClass == CHAR_CLASS_MONSTER_BASE);
    return CharCliGetClassData(display->classId);
}

uint32_t CharCliEnumListedAgents (unsigned * iterator) {
    ASSERT(iterator);
    const TArray<uint32_t> & listed = CharCliContextGet()->agentState.listedAgents;
    return *iterator < listed.Count() ? listed[(*iterator)++] : 0;
}

unsigned CharCliAgentGetAllegiance (uint32_t agent) {
    unsigned targetDef = 0;
    void *   object    = nullptr;
    if (!AgentGetDef(agent, &targetDef, &object))
        return 0;
    ASSERT(targetDef == QV_AGENTDEF_CHAR);
    const CharCliChar * character = (const CharCliChar *) object;
    uint32_t            token     = AgentGetTeamToken(agent);
    if (token != CharCliContextGet()->playerTeamToken) {
        if (token == CHAR_TEAM_ANIMALS)
            return 2;
        if (token == CHAR_TEAM_NONCOMBAT || token == CHAR_TEAM_NONCOMBAT2)
            return 6;
        return CHAR_ALLEGIANCE_HOSTILE;
    }
    // The views ask as the agent appears, maybe before the server sent its class.
    const CharCliClassData * data  = CharCliFindClassData(character->m_classId);
    const uint32_t           flags = data ? data->word[CHAR_CLASS_WORD_FLAGS] : 0;
    if (CharAgentIsPlayer(character->m_classId) || (flags & CHAR_CLASS_FLAG_CODE1))
        return 1;
    if (flags & CHAR_CLASS_FLAG_CODE6)
        return 6;
    if (flags & CHAR_CLASS_FLAG_CODE5)
        return 5;
    return 4;
}

unsigned CharCliIsValidSkillTarget (unsigned targetType, uint32_t targetAgent) {
    ASSERT(targetAgent);
    CharCliChar * t = CharCliAgentGetChar(targetAgent);
    if (!t)
        return 0;
    CharCliContext * context = CharCliContextGet();
    CharCliChar *    s       = context->playerControlledChar;
    ASSERT(s);
    unsigned agentDef = 0;
    void *   object   = nullptr;
    AgentGetDef(s->m_agent, &agentDef, &object);
    ASSERT(agentDef == QV_AGENTDEF_CHAR);
    CharCliAgentGrow(&context->agentState, targetAgent, "CharCliIsValidSkillTarget");
    bool     hostile = CharCliAgentGetAllegiance(targetAgent) == CHAR_ALLEGIANCE_HOSTILE;
    bool     alive   = !(t->m_status & CHAR_STATUS_DEAD);
    bool     own     = t == s;
    bool     player  = CharAgentIsPlayer(t->m_classId);
    uint32_t flags   = CharCliGetClassData(t->m_classId)->word[CHAR_CLASS_WORD_FLAGS];
    bool     valid   = false;
    switch (targetType) {
        case 0: valid = alive && own; break;
        case 1: valid = alive; break;
        case 2: valid = alive && !own; break;
        case 3: valid = !hostile && alive; break;
        case 4: valid = !hostile && alive && !own; break;
        case 5:
        case 16: valid = hostile && alive; break;
        case 6: valid = !alive && !own && CharAgentInOwnParty(targetAgent, *t); break;
        case 7: valid = alive && CharAgentIsOwnPet(targetAgent, s->m_agent); break;
        case 8:
        case 10: valid = false; break;
        case 9: valid = alive && (flags & CHAR_CLASS_FLAG_CODE6); break;
        case 11:
            valid = !alive && !(t->m_status & CHAR_STATUS_TARGET_11_NOT) && (flags & CHAR_CLASS_FLAG_PLAYER);
            break;
        case 12: valid = alive && player; break;
        case 13: valid = alive && player && !own; break;
        case 14: valid = !hostile && alive && (flags & CHAR_CLASS_FLAG_CODE5); break;
        case 15: valid = !hostile && !alive && !own; break;
        case 18: valid = !hostile && alive && (flags & CHAR_CLASS_FLAG_TARGET_18); break;
        case 19: valid = alive && (flags & CHAR_CLASS_FLAG_TARGET_18); break;
        default: ASSERT_SWITCH(targetType);
    }
    return valid ? 1 : 0;
}

uint32_t CharCliFindAgentEffect (uint32_t agent) {
    for (const CharCliAgentEffect & effect : CharCliContextGet()->agentState.agentEffects)
        if (effect.agent == agent)
            return effect.value;
    return 0;
}
