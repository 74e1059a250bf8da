#pragma once
// The skill bar control: an agent's eight hot-key skills, on which a dragged
// skill is dropped. Windows that list skills ask it how large a skill being
// dragged onto it is drawn. A bar whose owner names no agent follows the
// deck builder (UI_MSG_SKILL_TOME_TO_BAR) and asks it whose bar a drop edits
// (UI_MSG_SKILL_BAR_DRAG).

#include "engine/frame/frame.h"

enum : unsigned {
    GM_SKILL_BAR_MSG_GET_DRAG_SIZE = FRAME_MSG_EX,      // MathVec2 *: the dragged model's size
    GM_SKILL_BAR_MSG_SET_AGENT     = FRAME_MSG_EX + 1,  // value: agent id, 0 none
};

int GmSkillBarProc (const FrameMsgHdr & hdr, void * msg, void * reply);
