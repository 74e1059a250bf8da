#pragma once
// The skill list: skills in collapsible groups chosen by a sort method (by
// attribute, chapter, cost, elite, profession, recharge, type or activation),
// the selected skill on a card below the groups, and option buttons for the
// sort method and the view mode. Sort method and view mode follow the account
// preferences, so every open list follows one choice; which groups are open
// is kept by the skill list context. Interactive thread only.

#include "client/ui/game/controls/gmctlsklistentry.h"
#include "engine/frame/frame.h"

#include <cstdint>

constexpr unsigned SKILL_LIST_VIEW_MODES = 3;  // GM_CTL_SKILL_LIST_VIEW_LARGE, _SMALL, _ROWS

// Preference flag whose change refreshes lists with option bit 0.
constexpr unsigned GM_CTL_SKILL_LIST_PREF_FLAG_REFRESH = 53;

// Without a card; groups and entries cannot be selected.
constexpr uint32_t GM_CTL_SKILL_LIST_STYLE_NO_CARD = 0x1000;

enum : uint32_t {
    GM_CTL_SKILL_LIST_OPTION_ATTRIB_REFRESH = 0x1,
    GM_CTL_SKILL_LIST_OPTION_RARITY_REFRESH = 0x2,
};

enum : FrameChildCode {
    GM_CTL_SKILL_LIST_CHILD_VIEW        = 0,  // scrolling view; its page is the frame list of groups
    GM_CTL_SKILL_LIST_CHILD_DECK_OPTION = 1,  // sealed-deck maps only
    GM_CTL_SKILL_LIST_CHILD_SORT        = 2,
    GM_CTL_SKILL_LIST_CHILD_VIEW_MODE   = 3,
    GM_CTL_SKILL_LIST_CHILD_CARD        = 4,
    GM_CTL_SKILL_LIST_CHILD_DESC        = 5,
};

enum : unsigned {
    GM_CTL_SKILL_LIST_MSG_CLEAR           = FRAME_MSG_EX,       // -
    GM_CTL_SKILL_LIST_MSG_ADD             = FRAME_MSG_EX + 1,   // const GmCtlSkillEntry *
    GM_CTL_SKILL_LIST_MSG_REMOVE          = FRAME_MSG_EX + 2,   // value: skill id (the last copy goes)
    GM_CTL_SKILL_LIST_MSG_IS_EMPTY        = FRAME_MSG_EX + 3,   // reply: uint32_t
    GM_CTL_SKILL_LIST_MSG_GET_SELECTION   = FRAME_MSG_EX + 4,   // reply: GmCtlSkillEntry, zero for none
    GM_CTL_SKILL_LIST_MSG_COUNT           = FRAME_MSG_EX + 5,   // value: skill id; reply: uint32_t copies
    GM_CTL_SKILL_LIST_MSG_SELECT          = FRAME_MSG_EX + 6,   // value: skill id
    GM_CTL_SKILL_LIST_MSG_SET_AGENT       = FRAME_MSG_EX + 7,   // value: agent id, 0 none
    GM_CTL_SKILL_LIST_MSG_SET_OPTIONS     = FRAME_MSG_EX + 8,   // value: GM_CTL_SKILL_LIST_OPTION_*
    GM_CTL_SKILL_LIST_MSG_SET_PREF_TYPE   = FRAME_MSG_EX + 9,   // value: list kind (GM_CTL_SKILL_LIST_PREF_*)
    GM_CTL_SKILL_LIST_MSG_SET_DESCRIPTION = FRAME_MSG_EX + 10,  // CodedText
};

enum : unsigned {
    GM_CTL_SKILL_LIST_NOTIFY_DRAG_SIZE  = FRAME_NOTIFY_EX,      // param: MathVec2 *, from an entry or the card
    GM_CTL_SKILL_LIST_NOTIFY_DRAG_QUERY = FRAME_NOTIFY_EX + 1,  // param: uint32_t *, set to allow the drag
    GM_CTL_SKILL_LIST_NOTIFY_SELECTION  = FRAME_NOTIFY_EX + 2,  // param: const GmCtlSkillEntry *, zero: cleared
};

enum : unsigned {
    UI_MSG_SKILL_LIST_DECK_OPTION = 0x1000018f,  // UiMsgSkillListDeckOption
};

struct UiMsgSkillListDeckOption {
    uint32_t values[2];  // value preferences 34 and 35
    uint32_t flags[5];   // flag preferences 73 to 77
    uint32_t chosen;
};

int GmCtlSkillListProc (const FrameMsgHdr & hdr, void * msg, void * reply);
