#pragma once
// The skill list group: a header with the group's title and entry count,
// clicked to expand or collapse the group, over a selectable frame list of
// skill list entries, laid out in a centred grid in the icon view modes and
// one under another in rows. One skill may appear several times. The group
// passes its entries' notifications on to the skill list.

#include "client/ui/game/controls/gmctlsklistentry.h"
#include "engine/controls/ctlframelist.h"
#include "engine/text/text.h"

#include <cstdint>

// Create param (required). Without a title the group has no header, no
// indent and cannot be toggled.
struct GmCtlSkillListGroupCreate {
    uint32_t             sortKey;
    CodedText            title;  // or null
    CtlFrameListSortFunc compare;  // the entries' order
};

enum : FrameChildCode {
    GM_CTL_SKILL_LIST_GROUP_CHILD_HEADER  = 0,
    GM_CTL_SKILL_LIST_GROUP_CHILD_ENTRIES = 1,
};

// Style bit given on to the entries: their selection shows nothing.
constexpr uint32_t GM_CTL_SKILL_LIST_GROUP_STYLE_NO_SELECT = GM_CTL_SKILL_LIST_ENTRY_STYLE_NO_SELECT;

enum : unsigned {
    GM_CTL_SKILL_LIST_GROUP_MSG_CLEAR_SELECTION = FRAME_MSG_EX,       // none
    GM_CTL_SKILL_LIST_GROUP_MSG_SELECT_FIRST    = FRAME_MSG_EX + 1,   // none; only when nothing is selected
    GM_CTL_SKILL_LIST_GROUP_MSG_ADD             = FRAME_MSG_EX + 2,   // const GmCtlSkillEntry *
    GM_CTL_SKILL_LIST_GROUP_MSG_REMOVE          = FRAME_MSG_EX + 3,   // value: skill id, which the group holds
    GM_CTL_SKILL_LIST_GROUP_MSG_IS_EMPTY        = FRAME_MSG_EX + 4,   // reply: uint32_t * (required)
    GM_CTL_SKILL_LIST_GROUP_MSG_GET_HEADER_TEXT = FRAME_MSG_EX + 5,   // reply: TArray<wchar_t> * (required)
    GM_CTL_SKILL_LIST_GROUP_MSG_GET_SELECTION   = FRAME_MSG_EX + 6,   // reply: GmCtlSkillEntry * (required), zeroed when none
    GM_CTL_SKILL_LIST_GROUP_MSG_COUNT           = FRAME_MSG_EX + 7,   // value: skill id; reply: uint32_t * (required)
    GM_CTL_SKILL_LIST_GROUP_MSG_GET_ENTRIES     = FRAME_MSG_EX + 8,   // reply: TArray<GmCtlSkillEntry> * (required), appended
    GM_CTL_SKILL_LIST_GROUP_MSG_GET_SORT_KEY    = FRAME_MSG_EX + 9,   // reply: uint32_t * (required)
    GM_CTL_SKILL_LIST_GROUP_MSG_SELECT          = FRAME_MSG_EX + 10,  // value: skill id; its first copy
    GM_CTL_SKILL_LIST_GROUP_MSG_SET_AGENT       = FRAME_MSG_EX + 11,  // value: agent id
    GM_CTL_SKILL_LIST_GROUP_MSG_SET_VIEW_MODE   = FRAME_MSG_EX + 12,  // value: 0 to 2
    GM_CTL_SKILL_LIST_GROUP_MSG_SET_EXPANDED    = FRAME_MSG_EX + 13,  // value: 0/1
};

// Notifications to the skill list.
enum : unsigned {
    GM_CTL_SKILL_LIST_GROUP_NOTIFY_SELECTING   = FRAME_NOTIFY_EX + 1,  // before a selection is reported
    GM_CTL_SKILL_LIST_GROUP_NOTIFY_DESELECTED  = FRAME_NOTIFY_EX + 2,  // the entry list's selection was cleared
    GM_CTL_SKILL_LIST_GROUP_NOTIFY_DRAG_SIZE   = FRAME_NOTIFY_EX + 3,  // an entry's, with its value and param
    GM_CTL_SKILL_LIST_GROUP_NOTIFY_DRAG_QUERY  = FRAME_NOTIFY_EX + 4,  // an entry's, with its value and param
    GM_CTL_SKILL_LIST_GROUP_NOTIFY_TOGGLE      = FRAME_NOTIFY_EX + 5,  // the header was clicked
    GM_CTL_SKILL_LIST_GROUP_NOTIFY_HEADER_TEXT = FRAME_NOTIFY_EX + 6,  // the header's name was decoded
    GM_CTL_SKILL_LIST_GROUP_NOTIFY_SELECTED    = FRAME_NOTIFY_EX + 7,  // param: const GmCtlSkillEntry *
};

int GmCtlSkillListGroupProc (const FrameMsgHdr & hdr, void * msg, void * reply);
