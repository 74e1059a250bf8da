#pragma once
// The hero commander (floating dialogs 0 to 6, one per commander slot): the
// hero's doll, bars, effects and skill bar, its three behaviour buttons and
// its target button. The game view sets the hero with message 70.

#include "engine/frame/frame.h"
#include "engine/text/text.h"

#include <cstdint>

enum : unsigned {
    AGENT_COMMANDER_MSG_SET_AGENT = 70,  // const uint32_t *: the agent
    AGENT_COMMANDER_MSG_SET_MODE  = 71,  // const uint32_t *: a behaviour button's mode
};

enum : FrameChildCode {
    AGENT_COMMANDER_CHILD_DOLL           = 3,
    AGENT_COMMANDER_CHILD_EFFECTS        = 4,
    AGENT_COMMANDER_CHILD_SKILL_BAR      = 5,
    AGENT_COMMANDER_CHILD_HEALTH         = 6,
    AGENT_COMMANDER_CHILD_ENERGY         = 7,
    AGENT_COMMANDER_CHILD_TARGET         = 8,
    AGENT_COMMANDER_CHILD_EFFECTS_BOTTOM = 9,
};

int AgentCommanderProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int AgentCommanderAiModeBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int AgentCommanderTargetBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The title: the commander slot, profession and name of a hero, else
// profession and name.
CodedText AgentCommanderTitle (uint32_t agent);
// A behaviour button's image: 2 × mode, + 1 when it is the hero's mode.
unsigned AgentCommanderModeImage (uint32_t agent, unsigned mode);

// The target button's images.
enum : unsigned {
    AGENT_COMMANDER_TARGET_NONE     = 0,
    AGENT_COMMANDER_TARGET_SET      = 1,
    AGENT_COMMANDER_TARGET_DISABLED = 2,
    AGENT_COMMANDER_TARGET_BUNDLE   = 3,
};
bool      AgentCommanderTargetEnabled (uint32_t agent);
unsigned  AgentCommanderTargetImage (uint32_t agent);
// Null: no tooltip (the agent is no hero).
CodedText AgentCommanderTargetTooltip (uint32_t agent);
