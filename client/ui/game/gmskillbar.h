#pragma once
// The skill bar control: an agent's eight hot-key skills. Windows that list
// skills ask it how large a skill being dragged onto it is drawn.

#include "engine/frame/frame.h"

enum : unsigned {
    GM_SKILL_BAR_MSG_GET_DRAG_SIZE = FRAME_MSG_EX,      // MathVec2 *: the dragged model's size
    GM_SKILL_BAR_MSG_SET_AGENT     = FRAME_MSG_EX + 1,  // value: agent id, 0 none
};

int GmSkillBarProc (const FrameMsgHdr & hdr, void * msg, void * reply);
