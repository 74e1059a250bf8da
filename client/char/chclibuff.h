#pragma once
// Buffs: the lasting skill effects the game server reports, seen from both
// ends. An agent that maintains buffs lists them as sources; an agent that
// carries buffs lists them as targets, timed ones with their start and
// duration. The server names each buff by its own buff id; both lists of an
// agent stay sorted by it.

#include <cstdint>

struct BuffSource {
    uint32_t skill;
    uint32_t param;  // the server's value, for the effect windows
    uint32_t buffId;
    uint32_t targetAgent;
};

struct BuffTarget {
    uint32_t skill;
    uint32_t param;
    uint32_t buffId;
    uint32_t sourceAgent;  // 0 for a timed buff nobody maintains
    float    duration;     // seconds, 0 when not timed
    uint32_t startMs;      // TimeGetMs at the add or the last extension, 0 when not timed
};

enum : unsigned {
    UI_MSG_BUFF_TARGET_ADDED    = 0x10000055,  // UiMsgBuffTargetAdded
    UI_MSG_BUFF_TARGET_EXTENDED = 0x10000056,  // UiMsgBuffTargetExtended
    UI_MSG_BUFF_TARGET_REMOVED  = 0x10000057,  // value: buff id
    UI_MSG_BUFF_SOURCE_ADDED    = 0x10000062,  // UiMsgBuffSourceAdded
    UI_MSG_BUFF_SOURCE_REMOVED  = 0x10000063,  // UiMsgBuffSourceRemoved
};

struct UiMsgBuffTargetAdded {
    uint32_t           agent;
    const BuffTarget * target;
};

struct UiMsgBuffTargetExtended {
    uint32_t buffId;
    uint32_t value;
    float    duration;
};

struct UiMsgBuffSourceAdded {
    uint32_t           agent;
    const BuffSource * source;
};

struct UiMsgBuffSourceRemoved {
    uint32_t agent;
    uint32_t buffId;
};

// The *index-th entry of the agent and *index + 1; null at the end or for an
// agent without buffs. Entries stay valid until the next server message.
const BuffSource * BuffEnumSources (uint32_t agent, unsigned * index);
const BuffTarget * BuffEnumTargets (uint32_t agent, unsigned * index);
