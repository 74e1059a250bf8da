#pragma once
// The pet commanders (floating dialogs 30 for the player's pet and 31 to 37
// for the heroes' pets): the pet's doll, status bar and effects, and three
// behaviour buttons. Create param: a pointer to the pet agent.

#include "engine/frame/frame.h"
#include "engine/text/text.h"

#include <cstdint>

enum : FrameChildCode {
    PET_COMMANDER_CHILD_DOLL           = 4,
    PET_COMMANDER_CHILD_EFFECTS        = 5,
    PET_COMMANDER_CHILD_STATUS         = 6,
    PET_COMMANDER_CHILD_EFFECTS_BOTTOM = 7,
};

enum : unsigned {
    PET_COMMANDER_MSG_GET_PET = 70,  // reply: uint32_t, the pet agent
    PET_MODE_BTN_MSG_CLICK    = 70,  // a behaviour button clicks itself
};

// A behaviour button's questions to its window; param points at the answer.
enum : unsigned {
    PET_COMMANDER_NOTIFY_PET    = 6,  // uint32_t: the pet agent
    PET_COMMANDER_NOTIFY_MODE   = 7,  // uint32_t: the pet's mode; value 1: 0 while a target is set
    PET_COMMANDER_NOTIFY_TARGET = 8,  // uint32_t: the pet's target
    PET_COMMANDER_NOTIFY_SET_TARGET = 9,  // value: the new target, nothing answered
};

// The title: text 63271 with the pet's team number and name.
CodedText PetCommanderTitle (uint32_t pet);

int PetCommanderProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: the mode, below CHAR_AI_MODES, as the value.
int PetModeBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply);
