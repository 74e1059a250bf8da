#pragma once
// The character client's per-agent state: character records, display records
// of non-player party members, the listed agents, the resource pools and the
// agent effects, with the values agent events leave for later ones.

#include "base/rtl/array.h"
#include "client/char/charpool.h"
#include "engine/agent/agdef.h"

#include <cstdint>

struct CharCliContext;
struct CharCliChar;
struct ItemData;

constexpr unsigned CHAR_AGENT_EQUIPMENT = 5;
constexpr unsigned CHAR_AGENT_POOLS     = 3;
constexpr unsigned CHAR_AGENT_NAME_MAX  = 32;

struct CharCliAgentRecord {
    uint32_t         appearance = 0;
    uint32_t         equipment[CHAR_AGENT_EQUIPMENT] = {};  // composite file id | dye << 16
    uint32_t         equipmentColor[CHAR_AGENT_EQUIPMENT] = {};
    uint32_t         level = 0;  // 0: the class's
    uint32_t         visualOverride = 0;  // used when bits 24-31 are set
    TArray<wchar_t>  name{ 32 };  // terminated; empty when none
};

struct CharCliDisplayRecord {
    uint32_t agent;
    uint32_t teamToken;
    uint32_t classId;  // a monster class id
};

// Pools 0 and 1 share the maximum of the view's stat 0; pool 2 is stat 1.
struct CharCliAgentPools {
    CharPool pool[CHAR_AGENT_POOLS] = { { 1.0f, 1.0f, 0.0f, 0 }, { 1.0f, 1.0f, 0.0f, 0 }, { 1.0f, 1.0f, 0.0f, 0 } };
    uint32_t statusFlags = 0;
};

struct CharCliAgentEffect {
    uint32_t agent;
    uint32_t value;
};

struct CharCliEffectState {
    uint32_t a;
    uint32_t b;
};

struct CharCliAgents {
    TArray<CharCliAgentPools *>  agentPools{ 4 };  // by agent id
    TArray<CharCliDisplayRecord> displays{ 21 };  // sorted by agent
    TArray<uint32_t>             listedAgents{ 64 };  // sorted
    TArray<CharCliAgentEffect>   agentEffects{ 32 };
    uint32_t                     pendingSource  = 0;  // agent event 10, for the next pool change
    uint32_t                     lastEventAgent = 0;  // agent event 64
    TArray<CharCliAgentRecord *> agents{ 4 };  // by agent id
    CharCliEffectState           effectState = {};
};

void CharCliAgentsClear (CharCliAgents * state);

// The record of an agent, grown to it; null (logged with the operation) for
// an id beyond AGENT_ID_LIMIT.
CharCliAgentRecord * CharCliAgentGrow (CharCliAgents * state, uint32_t agent, const char operation[]);
CharCliAgentPools *  CharCliAgentPoolsGrow (CharCliAgents * state, uint32_t agent, const char operation[]);
// Null when the agent has no record.
CharCliAgentRecord * CharCliAgentFind (CharCliAgents * state, uint32_t agent);
const CharCliAgentPools * CharCliAgentPoolsFind (const CharCliAgents * state, uint32_t agent);
// Frees the agent's record; the table keeps its size.
void CharCliAgentFree (CharCliAgents * state, uint32_t agent);
CharCliDisplayRecord * CharCliAgentFindDisplay (CharCliAgents * state, uint32_t agent);
// The character object of a character agent; null for another agent or none.
CharCliChar * CharCliAgentGetChar (uint32_t agent);

// The view's equipment position of a message slot below 9.
unsigned CharCliAgentPositionOfSlot (unsigned slot);

// The data of an item the server named; null (logged with the operation)
// for an item the item client does not hold.
const ItemData * CharCliItemFind (uint32_t item, const char operation[]);

// Turns the character toward the source agent, unless it may not turn.
void CharCliFaceAgent (CharCliChar * character, uint32_t source);
