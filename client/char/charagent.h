#pragma once
// The character client's questions about a character agent, for the windows
// and the skill bar: its name, level, class, equipment, allegiance to the
// own character, and whether it is a valid target for a skill. Unless a note
// says otherwise the agent must be a character agent.

#include "client/char/charcli.h"
#include "engine/text/text.h"

#include <cstdint>

// Allegiance codes are 1 to 6; only this one is hostile.
constexpr unsigned CHAR_ALLEGIANCE_HOSTILE = 3;

// The override for the controlled character, the name the server gave the
// agent, TextEncode(3) for an agent that does not exist, else the class's
// name.
CodedText CharCliAgentGetName (uint32_t agent);
uint32_t  CharCliAgentGetLevel (uint32_t agent);
uint32_t  CharCliAgentGetVisualWord (uint32_t agent);
// These three need the agent's record (agent events 0, 14 and 15); slot < 5.
bool      CharCliAgentHasRecord (uint32_t agent);
uint32_t  CharCliAgentGetPlayerAppearance (uint32_t agent);
uint32_t  CharCliAgentGetEquipmentItem (uint32_t agent, unsigned slot);
uint32_t  CharCliAgentGetEquipmentColor (uint32_t agent, unsigned slot);
// position: the view's equipment position 0..8.
uint32_t  CharCliAgentGetEquippedItem (uint32_t agent, unsigned position);
// The bundle held in slot 0, else 0; 0 for any other agent.
uint32_t  CharCliAgentGetBundleItem (uint32_t agent);
// Of the display class when the agent has one, else of its class.
const CharCliClassData * CharCliAgentGetClassData (uint32_t agent);
const CharCliClassData * CharCliAgentGetClassDataNoDisplay (uint32_t agent);
uint32_t  CharCliAgentHasDisplay (uint32_t agent);
// The agent must have a display record.
const CharCliClassData * CharCliAgentGetDisplayClass (uint32_t agent);
// The next listed agent after *iterator (start at 0); 0 at the end.
uint32_t  CharCliEnumListedAgents (unsigned * iterator);
// 0 for an agent that does not exist.
unsigned  CharCliAgentGetAllegiance (uint32_t agent);
// 1 when the agent may be the target of a skill of the target type (the
// skill table's); needs the controlled character. 0 for an agent that does
// not exist.
unsigned  CharCliIsValidSkillTarget (unsigned targetType, uint32_t agent);
// The value of the agent's first effect, or 0.
uint32_t  CharCliFindAgentEffect (uint32_t agent);
