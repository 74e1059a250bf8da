#pragma once
// Pets: one record per pet agent the game server reports, with its owner,
// name and AI mode, for the pet commander windows.

#include <cstdint>

// A pet as the queries hand it out; name points at the stored text, valid
// until the next server message.
struct CharPet {
    uint32_t        agent;
    uint32_t        owner;
    const wchar_t * name;
    uint32_t        value1;
    uint32_t        value2;
    uint32_t        aiMode;
    uint32_t        stateAgent;  // 0 until the server names one
};

enum : unsigned {
    UI_MSG_PET_ADDED           = 0x10000049,  // UiMsgPetAdded
    UI_MSG_PET_REMOVED         = 0x1000004A,  // value: agent
    UI_MSG_PET_AI_MODE_SET     = 0x1000004B,  // UiMsgPetAdded layout: {agent, AI mode}
    UI_MSG_PET_STATE_AGENT_SET = 0x1000004C,  // UiMsgPetStateAgentSet
    UI_MSG_PET_RENAMED         = 0x100000AB,  // value: agent
};

struct UiMsgPetAdded {
    uint32_t agent;
    uint32_t aiMode;
};

struct UiMsgPetStateAgentSet {
    uint32_t agent;
    uint32_t stateAgent;
};

// 1 with the *index-th pet and *index + 1; 0 at the end.
int PetEnum (unsigned * index, CharPet * out);
// 1 with the agent's pet; 0 when the agent is no known pet.
int PetGet (uint32_t agent, CharPet * out);
