#pragma once
// Attributes and attribute points per agent. The game server is the
// authority; the player's own raises and lowers are shown at once as pending
// modifications on top of the server's values until the server acknowledges
// them. Queries for an agent without an attribute state assert.

#include <cstdint>

struct AttribEntry {
    uint32_t id;
    int32_t  baseValue;     // rank bought with points, 0..12
    int32_t  value;         // effective rank, bonuses included
    uint32_t refundPoints;  // points a lower returns
    int32_t  raiseCost;     // points a raise takes; -1: cannot be raised
};

// UI broadcasts of the attributes (records on the sender's stack).
enum : unsigned {
    UI_MSG_ATTRIB_LIST_CHANGED        = 0x1000002D,  // UiMsgAttribId: removed from the list
    UI_MSG_ATTRIB_POINTS_CHANGED      = 0x1000002E,  // UiMsgAttribPoints
    UI_MSG_ATTRIB_STATE_VALUE_CHANGED = 0x1000002F,  // UiMsgAttribPoints: the total
    UI_MSG_ATTRIBS_CHANGED            = 0x10000030,  // UiMsgAttribsChanged
};

struct UiMsgAttribId {
    uint32_t agent;
    uint32_t attrib;
};

struct UiMsgAttribPoints {
    uint32_t agent;
    int32_t  points;
};

struct UiMsgAttribsChanged {
    uint32_t            agent;
    const AttribEntry * entry;
};

// The entry of the index-th listed attribute and *index + 1; null past the end.
const AttribEntry * AttribEnum (uint32_t agent, unsigned * index);
// attrib < CHAR_ATTRIBS.
const AttribEntry * AttribGet (uint32_t agent, unsigned attrib);
int32_t             AttribGetPointsAvail (uint32_t agent);
uint32_t            AttribGetPointsTotal (uint32_t agent);

// A lower at rank 0, or a raise the points or the professions do not allow,
// does nothing; otherwise the change is shown at once and requested.
void AttribDecrease (uint32_t agent, unsigned attrib);
void AttribIncrease (uint32_t agent, unsigned attrib);
// Requests ranks for a build template: count <= 16.
void AttribSetRanks (uint32_t agent, unsigned count, const uint32_t ids[], const uint32_t ranks[]);
