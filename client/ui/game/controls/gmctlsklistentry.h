#pragma once
// The skill list entry: one skill of a skill list group, drawn by the list's
// view mode as a large or small picture, or as a row with picture, name, tag
// and the skill's costs and times. It keeps the skill's decoded name so the
// group can sort by it, shows the skill tooltip, highlights itself on hover
// and selection, and starts a drag of the skill when the owner allows it.
// Its item code in the group is skillId + copyIndex * 65536.

#include "engine/frame/frame.h"

#include <cstdint>

// The unit that owners add to a skill list (8 bytes): flags are the
// GM_CTL_SKILL_FLAG_* bits of gmctlskcard.h.
struct GmCtlSkillEntry {
    uint32_t skillId;
    uint32_t flags;
};
static_assert(sizeof(GmCtlSkillEntry) == 8);

enum : unsigned {
    GM_CTL_SKILL_LIST_VIEW_LARGE = 0,  // 84 x 84 pictures
    GM_CTL_SKILL_LIST_VIEW_SMALL = 1,  // 44 x 44 pictures
    GM_CTL_SKILL_LIST_VIEW_ROWS  = 2,  // rows of the available width, 26 high
    GM_CTL_SKILL_LIST_VIEW_NONE  = 3,  // before the first setting: nothing shown
};

enum : FrameChildCode {
    GM_CTL_SKILL_LIST_ENTRY_CHILD_HIGHLIGHT = 0,  // rows only
    GM_CTL_SKILL_LIST_ENTRY_CHILD_IMAGE     = 1,
    GM_CTL_SKILL_LIST_ENTRY_CHILD_COST      = 2,  // energy or adrenaline
    GM_CTL_SKILL_LIST_ENTRY_CHILD_CAST      = 3,  // activation
    GM_CTL_SKILL_LIST_ENTRY_CHILD_RECH      = 4,  // recharge
    GM_CTL_SKILL_LIST_ENTRY_CHILD_UPKP      = 5,  // upkeep, sacrifice or the card statistic
    GM_CTL_SKILL_LIST_ENTRY_CHILD_NAME      = 6,
    GM_CTL_SKILL_LIST_ENTRY_CHILD_TAG       = 7,  // a desaturated tagged entry, in place of the stat cells
};

// The deselect and select messages are those of the selectable frame list.
enum : unsigned {
    GM_CTL_SKILL_LIST_ENTRY_MSG_DESELECTED    = FRAME_MSG_EX,      // none
    GM_CTL_SKILL_LIST_ENTRY_MSG_SELECTED      = FRAME_MSG_EX + 1,  // none; ignored with style 0x1000
    GM_CTL_SKILL_LIST_ENTRY_MSG_GET_NAME      = FRAME_MSG_EX + 2,  // reply: TArray<wchar_t> * (required)
    GM_CTL_SKILL_LIST_ENTRY_MSG_GET_ENTRY     = FRAME_MSG_EX + 3,  // reply: GmCtlSkillEntry * (required)
    GM_CTL_SKILL_LIST_ENTRY_MSG_SET_AGENT     = FRAME_MSG_EX + 4,  // value: agent id, 0 none
    GM_CTL_SKILL_LIST_ENTRY_MSG_SET_VIEW_MODE = FRAME_MSG_EX + 5,  // value: 0 to 2
};

// Selection style of the group's entries: selecting shows nothing.
constexpr uint32_t GM_CTL_SKILL_LIST_ENTRY_STYLE_NO_SELECT = 0x1000;

// Notifications to the parent. A click is the frame list's select request.
enum : unsigned {
    GM_CTL_SKILL_LIST_ENTRY_NOTIFY_CLICK      = FRAME_NOTIFY_EX + 1,  // none
    GM_CTL_SKILL_LIST_ENTRY_NOTIFY_DRAG_SIZE  = FRAME_NOTIFY_EX + 2,  // param: MathVec2 *, 56 x 56 at first
    GM_CTL_SKILL_LIST_ENTRY_NOTIFY_DRAG_QUERY = FRAME_NOTIFY_EX + 3,  // param: uint32_t *, 0; set to allow a drag
    GM_CTL_SKILL_LIST_ENTRY_NOTIFY_NAME_READY = FRAME_NOTIFY_EX + 4,  // the name was first decoded
};

// Create param (required): const GmCtlSkillEntry * with a nonzero skill.
int GmCtlSkillListEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
