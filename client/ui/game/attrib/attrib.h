#pragma once
// The attributes window (the controlled character's doll, name,
// professions, experience and the account, factions and titles pages) and
// the attribute list that shows one agent's ranks with their raise and
// lower buttons.

#include "engine/frame/frame.h"

#include <cstdint>

int AttributesProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Create param: none. Frame style ATTRIB_LIST_STYLE_NO_FRAME leaves the
// scroll view without its framed look.
enum : uint32_t {
    ATTRIB_LIST_STYLE_NO_FRAME = 0x1000,
};
enum : unsigned {
    ATTRIB_LIST_MSG_SET_AGENT = FRAME_MSG_EX,  // value: the agent, 0 for none
};
enum : FrameChildCode {
    ATTRIB_LIST_CHILD_VIEW = 0,
};
int AttribListProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The deck builder: the skills, secondary profession and attributes of the
// controlled character or a hero. Create param: null, or a record whose
// first word is the agent to show.
int DeckBuilderProc (const FrameMsgHdr & hdr, void * msg, void * reply);
enum : unsigned {
    UI_MSG_SKILL_TOME_TO_BAR = 0x1000018B,  // value: the deck builder's agent, 0 when it closes
    UI_MSG_SKILL_BAR_DRAG    = 0x1000018C,  // msg: uint32_t out slot, set to the deck builder's agent
};
