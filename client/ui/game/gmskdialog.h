#pragma once
// The dialogs around gaining a skill, floating dialogs of the game view:
// skill capture (43, an offer of bosses' skills), skill placement (44, the
// gained skill onto a skill-bar slot) and the skill tome (45, a skill of the
// tome's profession to learn).

#include "engine/frame/frame.h"

#include <cstdint>

struct SkillPlaceOpen {
    uint32_t skill;
    uint32_t unused;
    uint32_t learned;  // 1 when the character owns the skill
};

struct SkillTomeOpen {
    uint32_t tomeItem;    // nonzero
    uint32_t profession;  // below CHAR_PROFESSIONS
    uint32_t elite;
};

enum : FrameChildCode {
    SKILL_CAPTURE_CHILD_CAPTURE = 0,
    SKILL_CAPTURE_CHILD_DECLINE = 1,
    SKILL_CAPTURE_CHILD_BOSSES  = 2,
    SKILL_CAPTURE_CHILD_LIST    = 3,
    SKILL_CAPTURE_CHILD_TEXT    = 4,
    SKILL_CAPTURE_CHILD_STATUS  = 5,
};

enum : FrameChildCode {
    SKILL_PLACE_CHILD_EQUIP      = 5,
    SKILL_PLACE_CHILD_CANCEL     = 6,
    SKILL_PLACE_CHILD_NEW_SKILL  = 8,
    SKILL_PLACE_CHILD_SLOT_FIRST = 9,  // the eight slots, 9 .. 16
};

enum : FrameChildCode {
    SKILL_TOME_CHILD_LEARN  = 0,
    SKILL_TOME_CHILD_CANCEL = 1,
    SKILL_TOME_CHILD_LIST   = 2,
    SKILL_TOME_CHILD_TEXT   = 3,
};

// Create param: UiMsgOpenSkillCapture {boss count (nonzero), boss agents,
// skill count, skills}.
int SkillCaptureProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: SkillPlaceOpen.
int SkillPlaceProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// A slot of the placement dialog: a skill image with the skill's tooltip.
int SkillPlaceSlotProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: SkillTomeOpen.
int SkillTomeProc (const FrameMsgHdr & hdr, void * msg, void * reply);

