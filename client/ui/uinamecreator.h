#pragma once
// The name creator: the composite control in which the player types a
// character name, a guild name or a guild tag. It offers the name modes of
// the player's territory, checks the name against the chosen mode's rules
// on every change, marks the offending characters in the edit box and shows
// one row per rule with a pass or fail mark.

#include "engine/frame/frame.h"

enum : unsigned {
    NAME_CREATOR_CHARACTER,
    NAME_CREATOR_GUILD,
    NAME_CREATOR_TAG,
    NAME_CREATOR_TYPES,
};

enum : FrameChildCode {
    NAME_CREATOR_CHILD_MODES       = 0,
    NAME_CREATOR_CHILD_EDIT        = 1,
    NAME_CREATOR_CHILD_EXPLANATION = 2,
    NAME_CREATOR_CHILD_LABEL       = 3,
    NAME_CREATOR_CHILD_STATUS      = 4,
    NAME_CREATOR_CHILD_RULES_FIRST = 5,  // one row per rule check, 5 to 10
};

enum : unsigned {
    NAME_CREATOR_MSG_GET_NAME     = FRAME_MSG_EX,      // value: max characters; reply: wchar_t buffer
    NAME_CREATOR_MSG_GET_LENGTH   = FRAME_MSG_EX + 1,  // reply: uint32_t *
    NAME_CREATOR_MSG_IS_NAME_VALID = FRAME_MSG_EX + 2, // reply: uint32_t *, the last check's result
};

// Notified to the parent after every check that a change of the mode or of
// the name caused, with value 0.
constexpr unsigned NAME_CREATOR_NOTIFY_CHECKED = FRAME_NOTIFY_EX;

struct NameCreatorCreate {
    unsigned creatorType;
};

// Create param: const NameCreatorCreate *.
int UiNameCreatorProc (const FrameMsgHdr & hdr, void * msg, void * reply);
